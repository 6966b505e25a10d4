// What the lines of QORVIN.CFG did, and the warnings for near misses.
#include "files/config_lines.h"

#include <cstdio>

namespace {

// The index of each name is its keyword number, so the order must match kKeyFolderPath,
// kKeyIncludeLocal and kKeyIncludePassword. The DRIVE_ names are built in ConfigKeywordName
// instead.
constexpr std::string_view kSwitchAndPathNames[] = {"FOLDER_PATH", "INCLUDE_LOCAL",
                                                    "INCLUDE_PASSWORD"};

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Letters added, dropped, changed or two neighbours swapped, counted up to
// 3: only "one or two" matters, so longer words are not compared.
int EditsBetween(std::string_view a, std::string_view b) {
  constexpr int kFar = 3;
  // Bounds the table below: a longer word returns before the table is touched, so no index passes
  // kLongest.
  constexpr std::size_t kLongest = 24;
  std::size_t longer = a.size() > b.size() ? a.size() : b.size();
  std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
  // The difference in length is the least number of edits possible: FOLDER against FOLDER_PATH
  // already needs 5.
  if (longer - shorter >= kFar || longer > kLongest) return kFar;
  // d[i][j] is the edits that turn the first i characters of `a` into the first j of `b`.
  int d[kLongest + 1][kLongest + 1];
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      int best = d[i - 1][j - 1] + (a[i - 1] != b[j - 1]);
      if (d[i - 1][j] + 1 < best) best = d[i - 1][j] + 1;
      if (d[i][j - 1] + 1 < best) best = d[i][j - 1] + 1;
      // Two swapped neighbours cost one edit, not two changes: FOLDER_PTAH is 1 from FOLDER_PATH.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] &&
          d[i - 2][j - 2] + 1 < best)
        best = d[i - 2][j - 2] + 1;
      d[i][j] = best;
    }
  return d[a.size()][b.size()] < kFar ? d[a.size()][b.size()] : kFar;
}

// substr stops at the end of a shorter text, which then compares unequal.
bool BeginsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Gives null once the list is full, when the line is only counted; callers must check before
// filling in more.
IgnoredLine* AddIgnored(ConfigLines& lines, int line, IgnoredWhy why) {
  if (lines.ignored_count == kMaxIgnoredLines) {
    ++lines.ignored_beyond;
    return nullptr;
  }
  IgnoredLine& ignored = lines.ignored[lines.ignored_count++];
  // BeginConfigLines resets only the count, so the slot may still hold the word or by_line of an
  // earlier pass.
  ignored = IgnoredLine();
  ignored.line = line;
  ignored.why = why;
  return &ignored;
}

}  // namespace

bool KeywordAtStart(std::string_view normalised, ConfigKeyword* keyword) {
  // Only the start is compared, so text directly after the name still counts as the keyword.
  for (ConfigKeyword k = 0; k < kKeyDriveA; ++k)
    if (BeginsWith(normalised, kSwitchAndPathNames[k])) {
      *keyword = k;
      return true;
    }
  // The size is checked before index 6 is read. DRIVE_1 fails the letter test and is no keyword.
  if (BeginsWith(normalised, "DRIVE_") && normalised.size() > 6 && normalised[6] >= 'A' &&
      normalised[6] <= 'Z') {
    *keyword = DriveKeyword(normalised[6]);
    return true;
  }
  return false;
}

// Relies on the drives being numbered last.
bool IsPathKeyword(ConfigKeyword keyword) {
  return keyword == kKeyFolderPath || keyword >= kKeyDriveA;
}

// Keyword 5 gives 'A' + 2, so DRIVE_C. The number must be below kConfigKeywords.
Str<16> ConfigKeywordName(ConfigKeyword keyword) {
  if (keyword < kKeyDriveA) return Str<16>(kSwitchAndPathNames[keyword]);
  Str<16> name("DRIVE_");
  name.push_back(static_cast<char>('A' + (keyword - kKeyDriveA)));
  return name;
}

// Must run before each pass over the file; otherwise the second pass would note the lines of the
// first as replaced.
void BeginConfigLines(ConfigLines& lines) {
  for (int& line : lines.set_by) line = 0;
  for (bool& rest : lines.rest_ignored) rest = false;
  for (int& line : lines.tab_in_value) line = 0;
  lines.ignored_count = 0;
  lines.ignored_beyond = 0;
}

void NoteKeywordLine(ConfigLines& lines, int line, ConfigKeyword keyword, std::string_view value) {
  // Lines count from 1, so 0 can mean that no line has set the keyword yet.
  if (int earlier = lines.set_by[keyword]) {
    if (IgnoredLine* replaced = AddIgnored(lines, earlier, IgnoredWhy::Replaced)) {
      replaced->keyword = keyword;
      replaced->by_line = line;
    }
  }
  lines.set_by[keyword] = line;
  // Written for every line that counts, so a later line without a tab clears the warning of the
  // one it replaces.
  lines.tab_in_value[keyword] = !value.empty() && value[0] == '\t' ? line : 0;
}

void NoteSwitchLine(ConfigLines& lines, int line, ConfigKeyword keyword, bool rest) {
  // A repeated switch changes nothing, so it is not noted as replaced, and rest_ignored stays that
  // of the first line.
  if (lines.set_by[keyword] != 0) return;
  lines.set_by[keyword] = line;
  lines.rest_ignored[keyword] = rest;
}

