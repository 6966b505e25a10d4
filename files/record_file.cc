// Record files over the DOS handle services.
#include "files/record_file.h"

#include <cstdio>

#include "files/files_state.h"
#include "files/settle.h"
#include "files/share_mode.h"

namespace {

// Opens, creates, reads and writes files of fixed-size records over the DOS calls, with a status
// of 0 for success. Reading in place hands out records from a block the host gave, and writing
// fills room the host gave, so the pointers in RecordFile must be settled or dropped before the
// handle is committed, closed or rewound. A reader that has reached the end asks
// ReadAgainIfChanged whether the pass has to be repeated. Failures found here leave a text in
// own_reason, which NoteRecordFileFailure prefers to the host's reason. Preparing a RecordFile
// overwrites its handle, so a file still open must be closed first.
void Prepare(RecordFile& file, std::string_view path, std::uint16_t record_size) {
  file.handle = kNoHandle;
  file.record_size = record_size;
  file.position = 0;
  file.known_size = 0;
  file.dos_path.assign(path);
  file.host_path.clear();
  file.own_reason.clear();
  file.rereads = 0;
  file.name = {};
  file.settle_waited = 0;
  file.settle_changes = 0;
  file.read_next = file.read_end = nullptr;
  file.write_begin = file.write_next = file.write_end = nullptr;
}

// Tells the host which records of its room are filled.
// No room: the next record asks the host for some.
void DropRoom(RecordFile& file) { file.write_begin = file.write_next = file.write_end = nullptr; }

// Reports the records between write_begin and write_next, as a count: 8 bytes of 4-byte records
// are 2. Moving write_begin up afterwards keeps them from being reported twice, while the rest of
// the room stays usable.
void SettleWrites(RecordFile& file) {
  if (file.write_next != file.write_begin)
    DosRoomFilled(file.handle, file.record_size,
                  static_cast<std::size_t>(file.write_next - file.write_begin) / file.record_size);
  file.write_begin = file.write_next;
}

// Nothing read or written yet: no records given, no room.
void BackToStart(RecordFile& file) {
  file.position = 0;
  // A known size of 0 makes the next end test ask the host again. The counts of rereads and of
  // time waited are kept, since their limits hold over all passes.
  file.known_size = 0;
  file.own_reason.clear();
  file.read_next = file.read_end = nullptr;
  DropRoom(file);
}

// A closed file gives no records and has no room.
void Forget(RecordFile& file) {
  // Without a handle a second CloseRecordFile does nothing. The paths and own_reason stay, so a
  // failure can still be noted after the close.
  file.handle = kNoHandle;
  file.read_next = file.read_end = nullptr;
  DropRoom(file);
}

// How a read that delivered `got` of a record's bytes fell short.
void NoteShortRead(RecordFile& file, std::size_t got) {
  char text[80];
  // The position already includes `got`, so the two are equal only when nothing was read before: 3
  // bytes after two 10-byte records give position 23 and the second text.
  if (file.position == got)
    std::snprintf(text, sizeof text, "shorter than one record (%u bytes)",
                  static_cast<unsigned>(file.record_size));
  else
    std::snprintf(text, sizeof text, "ends in a partial record (%u of %u bytes)",
                  static_cast<unsigned>(got), static_cast<unsigned>(file.record_size));
  file.own_reason.assign(text);
}

}  // namespace

bool JoinPath(PathText& path, std::string_view dir, std::string_view name) {
  path.clear();
  // Checked before anything is copied, so the path is never left holding only the folder.
  if (dir.size() + name.size() > PathText::capacity) return false;
  path.assign(dir);
  path.append(name);
  return true;
}

namespace {

using DosOpener = std::uint16_t (*)(std::string_view, std::uint8_t, DosHandle*, DosCharset);

std::uint16_t OpenBy(DosOpener open, RecordFile& file, std::string_view path, DosCharset charset,
                     std::uint16_t record_size) {
  Prepare(file, path, record_size);
  file.charset = charset;
  std::uint16_t status = open(path, TheFiles.open_mode, &file.handle, charset);
  // Taken whether or not the open succeeded, because the failure record needs the host path of a
  // failed open too.
  file.host_path.assign(DosLastHostPath());
  return status;
}

}  // namespace

std::uint16_t OpenRecordFile(RecordFile& file, std::string_view path, DosCharset charset,
                             std::uint16_t record_size) {
  return OpenBy(DosOpen, file, path, charset, record_size);
}

std::uint16_t OpenTreeRecordFile(RecordFile& file, std::string_view path, DosCharset charset,
                                 std::uint16_t record_size) {
  return OpenBy(DosOpenTreeFile, file, path, charset, record_size);
}

std::uint16_t CreateRecordFile(RecordFile& file, std::string_view path, DosCharset charset,
                               std::uint16_t record_size) {
  Prepare(file, path, record_size);
  std::uint16_t status = DosCreate(path, &file.handle, charset);
  file.host_path.assign(DosLastHostPath());
  return status;
}

std::uint16_t ReadRecord(RecordFile& file, void* record) {
  std::size_t got = 0;
  std::uint16_t status = DosRead(file.handle, record, file.record_size, &got);
  // Counted before the status is looked at, so bytes delivered by a failing read are included. A
  // read at the very end delivers 0 bytes and fails as a short read; callers that expect an end
  // must test for it first.
  file.position += got;
  if (status != 0) return status;
  if (got == file.record_size) return 0;
  NoteShortRead(file, got);
  return kDosReadFault;
}

