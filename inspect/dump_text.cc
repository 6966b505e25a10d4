// The dump of a file as text, one labelled line per field.
#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "inspect/board_terms.h"
#include "inspect/dump_layout.h"
#include "inspect/folder_fields.h"
#include "inspect/record_fields.h"
#include "inspect/wrap.h"

namespace {

// Prints a dump as labelled lines. DumpText writes a heading and any warning about the file's
// length, then reads one record after another and hands each to the function for the file's type.
// These functions walk a list of fields or table entries and send their lines through Line, so
// that wrapping happens in one place. Dump carries the output and the character set to them and
// does not own the output.
struct Dump {
  Output* out;
  OutputCharset charset;
};

void Line(Dump& t, std::string_view text = "", std::size_t continuation = 4) {
  OutputWrite(*t.out, WrapLine(text, continuation));
}

// Two blanks and a label padded to 20 columns put the value at column 22, which is also the
// continuation given to Line: change them together. A longer label is not cut and pushes its value
// to the right.
void Field(Dump& t, std::string_view label, std::string_view value) {
  Line(t, "  " + PadToWidth(label, 20) + std::string(value), 22);
}

void StatusText(Dump& t, const SystemStatusRecord& record, std::uint64_t index) {
  Line(t, "Record " + std::to_string(index + 1) +
              (index == 0 ? " (the one qorvin reads)" : " (not read by qorvin)"));
  for (StatusField field : kStatusFields)
    Field(t, StatusFieldLabel(field), StatusFieldText(field, record, t.charset));
}

// Every entry of the tables, the empty ones too, with the record's bytes.
void SetupText(Dump& t, const MailerSetupRecord& record) {
  ConverterSettings settings;
  // SetupEntryOf below gets both the settings and the raw record, so the settings have to be taken
  // from this same record first.
  TakeMailerSetup(record, settings);
  for (SetupTable table : kSetupTables) {
    Line(t, SetupTableTitle(table));
    const int first = SetupTableFirst(table);
    for (int n = first; n < first + SetupTableCount(table); ++n) {
      SetupEntry e = SetupEntryOf(table, n, settings, &record);
      std::string number = std::to_string(n);
      switch (table) {
        case SetupTable::Origins:
          Field(t, "line " + number + " (index " + std::to_string(n - 1) + ")",
                e.present ? QuotedCp437(e.text, t.charset) : "empty (first byte 0)");
          break;
        case SetupTable::UserSlots:
          Field(t, "slot " + number,
                std::string(e.present ? "in use" : "empty") + " (first byte " +
                    std::to_string(e.first_byte) + ")");
          break;
        case SetupTable::Addresses:
          Field(t, "address " + number, QuotedCp437(e.text, t.charset));
          break;
      }
    }
  }
}

void BoardText(Dump& t, const BoardRecord& board, std::uint64_t index) {
  Line(t, "Record " + std::to_string(index + 1) + " (offset " +
              std::to_string(index * kBoardRecordSize) + ")");
  for (BoardField field : kBoardFields)
    Field(t, BoardFieldLabel(field), BoardFieldText(field, board, t.charset));
}

void FolderText(Dump& t, const FolderRecord& folder, std::uint64_t index) {
  // The index has 64 bits, so offsets past 4 GiB come out whole; folder 2 starts at 1 * 122 = 122.
  Line(t, "Folder " + std::to_string(index + 1) + " (offset " +
              std::to_string(index * kFolderRecordSize) + ")");
  for (FolderField field : kFolderFields) {
    std::string value = FolderFieldText(field, folder, t.charset);
    if (field == FolderField::BehaviourFlags) {
      // Flags 0x90000002 show as bits 2,29,32, counted from 1, and the meaning follows after a
      // blank; an empty meaning adds nothing.
      std::string_view meaning = BehaviourFlagsMeaning(FolderBehaviourFlags(folder));
      if (!meaning.empty()) value.append(" ").append(meaning);
    }
    Field(t, FolderFieldName(field), value);
  }
}

}  // namespace

bool DumpText(const FileTypeInfo& info, const std::string& path, const HostReadFile& file,
              const FileLayout& layout, OutputCharset charset, Output& out, std::string* error) {
  Dump t{&out, charset};
  Line(t, HostWord(VisibleHost(path, charset)) + ": " + std::string(info.file_name) + ", " +
              std::to_string(file.size) + " bytes, " + std::to_string(layout.records) +
              " record(s) of " + std::to_string(info.record_size) + " bytes");
  if (layout.trailing > 0)
    Line(t, std::to_string(layout.trailing) + " bytes after the last record" +
                (info.type == DumpType::Setup ? " (not read by qorvin)" : ""));
  if (!layout.problem.empty()) Line(t, "qorvin would stop with: " + layout.problem);
  RecordReader reader = ReadRecords(file, info.record_size);
  // Being static, this is one buffer for every call, so two dumps must not run at once. Each round
  // fills only the member for info.type.
  static DumpRecord record;  // SETUP.FD's 14 KB: kept off the stack
  for (std::uint64_t i = 0; i < layout.records; ++i) {
    // The reader ends with this function, so its error is copied out. Lines already written stay
    // written.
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
