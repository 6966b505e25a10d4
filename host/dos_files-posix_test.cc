// Tests of the POSIX file layer: DOS paths to host paths looked up
// case-blind, FIFOs and links, the owner and mode a replacement takes, and
// the host's words in failure messages.
#include "host/dos_files.h"
#include "host/host_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_process.h"
#include "tests/support/test_support.h"
#include "text/string_helpers.h"

namespace {

class PosixFilesTest : public CleanSlateTest {};

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

struct Resolved {
  std::uint16_t status;
  std::string host;
};

Resolved Resolve(std::string_view path, bool for_create) {
  char host[4096];
  std::uint16_t status = DosResolvePath(path, for_create, host, sizeof host);
  return {status, host};
}

// A look-up's whole answer, the reason of a failure with it: what the
// listing cache must answer as the walk does.
struct LookUpAnswer {
  std::uint16_t status;
  std::string host, reason;
  bool operator==(const LookUpAnswer&) const = default;
};

void PrintTo(const LookUpAnswer& a, std::ostream* os) {
  *os << a.status << " " << a.host << " [" << a.reason << "]";
}

LookUpAnswer LookUp(std::string_view path, bool for_create) {
  Resolved r = Resolve(path, for_create);
  return {r.status, r.host, r.status == 0 ? "" : DosLastFailureReason()};
}

// ---- Path resolution ----------------------------------------------------

class DosPathTest : public PosixFilesTest {
 protected:
  void SetUp() override {
    PosixFilesTest::SetUp();
    MakeDirs("Bbs/DFiles");
    WriteFileBytes("Bbs/DFiles/MBOARDS.DAT", "");
    MakeDirs("Fd");
    WriteFileBytes("Fd/folder.fd", "");
    MakeDirs("Exact");
    WriteFileBytes("Exact/name", "");
    WriteFileBytes("Exact/NAME", "");
    MakeDirs("Dup");
    MakeDirs("DUP");
    WriteFileBytes("Dup/X", "");
  }
};

TEST_F(DosPathTest, DosPathsFindTheirHostFiles) {
  struct Case {
    const char* dos_path;
    bool for_create;
    const char* host_path;
  } cases[] = {
      {"BBS\\DFILES\\MBOARDS.DAT", false, "Bbs/DFiles/MBOARDS.DAT"},
      {"bbs/dfiles/mboards.dat", false, "Bbs/DFiles/MBOARDS.DAT"},
      {"BBS\\\\DFILES\\\\MBOARDS.DAT", false, "Bbs/DFiles/MBOARDS.DAT"},
      {"BBS\\DFILES\\", false, "Bbs/DFiles"},
      {"FD\\FOLDER.FD", false, "Fd/folder.fd"},
      // An exact name wins over names that differ only in case.
      {"EXACT\\name", false, "Exact/name"},
      {"EXACT\\NAME", false, "Exact/NAME"},
      // Creating keeps the case of the file it replaces, else the name as given.
      {"FD\\FOLDER.FD", true, "Fd/folder.fd"},
      {"FD\\NEW.FD", true, "Fd/NEW.FD"},
      {"Dup\\X", false, "Dup/X"},
      // Without a drive letter ".." is the host's own, as in a host path.
      {"BBS\\..\\FD\\FOLDER.FD", false, "Bbs/../Fd/folder.fd"},
  };
  for (const Case& c : cases) {
    Resolved r = Resolve(c.dos_path, c.for_create);
    EXPECT_EQ(r.status, 0) << c.dos_path;
    EXPECT_EQ(r.host, c.host_path) << c.dos_path;
  }
}

TEST_F(DosPathTest, MissingOrAmbiguousNamesFail) {
  struct Case {
    const char* dos_path;
    bool for_create;
    std::uint16_t status;  // 0: any failure will do
  } cases[] = {
      {"", false, kDosFileNotFound},
      {"BBS\\NOPE.DAT", false, kDosFileNotFound},
      {"NOPE\\MBOARDS.DAT", false, kDosPathNotFound},
      {"NOPE\\NEW.FD", true, kDosPathNotFound},
      {"BBS\\DFILES\\MBOARDS.DAT\\X", false, 0},
      // Two entries match ignoring case and neither exactly: no guessing.
      {"EXACT\\Name", false, 0},
      {"EXACT\\Name", true, 0},
      {"dup\\X", false, 0},
  };
  for (const Case& c : cases) {
    Resolved r = Resolve(c.dos_path, c.for_create);
    if (c.status != 0) EXPECT_EQ(r.status, c.status) << c.dos_path;
    else EXPECT_NE(r.status, 0) << c.dos_path;
  }
}

TEST_F(DosPathTest, DriveLettersMapToHostDirectories) {
  MakeDirs("c/Bbs");
  WriteFileBytes("c/Bbs/STATUS.DAT", "");
  MakeDirs("c/Fd");
  DosMapDrive('C', dir.path + "/c");
  DosMapDrive('e', dir.path + "/c/");  // a trailing slash adds no second one
  std::string c = dir.path + "/c";
  struct Case {
    const char* dos_path;
    std::string host_path;
  } cases[] = {
      {"C:\\BBS\\STATUS.DAT", c + "/Bbs/STATUS.DAT"},
      {"c:\\bbs\\status.dat", c + "/Bbs/STATUS.DAT"},
      // No backslash after the colon: still relative to the drive's root.
      {"C:FD", c + "/Fd"},
      {"C:BBS\\STATUS.DAT", c + "/Bbs/STATUS.DAT"},
      {"E:\\BBS", c + "/Bbs"},
      {"C:\\", c},
      // ".." stops at the drive's root, as in DOS, and goes by the names
      // alone: the directory above the root is never reached.
      {"C:\\..\\BBS\\STATUS.DAT", c + "/Bbs/STATUS.DAT"},
      {"C:\\..\\..\\..\\FD", c + "/Fd"},
      {"C:..\\..\\FD", c + "/Fd"},
      {"C:\\FD\\..\\BBS\\.\\STATUS.DAT", c + "/Bbs/STATUS.DAT"},
      {"C:\\NOPE\\..\\FD", c + "/Fd"},
      {"C:\\BBS\\..\\..", c},
      {"C:\\BBS\\..\\..\\..\\BBS\\..\\FD\\", c + "/Fd"},
  };
  for (const Case& test : cases) {
    Resolved r = Resolve(test.dos_path, false);
    EXPECT_EQ(r.status, 0) << test.dos_path;
    EXPECT_EQ(r.host, test.host_path) << test.dos_path;
  }
  EXPECT_EQ(DosDriveRoot('c'), c);
  EXPECT_EQ(Resolve("D:\\BBS\\STATUS.DAT", false).status, kDosInvalidDrive);
  DosClearDrives();
  EXPECT_EQ(Resolve("C:\\BBS\\STATUS.DAT", false).status, kDosInvalidDrive);
}

TEST_F(DosPathTest, AHostPathTooLongForItsBufferFails) {
  char host[12];
  EXPECT_NE(DosResolvePath("BBS\\DFILES\\MBOARDS.DAT", false, host, sizeof host), 0);
  EXPECT_LT(std::strlen(host), sizeof host);
}

// A drive root as long as the host's limit is never used cut short.
TEST_F(DosPathTest, ADriveRootTooLongForTheHostFailsWhole) {
  for (std::size_t length : {std::size_t{PATH_MAX}, std::size_t{PATH_MAX} + 100}) {
    std::string root = dir.path + "/" + std::string(length - dir.path.size() - 1, 'r');
    DosMapDrive('C', root);
    EXPECT_EQ(Resolve("C:\\", false).status, kDosPathNotFound) << length;
    EXPECT_STREQ(DosLastFailureReason(), "File name too long");
    EXPECT_EQ(Resolve("C:\\FD", true).status, kDosPathNotFound) << length;
  }
}

TEST_F(DosPathTest, HostPathsAreLookedUpCaseBlindBelowTheirKnownPart) {
  Resolved r = Resolve(dir.path + "/bbs/DFILES/mboards.dat", false);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.host, dir.path + "/Bbs/DFiles/MBOARDS.DAT");
}

