// ConverterSettings, the one settings record of a run, and the reader of
// QORVIN.CFG that fills its first part.
#pragma once

#include <cstddef>
#include <cstdint>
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
  Str<61> Origins[21];        // 1 to 20; entry 0 is not used
  bool UserPresent[11] = {};  // 1 to 10; entry 0 is not used
  Str<23> Addresses[11];      // 0 to 10, as zone:net/node.point
};

constexpr char kConfigFileName[] = "QORVIN.CFG";

// The reader's messages: its last close rings no bell.
inline constexpr std::string_view kCannotLocateConfig = "\a\a\aUnable to locate QORVIN.CFG!";
inline constexpr std::string_view kCannotReadConfig = "\a\a\aUnable to read QORVIN.CFG!";
inline constexpr std::string_view kCannotCloseConfigAfterRead = "\a\a\aUnable to close QORVIN.CFG!";
inline constexpr std::string_view kCannotCloseConfig = "Unable to close QORVIN.CFG!";

// QORVIN.CFG is read once, whole, from the current directory, by the
// user who started the run and before anything of the BBS's tree is
// opened; the drive mappings and the configuration step both parse that
// one image, and a failure of the reading is reported at the
// configuration step, where it always was. A QORVIN.CFG holds a few
// lines: a file longer than this, with no Ctrl-Z to end its text within
// it, is refused rather than read in part.
inline constexpr std::size_t kConfigFileCapacity = 1024 * 1024;

// How the reading of QORVIN.CFG went.
struct ConfigFileTaken {
  bool taken = false;             // TakeConfigFile has run since the last forget
  std::uint16_t open_status = 0;  // the failed open's DOS code, else 0
  bool read_failed = false;       // opened, but not read whole (reason says why)
  std::uint16_t close_status = 0;
  Str<4095> host_path;  // the file tried, absolute
  Str<255> reason;      // of a failed open or read
  DosFailureKind kind = DosFailureKind::None;
  std::size_t size = 0;  // bytes of the image
};

// How it went is TheFiles.config_file (files_state.h).

// Reads QORVIN.CFG whole into the image; reports nothing.
void TakeConfigFile();
// Forgets the image, for a run begun again.
void ForgetConfigFile();

// Gives every field its default, then applies the QORVIN.CFG taken; sets
// up the message window (rows 8 to 24) once the file is known to have
// opened. Ends the run on any failure of the file, its reading included.
// The file is UTF-8 when it begins with a byte order mark, or when it is
// well-formed UTF-8 and holds characters beyond ASCII; else it is code
// page 437, as a DOS editor wrote it. The whole file decides, for every
// path in it.
void ReadConfiguration(ConverterSettings& settings);

// Takes the DRIVE_ lines of the QORVIN.CFG taken, silently, so that a DOS
// path on the command line can be followed before the rest of the file is
// applied.
void ReadDriveMappings();
