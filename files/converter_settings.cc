// QORVIN.CFG: defaults, then the keywords of the file, line by line.
#include "files/converter_settings.h"

#include <cstdio>

#include "failure/abort_run.h"
#include "failure/run_failure.h"
#include "files/config_lines.h"
#include "files/files_state.h"
#include "files/shared_text_file.h"
#include "host/dos_files.h"
#include "host/host_fs.h"
#include "host/process.h"
#include "screen/console.h"
#include "text/string_helpers.h"

namespace {

constexpr std::size_t kMaxLine = 255;
// "DRIVE_" and its letter, before a DRIVE_ line's value.
constexpr std::size_t kDriveKeywordSize = 7;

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
void SetFolderPath(int line_number, std::string_view original, ConverterSettings& settings) {
  Text trimmed = TrimLeft(TrimRight(original));
  Text value = TrimLeft(trimmed.view().substr(ConfigKeywordName(kKeyFolderPath).size()));
  NoteKeywordLine(TheFiles.config_lines, line_number, kKeyFolderPath, value);
  while (!value.empty() && value.back() == '\\') value.pop_back();
  settings.FolderPath.assign(value);
}

bool IsDriveLine(std::string_view normalised) {
  ConfigKeyword keyword = 0;
  return KeywordAtStart(normalised, &keyword) && keyword >= kKeyDriveA;
}

// The DRIVE_ lines of the file, mapped once the whole file has decided its
// character set; a later line for a letter replaces an earlier one.
struct DriveLines {
  bool given[26] = {};
  Text dirs[26];
};

// DRIVE_x maps drive x to a host directory, the rest of the line as written
// (host paths are case-sensitive, so this value is not upper-cased). A
// colon right after the letter is how users write a drive: DRIVE_C: is
// DRIVE_C. The lines are noted when `line_number` is given.
bool TakeDriveLine(std::string_view normalised, std::string_view original, DriveLines& drives,
                   int line_number = 0) {
  if (!IsDriveLine(normalised)) return false;
  char letter = normalised[kDriveKeywordSize - 1];
  Text trimmed = TrimLeft(original);
  std::string_view rest = trimmed.view().substr(kDriveKeywordSize);
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  Text value = TrimRight(TrimLeft(rest));
  // A zero byte would end the host path early and map another directory.
  if (value.view().find('\0') != std::string_view::npos) {
    if (line_number != 0) NoteZeroByteLine(TheFiles.config_lines, line_number);
    return true;
  }
  if (line_number != 0)
    NoteKeywordLine(TheFiles.config_lines, line_number, DriveKeyword(letter), value);
  drives.given[letter - 'A'] = true;
  drives.dirs[letter - 'A'] = value;
  return true;
}

void MapDrives(const DriveLines& drives, DosCharset charset) {
  for (int index = 0; index < 26; ++index)
    if (drives.given[index])
      DosMapDrive(static_cast<char>('A' + index), drives.dirs[index], charset);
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
DosCharset CharsetOf(const TextLines& lines, bool marked) {
  bool utf8 = marked || (lines.scan.beyond_ascii && Utf8ScanWellFormed(lines.scan));
  return utf8 ? DosCharset::Host : DosCharset::Cp437;
}

// A path cut at the line's limit names another directory, where the run
// would replace another FOLDER.FD: such a line is refused, not used cut.
bool IsCutPathLine(const TextLines& lines, std::string_view line) {
  if (!lines.line_cut) return false;
  ConfigKeyword keyword = 0;
  return KeywordAtStart(Normalise(line), &keyword) && IsPathKeyword(keyword);
}

void ApplyLine(int line_number, std::string_view line, ConverterSettings& settings,
               DriveLines& drives) {
  Text normalised = Normalise(line);
  if (normalised.empty() || normalised[0] == '%') return;
  ConfigKeyword keyword = 0;
  if (!KeywordAtStart(normalised, &keyword)) {
    NoteIgnoredLine(TheFiles.config_lines, line_number, normalised, line);
  } else if (keyword == kKeyFolderPath) {
    SetFolderPath(line_number, line, settings);
  } else if (keyword == kKeyIncludeLocal || keyword == kKeyIncludePassword) {
    // Anything after the keyword changes nothing: INCLUDE_LOCAL NO is on.
    (keyword == kKeyIncludeLocal ? settings.IncludeLocal : settings.IncludePassword) = true;
    NoteSwitchLine(TheFiles.config_lines, line_number, keyword,
                   normalised.size() > ConfigKeywordName(keyword).size());
  } else {
    TakeDriveLine(normalised, line, drives, line_number);
  }
}

// The image of QORVIN.CFG; TheFiles.config_file says how it was read.
std::uint8_t config_bytes[kConfigFileCapacity];

// The file that was tried, whole: run from cron or a unit, the current
// directory is not what the user has in mind.
void NoteTriedPath() { TheFiles.config_file.host_path.assign(HostAbsolutePath(DosLastHostPath())); }

void NoteReadFailure(std::string_view reason, DosFailureKind kind) {
  TheFiles.config_file.read_failed = true;
  TheFiles.config_file.reason.assign(reason);
  TheFiles.config_file.kind = kind;
}

// Notes that QORVIN.CFG failed, with the host's path and the reason kept
// when it was read.
void NoteConfigFailure() {
  NoteStepFailure(FailedStep::ReadConfiguration, kConfigFileName,
                  TheFiles.config_file.host_path.view(), TheFiles.config_file.reason.view(),
                  TheFiles.config_file.kind);
}

void NoteCutLine(int line_number) {
  char reason[64];
  std::snprintf(reason, sizeof reason, "line %d longer than %zu characters", line_number, kMaxLine);
  NoteStepFailure(FailedStep::ReadConfiguration, kConfigFileName,
                  TheFiles.config_file.host_path.view(), reason);
}

// Writes the read message and ends the run; the file was closed when it
// was taken, so only a failed close then adds its line.
[[noreturn]] void EndAfterReadFailure() {
  ConsoleWriteLine(kCannotReadConfig);
  if (TheFiles.config_file.close_status != 0) AbortRun(kCannotCloseConfigAfterRead);
  EndFailedRun();
}

// Notepad's "Unicode" and Windows PowerShell 5's > write UTF-16 with its
// byte order mark, in either order: no line of such a file would match a
// keyword, and the defaults would write another FOLDER.FD. No DOS text
// begins with those bytes (code page 437's "■ " or " ■").
bool IsUtf16(const std::uint8_t* bytes, std::size_t size) {
  return size >= 2 &&
         ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

// Applies every line of the image to `settings` and `drives`, noting what
// each line did and setting the run's warnings; the number of a path line
// longer than the limit, where it stops, else 0.
int ApplyImage(ConverterSettings& settings, DriveLines& drives) {
  drives = DriveLines();
  BeginConfigLines(TheFiles.config_lines);
  SetEndNotes("");
  TextLines lines;
  BeginTextLines(lines, config_bytes, TheFiles.config_file.size);
  bool marked = false;
  for (int line_number = 1; !AtEnd(lines); ++line_number) {
    Text line = WithoutByteOrderMark(ReadLine(lines, kMaxLine), line_number, &marked);
    if (IsCutPathLine(lines, line)) return line_number;
    ApplyLine(line_number, line, settings, drives);
  }
  settings.ConfigCharset = CharsetOf(lines, marked);
  // Printed once the terminal is given back, whatever the run's end.
  static char warnings[8192];
  FormatConfigWarnings(TheFiles.config_lines, warnings, sizeof warnings);
  SetEndNotes(warnings);
  return 0;
}

bool ImageRead() {
  return TheFiles.config_file.open_status == 0 && !TheFiles.config_file.read_failed;
}

}  // namespace

void TakeConfigFile() {
  ConfigFileTaken& taken = TheFiles.config_file;
  taken = ConfigFileTaken();
  taken.taken = true;
  SharedTextFile file;
  InitSharedTextFile(file, kConfigFileName);
  taken.open_status = OpenForReading(file);
  NoteTriedPath();
  if (taken.open_status != 0) {
    taken.reason.assign(DosLastFailureReason());
    taken.kind = DosLastFailureKind();
    return;
  }
  bool too_large = false;
  if (ReadWholeText(file, config_bytes, sizeof config_bytes, &taken.size, &too_large) != 0)
    NoteReadFailure(DosLastFailureReason(), DosLastFailureKind());
  else if (too_large)
    NoteReadFailure("longer than 1 MiB, more than any QORVIN.CFG holds", DosFailureKind::Plain);
  else if (IsUtf16(config_bytes, taken.size))
    NoteReadFailure("saved as UTF-16; save it as ANSI or UTF-8", DosFailureKind::Plain);
  taken.close_status = Close(file);
}

void ForgetConfigFile() { TheFiles.config_file = ConfigFileTaken(); }

void ReadConfiguration(ConverterSettings& settings) {
  if (TheFiles.config_file.open_status != 0) {
    NoteConfigFailure();
    AbortRun(kCannotLocateConfig);
  }

  ConsoleSetWindow(1, 8, 80, 24);
  ConsoleSetTextColor(15);
  ConsoleSetBackground(0);
  ConsoleClear();

  SetDefaults(settings);
  if (TheFiles.config_file.read_failed) {
    NoteConfigFailure();
    EndAfterReadFailure();
  }
  static DriveLines drives;
  if (int cut_line = ApplyImage(settings, drives)) {
    NoteCutLine(cut_line);
    EndAfterReadFailure();
  }
  MapDrives(drives, settings.ConfigCharset);
  if (TheFiles.config_file.close_status != 0) {
    NoteConfigFailure();
    AbortRun(kCannotCloseConfig);
  }
}

void ReadDriveMappings() {
  if (!ImageRead()) {
    // Reported at its own step; a DOS path on the command line fails first,
    // and must not send the user to the DRIVE_ lines of a file never read.
    std::string dir = HostAbsolutePath(".");
    DosNoteDrivesUnread(TheFiles.config_file.open_status == kDosFileNotFound
                            ? "no QORVIN.CFG in " + dir
                            : "QORVIN.CFG in " + dir + " not read");
    return;
  }
  static DriveLines drives;
  drives = DriveLines();
  TextLines lines;
  BeginTextLines(lines, config_bytes, TheFiles.config_file.size);
  bool marked = false;
  for (int line_number = 1; !AtEnd(lines); ++line_number) {
    Text line = WithoutByteOrderMark(ReadLine(lines, kMaxLine), line_number, &marked);
    if (!lines.line_cut) TakeDriveLine(Normalise(line), line, drives);
  }
  MapDrives(drives, CharsetOf(lines, marked));
  // The warnings of the lines, known now, so that a step failing before
  // the configuration step gives them too; that step notes them again.
  static ConverterSettings unused_settings;
  static DriveLines unused_drives;
  SetDefaults(unused_settings);
  ApplyImage(unused_settings, unused_drives);
}
