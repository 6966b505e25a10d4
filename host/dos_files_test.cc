// Tests of the DOS file handles on every host: the handle table, the
// replace of a created file on close, buffered reads and writes, and the
// fault plan.
#include "host/dos_files.h"
#include "host/host_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// Tests name files by bare relative names and then list dir.path to see them, so they need the
// fixture's directory to be the current one. They also count on an empty handle table and on fault
// counts that start at zero.
class DosFilesTest : public CleanSlateTest {};

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

TEST_F(DosFilesTest, OpeningADirectoryOrAMissingFileFails) {
  MakeDirs("SUB");
  // The handle starts as 1, a value that is not kNoHandle, so the check after the failed open
  // proves that DosOpen itself overwrote it.
  DosHandle handle = 1;
  // Only the missing file has a fixed code here; for a directory any nonzero status passes.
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
  // The length 3 is given because a string built from the bare literal would stop at the zero byte
  // and name the existing file "A".
  EXPECT_NE(DosOpen(std::string("A\0B", 3), kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_NE(DosCreate(std::string("A\0B", 3), &handle), 0);
  // The listing shows that the refused create left neither a new file nor a temporary one behind.
  EXPECT_EQ(ListDirectory(dir.path), "A");
}

// The table holds 20 handles, and opening one file many times takes a handle each time. The 21st
// open fails, and closing any one handle, here the eighth, makes room again.
TEST_F(DosFilesTest, HandlesRunOutAndComeBack) {
  WriteFileBytes("A.DAT", "");
  DosHandle handles[20];
  for (DosHandle& handle : handles) ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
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

  // A handle that was once good must be refused in the same way after its close. Nothing is opened
  // in between, since a new open could be given the same number.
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
  // Mode 0x02 asks for reading and writing, and the write is refused all the same: bytes reach the
  // disk only through DosCreate.
  ASSERT_EQ(DosOpen("A.DAT", 0x02, &handle), 0);
  // Starting at 1 shows that a refused write sets the count to 0 and does not merely leave it
  // alone.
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
  // The nine bytes were accepted, yet the name still gives the old content, because they belong to
  // the temporary file until DosClose renames it.
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "old");
  ASSERT_EQ(DosClose(handle), 0);
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "new bytes");
  EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD");
}

// Each case ends a created file in another way than a successful close. Afterwards the directory
// must look as it did before the create, whether or not there was an old file.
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
      {"failed close", true,
       [](DosHandle h) {
         // Discards count as closes, so the cases before this one have already moved the count.
         // Planning for closes + 1 hits the very next close, where a fixed 1 would name a call
         // already past.
         TheHost.faults.close_fails_at = TheHost.faults.closes + 1;
         EXPECT_NE(DosClose(h), 0);
       }},
  };
  for (const Case& c : cases) {
    // Each case starts without the file; remove only returns false when there is none, so the
    // cases that left nothing behind need no check.
    std::filesystem::remove("FOLDER.FD");
    if (c.had_old_file) WriteFileBytes("FOLDER.FD", "old");
    DosHandle handle = kNoHandle;
    ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0) << c.how;
    std::size_t written = 0;
    EXPECT_EQ(DosWrite(handle, "new", 3, &written), 0) << c.how;
    c.end(handle);
    if (c.had_old_file) {
      EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "old") << c.how;
      // The listing matters as much as the content: a temporary file left beside the old one would
      // show up here.
      EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD") << c.how;
    } else {
      EXPECT_EQ(ListDirectory(dir.path), "") << c.how;
    }
  }
}

TEST_F(DosFilesTest, CreateReplacesTheFileOfAnyCaseAndKeepsItsName) {
  WriteFileBytes("folder.fd", "old");
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  // The existing spelling wins over the one asked for. On a host that tells case apart, a create
  // that missed the match would leave two names in this list.
  EXPECT_EQ(ListDirectory(dir.path), "folder.fd");
  EXPECT_EQ(ReadFileBytes("folder.fd"), "new");
  // A first file takes its name as given.
  ASSERT_EQ(CreateWithBytes("C2.FD", "first"), 0);
  EXPECT_EQ(ListDirectory(dir.path), "C2.FD folder.fd");
}