std::uint16_t NextRecordBlock(RecordFile& file, const std::uint8_t** record) {
  *record = nullptr;
  bool at_end = true;
  if (std::uint16_t status = RecordFileAtEnd(file, &at_end)) return status;
  // The end of the file is a status of 0 with a null record, unlike a failure.
  if (at_end) return 0;
  const std::uint8_t* block = nullptr;
  std::size_t bytes = 0;
  std::uint16_t status = DosReadRecords(file.handle, file.record_size, &block, &bytes);
  file.position += bytes;
  if (status != 0) return status;
  if (bytes < file.record_size) {
    NoteShortRead(file, bytes);
    return kDosReadFault;
  }
  *record = block;
  // The first record goes to the caller and the rest waits for NextRecord: a block of 30 bytes
  // with 10-byte records serves two more calls without the host. NextRecord only tests whether the
  // two pointers differ, so the block must be a whole number of records.
  file.read_next = block + file.record_size;
  file.read_end = block + bytes;
  return 0;
}

std::uint16_t WriteRecordInNewRoom(RecordFile& file, const void* record, std::size_t size) {
  // Records are whole: one of another size is refused.
  if (size != file.record_size) return kDosGeneralFailure;
  // Must come before the request for new room, which overwrites write_begin and with it the only
  // trace of the records not yet reported.
  SettleWrites(file);
  std::size_t bytes = 0;
  if (std::uint16_t status = DosWriteRoom(file.handle, file.record_size, &file.write_begin,
                                          &bytes)) {
    DropRoom(file);
    return status;
  }
  file.write_next = file.write_begin;
  file.write_end = file.write_begin + bytes;
  if (bytes < size) return kDosGeneralFailure;
  std::memcpy(file.write_next, record, size);
  file.write_next += size;
  return 0;
}

std::uint16_t RecordFileAtEnd(RecordFile& file, bool* at_end) {
  *at_end = false;
  // Below the size last seen there is no host call. On reaching it the size is asked again, so a
  // file that has grown is read on.
  if (file.position < file.known_size) return 0;
  std::uint16_t status = DosFileSize(file.handle, &file.known_size);
  *at_end = status != 0 || file.position >= file.known_size;
  return status;
}

std::uint16_t CommitRecordFile(RecordFile& file) {
  // Records still unreported would be unknown to the host, so they are settled before the room is
  // dropped and the commit is made.
  SettleWrites(file);
  // The commit empties the host's buffer: the room it gave is gone.
  DropRoom(file);
  return DosCommit(file.handle);
}

std::uint16_t CloseRecordFile(RecordFile& file) {
  // Closed already: a wait for it to settle that failed let it go.
  if (file.handle == kNoHandle) return 0;
  SettleWrites(file);
  std::uint16_t status = DosClose(file.handle);
  // Done even when the close failed, so the same handle is not closed twice.
  Forget(file);
  return status;
}

std::uint16_t DiscardRecordFile(RecordFile& file) {
  std::uint16_t status = DosDiscard(file.handle);
  // Records still in the room are dropped without being reported, as the file is given up anyway.
  Forget(file);
  return status;
}

std::uint16_t ReadAgainIfChanged(RecordFile& file, bool* again) {
  *again = false;
  bool changed = false;
  if (std::uint16_t status = DosFileChanged(file.handle, &changed)) return status;
  if (!changed) return 0;
  // With a limit of 3, the first three changes each lead to another pass and the fourth fails, so
  // a file is read at most four times.
  if (file.rereads == kChangedRereads) {
    file.own_reason.assign(kChangedWhileRead);
    return kDosReadFault;
  }
  ++file.rereads;
  DosPauseBeforeReread(kRereadPauseMs);
  // This may close the handle and put a newly opened one in its place. The pointers into the old
  // block are therefore dropped after it, and the rewind uses the handle it left.
  if (std::uint16_t status = SettleAgain(file)) return status;
  BackToStart(file);
  if (std::uint16_t status = DosRewind(file.handle)) return status;
  *again = true;
  return 0;
}

std::uint16_t EmptyRecordFile(RecordFile& file) {
  // The records written so far are dropped, not settled.
  BackToStart(file);
  return DosRewind(file.handle);
}

std::uint16_t ReadWholeRecord(RecordFile& file, void* record) {
  for (;;) {
    std::uint16_t status = ReadRecord(file, record);
    bool again = false;
    // The question about a change comes before the read's own status counts: a short read of a
    // file that was just being saved is repeated, and only a file that stood still has its read
    // failure returned.
    if (std::uint16_t changed = ReadAgainIfChanged(file, &again)) return changed;
    if (!again) return status;
  }
}

void NoteRecordFileFailure(FailedStep step, const RecordFile& file) {
  // A reason found by this layer goes first, because the host did not fail in that case and has
  // none to give.
  if (!file.own_reason.empty())
    NoteStepFailure(step, file.dos_path, file.host_path, file.own_reason.view());
  else NoteStepFailureOfDos(step, file.dos_path, file.host_path);
}
