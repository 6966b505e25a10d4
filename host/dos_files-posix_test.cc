// Tests of the host file layer: DOS paths to host paths, the safe replace
// of created files, buffered reads and writes, and the fault plan.
#include "host/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  ScopedTempDir dir;
};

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

// Writes `bytes` into a new file through the layer and closes it.
std::uint16_t CreateWithBytes(std::string_view path, const std::string& bytes) {
  DosHandle handle = kNoHandle;
  if (std::uint16_t status = DosCreate(path, &handle)) return status;
  std::size_t written = 0;
  if (std::uint16_t status = DosWrite(handle, bytes.data(), bytes.size(), &written)) {
    DosDiscard(handle);
    return status;
  }
  return DosClose(handle);
}

// ---- Path resolution ----------------------------------------------------

class DosPathTest : public DosFilesTest {
 protected:
  void SetUp() override {
    DosFilesTest::SetUp();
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

TEST_F(DosFilesTest, OpeningADirectoryOrAMissingFileFails) {
  MakeDirs("SUB");
  DosHandle handle = 1;
  EXPECT_NE(DosOpen("SUB", kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(handle, kNoHandle);
  handle = 1;
  EXPECT_EQ(DosOpen("MISSING.DAT", kOpenReadDenyNone, &handle), kDosFileNotFound);
  EXPECT_EQ(handle, kNoHandle);
}

// A zero byte would end the host path early: "A\0B" must not open "A".
TEST_F(DosFilesTest, APathWithAZeroByteIsNotFound) {
  WriteFileBytes("A", "abc");
  DosHandle handle = kNoHandle;
  EXPECT_NE(DosOpen(std::string("A\0B", 3), kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_NE(DosCreate(std::string("A\0B", 3), &handle), 0);
  EXPECT_EQ(ListDirectory(dir.path), "A");
}

TEST_F(DosFilesTest, APipeInAFilesPlaceIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("STATUS.DAT", 0644), 0);
  DosHandle handle = 1;
  EXPECT_NE(DosOpen("STATUS.DAT", kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_NE(DosCreate("STATUS.DAT", &handle), 0);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_EQ(ListDirectory(dir.path), "STATUS.DAT");
}

TEST_F(DosFilesTest, ReadOnlyFilesOpenForReading) {
  WriteFileBytes("RO.DAT", "x");
  chmod("RO.DAT", 0444);
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("RO.DAT", kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(DosClose(handle), 0);
}

// The running test program: even root may not open it for writing, so it
// stands for a file that another program holds against writers.
std::string RunningProgram() { return std::filesystem::read_symlink("/proc/self/exe"); }

TEST_F(DosFilesTest, OpensAskForNoMoreAccessThanTheirModeSays) {
  std::filesystem::create_symlink(RunningProgram(), "BUSY.DAT");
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

TEST_F(DosFilesTest, HandlesRunOutAndComeBack) {
  WriteFileBytes("A.DAT", "");
  DosHandle handles[20];
  for (DosHandle& handle : handles)
    ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
  DosHandle one_more = kNoHandle;
  EXPECT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &one_more), kDosTooManyOpenFiles);
  EXPECT_EQ(DosClose(handles[7]), 0);
  EXPECT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &one_more), 0);
}

TEST_F(DosFilesTest, UnknownHandlesAreRefused) {
  char byte = 0;
  std::size_t moved = 0;
  std::uint64_t value = 0;
  EXPECT_EQ(DosRead(kNoHandle, &byte, 1, &moved), kDosInvalidHandle);
  EXPECT_EQ(DosWrite(kNoHandle, &byte, 1, &moved), kDosInvalidHandle);
  EXPECT_EQ(DosClose(kNoHandle), kDosInvalidHandle);
  EXPECT_EQ(DosDiscard(kNoHandle), kDosInvalidHandle);
  EXPECT_EQ(DosFileSize(kNoHandle, &value), kDosInvalidHandle);
  EXPECT_EQ(DosFilePosition(kNoHandle, &value), kDosInvalidHandle);

  WriteFileBytes("A.DAT", "abc");
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
  ASSERT_EQ(DosClose(handle), 0);
  EXPECT_EQ(DosRead(handle, &byte, 1, &moved), kDosInvalidHandle);
  EXPECT_EQ(DosClose(handle), kDosInvalidHandle);
}

TEST_F(DosFilesTest, FilesOpenedForReadingAreNeverWritten) {
  WriteFileBytes("A.DAT", "abc");
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("A.DAT", 0x02, &handle), 0);
  std::size_t written = 1;
  EXPECT_NE(DosWrite(handle, "xyz", 3, &written), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(ReadFileBytes("A.DAT"), "abc");
}

// ---- Replace on close ---------------------------------------------------

TEST_F(DosFilesTest, OldFileStaysUntilTheNewOneIsClosed) {
  WriteFileBytes("FOLDER.FD", "old");
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0);
  std::size_t written = 0;
  ASSERT_EQ(DosWrite(handle, "new bytes", 9, &written), 0);
  EXPECT_EQ(written, 9u);
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "old");
  ASSERT_EQ(DosClose(handle), 0);
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "new bytes");
  EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD");
}

TEST_F(DosFilesTest, UnclosedCreatesLeaveTheOldFileAndNoStrayFile) {
  struct Case {
    const char* how;
    bool had_old_file;
    void (*end)(DosHandle);
  } cases[] = {
      {"discard", true, [](DosHandle h) { EXPECT_EQ(DosDiscard(h), 0); }},
      {"discard, no old file", false, [](DosHandle h) { EXPECT_EQ(DosDiscard(h), 0); }},
      {"close all", true, [](DosHandle) { DosCloseAll(); }},
      {"close all, no old file", false, [](DosHandle) { DosCloseAll(); }},
      {"failed close", true, [](DosHandle h) {
         TheDosFaults.close_fails_at = TheDosFaults.closes + 1;
         EXPECT_NE(DosClose(h), 0);
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("FOLDER.FD");
    if (c.had_old_file) WriteFileBytes("FOLDER.FD", "old");
    DosHandle handle = kNoHandle;
    ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0) << c.how;
    std::size_t written = 0;
    EXPECT_EQ(DosWrite(handle, "new", 3, &written), 0) << c.how;
    c.end(handle);
    if (c.had_old_file) {
      EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "old") << c.how;
      EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD") << c.how;
    } else {
      EXPECT_EQ(ListDirectory(dir.path), "") << c.how;
    }
  }
}

TEST_F(DosFilesTest, CreateReplacesTheFileOfAnyCaseAndKeepsItsName) {
  WriteFileBytes("folder.fd", "old");
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  EXPECT_EQ(ListDirectory(dir.path), "folder.fd");
  EXPECT_EQ(ReadFileBytes("folder.fd"), "new");
}

TEST_F(DosFilesTest, CreateMakesAnEmptyFileWhenNothingIsWritten) {
  WriteFileBytes("FOLDER.FD", "old");
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", ""), 0);
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "");
}

TEST_F(DosFilesTest, ReplacementKeepsThePermissionsOfTheReplacedFile) {
  for (mode_t mode : {0640, 0604, 0444}) {
    WriteFileBytes("FOLDER.FD", "old");
    chmod("FOLDER.FD", mode);
    ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0) << std::oct << mode;
    EXPECT_EQ(ModeOf("FOLDER.FD"), mode) << std::oct << mode;
    std::filesystem::remove("FOLDER.FD");
  }
}

