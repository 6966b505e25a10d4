// `qorvin-inspect --file PATH`: every field of STATUS.DAT, SETUP.FD,
// MBOARDS.DAT or FOLDER.FD that the program knows, record by record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inspect/escape.h"
#include "inspect/output.h"

enum class DumpType : std::uint8_t { Status, Setup, Boards, Folders };

// By the file's own name, ignoring case: STATUS.DAT, SETUP.FD, MBOARDS.DAT,
// FOLDER.FD.
std::optional<DumpType> DumpTypeOfName(std::string_view path);
// By the word of --type: status, setup, boards, folders.
std::optional<DumpType> DumpTypeOfWord(std::string_view word);
std::string_view DumpTypeWord(DumpType type);

struct DumpResult {
  std::string err;  // for standard error: why a file could not be read
  // 0; 1 when the file cannot be read or qorvin would refuse it (no whole
  // STATUS.DAT or SETUP.FD record, a partial board record).
  int exit_code = 0;
};

// Writes the dump to `out` as the file is read, a record at a time.
DumpResult DumpFile(const std::string& path, DumpType type, bool json, OutputCharset charset,
                    Output& out);
