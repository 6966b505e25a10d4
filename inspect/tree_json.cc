// Writing the tree report as JSON.
#include "inspect/tree_report.h"

#include <algorithm>
#include <vector>

#include "files/mailer_setup.h"
#include "inspect/board_terms.h"
#include "inspect/escape.h"
#include "inspect/folder_diff.h"
#include "inspect/folder_fields.h"
#include "inspect/json_schema_version.h"
#include "inspect/json_writer.h"
#include "inspect/record_fields.h"

namespace {

// Writes the tree facts as one JSON object, through the single JsonWriter that each report holds.
// Head opens the root object and leaves the array "boards" open, Board adds one object to it per
// call, BoardsEnd closes the array and adds the counts, and Tail adds the waits, the changes and
// the failure before it closes the root, so the four must be called in that order. A part that the
// run did not reach keeps its key with null or an empty array, so the keys of the root object do
// not vary. A text is converted by its origin, code page 437 or the host's.
void HostField(JsonWriter& w, std::string_view key, std::string_view text) {
  JsonField(w, key, HostToUtf8Text(text));
}

// A DOS text as JSON, read in the character set of its origin.
void DosField(JsonWriter& w, std::string_view key, std::string_view text, DosCharset charset) {
  // Any charset but Cp437 is taken as the host's own text.
  if (charset == DosCharset::Cp437) Cp437Field(w, key, text);
  else HostField(w, key, text);
}

// The codes are part of what readers of the JSON compare with, unlike the sentences of the text
// form. The empty string is reached only by a value outside the three enumerators.
std::string_view ChoiceCode(BoardDirChoice choice) {
  switch (choice) {
    case BoardDirChoice::BoardListDir: return "alternate_not_asked";
    case BoardDirChoice::BoardListDirHasFile: return "board_list_dir_has_mboards";
    case BoardDirChoice::AltBoardListDir: return "board_list_dir_lacks_mboards";
  }
  return "";
}

// `reached` alone decides: with it false the count passed in is dropped, whatever it holds, and
// the key still appears.
void CountField(JsonWriter& w, std::string_view key, bool reached, std::int64_t count) {
  JsonKey(w, key);
  if (reached) JsonNumber(w, count);
  else JsonNull(w);
}

// The line that set a keyword, null when none did (the default).
void LineField(JsonWriter& w, std::string_view key, int line) {
  JsonKey(w, key);
  // 0 is the mark for no line, so a real line number must start at 1. The ignored lines use the
  // same mark for by_line.
  if (line == 0) JsonNull(w);
  else JsonNumber(w, line);
}

std::string_view IgnoredCode(IgnoredWhy why) {
  switch (why) {
    case IgnoredWhy::NoKeyword: return "no_keyword";
    case IgnoredWhy::NearKeyword: return "near_keyword";
    case IgnoredWhy::AfterTab: return "after_tab";
    case IgnoredWhy::Replaced: return "replaced";
    case IgnoredWhy::ZeroByte: return "zero_byte";
  }
  return "";
}

// Writes each kept entry with the same six keys, null where a key has no sense for its reason,
// then the number of ignored lines beyond those kept.
void IgnoredLines(JsonWriter& w, const ConfigLines& lines) {
  // The facts are const, so the used part of the array is copied before it is sorted. The sort is
  // stable: two entries of one line keep their order.
  std::vector<IgnoredLine> sorted(lines.ignored, lines.ignored + lines.ignored_count);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const IgnoredLine& a, const IgnoredLine& b) { return a.line < b.line; });
  JsonKey(w, "ignored_lines");
  JsonBeginArray(w);
  for (const IgnoredLine& ignored : sorted) {
    JsonBeginObject(w);
    JsonField(w, "line", ignored.line);
    JsonField(w, "reason", IgnoredCode(ignored.why));
    // A keyword is named for a near miss, a keyword after a tab and a replaced line. The other two
    // reasons have none to name, so what the entry holds there is not written.
    bool named = ignored.why != IgnoredWhy::NoKeyword && ignored.why != IgnoredWhy::ZeroByte;
    JsonKey(w, "keyword");
    if (named) JsonString(w, ConfigKeywordName(ignored.keyword).view());
    else JsonNull(w);
    JsonKey(w, "word");
    // The word of the line counts only where it was no keyword. A near_keyword entry so has both
    // keyword and word, no_keyword the word alone, replaced the keyword alone, and zero_byte
    // neither.
    bool worded = ignored.why == IgnoredWhy::NoKeyword || ignored.why == IgnoredWhy::NearKeyword;
    if (worded) JsonString(w, ignored.word.view());  // letters, digits and _ only
    else JsonNull(w);
    LineField(w, "by_line", ignored.by_line);
    JsonFieldBool(w, "warned", ConfigLineWarned(lines, ignored));
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonField(w, "ignored_lines_beyond", lines.ignored_beyond);
}