// The close must replace the old file even though no write ever happened; an empty file is a valid
// result, not a sign that nothing is to be done.
TEST_F(DosFilesTest, CreateMakesAnEmptyFileWhenNothingIsWritten) {
  WriteFileBytes("FOLDER.FD", "old");
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", ""), 0);
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "");
}

TEST_F(DosFilesTest, LeftoversOfAKilledRunAreRemovedByTheNextCreate) {
  // The name has the shape by which a create knows its leftovers: a dot, the target's name,
  // ".qorvin-" and six characters. If the naming of temporary files changes, this text must change
  // with it.
  WriteFileBytes(".FOLDER.FD.qorvin-AbC123", "half a file");
  WriteFileBytes("FOLDER.FD", "old");
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", "new"), 0);
  EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD");
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "new");
}

// The second create must not take the first one's live temporary file for a leftover of a killed
// run. Each handle has its own temporary file, and the one closed last decides the final content.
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
  // A missing directory on the way gives the path error, not the file error that a missing last
  // name gives on open.
  EXPECT_EQ(DosCreate("NOPE\\FOLDER.FD", &handle), kDosPathNotFound);
  EXPECT_EQ(ListDirectory(dir.path), "FOLDER.FD");
  EXPECT_EQ(ListDirectory(dir.path + "/FOLDER.FD"), "");
}

// ---- Buffered reads and writes ------------------------------------------

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST_F(DosFilesTest, ReadsDeliverEveryByteWithPositionAndSize) {
  // Larger than one host buffer, and no whole number of records.
  const std::string bytes = Pattern(2 * 64 * 1024 + 77);
  WriteFileBytes("BIG.DAT", bytes);
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("BIG.DAT", kOpenReadDenyNone, &handle), 0);
  std::string read_back;
  // The file has 131149 bytes, so reads of 505 give 259 full records and then 354 bytes.
  char record[505];
  for (;;) {
    std::size_t got = 0;
    ASSERT_EQ(DosRead(handle, record, sizeof record, &got), 0);
    read_back.append(record, got);
    std::uint64_t position = 0, size = 0;
    ASSERT_EQ(DosFilePosition(handle, &position), 0);
    ASSERT_EQ(DosFileSize(handle, &size), 0);
    // The position counts bytes delivered to the caller, not the bytes already fetched into the
    // handle's buffer.
    ASSERT_EQ(position, read_back.size());
    ASSERT_EQ(size, bytes.size());
    // A short read means the end of the file, with status 0; a file of whole records would end
    // with a read of 0 bytes instead.
    if (got < sizeof record) break;
  }
  EXPECT_EQ(read_back.size(), bytes.size());
  EXPECT_TRUE(read_back == bytes);
  // Reading on at the end is no error: the status stays 0 and the count is set to 0, which the
  // starting 1 makes visible.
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
  // The first three sizes add up to 65664 and so cross the 64 KiB mark inside one read. After the
  // fourth, 65667 bytes are gone, and the last read asks for 70000 but gets the remaining 34333.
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
    // The size is 196613 bytes: 1611 writes of 122 and a last one of 71.
    std::size_t n = std::min<std::size_t>(122, bytes.size() - total);
    std::size_t written = 0;
    ASSERT_EQ(DosWrite(handle, bytes.data() + total, n, &written), 0);
    ASSERT_EQ(written, n);
    total += n;
    std::uint64_t position = 0, size = 0;
    ASSERT_EQ(DosFilePosition(handle, &position), 0);
    ASSERT_EQ(DosFileSize(handle, &size), 0);
    // Both numbers include bytes that still wait in the write buffer, so a caller can use them as
    // offsets without a commit.
    ASSERT_EQ(position, total);
    ASSERT_EQ(size, total);
  }
  ASSERT_EQ(DosClose(handle), 0);
  std::string on_disk = ReadFileBytes("FOLDER.FD");
  EXPECT_EQ(on_disk.size(), bytes.size());
  EXPECT_TRUE(on_disk == bytes);
}

