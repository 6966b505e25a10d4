// The dump of a file as JSON.
#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "inspect/dump_layout.h"
#include "inspect/folder_fields.h"
#include "inspect/json_schema_version.h"
#include "inspect/json_writer.h"
#include "inspect/record_fields.h"

namespace {

// Writes members only; the loop in DumpJson opens and closes the object around them. `index`
// counts from 0, the record number shown from 1.
void StatusJson(JsonWriter& w, const SystemStatusRecord& record, std::uint64_t index) {
  JsonField(w, "record", static_cast<std::int64_t>(index + 1));
  for (StatusField field : kStatusFields) StatusFieldJson(w, field, record);
}

// The settings start fresh for the record, so the tables show nothing of an earlier one.
// SetupTablesJson gets both what TakeMailerSetup made of the record and the record itself.
void SetupJson(JsonWriter& w, const MailerSetupRecord& record) {
  ConverterSettings settings;
  TakeMailerSetup(record, settings);
  JsonField(w, "record", 1);
  SetupTablesJson(w, settings, &record);
}

// The offset is where the record starts in the file: index 2 is record 3, at twice
// kBoardRecordSize.
void BoardJson(JsonWriter& w, const BoardRecord& board, std::uint64_t index) {
  JsonField(w, "record", static_cast<std::int64_t>(index + 1));
  JsonField(w, "offset", static_cast<std::int64_t>(index * kBoardRecordSize));
  for (BoardField field : kBoardFields) BoardFieldJson(w, field, board);
}

void FolderJson(JsonWriter& w, const FolderRecord& folder, std::uint64_t index) {
  JsonField(w, "position", static_cast<std::int64_t>(index + 1));
  JsonField(w, "offset", static_cast<std::int64_t>(index * kFolderRecordSize));
  WriteFolderMembers(w, folder);
}

}  // namespace

// Writes one object in a fixed order: what is known before reading, then the records, then
// `read_error` and `ok`. False comes back only when a record could not be read, and only then is
// `*error` set. An open error or a layout problem still returns true and shows in `ok`.
bool DumpJson(const FileTypeInfo& info, const std::string& path, const HostReadFile* file,
              const FileLayout& layout, const std::string& open_error, Output& out,
              std::string* error) {
  JsonWriter w;
  w.sink = &out;
  JsonBeginObject(w);
  JsonField(w, "schema", kJsonSchemaVersion);
  JsonField(w, "form", "file");
  JsonField(w, "type", info.word);
  JsonField(w, "path", HostToUtf8Text(path));
  JsonKey(w, "error");
  if (open_error.empty()) JsonNull(w);
  else JsonString(w, HostToUtf8Text(open_error));
  JsonKey(w, "problem");
  if (layout.problem.empty()) JsonNull(w);
  else JsonString(w, layout.problem);
  // Without a file the size is 0 and `records` an empty array, so the members stay the same.
  JsonField(w, "size", static_cast<std::int64_t>(file ? file->size : 0));
  JsonField(w, "record_size", static_cast<std::int64_t>(info.record_size));
  JsonField(w, "trailing_bytes", static_cast<std::int64_t>(layout.trailing));
  JsonKey(w, "records");
  JsonBeginArray(w);
  bool read = true;
  if (file) {
    RecordReader reader = ReadRecords(*file, info.record_size);
    // Being static, it is overwritten by each record and shared by all calls: one dump at a time.
    static DumpRecord record;  // SETUP.FD's 14 KB: kept off the stack
    for (std::uint64_t i = 0; read && i < layout.records; ++i) {
      read = NextDumpRecord(reader, info.type, record);
      // The object is begun only after a good read, so a failure leaves the earlier records whole
      // and the array is still closed below.
      if (!read) {
        *error = reader.error;
        break;
      }
      JsonBeginObject(w);
      switch (info.type) {
        case DumpType::Status: StatusJson(w, record.status, i); break;
        case DumpType::Setup: SetupJson(w, record.setup); break;
        case DumpType::Boards: BoardJson(w, record.board, i); break;
        case DumpType::Folders: FolderJson(w, record.folder, i); break;
      }
      JsonEndObject(w);
    }
  }
  JsonEndArray(w);
  // Whether the file can be relied on is known only once it has been read.
  JsonKey(w, "read_error");
  if (read) JsonNull(w);
  else JsonString(w, HostToUtf8Text(*error));
  // Trailing bytes alone do not clear `ok`; they count only if the layout names a problem.
  JsonFieldBool(w, "ok", open_error.empty() && read && layout.problem.empty());
  JsonEndObject(w);
  return read;
}
