// Words for what the converter decides about a board, shared by the tree
// report, its JSON and the file dump.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/convert_boards.h"
#include "failure/run_failure.h"
#include "files/board_record.h"
#include "files/converter_settings.h"

std::string_view KindName(std::uint8_t kind);           // "local", "network", "other"
std::string_view BaseTypeName(std::uint8_t base_type);  // "path", "number", "other"
// The JSON code of a verdict: "converted", "local_left_out", ...
std::string_view VerdictCode(BoardVerdict verdict);
// Why a board is left out, for a person; empty for a converted board.
std::string VerdictReason(BoardVerdict verdict, const BoardRecord& board);
// The folder title the mapping makes of the board's name (colour codes
// removed, cut to 40), also for a board that is left out.
std::string BoardTitle(const BoardRecord& board, const ConverterSettings& settings);
// The board's own address as the mapping writes it: zone:net/node.point.
std::string BoardAddressText(const BoardRecord& board);
void AppendBoardAddressText(std::string& out, const BoardRecord& board);
// A DOS status in words: "found", "file not found", "drive has no DRIVE_ line".
std::string DosStatusText(std::uint16_t status);
// The character set of a DOS text: its JSON code ("cp437", "utf-8") and
// its name for a person ("code page 437", "UTF-8").
std::string_view CharsetCode(DosCharset charset);
std::string_view CharsetName(DosCharset charset);
// The step a run stops in, as its user knows it: "reading STATUS.DAT",
// "converting MBOARDS.DAT to FOLDER.FD"; empty for none.
std::string_view FailedStepWords(FailedStep step);