void NoteIgnoredLine(ConfigLines& lines, int line, std::string_view normalised,
                     std::string_view original) {
  ConfigKeyword keyword = 0;
  // A tab in front hides the keyword from KeywordAtStart, so the search is repeated behind the
  // blanks.
  if (!normalised.empty() && normalised[0] == '\t') {
    std::size_t start = normalised.find_first_not_of(" \t");
    if (start != std::string_view::npos && KeywordAtStart(normalised.substr(start), &keyword)) {
      if (IgnoredLine* ignored = AddIgnored(lines, line, IgnoredWhy::AfterTab))
        ignored->keyword = keyword;
      return;
    }
  }
  std::size_t length = 0;
  while (length < normalised.size() && IsWordChar(normalised[length])) ++length;
  // Normalising trimmed the line's front only of spaces: the word stands
  // at the same place in the line as written.
  std::size_t front = original.find_first_not_of(' ');
  std::string_view word = front == std::string_view::npos ? std::string_view()
                                                          : original.substr(front, length);
  // "FOLDERPATH C:\FD2" has length 10 here; the keyword found is FOLDER_PATH, and the word kept is
  // "FolderPath" as written.
  bool near = length > 0 && NearestKeyword(normalised.substr(0, length), &keyword);
  IgnoredLine* ignored = AddIgnored(lines, line,
                                    near ? IgnoredWhy::NearKeyword : IgnoredWhy::NoKeyword);
  if (ignored == nullptr) return;
  // Meaningful only for NearKeyword: on a tie NearestKeyword returns false but has already stored
  // a drive.
  ignored->keyword = keyword;
  ignored->word.assign(word);
}

void NoteZeroByteLine(ConfigLines& lines, int line) {
  AddIgnored(lines, line, IgnoredWhy::ZeroByte);
}

bool NearestKeyword(std::string_view word, ConfigKeyword* keyword) {
  for (ConfigKeyword k = 0; k < kKeyDriveA; ++k)
    if (EditsBetween(word, kSwitchAndPathNames[k]) <= 2) {
      *keyword = k;
      return true;
    }
  // `found` counts the drives at the best distance. DRIVEC is 1 from DRIVE_C and 2 from the
  // others, so it ends at 1; DRIVE_1 is 1 from all 26 and is refused.
  int best = 3, found = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    ConfigKeyword k = DriveKeyword(letter);
    int edits = EditsBetween(word, ConfigKeywordName(k).view());
    if (edits < best) {
      best = edits;
      found = 1;
      *keyword = k;
    } else if (edits == best) {
      ++found;
    }
  }
  // "DRIVE" is as near to every drive: which one was meant is not known.
  return best <= 2 && found == 1;
}

// Final only after the whole file is noted, since a later line may still set the keyword.
bool ConfigLineWarned(const ConfigLines& lines, const IgnoredLine& ignored) {
  bool meant = ignored.why == IgnoredWhy::NearKeyword || ignored.why == IgnoredWhy::AfterTab;
  // Another line sets the keyword: this one is left on purpose, perhaps
  // an old value kept.
  return meant && lines.set_by[ignored.keyword] == 0;
}

// Needs a capacity of at least 1 for the ending zero, which the returned length leaves out.
std::size_t FormatConfigWarnings(const ConfigLines& lines, char* out, std::size_t capacity) {
  std::size_t used = 0;
  out[0] = 0;
  // One line; a line that does not fit whole is left out.
  auto put = [&](int line, std::string_view first, std::string_view then, std::string_view keyword,
                 std::string_view last) {
    int n = std::snprintf(out + used, capacity - used, "qorvin: QORVIN.CFG:%d: %.*s%.*s%.*s%.*s\n",
                          line, static_cast<int>(first.size()), first.data(),
                          static_cast<int>(then.size()), then.data(),
                          static_cast<int>(keyword.size()), keyword.data(),
                          static_cast<int>(last.size()), last.data());
    // snprintf returns the length the whole line needs, even when it was cut. `used` then stays
    // put and the zero below wipes the partial line; a shorter later line may still fit.
    if (n > 0 && used + static_cast<std::size_t>(n) < capacity) used += n;
    out[used] = 0;
  };
  for (int i = 0; i < lines.ignored_count; ++i) {
    const IgnoredLine& ignored = lines.ignored[i];
    if (!ConfigLineWarned(lines, ignored)) continue;
    Str<16> name = ConfigKeywordName(ignored.keyword);
    if (ignored.why == IgnoredWhy::NearKeyword)
      put(ignored.line, ignored.word.view(), " is ignored (", name.view(), "?)");
    else if (ignored.why == IgnoredWhy::AfterTab)
      put(ignored.line, name.view(), " after a tab is ignored (indent with spaces)", "", "");
  }
  // These follow the ignored lines and go by keyword number, not by line number.
  for (ConfigKeyword k = 0; k < kConfigKeywords; ++k)
    if (lines.tab_in_value[k] != 0 && IsPathKeyword(k))
      put(lines.tab_in_value[k], "the tab after ", ConfigKeywordName(k).view(),
          " is taken into its directory (put a space there)", "");
  return used;
}