void Settings(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "settings");
  // Without a QORVIN.CFG read the settings would be mere defaults or empty, so the whole object is
  // null.
  if (!ConfigRead(f)) {
    JsonNull(w);
    return;
  }
  const ConverterSettings& s = f.run.settings;
  JsonBeginObject(w);
  JsonField(w, "config_charset", CharsetCode(s.ConfigCharset));
  // FOLDER_PATH is read in the charset found for the configuration, while message_data_dir below
  // is read as code page 437 whatever that charset is.
  DosField(w, "folder_path", s.FolderPath, s.ConfigCharset);
  JsonFieldBool(w, "include_local", s.IncludeLocal);
  JsonFieldBool(w, "include_password", s.IncludePassword);
  Cp437Field(w, "message_data_dir", s.MessageDataDir);
  const ConfigLines& lines = f.config_lines;
  // set_by and rest_ignored are indexed by keyword; a setting that no line gave has 0 in set_by
  // and becomes null.
  LineField(w, "folder_path_line", lines.set_by[kKeyFolderPath]);
  LineField(w, "include_local_line", lines.set_by[kKeyIncludeLocal]);
  JsonFieldBool(w, "include_local_text_ignored", lines.rest_ignored[kKeyIncludeLocal]);
  LineField(w, "include_password_line", lines.set_by[kKeyIncludePassword]);
  JsonFieldBool(w, "include_password_text_ignored", lines.rest_ignored[kKeyIncludePassword]);
  IgnoredLines(w, lines);
  JsonEndObject(w);
}

void Drives(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "drives");
  JsonBeginArray(w);
  for (const auto& [letter, root] : f.drives) {
    JsonBeginObject(w);
    JsonField(w, "letter", std::string(1, letter));
    HostField(w, "host_dir", root);
    // Without the configuration the key "line" is left out altogether; with it, the key is there
    // and null stands for a drive no line set.
    if (ConfigRead(f)) LineField(w, "line", f.config_lines.set_by[DriveKeyword(letter)]);
    JsonEndObject(w);
  }
  JsonEndArray(w);
}

// Needs STATUS.DAT for the object at all, and the configuration as well for "chosen" and "reason",
// which are null until both are read.
void BoardDirectory(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "board_dir");
  if (!StatusRead(f)) {
    JsonNull(w);
    return;
  }
  JsonBeginObject(w);
  Cp437Field(w, "board_list_dir", BoardListDir(f.run.status));
  Cp437Field(w, "alt_board_list_dir", AltBoardListDir(f.run.status));
  // The byte is written as the number it is, not as true or false, so that unusual values stay
  // visible.
  JsonField(w, "use_alt_board_list_dir", f.run.status.bytes[kUseAltBoardListDirOffset]);
  JsonKey(w, "chosen");
  // Two of the three choices lead to the same directory: BoardListDirHasFile gives
  // "board_list_dir" here and "board_list_dir_has_mboards" as the reason, which tells it from the
  // untested case.
  if (ConfigRead(f))
    JsonString(w, f.run.board_dir_choice == BoardDirChoice::AltBoardListDir ? "alt_board_list_dir"
                                                                            : "board_list_dir");
  else JsonNull(w);
  JsonKey(w, "reason");
  if (ConfigRead(f)) JsonString(w, ChoiceCode(f.run.board_dir_choice));
  else JsonNull(w);
  JsonEndObject(w);
}

void Paths(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "paths");
  JsonBeginArray(w);
  for (const PathFact& p : f.paths) {
    JsonBeginObject(w);
    JsonField(w, "role", p.role);
    // Each path carries its own charset, as the paths come from sources that do not share one. The
    // host path and the reason are host text in any case.
    DosField(w, "dos_path", p.dos_path, p.charset);
    JsonField(w, "charset", CharsetCode(p.charset));
    HostField(w, "host_path", p.host_path);
    JsonField(w, "dos_status", p.status);
    JsonField(w, "status_text", DosStatusText(p.status));
    HostField(w, "reason", p.reason);
    JsonFieldBool(w, "for_create", p.for_create);
    JsonEndObject(w);
  }
  JsonEndArray(w);
}

