// The conversion pass: MBOARDS.DAT in, FOLDER.FD out, one folder for each
// board that the mail processor carries.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/map_board_to_folder.h"
#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "files/record_file.h"
#include "host/host_fs.h"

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
  if (base_type != kPathBase && base_type != kNumberBase) return BoardVerdict::BaseTypeNotConverted;
  return kind == kLocalBoard ? BoardVerdict::LocalLeftOut : BoardVerdict::KindNotConverted;
}

// What a pass does with the folders it makes.
enum class PassMode : std::uint8_t {
  Write,     // the run: a new FOLDER.FD, put in place at the end
  Compare,   // --check: each folder against the old FOLDER.FD's record at
             // its place; the pass answers whether the bytes are the same
  Forecast,  // qorvin-inspect: every board left in the pass for the caller
};

// One pass over MBOARDS.DAT, a plain record stepped a board at a time.
struct BoardPass {
  PassMode mode = PassMode::Write;
  const ConverterSettings* settings = nullptr;
  MappingTables tables;
  RecordFile boards;
  RecordFile folders;  // Write: the new FOLDER.FD
  // Reused without clearing, as the mail processor's own tools do: it
  // starts all zero at each pass.
  FolderRecord folder;
  // Forecast: the board just read (in place until the next step) and its
  // verdict; `folder` is its folder when it is converted.
  const BoardRecord* board = nullptr;
  BoardVerdict verdict = BoardVerdict::Converted;
  // Compare: the old FOLDER.FD, read alongside a block at a time into a
  // buffer beside the pass (convert_boards.cc), whether it is there to
  // compare with, and whether every folder so far has been its record at
  // the same place.
  HostReadFile old_file;
  bool old_present = false;
  bool same = false;
  std::uint64_t old_offset = 0;             // of the byte after the block read
  std::size_t old_count = 0, old_next = 0;  // records in the block; the next one
};

// Opens MBOARDS.DAT, then makes FOLDER.FD (Write), or checks that the run
// could make it (Compare, Forecast) and opens the old one (Compare). Ends
// the run on any failure, as the pass would.
void BeginBoardPass(BoardPass& pass, const ConverterSettings& settings, PassMode mode);
// Reads the next board, judges it and maps it when it is converted; then
// writes its folder, compares it, or leaves it in `pass`. False at the end
// of MBOARDS.DAT; a partial record or a failed read or write ends the run.
// A board list that changed while it was read (its size or times at the
// end differ from those at its open) is read again from its first board,
// as if the pass began anew (boards.rereads counts it), up to
// kChangedRereads times; one still changing then fails as a read does.
bool NextPassBoard(BoardPass& pass);
// Closes the files: puts FOLDER.FD in place (Write). In Compare, whether
// the old FOLDER.FD holds exactly the folders made; else true.
bool EndBoardPass(BoardPass& pass);

// Closes what a pass holds and empties it, as before a first run (a
// failure ends a pass with its files open).
void ResetBoardPass(BoardPass& pass);

// The pass from start to end, in `pass` (the run's own). Write returns
// when FOLDER.FD is complete and in place; every failure ends the run,
// leaving the previous FOLDER.FD as it was. Compare answers whether the
// old FOLDER.FD holds the same bytes.
bool ConvertBoards(BoardPass& pass, const ConverterSettings& settings,
                   PassMode mode = PassMode::Write);
