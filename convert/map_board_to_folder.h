// One board of MBOARDS.DAT becomes one folder of FOLDER.FD.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/setup_lookup.h"
#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "text/str.h"

// What the mapping takes from the settings, prepared once for a pass.
struct MappingTables {
  OriginTable origins;
  AddressTable addresses;
  std::uint32_t user_bits;
  bool include_password;
  // BehaviourFlags by BaseType 2 or not, and BoardKind.
  std::uint32_t flags[2][256];
};

void PrepareMapping(const ConverterSettings& settings, MappingTables& tables);

// Fills offsets 106 to 121 in full and the two texts up to their zeros;
// every other byte of the buffer stays as it was.
void MapBoardToFolder(FolderRecord& folder, const BoardRecord& board, const MappingTables& tables);
// The same for a single board: prepares the tables for it alone, which
// costs several boards' mappings; a pass prepares them once.
void MapBoardToFolder(FolderRecord& folder, const BoardRecord& board,
                      const ConverterSettings& settings);

// Whether the board's origin line is one of SETUP.FD's, which the folder's
// OriginIndex cannot say (0 is line 1 and no match alike); false for an
// empty line. Apart from the mapping, so that a pass pays nothing for it.
bool OriginLineInSetup(const BoardRecord& board, const MappingTables& tables);

// Sets (on) or clears bit n (1 to 32) of a flag field of 1, 2 or 4 bytes.
void SetBit(int n, bool on, int size, void* field);

// The text without the BBS's colour codes: character 3 and the one after it.
Text StripColorCodes(std::string_view text);
// The same into `out`, stopping once `room` characters are written; returns
// how many were. No other byte of `out` is touched.
std::size_t StripColorCodesInto(std::string_view text, char* out, std::size_t room);