TEST_F(DosFilesTest, OneWriteLargerThanTheBufferArrivesWhole) {
  // 150000 bytes are two full 64 KiB blocks and 18928 bytes more.
  const std::string bytes = Pattern(150000);
  ASSERT_EQ(CreateWithBytes("FOLDER.FD", bytes), 0);
  EXPECT_TRUE(ReadFileBytes("FOLDER.FD") == bytes);
}

// ---- Records in place ---------------------------------------------------

// Reads records in place to the end: the blocks given, and the bytes.
std::vector<std::size_t> ReadRecordsInPlace(DosHandle handle, std::size_t record_size,
                                            std::string& read_back) {
  std::vector<std::size_t> blocks;
  for (;;) {
    const std::uint8_t* records = nullptr;
    std::size_t bytes = 0;
    EXPECT_EQ(DosReadRecords(handle, record_size, &records, &bytes), 0);
    // bytes is set to 0 anew on each turn, so a failing call that leaves it untouched ends the
    // loop as well.
    if (bytes == 0) break;
    // The copy has to come before the position is asked for: the records stay in the handle's
    // buffer only until the next call on that handle.
    read_back.append(reinterpret_cast<const char*>(records), bytes);
    blocks.push_back(bytes);
    std::uint64_t position = 0;
    EXPECT_EQ(DosFilePosition(handle, &position), 0);
    EXPECT_EQ(position, read_back.size());
  }
  return blocks;
}

// Records straddle the 64 KiB blocks of the file; each comes whole, and a
// partial record at the end comes last, alone.
TEST_F(DosFilesTest, RecordsInPlaceComeWholeAcrossTheBlocks) {
  for (std::size_t record_size : {505u, 122u, 1u, 4096u, 8192u}) {
    for (std::size_t tail : {0u, 100u}) {
      // The tail has to be shorter than a record, or it would hold whole records itself; this
      // drops the tail of 100 for records of 1 byte.
      if (tail >= record_size) continue;
      // With records of 505 bytes, the first 65536 bytes hold 129 whole records and 391 bytes of
      // the 130th, which must be joined with the next block.
      const std::string bytes = Pattern(300 * record_size + tail);
      WriteFileBytes("BIG.DAT", bytes);
      DosHandle handle = kNoHandle;
      ASSERT_EQ(DosOpen("BIG.DAT", kOpenReadDenyNone, &handle), 0);
      std::string read_back;
      std::vector<std::size_t> blocks = ReadRecordsInPlace(handle, record_size, read_back);
      EXPECT_TRUE(read_back == bytes) << record_size << " " << tail;
      // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
      for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        EXPECT_EQ(blocks[i] % record_size, 0u) << record_size << " block " << i;
      ASSERT_FALSE(blocks.empty());
      if (tail != 0) EXPECT_EQ(blocks.back(), tail) << record_size;
      else EXPECT_EQ(blocks.back() % record_size, 0u) << record_size;
      EXPECT_EQ(DosClose(handle), 0);
    }
  }
}

// A byte read by DosRead first: the records in place start after it.
TEST_F(DosFilesTest, RecordsInPlaceGoOnWhereAReadEnded) {
  // Three odd bytes and then 200 records, so after the short read every record starts 3 bytes off
  // a multiple of 505.
  const std::string bytes = Pattern(200 * 505 + 3);
  WriteFileBytes("BIG.DAT", bytes);
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("BIG.DAT", kOpenReadDenyNone, &handle), 0);
  char head[3];
  std::size_t got = 0;
  ASSERT_EQ(DosRead(handle, head, 3, &got), 0);
  std::string read_back(head, got);
  ReadRecordsInPlace(handle, 505, read_back);
  EXPECT_TRUE(read_back == bytes);
  EXPECT_EQ(DosClose(handle), 0);
}

