// Words for the converter's decisions.
#include "inspect/board_terms.h"

#include "convert/map_board_to_folder.h"
#include "files/folder_record.h"
#include "host/dos_files.h"
#include "text/string_helpers.h"

// Takes the raw byte of the record, so a value that is neither constant still gets a word.
std::string_view KindName(std::uint8_t kind) {
  return kind == kLocalBoard ? "local" : kind == kNetworkBoard ? "network" : "other";
}

std::string_view BaseTypeName(std::uint8_t base_type) {
  return base_type == kPathBase ? "path" : base_type == kNumberBase ? "number" : "other";
}

// There is no default case, so a compiler can warn when a verdict is added without a code; the
// last return serves values outside the enumeration.
std::string_view VerdictCode(BoardVerdict verdict) {
  switch (verdict) {
    case BoardVerdict::Converted: return "converted";
    case BoardVerdict::LocalLeftOut: return "local_left_out";
    case BoardVerdict::BaseTypeNotConverted: return "base_type_not_converted";
    case BoardVerdict::KindNotConverted: return "kind_not_converted";
  }
  return "";
}

// The board is read only for the number it shows: base type 3 gives "base type 3 is not converted
// (only 1 path, 2 number)".
std::string VerdictReason(BoardVerdict verdict, const BoardRecord& board) {
  switch (verdict) {
    case BoardVerdict::Converted: return "";
    case BoardVerdict::LocalLeftOut: return "local board and INCLUDE_LOCAL is off";
    case BoardVerdict::BaseTypeNotConverted:
      return "base type " + std::to_string(BaseType(board)) +
             " is not converted (only 1 path, 2 number)";
    case BoardVerdict::KindNotConverted:
      return "kind " + std::to_string(BoardKind(board)) +
             " is not converted (only 1 local, 2 network)";
  }
  return "";
}

// Runs the converter's own mapping on a throwaway record, so the title shown follows the same
// rules as the one written. No verdict is consulted, and the settings are not used.
std::string BoardTitle(const BoardRecord& board, const ConverterSettings&) {
  // The title comes from the board alone: empty tables serve.
  static const MappingTables kNoTables{};
  FolderRecord scratch{};
  MapBoardToFolder(scratch, board, kNoTables);
  // Copied into a string because the scratch record ends with this call.
  return std::string(FolderTitle(scratch));
}

// Adds to `out` without clearing it. The formatted address is a temporary that lives until the
// append has copied its view.
void AppendBoardAddressText(std::string& out, const BoardRecord& board) {
  out.append(FormatAddress(AddressZone(board), AddressNet(board), AddressNode(board),
                           AddressPoint(board))
                 .view());
}

std::string BoardAddressText(const BoardRecord& board) {
  std::string text;
  AppendBoardAddressText(text, board);
  return text;
}

// A status without words of its own keeps its number: 8 gives "DOS error 8".
std::string DosStatusText(std::uint16_t status) {
  switch (status) {
    case 0: return "found";
    case kDosFileNotFound: return "file not found";
    case kDosPathNotFound: return "directory not found";
    case kDosAccessDenied: return "access denied";
    case kDosInvalidDrive: return "drive has no DRIVE_ line";
    case kDosSharingViolation: return kDosHeldByAnother;
    default: return "DOS error " + std::to_string(status);
  }
}

// Whatever is not Cp437 counts as UTF-8 here and in CharsetName, so a third character set would
// need a case in both.
std::string_view CharsetCode(DosCharset charset) {
  return charset == DosCharset::Cp437 ? "cp437" : "utf-8";
}

std::string_view CharsetName(DosCharset charset) {
  return charset == DosCharset::Cp437 ? "code page 437" : "UTF-8";
}

// None and a value outside the enumeration both give an empty text, so a caller cannot tell them
// apart.
std::string_view FailedStepWords(FailedStep step) {
  switch (step) {
    case FailedStep::None: return "";
    case FailedStep::ReadSystemStatus: return "reading STATUS.DAT";
    case FailedStep::ReadConfiguration: return "reading QORVIN.CFG";
    case FailedStep::ReadMailerSetup: return "reading SETUP.FD";
    case FailedStep::ConvertBoards: return "converting MBOARDS.DAT to FOLDER.FD";
  }
  return "";
}
