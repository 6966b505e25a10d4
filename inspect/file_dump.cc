// Reading one of the four files and laying out its fields.
#include "inspect/file_dump.h"

#include <cstring>
#include <vector>

#include "convert/password_crc.h"
#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "files/little_endian.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "inspect/board_terms.h"
#include "inspect/folder_fields.h"
#include "inspect/host_file.h"
#include "inspect/json_writer.h"
#include "inspect/tree_json.h"
#include "text/string_helpers.h"

namespace {

struct TypeInfo {
  DumpType type;
  std::string_view file_name;
  std::string_view word;
  std::size_t record_size;
  // What qorvin says when the file holds no whole record where it needs one.
  std::string_view short_message;
};

constexpr TypeInfo kTypes[] = {
    {DumpType::Status, "STATUS.DAT", "status", kSystemStatusSize,
     "Unable to read STATUS.DAT!"},
    {DumpType::Setup, "SETUP.FD", "setup", kMailerSetupSize, "Unable to read SETUP.FD!"},
    {DumpType::Boards, "MBOARDS.DAT", "boards", kBoardRecordSize,
     "Unable to read MBOARDS.DAT!"},
    {DumpType::Folders, "FOLDER.FD", "folders", kFolderRecordSize, ""},
};

const TypeInfo& InfoOf(DumpType type) {
  for (const TypeInfo& info : kTypes)
    if (info.type == type) return info;
  return kTypes[0];
}

// The file as records; what qorvin would make of its length.
struct Layout {
  std::size_t records = 0;
  std::size_t trailing = 0;  // bytes after the records shown
  std::string problem;       // qorvin's words when it would refuse the file
};

Layout LayOut(const TypeInfo& info, std::size_t size) {
  Layout layout;
  switch (info.type) {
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
    case DumpType::Boards:
    case DumpType::Folders:
      layout.records = size / info.record_size;
      layout.trailing = size % info.record_size;
      if (layout.trailing > 0) layout.problem = info.short_message;
      break;
  }
  return layout;
}

template <typename Record>
Record RecordAt(const std::string& bytes, std::size_t index) {
  Record record{};
  std::memcpy(record.bytes, bytes.data() + index * sizeof record.bytes, sizeof record.bytes);
  return record;
}

// The text dump, one labelled line per field.
struct Dump {
  std::string out;
  OutputCharset charset;
};

void Line(Dump& t, std::string_view text = "") {
  t.out += text;
  t.out += '\n';
}

void Field(Dump& t, std::string_view label, std::string_view value) {
  Line(t, "  " + PadToWidth(label, 20) + std::string(value));
}

std::string Quoted(const Dump& t, std::string_view cp437) {
  return "\"" + VisibleCp437(cp437, t.charset) + "\"";
}

std::string LengthNote(std::uint8_t length_byte, std::size_t maximum) {
  std::string note = "  (length " + std::to_string(length_byte);
  if (length_byte > maximum) note += ", more than the field's " + std::to_string(maximum);
  return note + ")";
}

void StatusText(Dump& t, const SystemStatusRecord& record, std::size_t index) {
  Line(t, "Record " + std::to_string(index + 1) +
              (index == 0 ? " (the one qorvin reads)" : " (not read by qorvin)"));
  Field(t, "AltBoardListDir", Quoted(t, AltBoardListDir(record)) +
                                  LengthNote(record.bytes[kAltBoardListDirOffset], 51));
  Field(t, "BoardListDir", Quoted(t, BoardListDir(record)) +
                               LengthNote(record.bytes[kBoardListDirOffset], 43));
  Field(t, "UseAltBoardListDir",
        std::to_string(record.bytes[kUseAltBoardListDirOffset]) +
            (UseAltBoardListDir(record) ? " (set)" : " (clear)"));
}

void SetupText(Dump& t, const MailerSetupRecord& record) {
  ConverterSettings settings;
  TakeMailerSetup(record, settings);
  Line(t, "Origin lines (a folder's origin index is the line number - 1)");
  for (int n = 1; n <= kOriginCount; ++n)
    Field(t, "line " + std::to_string(n) + " (index " + std::to_string(n - 1) + ")",
          record.bytes[OriginOffset(n)] == 0 ? "empty (first byte 0)"
                                             : Quoted(t, settings.Origins[n]));
  Line(t, "User slots (bit n of a folder's user bits)");
  for (int n = 1; n <= kUserCount; ++n) {
    std::uint8_t first = record.bytes[UserOffset(n)];
    Field(t, "slot " + std::to_string(n),
          std::string(settings.UserPresent[n] ? "in use" : "empty") + " (first byte " +
              std::to_string(first) + ")");
  }
  Line(t, "Addresses (a folder's address index)");
  for (int k = 0; k < kAddressCount; ++k)
    Field(t, "address " + std::to_string(k), Quoted(t, settings.Addresses[k]));
}

void BoardText(Dump& t, const BoardRecord& board, std::size_t index) {
  Line(t, "Record " + std::to_string(index + 1) + " (offset " +
              std::to_string(index * kBoardRecordSize) + ")");
  Field(t, "BoardName", Quoted(t, BoardName(board)) +
                            LengthNote(board.bytes[kBoardNameOffset], 64));
  Field(t, "title", Quoted(t, BoardTitle(board, ConverterSettings())));
  Field(t, "BoardKind",
        std::to_string(BoardKind(board)) + " " + std::string(KindName(BoardKind(board))));
  Field(t, "BaseType",
        std::to_string(BaseType(board)) + " " + std::string(BaseTypeName(BaseType(board))));
  Field(t, "BoardNumber", std::to_string(BoardNumber(board)));
  Field(t, "MessagePath", Quoted(t, MessagePath(board)) +
                              LengthNote(board.bytes[kBoardMessagePathOffset], 64));
  Field(t, "OriginLine", Quoted(t, OriginLine(board)) +
                             LengthNote(board.bytes[kOriginLineOffset], 75));
  Str<16> password = BoardPassword(board);
  // The password itself is not shown: dumps end up in mails and bug reports.
  Field(t, "BoardPassword",
        password.empty() ? "none"
                         : std::to_string(password.size()) + " characters used, checksum " +
                               HexText(PasswordCrc(password)) +
                               LengthNote(board.bytes[kBoardPasswordOffset], 16));
  Field(t, "HasAddress", std::to_string(board.bytes[kHasAddressOffset]) +
                             (HasAddress(board) ? " (yes)" : " (no)"));
  Field(t, "Address", BoardAddressText(board));
}

void FolderText(Dump& t, const FolderRecord& folder, std::size_t index) {
  Line(t, "Folder " + std::to_string(index + 1) + " (offset " +
              std::to_string(index * kFolderRecordSize) + ")");
  for (FolderField field : kFolderFields) {
    std::string value = FolderFieldText(field, folder, t.charset);
    if (field == FolderField::BehaviourFlags) {
      std::string_view meaning = BehaviourFlagsMeaning(FolderBehaviourFlags(folder));
      if (!meaning.empty()) value += " " + std::string(meaning);
    }
    Field(t, FolderFieldName(field), value);
  }
}

std::string DumpText(const TypeInfo& info, const std::string& path, const std::string& bytes,
                     const Layout& layout, OutputCharset charset) {
  Dump t{"", charset};
  Line(t, VisibleHost(path, charset) + ": " + std::string(info.file_name) + ", " +
              std::to_string(bytes.size()) + " bytes, " + std::to_string(layout.records) +
              " record(s) of " + std::to_string(info.record_size) + " bytes");
  if (layout.trailing > 0)
    Line(t, std::to_string(layout.trailing) + " bytes after the last record" +
                (info.type == DumpType::Setup ? " (not read by qorvin)" : ""));
  if (!layout.problem.empty()) Line(t, "qorvin would stop with: " + layout.problem);
  for (std::size_t i = 0; i < layout.records; ++i) {
    Line(t);
    switch (info.type) {
      case DumpType::Status: StatusText(t, RecordAt<SystemStatusRecord>(bytes, i), i); break;
      case DumpType::Setup: {
        static MailerSetupRecord record;  // 14 KB: kept off the stack
        record = RecordAt<MailerSetupRecord>(bytes, 0);
        SetupText(t, record);
        break;
      }
      case DumpType::Boards: BoardText(t, RecordAt<BoardRecord>(bytes, i), i); break;
      case DumpType::Folders: FolderText(t, RecordAt<FolderRecord>(bytes, i), i); break;
    }
  }
  return t.out;
}

void Cp437Field(JsonWriter& w, std::string_view key, std::string_view text) {
  JsonField(w, key, Cp437ToUtf8Text(text));
}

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
  JsonKey(w, "origins");
  JsonBeginArray(w);
  for (int n = 1; n <= kOriginCount; ++n) {
    JsonBeginObject(w);
    JsonField(w, "line", n);
    JsonField(w, "index", n - 1);
    JsonField(w, "first_byte", record.bytes[OriginOffset(n)]);
    Cp437Field(w, "text", settings.Origins[n]);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "user_slots");
  JsonBeginArray(w);
  for (int n = 1; n <= kUserCount; ++n) {
    JsonBeginObject(w);
    JsonField(w, "slot", n);
    JsonField(w, "first_byte", record.bytes[UserOffset(n)]);
    JsonFieldBool(w, "present", settings.UserPresent[n]);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "addresses");
  JsonBeginArray(w);
  for (int k = 0; k < kAddressCount; ++k) {
    const std::uint8_t* address = record.bytes + AddressOffset(k);
    JsonBeginObject(w);
    JsonField(w, "index", k);
    JsonField(w, "zone", GetU16(address, 0));
    JsonField(w, "net", GetU16(address, 2));
    JsonField(w, "node", GetU16(address, 4));
    JsonField(w, "point", GetU16(address, 6));
    Cp437Field(w, "text", settings.Addresses[k]);
    JsonEndObject(w);
  }
  JsonEndArray(w);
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

std::string DumpJson(const TypeInfo& info, const std::string& path, const std::string* bytes,
                     const Layout& layout, const std::string& error) {
  JsonWriter w;
  JsonBeginObject(w);
  JsonField(w, "schema", kJsonSchemaVersion);
  JsonField(w, "form", "file");
  JsonField(w, "type", info.word);
  JsonField(w, "path", HostToUtf8Text(path));
  JsonFieldBool(w, "ok", error.empty() && layout.problem.empty());
  JsonKey(w, "error");
  if (error.empty()) JsonNull(w);
  else JsonString(w, HostToUtf8Text(error));
  JsonKey(w, "problem");
  if (layout.problem.empty()) JsonNull(w);
  else JsonString(w, layout.problem);
  JsonField(w, "size", static_cast<std::int64_t>(bytes ? bytes->size() : 0));
  JsonField(w, "record_size", static_cast<std::int64_t>(info.record_size));
  JsonField(w, "trailing_bytes", static_cast<std::int64_t>(layout.trailing));
  JsonKey(w, "records");
  JsonBeginArray(w);
  for (std::size_t i = 0; bytes && i < layout.records; ++i) {
    JsonBeginObject(w);
    switch (info.type) {
      case DumpType::Status: StatusJson(w, RecordAt<SystemStatusRecord>(*bytes, i), i); break;
      case DumpType::Setup: {
        static MailerSetupRecord record;
        record = RecordAt<MailerSetupRecord>(*bytes, 0);
        SetupJson(w, record);
        break;
      }
      case DumpType::Boards: BoardJson(w, RecordAt<BoardRecord>(*bytes, i), i); break;
      case DumpType::Folders: FolderJson(w, RecordAt<FolderRecord>(*bytes, i), i); break;
    }
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonEndObject(w);
  return w.out;
}

}  // namespace

std::optional<DumpType> DumpTypeOfName(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') + 1);
  for (const TypeInfo& info : kTypes)
    if (UpperCase(name) == info.file_name) return info.type;
  return std::nullopt;
}

std::optional<DumpType> DumpTypeOfWord(std::string_view word) {
  for (const TypeInfo& info : kTypes)
    if (word == info.word) return info.type;
  return std::nullopt;
}

std::string_view DumpTypeWord(DumpType type) { return InfoOf(type).word; }

DumpResult DumpFile(const std::string& path, DumpType type, bool json,
                    OutputCharset charset) {
  const TypeInfo& info = InfoOf(type);
  std::string bytes, error;
  if (!ReadHostFile(path, &bytes, &error)) {
    if (json) return {DumpJson(info, path, nullptr, Layout(), error), "", 1};
    return {"", "qorvin-inspect: " + VisibleHost(path, charset) + ": " + error + "\n", 1};
  }
  Layout layout = LayOut(info, bytes.size());
  int exit_code = layout.problem.empty() ? 0 : 1;
  if (json) return {DumpJson(info, path, &bytes, layout, ""), "", exit_code};
  return {DumpText(info, path, bytes, layout, charset), "", exit_code};
}