TEST_F(DosPathTest, OpenFollowsTheResolvedPath) {
  WriteFileBytes("Bbs/DFiles/MBOARDS.DAT", "boards");
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("bbs\\dfiles\\mboards.dat", kOpenReadDenyNone, &handle), 0);
  char buffer[16];
  std::size_t got = 0;
  EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "boards");
  EXPECT_STREQ(DosLastHostPath(), "Bbs/DFiles/MBOARDS.DAT");
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(PosixFilesTest, APipeInAFilesPlaceIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("STATUS.DAT", 0644), 0);
  DosHandle handle = 1;
  EXPECT_NE(DosOpen("STATUS.DAT", kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_NE(DosCreate("STATUS.DAT", &handle), 0);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_EQ(ListDirectory(dir.path), "STATUS.DAT");
}

// A writer that renames a new version into place between the walk and the
// open: once, and the open reads that version; at every try, and the open
// gives up after its bounded tries with the reason, leaving no handle.
int renames_left = 0, renames_done = 0;

void RenameANewVersionIn() {
  if (renames_left == 0) return;
  --renames_left;
  ++renames_done;
  WriteFileBytes("MBOARDS.new", "version " + std::to_string(renames_done));
  std::filesystem::rename("MBOARDS.new", "MBOARDS.DAT");
}

TEST_F(PosixFilesTest, AFileRenamedIntoPlaceAtItsOpenIsWalkedToAgain) {
  struct Case {
    int renames;
    bool opens;
  } cases[] = {{1, true}, {kDosOpenTries - 1, true}, {kDosOpenTries, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renames);
    WriteFileBytes("MBOARDS.DAT", "old");
    renames_left = c.renames;
    renames_done = 0;
    TheHost.faults.after_walk = RenameANewVersionIn;
    DosHandle handle = kNoHandle;
    std::uint16_t status = DosOpen("MBOARDS.DAT", kOpenReadDenyNone, &handle);
    DosResetFaults();
    EXPECT_EQ(renames_done, c.renames);
    if (!c.opens) {
      EXPECT_NE(status, 0);
      EXPECT_EQ(handle, kNoHandle);
      EXPECT_STREQ(DosLastFailureReason(), kDosReplacedWhileOpened);
      continue;
    }
    ASSERT_EQ(status, 0);
    char buffer[16];
    std::size_t got = 0;
    EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "version " + std::to_string(c.renames));
    EXPECT_EQ(DosClose(handle), 0);
  }
  EXPECT_EQ(ListDirectory(dir.path), "MBOARDS.DAT");
}

