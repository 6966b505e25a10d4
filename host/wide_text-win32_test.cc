// The paths handed to the Windows file API: absolute, settled and always in
// the long form, so that neither they nor a temporary named beside them
// meet the 260-character limit (Wine does not enforce it, so the rule is
// tested on the builder itself).
#include "host/wide_text-win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Built(const std::string& utf8) {
  static wchar_t out[kWidePathMax];
  if (!WideFilePath(utf8, out, kWidePathMax)) return L"(refused)";
  return out;
}

std::wstring CurrentDirectory() {
  wchar_t dir[MAX_PATH + 1];
  DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, dir);
  std::wstring text(dir, n);
  if (!text.empty() && text.back() == L'\\') text.pop_back();
  return text;
}

TEST(WideFilePath, IsAlwaysTheLongFormOfTheAbsolutePath) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"C:\\FD\\FOLDER.FD", L"\\\\?\\C:\\FD\\FOLDER.FD"},
      {"c:/fd/./sub/../folder.fd", L"\\\\?\\c:\\fd\\folder.fd"},
      {"C:\\", L"\\\\?\\C:\\"},
      {"\\\\server\\share\\FD\\FOLDER.FD", L"\\\\?\\UNC\\server\\share\\FD\\FOLDER.FD"},
      {"//server/share/FD", L"\\\\?\\UNC\\server\\share\\FD"},
      // Already the system's own forms: kept as given.
      {"\\\\?\\C:\\FD\\FOLDER.FD", L"\\\\?\\C:\\FD\\FOLDER.FD"},
      {"\\\\?\\UNC\\server\\share\\FD", L"\\\\?\\UNC\\server\\share\\FD"},
      {"\\\\.\\pipe\\mailer", L"\\\\.\\pipe\\mailer"},
      // A device is the device wherever it is named.
      {"NUL", L"NUL"},
      // Relative to the current directory.
      {"FD\\FOLDER.FD", L"\\\\?\\" + CurrentDirectory() + L"\\FD\\FOLDER.FD"},
      {"B\xC3\xBC" "cher", L"\\\\?\\" + CurrentDirectory() + L"\\B\u00FCcher"},
      {"", L"(refused)"},
  };
  for (const auto& [given, wanted] : cases) EXPECT_EQ(Built(given), wanted) << given;
}

// A FOLDER.FD path of 245 to 247 characters gives a temporary of 260 or
// more beside it: every length, short or long, gets the long form.
TEST(WideFilePath, NoLengthGoesWithoutTheLongForm) {
  for (std::size_t length : {3, 100, 240, 245, 246, 247, 248, 259, 260, 261, 300, 1000, 30000}) {
    std::string path = "C:\\";
    while (path.size() < length) path.push_back(path.size() % 100 == 0 ? '\\' : 'd');
    std::wstring built = Built(path);
    EXPECT_EQ(built.substr(0, 4), L"\\\\?\\") << length;
    EXPECT_EQ(built.size(), length + 4) << length;
  }
  EXPECT_EQ(Built("C:\\" + std::string(kWidePathMax, 'd')), L"(refused)");
}

}  // namespace
