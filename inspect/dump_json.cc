// The dump of a file as JSON.
#include "convert/password_crc.h"
#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "files/little_endian.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "inspect/board_terms.h"
#include "inspect/dump_layout.h"
#include "inspect/folder_fields.h"
#include "inspect/json_writer.h"
#include "inspect/setup_json.h"
#include "inspect/json_schema_version.h"

namespace {

void StatusJson(JsonWriter& w, const SystemStatusRecord& record, std::size_t index) {
  JsonField(w, "record", static_cast<std::int64_t>(index + 1));
  Cp437Field(w, "alt_board_list_dir", AltBoardListDir(record));
  JsonField(w, "alt_board_list_dir_length", record.bytes[kAltBoardListDirOffset]);
  Cp437Field(w, "board_list_dir", BoardListDir(record));
  JsonField(w, "board_list_dir_length", record.bytes[kBoardListDirOffset]);
  JsonField(w, "use_alt_board_list_dir", record.bytes[kUseAltBoardListDirOffset]);
}

void SetupJson(JsonWriter& w, const MailerSetupRecord& record) {
  ConverterSettings settings;
  TakeMailerSetup(record, settings);
  JsonField(w, "record", 1);
  SetupTablesJson(w, settings, &record);
}

void BoardJson(JsonWriter& w, const BoardRecord& board, std::size_t index) {
  JsonField(w, "record", static_cast<std::int64_t>(index + 1));
  JsonField(w, "offset", static_cast<std::int64_t>(index * kBoardRecordSize));
  Cp437Field(w, "name", BoardName(board));
  JsonField(w, "name_length", board.bytes[kBoardNameOffset]);
  Cp437Field(w, "title", BoardTitle(board, ConverterSettings()));
  JsonField(w, "kind", BoardKind(board));
  JsonField(w, "kind_name", KindName(BoardKind(board)));
  JsonField(w, "base_type", BaseType(board));
  JsonField(w, "base_type_name", BaseTypeName(BaseType(board)));
  JsonField(w, "board_number", BoardNumber(board));
  Cp437Field(w, "message_path", MessagePath(board));
  JsonField(w, "message_path_length", board.bytes[kBoardMessagePathOffset]);
  Cp437Field(w, "origin_line", OriginLine(board));
  JsonField(w, "origin_line_length", board.bytes[kOriginLineOffset]);
  Str<16> password = BoardPassword(board);
  JsonField(w, "password_length", board.bytes[kBoardPasswordOffset]);
  JsonKey(w, "password_checksum");
  if (password.empty()) JsonNull(w);
  else JsonNumber(w, PasswordCrc(password));
  JsonField(w, "has_address_byte", board.bytes[kHasAddressOffset]);
  JsonFieldBool(w, "has_address", HasAddress(board));
  JsonField(w, "address_zone", AddressZone(board));
  JsonField(w, "address_net", AddressNet(board));
  JsonField(w, "address_node", AddressNode(board));
  JsonField(w, "address_point", AddressPoint(board));
  JsonField(w, "address", BoardAddressText(board));
}

void FolderJson(JsonWriter& w, const FolderRecord& folder, std::size_t index) {
  JsonField(w, "position", static_cast<std::int64_t>(index + 1));
  JsonField(w, "offset", static_cast<std::int64_t>(index * kFolderRecordSize));
  WriteFolderMembers(w, folder);
}

}  // namespace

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
  JsonField(w, "size", static_cast<std::int64_t>(file ? file->size : 0));
  JsonField(w, "record_size", static_cast<std::int64_t>(info.record_size));
  JsonField(w, "trailing_bytes", static_cast<std::int64_t>(layout.trailing));
  JsonKey(w, "records");
  JsonBeginArray(w);
  bool read = true;
  if (file) {
    RecordReader reader = ReadRecords(*file, info.record_size);
    static DumpRecord record;  // SETUP.FD's 14 KB: kept off the stack
    for (std::uint64_t i = 0; read && i < layout.records; ++i) {
      read = NextDumpRecord(reader, info.type, record);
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
  JsonFieldBool(w, "ok", open_error.empty() && read && layout.problem.empty());
  JsonEndObject(w);
  return read;
}
