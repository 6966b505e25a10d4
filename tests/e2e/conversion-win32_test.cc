// End to end on Windows: the transcript in Windows line ends, DOS paths
// that are the host's own and their long form, names outside ASCII read by
// their origin, and a FOLDER.FD that the mail processor holds open.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/bbs_tree.h"
#include "tests/support/run_programs.h"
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

// STATUS.DAT's board directory holds C3 A9: code page 437's "├⌐", the name
// DOS made, though the bytes are also UTF-8 for "é". The run reads the
// board list DOS named, beside a decoy of the other reading or alone.
TEST(E2eWindows, TheBbsFilesAreCodePage437WhateverTheirBytesLookLike) {
  for (bool decoy : {true, false}) {
    SCOPED_TRACE(decoy ? "beside a decoy" : "alone");
    ScopedTempDir dir;
    FixtureStatus status = TreeStatus();
    status.board_list_dir = "C:\\P5\\\xC3\xA9\\";
    TreeFiles files = StandardTree(dir.path);
    files[kStatusPath] = StatusDatImage(status);
    files.erase(kBoardsPath);
    files["P5/DOS/MBOARDS.DAT"] = TreeBoards();
    if (decoy) files["P5/UTF8/MBOARDS.DAT"] = Boards({NetTwoBoard()});
    WriteTree(dir.path, files);
    ASSERT_TRUE(MoveFileW(L"P5\\DOS", L"P5\\\u251C\u2310"));
    if (decoy) {
      ASSERT_TRUE(MoveFileW(L"P5\\UTF8", L"P5\\\u00E9"));
    }
    QorvinRun run = RunQorvin(dir.path, {"BBS"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, kDone);
    EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
  }
}

// QORVIN.CFG is read whole in one character set: the same FOLDER_PATH bytes
// name "é" in a UTF-8 file and "├⌐" in a code page 437 one; the DRIVE_ root
// "Dös", written in the file's character set, joins the rest of a path
// from the command line and from STATUS.DAT.
TEST(E2eWindows, QorvinCfgIsReadWholeInOneCharacterSet) {
  struct Case {
    const char* what;
    std::string comment;    // decides the file's character set
    std::string drive_dir;  // "Dös" in that character set
    const wchar_t* folder_dir;
  } cases[] = {
      {"UTF-8", "% UTF-8: \xC3\xA9 is e acute", "D\xC3\xB6S", L"\u00E9"},
      {"code page 437", "% code page 437: \x82 is e acute", "D\x94S", L"\u251C\u2310"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteTree(dir.path, {{"DOS/BBS/STATUS.DAT", StatusDatImage(TreeStatus())},
                         {"DOS/BBS/DFILES/MBOARDS.DAT", TreeBoards()},
                         {"DOS/FD/SETUP.FD", SetupFdImage(TreeSetup())},
                         {kConfigPath, c.comment + "\r\nDRIVE_C " + dir.path + "\\" +
                                           c.drive_dir + "\r\nFOLDER_PATH C:\\\xC3\xA9\r\n" +
                                           "INCLUDE_PASSWORD\r\n"}});
    ASSERT_TRUE(MoveFileW(L"DOS\\FD", (std::wstring(L"DOS\\") + c.folder_dir).c_str()));
    ASSERT_TRUE(MoveFileW(L"DOS", L"D\u00F6S"));
    QorvinRun run = RunQorvin(dir.path, {"C:\\BBS"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, kDone);
    std::wstring folder_file = std::wstring(L"D\u00F6S\\") + c.folder_dir + L"\\FOLDER.FD";
    EXPECT_NE(GetFileAttributesW(folder_file.c_str()), INVALID_FILE_ATTRIBUTES)
        << "no FOLDER.FD where the file names it";
  }
}

// The mail processor holds FOLDER.FD open without delete sharing while it
// works: the run fails at once, before it converts anything, and says why;
// qorvin-inspect and --check say the same. The old file stays as it was.
TEST(E2eWindows, AFolderFileHeldWithoutDeleteSharingFailsTheCreate) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kFolderPath] = "the mail processor's folders";
  WriteTree(dir.path, files);
  HANDLE mailer = CreateFileW(L"FD\\FOLDER.FD", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(mailer, INVALID_HANDLE_VALUE);
  const std::string reason = dir.path + "\\FD\\FOLDER.FD: held open by another program";
  QorvinRun run = RunQorvin(dir.path, {"BBS"});
  QorvinRun check = RunInspect(dir.path, {"--check", "BBS"});
  QorvinRun report = RunInspect(dir.path, {"BBS"});
  CloseHandle(mailer);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "Unable to create FOLDER.FD!\n");
  EXPECT_EQ(run.err, "qorvin: " + reason + "\n");
  EXPECT_EQ(ReadFileBytes(kFolderPath), "the mail processor's folders");
  EXPECT_EQ(ListDirectory("FD"), "FOLDER.FD SETUP.FD");
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_EQ(report.exit_code, 1);
  EXPECT_TRUE(HasText(report.out, "Unable to create FOLDER.FD!")) << report.out;
  EXPECT_TRUE(HasText(report.out, "held open by another program")) << report.out;
}

// Where standard output and standard error are one file (the scheduled
// task's `>> qorvin.log 2>&1`), the line that says where comes after the
// transcript, in Windows line ends.
TEST(E2eWindows, TheDiagnosticFollowsTheTranscriptInOneFile) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kBoardsPath] = BoardImage(NetOneBoard()) + "partial";
  WriteTree(dir.path, files);
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  char shell[4 * MAX_PATH];
  ASSERT_GT(WideCharToMultiByte(CP_UTF8, 0, system, -1, shell, sizeof shell, nullptr, nullptr), 0);

  QorvinRun run = HostRunTool(std::string(shell) + "\\cmd.exe", dir.path,
                              {"/c", std::string(QORVIN_BINARY) + " --settle=0 BBS 2>&1"});

  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out_bytes, kProgress + "Unable to read MBOARDS.DAT!\r\nqorvin: " + dir.path +
                               "\\BBS\\DFILES\\MBOARDS.DAT: ends in a partial record (7 of 505 "
                               "bytes)\r\n");
}

}  // namespace
