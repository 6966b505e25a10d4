// End to end: successful runs of the built qorvin on small BBS trees, with
// FOLDER.FD checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_support.h"
#include "tools/sample_tree.h"

namespace {

void ExpectDone(const QorvinRun& run) {
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kDone);
  EXPECT_EQ(run.err, "");
}

// The one argument, as a sysop may write it: host paths and DOS paths,
// any case, with or without a trailing backslash.
struct ArgumentCase {
  const char* name;
  std::string argument;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class ArgumentTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, ConvertsTheStandardTree) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  QorvinRun run = RunQorvin(dir.path, {GetParam().argument});

  ExpectDone(run);
  EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
  EXPECT_EQ(ListDirectory("FD"), "FOLDER.FD SETUP.FD");
}

INSTANTIATE_TEST_SUITE_P(
    E2e, ArgumentTest,
    testing::Values(ArgumentCase{"RelativeHostPath", "BBS"}, ArgumentCase{"LowerCase", "bbs"},
                    ArgumentCase{"TrailingBackslash", "BBS\\"}, ArgumentCase{"DosPath", "C:\\BBS"},
                    ArgumentCase{"LowerCaseDosPath", "c:\\bbs\\"}),
    ByCaseName());

// An absolute host path as the argument, the BBS's own paths on a drive
// that QORVIN.CFG maps: on Windows the argument is a path of a Windows
// drive, which no DRIVE_ line of another letter changes.
TEST(E2eArgument, AnAbsoluteHostPathBesideAMappedDrive) {
  ScopedTempDir dir;
  FixtureStatus status = TreeStatus();
  status.board_list_dir = "Q:\\BBS\\DFILES\\";
  TreeFiles files = StandardTree(dir.path);
  files[kStatusPath] = StatusDatImage(status);
  files[kConfigPath] = "DRIVE_Q " + dir.path + "\r\nFOLDER_PATH Q:\\FD\r\nINCLUDE_PASSWORD\r\n";
  WriteTree(dir.path, files);

  ExpectDone(RunQorvin(dir.path, {HostPath(dir.path + "/BBS")}));
  EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
  EXPECT_EQ(ListDirectory("FD"), "FOLDER.FD SETUP.FD");
}

// The file replaced keeps its name as the disk has it, in any case; a
// first one is FOLDER.FD.
TEST(E2eFolderFile, KeepsTheNameOfTheFileItReplaces) {
  for (std::string earlier : {"", "FOLDER.FD", "folder.fd", "Folder.Fd"}) {
    SCOPED_TRACE(earlier);
    ScopedTempDir dir;
    WriteTree(dir.path, StandardTree(dir.path));
    if (!earlier.empty()) WriteFileBytes("FD/" + earlier, "an older folder file");
    ExpectDone(RunQorvin(dir.path, {"BBS"}));
    std::string name = earlier.empty() ? "FOLDER.FD" : earlier;
    EXPECT_EQ(ReadFileBytes("FD/" + name), TreeFolderImage());
    std::vector<std::string> names = {name, "SETUP.FD"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ListDirectory("FD"), names[0] + " " + names[1]);
  }
}

// The switches of QORVIN.CFG, in any case and indented, reach the folders.
struct SwitchCase {
  const char* name;
  std::string switches;  // QORVIN.CFG lines after DRIVE_C and FOLDER_PATH
  std::vector<ExpectedFolder> folders;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, DecidesBoardsAndChecksums) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = "DRIVE_C " + dir.path + "\r\nFOLDER_PATH C:\\FD\r\n" + GetParam().switches;
  WriteTree(dir.path, files);

  ExpectDone(RunQorvin(dir.path, {"BBS"}));
  EXPECT_EQ(ReadFileBytes(kFolderPath), FolderImages(GetParam().folders));
}

ExpectedFolder WithoutChecksum(ExpectedFolder folder) {
  folder.password_checksum = 0xFFFFFFFF;
  return folder;
}

