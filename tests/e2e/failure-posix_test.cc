// End to end, the failures that only POSIX hosts have: drive letters that
// no DRIVE_ line maps, a limit on the size of the files a run writes,
// names that differ only in case, and stderr and stdout as one file or on
// a terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/failure_support.h"

namespace {

class PosixFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(PosixFailureTest, PrintsItsMessageAndKeepsTheTree) { RunFailureCase(GetParam()); }

// Enough folders to fill the pass's write buffer many times over.
std::string ManyBoards() {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += BoardImage(NetTwoBoard());
  return bytes;
}

// A drive letter names a host directory only through a DRIVE_ line (on
// Windows every letter is a drive of its own); the size of the files a
// run writes can be limited only here.
INSTANTIATE_TEST_SUITE_P(
    E2e, PosixFailureTest,
    testing::Values(
        // No host path: the DOS path, and why it names no file.
        FailureCase{"StatusOnUnmappedDrive",
                    "",
                    std::nullopt,
                    "Unable to access STATUS.DAT!\n",
                    "D:\\BBS\\STATUS.DAT: drive not mapped",
                    {"D:\\BBS"}},
        // Run where no QORVIN.CFG is (cron's directory): a DOS path fails
        // first, and the line says why no drive is mapped.
        FailureCase{"StatusOnADriveWithoutConfig",
                    kConfigPath,
                    std::nullopt,
                    "Unable to access STATUS.DAT!\n",
                    "C:\\BBS\\STATUS.DAT: drive not mapped (no QORVIN.CFG in ROOT)",
                    {"C:\\BBS"}},
        // The path of STATUS.DAT itself, as "the path to the STATUS.DAT
        // file" may suggest: the line says what to give instead.
        FailureCase{"ArgumentNamesStatusDat",
                    "",
                    std::nullopt,
                    "Unable to access STATUS.DAT!\n",
                    "BBS/STATUS.DAT/STATUS.DAT: Not a directory (give the directory that "
                    "holds STATUS.DAT)",
                    {"BBS/status.dat"}},
        FailureCase{"SetupOnUnmappedDrive",
                    kConfigPath,
                    TreeConfig("/nowhere", "E:\\FD"),
                    "Unable to access SETUP.FD!\n",
                    "E:\\FD\\SETUP.FD: drive not mapped",
                    {"BBS"}},
        FailureCase{"DiskFullAfterManyFolders",
                    kBoardsPath,
                    ManyBoards(),
                    kProgress + "Unable to write FOLDER.FD!\n",
                    "ROOT/FD/FOLDER.FD: File too large",
                    {"BBS"},
                    4096},
        // A full disk must read as a failed write however few folders fit.
        FailureCase{"DiskFullAtFirstFolders",
                    "",
                    std::nullopt,
                    kProgress + "Unable to write FOLDER.FD!\n",
                    "ROOT/FD/FOLDER.FD: File too large",
                    {"BBS"},
                    100}),
    ByCaseName());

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
        AmbiguousCase{"BoardFile", kBoardsPath, "BBS/DFILES/mboards.dat", "BBS/DFILES/MBoards.Dat",
                      "Unable to access MBOARDS.DAT!\n",
                      "ROOT/BBS/DFILES/MBOARDS.DAT: ambiguous: mboards.dat, MBoards.Dat"},
        AmbiguousCase{"FolderFile", kFolderPath, "FD/folder.fd", "FD/Folder.FD",
                      "Unable to create FOLDER.FD!\n",
                      "ROOT/FD/FOLDER.FD: ambiguous: folder.fd, Folder.FD"}),
    ByCaseName());

// Where standard output and standard error are one file (a log of cron's),
// the line that says where comes after the transcript.
TEST(E2eDiagnostic, FollowsTheTranscript) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kBoardsPath] = BoardImage(NetOneBoard()) + "partial";
  WriteTree(dir.path, files);

  QorvinRun run =
      HostRunTool("/bin/sh", dir.path,
                  {"-c", "exec " + ShellCommandOf(QorvinStart(dir.path, {"BBS"})) + " 2>&1"});

  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, kProgress + "Unable to read MBOARDS.DAT!\nqorvin: " + dir.path +
                         "/BBS/DFILES/MBOARDS.DAT: ends in a partial record (7 of 505 bytes)\n");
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
  QorvinRun run = HostRunTool(
      "/usr/bin/script", dir.path,
      {"-qec", "TERM=xterm exec " + ShellCommandOf(QorvinStart(dir.path, {"BBS"})), "/dev/null"});
  if (run.out.find("\x1b[") == std::string::npos) GTEST_SKIP() << "no terminal: " << run.out;

  EXPECT_EQ(run.exit_code, 1);
  const std::string line = "qorvin: " + dir.path + "/FD/SETUP.FD: No such file or directory\r\n";
  ASSERT_GE(run.out.size(), line.size());
  EXPECT_EQ(run.out.substr(run.out.size() - line.size()), line);
  EXPECT_LT(run.out.rfind('\x1b'), run.out.size() - line.size());
}

}  // namespace
