// Everything the files layer keeps between calls, in one record: the open
// mode and the last open's error, the settle time and the run's waits,
// how QORVIN.CFG was read and what its lines did. The bytes of QORVIN.CFG
// are a buffer beside the code that reads them (converter_settings.cc),
// which mean something only as far as config_file.size says.
#pragma once

#include <cstdint>

#include "files/config_lines.h"
#include "files/converter_settings.h"
#include "files/settle.h"

struct FilesState {
  // The access-and-sharing byte passed to every open (share_mode.h).
  std::uint8_t open_mode = 2;
  // The DOS error code of the last failed open, 0 after a good one.
  std::uint16_t last_dos_error = 0;
  SettleState settle;
  ConfigFileTaken config_file;
  ConfigLines config_lines;
};

extern FilesState TheFiles;

// Empties the record for a run begun again in-process: the open mode as
// at the start, no error, nothing of QORVIN.CFG read, and the settle time
// 0, as steps run in-process read what their caller has just made (as the
// tests' programs do with --settle=0); a test of the rule sets its own.
void ResetFiles();
