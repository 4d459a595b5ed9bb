// @brief What Windows shows in the properties of both programs: file and product version,
// product name, description, and the copyright with its licence.
//   version_test PROGRAM DESCRIPTION [PROGRAM DESCRIPTION ...]
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Compares the version resource of each program named on the command line with what the build and
// the caller expect. Arguments are taken in pairs of program and description, and an unpaired last
// one is ignored. The resource is read whole into a buffer, into which the later queries point, so
// it has to outlive them. Mismatches are printed and counted, the checks go on, and the count
// decides the exit code.
std::wstring Widen(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
  wide.resize(wide.size() - 1);
  return wide;
}

std::wstring Value(const std::vector<BYTE>& info, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  // The string table for US English (0409) in Unicode (04B0).
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
    return L"<none>";
  // The length counts the terminating null, which the string leaves out; an empty value may report
  // 0.
  return std::wstring(value, length ? length - 1 : 0);
}

int failures = 0;

void Expect(bool holds, const wchar_t* program, const wchar_t* what, const std::wstring& seen) {
  if (holds) return;
  ++failures;
  std::fwprintf(stderr, L"%ls: %ls is \"%ls\"\n", program, what, seen.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring program = Widen(argv[i]);
    const std::wstring description = Widen(argv[i + 1]);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    std::vector<BYTE> info(size);
    if (!size || !GetFileVersionInfoW(program.c_str(), 0, size, info.data())) {
      std::fwprintf(stderr, L"%ls: no version resource\n", program.c_str());
      // A program without a resource counts as one failure, and the next pair is still checked.
      ++failures;
      continue;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    const std::wstring version = Widen(CD_VERSION);
    wchar_t numbers[64];
    std::swprintf(numbers, 64, L"%u.%u.%u", HIWORD(fixed->dwFileVersionMS),
                  LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS));
    Expect(version == numbers, program.c_str(), L"the file version number", numbers);
    Expect(fixed->dwProductVersionMS == fixed->dwFileVersionMS, program.c_str(),
           L"the product version number", L"");
    Expect(Value(info, L"FileVersion") == version, program.c_str(), L"FileVersion",
           Value(info, L"FileVersion"));
    Expect(Value(info, L"ProductVersion") == version, program.c_str(), L"ProductVersion",
           Value(info, L"ProductVersion"));
    Expect(Value(info, L"ProductName") == L"Code distance", program.c_str(), L"ProductName",
           Value(info, L"ProductName"));
    Expect(Value(info, L"FileDescription") == description, program.c_str(), L"FileDescription",
           Value(info, L"FileDescription"));
    const std::wstring copyright = Value(info, L"LegalCopyright");
    Expect(copyright.starts_with(L"Copyright (c) ") &&
               copyright.find(L"MIT License") != std::wstring::npos,
           program.c_str(), L"LegalCopyright", copyright);
  }
  return failures ? 1 : 0;
}
