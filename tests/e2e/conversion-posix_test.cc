// End to end on POSIX hosts: names that differ only in case side by side
// (no Windows file system has them), and the mode a replaced FOLDER.FD
// keeps (Windows keeps no modes).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_support.h"

namespace {

void ExpectDone(const QorvinRun& run) {
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kDone);
  EXPECT_EQ(run.err, "");
}

// The argument and FOLDER_PATH's value are looked up as written: where
// twins differ only in case, the one named exactly is taken.
TEST(E2eDosPaths, KeepsTheCaseOfTheArgumentAndOfFolderPath) {
  ScopedTempDir dir;
  FixtureStatus status = TreeStatus();
  status.board_list_dir = "C:\\bbs\\DFILES\\";
  TreeFiles files = {{"bbs/STATUS.DAT", StatusDatImage(status)},
                     {"bbs/DFILES/MBOARDS.DAT", TreeBoards()},
                     {"fd/SETUP.FD", SetupFdImage(TreeSetup())},
                     {kConfigPath, TreeConfig(dir.path, "C:\\fd")}};
  WriteTree(dir.path, files);
  // Decoys in the other case that hold nothing usable.
  WriteTree(dir.path, {{"Bbs/STATUS.DAT", ""}, {"Fd/SETUP.FD", ""}});

  ExpectDone(RunQorvin(dir.path, {"bbs"}));
  EXPECT_EQ(ReadFileBytes("fd/FOLDER.FD"), TreeFolderImage());
  EXPECT_EQ(ListDirectory("Fd"), "SETUP.FD");
}

// Where a name is there exactly, its case-blind twin does not count.
TEST(E2eDosPaths, TakesTheExactNameOverATwinInOtherCase) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files["BBS/DFILES/mboards.dat"] = "";
  WriteTree(dir.path, files);

  ExpectDone(RunQorvin(dir.path, {"BBS"}));
  EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
}

// The file replaced keeps its name and mode; a first one is upper case
// with the mode of a new file.
struct FolderNameCase {
  const char* name;
  std::string earlier;  // the FOLDER.FD already there, "" for none
  mode_t earlier_mode;
  std::string result;
  std::string result_mode;  // under umask 022
};

void PrintTo(const FolderNameCase& c, std::ostream* os) { *os << c.name; }

class FolderNameTest : public testing::TestWithParam<FolderNameCase> {};

TEST_P(FolderNameTest, ReplacesTheFileOfAnyCase) {
  const FolderNameCase& c = GetParam();
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  if (!c.earlier.empty()) {
    WriteFileBytes("FD/" + c.earlier, "an older folder file");
    ASSERT_EQ(chmod(("FD/" + c.earlier).c_str(), c.earlier_mode), 0);
  }

  ExpectDone(RunQorvin(dir.path, {"BBS"}));

  EXPECT_EQ(ReadFileBytes("FD/" + c.result), TreeFolderImage());
  EXPECT_EQ(FileMode("FD/" + c.result), c.result_mode);
  std::vector<std::string> names = {c.result, "SETUP.FD"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(ListDirectory("FD"), names[0] + " " + names[1]);
}

INSTANTIATE_TEST_SUITE_P(
    E2e, FolderNameTest,
    testing::Values(FolderNameCase{"FirstOne", "", 0, "FOLDER.FD", "0644"},
                    FolderNameCase{"UpperCase", "FOLDER.FD", 0604, "FOLDER.FD", "0604"},
                    FolderNameCase{"LowerCase", "folder.fd", 0600, "folder.fd", "0600"},
                    FolderNameCase{"MixedCase", "Folder.Fd", 0640, "Folder.Fd", "0640"}),
    ByCaseName());

}  // namespace
