// End to end on Windows: the transcript in Windows line ends, DOS paths
// that are the host's own and their long form, names outside ASCII read by
// their origin, a FOLDER.FD that another program holds open, and text to a
// pipe in the console's code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/bbs_tree.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_process-win32.h"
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

// The system's long form and its device form name the Windows path
// itself, for the argument and for FOLDER_PATH alike, though QORVIN.CFG
// maps drive C: (the drive of the temporary directory under Wine) to the
// tree.
TEST(E2eWindows, TheLongFormOfAPathIsTheWindowsPath) {
  for (const char* form : {"\\\\?\\", "\\\\.\\"}) {
    SCOPED_TRACE(form);
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    files[kConfigPath] = "DRIVE_C " + dir.path + "\r\nFOLDER_PATH " + form + dir.path +
                         "\\FD\r\nINCLUDE_PASSWORD\r\n";
    WriteTree(dir.path, files);
    QorvinRun run = RunQorvin(dir.path, {form + dir.path + "\\BBS"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, kDone);
    EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
  }
}

// "Bücher" reaches qorvin as UTF-16 on the command line and as code page
// 437 in STATUS.DAT; both name the same directory.
TEST(E2eWindows, NamesOutsideAsciiOnTheCommandLineAndInStatusDat) {
  ScopedTempDir dir;
  FixtureStatus status = TreeStatus();
  status.board_list_dir =
      "C:\\B\x81"
      "CHER\\DFILES\\";
  TreeFiles files = StandardTree(dir.path);
  files[kStatusPath] = StatusDatImage(status);
  WriteTree(dir.path, files);
  ASSERT_TRUE(MoveFileW(L"BBS", L"B\u00FCcher"));
  QorvinRun run = RunQorvin(dir.path, {"B\xC3\xBC"
                                       "cher"});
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
    WriteTree(dir.path,
              {{"DOS/BBS/STATUS.DAT", StatusDatImage(TreeStatus())},
               {"DOS/BBS/DFILES/MBOARDS.DAT", TreeBoards()},
               {"DOS/FD/SETUP.FD", SetupFdImage(TreeSetup())},
               {kConfigPath, c.comment + "\r\nDRIVE_C " + dir.path + "\\" + c.drive_dir +
                                 "\r\nFOLDER_PATH C:\\\xC3\xA9\r\n" + "INCLUDE_PASSWORD\r\n"}});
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

// Another program, the tests' hold-file, holding a file open for reading
// with the sharing given ("rw", "rwd") until the test lets it go.
class ProgramHoldingFile {
 public:
  ProgramHoldingFile(const std::string& dir, const std::string& path, const std::string& sharing) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE in_read, out_write;
    if (!CreatePipe(&in_read, &input_, &inherit, 0) ||
        !CreatePipe(&output_, &out_write, &inherit, 0))
      throw std::runtime_error("pipe failed");
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    ProgramStart start;
    start.binary = QORVIN_HOLD_FILE_BINARY;
    start.args = {path, sharing};
    start.dir = dir;
    start.settle_at_once = false;
    process_ = StartProgram(start, in_read, out_write, out_write);
    CloseHandle(in_read);
    CloseHandle(out_write);
    // Its first line comes once it has the file, or it ends without one.
    char bytes[64];
    DWORD n = 0;
    while (said_.find('\n') == std::string::npos &&
           ReadFile(output_, bytes, sizeof bytes, &n, nullptr) && n > 0)
      said_.append(bytes, n);
  }
  ~ProgramHoldingFile() {
    CloseHandle(input_);  // its sign to let go and end
    if (WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
    CloseHandle(process_);
    CloseHandle(output_);
  }
  ProgramHoldingFile(const ProgramHoldingFile&) = delete;
  ProgramHoldingFile& operator=(const ProgramHoldingFile&) = delete;
  bool Holding() const { return said_.rfind("holding", 0) == 0; }
  const std::string& Said() const { return said_; }

 private:
  HANDLE input_ = INVALID_HANDLE_VALUE, output_ = INVALID_HANDLE_VALUE;
  HANDLE process_ = INVALID_HANDLE_VALUE;
  std::string said_;
};

// Another program holds FOLDER.FD open while it works, letting others read
// and write it, or delete it too: a rename cannot replace it either way.
// The run fails at once, before it converts anything, and says why;
// qorvin-inspect and --check say the same. The old file stays as it was,
// and once the program lets go, the next run replaces it.
TEST(E2eWindows, AFolderFileHeldOpenByAnotherProgramFailsTheCreate) {
  for (const char* sharing : {"rw", "rwd"}) {
    SCOPED_TRACE(sharing);
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    files[kFolderPath] = "the mail processor's folders";
    WriteTree(dir.path, files);
    const std::string reason = dir.path + "\\FD\\FOLDER.FD: held open by another program";
    {
      ProgramHoldingFile mailer(dir.path, "FD\\FOLDER.FD", sharing);
      ASSERT_TRUE(mailer.Holding()) << mailer.Said();
      QorvinRun run = RunQorvin(dir.path, {"BBS"});
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.out, "Unable to create FOLDER.FD!\n");
      EXPECT_EQ(run.err, "qorvin: " + reason + "\n");
      EXPECT_EQ(ReadFileBytes(kFolderPath), "the mail processor's folders");
      EXPECT_EQ(ListDirectory("FD"), "FOLDER.FD SETUP.FD");
      QorvinRun check = RunInspect(dir.path, {"--check", "BBS"});
      EXPECT_EQ(check.exit_code, 1);
      QorvinRun report = RunInspect(dir.path, {"BBS"});
      EXPECT_EQ(report.exit_code, 1);
      EXPECT_TRUE(HasText(report.out, "Unable to create FOLDER.FD!")) << report.out;
      EXPECT_TRUE(HasText(report.out, "held open by another program")) << report.out;
    }
    QorvinRun again = RunQorvin(dir.path, {"BBS"});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(ReadFileBytes(kFolderPath), TreeFolderImage());
  }
}

// "\u251C\u2310" (as DOS named C3 A9) in UTF-8.
const std::string kBoxName = "\xE2\x94\x9C\xE2\x8C\x90";

// Text to a pipe is in the output code page of the program's console, as
// `| more` and `| find` read it: code page 437 has both characters, 850 the
// first alone. With no console, or to a file, it is UTF-8; JSON is UTF-8
// wherever it goes. The line on standard error (a pipe) keeps every
// backslash of a device path.
TEST(E2eWindows, APipeTakesTheCodePageOfTheProgramsConsole) {
  struct Case {
    const char* what;
    unsigned console_code_page;  // 0: no console
    bool to_file;
    std::string shown;      // the name in the report
    std::string on_stderr;  // the name in qorvin's line on standard error
  } cases[] = {
      {"no console, a pipe", 0, false, kBoxName, kBoxName},
      {"code page 437, a pipe", 437, false, "\xC3\xA9", "\xC3\xA9"},
      {"code page 850, a pipe", 850, false, "\xC3?", "\xC3?"},
      {"code page 65001, a pipe", 65001, false, kBoxName, kBoxName},
      {"code page 437, a file", 437, true, kBoxName, "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    auto run = [&](ProgramStart start) {
      start.console_code_page = c.console_code_page;
      if (c.to_file) start.out_file = dir.path + "\\out.txt";
      QorvinRun done = HostRunProgram(start);
      if (c.to_file) done.out = ReadFileBytes("out.txt");
      return done;
    };
    QorvinRun report = run(InspectStart(dir.path, {kBoxName}));
    EXPECT_EQ(report.exit_code, 1);
    EXPECT_TRUE(HasText(report.out, "\"" + c.shown + "\"")) << report.out;
    QorvinRun json = run(InspectStart(dir.path, {"--json", kBoxName}));
    EXPECT_TRUE(HasText(json.out, "\"" + kBoxName + "\"")) << json.out;
    const std::string device = "\\\\.\\" + dir.path + "\\";
    QorvinRun qorvin = run(QorvinStart(dir.path, {device + kBoxName}));
    EXPECT_EQ(qorvin.exit_code, 1);
    EXPECT_EQ(qorvin.err, "qorvin: " + device + c.on_stderr + ": No such file or directory\n");
  }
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