// Each record is a read of the plan: the Nth fails, the ones before it come.
TEST_F(DosFilesTest, TheNthRecordInPlaceFails) {
  WriteFileBytes("BIG.DAT", Pattern(400 * 505));
  // The first 64 KiB hold only 129 whole records, so the planned failure falls in a later block,
  // and the records before it must still be handed out.
  TheHost.faults.read_fails_at = 200;
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("BIG.DAT", kOpenReadDenyNone, &handle), 0);
  std::size_t records_read = 0;
  std::uint16_t status = 0;
  while (status == 0) {
    const std::uint8_t* records = nullptr;
    std::size_t bytes = 0;
    status = DosReadRecords(handle, 505, &records, &bytes);
    if (status == 0) records_read += bytes / 505;
    // The file has 400 records, so the fault must come before the end. Should it not, status 0
    // with no bytes would keep the loop going forever.
    ASSERT_TRUE(status != 0 || bytes > 0);
  }
  EXPECT_EQ(status, kDosGeneralFailure);
  EXPECT_EQ(records_read, 199u);
  // The count includes the failed record but none of those behind it, even if they were already in
  // the buffer.
  EXPECT_EQ(TheHost.faults.reads, 200);
  EXPECT_EQ(DosClose(handle), 0);
}

// Records written in place, some rooms filled only in part: the file holds
// each whole, in order, and counts them as they are filled.
TEST_F(DosFilesTest, RecordsWrittenInPlaceArriveWholeAndInOrder) {
  constexpr std::size_t kSize = 122, kRecords = 2000;
  const std::string bytes = Pattern(kSize * kRecords);
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0);
  std::size_t done = 0;
  while (done < kRecords) {
    std::uint8_t* room = nullptr;
    std::size_t room_bytes = 0;
    ASSERT_EQ(DosWriteRoom(handle, kSize, &room, &room_bytes), 0);
    ASSERT_GE(room_bytes, kSize);
    // Fills 1, 2, 4, 8 and so on, at most 300 records, and never more than the room or the records
    // left. A room used only in part must be followed by one that starts right after the last
    // filled record, or the file would have gaps.
    std::size_t fill = std::min({room_bytes / kSize, kRecords - done, 1 + done % 300});
    std::memcpy(room, bytes.data() + done * kSize, fill * kSize);
    DosRoomFilled(handle, kSize, fill);
    done += fill;
    std::uint64_t size = 0;
    ASSERT_EQ(DosFileSize(handle, &size), 0);
    ASSERT_EQ(size, done * kSize);
  }
  // The count follows the records reported as filled, not the room that was offered.
  EXPECT_EQ(TheHost.faults.writes, static_cast<int>(kRecords));
  ASSERT_EQ(DosClose(handle), 0);
  EXPECT_TRUE(ReadFileBytes("FOLDER.FD") == bytes);
}

// The plan's Nth write: no room once N - 1 records are in; a file opened for
// reading gives none.
TEST_F(DosFilesTest, RoomEndsAtThePlannedWriteAndIsNeverGivenForReading) {
  // 699 records of 122 bytes are 85278 bytes, more than one 64 KiB block, so the limit has to hold
  // across several rooms.
  TheHost.faults.write_fails_at = 700;
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosCreate("FOLDER.FD", &handle), 0);
  std::size_t records = 0;
  std::uint16_t status = 0;
  for (;;) {
    std::uint8_t* room = nullptr;
    std::size_t room_bytes = 0;
    status = DosWriteRoom(handle, 122, &room, &room_bytes);
    // The planned fault is the only way out of this loop.
    if (status != 0) break;
    // Every byte offered is filled, so the room must truly be that large, and it must be cut short
    // before the 700th record.
    std::memset(room, 'r', room_bytes);
    DosRoomFilled(handle, 122, room_bytes / 122);
    records += room_bytes / 122;
  }
  EXPECT_EQ(status, kDosGeneralFailure);
  EXPECT_EQ(records, 699u);
  EXPECT_EQ(DosDiscard(handle), 0);

  WriteFileBytes("A.DAT", "abc");
  // Empties the plan, so that the refusal below can come only from the handle being open for
  // reading.
  DosResetFaults();
  ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
  std::uint8_t* room = nullptr;
  std::size_t room_bytes = 1;
  EXPECT_EQ(DosWriteRoom(handle, 122, &room, &room_bytes), kDosAccessDenied);
  EXPECT_EQ(room_bytes, 0u);
  EXPECT_EQ(DosClose(handle), 0);
  EXPECT_EQ(ReadFileBytes("A.DAT"), "abc");
}