void Setup(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "setup");
  if (!SetupRead(f)) {
    JsonNull(w);
    return;
  }
  const ConverterSettings& s = f.run.settings;
  JsonBeginObject(w);
  // The tables are written as members of the object opened just before, so the call must stay
  // between its begin and end.
  SetupTablesJson(w, s, nullptr);
  JsonEndObject(w);
}

std::string_view OriginMatchCode(OriginMatch match) {
  switch (match) {
    case OriginMatch::Matched: return "matched";
    case OriginMatch::NotInSetup: return "not_in_setup";
    case OriginMatch::NoOriginLine: return "no_origin_line";
  }
  return "";
}

// Called for converted boards only, as the folder record of any other board has no meaning in the
// report.
void Folder(JsonWriter& w, const BoardFact& b, const ConverterSettings& s) {
  JsonBeginObject(w);
  JsonField(w, "position", b.folder_position);
  WriteFolderMembers(w, b.folder);
  int origin = FolderOriginIndex(b.folder);
  int address = FolderAddressIndex(b.folder);
  // The folder holds an index from 0 while Origins is filled from 1: index 0 reads Origins[1], and
  // the last index allowed, kOriginCount - 1, reads Origins[kOriginCount]. An index beyond that
  // gives an empty text. Addresses are counted from 0 on both sides and need no shift.
  Cp437Field(w, "origin_text", origin < kOriginCount ? s.Origins[origin + 1].view() : "");
  JsonField(w, "origin_match", OriginMatchCode(b.origin));
  Cp437Field(w, "address_text", address < kAddressCount ? s.Addresses[address].view() : "");
  JsonKey(w, "message_path_host");
  // An empty host path becomes null; the status after it is written in both cases and tells why.
  if (b.message_path_host.empty()) JsonNull(w);
  else JsonString(w, HostToUtf8Text(b.message_path_host));
  JsonField(w, "message_path_status", b.message_path_status);
  JsonEndObject(w);
}

void BoardJson(JsonWriter& w, const BoardFact& b, const ConverterSettings& s) {
  JsonBeginObject(w);
  JsonField(w, "record", b.record);
  Cp437Field(w, "name", BoardName(b.board));
  Cp437Field(w, "title", BoardTitle(b.board, s));
  BoardFieldJson(w, BoardField::Kind, b.board);
  BoardFieldJson(w, BoardField::BaseType, b.board);
  JsonField(w, "verdict", VerdictCode(b.verdict));
  JsonKey(w, "reason");
  // The reason and the folder exclude each other: a converted board has a folder and a null
  // reason, any other a reason and a null folder.
  if (b.verdict == BoardVerdict::Converted) JsonNull(w);
  else JsonString(w, VerdictReason(b.verdict, b.board));
  Cp437Field(w, "origin_line", OriginLine(b.board));
  // Only whether the board has a password is told here, not its text.
  JsonFieldBool(w, "has_password", !BoardPassword(b.board).empty());
  JsonFieldBool(w, "has_address", HasAddress(b.board));
  JsonField(w, "address", BoardAddressText(b.board));
  JsonKey(w, "folder");
  if (b.verdict == BoardVerdict::Converted) Folder(w, b, s);
  else JsonNull(w);
  JsonEndObject(w);
}

// The position counts from 1 and is that of the file the record comes from: the new list for an
// added folder, the FOLDER.FD in use for a removed one.
void FolderSummary(JsonWriter& w, const FolderRecord& folder, std::uint64_t position) {
  JsonBeginObject(w);
  JsonField(w, "position", static_cast<std::int64_t>(position));
  Cp437Field(w, "key", FolderKey(folder));
  Cp437Field(w, "title", FolderTitle(folder));
  JsonEndObject(w);
}

// A record of the FOLDER.FD in use read back for the changes.
bool OldFolder(JsonTreeReport& r, const TreeFacts& f, std::uint64_t position,
               FolderRecord* folder) {
  std::string error;
  if (ReadOldFolder(f, position, folder, &error)) return true;
  // Only the first error of the report is kept. The caller leaves the folder out of its array on
  // false, so this text is the one trace of it.
  if (r.reread_error.empty()) r.reread_error = error;
  return false;
}

