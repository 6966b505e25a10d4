// The paths handed to the Windows file API: absolute, settled and always in
// the long form, so that neither they nor a temporary named beside them
// meet the 260-character limit (Wine does not enforce it, so the rule is
// tested on the builder itself).
#include "host/wide_text-win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "failure/run_failure.h"
#include "host/host_text.h"

namespace {

std::wstring ConsoleText(std::string_view utf8, std::size_t capacity = 256) {
  wchar_t out[256];
  std::size_t taken = 0;
  std::size_t n = Utf8ToConsoleText(utf8, &taken, out, capacity);
  return std::wstring(out, n) + (taken < utf8.size() ? L"|rest" : L"");
}

std::string InCodePage(std::string_view utf8, unsigned page, std::size_t capacity = 64) {
  char out[64];
  std::size_t taken = 0;
  std::size_t n = Utf8ToCodePage(utf8, page, &taken, out, capacity);
  return std::string(out, n) + (taken < utf8.size() ? "|rest" : "");
}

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
  // clang-format off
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
  // clang-format on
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

// What a console is given: every character as the console's own UTF-16,
// lines ending in CR LF, and nothing split that belongs together.
TEST(ConsoleText, IsEveryCharacterAsUtf16) {
  // clang-format off
  const std::pair<std::string, std::wstring> cases[] = {
      {"qorvin: C:\\NA\\N\xC3\xB6pe: No such file or directory\n",
       L"qorvin: C:\\NA\\N\u00F6pe: No such file or directory\r\n"},
      {"  StatusDir  \"B\xC3\xA4" "bs\"  \"C:\\P5\\\xE2\x94\x9C\xE2\x8C\x90\"\n",
       L"  StatusDir  \"B\u00E4bs\"  \"C:\\P5\\\u251C\u2310\"\r\n"},
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // beyond U+FFFF: a surrogate pair
      {"a\xFF" "b", L"a\uFFFDb"},              // no UTF-8: the replacement
      {"", L""},
  };
  // clang-format on
  for (const auto& [utf8, wide] : cases) EXPECT_EQ(ConsoleText(utf8), wide) << utf8;
  // Only whole characters and whole line ends fit.
  EXPECT_EQ(ConsoleText("ab\ncd", 3), L"ab|rest");
  EXPECT_EQ(ConsoleText("a\xF0\x9F\x98\x80", 2), L"a|rest");
  EXPECT_EQ(ConsoleText("\xC3\xB6\xC3\xB6", 1), L"\u00F6|rest");
}

// Text for a pipe in a console's code page: each character as that page
// has it, '?' for one it lacks, never a look-alike (a fullwidth letter is
// no ASCII one, which a name could then pass for), and a piece that ends
// between two characters.
TEST(CodePageText, IsEachCharacterAsThePageHasIt) {
  struct Case {
    std::string utf8;
    unsigned page;
    std::string bytes;
    // clang-format off
  } cases[] = {
      {"\xE2\x94\x9C\xE2\x8C\x90", 437, "\xC3\xA9"},
      {"\xE2\x94\x9C\xE2\x8C\x90", 850, "\xC3?"},
      {"N\xC3\xB6pe", 437, "N\x94pe"},
      {"N\xC3\xB6pe", 1252, "N\xF6pe"},
      {"\xEF\xBC\xA1", 437, "?"},           // FULLWIDTH LATIN CAPITAL LETTER A
      {"\xE6\x97\xA5", 932, "\x93\xFA"},     // a Shift-JIS character of two bytes
      {"\\\\.\\C:\\BBS\\", 932, "\\\\.\\C:\\BBS\\"},  // backslashes stay backslashes
      {"a\xFF" "b", 437, "a?b"},              // no UTF-8
      {"", 437, ""},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(InCodePage(c.utf8, c.page), c.bytes) << c.page << " " << c.utf8;
  // A piece ends between two characters, within what `out` surely holds.
  EXPECT_EQ(InCodePage("\xC3\xB6\xC3\xB6\xC3\xB6", 437, 8), "\x94\x94|rest");
  EXPECT_EQ(InCodePage("a\xC3\xB6\xC3\xB6\xC3\xB6", 437, 8), "a\x94|rest");
  // A page the system has not: nothing is taken.
  EXPECT_EQ(InCodePage("abc", 12345), "|rest");
}

// The failure line for standard error keeps every character on Windows,
// console or file, and still shows a control character as an escape.
TEST(ConsoleText, TheFailureLineKeepsWhatTheConsoleCanShow) {
  SetFailureLineUtf8(HostTextTakesUnicode(stderr));
  StepFailure failure;
  failure.step = FailedStep::ReadSystemStatus;
  failure.host_path.assign("C:\\NA\\N\xC3\xB6pe\n\\STATUS.DAT");
  failure.reason.assign("No such file or directory");
  char line[256];
  std::size_t n = FormatFailureLine(failure, line, sizeof line);
  EXPECT_EQ(ConsoleText(std::string_view(line, n)),
            L"qorvin: C:\\NA\\N\u00F6pe^J\\STATUS.DAT: No such file or directory");
  SetFailureLineUtf8(false);
}

}  // namespace
