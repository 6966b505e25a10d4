// What each line of QORVIN.CFG did: the line that gave each setting, and
// every line that gave none, with why; and the warnings a run prints for
// the lines that look meant as a keyword but are none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/str.h"

// The keywords by number: FOLDER_PATH, INCLUDE_LOCAL, INCLUDE_PASSWORD,
// then DRIVE_A to DRIVE_Z.
using ConfigKeyword = std::uint8_t;
inline constexpr ConfigKeyword kKeyFolderPath = 0;
inline constexpr ConfigKeyword kKeyIncludeLocal = 1;
inline constexpr ConfigKeyword kKeyIncludePassword = 2;
inline constexpr ConfigKeyword kKeyDriveA = 3;
inline constexpr int kConfigKeywords = kKeyDriveA + 26;

inline ConfigKeyword DriveKeyword(char letter) {
  return static_cast<ConfigKeyword>(kKeyDriveA + (letter - 'A'));
}
// "FOLDER_PATH", ..., "DRIVE_C".
Str<16> ConfigKeywordName(ConfigKeyword keyword);
// The keyword a line begins with, the line trimmed of spaces and
// upper-cased; false for a line of no keyword. The one rule of which line
// is which keyword, for the settings and the notes alike.
bool KeywordAtStart(std::string_view normalised, ConfigKeyword* keyword);
// FOLDER_PATH and the DRIVE_ lines, whose values are directories.
bool IsPathKeyword(ConfigKeyword keyword);

// Why a line that is neither blank nor a comment gives no setting.
enum class IgnoredWhy : std::uint8_t {
  NoKeyword,    // no keyword begins it, and none is near its first word
  NearKeyword,  // its first word is one or two letters away from `keyword`
  AfterTab,     // `keyword` stands behind a tab, and a tab is no blank here
  Replaced,     // a later line of the same keyword (`by_line`) replaces it
  ZeroByte,     // a DRIVE_ line whose directory holds a zero byte
};

struct IgnoredLine {
  int line = 0;  // from 1
  IgnoredWhy why = IgnoredWhy::NoKeyword;
  ConfigKeyword keyword = 0;  // for NearKeyword, AfterTab and Replaced
  int by_line = 0;            // for Replaced
  Str<32> word;               // its first word as written (NoKeyword, NearKeyword)
};

inline constexpr int kMaxIgnoredLines = 64;

struct ConfigLines {
  int set_by[kConfigKeywords] = {};  // the line whose keyword counts; 0: none
  // INCLUDE_LOCAL and INCLUDE_PASSWORD with text after the keyword, which
  // changes nothing (INCLUDE_LOCAL NO switches it on).
  bool rest_ignored[kConfigKeywords] = {};
  // FOLDER_PATH or a DRIVE_ line whose value begins with a tab, taken into
  // the directory: the line that does.
  int tab_in_value[kConfigKeywords] = {};
  IgnoredLine ignored[kMaxIgnoredLines];
  int ignored_count = 0;
  int ignored_beyond = 0;  // ignored lines past the first kMaxIgnoredLines
};

// The run's are TheFiles.config_lines (files_state.h).

// The lines are noted as the configuration step applies them, in order.
void BeginConfigLines(ConfigLines& lines);
// A keyword line that counts; an earlier FOLDER_PATH or line of the same
// drive is then noted as replaced, and `value` (what follows the keyword
// and its spaces) tells a tab taken into the directory.
void NoteKeywordLine(ConfigLines& lines, int line, ConfigKeyword keyword, std::string_view value);
// INCLUDE_LOCAL or INCLUDE_PASSWORD: only the first line counts as the one
// that set it; `rest` tells text after the keyword.
void NoteSwitchLine(ConfigLines& lines, int line, ConfigKeyword keyword, bool rest);
// A line that is not blank, not a comment and no keyword: why it is
// ignored. `normalised` as the keywords are looked for, `original` the
// line as written.
void NoteIgnoredLine(ConfigLines& lines, int line, std::string_view normalised,
                     std::string_view original);
void NoteZeroByteLine(ConfigLines& lines, int line);

// The keyword whose name is one or two letters (added, dropped, changed or
// two swapped) away from `word`, upper-cased; false when none is, or when
// several drives are equally near.
bool NearestKeyword(std::string_view word, ConfigKeyword* keyword);

// Whether a run warns of this ignored line: meant as a keyword (near it, or
// behind a tab) that no other line sets.
bool ConfigLineWarned(const ConfigLines& lines, const IgnoredLine& ignored);

// The warning lines of a run, each ending in a line feed: a line meant as
// a keyword that no other line sets (`qorvin: QORVIN.CFG:1: FOLDERPATH is
// ignored (FOLDER_PATH?)`), and a tab taken into a directory.
std::size_t FormatConfigWarnings(const ConfigLines& lines, char* out, std::size_t capacity);
