// The conversion pass: MBOARDS.DAT in, FOLDER.FD out, one folder for each
// board that the mail processor carries.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/record_file.h"

// The pass's messages; the companion tool forecasts with the same words.
inline constexpr std::string_view kCannotAccessBoards = "\a\a\aUnable to access MBOARDS.DAT!";
inline constexpr std::string_view kCannotReadBoards = "\a\a\aUnable to read MBOARDS.DAT!";
inline constexpr std::string_view kCannotCloseBoardsAfterRead =
    "\a\a\aUnable to close MBOARDS.DAT!";
inline constexpr std::string_view kCannotCloseBoards = "Unable to close MBOARDS.DAT!";
inline constexpr std::string_view kCannotCreateFolders = "\a\a\aUnable to create FOLDER.FD!";
inline constexpr std::string_view kCannotWriteFolders = "\a\a\aUnable to write FOLDER.FD!";
inline constexpr std::string_view kCannotCloseFoldersAfterWrite =
    "\a\a\aUnable to close FOLDER.FD!";
inline constexpr std::string_view kCannotCloseFolders = "Unable to close FOLDER.FD!";

// Whether a board becomes a folder, and if not, why not.
enum class BoardVerdict : std::uint8_t {
  Converted,
  LocalLeftOut,          // a local board while IncludeLocal is off
  BaseTypeNotConverted,  // BaseType other than 1 or 2
  KindNotConverted,      // BoardKind other than 1 or 2
};

// A network board always, a local one when IncludeLocal; and only with
// BaseType 1 or 2.
// Asked for every board of a pass: kept inline, and worked out without a
// branch on the board's bytes.
inline bool BoardIsConverted(const BoardRecord& board, const ConverterSettings& settings) {
  std::uint8_t base_type = BaseType(board);
  std::uint8_t kind = BoardKind(board);
  bool base_taken = (base_type == kPathBase) | (base_type == kNumberBase);
  bool kind_taken = (kind == kNetworkBoard) | ((kind == kLocalBoard) & settings.IncludeLocal);
  return base_taken & kind_taken;
}
// Why a board is not converted, the base type asked first.
inline BoardVerdict JudgeBoard(const BoardRecord& board, const ConverterSettings& settings) {
  if (BoardIsConverted(board, settings)) return BoardVerdict::Converted;
  std::uint8_t base_type = BaseType(board);
  std::uint8_t kind = BoardKind(board);
  if (base_type != kPathBase && base_type != kNumberBase)
    return BoardVerdict::BaseTypeNotConverted;
  return kind == kLocalBoard ? BoardVerdict::LocalLeftOut : BoardVerdict::KindNotConverted;
}

// The pass's reading side, shared with the companion tool's forecast.
// Opens MessageDataDir + "MBOARDS.DAT" for reading, or ends the run.
void OpenBoardFile(const ConverterSettings& settings, RecordFile& boards);
// The next board in file order, in place in the host layer's buffer until
// the next call; null at the end of the file. A partial record or a failed
// read ends the run.
const BoardRecord* NextBoard(RecordFile& boards);
// The same, copied into `board`; false at the end of the file.
bool ReadNextBoard(RecordFile& boards, BoardRecord& board);

// Returns when FOLDER.FD is complete and in place; ends the run on any
// failure, leaving the previous FOLDER.FD as it was.
void ConvertBoards(const ConverterSettings& settings);
