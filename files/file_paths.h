// The DOS path of every file a run reads or writes, built here and nowhere
// else. Directory texts from the BBS's records end in a backslash and take
// the name directly; StatusDir and FolderPath get one put between.
#pragma once

#include <string_view>

#include "files/converter_settings.h"
#include "files/record_file.h"

// StatusDir + "\STATUS.DAT"; false (and `path` empty) when it does not fit.
bool StatusFilePath(PathText& path, std::string_view StatusDir);
// A board directory (MessageDataDir, BoardListDir, AltBoardListDir) +
// "MBOARDS.DAT".
void BoardFilePath(PathText& path, std::string_view board_dir);
// FolderPath + "\SETUP.FD" and FolderPath + "\FOLDER.FD".
void SetupFilePath(PathText& path, const ConverterSettings& settings);
void FolderFilePath(PathText& path, const ConverterSettings& settings);