const ExpectedFolder kLocalFolder = {"C:\\MSG\\LOCAL", "Local Talk", 0, 0x40000000,
                                     0xFFFFFFFF,       0x5,          0, 0};

INSTANTIATE_TEST_SUITE_P(
    E2e, SwitchTest,
    testing::Values(
        SwitchCase{"NoSwitch", "", {WithoutChecksum(kNetOneFolder), kNetTwoFolder}},
        SwitchCase{"Password", "  include_password\r\n", {kNetOneFolder, kNetTwoFolder}},
        SwitchCase{"LocalAndPassword",
                   "INCLUDE_LOCAL\r\nInclude_Password\r\n",
                   {kNetOneFolder, kLocalFolder, kNetTwoFolder}},
        SwitchCase{"CommentedOut",
                   "% INCLUDE_LOCAL\r\n%INCLUDE_PASSWORD\r\n",
                   {WithoutChecksum(kNetOneFolder), kNetTwoFolder}}),
    ByCaseName());

// DOS texts in upper case reach host names in mixed case; the DRIVE_ value
// keeps its case, which here tells Drive from its decoy twin drive.
TEST(E2eDosPaths, FollowsDriveMappingIntoMixedCaseDirectories) {
  ScopedTempDir dir;
  std::string drive = dir.path + "/Drive";
  WriteTree(dir.path, {{"Drive/Bbs/Status.Dat", StatusDatImage(TreeStatus())},
                       {"Drive/Bbs/DFiles/MBoards.dat", TreeBoards()},
                       {"Drive/Mail/Fd/Setup.fd", SetupFdImage(TreeSetup())},
                       {"drive/decoy", ""},
                       {kConfigPath, "  drive_c   " + drive +
                                         "  \r\n"
                                         "   folder_path  c:\\mail\\fd\\\\  \r\n"
                                         "include_password\r\n"}});

  QorvinRun run = RunQorvin(dir.path, {"C:\\BBS"});

  ExpectDone(run);
  EXPECT_EQ(ReadFileBytes(drive + "/Mail/Fd/FOLDER.FD"), TreeFolderImage());
  EXPECT_EQ(ListDirectory(drive + "/Mail/Fd"), "FOLDER.FD Setup.fd");
}

// QORVIN.CFG as a Linux editor writes it, LF alone ending each line, and
// as a DOS editor does: the same settings either way.
TEST(E2eConfigFile, LinesEndAtLineFeedsOrCarriageReturns) {
  for (const char* line_end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(line_end[0] == '\n' ? "LF" : line_end[1] ? "CR LF" : "CR");
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    std::string config;
    const std::string lines[] = {"% QORVIN.CFG for the BBS under DOSBox", "DRIVE_C " + dir.path,
                                 "FOLDER_PATH C:\\FD", "INCLUDE_PASSWORD"};
    for (const std::string& line : lines) config += line + line_end;
    files[kConfigPath] = config;
    WriteTree(dir.path, files);

    ExpectDone(RunQorvin(dir.path, {"C:\\BBS"}));
    EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
  }
}

// A QORVIN.CFG saved by an editor that starts UTF-8 files with a byte
// order mark: its first line still counts. Taken for text, the mark would
// hide that FOLDER_PATH, and the default C:\FD is another node's.
TEST(E2eConfigFile, AByteOrderMarkDoesNotHideTheFirstLine) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files["FD/NODE2/SETUP.FD"] = files[kSetupPath];
  files[kFolderPath] = "another node's folders";
  files[kConfigPath] =
      "\xEF\xBB\xBF"
      "FOLDER_PATH C:\\FD\\NODE2\r\nDRIVE_C " +
      dir.path + "\r\nINCLUDE_PASSWORD\r\n";
  WriteTree(dir.path, files);

  ExpectDone(RunQorvin(dir.path, {"BBS"}));
  EXPECT_EQ(ReadFileBytes(kFolderPath), "another node's folders");
  ASSERT_TRUE(PathExists("FD/NODE2/FOLDER.FD"));
  EXPECT_EQ(ReadFileBytes("FD/NODE2/FOLDER.FD"), TreeFolderImage());
}

