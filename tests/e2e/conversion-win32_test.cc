// End to end on Windows: the transcript in Windows line ends, DOS paths
// that are the host's own, names outside ASCII from the command line and
// from STATUS.DAT, and a FOLDER.FD that the mail processor holds open.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/bbs_tree.h"
#include "tests/e2e/run_qorvin.h"
#include "tests/support/test_support.h"

namespace {

const std::string kDoneCrLf = "Converting MBOARDS.DAT to FOLDER.FD ... Done!\r\n";

TEST(E2eWindows, TheTranscriptEndsItsLinesInCrLf) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  QorvinRun run = RunQorvin(dir.path, {"BBS"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out_bytes, kDoneCrLf);
  EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
}

// The argument names the tree where Windows has it; QORVIN.CFG maps only
// the emulator's drive letter, so the host's drive stays its own.
TEST(E2eWindows, AWindowsPathBesideAMappedDrive) {
  ScopedTempDir dir;
  FixtureStatus status = TreeStatus();
  status.board_list_dir = "Q:\\BBS\\DFILES\\";
  TreeFiles files = StandardTree(dir.path);
  files[kStatusPath] = StatusDatImage(status);
  files[kConfigPath] = "DRIVE_Q " + dir.path + "\r\nFOLDER_PATH Q:\\FD\r\nINCLUDE_PASSWORD\r\n";
  WriteTree(dir.path, files);
  QorvinRun run = RunQorvin(dir.path, {dir.path + "\\BBS"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out_bytes, kDoneCrLf);
  EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
}

// The system's long form names the Windows path itself, for the argument
// and for FOLDER_PATH alike, though QORVIN.CFG maps drive C: (the drive
// of the temporary directory under Wine) to the tree.
TEST(E2eWindows, TheLongFormOfAPathIsTheWindowsPath) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = "DRIVE_C " + dir.path + "\r\nFOLDER_PATH \\\\?\\" + dir.path +
                       "\\FD\r\nINCLUDE_PASSWORD\r\n";
  WriteTree(dir.path, files);
  QorvinRun run = RunQorvin(dir.path, {"\\\\?\\" + dir.path + "\\BBS"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, kDone);
  EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
}

// "Bücher" reaches qorvin as UTF-16 on the command line and as code page
// 437 in STATUS.DAT; both name the same directory.
TEST(E2eWindows, NamesOutsideAsciiOnTheCommandLineAndInStatusDat) {
  ScopedTempDir dir;
  FixtureStatus status = TreeStatus();
  status.board_list_dir = "C:\\B\x81" "CHER\\DFILES\\";
  TreeFiles files = StandardTree(dir.path);
  files[kStatusPath] = StatusDatImage(status);
  WriteTree(dir.path, files);
  ASSERT_TRUE(MoveFileW(L"BBS", L"B\u00FCcher"));
  QorvinRun run = RunQorvin(dir.path, {"B\xC3\xBC" "cher"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, kDone);
  EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
}

TEST(E2eWindows, AFolderFileHeldWithoutDeleteSharingStaysAsItWas) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kFolderPath] = "the mail processor's folders";
  WriteTree(dir.path, files);
  HANDLE mailer = CreateFileW(L"FD\\FOLDER.FD", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(mailer, INVALID_HANDLE_VALUE);
  QorvinRun run = RunQorvin(dir.path, {"BBS"});
  CloseHandle(mailer);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, kProgress + "Unable to close FOLDER.FD!\n");
  EXPECT_EQ(ReadFileBytes(kFolderPath), "the mail processor's folders");
  EXPECT_EQ(ListDirectory("FD"), "FOLDER.FD SETUP.FD");
}

}  // namespace
