/*
 * Pins down the exact results of the text helpers and of FileExists. The text tests are pure calls
 * compared by value. The FileExists tests run on a fixture that gives each one a fresh current
 * directory, so the relative names they write and look up stay inside it. Some of them also read
 * or set the fault counters in TheHost, which the DOS layer shares with FileExists.
 */
#include "text/string_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "host/dos_files.h"
#include "host/host_state.h"
#include "tests/support/test_process.h"
#include "tests/support/test_support.h"

namespace {

// Copies the characters out, so the result outlives the temporary Text that a helper returns.
std::string S(const Text& t) { return std::string(t.view()); }

TEST(StrTest, StoringCutsToTheDeclaredMaximum) {
  Str<5> s("abcdefgh");
  EXPECT_EQ(s.view(), "abcde");
  s.append("xyz");
  EXPECT_EQ(s.view(), "abcde");
  // Two of three places are taken, so the append keeps "c" and drops "d".
  Str<3> t("ab");
  t.append("cd");
  EXPECT_EQ(t.view(), "abc");
}

TEST(TrimTest, OnlySpacesAreBlanks) {
  struct Case {
    std::string in, left, right;
  } cases[] = {
      {"   ", "", ""},
      {"", "", ""},
      {"  a b  ", "a b  ", "  a b"},
      {"\tx ", "\tx ", "\tx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(S(TrimLeft(c.in)), c.left) << c.in;
    EXPECT_EQ(S(TrimRight(c.in)), c.right) << c.in;
  }
}

TEST(UpperCaseTest, OnlyAToZChange) {
  EXPECT_EQ(S(UpperCase("folder_path d:\\fd")), "FOLDER_PATH D:\\FD");
  // 0x84 lies outside a to z, so only its two neighbours change.
  std::string accented = "a\x84z";  // code page 437: a with diaeresis
  EXPECT_EQ(S(UpperCase(accented)), "A\x84Z");
}

TEST(PadStringTest, PadsEitherSideAndNeverCuts) {
  EXPECT_EQ(S(PadString("hello", 15, true)), std::string(10, ' ') + "hello");
  EXPECT_EQ(S(PadString("hello", 15, false)), "hello" + std::string(10, ' '));
  EXPECT_EQ(S(PadString("hello", 3, true)), "hello");
}

TEST(CenterStringTest, AddsWidthMinusLengthPlusOneSpaces) {
  std::string t14(14, 'x'), t24(24, 'y'), t30(30, 'z');
  // 72 - 14 + 1 = 59 spaces; the odd one goes to the starting side, giving 30 and 29.
  EXPECT_EQ(S(CenterString(t14, 72, true)), std::string(30, ' ') + t14 + std::string(29, ' '));
  EXPECT_EQ(S(CenterString(t14, 72, false)), std::string(29, ' ') + t14 + std::string(30, ' '));
  // A text as long as the width still gains one space, 24 - 24 + 1, on the starting side.
  EXPECT_EQ(S(CenterString(t24, 24, true)), " " + t24);
  EXPECT_EQ(S(CenterString(t24, 24, false)), t24 + " ");
  EXPECT_EQ(S(CenterString(t30, 24, true)), t30);
  EXPECT_EQ(S(CenterString("", 0, true)), " ");
}

TEST(IntToStrTest, ShortestDecimal) {
  struct Case {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {65535, "65535"},
               {-1, "-1"},
               {INT32_MIN, "-2147483648"},
               {INT32_MAX, "2147483647"},
               {100, "100"}};
  for (const auto& c : cases) EXPECT_EQ(S(IntToStr(c.value)), c.text);
}

TEST(FormatAddressTest, PointAlwaysWritten) {
  EXPECT_EQ(S(FormatAddress(2, 250, 12, 0)), "2:250/12.0");
  EXPECT_EQ(S(FormatAddress(1, 0, 0, 0)), "1:0/0.0");
  // The longest address: four numbers of five digits and three separators make 23 characters.
  Text longest = FormatAddress(65535, 65535, 65535, 65535);
  EXPECT_EQ(S(longest), "65535:65535/65535.65535");
  EXPECT_EQ(longest.size(), 23u);
}

class FileExistsTest : public CleanSlateTest {};

TEST_F(FileExistsTest, TrueOnlyForAFileThatOpens) {
  // Mixed case on disk lets the cases below show that lookup ignores case and takes either slash.
  std::filesystem::create_directories("Bbs/DFiles");
  WriteFileBytes("Bbs/DFiles/MBOARDS.DAT", "boards");
  WriteFileBytes("READONLY.DAT", "");
  chmod("READONLY.DAT", 0444);
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"", false},
      {"MISSING.DAT", false},
      {"Bbs\\DFiles\\MBOARDS.DAT", true},
      {"BBS\\DFILES\\MBOARDS.DAT", true},
      {"bbs/dfiles/mboards.dat", true},
      {"BBS\\DFILES\\", false},  // a directory
      {"BBS\\DFILESMBOARDS.DAT", false},
      // Read access is all it asks for, so read-only files count.
      {"READONLY.DAT", true},
      {"Q:\\MBOARDS.DAT", false},  // a drive that is not mapped
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

TEST_F(FileExistsTest, AFileHeldAgainstWritersCounts) {
  HeldFile held;
  HoldAgainstWriters("BUSY.DAT", held);
  EXPECT_TRUE(FileExists("BUSY.DAT"));
}

TEST_F(FileExistsTest, FollowsMappedDrives) {
  std::filesystem::create_directories("c/Bbs");
  WriteFileBytes("c/Bbs/MBOARDS.DAT", "");
  DosMapDrive('C', dir.path + "/c");
  EXPECT_TRUE(FileExists("C:\\BBS\\MBOARDS.DAT"));
  // The mapped root holds only the Bbs directory, so the bare name is not found there.
  EXPECT_FALSE(FileExists("C:\\MBOARDS.DAT"));
}

TEST_F(FileExistsTest, LeavesNoFileOpen) {
  WriteFileBytes("A.DAT", "");
  // More calls than there are handles: a leaked one would soon show.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(FileExists("A.DAT")) << i;
  // Every call above succeeded, so each open must be matched by one close.
  EXPECT_EQ(TheHost.faults.opens, TheHost.faults.closes);
}

TEST_F(FileExistsTest, AFailedOpenOrCloseGivesFalse) {
  WriteFileBytes("A.DAT", "");
  // The file is there, so false can come only from the forced failure.
  TheHost.faults.open_fails_at = 1;
  EXPECT_FALSE(FileExists("A.DAT"));
  // Lifts the open fault so that the next call gets as far as its close.
  DosResetFaults();
  TheHost.faults.close_fails_at = 1;
  EXPECT_FALSE(FileExists("A.DAT"));
  // The fault hit only the first close, so the same call now succeeds.
  EXPECT_TRUE(FileExists("A.DAT"));
}

}  // namespace
