// QORVIN.CFG: defaults, then the keywords of the file, line by line.
#include "files/converter_settings.h"

#include <cstdio>

#include "failure/abort_run.h"
#include "failure/run_failure.h"
#include "files/shared_text_file.h"
#include "host/dos_files.h"
#include "host/host_fs.h"
#include "screen/console.h"
#include "text/string_helpers.h"

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr std::string_view kFolderPath = "FOLDER_PATH";
constexpr std::string_view kIncludeLocal = "INCLUDE_LOCAL";
constexpr std::string_view kIncludePassword = "INCLUDE_PASSWORD";
constexpr std::string_view kDrive = "DRIVE_";

bool BeginsWith(std::string_view line, std::string_view keyword) {
  return line.substr(0, keyword.size()) == keyword;
}

void SetDefaults(ConverterSettings& settings) {
  settings.MessageDataDir.assign("C:\\BBS\\DFILES\\");
  settings.FolderPath.assign("C:\\FD");
  settings.ConfigCharset = DosCharset::Cp437;
  settings.IncludeLocal = false;
  settings.IncludePassword = false;
  for (auto& origin : settings.Origins) origin.clear();
  for (bool& present : settings.UserPresent) present = false;
  for (auto& address : settings.Addresses) address.clear();
}

// FOLDER_PATH's value, in the case the line writes it (host names have
// case): after the keyword, leading spaces and trailing backslashes removed.
void SetFolderPath(std::string_view original, ConverterSettings& settings) {
  Text trimmed = TrimLeft(TrimRight(original));
  Text value = TrimLeft(trimmed.view().substr(kFolderPath.size()));
  while (!value.empty() && value.back() == '\\') value.pop_back();
  settings.FolderPath.assign(value);
}

bool IsDriveLine(std::string_view normalised) {
  if (!BeginsWith(normalised, kDrive) || normalised.size() <= kDrive.size()) return false;
  char letter = normalised[kDrive.size()];
  return letter >= 'A' && letter <= 'Z';
}

// The DRIVE_ lines of the file, mapped once the whole file has decided its
// character set; a later line for a letter replaces an earlier one.
struct DriveLines {
  bool given[26] = {};
  Text dirs[26];
};

// DRIVE_x maps drive x to a host directory, the rest of the line as written
// (host paths are case-sensitive, so this value is not upper-cased).
bool TakeDriveLine(std::string_view normalised, std::string_view original, DriveLines& drives) {
  if (!IsDriveLine(normalised)) return false;
  int index = normalised[kDrive.size()] - 'A';
  Text trimmed = TrimLeft(original);
  Text value = TrimRight(TrimLeft(trimmed.view().substr(kDrive.size() + 1)));
  // A zero byte would end the host path early and map another directory.
  if (value.view().find('\0') != std::string_view::npos) return true;
  drives.given[index] = true;
  drives.dirs[index] = value;
  return true;
}

void MapDrives(const DriveLines& drives, DosCharset charset) {
  for (int index = 0; index < 26; ++index)
    if (drives.given[index]) DosMapDrive(static_cast<char>('A' + index), drives.dirs[index], charset);
}

Text Normalise(std::string_view line) { return UpperCase(TrimLeft(TrimRight(line))); }

// Some editors begin a UTF-8 file with a byte order mark. No line of a DOS
// QORVIN.CFG starts with those three characters (code page 437's "∩╗┐"),
// and taken for text they would hide the first line's keyword.
Text WithoutByteOrderMark(const Text& line, int line_number, bool* marked) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (line_number != 1 || line.view().substr(0, kMark.size()) != kMark) return line;
  *marked = true;
  return Text(line.view().substr(kMark.size()));
}

// Once the whole text has been read: the file's character set.
DosCharset CharsetOf(const SharedTextFile& file, bool marked) {
  bool utf8 = marked || (file.scan.beyond_ascii && Utf8ScanWellFormed(file.scan));
  return utf8 ? DosCharset::Host : DosCharset::Cp437;
}

