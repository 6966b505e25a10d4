// Tests of the rule that finds the keyword a line was meant to be.
#include "files/config_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConfigLinesTest, AWordOneOrTwoLettersFromAKeywordNamesIt) {
  struct Case {
    const char* word;   // upper-cased, as the step compares it
    const char* meant;  // empty: none
  } cases[] = {
      {"FOLDERPATH", "FOLDER_PATH"},   // one dropped
      {"FOLDER_PTAH", "FOLDER_PATH"},  // two swapped count as one
      {"FOLDR_PAT", "FOLDER_PATH"},    // two dropped
      {"FOLDR_PT", ""},                // three
      {"FOLDER", ""},
      {"INCLUDE_PASSWRD", "INCLUDE_PASSWORD"},
      {"INCLUDE_LOCL", "INCLUDE_LOCAL"},
      {"INCLUDELOCAL", "INCLUDE_LOCAL"},
      {"INCLUDE", ""},
      {"DRIVEC", "DRIVE_C"},
      {"DRVE_Q", "DRIVE_Q"},
      {"DRIVE", ""},    // as near to every drive
      {"DRIVE_1", ""},  // as near to every drive
      {"", ""},
      {"AN_EXCEEDINGLY_LONG_WORD_OF_TEXT", ""},
  };
  for (const Case& c : cases) {
    ConfigKeyword keyword = 0;
    bool near = NearestKeyword(c.word, &keyword);
    EXPECT_EQ(near ? std::string(ConfigKeywordName(keyword).view()) : "", c.meant) << c.word;
  }
}

// A warning for a line meant as a keyword only while no other line sets it,
// and for a tab taken into a directory; none for a line that only replaces.
TEST(ConfigLinesTest, WarningsAreForLinesMeantAsAKeywordThatNothingSets) {
  ConfigLines lines;
  BeginConfigLines(lines);
  NoteIgnoredLine(lines, 1, "FOLDERPATH C:\\FD2", "FolderPath C:\\FD2");
  NoteIgnoredLine(lines, 2, "INCLUDE_LOCL", "  include_locl");
  NoteIgnoredLine(lines, 3, "\tINCLUDE_PASSWORD", "\tINCLUDE_PASSWORD");
  NoteIgnoredLine(lines, 4, ";FOLDER_PATH OLD", ";FOLDER_PATH old");
  NoteKeywordLine(lines, 5, DriveKeyword('C'), "\t/dos");
  NoteKeywordLine(lines, 6, DriveKeyword('D'), "\t/one");
  NoteKeywordLine(lines, 7, DriveKeyword('D'), "/two");
  NoteSwitchLine(lines, 8, kKeyIncludeLocal, false);
  char out[1024];
  FormatConfigWarnings(lines, out, sizeof out);
  EXPECT_EQ(std::string(out),
            "qorvin: QORVIN.CFG:1: FolderPath is ignored (FOLDER_PATH?)\n"
            "qorvin: QORVIN.CFG:3: INCLUDE_PASSWORD after a tab is ignored (indent with "
            "spaces)\n"
            "qorvin: QORVIN.CFG:5: the tab after DRIVE_C is taken into its directory (put a "
            "space there)\n");
  ASSERT_EQ(lines.ignored_count, 5);
  EXPECT_EQ(lines.ignored[3].why, IgnoredWhy::NoKeyword);
  EXPECT_EQ(lines.ignored[4].why, IgnoredWhy::Replaced);
  EXPECT_EQ(lines.ignored[4].line, 6);
  EXPECT_EQ(lines.ignored[4].by_line, 7);
}

// What does not fit the caller's room is left out a whole line at a time.
TEST(ConfigLinesTest, WarningsThatDoNotFitAreLeftOutWhole) {
  ConfigLines lines;
  BeginConfigLines(lines);
  NoteIgnoredLine(lines, 1, "FOLDERPATH", "FOLDERPATH");
  NoteIgnoredLine(lines, 2, "INCLUDE_LOCL", "INCLUDE_LOCL");
  char out[70];
  FormatConfigWarnings(lines, out, sizeof out);
  EXPECT_EQ(std::string(out), "qorvin: QORVIN.CFG:1: FOLDERPATH is ignored (FOLDER_PATH?)\n");
}

}  // namespace