// Long paths are used whole: a FOLDER_PATH past 79 characters reaches its
// own directory, not the one its first 79 name, and an argument past 255
// characters still finds STATUS.DAT.
TEST(E2eLongPaths, AreNeverCut) {
  ScopedTempDir dir;
  const std::string nodes = std::string(70, 'n');
  const std::string folder_dos = "C:\\FD\\" + nodes + "\\NODE2";  // 82 characters
  std::string deep;  // 300 characters of directories that hold STATUS.DAT
  while (deep.size() < 300) deep += std::string(49, 'd') + "/";
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = TreeConfig(dir.path, folder_dos);
  files[deep + "STATUS.DAT"] = files[kStatusPath];
  files["FD/" + nodes + "/NODE2/SETUP.FD"] = files[kSetupPath];
  // What a cut to 79 characters would name, C:\FD\nnn...\NO: another
  // node's directory.
  const std::string cut_dir = "FD/" + nodes + "/NO";
  files[cut_dir + "/SETUP.FD"] = files[kSetupPath];
  files[cut_dir + "/FOLDER.FD"] = "another node's folders";
  WriteTree(dir.path, files);
  ASSERT_EQ(folder_dos.size(), 82u);

  ExpectDone(RunQorvin(dir.path, {deep}));
  EXPECT_EQ(ReadFileBytes("FD/" + nodes + "/NODE2/FOLDER.FD"), TreeFolderImage());
  EXPECT_EQ(ReadFileBytes(cut_dir + "/FOLDER.FD"), "another node's folders");
}

// With no board taken, FOLDER.FD is replaced by an empty file.
struct NoFolderCase {
  const char* name;
  std::string boards;
};

void PrintTo(const NoFolderCase& c, std::ostream* os) { *os << c.name; }

class NoFolderTest : public testing::TestWithParam<NoFolderCase> {};

TEST_P(NoFolderTest, LeavesAnEmptyFolderFile) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kBoardsPath] = GetParam().boards;
  files[kFolderPath] = "an older folder file";
  WriteTree(dir.path, files);

  ExpectDone(RunQorvin(dir.path, {"BBS"}));
  EXPECT_EQ(ReadFileBytes(kFolderPath), "");
}

INSTANTIATE_TEST_SUITE_P(E2e, NoFolderTest,
                         testing::Values(NoFolderCase{"EmptyBoardFile", ""},
                                         NoFolderCase{"NoBoardTaken",
                                                      Boards({LocalBoard(), RetiredBoard()})}),
                         ByCaseName());

// UseAltBoardListDir turns to AltBoardListDir only when BoardListDir holds
// no MBOARDS.DAT. The alternate file holds one board, so its FOLDER.FD
// differs from the standard one.
struct BoardDirCase {
  const char* name;
  std::uint8_t use_alt;
  bool in_board_list_dir;
  bool in_alt_dir;
  bool from_alt;  // else from BoardListDir
};

void PrintTo(const BoardDirCase& c, std::ostream* os) { *os << c.name; }

class BoardDirTest : public testing::TestWithParam<BoardDirCase> {};

TEST_P(BoardDirTest, ReadsTheChosenBoardFile) {
  const BoardDirCase& c = GetParam();
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  FixtureStatus status = TreeStatus();
  status.use_alt = c.use_alt;
  files[kStatusPath] = StatusDatImage(status);
  if (!c.in_board_list_dir) files.erase(kBoardsPath);
  if (c.in_alt_dir) files["BBS/ALT/MBOARDS.DAT"] = Boards({NetTwoBoard()});
  WriteTree(dir.path, files);

  ExpectDone(RunQorvin(dir.path, {"BBS"}));
  EXPECT_EQ(ReadFileBytes(kFolderPath),
            c.from_alt ? FolderImages({kNetTwoFolder}) : TreeFolderImage());
}