TEST_F(DosFilesTest, ReplacementKeepsTheOwnerOfTheReplacedFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteFileBytes("FOLDER.FD", "old");
  ASSERT_EQ(chown("FOLDER.FD", 4321, 8765), 0);
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  struct stat st;
  ASSERT_EQ(stat("FOLDER.FD", &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
}

TEST_F(DosFilesTest, FirstFileGetsTheModeOfAPlainCreate) {
  mode_t saved = umask(0);
  for (mode_t mask : {022, 027, 002}) {
    umask(mask);
    ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
    EXPECT_EQ(ModeOf("FOLDER.FD"), 0666 & ~mask) << std::oct << mask;
    std::filesystem::remove("FOLDER.FD");
  }
  umask(saved);
}

TEST_F(DosFilesTest, LeftoversOfAKilledRunAreRemovedByTheNextCreate) {
  WriteFileBytes(".FOLDER.FD.qorvin-AbC123", "half a file");
  WriteFileBytes("FOLDER.FD", "old");
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD");
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "new");
}

TEST_F(DosFilesTest, TwoCreatesOfOneFileDoNotDisturbEachOther) {
  DosHandle first = kNoHandle, second = kNoHandle;
  ASSERT_EQ(DosCreate("FOLDER.FD", &first), 0);
  ASSERT_EQ(DosCreate("FOLDER.FD", &second), 0);
  std::size_t written = 0;
  EXPECT_EQ(DosWrite(first, "one", 3, &written), 0);
  EXPECT_EQ(DosWrite(second, "two", 3, &written), 0);
  EXPECT_EQ(DosClose(first), 0);
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "one");
  EXPECT_EQ(DosClose(second), 0);
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "two");
  EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD");
}