// A path cut at the line's limit names another directory, where the run
// would replace another FOLDER.FD: such a line is refused, not used cut.
bool IsCutPathLine(const SharedTextFile& file, std::string_view line) {
  if (!file.line_cut) return false;
  Text normalised = Normalise(line);
  return BeginsWith(normalised, kFolderPath) || IsDriveLine(normalised);
}

void ApplyLine(std::string_view line, ConverterSettings& settings, DriveLines& drives) {
  Text normalised = Normalise(line);
  if (normalised.empty() || normalised[0] == '%') return;
  if (BeginsWith(normalised, kFolderPath)) SetFolderPath(line, settings);
  else if (BeginsWith(normalised, kIncludeLocal)) settings.IncludeLocal = true;
  else if (BeginsWith(normalised, kIncludePassword)) settings.IncludePassword = true;
  else TakeDriveLine(normalised, line, drives);
}

// The file that was tried, whole: run from cron or a unit, the current
// directory is not what the user has in mind.
std::string TriedConfigPath() { return HostAbsolutePath(DosLastHostPath()); }

// Notes that reading QORVIN.CFG failed, with the host's path and reason.
void NoteConfigFailure() {
  NoteStepFailureOfDos(FailedStep::ReadConfiguration, kConfigFileName, TriedConfigPath());
}

void NoteCutLine(int line_number) {
  char reason[64];
  std::snprintf(reason, sizeof reason, "line %d longer than %zu characters", line_number,
                kMaxLine);
  NoteStepFailure(FailedStep::ReadConfiguration, kConfigFileName, TriedConfigPath(), reason);
}

// Writes the read message, closes the file and ends the run.
[[noreturn]] void EndAfterReadFailure(SharedTextFile& file) {
  ConsoleWriteLine(kCannotReadConfig);
  if (Close(file) != 0) AbortRun(kCannotCloseConfigAfterRead);
  EndFailedRun();
}

}  // namespace

void ReadConfiguration(ConverterSettings& settings) {
  SharedTextFile file;
  InitSharedTextFile(file, kConfigFileName);
  if (OpenForReading(file) != 0) {
    NoteConfigFailure();
    AbortRun(kCannotLocateConfig);
  }

  ConsoleSetWindow(1, 8, 80, 24);
  ConsoleSetTextColor(15);
  ConsoleSetBackground(0);
  ConsoleClear();

  SetDefaults(settings);
  static DriveLines drives;
  drives = DriveLines();
  bool marked = false;
  for (int line_number = 1; !AtEnd(file); ++line_number) {
    Text line;
    if (ReadLine(file, kMaxLine, &line) != 0) {
      NoteConfigFailure();
      EndAfterReadFailure(file);
    }
    line = WithoutByteOrderMark(line, line_number, &marked);
    if (IsCutPathLine(file, line)) {
      NoteCutLine(line_number);
      EndAfterReadFailure(file);
    }
    ApplyLine(line, settings, drives);
  }
  settings.ConfigCharset = CharsetOf(file, marked);
  MapDrives(drives, settings.ConfigCharset);
  if (Close(file) != 0) {
    NoteConfigFailure();
    AbortRun(kCannotCloseConfig);
  }
}

void ReadDriveMappings() {
  SharedTextFile file;
  InitSharedTextFile(file, kConfigFileName);
  if (std::uint16_t status = OpenForReading(file)) {
    // Reported at its own step; a DOS path on the command line fails first,
    // and must not send the user to the DRIVE_ lines of a file never read.
    std::string dir = HostAbsolutePath(".");
    DosNoteDrivesUnread(status == kDosFileNotFound ? "no QORVIN.CFG in " + dir
                                                   : "QORVIN.CFG in " + dir + " not read");
    return;
  }
  static DriveLines drives;
  drives = DriveLines();
  bool marked = false;
  for (int line_number = 1; !AtEnd(file); ++line_number) {
    Text line;
    if (ReadLine(file, kMaxLine, &line) != 0) break;
    line = WithoutByteOrderMark(line, line_number, &marked);
    if (!file.line_cut) TakeDriveLine(Normalise(line), line, drives);
  }
  MapDrives(drives, CharsetOf(file, marked));
  Close(file);
}