TEST_F(PosixFilesTest, ReadOnlyFilesOpenForReading) {
  WriteFileBytes("RO.DAT", "x");
  chmod("RO.DAT", 0444);
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("RO.DAT", kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(DosClose(handle), 0);
}

// A running program stands for a file that another program holds against
// writers: even root may not open it for writing.
TEST_F(PosixFilesTest, OpensAskForNoMoreAccessThanTheirModeSays) {
  HeldFile held;
  HoldAgainstWriters("BUSY.DAT", held);
  struct Case {
    std::uint8_t mode;
    bool opens;
  } cases[] = {{0x40, true}, {0x20, true}, {0x00, true}, {0x02, false}, {0x41, false}};
  for (const Case& c : cases) {
    DosHandle handle = kNoHandle;
    std::uint16_t status = DosOpen("BUSY.DAT", c.mode, &handle);
    EXPECT_EQ(status == 0, c.opens) << std::hex << int(c.mode);
    if (status == 0) DosClose(handle);
  }
}

// ---- Replace on close ---------------------------------------------------

// The mode is kept but for what no folder file needs and a planted one
// would hand on: the set-id and sticky bits, and write for others.
TEST_F(PosixFilesTest, ReplacementKeepsThePermissionsOfTheReplacedFile) {
  struct Case {
    mode_t old_mode, new_mode;
  } cases[] = {
      {0640, 0640},  {0604, 0604},  {0444, 0444}, {0775, 0775}, {04755, 0755}, {02755, 0755},
      {06711, 0711}, {01644, 0644}, {0666, 0664}, {0646, 0644}, {07777, 0775},
  };
  for (const Case& c : cases) {
    WriteFileBytes("FOLDER.FD", "old");
    chmod("FOLDER.FD", c.old_mode);
    ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0) << std::oct << c.old_mode;
    EXPECT_EQ(ModeOf("FOLDER.FD"), c.new_mode) << std::oct << c.old_mode;
    std::filesystem::remove("FOLDER.FD");
  }
}

