// Tests of the Windows file layer: inputs opened denying nothing, the
// replace of FOLDER.FD (attributes kept, the old file intact after a
// failure at any step), native drives beside DRIVE_ lines, names outside
// ASCII, and long paths.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/dos_files-win32.h"
#include "host/dos_files.h"
#include "host/host_state-win32.h"
#include "host/host_state.h"
#include "host/wide_text-win32.h"
#include "tests/support/test_support.h"

namespace {

class Win32FilesTest : public CleanSlateTest {};

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  EXPECT_TRUE(Utf8ToWide(utf8, wide.data(), wide.size())) << utf8;
  wide.resize(std::char_traits<wchar_t>::length(wide.c_str()));
  return wide;
}

// Another program's handle on a file, held for the test's length.
struct OtherHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  OtherHandle(const std::string& path, DWORD access, DWORD share) {
    handle = CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~OtherHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  OtherHandle(const OtherHandle&) = delete;
  OtherHandle& operator=(const OtherHandle&) = delete;
};

std::string ReadThrough(std::string_view dos_path, std::uint16_t* status,
                        DosCharset charset = DosCharset::Host) {
  DosHandle handle = kNoHandle;
  *status = DosOpen(dos_path, kOpenReadDenyNone, &handle, charset);
  if (*status != 0) return "";
  char bytes[256];
  std::size_t delivered = 0;
  *status = DosRead(handle, bytes, sizeof bytes, &delivered);
  DosClose(handle);
  return std::string(bytes, delivered);
}

