// Reading one of the four files and laying out its fields.
#include "inspect/file_dump.h"

#include <algorithm>
#include <cstring>

#include "convert/convert_boards.h"
#include "failure/abort_run.h"
#include "files/board_record.h"
#include "files/folder_record.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "host/host_text.h"
#include "inspect/dump_layout.h"
#include "text/string_helpers.h"

namespace {

// The readers' own words, without the bells that ring on the screen.
constexpr std::string_view WithoutBells(std::string_view message) {
  // A message shorter than the bells gives a shorter prefix, so it compares unequal and is kept
  // whole.
  return message.substr(0, kBells.size()) == kBells ? message.substr(kBells.size()) : message;
}

// File names stand in capitals because DumpTypeOfName compares them with the upper-cased name. The
// empty message of FOLDER.FD is what keeps LayOutFile from reporting a problem for a partial
// folder record.
constexpr FileTypeInfo kTypes[] = {
    {DumpType::Status, "STATUS.DAT", "status", kSystemStatusSize, WithoutBells(kCannotReadStatus)},
    {DumpType::Setup, "SETUP.FD", "setup", kMailerSetupSize, WithoutBells(kCannotReadSetup)},
    {DumpType::Boards, "MBOARDS.DAT", "boards", kBoardRecordSize, WithoutBells(kCannotReadBoards)},
    {DumpType::Folders, "FOLDER.FD", "folders", kFolderRecordSize, ""},
};

}  // namespace

const FileTypeInfo& DumpTypeInfo(DumpType type) {
  for (const FileTypeInfo& info : kTypes)
    if (info.type == type) return info;
  return kTypes[0];
}

FileLayout LayOutFile(const FileTypeInfo& info, std::uint64_t size) {
  FileLayout layout;
  switch (info.type) {
    // Status needs one whole record and tolerates a partial one after it: 2 * 6253 + 5 bytes give
    // 2 records, 5 trailing bytes and no problem, while 6252 bytes give 0 records and the message.
    case DumpType::Status:
      layout.records = size / info.record_size;
      layout.trailing = size % info.record_size;
      if (layout.records == 0) layout.problem = info.short_message;
      break;
    case DumpType::Setup:  // one record; a longer file is read no further
      layout.records = size >= info.record_size ? 1 : 0;
      layout.trailing = size - layout.records * info.record_size;
      if (layout.records == 0) layout.problem = info.short_message;
      break;
    // Here a partial record is the problem and an empty file is fine: 505 + 3 bytes of boards give
    // 1 record, 3 trailing bytes and the message.
    case DumpType::Boards:
    case DumpType::Folders:
      layout.records = size / info.record_size;
      layout.trailing = size % info.record_size;
      if (layout.trailing > 0) layout.problem = info.short_message;
      break;
  }
  return layout;
}

std::optional<DumpType> DumpTypeOfName(std::string_view path) {
  std::string_view name = HostFileName(path);
  for (const FileTypeInfo& info : kTypes)
    if (UpperCase(name) == info.file_name) return info.type;
  return std::nullopt;
}

std::optional<DumpType> DumpTypeOfWord(std::string_view word) {
  for (const FileTypeInfo& info : kTypes)
    if (word == info.word) return info.type;
  return std::nullopt;
}

std::string_view DumpTypeWord(DumpType type) { return DumpTypeInfo(type).word; }

// Only a pointer to the file is kept, so the file must stay open while records are read. With
// block_records at 0, the first NextRecord loads a block.
RecordReader ReadRecords(const HostReadFile& file, std::size_t record_size) {
  RecordReader reader;
  reader.file = &file;
  reader.record_size = record_size;
  return reader;
}

bool NextRecord(RecordReader& r, void* record) {
  // After a failed read `next` still lies beyond the block, so another call tries the read again.
  if (r.next >= r.block_first + r.block_records) {
    // Whole records only, about 64 KiB at a time (one record at least).
    std::size_t count = std::max<std::size_t>(1, 65536 / r.record_size);
    // For boards this is 65536 / 505 = 129 records, or 65145 bytes. The last block may ask for
    // more than the file holds; `delivered` says what came.
    r.block.resize(count * r.record_size);
    std::size_t delivered = 0;
    if (!HostReadAt(*r.file, r.next * r.record_size, r.block.data(), r.block.size(), &delivered,
                    &r.error))
      return false;
    r.block_first = r.next;
    r.block_records = delivered / r.record_size;
    if (r.block_records == 0) {
      r.error = "the file became shorter while it was read";
      return false;
    }
  }
  // With block_first 129 and next 130 the copy starts at byte 505 of the block. The caller's
  // buffer must hold record_size bytes.
  std::memcpy(record, r.block.data() + (r.next - r.block_first) * r.record_size, r.record_size);
  ++r.next;
  return true;
}

// The reader must have been made with the record size of `type`, since that many bytes are copied
// into the chosen buffer.
bool NextDumpRecord(RecordReader& reader, DumpType type, DumpRecord& record) {
  switch (type) {
    case DumpType::Status: return NextRecord(reader, record.status.bytes);
    case DumpType::Setup: return NextRecord(reader, record.setup.bytes);
    case DumpType::Boards: return NextRecord(reader, record.board.bytes);
    case DumpType::Folders: return NextRecord(reader, record.folder.bytes);
  }
  return false;
}

DumpResult DumpFile(const std::string& path, DumpType type, bool json, OutputCharset charset,
                    Output& out) {
  const FileTypeInfo& info = DumpTypeInfo(type);
  HostReadFile file;
  std::string error;
  if (!HostOpenForReading(path, &file, &error)) {
    // For JSON the reason goes to DumpJson, and the text for standard error stays empty.
    if (json) {
      DumpJson(info, path, nullptr, FileLayout(), error, out, &error);
      return {"", 1};
    }
    return {"qorvin-inspect: " + VisibleHost(path, charset) + ": " + error + "\n", 1};
  }
  FileLayout layout = LayOutFile(info, file.size);
  // A file that qorvin would refuse is still dumped; the problem only turns the exit code to 1.
  int exit_code = layout.problem.empty() ? 0 : 1;
  std::string read_error;
  bool read = json ? DumpJson(info, path, &file, layout, "", out, &read_error)
                   : DumpText(info, path, file, layout, charset, out, &read_error);
  // Closed before the result is looked at, so that a failed read closes the file too.
  HostCloseRead(&file);
  if (!read) return {"qorvin-inspect: " + VisibleHost(path, charset) + ": " + read_error + "\n", 1};
  return {"", exit_code};
}
