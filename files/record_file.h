// Files of fixed-size records, read and written whole: a read or write that
// moves fewer bytes than one record fails like an error of the call itself.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "failure/run_failure.h"
#include "host/dos_files.h"
#include "text/str.h"

// A DOS path text handed to the file system, never cut: a path that would
// not fit is longer than any host path and fails its open instead.
using PathText = Str<4095>;

// dir followed directly by name; false (and `path` empty) when the whole
// text does not fit.
bool JoinPath(PathText& path, std::string_view dir, std::string_view name);

// The reason given for a path longer than the host can hold.
inline constexpr std::string_view kPathTooLong = "File name too long";

struct RecordFile {
  DosHandle handle = kNoHandle;
  std::uint16_t record_size = 0;
  std::uint64_t position = 0;    // bytes read so far
  std::uint64_t known_size = 0;  // the size when last asked; files may grow
  // For the failure record: the paths of the open or create, and what the
  // layer found itself: a short read, a file that kept changing (empty when
  // the host gave the reason).
  PathText dos_path;
  Str<4095> host_path;
  Str<80> own_reason;
  // How often the file was read again from its start because it changed
  // while it was read.
  int rereads = 0;
  // For the waits until it settles (files/settle.h): the character set of
  // dos_path, for the looks while it settles, the name its note and report give it, and how
  // long it was waited for and how often it changed meanwhile.
  DosCharset charset = DosCharset::Host;
  std::string_view name;
  std::int64_t settle_waited = 0;
  int settle_changes = 0;
  // Records read in place: the rest of the block the host last gave.
  const std::uint8_t* read_next = nullptr;
  const std::uint8_t* read_end = nullptr;
  // Records written in place: the room the host last gave, filled from
  // write_begin up to write_next.
  std::uint8_t* write_begin = nullptr;
  std::uint8_t* write_next = nullptr;
  std::uint8_t* write_end = nullptr;
};

// Opens an existing file with the current open mode; `charset` is that of
// the path's text.
std::uint16_t OpenRecordFile(RecordFile& file, std::string_view path, DosCharset charset,
                             std::uint16_t record_size);
// The same for STATUS.DAT, the file that says whose tree it is: opened by
// DosOpenTreeFile, so that a run started as root takes the owner's
// identity between the walk to it and its open.
std::uint16_t OpenTreeRecordFile(RecordFile& file, std::string_view path, DosCharset charset,
                                 std::uint16_t record_size);
// Makes a new file that replaces the old one only when it is closed.
std::uint16_t CreateRecordFile(RecordFile& file, std::string_view path, DosCharset charset,
                               std::uint16_t record_size);
std::uint16_t ReadRecord(RecordFile& file, void* record);

// The slow halves of NextRecord and WriteRecord: a new block of records, or
// new room for them, from the host.
std::uint16_t NextRecordBlock(RecordFile& file, const std::uint8_t** record);
std::uint16_t WriteRecordInNewRoom(RecordFile& file, const void* record, std::size_t size);

// The next record of a file read from start to end, in place in the host
// layer's buffer and valid until the next call for the file; null at the
// end of the file. A partial record fails as ReadRecord's short read does,
// and so does an end test that cannot be made. Records come in blocks, so
// the end test and the host's checks are made once a block.
inline std::uint16_t NextRecord(RecordFile& file, const std::uint8_t** record) {
  if (file.read_next != file.read_end) {
    *record = file.read_next;
    file.read_next += file.record_size;
    return 0;
  }
  return NextRecordBlock(file, record);
}

// Appends one record of the file's record size N; it reaches the file once
// the buffer is full, or at the commit or close.
template <std::size_t N>
std::uint16_t WriteRecord(RecordFile& file, const std::uint8_t (&record)[N]) {
  if (static_cast<std::size_t>(file.write_end - file.write_next) >= N && file.record_size == N)
      [[likely]] {
    std::memcpy(file.write_next, record, N);
    file.write_next += N;
    return 0;
  }
  return WriteRecordInNewRoom(file, record, N);
}
// True when the position has reached the size (asked again only when the
// position reaches the size last seen); fails when the size is unknown.
std::uint16_t RecordFileAtEnd(RecordFile& file, bool* at_end);
// Puts the records written so far on the disk; a refused write shows here.
std::uint16_t CommitRecordFile(RecordFile& file);
std::uint16_t CloseRecordFile(RecordFile& file);
// Closes a created file without putting it in place of the old one.
std::uint16_t DiscardRecordFile(RecordFile& file);

// A file that changed while it was read, whatever another program was
// doing to it, is read again from its start, a short moment later and once
// it has settled again, at most this many times; after that its read fails
// for this reason.
inline constexpr int kChangedRereads = 3;
inline constexpr unsigned kRereadPauseMs = 200;
inline constexpr std::string_view kChangedWhileRead = "changed while it was read";

// Asked once a read of `file` has reached its end or fallen short: when the
// file changed since it was opened (or last rewound), it is rewound to be
// read again after the pause and the wait until it settles (SettleAgain),
// and *again is true; once it has been read
// again kChangedRereads times it fails instead (kDosReadFault, its reason
// noted). A status of 0 with *again false: the file did not change.
std::uint16_t ReadAgainIfChanged(RecordFile& file, bool* again);
// A created file made empty again, for a pass that begins anew.
std::uint16_t EmptyRecordFile(RecordFile& file);
// Reads the first record of a file read whole, again while the file
// changes, as ReadAgainIfChanged says.
std::uint16_t ReadWholeRecord(RecordFile& file, void* record);

// Records that `step` fails on `file` (its open, create, read, write or
// close just failed): its paths and the reason for the failure.
void NoteRecordFileFailure(FailedStep step, const RecordFile& file);