// A created file is handed to the disk in pieces as it is written; one
// written over several pieces, begun again from its start and written
// shorter, must come out as the second writing alone.
TEST_F(PosixFilesTest, ALargeReplacementBegunAgainHoldsItsSecondWritingOnly) {
  std::string first(21 << 20, 'a'), second((13 << 20) + 5, 'b');
  for (std::size_t i = 0; i < second.size(); i += 4093) second[i] = static_cast<char>(i >> 12);
  WriteFileBytes("FOLDER.FD", "old");
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0);
  std::size_t written = 0;
  ASSERT_EQ(DosWrite(handle, first.data(), first.size(), &written), 0);
  ASSERT_EQ(DosRewind(handle), 0);
  for (std::size_t at = 0; at < second.size(); at += 122) {
    std::size_t piece = std::min<std::size_t>(122, second.size() - at);
    ASSERT_EQ(DosWrite(handle, second.data() + at, piece, &written), 0);
  }
  ASSERT_EQ(DosClose(handle), 0);
  EXPECT_TRUE(ReadFileBytes("FOLDER.FD") == second);
}

TEST_F(PosixFilesTest, ReplacementKeepsTheOwnerOfTheReplacedFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteFileBytes("FOLDER.FD", "old");
  ASSERT_EQ(chown("FOLDER.FD", 4321, 8765), 0);
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  struct stat st;
  ASSERT_EQ(stat("FOLDER.FD", &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
}

TEST_F(PosixFilesTest, FirstFileGetsTheModeOfAPlainCreate) {
  mode_t saved = umask(0);
  // Never writable by others, even where the umask would allow it.
  for (mode_t mask : {022, 027, 002, 000}) {
    umask(mask);
    ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
    EXPECT_EQ(ModeOf("FOLDER.FD"), 0664 & ~mask) << std::oct << mask;
    std::filesystem::remove("FOLDER.FD");
  }
  umask(saved);
}

TEST_F(PosixFilesTest, ALinkedFolderFileIsReplacedWhereItPoints) {
  MakeDirs("real");
  WriteFileBytes("real/FOLDER.FD", "old");
  std::filesystem::create_symlink("real/FOLDER.FD", "FOLDER.FD");
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("FOLDER.FD"));
  EXPECT_EQ(ReadFileBytes("real/FOLDER.FD"), "new");
  EXPECT_EQ(ListDirectory(dir.path + "/real"), "FOLDER.FD");
}

// The place of FOLDER.FD is found once and held: a directory link swapped
// after the walk (before the temporary is made, or before the rename)
// moves nothing. The bytes land where the walk went, or the create fails;
// the directory swapped in stays as it was.
void SwapTheDirectoryLink() { std::filesystem::rename("sub.new", "sub"); }

TEST_F(PosixFilesTest, ADirectoryLinkSwappedAfterTheWalkMovesNothing) {
  void (*DosFaultPlan::*hooks[])() = {&DosFaultPlan::after_walk, &DosFaultPlan::before_rename};
  for (auto hook : hooks) {
    MakeDirs("real");
    MakeDirs("other");
    WriteFileBytes("real/victim", "old");
    WriteFileBytes("other/victim", "not to be touched");
    std::filesystem::create_symlink("real", "sub");
    std::filesystem::create_symlink("other", "sub.new");
    std::filesystem::create_symlink("sub/victim", "FOLDER.FD");
    TheHost.faults.*hook = SwapTheDirectoryLink;

    std::uint16_t status = CreateWithBytes("FOLDER.FD", "new");

    DosResetFaults();
    EXPECT_EQ(std::filesystem::read_symlink("sub"), "other") << "the swap did not happen";
    EXPECT_EQ(ReadFileBytes("other/victim"), "not to be touched");
    EXPECT_EQ(ListDirectory(dir.path + "/other"), "victim");
    EXPECT_EQ(ListDirectory(dir.path + "/real"), "victim");
    if (status == 0) {
      EXPECT_EQ(ReadFileBytes("real/victim"), "new");
    }
    for (const char* name : {"real", "other", "sub", "FOLDER.FD"})
      std::filesystem::remove_all(name);
  }
}

// A read is refused at a link of another user's as a create is, and the
// file behind counts as present, so that no other directory is chosen.
TEST_F(PosixFilesTest, AReadThroughAnotherUsersLinkIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users can be made only as root";
  MakeDirs("real");
  WriteFileBytes("real/MBOARDS.DAT", "boards");
  std::filesystem::create_symlink("real", "linked");
  ASSERT_EQ(lchown("linked", 4301, 4301), 0);
  std::filesystem::create_symlink("real/MBOARDS.DAT", "FILE.DAT");
  ASSERT_EQ(lchown("FILE.DAT", 4301, 4301), 0);
  for (const char* path : {"LINKED\\MBOARDS.DAT", "FILE.DAT"}) {
    DosHandle handle = kNoHandle;
    EXPECT_EQ(DosOpen(path, kOpenReadDenyNone, &handle), kDosAccessDenied) << path;
    EXPECT_STREQ(DosLastFailureReason(), kDosRefusedLink) << path;
    EXPECT_EQ(DosLastFailureKind(), DosFailureKind::RefusedLink);
    EXPECT_TRUE(FileExists(path)) << path;
  }
  // A link of root's, or of its file's owner, is followed.
  ASSERT_EQ(lchown("linked", 0, 0), 0);
  EXPECT_TRUE(FileExists("LINKED\\MBOARDS.DAT"));
  EXPECT_NE(DosLastFailureKind(), DosFailureKind::RefusedLink);
}

// ---- What a failure message says ------------------------------------------

class DosFailureTest : public DosPathTest {};

TEST_F(DosFailureTest, FailedOpensNameTheHostPathAndTheReason) {
  MakeDirs("SUB");
  ASSERT_EQ(mkfifo("PIPE.DAT", 0644), 0);
  std::string too_long(5000, 'x');
  DosMapDrive('E', "NOPE-ROOT");
  struct Case {
    std::string dos_path;
    std::string host_path;
    std::string reason;
    DosFailureKind kind = DosFailureKind::Plain;
  } cases[] = {
      {"BBS\\NOPE.DAT", "Bbs/NOPE.DAT", "No such file or directory"},
      {"NOPE\\MBOARDS.DAT", "NOPE", "No such file or directory"},
      {"dup\\X", "dup", "ambiguous: Dup, DUP"},
      {"EXACT\\Name", "Exact/Name", "ambiguous: name, NAME"},
      {"D:\\BBS\\STATUS.DAT", "D:\\BBS\\STATUS.DAT", "drive not mapped",
       DosFailureKind::DriveNotMapped},
      {"E:\\BBS\\STATUS.DAT", "NOPE-ROOT", "No such file or directory (the directory of DRIVE_E)",
       DosFailureKind::DriveRoot},
      {"SUB", "SUB", "Is a directory"},
      {"PIPE.DAT", "PIPE.DAT", "not a regular file"},
      {"BBS\\DFILES\\MBOARDS.DAT\\X", "Bbs/DFiles/MBOARDS.DAT/X", "Not a directory"},
      {too_long, "", "File name too long"},
  };
  for (const Case& c : cases) {
    DosHandle handle = kNoHandle;
    EXPECT_NE(DosOpen(c.dos_path, kOpenReadDenyNone, &handle), 0) << c.reason;
    EXPECT_STREQ(DosLastFailureReason(), c.reason.c_str());
    EXPECT_EQ(DosLastFailureKind(), c.kind) << c.reason;
    if (!c.host_path.empty()) {
      EXPECT_STREQ(DosLastHostPath(), c.host_path.c_str());
    }
    EXPECT_LT(std::strlen(DosLastHostPath()), 4096u) << c.reason;
  }
  // A path too long for the host is shown as cut, never as if whole.
  std::string many_names;
  while (many_names.size() < 5000) many_names += ".\\";
  DosHandle too_long_handle = kNoHandle;
  EXPECT_NE(DosOpen(many_names + "X", kOpenReadDenyNone, &too_long_handle), 0);
  EXPECT_STREQ(DosLastFailureReason(), "File name too long");
  std::string shown = DosLastHostPath();
  EXPECT_GT(shown.size(), 4000u);
  EXPECT_EQ(shown.substr(0, 6), "./././");
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  // The next open that works starts afresh.
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("FD\\FOLDER.FD", kOpenReadDenyNone, &handle), 0);
  EXPECT_STREQ(DosLastFailureReason(), "");
  EXPECT_EQ(DosLastFailureKind(), DosFailureKind::None);
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(DosFailureTest, AFailedReadOrCloseNamesTheFileOfItsHandle) {
  WriteFileBytes("A.DAT", "abc");
  WriteFileBytes("B.DAT", "def");
  DosHandle a = kNoHandle, b = kNoHandle;
  ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &a), 0);
  ASSERT_EQ(DosOpen("B.DAT", kOpenReadDenyNone, &b), 0);
  TheHost.faults.read_fails_at = TheHost.faults.reads + 1;
  TheHost.faults.error = kDosReadFault;
  char byte;
  std::size_t got = 0;
  EXPECT_EQ(DosRead(a, &byte, 1, &got), kDosReadFault);
  EXPECT_STREQ(DosLastHostPath(), "A.DAT");
  EXPECT_STREQ(DosLastFailureReason(), "Input/output error");
  // A write to a file opened for reading is refused with the host's words.
  std::size_t written = 0;
  EXPECT_NE(DosWrite(b, "x", 1, &written), 0);
  EXPECT_STREQ(DosLastHostPath(), "B.DAT");
  EXPECT_STREQ(DosLastFailureReason(), "Bad file descriptor");
  TheHost.faults.close_fails_at = TheHost.faults.closes + 1;
  TheHost.faults.error = kDosDiskFull;
  EXPECT_NE(DosClose(a), 0);
  EXPECT_STREQ(DosLastHostPath(), "A.DAT");
  EXPECT_STREQ(DosLastFailureReason(), "No space left on device");
  EXPECT_EQ(DosClose(b), 0);
}

