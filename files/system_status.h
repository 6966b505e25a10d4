// STATUS.DAT, the BBS's system record: where the BBS keeps MBOARDS.DAT.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/converter_settings.h"
#include "text/str.h"

constexpr std::uint16_t kSystemStatusSize = 6253;

// The reader's messages.
inline constexpr std::string_view kCannotAccessStatus = "\a\a\aUnable to access STATUS.DAT!";
inline constexpr std::string_view kCannotReadStatus = "\a\a\aUnable to read STATUS.DAT!";
inline constexpr std::string_view kCannotCloseStatus = "\a\a\aUnable to close STATUS.DAT!";

// The first record of STATUS.DAT, kept whole; three fields are used.
struct SystemStatusRecord {
  std::uint8_t bytes[kSystemStatusSize];
};

constexpr std::size_t kAltBoardListDirOffset = 762;
constexpr std::size_t kBoardListDirOffset = 814;
constexpr std::size_t kUseAltBoardListDirOffset = 3636;

// The directory texts as their length bytes give them (a length beyond the
// field runs on into the bytes after it).
Text AltBoardListDir(const SystemStatusRecord& record);
Text BoardListDir(const SystemStatusRecord& record);
bool UseAltBoardListDir(const SystemStatusRecord& record);

// Reads the first record of StatusDir + "\STATUS.DAT"; ends the run on any
// failure.
void ReadSystemStatus(std::string_view StatusDir, SystemStatusRecord& record);
// Which directory text becomes MessageDataDir, and why.
enum class BoardDirChoice : std::uint8_t {
  BoardListDir,         // the alternate is not asked for
  BoardListDirHasFile,  // asked for, but BoardListDir holds MBOARDS.DAT
  AltBoardListDir,      // asked for, and BoardListDir holds no MBOARDS.DAT
};
BoardDirChoice ChooseBoardDir(const SystemStatusRecord& record);

// MessageDataDir := BoardListDir, or AltBoardListDir when the alternate is
// asked for and BoardListDir holds no MBOARDS.DAT; returns the choice.
BoardDirChoice ChooseMessageDataDir(const SystemStatusRecord& record, ConverterSettings& settings);