INSTANTIATE_TEST_SUITE_P(
    E2e, BoardDirTest,
    testing::Values(BoardDirCase{"AlternateNotAskedFor", 0, true, true, false},
                    BoardDirCase{"AskedForButMainHasFile", 1, true, true, false},
                    BoardDirCase{"AskedForAndMainLacksFile", 1, false, true, true},
                    BoardDirCase{"AnyNonZeroAsks", 255, false, true, true}),
    ByCaseName());

// A killed run leaves its temporary file; the next run clears it away.
TEST(E2eTemporaryFile, StaleOneIsRemovedByTheNextRun) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files["FD/.FOLDER.FD.qorvin-Ab12Cd"] = "half a folder file";
  WriteTree(dir.path, files);

  ExpectDone(RunQorvin(dir.path, {"BBS"}));
  EXPECT_EQ(ListDirectory("FD"), "FOLDER.FD SETUP.FD");
  EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
}

// The sample tree of the README converts as its boards promise.
// make-sample-tree given a real BBS tree by mistake changes nothing there;
// given its own earlier sample, it writes it again.
TEST(E2eSampleTree, IsNeverWrittenOverARealTree) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  WriteFileBytes(dir.path + "/" + kFolderPath, TreeFolderImage());
  auto before = SnapshotTree(dir.path);
  EXPECT_THROW(MakeSampleTree(dir.path), std::runtime_error);
  EXPECT_EQ(SnapshotTree(dir.path), before);

  // One file of a sample changed: the same.
  std::string root = MakeSampleTree(dir.path + "/sample");
  WriteFileBytes(root + "/FD/SETUP.FD", "the sysop's own");
  before = SnapshotTree(root);
  EXPECT_THROW(MakeSampleTree(root), std::runtime_error);
  EXPECT_EQ(SnapshotTree(root), before);

  std::string again = dir.path + "/again";
  MakeSampleTree(again);
  ExpectDone(RunQorvin(again, {"BBS"}));
  auto sample = SnapshotTree(again);
  // The same path, in whichever separators the host writes.
  EXPECT_EQ(std::filesystem::path(MakeSampleTree(again)), std::filesystem::path(again));
  sample.erase("FD/FOLDER.FD");  // the conversion of the earlier sample goes
  EXPECT_EQ(SnapshotTree(again), sample);
}

TEST(E2eSampleTree, ConvertsItsNetworkBoards) {
  struct Folder {
    std::string title;
    int origin_index, address_index, board_number;
  };
  const std::vector<Folder> expected = {
      {"Fido Net Chat", 1, 1, 0},    {"Hudson Echo Area", 2, 2, 17},
      {"Sysop Net Mail", 0, 0, 200}, {"Programmers' Corner: C, Pascal and Assem", 5, 0, 0},
      {"Point Net", 0, 0, 0},        {"Regional Echo", 0, 3, 42},
  };
  ScopedTempDir dir;
  std::string root = MakeSampleTree(dir.path + "/sample");

  ExpectDone(RunQorvin(root, {"BBS"}));

  std::string folders = ReadFileBytes(root + "/FD/FOLDER.FD");
  ASSERT_EQ(folders.size(), expected.size() * 122);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string record = folders.substr(i * 122, 122);
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(std::string(record.c_str() + 65), expected[i].title);
    EXPECT_EQ(static_cast<std::uint8_t>(record[106]), expected[i].origin_index);
    EXPECT_EQ(static_cast<std::uint8_t>(record[119]), expected[i].address_index);
    EXPECT_EQ(static_cast<std::uint8_t>(record[120]), expected[i].board_number);
  }
}

}  // namespace
