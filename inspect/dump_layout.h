// What the dump knows of each file type and of a file's length in records,
// shared by the text and the JSON dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "files/board_record.h"
#include "files/folder_record.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "host/host_fs.h"
#include "inspect/escape.h"
#include "inspect/file_dump.h"
#include "inspect/output.h"

struct FileTypeInfo {
  DumpType type;
  std::string_view file_name;
  std::string_view word;
  std::size_t record_size;
  // What qorvin says when the file holds no whole record where it needs one.
  std::string_view short_message;
};

const FileTypeInfo& DumpTypeInfo(DumpType type);

// The file as records; what qorvin would make of its length. A file may
// pass 4 GiB, also where a size_t holds 32 bits.
struct FileLayout {
  std::uint64_t records = 0;
  std::uint64_t trailing = 0;  // bytes after the records shown
  std::string problem;         // qorvin's words when it would refuse the file
};

FileLayout LayOutFile(const FileTypeInfo& info, std::uint64_t size);

// The file's records read in order, a block at a time.
struct RecordReader {
  const HostReadFile* file = nullptr;
  std::size_t record_size = 0;
  std::uint64_t next = 0;  // index of the next record to hand out
  std::string block;
  std::uint64_t block_first = 0;  // index of block's first record
  std::size_t block_records = 0;
  std::string error;  // why a record could not be read
};

RecordReader ReadRecords(const HostReadFile& file, std::size_t record_size);
// Copies the next record into `record`; false with `error` set when it
// cannot be read (it was there when the file was opened).
bool NextRecord(RecordReader& reader, void* record);

// One record of whichever type is dumped, in the buffer of that type.
struct DumpRecord {
  SystemStatusRecord status{};
  MailerSetupRecord setup{};
  BoardRecord board{};
  FolderRecord folder{};
};
// Reads the next record into the buffer of `type`, as NextRecord does.
bool NextDumpRecord(RecordReader& reader, DumpType type, DumpRecord& record);

// The dump of a file, written as it is read; false when a record could
// not be read (the error is in the reader).
bool DumpText(const FileTypeInfo& info, const std::string& path, const HostReadFile& file,
              const FileLayout& layout, OutputCharset charset, Output& out, std::string* error);
// `file` is null when the file could not be opened, `error` saying why.
bool DumpJson(const FileTypeInfo& info, const std::string& path, const HostReadFile* file,
              const FileLayout& layout, const std::string& open_error, Output& out,
              std::string* error);
