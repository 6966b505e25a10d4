// End to end: every failure of the built qorvin prints its message, then
// one line on stderr that names the host path and the reason (in the POSIX
// system's words), exits with 1 and leaves the tree, an earlier FOLDER.FD
// included, as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/bbs_tree.h"
#include "tests/e2e/run_qorvin.h"
#include "tests/support/test_support.h"

namespace {

const std::string kEarlierFolder = FolderImages({kNetTwoFolder, kNetTwoFolder});

std::string kNoFile(const std::string& path) { return path + ": No such file or directory"; }

// Runs qorvin and checks that it failed with `expected_out`, said on
// stderr "qorvin: " and `expected_err` ("ROOT" standing for the root), and
// changed nothing under the tree's root.
void ExpectFailureLeavesTree(const std::string& root, const std::vector<std::string>& args,
                             const QorvinLimits& limits, const std::string& expected_out,
                             std::string expected_err) {
  for (std::size_t at; (at = expected_err.find("ROOT")) != std::string::npos;)
    expected_err.replace(at, 4, root);
  auto before = SnapshotTree(root);
  QorvinRun run = RunQorvin(root, args, limits);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, expected_out);
  EXPECT_EQ(run.err, "qorvin: " + expected_err + "\n");
  EXPECT_EQ(SnapshotTree(root), before) << "the failed run changed the tree";
}

std::string WithoutLastByte(const std::string& bytes) {
  return bytes.substr(0, bytes.size() - 1);
}

FixtureStatus StatusWithBoardDir(const std::string& dir) {
  FixtureStatus status = TreeStatus();
  status.board_list_dir = dir;
  return status;
}

// Enough folders to fill the pass's write buffer many times over.
std::string ManyBoards() {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += BoardImage(NetTwoBoard());
  return bytes;
}