// The check before a create answers as the create itself does, and makes
// nothing; what the host lets root do, the answer lets it do too.
TEST_F(PosixFilesTest, TheCheckBeforeACreateAgreesWithTheCreate) {
  bool root = geteuid() == 0;
  std::uint16_t denied = kDosAccessDenied;
  std::uint16_t denied_unless_root = root ? std::uint16_t{0} : denied;
  MakeDirs("Plain");
  WriteFileBytes("Plain/FOLDER.FD", "old");
  MakeDirs("ReadOnly");
  WriteFileBytes("ReadOnly/FOLDER.FD", "old");
  chmod("ReadOnly/FOLDER.FD", 0444);
  MakeDirs("Closed");
  chmod("Closed", 0555);
  MakeDirs("Dir/FOLDER.FD");
  MakeDirs("Pipe");
  ASSERT_EQ(mkfifo("Pipe/FOLDER.FD", 0644), 0);
  MakeDirs("OwnLink");
  WriteFileBytes("OwnLink/real", "old");
  std::filesystem::create_symlink("real", "OwnLink/FOLDER.FD");
  MakeDirs("Planted");
  WriteFileBytes("Planted/real", "old");
  std::filesystem::create_symlink("real", "Planted/FOLDER.FD");
  bool planted = root && lchown("Planted/FOLDER.FD", 4301, 4301) == 0;
  struct Case {
    const char* path;
    std::uint16_t status;
  } cases[] = {
      {"PLAIN\\FOLDER.FD", 0},
      {"PLAIN\\NEW.FD", 0},
      {"NOPE\\FOLDER.FD", kDosPathNotFound},
      {"READONLY\\FOLDER.FD", denied_unless_root},
      {"CLOSED\\FOLDER.FD", denied_unless_root},
      {"DIR\\FOLDER.FD", kDosAccessDenied},
      {"PIPE\\FOLDER.FD", kDosAccessDenied},
      {"OWNLINK\\FOLDER.FD", 0},
      {"PLANTED\\FOLDER.FD", planted ? denied : std::uint16_t{0}},
  };
  for (const Case& c : cases) {
    std::string listing = ListDirectory(dir.path);
    EXPECT_EQ(DosCheckCreate(c.path), c.status) << c.path;
    EXPECT_EQ(ListDirectory(dir.path), listing) << c.path;
    DosHandle handle = kNoHandle;
    EXPECT_EQ(DosCreate(c.path, &handle), c.status) << c.path;
    if (handle != kNoHandle) {
      EXPECT_EQ(DosDiscard(handle), 0);
    }
  }
  chmod("Closed", 0755);
}

