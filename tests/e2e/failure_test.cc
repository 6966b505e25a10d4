// End to end on every host: every failure of the built qorvin prints its
// message, then one line on stderr that names the host path and the reason
// in the C library's words, exits with 1 and leaves the tree, an earlier
// FOLDER.FD included, as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/failure_support.h"

namespace {

FixtureStatus StatusWithBoardDir(const std::string& dir) {
  FixtureStatus status = TreeStatus();
  status.board_list_dir = dir;
  return status;
}

// A QORVIN.CFG whose line 2 holds `keyword`, blanks to 255 characters, the
// value that a cut there would leave, and then `rest`: the line that a run
// must not take for a shorter one.
std::string ConfigWithLongLine(const std::string& keyword, const std::string& value_cut,
                               const std::string& rest, const std::string& folder_line) {
  std::string line = keyword + std::string(255 - keyword.size() - value_cut.size(), ' ') +
                     value_cut;
  return "% the line below is longer than 255 characters\n" + line + rest + "\n" + folder_line +
         "\n";
}

const std::string kStatus = StatusDatImage(TreeStatus());
const std::string kSetup = SetupFdImage(TreeSetup());

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, PrintsItsMessageAndKeepsTheTree) { RunFailureCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    E2e, FailureTest,
    testing::Values(
        // C:\FD\NODE2 cut at 255 characters is C:\FD, another node's
        // directory: its FOLDER.FD must not be replaced.
        FailureCase{"FolderPathLineLongerThan255", kConfigPath,
                    "DRIVE_C .\n" + ConfigWithLongLine("FOLDER_PATH", "C:\\FD", "\\NODE2", ""),
                    "Unable to read QORVIN.CFG!\n",
                    "ROOT/QORVIN.CFG: line 3 longer than 255 characters"},
        // The same for a drive: ./NODE2 cut to the tree's own root.
        FailureCase{"DriveLineLongerThan255", kConfigPath,
                    ConfigWithLongLine("DRIVE_C", ".", "/NODE2", "FOLDER_PATH C:\\FD"),
                    "Unable to read QORVIN.CFG!\n",
                    "ROOT/QORVIN.CFG: line 2 longer than 255 characters"},
        FailureCase{"StatusMissing", kStatusPath, std::nullopt, "Unable to access STATUS.DAT!\n",
                    NoFile("BBS/STATUS.DAT")},
        FailureCase{"StatusEmpty", kStatusPath, "", "Unable to read STATUS.DAT!\n",
                    "BBS/STATUS.DAT: shorter than one record (6253 bytes)"},
        FailureCase{"StatusOneByteShort", kStatusPath, WithoutLastByte(kStatus),
                    "Unable to read STATUS.DAT!\n",
                    "BBS/STATUS.DAT: shorter than one record (6253 bytes)"},
        FailureCase{"ConfigMissing", kConfigPath, std::nullopt, "Unable to locate QORVIN.CFG!\n",
                    NoFile("ROOT/QORVIN.CFG")},
        // A mistyped DRIVE_ directory is named, not the BBS directory under it.
        FailureCase{"DriveDirectoryMissing",
                    kConfigPath,
                    "DRIVE_C dso\r\nFOLDER_PATH C:\\FD\r\n",
                    "Unable to access STATUS.DAT!\n",
                    "dso: No such file or directory (the directory of DRIVE_C)",
                    {"C:\\BBS"}},
        FailureCase{"SetupMissing", kSetupPath, std::nullopt, "Unable to access SETUP.FD!\n",
                    NoFile("ROOT/FD/SETUP.FD")},
        FailureCase{"SetupOneByteShort", kSetupPath, WithoutLastByte(kSetup),
                    "Unable to read SETUP.FD!\n",
                    "ROOT/FD/SETUP.FD: shorter than one record (14699 bytes)"},
        // Its directory is missing too: the path ends at the name not there.
        FailureCase{"BoardsMissing", kBoardsPath, std::nullopt, "Unable to access MBOARDS.DAT!\n",
                    NoFile("ROOT/BBS/DFILES")},
        // C:\BBS\DFILES + MBOARDS.DAT runs the names together.
        FailureCase{"BoardDirWithoutBackslash", kStatusPath,
                    StatusDatImage(StatusWithBoardDir("C:\\BBS\\DFILES")),
                    "Unable to access MBOARDS.DAT!\n", NoFile("ROOT/BBS/DFILESMBOARDS.DAT")},
        FailureCase{"PartialLastBoard", kBoardsPath,
                    Boards({NetOneBoard(), LocalBoard(), NetTwoBoard()}) + std::string(100, 'x'),
                    kProgress + "Unable to read MBOARDS.DAT!\n",
                    "ROOT/BBS/DFILES/MBOARDS.DAT: ends in a partial record (100 of 505 bytes)"},
        FailureCase{"OnlyBoardOneByteShort", kBoardsPath,
                    WithoutLastByte(BoardImage(NetOneBoard())),
                    kProgress + "Unable to read MBOARDS.DAT!\n",
                    "ROOT/BBS/DFILES/MBOARDS.DAT: shorter than one record (505 bytes)"}),
    ByCaseName());

// A path longer than any host path fails its step as a missing file would,
// and is not cut into a shorter one that might exist.
TEST(E2eLongPaths, TooLongForTheHostFailsItsStep) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  std::string argument;
  while (argument.size() < 5000) argument += "BBS/./";
  auto before = SnapshotTree(dir.path);

  QorvinRun run = RunQorvin(dir.path, {argument});

  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "Unable to access STATUS.DAT!\n");
  const std::string ending = ": File name too long\n";
  ASSERT_GT(run.err.size(), ending.size());
  // The argument as given: no host path was made of it.
  EXPECT_EQ(run.err.rfind("qorvin: BBS/./BBS/./", 0), 0u) << run.err.substr(0, 40);
  EXPECT_EQ(run.err.substr(run.err.size() - ending.size()), ending);
  EXPECT_EQ(SnapshotTree(dir.path), before);
}

// A FOLDER.FD that is not a file cannot be replaced.
TEST(E2eFolderFile, ThatIsADirectoryCannotBeCreated) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  std::filesystem::create_directories(std::filesystem::path(dir.path) / kFolderPath);

  ExpectFailureLeavesTree(dir.path, {"BBS"}, {}, "Unable to create FOLDER.FD!\n",
                          "ROOT/FD/FOLDER.FD: Is a directory");
}

}  // namespace
