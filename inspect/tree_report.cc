// Writing the tree report as text.
#include "inspect/tree_report.h"

#include "files/mailer_setup.h"
#include "inspect/board_terms.h"
#include "inspect/folder_diff.h"
#include "inspect/folder_fields.h"

namespace {

// Builds the whole text report in one string. TreeReportText makes a Report, hands it by reference
// to one section function after another in reading order, and returns what gathered in out. The
// sections add their text through Line, or through Item, which sets a label and a value in columns
// and then calls Line. Several sections first test whether their facts were read and add nothing
// if not, so a run that stops early gives a shorter report. Changes and Failure exclude each
// other: the first returns when a failure is set, the second when none is.
struct Report {
  std::string out;
  OutputCharset charset;
};

// The quotes are put around the converted text, so an empty field still shows, as a bare pair of
// quotes.
std::string Dos(const Report& r, std::string_view text) {
  return "\"" + VisibleCp437(text, r.charset) + "\"";
}

std::string Host(const Report& r, std::string_view text) {
  return VisibleHost(text, r.charset);
}

// Called without a text it adds only the newline, which is how sections end with a blank line.
void Line(Report& r, std::string_view text = "") {
  r.out += text;
  r.out += '\n';
}

// "  label      value", the labels in one column.
void Item(Report& r, std::string_view label, std::string_view value, int width = 20) {
  // The value starts after two blanks and the padded label: column 22 by default, 34 with the
  // width that Paths passes. An empty label therefore sets a second value right under the first.
  Line(r, "  " + PadToWidth(label, width) + std::string(value));
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

// Two of the three choices lead to BoardListDir, so one comparison is enough here; ChoiceReason
// tells those two apart.
std::string_view ChoiceName(BoardDirChoice choice) {
  return choice == BoardDirChoice::AltBoardListDir ? "AltBoardListDir" : "BoardListDir";
}

std::string_view ChoiceReason(BoardDirChoice choice) {
  switch (choice) {
    case BoardDirChoice::BoardListDir:
      return "UseAltBoardListDir is clear, so BoardListDir is taken untested";
    case BoardDirChoice::BoardListDirHasFile:
      return "UseAltBoardListDir is set, but BoardListDir holds MBOARDS.DAT";
    case BoardDirChoice::AltBoardListDir:
      return "UseAltBoardListDir is set and BoardListDir holds no MBOARDS.DAT";
  }
  // Reached only by a value that is none of the three enumerators.
  return "";
}

void Settings(Report& r, const TreeFacts& f) {
  Line(r, "Settings");
  Item(r, "StatusDir", Dos(r, f.status_dir));
  // StatusDir and the drives stand outside this test and are shown either way; the values inside
  // it have a meaning only once the configuration was read.
  if (f.config_read) {
    Item(r, "FOLDER_PATH", Dos(r, f.settings.FolderPath));
    Item(r, "INCLUDE_LOCAL", OnOff(f.settings.IncludeLocal));
    Item(r, "INCLUDE_PASSWORD", OnOff(f.settings.IncludePassword));
    Item(r, "MessageDataDir", Dos(r, f.settings.MessageDataDir));
  }
  if (f.drives.empty()) Item(r, "Drives", "no DRIVE_ lines");
  for (const auto& [letter, root] : f.drives)
    Item(r, std::string("DRIVE_") + letter, Host(r, root));
  Line(r);
}

void BoardDirectory(Report& r, const TreeFacts& f) {
  if (!f.status_read) return;
  Line(r, "Board directory (STATUS.DAT)");
  Item(r, "BoardListDir", Dos(r, BoardListDir(f.status)));
  Item(r, "AltBoardListDir", Dos(r, AltBoardListDir(f.status)));
  // The byte's number stands beside the word derived from it, so the reader sees the stored value
  // as well as how it was taken.
  Item(r, "UseAltBoardListDir",
       std::string(UseAltBoardListDir(f.status) ? "set" : "clear") + " (byte " +
           std::to_string(f.status.bytes[kUseAltBoardListDirOffset]) + ")");
  // The choice rests on both files: the status file, tested at the top, and the configuration,
  // tested here.
  if (f.config_read)
    Item(r, "chosen", std::string(ChoiceName(f.board_dir_choice)) + ": " +
                          std::string(ChoiceReason(f.board_dir_choice)));
  Line(r);
}

void Paths(Report& r, const TreeFacts& f) {
  Line(r, "Paths (DOS path, then the host path it resolves to)");
  for (const PathFact& p : f.paths) {
    std::string state = DosStatusText(p.status);
    // A path to be written gets other words for the same status: 0 becomes "can be written", and
    // any other status keeps its text after "cannot be written: ".
    if (p.for_create) state = p.status == 0 ? "can be written" : "cannot be written: " + state;
    Item(r, p.role, Dos(r, p.dos_path), 32);
    std::string host = p.host_path.empty() ? "no host path" : Host(r, p.host_path);
    Item(r, "", host + "  (" + state + ")", 32);
  }
  Line(r);
}

void Setup(Report& r, const TreeFacts& f) {
  if (!f.setup_read) return;
  const ConverterSettings& s = f.settings;
  Line(r, "SETUP.FD");
  Line(r, "  Origin lines (a folder's origin index is the line number - 1)");
  int empty = 0;
  for (int n = 1; n <= kOriginCount; ++n) {
    if (s.Origins[n].empty()) {
      ++empty;
      continue;
    }
    Line(r, "    line " + PadToWidth(std::to_string(n), 3) + "index " +
                PadToWidth(std::to_string(n - 1), 3) + Dos(r, s.Origins[n]));
  }
  if (empty > 0) Line(r, "    " + std::to_string(empty) + " empty lines");
  std::string slots;
  // The comma goes before each slot but the first: slots 1, 4 and 5 give "1,4,5".
  for (int n = 1; n <= kUserCount; ++n)
    if (s.UserPresent[n]) slots += (slots.empty() ? "" : ",") + std::to_string(n);
  Item(r, "User slots in use", slots.empty() ? "none" : slots);
  Line(r, "  Addresses");
  // Addresses are numbered from 0 and printed even when empty, so the number shown is the one
  // AddressText uses as its index.
  for (int k = 0; k < kAddressCount; ++k)
    Line(r, "    " + PadToWidth(std::to_string(k), 4) + Dos(r, s.Addresses[k]));
  Line(r);
}

std::string OriginText(const Report& r, const BoardFact& b, const ConverterSettings& s) {
  int index = FolderOriginIndex(b.folder);
  std::string text = std::to_string(index);
  // Index 2 takes Origins[3]. An index past the last origin line is printed as a bare number, as
  // there is no entry to read for it.
  if (index + 1 <= kOriginCount) text += " " + Dos(r, s.Origins[index + 1]);
  Str<75> own = OriginLine(b.board);
  if (own.empty()) return text + " (the board has no origin line)";
  text += " (the board's: " + Dos(r, own) + ")";
  if (index == 0) text += "; 0 is also \"no match\"";
  return text;
}

std::string AddressText(const Report& r, const BoardFact& b, const ConverterSettings& s) {
  int index = FolderAddressIndex(b.folder);
  std::string text = std::to_string(index);
  // No 1 is added here, unlike in OriginText, because the address table itself starts at 0.
  if (index < kAddressCount) text += " " + Dos(r, s.Addresses[index]);
  if (!HasAddress(b.board)) return text + " (the board has no address)";
  text += " (the board's: " + BoardAddressText(b.board) + ")";
  if (index == 0) text += "; 0 is also \"no match\"";
  return text;
}

std::string PasswordText(const BoardFact& b, const ConverterSettings& s) {
  // The order of the tests matters: a stored checksum settles it, then a board without a password.
  // Only a board that has a password its folder lacks gets as far as the INCLUDE_PASSWORD setting.
  if (PasswordStored(b.folder))
    return "checksum stored, " + HexText(FolderPasswordChecksum(b.folder));
  if (BoardPassword(b.board).empty()) return "none (the board has no password)";
  return s.IncludePassword ? "none" : "not stored: INCLUDE_PASSWORD is off";
}

void FolderDetails(Report& r, const BoardFact& b, const ConverterSettings& s) {
  auto detail = [&](std::string_view label, const std::string& value) {
    Line(r, "         " + PadToWidth(label, 11) + value);
  };
  // A folder of a kNumberBase board is known by its board number, one of another base by its
  // message path.
  if (BaseType(b.board) == kNumberBase)
    detail("board", std::to_string(FolderBoardNumber(b.folder)));
  else
    detail("path", Dos(r, FolderMessagePath(b.folder)));
  if (!b.message_path_host.empty())
    detail("", Host(r, b.message_path_host) + "  (" + DosStatusText(b.message_path_status) +
                   ")");
  detail("origin", OriginText(r, b, s));
  detail("address", AddressText(r, b, s));
  std::uint32_t flags = FolderBehaviourFlags(b.folder);
  detail("flags", FolderFieldText(FolderField::BehaviourFlags, b.folder, r.charset) + " " +
                      std::string(BehaviourFlagsMeaning(flags)));
  detail("password", PasswordText(b, s));
  detail("user bits", FolderFieldText(FolderField::UserBits, b.folder, r.charset));
}

void Boards(Report& r, const TreeFacts& f) {
  // A list read to its end gets its heading even with no boards in it; one cut short is shown only
  // if some boards came before the stop.
  if (f.boards.empty() && !f.boards_read) return;
  if (f.boards_read)
    Line(r, "Boards: " + std::to_string(f.boards.size()) + " records in MBOARDS.DAT, " +
                std::to_string(f.new_folders.size()) + " become folders");
  else
    Line(r, "Boards read before the run would stop: " + std::to_string(f.boards.size()));
  Line(r, "  Rec  Kind       Base       " + PadToWidth("Title", 42) + "Becomes");
  for (const BoardFact& b : f.boards) {
    std::string title = VisibleCp437(BoardTitle(b.board, f.settings), r.charset);
    std::string kind = std::to_string(BoardKind(b.board)) + " " +
                       std::string(KindName(BoardKind(b.board)));
    std::string base = std::to_string(BaseType(b.board)) + " " +
                       std::string(BaseTypeName(BaseType(b.board)));
    std::string outcome = b.verdict == BoardVerdict::Converted
                              ? "folder " + std::to_string(b.folder_position)
                              : "left out: " + VerdictReason(b.verdict, b.board);
    std::string number = std::to_string(b.record);
    // Right-aligns the record number in three columns: 7 gets two blanks, 1234 none. The std::min
    // keeps the unsigned subtraction from wrapping on longer numbers.
    Line(r, "  " + std::string(3 - std::min<std::size_t>(3, number.size()), ' ') + number +
                "  " + PadToWidth(kind, 11) + PadToWidth(base, 11) + PadToWidth(title, 42) +
                outcome);
    std::string raw = VisibleCp437(BoardName(b.board), r.charset);
    // The texts are compared as displayed, so the raw name appears only where the reader would see
    // a difference.
    if (raw != title) Line(r, "         " + PadToWidth("raw name", 11) + "\"" + raw + "\"");
    if (b.verdict == BoardVerdict::Converted) FolderDetails(r, b, f.settings);
  }
  Line(r);
}

std::string FolderLabel(const Report& r, const FolderRecord& folder) {
  return Dos(r, FolderTitle(folder)) + " (" + VisibleCp437(FolderKey(folder), r.charset) +
         ")";
}

void Changes(Report& r, const TreeFacts& f) {
  // The new folders are compared only for a run that gets through; otherwise Failure writes the
  // end of the report.
  if (f.failure) return;
  const FolderFileFact& old_file = f.old_file;
  if (!old_file.present) {
    Line(r, "No FOLDER.FD yet: all " + std::to_string(f.new_folders.size()) +
                " folders are new.");
    return;
  }
  if (!old_file.error.empty()) {
    Line(r, "The FOLDER.FD in use cannot be read (" + old_file.error +
                "); it would be replaced.");
    return;
  }
  Line(r, "Changes against the FOLDER.FD in use (" +
              std::to_string(old_file.folders.size()) + " folders; matched by board " +
              "number or message path)");
  if (old_file.trailing_bytes > 0)
    Line(r, "  its last " + std::to_string(old_file.trailing_bytes) +
                " bytes are no whole record and are not compared");
  FolderDiff diff = DiffFolders(old_file.folders, f.new_folders);
  if (DiffIsEmpty(diff)) Line(r, "  none: the same folders, in the same order");
  // Positions in the diff count from 1, the vectors from 0, hence the - 1 at every lookup.
  for (int n : diff.added)
    Line(r, "  added    folder " + std::to_string(n) + " " +
                FolderLabel(r, f.new_folders[n - 1]));
  for (int o : diff.removed)
    Line(r, "  removed  old folder " + std::to_string(o) + " " +
                FolderLabel(r, old_file.folders[o - 1]));
  for (const ChangedFolder& c : diff.changed) {
    const FolderRecord& was = old_file.folders[c.old_position - 1];
    const FolderRecord& now = f.new_folders[c.new_position - 1];
    // A folder that went from position 5 to 3 is listed as folder 3 with ", was folder 5" after
    // its label.
    std::string moved = c.old_position == c.new_position
                            ? ""
                            : ", was folder " + std::to_string(c.old_position);
    // No differing field means that only the position changed. A folder that both moved and
    // changed counts as changed and still gets the "was folder" remark. Both words are padded
    // alike to keep the column.
    Line(r, std::string(c.fields.empty() ? "  moved  " : "  changed") + "  folder " +
                std::to_string(c.new_position) + " " + FolderLabel(r, now) + moved);
    for (FolderField field : c.fields)
      Line(r, "             " + std::string(FolderFieldName(field)) + ": " +
                  FolderFieldText(field, was, r.charset) + " -> " +
                  FolderFieldText(field, now, r.charset));
  }
  Line(r, "  " + std::to_string(diff.unchanged) + " folders unchanged");
}

// What the lookup of the failed step's path found, from the path list.
std::string FailedPathState(const TreeFacts& f) {
  // The first lookup with the same host path answers. Paths to be written are passed over, and
  // without a match the line gets no remark.
  for (const PathFact& p : f.paths)
    if (!p.for_create && p.host_path == f.failure->host_path)
      return "  (" + DosStatusText(p.status) + ")";
  return "";
}

void Failure(Report& r, const TreeFacts& f) {
  if (!f.failure) return;
  Line(r, "qorvin would stop at " + std::string(RunStepName(f.failure->step)) + " with:");
  std::string_view messages = f.failure->messages;
  while (!messages.empty()) {
    // Cuts the messages at each newline. For the last piece end is npos and substr takes all that
    // is left; a newline at the very end adds no empty line, as the loop stops on an empty rest.
    std::size_t end = messages.find('\n');
    Line(r, "  " + VisibleCp437(messages.substr(0, end), r.charset));
    messages = end == std::string_view::npos ? "" : messages.substr(end + 1);
  }
  if (f.failure->host_path.empty())
    Line(r, "host path: none (the DOS path names a drive without a DRIVE_ line)");
  else
    Line(r, "host path: " + Host(r, f.failure->host_path) + FailedPathState(f));
}

}  // namespace

std::string TreeReportText(const TreeFacts& facts, OutputCharset charset) {
  Report r{"", charset};
  Line(r, "What `qorvin " + VisibleHost(facts.argument, charset) + "` would do, run in " +
              Host(r, facts.current_dir));
  Line(r);
  // Setup comes before Boards, whose folder details refer to the origin and address numbers that
  // Setup has listed.
  Settings(r, facts);
  BoardDirectory(r, facts);
  Paths(r, facts);
  Setup(r, facts);
  Boards(r, facts);
  Changes(r, facts);
  Failure(r, facts);
  return r.out;
}