void ChangedFolderJson(JsonWriter& w, const FolderRecord& was, const FolderRecord& now,
                       std::uint32_t old_position, std::size_t new_position) {
  JsonBeginObject(w);
  Cp437Field(w, "key", FolderKey(now));
  JsonField(w, "old_position", static_cast<std::int64_t>(old_position));
  JsonField(w, "new_position", static_cast<std::int64_t>(new_position));
  JsonKey(w, "fields");
  JsonBeginArray(w);
  // A folder that only moved has no differing fields: the array stays empty and the two positions
  // carry the change.
  for (FolderField field : ChangedFields(was, now)) {
    JsonBeginObject(w);
    JsonField(w, "field", FolderFieldName(field));
    JsonKey(w, "old");
    FolderFieldJson(w, field, was);
    JsonKey(w, "new");
    FolderFieldJson(w, field, now);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonEndObject(w);
}

void SettleWaits(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "settle_waits");
  JsonBeginArray(w);
  for (const SettleWait& wait : f.settle_waits) {
    JsonBeginObject(w);
    JsonField(w, "file", wait.name);
    // The wait is held in nanoseconds: 2500000000 is written as 2500.
    JsonField(w, "waited_ms", wait.waited / 1000000);
    JsonField(w, "changes", wait.changes);
    JsonFieldBool(w, "settled", wait.settled);
    JsonEndObject(w);
  }
  JsonEndArray(w);
}

// Called by Changes within its open object, so null here means the changes are known and remove no
// unusual share.
void MassRemovalJson(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "mass_removal");
  MassRemoval removal = MassRemovalOf(f);
  if (removal == MassRemoval::None) {
    JsonNull(w);
    return;
  }
  JsonBeginObject(w);
  JsonField(w, "reason",
            removal == MassRemoval::EmptyBoardList ? "board_list_empty" : "more_than_half");
  // f.match is read untested, so MassRemovalOf must give None whenever there is no match.
  JsonField(w, "removed", static_cast<std::int64_t>(f.match->removed));
  JsonField(w, "of", static_cast<std::int64_t>(f.old_file.folders));
  JsonEndObject(w);
}

// Writes two keys, the state of the file in use and the changes against it. It takes the whole
// report and not just the writer, since a record that cannot be read back sets reread_error.
void Changes(JsonTreeReport& r, const TreeFacts& f) {
  JsonWriter& w = r.json;
  JsonKey(w, "old_folder_file");
  if (f.failure) {
    JsonNull(w);
  } else {
    JsonBeginObject(w);
    JsonFieldBool(w, "present", f.old_file.present);
    JsonKey(w, "error");
    if (f.old_file.error.empty()) JsonNull(w);
    else JsonString(w, HostToUtf8Text(f.old_file.error));
    JsonField(w, "folders", static_cast<std::int64_t>(f.old_file.folders));
    JsonField(w, "trailing_bytes", static_cast<std::int64_t>(f.old_file.trailing_bytes));
    JsonEndObject(w);
  }
  JsonKey(w, "changes");
  // With an unreadable file nothing can be compared; the error just written under
  // "old_folder_file" says why the changes are null.
  if (f.failure || !f.old_file.error.empty()) {
    JsonNull(w);
    return;
  }
  // Without a FOLDER.FD yet, every folder is added.
  FolderMatch none;
  if (!f.match) {
    // Both vectors must be as long as the new list, since the loops below index them by folder.
    // old_matched stays empty, so the loop of removed folders does not run.
    none.change_of_new.assign(f.new_folders.size, FolderChange::Added);
    none.old_of_new.assign(f.new_folders.size, 0);
  }
  const FolderMatch& m = f.match ? *f.match : none;
  JsonBeginObject(w);
  MassRemovalJson(w, f);
  JsonField(w, "match", "board_number_or_message_path");
  JsonKey(w, "added");
  JsonBeginArray(w);
  // Positions count from 1 and the vectors from 0: folder 1 has its change in change_of_new[0].
  for (std::size_t n = 1; n <= f.new_folders.size; ++n)
    if (m.change_of_new[n - 1] == FolderChange::Added)
      FolderSummary(w, FolderListAt(f.new_folders, n), n);
  JsonEndArray(w);
  JsonKey(w, "removed");
  JsonBeginArray(w);
  // One record serves both loops below; it is used only after OldFolder has filled it and returned
  // true.
  FolderRecord was{};
  for (std::uint64_t o = 1; o <= m.old_matched.size(); ++o)
    if (!m.old_matched[o - 1] && OldFolder(r, f, o, &was)) FolderSummary(w, was, o);
  JsonEndArray(w);
  JsonKey(w, "changed");
  JsonBeginArray(w);
  for (std::size_t n = 1; n <= f.new_folders.size; ++n) {
    FolderChange change = m.change_of_new[n - 1];
    if (change != FolderChange::Moved && change != FolderChange::Changed) continue;
    std::uint32_t o = m.old_of_new[n - 1];
    if (OldFolder(r, f, o, &was)) ChangedFolderJson(w, was, FolderListAt(f.new_folders, n), o, n);
  }
  JsonEndArray(w);
  JsonField(w, "unchanged", static_cast<std::int64_t>(m.unchanged));
  JsonEndObject(w);
}