// The standard tree with one file replaced or removed.
struct FailureCase {
  const char* name;
  std::string file;  // the file that the case changes, "" for none
  std::optional<std::string> bytes;  // its new contents; none removes it
  std::string expected_out;
  std::string expected_err;  // after "qorvin: "
  std::vector<std::string> args = {"BBS"};
  std::uint64_t file_size_limit = 0;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, PrintsItsMessageAndKeepsTheTree) {
  const FailureCase& c = GetParam();
  for (bool earlier_folder : {true, false}) {
    SCOPED_TRACE(earlier_folder ? "with an earlier FOLDER.FD" : "without FOLDER.FD");
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    if (earlier_folder) files[kFolderPath] = kEarlierFolder;
    if (!c.file.empty()) {
      if (c.bytes) files[c.file] = *c.bytes;
      else files.erase(c.file);
    }
    WriteTree(dir.path, files);
    std::filesystem::create_directories(std::filesystem::path(dir.path) / "FD");

    ExpectFailureLeavesTree(dir.path, c.args, {c.file_size_limit}, c.expected_out,
                            c.expected_err);
  }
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
        FailureCase{"StatusMissing", kStatusPath, std::nullopt,
                    "Unable to access STATUS.DAT!\n", kNoFile("BBS/STATUS.DAT")},
        // No host path: the DOS path, and why it names no file.
        FailureCase{"StatusOnUnmappedDrive", "", std::nullopt,
                    "Unable to access STATUS.DAT!\n", "D:\\BBS\\STATUS.DAT: drive not mapped",
                    {"D:\\BBS"}},
        FailureCase{"StatusEmpty", kStatusPath, "", "Unable to read STATUS.DAT!\n",
                    "BBS/STATUS.DAT: shorter than one record (6253 bytes)"},
        FailureCase{"StatusOneByteShort", kStatusPath, WithoutLastByte(kStatus),
                    "Unable to read STATUS.DAT!\n",
                    "BBS/STATUS.DAT: shorter than one record (6253 bytes)"},
        FailureCase{"ConfigMissing", kConfigPath, std::nullopt,
                    "Unable to locate QORVIN.CFG!\n", kNoFile("ROOT/QORVIN.CFG")},
        // Run where no QORVIN.CFG is (cron's directory): a DOS path fails
        // first, and the line says why no drive is mapped.
        FailureCase{"StatusOnADriveWithoutConfig", kConfigPath, std::nullopt,
                    "Unable to access STATUS.DAT!\n",
                    "C:\\BBS\\STATUS.DAT: drive not mapped (no QORVIN.CFG in ROOT)",
                    {"C:\\BBS"}},
        // A mistyped DRIVE_ directory is named, not the BBS directory under it.
        FailureCase{"DriveDirectoryMissing", kConfigPath, "DRIVE_C ./dso\r\nFOLDER_PATH C:\\FD\r\n",
                    "Unable to access STATUS.DAT!\n",
                    "./dso: No such file or directory (the directory of DRIVE_C)", {"C:\\BBS"}},
        FailureCase{"SetupMissing", kSetupPath, std::nullopt,
                    "Unable to access SETUP.FD!\n", kNoFile("ROOT/FD/SETUP.FD")},
        FailureCase{"SetupOnUnmappedDrive", kConfigPath, TreeConfig("/nowhere", "E:\\FD"),
                    "Unable to access SETUP.FD!\n", "E:\\FD\\SETUP.FD: drive not mapped",
                    {"BBS"}},
        FailureCase{"SetupOneByteShort", kSetupPath, WithoutLastByte(kSetup),
                    "Unable to read SETUP.FD!\n",
                    "ROOT/FD/SETUP.FD: shorter than one record (14699 bytes)"},
        // Its directory is missing too: the path ends at the name not there.
        FailureCase{"BoardsMissing", kBoardsPath, std::nullopt,
                    "Unable to access MBOARDS.DAT!\n", kNoFile("ROOT/BBS/DFILES")},
        // C:\BBS\DFILES + MBOARDS.DAT runs the names together.
        FailureCase{"BoardDirWithoutBackslash", kStatusPath,
                    StatusDatImage(StatusWithBoardDir("C:\\BBS\\DFILES")),
                    "Unable to access MBOARDS.DAT!\n", kNoFile("ROOT/BBS/DFILESMBOARDS.DAT")},
        FailureCase{"PartialLastBoard", kBoardsPath,
                    Boards({NetOneBoard(), LocalBoard(), NetTwoBoard()}) +
                        std::string(100, 'x'),
                    kProgress + "Unable to read MBOARDS.DAT!\n",
                    "ROOT/BBS/DFILES/MBOARDS.DAT: ends in a partial record (100 of 505 bytes)"},
        FailureCase{"OnlyBoardOneByteShort", kBoardsPath,
                    WithoutLastByte(BoardImage(NetOneBoard())),
                    kProgress + "Unable to read MBOARDS.DAT!\n",
                    "ROOT/BBS/DFILES/MBOARDS.DAT: shorter than one record (505 bytes)"},
        FailureCase{"DiskFullAfterManyFolders", kBoardsPath, ManyBoards(),
                    kProgress + "Unable to write FOLDER.FD!\n",
                    "ROOT/FD/FOLDER.FD: File too large", {"BBS"}, 4096},
        // A full disk must read as a failed write however few folders fit.
        FailureCase{"DiskFullAtFirstFolders", "", std::nullopt,
                    kProgress + "Unable to write FOLDER.FD!\n",
                    "ROOT/FD/FOLDER.FD: File too large", {"BBS"}, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// Two names that differ only in case, neither exact: the lookup fails
// rather than guess, and both stay as they were.
struct AmbiguousCase {
  const char* name;
  std::string original;  // moved to both twins
  std::string twin_a, twin_b;
  std::string expected_out;
  std::string expected_err;  // the candidates are named, lower case first
};

void PrintTo(const AmbiguousCase& c, std::ostream* os) { *os << c.name; }

class AmbiguousNameTest : public testing::TestWithParam<AmbiguousCase> {};

TEST_P(AmbiguousNameTest, FailsRatherThanGuess) {
  const AmbiguousCase& c = GetParam();
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kFolderPath] = kEarlierFolder;
  WriteTree(dir.path, files);
  namespace fs = std::filesystem;
  fs::copy(c.original, c.twin_b, fs::copy_options::recursive);
  fs::rename(c.original, c.twin_a);

  ExpectFailureLeavesTree(dir.path, {"BBS"}, {}, c.expected_out, c.expected_err);
}

INSTANTIATE_TEST_SUITE_P(
    E2e, AmbiguousNameTest,
    testing::Values(
        AmbiguousCase{"StatusFile", kStatusPath, "BBS/Status.dat", "BBS/status.DAT",
                      "Unable to access STATUS.DAT!\n",
                      "BBS/STATUS.DAT: ambiguous: status.DAT, Status.dat"},
        AmbiguousCase{"ConfigFile", kConfigPath, "qorvin.cfg", "Qorvin.Cfg",
                      "Unable to locate QORVIN.CFG!\n",
                      "ROOT/QORVIN.CFG: ambiguous: qorvin.cfg, Qorvin.Cfg"},
        AmbiguousCase{"FolderDirectory", "FD", "fd", "Fd", "Unable to access SETUP.FD!\n",
                      "ROOT/FD: ambiguous: fd, Fd"},
        AmbiguousCase{"BoardFile", kBoardsPath, "BBS/DFILES/mboards.dat",
                      "BBS/DFILES/MBoards.Dat", "Unable to access MBOARDS.DAT!\n",
                      "ROOT/BBS/DFILES/MBOARDS.DAT: ambiguous: mboards.dat, MBoards.Dat"},
        AmbiguousCase{"FolderFile", kFolderPath, "FD/folder.fd", "FD/Folder.FD",
                      "Unable to create FOLDER.FD!\n",
                      "ROOT/FD/FOLDER.FD: ambiguous: folder.fd, Folder.FD"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where standard output and standard error are one file (a log of cron's),
// the line that says where comes after the transcript.
TEST(E2eDiagnostic, FollowsTheTranscript) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kBoardsPath] = BoardImage(NetOneBoard()) + "partial";
  WriteTree(dir.path, files);

  QorvinRun run =
      RunProgram("/bin/sh", dir.path, {"-c", std::string("exec ") + QORVIN_BINARY + " BBS 2>&1"});

  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, kProgress + "Unable to read MBOARDS.DAT!\nqorvin: " + dir.path +
                         "/BBS/DFILES/MBOARDS.DAT: ends in a partial record (7 of 505 bytes)\n");
}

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
  EXPECT_EQ(run.err.rfind("qorvin: BBS/./BBS/./", 0), 0u) << run.err.substr(0, 40);
  EXPECT_EQ(run.err.substr(run.err.size() - ending.size()), ending);
  EXPECT_EQ(SnapshotTree(dir.path), before);
}

// On a terminal the line comes once the screen is given back: after the
// last escape sequence of the screen, so the shell's own screen shows it.
TEST(E2eDiagnostic, ComesAfterTheTerminalIsGivenBack) {
  if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "script(1) is not installed";
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files.erase(kSetupPath);
  WriteTree(dir.path, files);
  std::filesystem::create_directories(std::filesystem::path(dir.path) / "FD");

  // script(1) gives the run a terminal; both outputs reach it.
  QorvinRun run = RunProgram(
      "/usr/bin/script",
      dir.path, {"-qec", std::string("TERM=xterm exec ") + QORVIN_BINARY + " BBS", "/dev/null"});
  if (run.out.find("\x1b[") == std::string::npos) GTEST_SKIP() << "no terminal: " << run.out;

  EXPECT_EQ(run.exit_code, 1);
  const std::string line = "qorvin: " + dir.path + "/FD/SETUP.FD: No such file or directory\r\n";
  ASSERT_GE(run.out.size(), line.size());
  EXPECT_EQ(run.out.substr(run.out.size() - line.size()), line);
  EXPECT_LT(run.out.rfind('\x1b'), run.out.size() - line.size());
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