TEST_F(DosFilesTest, CreateRefusesADirectoryAndAMissingParent) {
  MakeDirs("FOLDER.FD");
  DosHandle handle = 1;
  EXPECT_NE(DosCreate("FOLDER.FD", &handle), 0);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_EQ(DosCreate("NOPE\\FOLDER.FD", &handle), kDosPathNotFound);
  EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD");
  EXPECT_EQ(ListDirectory(dir.path + "/FOLDER.FD"), "");
}

TEST_F(DosFilesTest, ALinkedFolderFileIsReplacedWhereItPoints) {
  MakeDirs("real");
  WriteFileBytes("real/FOLDER.FD", "old");
  std::filesystem::create_symlink("real/FOLDER.FD", "FOLDER.FD");
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("FOLDER.FD"));
  EXPECT_EQ(ReadFileBytes("real/FOLDER.FD"), "new");
  EXPECT_EQ(ListDirectory(dir.path + "/real"), "FOLDER.FD");
}

// ---- Buffered reads and writes ------------------------------------------

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST_F(DosFilesTest, ReadsDeliverEveryByteWithPositionAndSize) {
  // Larger than one host buffer, and no whole number of records.
  const std::string bytes = Pattern(2 * 64 * 1024 + 77);
  WriteFileBytes("BIG.DAT", bytes);
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("BIG.DAT", kOpenReadDenyNone, &handle), 0);
  std::string read_back;
  char record[505];
  for (;;) {
    std::size_t got = 0;
    ASSERT_EQ(DosRead(handle, record, sizeof record, &got), 0);
    read_back.append(record, got);
    std::uint64_t position = 0, size = 0;
    ASSERT_EQ(DosFilePosition(handle, &position), 0);
    ASSERT_EQ(DosFileSize(handle, &size), 0);
    ASSERT_EQ(position, read_back.size());
    ASSERT_EQ(size, bytes.size());
    if (got < sizeof record) break;
  }
  EXPECT_EQ(read_back.size(), bytes.size());
  EXPECT_TRUE(read_back == bytes);
  std::size_t got = 1;
  EXPECT_EQ(DosRead(handle, record, sizeof record, &got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(DosFilesTest, ReadsOfMixedSizesKeepTheirOrder) {
  const std::string bytes = Pattern(100000);
  WriteFileBytes("BIG.DAT", bytes);
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("BIG.DAT", kOpenReadDenyNone, &handle), 0);
  std::string read_back;
  static char chunk[70000];
  for (std::size_t size : {1u, 128u, 65535u, 3u, 70000u}) {
    std::size_t got = 0;
    ASSERT_EQ(DosRead(handle, chunk, size, &got), 0);
    read_back.append(chunk, got);
  }
  EXPECT_EQ(read_back.size(), bytes.size());
  EXPECT_TRUE(read_back == bytes);
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(DosFilesTest, WritesCountTowardsPositionAndSizeBeforeTheClose) {
  const std::string bytes = Pattern(3 * 64 * 1024 + 5);
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0);
  std::size_t total = 0;
  while (total < bytes.size()) {
    std::size_t n = std::min<std::size_t>(122, bytes.size() - total);
    std::size_t written = 0;
    ASSERT_EQ(DosWrite(handle, bytes.data() + total, n, &written), 0);
    ASSERT_EQ(written, n);
    total += n;
    std::uint64_t position = 0, size = 0;
    ASSERT_EQ(DosFilePosition(handle, &position), 0);
    ASSERT_EQ(DosFileSize(handle, &size), 0);
    ASSERT_EQ(position, total);
    ASSERT_EQ(size, total);
  }
  ASSERT_EQ(DosClose(handle), 0);
  std::string on_disk = ReadFileBytes("FOLDER.FD");
  EXPECT_EQ(on_disk.size(), bytes.size());
  EXPECT_TRUE(on_disk == bytes);
}

TEST_F(DosFilesTest, OneWriteLargerThanTheBufferArrivesWhole) {
  const std::string bytes = Pattern(150000);
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", bytes), 0);
  EXPECT_TRUE(ReadFileBytes("FOLDER.FD") == bytes);
}

// ---- Fault plan ---------------------------------------------------------

TEST_F(DosFilesTest, TheNthCallOfAnOperationFails) {
  WriteFileBytes("A.DAT", "abcdef");
  TheDosFaults.read_fails_at = 2;
  TheDosFaults.error = kDosDiskFull;
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
  char buffer[2];
  std::size_t got = 0;
  EXPECT_EQ(DosRead(handle, buffer, 2, &got), 0);
  EXPECT_EQ(DosRead(handle, buffer, 2, &got), kDosDiskFull);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(DosRead(handle, buffer, 2, &got), 0);
  // The failed read took nothing: the next one goes on where the first ended.
  EXPECT_EQ(std::string(buffer, got), "cd");
  EXPECT_EQ(TheDosFaults.reads, 3);
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(DosFilesTest, EachOperationHasItsOwnFaultCount) {
  WriteFileBytes("A.DAT", "abc");
  struct Case {
    const char* operation;
    int DosFaultPlan::*fails_at;
    int DosFaultPlan::*count;
  } cases[] = {
      {"open", &DosFaultPlan::open_fails_at, &DosFaultPlan::opens},
      {"create", &DosFaultPlan::create_fails_at, &DosFaultPlan::creates},
      {"read", &DosFaultPlan::read_fails_at, &DosFaultPlan::reads},
      {"write", &DosFaultPlan::write_fails_at, &DosFaultPlan::writes},
      {"close", &DosFaultPlan::close_fails_at, &DosFaultPlan::closes},
  };
  for (const Case& c : cases) {
    DosResetFaults();
    TheDosFaults.*c.fails_at = 1;
    TheDosFaults.error = kDosWriteFault;
    DosHandle reader = kNoHandle, writer = kNoHandle;
    std::uint16_t open = DosOpen("A.DAT", kOpenReadDenyNone, &reader);
    std::uint16_t create = DosCreate("OUT.FD", &writer);
    char buffer[3];
    std::size_t moved = 0;
    std::uint16_t read = reader == kNoHandle ? 0 : DosRead(reader, buffer, 3, &moved);
    std::uint16_t write = writer == kNoHandle ? 0 : DosWrite(writer, "xyz", 3, &moved);
    std::uint16_t close = reader == kNoHandle ? 0 : DosClose(reader);
    if (writer != kNoHandle) DosDiscard(writer);
    std::string op = c.operation;
    EXPECT_EQ(open, op == "open" ? kDosWriteFault : 0) << op;
    EXPECT_EQ(create, op == "create" ? kDosWriteFault : 0) << op;
    EXPECT_EQ(read, op == "read" ? kDosWriteFault : 0) << op;
    EXPECT_EQ(write, op == "write" ? kDosWriteFault : 0) << op;
    EXPECT_EQ(close, op == "close" ? kDosWriteFault : 0) << op;
    // The discard of the created file counts as a close too.
    EXPECT_EQ(TheDosFaults.*c.count, op == "close" ? 2 : 1) << op;
    EXPECT_EQ(ListDirectory(dir.path), "A.DAT") << op;
  }
}

TEST_F(DosFilesTest, AFailedCloseStillReleasesTheHandle) {
  WriteFileBytes("A.DAT", "abc");
  TheDosFaults.close_fails_at = 1;
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
  EXPECT_NE(DosClose(handle), 0);
  char byte;
  std::size_t got = 0;
  EXPECT_EQ(DosRead(handle, &byte, 1, &got), kDosInvalidHandle);
}

TEST_F(DosFilesTest, ResetFaultsClearsPlanAndCounts) {
  TheDosFaults.open_fails_at = 1;
  TheDosFaults.opens = 5;
  DosResetFaults();
  WriteFileBytes("A.DAT", "");
  DosHandle handle = kNoHandle;
  EXPECT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(TheDosFaults.opens, 1);
  DosClose(handle);
}

// ---- What a failure message says ------------------------------------------

class DosFailureTest : public DosPathTest {};

TEST_F(DosFailureTest, FailedOpensNameTheHostPathAndTheReason) {
  MakeDirs("SUB");
  ASSERT_EQ(mkfifo("PIPE.DAT", 0644), 0);
  std::string too_long(5000, 'x');
  struct Case {
    std::string dos_path;
    std::string host_path;
    std::string reason;
  } cases[] = {
      {"BBS\\NOPE.DAT", "Bbs/NOPE.DAT", "No such file or directory"},
      {"NOPE\\MBOARDS.DAT", "NOPE", "No such file or directory"},
      {"dup\\X", "dup", "ambiguous: Dup, DUP"},
      {"EXACT\\Name", "Exact/Name", "ambiguous: name, NAME"},
      {"D:\\BBS\\STATUS.DAT", "D:\\BBS\\STATUS.DAT", "drive not mapped"},
      {"SUB", "SUB", "Is a directory"},
      {"PIPE.DAT", "PIPE.DAT", "not a regular file"},
      {"BBS\\DFILES\\MBOARDS.DAT\\X", "Bbs/DFiles/MBOARDS.DAT/X", "Not a directory"},
      {too_long, "", "File name too long"},
  };
  for (const Case& c : cases) {
    DosHandle handle = kNoHandle;
    EXPECT_NE(DosOpen(c.dos_path, kOpenReadDenyNone, &handle), 0) << c.reason;
    EXPECT_STREQ(DosLastFailureReason(), c.reason.c_str());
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
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(DosFailureTest, AFailedReadOrCloseNamesTheFileOfItsHandle) {
  WriteFileBytes("A.DAT", "abc");
  WriteFileBytes("B.DAT", "def");
  DosHandle a = kNoHandle, b = kNoHandle;
  ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &a), 0);
  ASSERT_EQ(DosOpen("B.DAT", kOpenReadDenyNone, &b), 0);
  TheDosFaults.read_fails_at = TheDosFaults.reads + 1;
  TheDosFaults.error = kDosReadFault;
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
  TheDosFaults.close_fails_at = TheDosFaults.closes + 1;
  TheDosFaults.error = kDosDiskFull;
  EXPECT_NE(DosClose(a), 0);
  EXPECT_STREQ(DosLastHostPath(), "A.DAT");
  EXPECT_STREQ(DosLastFailureReason(), "No space left on device");
  EXPECT_EQ(DosClose(b), 0);
}

// The check before a create answers as the create itself does, and makes
// nothing; what the host lets root do, the answer lets it do too.
TEST_F(DosFilesTest, TheCheckBeforeACreateAgreesWithTheCreate) {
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

}  // namespace
