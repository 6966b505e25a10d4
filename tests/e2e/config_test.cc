// End to end: what the built qorvin says of QORVIN.CFG's lines. A line
// meant as a keyword but none is still ignored, and the run, its output
// and its status stay what they are; one line on stderr per such line
// tells the sysop, after the run's own output. A file saved as UTF-16 is
// refused as unreadable.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/failure_support.h"

namespace {

// The tree's QORVIN.CFG with lines of its own: `head` before it, `tail` after.
std::string Config(const std::string& root, const std::string& head, const std::string& tail) {
  return head + TreeConfig(root) + tail;
}

TEST(E2eConfig, ALineMeantAsAKeywordIsNamedOnStderrAndChangesNothing) {
  struct Case {
    const char* what;
    std::string head, tail;  // around the tree's four lines
    std::string err;         // "ROOT" for the tree's root
  } cases[] = {
      {"two switches misspelt", "", "INCLUDE_PASSWRD\r\ninclude_locl no\r\n",
       // INCLUDE_PASSWORD is set by line 4: only the other line is named.
       "qorvin: QORVIN.CFG:6: include_locl is ignored (INCLUDE_LOCAL?)\n"},
      {"a keyword behind a tab", "", "\tINCLUDE_LOCAL\r\n",
       "qorvin: QORVIN.CFG:5: INCLUDE_LOCAL after a tab is ignored (indent with spaces)\n"},
      {"one letter off, a keyword set by another line", "FOLDERPATH C:\\OLD\r\n", "", ""},
      {"lines begun with punctuation, comments, other text", "",
       ";FOLDER_PATH old\r\n#INCLUDE_LOCAL\r\n% INCLUDE_LOCL\r\nFOLDER D:\\X\r\nhello\r\n", ""},
      {"a colon after a drive letter", "", "DRIVE_C: ROOT\r\n", ""},
      {"two lines, in file order", "INCLUDE_LOKAL\r\n", "\tDRIVE_D /x\r\nDRVE_E /y\r\n",
       "qorvin: QORVIN.CFG:1: INCLUDE_LOKAL is ignored (INCLUDE_LOCAL?)\n"
       "qorvin: QORVIN.CFG:6: DRIVE_D after a tab is ignored (indent with spaces)\n"
       "qorvin: QORVIN.CFG:7: DRVE_E is ignored (DRIVE_E?)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    std::string tail = c.tail;
    if (std::size_t at = tail.find("ROOT"); at != std::string::npos) tail.replace(at, 4, dir.path);
    files[kConfigPath] = Config(dir.path, c.head, tail);
    WriteTree(dir.path, files);

    QorvinRun run = RunQorvin(dir.path, {"BBS"});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, kDone);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(ReadFileBytes(dir.path + "/" + kFolderPath), TreeFolderImage());
  }
}

// FOLDERPATH meant the other node's directory: the default is used, as the
// file's rule says, and the sysop is told which line was not taken.
TEST(E2eConfig, AMisspeltFolderPathWarnsAndTheDefaultIsUsed) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = "DRIVE_C " + dir.path + "\r\nFOLDERPATH C:\\FD2\r\nINCLUDE_PASSWORD\r\n";
  WriteTree(dir.path, files);

  QorvinRun run = RunQorvin(dir.path, {"BBS"});

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kDone);
  EXPECT_EQ(run.err, "qorvin: QORVIN.CFG:2: FOLDERPATH is ignored (FOLDER_PATH?)\n");
  EXPECT_EQ(ReadFileBytes(dir.path + "/" + kFolderPath), TreeFolderImage());
}

// A tab after DRIVE_C is taken into the directory, as ever; the warning
// comes before the failure's own line, also of a step before the
// configuration step.
TEST(E2eConfig, ATabAfterADriveWarnsBeforeTheFailureLine) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = "DRIVE_C\t" + dir.path + "\r\nFOLDER_PATH C:\\FD\r\n";
  WriteTree(dir.path, files);

  QorvinRun run = RunQorvin(dir.path, {"C:\\BBS"});

  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "Unable to access STATUS.DAT!\n");
  std::string warning =
      "qorvin: QORVIN.CFG:1: the tab after DRIVE_C is taken into its directory (put a space "
      "there)\n";
  ASSERT_TRUE(HasText(run.err, warning));
  EXPECT_EQ(run.err.find(warning), 0u);
  EXPECT_TRUE(HasText(run.err.substr(warning.size()), "(the directory of DRIVE_C)"));

  run = RunQorvin(dir.path, {"BBS"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "Unable to access SETUP.FD!\n");
  ASSERT_TRUE(HasText(run.err, warning));
  EXPECT_EQ(run.err.find(warning), 0u);
  EXPECT_TRUE(HasText(run.err.substr(warning.size()), "(the directory of DRIVE_C)"));
}

class Utf16ConfigTest : public testing::TestWithParam<FailureCase> {};

TEST_P(Utf16ConfigTest, IsRefusedAsUnreadable) { RunFailureCase(GetParam()); }

// "FOLDER_PATH C:\FD2" as Notepad's "Unicode" and its big-endian form save it.
std::string Utf16(const std::string& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    if (big_endian) bytes.push_back('\0');
    bytes.push_back(c);
    if (!big_endian) bytes.push_back('\0');
  }
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    E2e, Utf16ConfigTest,
    testing::Values(FailureCase{"LittleEndian", kConfigPath,
                                Utf16("FOLDER_PATH C:\\FD2\r\n", false),
                                "Unable to read QORVIN.CFG!\n",
                                "ROOT/QORVIN.CFG: saved as UTF-16; save it as ANSI or UTF-8"},
                    FailureCase{"BigEndian", kConfigPath, Utf16("FOLDER_PATH C:\\FD2\r\n", true),
                                "Unable to read QORVIN.CFG!\n",
                                "ROOT/QORVIN.CFG: saved as UTF-16; save it as ANSI or UTF-8"}),
    ByCaseName());

}  // namespace
