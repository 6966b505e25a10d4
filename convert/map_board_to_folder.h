// One board of MBOARDS.DAT becomes one folder of FOLDER.FD.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "text/str.h"

// Fills offsets 106 to 121 in full and the two texts up to their zeros;
// every other byte of the buffer stays as it was.
void MapBoardToFolder(FolderRecord& folder, const BoardRecord& board,
                      const ConverterSettings& settings);

// Sets (on) or clears bit n (1 to 32) of a flag field of 1, 2 or 4 bytes.
void SetBit(int n, bool on, int size, void* field);

// The text without the BBS's colour codes: character 3 and the one after it.
Text StripColorCodes(std::string_view text);