TEST_F(DosFailureTest, AFailedCreateNamesThePathAndTheReason) {
  MakeDirs("Fd/SUB.FD");
  struct Case {
    const char* dos_path;
    const char* host_path;
    const char* reason;
  } cases[] = {
      {"NOPE\\FOLDER.FD", "NOPE", "No such file or directory"},
      {"FD\\SUB.FD", "Fd/SUB.FD", "Is a directory"},
      {"dup\\FOLDER.FD", "dup", "ambiguous: Dup, DUP"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(DosCheckCreate(c.dos_path), 0) << c.dos_path;
    EXPECT_STREQ(DosLastHostPath(), c.host_path);
    EXPECT_STREQ(DosLastFailureReason(), c.reason);
    DosHandle handle = kNoHandle;
    EXPECT_NE(DosCreate(c.dos_path, &handle), 0) << c.dos_path;
    EXPECT_STREQ(DosLastHostPath(), c.host_path);
    EXPECT_STREQ(DosLastFailureReason(), c.reason);
  }
  EXPECT_EQ(ListDirectory(dir.path + "/Fd"), "SUB.FD folder.fd");
}

// The lookup with the listing cache on answers as the one without it, the
// first time a directory is met and every time after: the status, the
// host path and the reason, for names found exactly or ignoring case,
// ambiguous and missing names, files on the way, "." and "..", drives,
// and links that the rule follows or refuses.
TEST_F(DosPathTest, TheListingCacheAnswersAsTheWalkDoes) {
  MakeDirs("Bbs/Msg/Area1");
  MakeDirs("Bbs/Msg/AREA2");
  MakeDirs("Bbs/Msg/area2x");
  std::filesystem::create_symlink("Bbs", "Trusted");
  std::filesystem::create_symlink("Bbs/Msg", "Bbs/MsgLink");
  bool as_root = geteuid() == 0;
  if (as_root) {
    // Another user's link to a directory of root's: refused.
    std::filesystem::create_symlink("Bbs", "Planted");
    ASSERT_EQ(lchown("Planted", 65534, 65534), 0);
  }
  DosMapDrive('C', dir.path);
  const char* paths[] = {
      "C:\\BBS\\MSG\\AREA1\\",
      "C:\\bbs\\msg\\area1",
      "C:\\BBS\\MSG\\AREA2\\",
      "C:\\BBS\\MSG\\Area2X",
      "C:\\BBS\\MSG\\AREA3\\",
      "C:\\BBS\\NOPE\\AREA1\\",
      "C:\\EXACT\\NAME",
      "C:\\EXACT\\Name",
      "C:\\DUP\\X",
      "C:\\dup\\x",
      "C:\\BBS\\DFILES\\MBOARDS.DAT\\X",
      "C:\\BBS\\.\\MSG\\..\\MSG\\AREA1",
      "C:\\TRUSTED\\MSG\\AREA1",
      "C:\\BBS\\MSGLINK\\area2",
      "C:\\PLANTED\\MSG\\AREA1",
      "C:\\",
      "C:",
      "D:\\BBS",
      "BBS\\MSG\\AREA1",
      "C:\\FD\\FOLDER.FD",
  };
  std::vector<LookUpAnswer> walked;
  for (const char* path : paths) walked.push_back(LookUp(path, false));
  DosBeginListingCache();
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < std::size(paths); ++i)
      EXPECT_EQ(LookUp(paths[i], false), walked[i]) << paths[i] << " (round " << round << ")";
  DosEndListingCache();
  if (as_root) {
    EXPECT_EQ(walked[14].reason, "symbolic link owned by another user");
  }
  EXPECT_EQ(walked[3].status, 0);
  EXPECT_NE(walked[4].status, 0);
}

