// ConverterSettings, the one settings record of a run, and the reader of
// QORVIN.CFG that fills its first part.
#pragma once

#include <string_view>

#include "host/dos_files.h"
#include "text/str.h"

struct ConverterSettings {
  // The directory of MBOARDS.DAT, ending in a backslash. Kept whole: the BBS
  // allows directory texts longer than DOS's 40 columns here.
  Str<255> MessageDataDir;
  // The mail processor's directory as QORVIN.CFG writes it, without a
  // trailing backslash; kept whole and in its case for the host lookup.
  Str<255> FolderPath;
  // QORVIN.CFG's character set, and so FolderPath's and the DRIVE_ lines'.
  DosCharset ConfigCharset = DosCharset::Cp437;
  bool IncludeLocal = false;
  bool IncludePassword = false;
  Str<61> Origins[21];     // 1 to 20; entry 0 is not used
  bool UserPresent[11] = {};  // 1 to 10; entry 0 is not used
  Str<23> Addresses[11];   // 0 to 10, as zone:net/node.point
};

constexpr char kConfigFileName[] = "QORVIN.CFG";

// The reader's messages: its last close rings no bell.
inline constexpr std::string_view kCannotLocateConfig = "\a\a\aUnable to locate QORVIN.CFG!";
inline constexpr std::string_view kCannotReadConfig = "\a\a\aUnable to read QORVIN.CFG!";
inline constexpr std::string_view kCannotCloseConfigAfterRead =
    "\a\a\aUnable to close QORVIN.CFG!";
inline constexpr std::string_view kCannotCloseConfig = "Unable to close QORVIN.CFG!";

// Gives every field its default, then applies QORVIN.CFG from the current
// directory; sets up the message window (rows 8 to 24) once the file is
// open. Ends the run on any failure. The file is UTF-8 when it begins with
// a byte order mark, or when it is well-formed UTF-8 and holds characters
// beyond ASCII; else it is code page 437, as a DOS editor wrote it. The
// whole file decides, for every path in it.
void ReadConfiguration(ConverterSettings& settings);

// Takes the DRIVE_ lines of QORVIN.CFG silently, so that a DOS path on the
// command line can be followed before the rest of the file is read.
void ReadDriveMappings();
