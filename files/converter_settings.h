// ConverterSettings, the one settings record of a run, and the reader of
// QORVIN.CFG that fills its first part.
#pragma once

#include "text/str.h"

struct ConverterSettings {
  // The directory of MBOARDS.DAT, ending in a backslash. Kept whole: the BBS
  // allows directory texts longer than DOS's 40 columns here.
  Str<255> MessageDataDir;
  Str<79> FolderPath;  // the mail processor's directory, no trailing backslash
  bool IncludeLocal = false;
  bool IncludePassword = false;
  Str<61> Origins[21];     // 1 to 20; entry 0 is not used
  bool UserPresent[11] = {};  // 1 to 10; entry 0 is not used
  Str<23> Addresses[11];   // 0 to 10, as zone:net/node.point
};

constexpr char kConfigFileName[] = "QORVIN.CFG";

// Gives every field its default, then applies QORVIN.CFG from the current
// directory; sets up the message window (rows 8 to 24) once the file is
// open. Ends the run on any failure.
void ReadConfiguration(ConverterSettings& settings);

// Takes the DRIVE_ lines of QORVIN.CFG silently, so that a DOS path on the
// command line can be followed before the rest of the file is read.
void ReadDriveMappings();