// The directory before a path's last name is walked once while the cache
// is on; the next path under it starts from what that walk answered. Each
// such answer is the walk's own: the status, the host path and the reason
// of every path under a directory that is found, missing, ambiguous, a
// file, reached or refused through a link, on no drive, or too long for
// the host path, met again under other last names and for a create.
TEST_F(DosPathTest, ADirectoryWalkedOnceAnswersAsTheWalkForEveryNameUnderIt) {
  MakeDirs("Bbs/Msg/Area1");
  MakeDirs("Bbs/Msg/AREA2");
  WriteFileBytes("Bbs/Msg/Notes", "");
  std::filesystem::create_symlink("Bbs", "Trusted");
  std::filesystem::create_symlink("Area1", "Bbs/Msg/Link1");
  bool as_root = geteuid() == 0;
  if (as_root) {
    std::filesystem::create_symlink("Bbs", "Planted");
    ASSERT_EQ(lchown("Planted", 65534, 65534), 0);
  }
  DosMapDrive('C', dir.path);
  // "/." each, past the host path's room: without a drive letter, where
  // "." is the host's own and stays in the path.
  std::string deep;
  for (int i = 0; i < 2100; ++i) deep += ".\\";
  const std::string deep_x = deep + "X", deep_y = deep + "Y";
  struct Case {
    const char* path;
    bool for_create;
  } cases[] = {
      {"C:\\BBS\\MSG\\AREA1\\", false},
      {"C:\\BBS\\MSG\\AREA2", false},
      {"C:\\BBS\\MSG\\AREA3\\", false},
      {"C:\\BBS\\MSG\\NEW.FD", true},
      {"C:\\BBS\\MSG\\NOTES", false},
      {"C:\\BBS\\MSG\\NOTES\\X", false},
      {"C:\\BBS\\MSG\\LINK1\\", false},
      {"C:\\BBS\\MSG\\.", false},
      {"C:\\BBS\\MSG\\..", false},
      {"C:\\bbs\\msg\\area1", false},
      {"C:\\BBS\\NOPE\\AREA1\\", false},
      {"C:\\BBS\\NOPE\\AREA2\\", false},
      {"C:\\BBS\\NOPE\\NEW.FD", true},
      {"C:\\DUP\\X\\A", false},
      {"C:\\DUP\\X\\B", false},
      {"C:\\BBS\\DFILES\\MBOARDS.DAT\\X", false},
      {"C:\\BBS\\DFILES\\MBOARDS.DAT\\Y", false},
      {"C:\\TRUSTED\\MSG\\AREA1", false},
      {"C:\\TRUSTED\\MSG\\AREA3", false},
      {"C:\\PLANTED\\MSG\\AREA1", false},
      {"C:\\PLANTED\\MSG\\AREA2", false},
      {"D:\\BBS\\X", false},
      {"D:\\BBS\\Y", false},
      {"BBS\\MSG\\AREA1", false},
      {"BBS\\MSG\\AREA9", false},
      {deep_x.c_str(), false},
      {deep_y.c_str(), false},
      {"C:\\BBS\\X", false},
      {"C:\\BBS\\MSG", false},
  };
  std::vector<LookUpAnswer> walked;
  for (const Case& c : cases) walked.push_back(LookUp(c.path, c.for_create));
  DosBeginListingCache();
  // Forwards, then backwards: each directory is first met under another name.
  for (int round = 0; round < 4; ++round)
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      std::size_t i = round % 2 == 0 ? k : std::size(cases) - 1 - k;
      EXPECT_EQ(LookUp(cases[i].path, cases[i].for_create), walked[i])
          << cases[i].path << " (round " << round << ")";
    }
  DosEndListingCache();
  // The cases are what they say.
  EXPECT_EQ(walked[1].status, 0);
  EXPECT_EQ(walked[2].status, kDosFileNotFound);
  EXPECT_EQ(walked[3].status, 0);
  EXPECT_EQ(walked[6].status, 0);
  EXPECT_EQ(walked[11].status, kDosPathNotFound);
  EXPECT_NE(walked[14].status, 0);
  EXPECT_EQ(walked[21].status, kDosInvalidDrive);
  EXPECT_TRUE(walked[25].host.ends_with("..."));
  if (as_root) {
    EXPECT_EQ(walked[20].reason, "symbolic link owned by another user");
  }
}

}  // namespace