// A file by a UTF-8 name, which the C++ streams of this runtime cannot open.
void WriteWide(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadWide(const std::string& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  char bytes[256];
  DWORD n = 0;
  ReadFile(file, bytes, sizeof bytes, &n, nullptr);
  CloseHandle(file);
  return std::string(bytes, n);
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

// ---- Sharing ------------------------------------------------------------

TEST_F(Win32FilesTest, InputsOpenBesideAWriterThatDeniesWriting) {
  WriteFileBytes("MBOARDS.DAT", "boards");
  // As a BBS holds its file: writing and renaming it, letting others read.
  OtherHandle bbs("MBOARDS.DAT", GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ);
  ASSERT_NE(bbs.handle, INVALID_HANDLE_VALUE);
  std::uint16_t status = 1;
  EXPECT_EQ(ReadThrough("MBOARDS.DAT", &status), "boards");
  EXPECT_EQ(status, 0);
}

TEST_F(Win32FilesTest, AnOpenInputLeavesOthersEveryRight) {
  WriteFileBytes("STATUS.DAT", "status");
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("STATUS.DAT", kOpenReadDenyNone, &handle), 0);
  {
    // The BBS may still write the file, and even rename it away.
    OtherHandle writer("STATUS.DAT", GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_NE(writer.handle, INVALID_HANDLE_VALUE) << GetLastError();
  }
  EXPECT_TRUE(MoveFileExW(L"STATUS.DAT", L"STATUS.OLD", 0)) << GetLastError();
  char byte = 0;
  std::size_t delivered = 0;
  EXPECT_EQ(DosRead(handle, &byte, 1, &delivered), 0);
  EXPECT_EQ(byte, 's');
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(Win32FilesTest, AFileHeldByAProgramThatDeniesReadingFailsToOpen) {
  WriteFileBytes("STATUS.DAT", "status");
  OtherHandle exclusive("STATUS.DAT", GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(exclusive.handle, INVALID_HANDLE_VALUE);
  std::uint16_t status = 0;
  ReadThrough("STATUS.DAT", &status);
  EXPECT_EQ(status, kDosSharingViolation);
  EXPECT_STRNE(DosLastFailureReason(), "");
}

TEST_F(Win32FilesTest, DevicesAndDirectoriesAreNoInputs) {
  CreateDirectoryW(L"ADIR", nullptr);
  std::uint16_t status = 0;
  ReadThrough("ADIR", &status);
  EXPECT_EQ(status, kDosAccessDenied);
  ReadThrough("NUL", &status);
  EXPECT_EQ(status, kDosAccessDenied);
}

// ---- Replacing FOLDER.FD ---------------------------------------------------

TEST_F(Win32FilesTest, TheReplacementKeepsTheOldFilesAttributes) {
  struct Case {
    DWORD old_attributes;  // 0: no old file
    DWORD expected;
  } cases[] = {
      {0, FILE_ATTRIBUTE_NORMAL},
      {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
      {FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
      {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
      {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_attributes);
    DeleteFileW(L"FOLDER.FD");
    if (c.old_attributes != 0) {
      WriteFileBytes("FOLDER.FD", "old");
      ASSERT_TRUE(SetFileAttributesW(L"FOLDER.FD", c.old_attributes));
    }
    ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
    EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "new");
    // Hidden and system exactly; the archive bit where the old file had it
    // (the system may set it on any file that was written).
    constexpr DWORD kExact = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_READONLY;
    DWORD now = AttributesOf("FOLDER.FD");
    EXPECT_EQ(now & kExact, c.expected & kExact);
    if (c.expected & FILE_ATTRIBUTE_ARCHIVE) {
      EXPECT_NE(now & FILE_ATTRIBUTE_ARCHIVE, 0u);
    }
    SetFileAttributesW(L"FOLDER.FD", FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ListDirectory("."), "FOLDER.FD");
  }
}

TEST_F(Win32FilesTest, AFailureAtAnyStepKeepsTheOldFile) {
  struct Case {
    const char* step;
    DosReplaceStep fails_at;
    int write_fails_at;
  } cases[] = {
      {"write", DosReplaceStep::None, 1},
      {"flush", DosReplaceStep::Flush, 0},
      {"attributes", DosReplaceStep::Attributes, 0},
      {"move", DosReplaceStep::Move, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ResetProgramForSteps();
    WriteFileBytes("FOLDER.FD", "the old folders");
    SetFileAttributesW(L"FOLDER.FD", FILE_ATTRIBUTE_HIDDEN);
    TheWin32Host.replace_faults.fails_at = c.fails_at;
    TheHost.faults.write_fails_at = c.write_fails_at;
    DosHandle handle = kNoHandle;
    ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0);
    std::size_t written = 0;
    std::uint16_t status = DosWrite(handle, "new", 3, &written);
    if (status == 0) status = DosClose(handle);
    else DosDiscard(handle);
    EXPECT_NE(status, 0);
    EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "the old folders");
    EXPECT_NE(AttributesOf("FOLDER.FD") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(ListDirectory("."), "FOLDER.FD") << "no temporary file is left";
    SetFileAttributesW(L"FOLDER.FD", FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(Win32FilesTest, AReadOnlyFolderFileIsRefusedAndLeftAlone) {
  WriteFileBytes("FOLDER.FD", "kept");
  ASSERT_TRUE(SetFileAttributesW(L"FOLDER.FD", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(DosCheckCreate("FOLDER.FD"), kDosAccessDenied);
  DosHandle handle = kNoHandle;
  EXPECT_EQ(DosCreate("FOLDER.FD", &handle), kDosAccessDenied);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "kept");
  EXPECT_NE(AttributesOf("FOLDER.FD") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(ListDirectory("."), "FOLDER.FD");
  SetFileAttributesW(L"FOLDER.FD", FILE_ATTRIBUTE_NORMAL);
}

// How another program may hold FOLDER.FD: the mail processor reading it,
// letting others read and write it only, or letting them delete it too
// (a rename still cannot replace it), or writing it.
struct Holding {
  const char* what;
  DWORD access;
  DWORD share;
};
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr Holding kHoldings[] = {
    {"reading, sharing reading and writing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
    {"reading, sharing everything", GENERIC_READ, kShareAll},
    {"writing, sharing everything", GENERIC_READ | GENERIC_WRITE, kShareAll},
};

// A FOLDER.FD held open by another program, however it shares it: the
// create fails at once, before anything is converted, and says why.
TEST_F(Win32FilesTest, AFolderFileHeldOpenFailsTheCreateAtOnce) {
  for (const Holding& holding : kHoldings) {
    SCOPED_TRACE(holding.what);
    ResetProgramForSteps();
    WriteFileBytes("FOLDER.FD", "in use");
    {
      OtherHandle mailer("FOLDER.FD", holding.access, holding.share);
      ASSERT_NE(mailer.handle, INVALID_HANDLE_VALUE);
      EXPECT_EQ(DosCheckCreate("FOLDER.FD"), kDosSharingViolation);
      EXPECT_STREQ(DosLastFailureReason(), kDosHeldByAnother);
      DosHandle handle = kNoHandle;
      EXPECT_EQ(DosCreate("FOLDER.FD", &handle), kDosSharingViolation);
      EXPECT_STREQ(DosLastFailureReason(), kDosHeldByAnother);
      EXPECT_EQ(handle, kNoHandle);
      EXPECT_EQ(ListDirectory("."), "FOLDER.FD") << "no temporary is made";
    }
    EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "in use");
    // Once the mail processor lets go, the next run replaces it.
    EXPECT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
    EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "new");
  }
}

// The pauses of the replace, on a clock of the test's own; the mail
// processor lets go of FOLDER.FD after `release_after` of them (never: -1).
struct MailerHoldingTheFile {
  static inline HANDLE held = INVALID_HANDLE_VALUE;
  static inline int release_after = -1;
  static inline int pauses = 0;
  static inline unsigned waited_ms = 0;
  static void Pause(unsigned milliseconds) {
    ++pauses;
    waited_ms += milliseconds;
    if (pauses == release_after && held != INVALID_HANDLE_VALUE) {
      CloseHandle(held);
      held = INVALID_HANDLE_VALUE;
    }
  }
};

// FOLDER.FD taken by the mail processor during the conversion, however it
// shares it: the move is tried again for a few seconds, and succeeds once
// it lets go, or fails as before, the old file whole and no temporary left.
TEST_F(Win32FilesTest, TheReplaceWaitsAFewSecondsForAHeldFolderFile) {
  for (const Holding& holding : kHoldings) {
    for (int release_after : {1, 3, -1}) {
      SCOPED_TRACE(std::string(holding.what) + ", let go after " + std::to_string(release_after));
      ResetProgramForSteps();
      WriteFileBytes("FOLDER.FD", "the old folders");
      DosHandle handle = kNoHandle;
      ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0);
      std::size_t written = 0;
      ASSERT_EQ(DosWrite(handle, "new", 3, &written), 0);
      MailerHoldingTheFile::held = CreateFileW(L"FOLDER.FD", holding.access, holding.share, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(MailerHoldingTheFile::held, INVALID_HANDLE_VALUE);
      MailerHoldingTheFile::release_after = release_after;
      MailerHoldingTheFile::pauses = 0;
      MailerHoldingTheFile::waited_ms = 0;
      TheWin32Host.replace_faults.pause = MailerHoldingTheFile::Pause;

      std::uint16_t status = DosClose(handle);
      if (MailerHoldingTheFile::held != INVALID_HANDLE_VALUE)
        CloseHandle(MailerHoldingTheFile::held);
      MailerHoldingTheFile::held = INVALID_HANDLE_VALUE;
      if (release_after > 0) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "new");
        EXPECT_EQ(MailerHoldingTheFile::pauses, release_after);
      } else {
        EXPECT_NE(status, 0);
        EXPECT_STREQ(DosLastFailureReason(), kDosHeldByAnother);
        EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "the old folders");
        // A few seconds, not forever.
        EXPECT_GE(MailerHoldingTheFile::waited_ms, 3000u);
        EXPECT_LE(MailerHoldingTheFile::waited_ms, 10000u);
      }
      EXPECT_EQ(ListDirectory("."), "FOLDER.FD") << "no temporary is left";
    }
  }
}

// The folder's directory swapped for another between the create and the
// move, itself or by a directory above it: the new file lands in the
// directory the checks found, or nowhere, and no other file is touched.
TEST_F(Win32FilesTest, AFolderDirectorySwappedBeforeTheMoveGetsNothing) {
  for (const char* moved : {"NODE\\FD", "NODE"}) {
    SCOPED_TRACE(moved);
    ResetProgramForSteps();
    ScopedTempDir tree;
    CreateDirectoryW(L"NODE", nullptr);
    CreateDirectoryW(L"NODE\\FD", nullptr);
    WriteFileBytes("NODE/FD/FOLDER.FD", "the old folders");
    static std::string away;
    away = moved;
    static bool swapped = false;
    swapped = false;
    TheWin32Host.replace_faults.before_move = [] {
      if (!MoveFileW(Wide(away).c_str(), Wide(away + ".OLD").c_str())) return;
      CreateDirectoryW(L"NODE", nullptr);
      swapped = CreateDirectoryW(L"NODE\\FD", nullptr);
      WriteFileBytes("NODE/FD/FOLDER.FD", "another node's folders");
    };
    std::uint16_t status = CreateWithBytes("NODE\\FD\\FOLDER.FD", "new");
    if (swapped) {
      EXPECT_NE(status, 0);
      EXPECT_STREQ(DosLastFailureReason(), "its directory was replaced during the run");
      EXPECT_EQ(ReadFileBytes("NODE/FD/FOLDER.FD"), "another node's folders");
      EXPECT_EQ(ListDirectory("NODE/FD"), "FOLDER.FD") << "nothing is written in its place";
      EXPECT_EQ(ReadFileBytes(away + ".OLD" + (away == "NODE" ? "/FD" : "") + "/FOLDER.FD"),
                "the old folders");
    } else {
      // Held by the run, the directory could not be moved away.
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ReadFileBytes("NODE/FD/FOLDER.FD"), "new");
    }
  }
}

TEST_F(Win32FilesTest, StaleTemporariesGoButALiveOneStays) {
  WriteFileBytes(".FOLDER.FD.qorvin-STALE1", "a killed run's");
  WriteFileBytes(".FOLDER.FD.qorvin-LIVE01", "a running one's");
  // A run still writing holds its temporary open without delete sharing.
  OtherHandle live(".FOLDER.FD.qorvin-LIVE01", GENERIC_WRITE, FILE_SHARE_READ);
  ASSERT_NE(live.handle, INVALID_HANDLE_VALUE);
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  EXPECT_EQ(ListDirectory("."), ".FOLDER.FD.qorvin-LIVE01 FOLDER.FD");
}

TEST_F(Win32FilesTest, AnUnclosedCreateLeavesNothingBehind) {
  WriteFileBytes("FOLDER.FD", "old");
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0);
  std::size_t written = 0;
  ASSERT_EQ(DosWrite(handle, "new", 3, &written), 0);
  DosDiscardFromSignal();  // as a Ctrl-C would
  DosCloseAll();
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "old");
  EXPECT_EQ(ListDirectory("."), "FOLDER.FD");
}

// ---- Drives and names ------------------------------------------------------

TEST_F(Win32FilesTest, DriveLinesMapDrivesAndTheOthersAreWindowsOwn) {
  CreateDirectoryW(L"emu", nullptr);
  CreateDirectoryW(L"emu\\BBS", nullptr);
  WriteFileBytes("emu/BBS/STATUS.DAT", "in the emulator's drive");
  WriteFileBytes("STATUS.DAT", "on the Windows drive");
  const std::string drive = dir.path.substr(0, 2);  // this directory's own, as "C:"
  ASSERT_EQ(drive[1], ':');
  std::uint16_t status = 1;
  // No DRIVE_ line for it: the Windows drive itself.
  EXPECT_EQ(ReadThrough(dir.path + "\\STATUS.DAT", &status), "on the Windows drive");
  EXPECT_EQ(status, 0);
  // A DRIVE_ line for a letter: its host directory, in forward or back slashes.
  DosMapDrive('Q', dir.path + "\\emu");
  EXPECT_EQ(ReadThrough("Q:\\BBS\\STATUS.DAT", &status), "in the emulator's drive");
  EXPECT_EQ(ReadThrough("q:/bbs/status.dat", &status), "in the emulator's drive");
  EXPECT_EQ(ReadThrough("Q:BBS\\STATUS.DAT", &status), "in the emulator's drive");
  // ".." stops at the mapped drive's root: never the directory above it.
  EXPECT_EQ(ReadThrough("Q:\\..\\BBS\\STATUS.DAT", &status), "in the emulator's drive");
  EXPECT_EQ(ReadThrough("Q:..\\..\\BBS\\STATUS.DAT", &status), "in the emulator's drive");
  // Mapping the host's own drive sends its DOS paths there too.
  DosMapDrive(drive[0], dir.path + "\\emu");
  EXPECT_EQ(ReadThrough(drive + "\\BBS\\STATUS.DAT", &status), "in the emulator's drive");
}

// A drive root that a handle's host path cannot hold fails whole: it is
// neither used cut short nor left out.
TEST_F(Win32FilesTest, ADriveRootTooLongForAHandleFails) {
  for (std::size_t length : {std::size_t{4096}, std::size_t{4200}}) {
    DosMapDrive('Q', dir.path + "\\" + std::string(length - dir.path.size() - 1, 'r'));
    for (const char* dos_path : {"Q:", "Q:\\", "Q:\\FD"}) {
      char host[4096];
      EXPECT_EQ(DosResolvePath(dos_path, true, host, sizeof host), kDosPathNotFound)
          << dos_path << " " << length;
      EXPECT_STREQ(DosLastFailureReason(), std::strerror(ENAMETOOLONG));
    }
  }
}

// A text's origin decides how its bytes are read: UTF-8 from the command
// line and a UTF-8 QORVIN.CFG, code page 437 from the BBS's files, whatever
// the bytes happen to look like.
TEST_F(Win32FilesTest, NamesOutsideAsciiAreReadInTheCharacterSetOfTheirOrigin) {
  constexpr DosCharset kBbs = DosCharset::Cp437;
  // "Bücher\Zoë" in UTF-8, as the command line and QORVIN.CFG give it.
  const std::string utf8_dir =
      "B\xC3\xBC"
      "cher";
  ASSERT_TRUE(CreateDirectoryW(Wide(utf8_dir).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Wide(utf8_dir + "\\Zo\xC3\xAB").c_str(), nullptr));
  WriteWide(utf8_dir + "\\STATUS.DAT", "found");
  WriteWide(utf8_dir + "\\Zo\xC3\xAB\\MBOARDS.DAT", "boards");
  std::uint16_t status = 1;
  EXPECT_EQ(ReadThrough(utf8_dir + "\\STATUS.DAT", &status), "found");
  EXPECT_EQ(status, 0);
  // The same name from a BBS file is code page 437: 0x81 is u with diaeresis.
  EXPECT_EQ(ReadThrough("B\x81"
                        "cher\\STATUS.DAT",
                        &status, kBbs),
            "found");
  // Those bytes as host text name no such directory...
  ReadThrough(
      "B\x81"
      "cher\\STATUS.DAT",
      &status);
  EXPECT_NE(status, 0);
  // ...and the UTF-8 bytes of "ü" in a BBS file are the two characters
  // "├╝" that DOS named: another directory, not there.
  ReadThrough(utf8_dir + "\\STATUS.DAT", &status, kBbs);
  EXPECT_NE(status, 0);
  ASSERT_TRUE(CreateDirectoryW(L"B\u251C\u255Dcher", nullptr));
  WriteWide(
      "B\xE2\x94\x9C\xE2\x95\x9D"
      "cher\\STATUS.DAT",
      "DOS made it");
  EXPECT_EQ(ReadThrough(utf8_dir + "\\STATUS.DAT", &status, kBbs), "DOS made it");

  // A DRIVE_ value in UTF-8 or in code page 437, with the rest of the path
  // from a BBS file in code page 437.
  DosMapDrive('R', dir.path + "\\" + utf8_dir);
  EXPECT_EQ(ReadThrough("R:\\STATUS.DAT", &status), "found");
  EXPECT_EQ(ReadThrough("R:\\ZO\x89\\MBOARDS.DAT", &status, kBbs), "boards");
  DosMapDrive('S',
              dir.path +
                  "\\B\x81"
                  "CHER",
              kBbs);
  EXPECT_EQ(DosDriveRoot('S'), dir.path +
                                   "\\B\xC3\xBC"
                                   "CHER");
  EXPECT_EQ(ReadThrough("S:\\ZO\x89\\MBOARDS.DAT", &status, kBbs), "boards");
  // And a new FOLDER.FD in such a directory.
  EXPECT_EQ(CreateWithBytes("R:\\FOLDER.FD", "folders"), 0);
  EXPECT_EQ(ReadWide(utf8_dir + "\\FOLDER.FD"), "folders");
  char host[4096];
  ASSERT_EQ(DosLookUpPath("B\x81"
                          "CHER\\FOLDER.FD",
                          kBbs, false, host, sizeof host),
            0);
  EXPECT_EQ(std::string(host), utf8_dir + "\\FOLDER.FD") << "named as the disk has it";
}

TEST_F(Win32FilesTest, PathsLongerThanWindowsOldLimitAreUsedWhole) {
  std::string dos = ".";
  for (int i = 0; i < 6; ++i) {
    dos += "\\" + std::string(60, static_cast<char>('a' + i));
    std::wstring full = L"\\\\?\\" + Wide(dir.path + dos.substr(1));
    ASSERT_TRUE(CreateDirectoryW(full.c_str(), nullptr)) << GetLastError();
  }
  ASSERT_GT(dir.path.size() + dos.size(), 300u);
  ASSERT_EQ(CreateWithBytes(dos + "\\FOLDER.FD", "deep"), 0);
  std::uint16_t status = 1;
  EXPECT_EQ(ReadThrough(dos + "\\FOLDER.FD", &status), "deep");
  EXPECT_EQ(status, 0);
}

}  // namespace
