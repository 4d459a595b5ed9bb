// @brief Arguments, standard streams and consoles on Windows.
#include <windows.h>
// after windows.h
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "cli/console.h"

namespace cdist::cli {

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  bytes.pop_back();  // the terminating zero
  return bytes;
}

UINT outputCodePage = 0;

void RestoreOutputCodePage() {
  ::SetConsoleOutputCP(outputCodePage);
}

bool IsConsole(DWORD stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

}  // namespace

// The narrow argv holds the ANSI code page's guess at each argument; the wide command line
// holds what was typed.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void PrepareStandardStreams() {
  // Text mode would turn CR LF into LF, and stop standard input at Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Messages name files in UTF-8; a console shows them as such only in its UTF-8 code page,
  // which it keeps after the program, so the old one comes back at exit.
  if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) {
    outputCodePage = ::GetConsoleOutputCP();
    if (outputCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreOutputCodePage);
  }
}

// A console answers GetConsoleMode; a file, a pipe and NUL (which _isatty takes for a
// terminal) do not.
bool StandardErrorIsTerminal() {
  return IsConsole(STD_ERROR_HANDLE);
}

}  // namespace cdist::cli