// ---- Fault plan ---------------------------------------------------------

TEST_F(DosFilesTest, TheNthCallOfAnOperationFails) {
  WriteFileBytes("A.DAT", "abcdef");
  // repeat stays 1, so the second read fails and the third succeeds.
  TheHost.faults.read_fails_at = 2;
  TheHost.faults.error = kDosDiskFull;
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
  EXPECT_EQ(TheHost.faults.reads, 3);
  EXPECT_EQ(DosClose(handle), 0);
}

TEST_F(DosFilesTest, EachOperationHasItsOwnFaultCount) {
  WriteFileBytes("A.DAT", "abc");
  struct Case {
    const char* operation;
    // Pointers to members let one loop set the plan and check the count of whichever operation the
    // case names.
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
    TheHost.faults.*c.fails_at = 1;
    TheHost.faults.error = kDosWriteFault;
    DosHandle reader = kNoHandle, writer = kNoHandle;
    std::uint16_t open = DosOpen("A.DAT", kOpenReadDenyNone, &reader);
    std::uint16_t create = DosCreate("OUT.FD", &writer);
    char buffer[3];
    std::size_t moved = 0;
    // A failed open or create leaves its handle at kNoHandle; the steps that need it are then
    // skipped and stand as 0, so the fault shows only in its own operation.
    std::uint16_t read = reader == kNoHandle ? 0 : DosRead(reader, buffer, 3, &moved);
    std::uint16_t write = writer == kNoHandle ? 0 : DosWrite(writer, "xyz", 3, &moved);
    std::uint16_t close = reader == kNoHandle ? 0 : DosClose(reader);
    // Discarded and not closed, so OUT.FD never appears and the listing below holds in every case.
    if (writer != kNoHandle) DosDiscard(writer);
    std::string op = c.operation;
    EXPECT_EQ(open, op == "open" ? kDosWriteFault : 0) << op;
    EXPECT_EQ(create, op == "create" ? kDosWriteFault : 0) << op;
    EXPECT_EQ(read, op == "read" ? kDosWriteFault : 0) << op;
    EXPECT_EQ(write, op == "write" ? kDosWriteFault : 0) << op;
    EXPECT_EQ(close, op == "close" ? kDosWriteFault : 0) << op;
    // The discard of the created file counts as a close too.
    EXPECT_EQ(TheHost.faults.*c.count, op == "close" ? 2 : 1) << op;
    EXPECT_EQ(ListDirectory(dir.path), "A.DAT") << op;
  }
}

// A close that reports an error has still given the handle up, so a caller must not use it or
// close it again.
TEST_F(DosFilesTest, AFailedCloseStillReleasesTheHandle) {
  WriteFileBytes("A.DAT", "abc");
  TheHost.faults.close_fails_at = 1;
  DosHandle handle = kNoHandle;
  ASSERT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
  EXPECT_NE(DosClose(handle), 0);
  char byte;
  std::size_t got = 0;
  EXPECT_EQ(DosRead(handle, &byte, 1, &got), kDosInvalidHandle);
}

TEST_F(DosFilesTest, ResetFaultsClearsPlanAndCounts) {
  TheHost.faults.open_fails_at = 1;
  // A count set by hand shows that the reset clears it: the open below is counted as 1, not 6. Had
  // only the count been cleared, that open would be the planned failure.
  TheHost.faults.opens = 5;
  DosResetFaults();
  WriteFileBytes("A.DAT", "");
  DosHandle handle = kNoHandle;
  EXPECT_EQ(DosOpen("A.DAT", kOpenReadDenyNone, &handle), 0);
  EXPECT_EQ(TheHost.faults.opens, 1);
  DosClose(handle);
}

}  // namespace
