// The dump of a file as text, one labelled line per field.
#include "convert/password_crc.h"
#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "inspect/board_terms.h"
#include "inspect/dump_layout.h"
#include "inspect/folder_fields.h"
#include "inspect/wrap.h"

namespace {

struct Dump {
  Output* out;
  OutputCharset charset;
};

void Line(Dump& t, std::string_view text = "", std::size_t continuation = 4) {
  OutputWrite(*t.out, WrapLine(text, continuation));
}

void Field(Dump& t, std::string_view label, std::string_view value) {
  Line(t, "  " + PadToWidth(label, 20) + std::string(value), 22);
}

std::string Quoted(const Dump& t, std::string_view cp437) {
  return std::string("\"").append(VisibleCp437(cp437, t.charset)).append("\"");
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
      if (!meaning.empty()) value.append(" ").append(meaning);
    }
    Field(t, FolderFieldName(field), value);
  }
}

}  // namespace

bool DumpText(const FileTypeInfo& info, const std::string& path, const HostReadFile& file,
              const FileLayout& layout, OutputCharset charset, Output& out,
              std::string* error) {
  Dump t{&out, charset};
  Line(t, HostWord(VisibleHost(path, charset)) + ": " + std::string(info.file_name) + ", " +
              std::to_string(file.size) + " bytes, " + std::to_string(layout.records) +
              " record(s) of " + std::to_string(info.record_size) + " bytes");
  if (layout.trailing > 0)
    Line(t, std::to_string(layout.trailing) + " bytes after the last record" +
                (info.type == DumpType::Setup ? " (not read by qorvin)" : ""));
  if (!layout.problem.empty()) Line(t, "qorvin would stop with: " + layout.problem);
  RecordReader reader = ReadRecords(file, info.record_size);
  static DumpRecord record;  // SETUP.FD's 14 KB: kept off the stack
  for (std::uint64_t i = 0; i < layout.records; ++i) {
    if (!NextDumpRecord(reader, info.type, record)) {
      *error = reader.error;
      return false;
    }
    Line(t);
    switch (info.type) {
      case DumpType::Status: StatusText(t, record.status, i); break;
      case DumpType::Setup: SetupText(t, record.setup); break;
      case DumpType::Boards: BoardText(t, record.board, i); break;
      case DumpType::Folders: FolderText(t, record.folder, i); break;
    }
  }
  return true;
}
