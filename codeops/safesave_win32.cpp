// @brief The safe save on Windows: a temporary file beside the target, flushed, then put in its
// place in one step.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "codeops/codefile.h"
#include "search/exception.h"

namespace cdist {

namespace {

std::string Utf8(const wchar_t* text, int length) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// The system's own text for an error, as one sentence without its final full stop.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Utf8(text, static_cast<int>(length)) : std::string();
  ::LocalFree(text);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  if (message.empty()) message = "System error " + std::to_string(error);
  return message;
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw Exception("cannot write file " + path, reason);
}

[[noreturn]] void Fail(const std::string& path, DWORD error) {
  Fail(path, SystemMessage(error));
}

// Names come in UTF-8 (the command line's wide arguments, the dialog's text).
bool Wide(const std::string& text, std::wstring& wide) {
  if (text.empty()) return true;
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), size);
  return true;
}

// The full name: a relative one, and "C:name" (in drive C's current folder), resolved against
// the current folders now, so that the temporary file surely lands beside the target.
bool FullName(const std::wstring& path, std::wstring& full) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  full.resize(size);
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return false;
  full.resize(length);
  return true;
}

// Everything up to the last \ or / of a full name: its folder, with the separator.
std::wstring FolderPrefix(const std::wstring& full) {
  return full.substr(0, full.find_last_of(L"\\/") + 1);
}

// A new file of our own beside the target; nobody else may write to it meanwhile.
HANDLE CreateTemporary(const std::wstring& prefix, std::wstring& name, DWORD& error) {
  static LONG serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t unique[64];
    ::swprintf(unique, 64, L".codedistance-%lx-%lx-%lx", ::GetCurrentProcessId(),
               static_cast<unsigned long>(::InterlockedIncrement(&serial)),
               static_cast<unsigned long>(::GetTickCount()));
    name = prefix + unique;
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

DWORD WriteWhole(HANDLE file, const FileBytes& bytes) {
  static constexpr std::size_t Chunk = 1u << 30;
  DWORD error = ERROR_SUCCESS;
  bytes.produce([file, &error](std::string_view piece) {
    for (std::size_t done = 0; done < piece.size();) {
      const DWORD size = static_cast<DWORD>(std::min(Chunk, piece.size() - done));
      DWORD written = 0;
      if (!::WriteFile(file, piece.data() + done, size, &written, nullptr)) {
        error = ::GetLastError();
        return false;
      }
      if (written == 0) {
        error = ERROR_WRITE_FAULT;
        return false;
      }
      done += written;
    }
    return true;
  });
  if (error != ERROR_SUCCESS) return error;
  return ::FlushFileBuffers(file) ? ERROR_SUCCESS : ::GetLastError();
}

}  // namespace

void SaveFileSafely(const std::string& path, const FileBytes& bytes) {
  std::wstring name, target;
  if (!Wide(path, name)) Fail(path, ERROR_NO_UNICODE_TRANSLATION);
  if (name.empty()) Fail(path, ERROR_PATH_NOT_FOUND);
  if (!FullName(name, target)) Fail(path, ::GetLastError());
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // Refused before anything is written: both would fail only at the last step, and the system's
  // texts for them are vague or missing.
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) Fail(path, "Is a directory");
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) Fail(path, "The file is read-only");

  std::wstring temp;
  DWORD error = ERROR_SUCCESS;
  const HANDLE file = CreateTemporary(FolderPrefix(target), temp, error);
  if (file == INVALID_HANDLE_VALUE) Fail(path, error);
  try {
    error = WriteWhole(file, bytes);
  } catch (...) {
    // Whatever the bytes' maker throws leaves no temporary file.
    ::CloseHandle(file);
    ::DeleteFileW(temp.c_str());
    throw;
  }
  if (!::CloseHandle(file) && error == ERROR_SUCCESS) error = ::GetLastError();

  // ReplaceFileW gives the new file the old one's attributes and security; not every
  // implementation keeps the attributes (wine's does not), so they are set beforehand.
  constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (error == ERROR_SUCCESS && exists && (attributes & Kept) != 0 &&
      !::SetFileAttributesW(temp.c_str(), attributes & Kept))
    error = ::GetLastError();
  if (error == ERROR_SUCCESS) {
    const bool replaced =
        exists && ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, 0, nullptr, nullptr);
    if (!replaced) {
      const DWORD replaceError = exists ? ::GetLastError() : ERROR_SUCCESS;
      if (exists && replaceError != ERROR_FILE_NOT_FOUND) {
        error = replaceError;
      } else if (!::MoveFileExW(temp.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError();
      }
    }
  }
  if (error != ERROR_SUCCESS) {
    ::DeleteFileW(temp.c_str());
    Fail(path, error);
  }
}

}  // namespace cdist
