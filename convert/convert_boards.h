// The conversion pass: MBOARDS.DAT in, FOLDER.FD out, one folder for each
// board that the mail processor carries.
#pragma once

#include <cstdint>

#include "files/board_record.h"
#include "files/converter_settings.h"

// Whether a board becomes a folder, and if not, why not.
enum class BoardVerdict : std::uint8_t {
  Converted,
  LocalLeftOut,          // a local board while IncludeLocal is off
  BaseTypeNotConverted,  // BaseType other than 1 or 2
  KindNotConverted,      // BoardKind other than 1 or 2
};

// A network board always, a local one when IncludeLocal; and only with
// BaseType 1 or 2.
BoardVerdict JudgeBoard(const BoardRecord& board, const ConverterSettings& settings);
bool BoardIsConverted(const BoardRecord& board, const ConverterSettings& settings);

// Returns when FOLDER.FD is complete and in place; ends the run on any
// failure, leaving the previous FOLDER.FD as it was.
void ConvertBoards(const ConverterSettings& settings);