void Failure(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "failure");
  if (!f.failure) {
    JsonNull(w);
    return;
  }
  JsonBeginObject(w);
  JsonField(w, "step", FailedStepName(f.failure->step));
  JsonKey(w, "messages");
  JsonBeginArray(w);
  std::string_view messages = f.failure->messages;
  while (!messages.empty()) {
    // Cuts the messages at each newline: "a\nb\n" gives "a" and "b", with no empty string after
    // the last newline. Without a newline, npos makes substr take all that is left, and the empty
    // view ends the loop.
    std::size_t end = messages.find('\n');
    JsonString(w, Cp437ToUtf8Text(messages.substr(0, end)));
    messages = end == std::string_view::npos ? "" : messages.substr(end + 1);
  }
  JsonEndArray(w);
  HostField(w, "host_path", f.failure->host_path);
  HostField(w, "reason", f.failure->reason);
  JsonKey(w, "as_owner");
  if (f.failure->as_owner.empty()) JsonNull(w);
  else JsonString(w, HostToUtf8Text(f.failure->as_owner));
  JsonEndObject(w);
}

// Whose rights the look had.
void RunAs(JsonWriter& w, const TreeFacts& f) {
  JsonKey(w, "run_as");
  JsonBeginObject(w);
  JsonKey(w, "user");
  // The name and the uid are known independently of each other, so either may be null while the
  // other is given.
  if (f.run_as.known) JsonString(w, HostToUtf8Text(f.run_as.name));
  else JsonNull(w);
  JsonKey(w, "uid");
  if (f.run_as.numbered) JsonNumber(w, f.run_as.uid);
  else JsonNull(w);
  JsonFieldBool(w, "tree_owner", f.as_tree_owner);
  JsonKey(w, "owner_of");
  // owner_of has a value only if the run takes the owner's rights; it says which of the two the
  // owner was read from.
  if (!f.as_tree_owner) JsonNull(w);
  else JsonString(w, f.tree_owner.by_directory ? "status_dat_directory" : "status_dat");
  JsonEndObject(w);
}

}  // namespace

// Returns with two levels open, the root object and the array of boards, for the later calls to
// fill and close.
void JsonTreeReport::Head(const TreeFacts& facts) {
  JsonWriter& w = json;
  JsonBeginObject(w);
  JsonField(w, "schema", kJsonSchemaVersion);
  JsonField(w, "form", "tree");
  HostField(w, "argument", facts.argument);
  HostField(w, "status_dir", facts.status_dir);
  HostField(w, "current_dir", facts.current_dir);
  RunAs(w, facts);
  Settings(w, facts);
  Drives(w, facts);
  BoardDirectory(w, facts);
  Paths(w, facts);
  Setup(w, facts);
  JsonKey(w, "boards");
  JsonBeginArray(w);
}

void JsonTreeReport::Board(const TreeFacts& facts, const BoardFact& b) {
  BoardJson(json, b, facts.run.settings);
}

void JsonTreeReport::BoardsEnd(const TreeFacts& facts) {
  JsonWriter& w = json;
  // Closes the array that Head opened; the counts belong to the root object and can only follow
  // it.
  JsonEndArray(w);
  // A run that stopped before the pass never counted: null, not 0.
  CountField(w, "board_records", SetupRead(facts), facts.board_records);
  CountField(w, "folder_count", SetupRead(facts),
             static_cast<std::int64_t>(facts.new_folders.size));
  CountField(w, "origins_not_in_setup", SetupRead(facts), facts.origins_not_in_setup);
  JsonFieldBool(w, "board_list_changed", facts.board_list_changed);
}

void JsonTreeReport::Tail(const TreeFacts& facts) {
  JsonWriter& w = json;
  SettleWaits(w, facts);
  Changes(*this, facts);
  Failure(w, facts);
  // Tells only whether the run would fail; a record that could not be read back does not enter
  // into it.
  JsonFieldBool(w, "ok", !facts.failure);
  JsonEndObject(w);
}
