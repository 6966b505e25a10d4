// Writing the tree report as text, every line within 79 columns.
#include <algorithm>
#include <vector>

#include "files/mailer_setup.h"
#include "inspect/board_terms.h"
#include "inspect/folder_diff.h"
#include "inspect/folder_fields.h"
#include "inspect/record_fields.h"
#include "inspect/tree_report.h"
#include "inspect/wrap.h"

namespace {

using namespace std::string_view_literals;  // a board's texts appended without strlen
using Report = TextTreeReport;

// Writes the tree facts as text, in the order Head, Board for each board, BoardsEnd, Tail. The
// helpers wrap their lines into r.lines, and Written hands these to the output when a part ends or
// the buffer grows large. A board's row and details are built one after another in a single static
// buffer, so each must be put out before the next is begun. The table head and the quoted texts of
// SETUP.FD are made once a report, on first need. Parts the run did not reach are mostly left out,
// not shown as empty.
constexpr std::size_t kItemWidth = 20;
constexpr std::size_t kPathWidth = 14;
// A detail's value starts after 9 + 11 = 20 columns: "becomes" gets 9 blanks before it and 4
// after. PutDetail uses the same sum for continuation lines.
constexpr std::size_t kDetailIndent = 9;
constexpr std::size_t kDetailLabelWidth = 11;
// The mark of a board whose origin line SETUP.FD lacks, and of their count.
constexpr std::string_view kOriginNotInSetup = "origin not in SETUP.FD";

// A DOS text in quotes, read in the character set of its origin: code page
// 437 from the BBS's files, the host's own from the command line.
void AppendDos(std::string& out, const Report& r, std::string_view text,
               DosCharset charset = DosCharset::Cp437) {
  // The quotes stand even around an empty text, which would otherwise vanish from its line.
  out.push_back('"');
  if (charset == DosCharset::Cp437) AppendVisibleCp437(out, text, r.charset);
  else AppendVisibleHost(out, text, r.charset);
  out.push_back('"');
}

std::string Dos(const Report& r, std::string_view text, DosCharset charset = DosCharset::Cp437) {
  std::string quoted;
  AppendDos(quoted, r, text, charset);
  return quoted;
}

void AppendHost(std::string& out, const Report& r, std::string_view text) {
  // The position must still hold when EndHostWord gets it, so nothing but this text may be added
  // to `out` between the two calls.
  std::size_t begin = BeginHostWord(out);
  AppendVisibleHost(out, text, r.charset);
  EndHostWord(out, begin);
}

std::string Host(const Report& r, std::string_view text) {
  std::string word;
  AppendHost(word, r, text);
  return word;
}

// What is gathered written: at the end of each part of the report (a
// board, say), and whenever it grows large (the changes of a whole file).
void Written(Report& r) {
  OutputWrite(*r.out, r.lines);
  // Cleared at once, or the next call would write the same lines again.
  r.lines.clear();
}

// One line; continuation lines start at column `continuation`.
void Line(Report& r, std::string_view text = "", std::size_t continuation = 4) {
  WrapLineInto(r.lines, text, continuation);
  // Tested after the line is in, so the buffer may pass 16384 bytes by the length of that line; a
  // line is not split between two writes.
  if (r.lines.size() >= 16 * 1024) Written(r);
}

// The lines of a board are made in one buffer, their pieces appended to it.
std::string& BoardLine() {
  // Static, so that its memory is used again from board to board. All reports share it: two lines
  // cannot be under way at once, nor two reports on different threads.
  static std::string line;
  return line;
}

// "         label      " under a board, the labels in one column: made
// when the program is built, as every board has several such lines. The
// labels are ASCII, a column a byte.
struct DetailHead {
  // The 8 bytes beyond the column leave room for a label longer than it: 28 bytes in all, so 19
  // for the label after its indent.
  char text[kDetailIndent + kDetailLabelWidth + 8] = {};
  std::size_t size = 0;

  // As this runs only in the compiler, the throw is a build error and not an exception: a label of
  // 20 letters would need 29 bytes and stops the build.
  consteval explicit DetailHead(std::string_view label) {
    if (kDetailIndent + label.size() > sizeof text) throw "label too long";
    for (; size < kDetailIndent; ++size) text[size] = ' ';
    for (char c : label) text[size++] = c;
    while (size < kDetailIndent + kDetailLabelWidth) text[size++] = ' ';
  }
};

// kHostPath has an empty label and is 20 blanks, which puts the host path right under the path it
// belongs to.
constexpr DetailHead kBecomes("becomes"), kLeftOut("left out"), kRawName("raw name"),
    kBoard("board"), kPath("path"), kHostPath(""), kOrigin("origin"), kAddress("address"),
    kFlags("flags"), kPassword("password"), kUserBits("user bits");

// A line under a board begun in the board's buffer: the value is appended
// to what this gives.
std::string& DetailLine(const DetailHead& head) {
  std::string& line = BoardLine();
  // Drops whatever the buffer held, so the line before must have gone through Line or PutDetail by
  // now. The length is passed along because a full array has no closing zero byte.
  line.clear();
  return line.append(head.text, head.size);
}

// Leaves the buffer as it is; the next DetailLine empties it.
void PutDetail(Report& r) { Line(r, BoardLine(), kDetailIndent + kDetailLabelWidth); }

// "  label      value", the labels in one column.
void Item(Report& r, std::string_view label, std::string_view value,
          std::size_t width = kItemWidth) {
  // Continuation lines start under the value, two columns of indent after the label's width: 22
  // for the usual width of 20, 16 for the paths.
  Line(r, "  " + PadToWidth(label, width) + std::string(value), 2 + width);
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

// Names the directory taken, so both choices that end at BoardListDir read alike here;
// ChoiceReason tells them apart.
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
  return "";
}

// Where a setting comes from: its line, or the default when no line gives it.
std::string FromLine(const TreeFacts& f, ConfigKeyword keyword) {
  int line = f.config_lines.set_by[keyword];
  if (line == 0)
    return " (the default: no " + std::string(ConfigKeywordName(keyword).view()) + " line)";
  std::string from = " (line " + std::to_string(line);
  if (f.config_lines.rest_ignored[keyword])
    from += ": the keyword alone decides, what follows it is ignored";
  // tab_in_value holds a line number, not a flag: the remark appears only if the tab stood in the
  // very line that set the value, not in one replaced later. `line` is not 0 here, so an unset
  // entry cannot match.
  if (f.config_lines.tab_in_value[keyword] == line)
    from += ": the tab after the keyword is part of the directory";
  return from + ")";
}

// Gives the sentence for one ignored line; the JSON form has the same cases as codes.
std::string IgnoredReason(const ConfigLines& lines, const IgnoredLine& ignored) {
  std::string keyword(ConfigKeywordName(ignored.keyword).view());
  // The empty string serves as the flag too: for a near keyword and a keyword after a tab, the
  // text ends in " (qorvin warns)" or, if this is empty, in " (another line sets it)".
  std::string warned = ConfigLineWarned(lines, ignored) ? " (qorvin warns)" : "";
  switch (ignored.why) {
    case IgnoredWhy::NoKeyword: return "not a keyword";
    case IgnoredWhy::NearKeyword:
      return std::string(ignored.word.view()) + " is not a keyword; " + keyword + "?" +
             (warned.empty() ? " (another line sets it)" : warned);
    case IgnoredWhy::AfterTab:
      return keyword + " after a tab, which is no blank here" +
             (warned.empty() ? " (another line sets it)" : warned);
    case IgnoredWhy::Replaced:
      return keyword + " replaced by line " + std::to_string(ignored.by_line);
    case IgnoredWhy::ZeroByte: return "a zero byte in the directory of its DRIVE_ line";
  }
  return "";
}

// Every line that gives no setting, in file order, with why.
void IgnoredLines(Report& r, const TreeFacts& f) {
  const ConfigLines& lines = f.config_lines;
  // With nothing ignored not even the heading is written.
  if (lines.ignored_count == 0) return;
  // Sorted in a copy, as the facts are const; entries of the same line keep their order.
  std::vector<IgnoredLine> sorted(lines.ignored, lines.ignored + lines.ignored_count);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const IgnoredLine& a, const IgnoredLine& b) { return a.line < b.line; });
  Line(r, "  Ignored lines of QORVIN.CFG (comments and blank lines aside):");
  for (const IgnoredLine& ignored : sorted)
    Item(r, "  line " + std::to_string(ignored.line), IgnoredReason(lines, ignored));
  // Counts the ignored lines for which the array had no entry left, so the list does not look
  // complete when it is not.
  if (lines.ignored_beyond > 0)
    Line(r, "    and " + std::to_string(lines.ignored_beyond) + " more");
}

// StatusDir and the drives are shown in any case; the settings, their lines and the ignored lines
// only once QORVIN.CFG has been read.
void Settings(Report& r, const TreeFacts& f) {
  Line(r, "Settings");
  Item(r, "StatusDir", Dos(r, f.status_dir, DosCharset::Host));
  if (ConfigRead(f)) {
    const ConverterSettings& s = f.run.settings;
    Item(r, "QORVIN.CFG text", std::string(CharsetName(s.ConfigCharset)));
    Item(r, "FOLDER_PATH", Dos(r, s.FolderPath, s.ConfigCharset) + FromLine(f, kKeyFolderPath));
    Item(r, "INCLUDE_LOCAL", OnOff(s.IncludeLocal) + FromLine(f, kKeyIncludeLocal));
    Item(r, "INCLUDE_PASSWORD", OnOff(s.IncludePassword) + FromLine(f, kKeyIncludePassword));
    Item(r, "MessageDataDir", Dos(r, s.MessageDataDir));
  }
  if (f.drives.empty()) Item(r, "Drives", "no DRIVE_ lines");
  for (const auto& [letter, root] : f.drives) {
    std::string from;
    // Stays empty without the configuration, so the drive is then shown with its directory alone.
    if (ConfigRead(f)) from = FromLine(f, DriveKeyword(letter));
    Item(r, std::string("DRIVE_") + letter, Host(r, root) + from);
  }
  if (ConfigRead(f)) IgnoredLines(r, f);
  Line(r);
}

// Whose rights the look had: those a run started the same way would have.
void RunAs(Report& r, const TreeFacts& f) {
  // Without a name there is no line at all, where the JSON form writes null.
  if (!f.run_as.known) return;
  std::string line = "Run as " + Host(r, f.run_as.name);
  // The number is added only if has_entry holds too; the JSON form asks for `numbered` alone.
  if (f.run_as.numbered && f.run_as.has_entry)
    line.append(" (uid ").append(std::to_string(f.run_as.uid)).append(")");
  if (f.as_tree_owner)
    line.append(f.tree_owner.by_directory ? ", the owner of STATUS.DAT's directory"
                                          : ", the owner of STATUS.DAT")
        .append(": started as root, the run takes that user's rights");
  Line(r, line + ".");
}

void BoardDirectory(Report& r, const TreeFacts& f) {
  if (!StatusRead(f)) return;
  Line(r, "Board directory (STATUS.DAT)");
  Item(r, "BoardListDir", Dos(r, BoardListDir(f.run.status)));
  Item(r, "AltBoardListDir", Dos(r, AltBoardListDir(f.run.status)));
  // The raw byte stands beside the word, so that a value other than the usual ones can be seen.
  Item(r, "UseAltBoardListDir",
       std::string(UseAltBoardListDir(f.run.status) ? "set" : "clear") + " (byte " +
           std::to_string(f.run.status.bytes[kUseAltBoardListDirOffset]) + ")");
  if (ConfigRead(f))
    Item(r, "chosen",
         std::string(ChoiceName(f.run.board_dir_choice)) + ": " +
             std::string(ChoiceReason(f.run.board_dir_choice)));
  Line(r);
}

// The alternate board directory is looked at only when STATUS.DAT asks for
// it and BoardListDir has no MBOARDS.DAT; otherwise its state is no concern.
bool AlternateUnused(const TreeFacts& f) {
  // A clear flag settles it without the choice. With the flag set, the choice counts only once the
  // configuration is read; until then the alternate is treated as in use.
  if (!UseAltBoardListDir(f.run.status)) return true;
  return ConfigRead(f) && f.run.board_dir_choice == BoardDirChoice::BoardListDirHasFile;
}

// Whether the run leaves a path unlooked at, and what tells it from a
// path of the same file.
bool PathUnused(const TreeFacts& f, const PathFact& p) {
  // Compares the role as text, so it must be spelled exactly as where the path facts are made.
  // PathRemark and ConfigFound rely on such texts as well.
  return p.role == "MBOARDS.DAT in AltBoardListDir" && AlternateUnused(f);
}

std::string_view PathRemark(const PathFact& p) {
  return p.role == "MBOARDS.DAT" ? "the one qorvin reads" : "";
}

std::string PathState(Report& r, const PathFact& p, bool unused) {
  if (unused) return "not used";
  std::string state = DosStatusText(p.status);
  // The reason is added before the test for creation, so that "cannot be written: " stands before
  // status and reason together. For a file that can be written the state is replaced whole.
  if (!p.reason.empty()) state += ": " + Host(r, p.reason);
  if (p.for_create) state = p.status == 0 ? "can be written" : "cannot be written: " + state;
  return state;
}

// Each file beside the directory text it is looked for in, never the two
// made into one path of mixed separators; then the host path, which says
// where an empty text leads.
void Paths(Report& r, const TreeFacts& f) {
  Line(r, "Paths (each file in its directory as written, then its host path)");
  for (const PathFact& p : f.paths) {
    bool unused = PathUnused(f, p);
    // An empty dir_name means that the file is looked for where the run starts; otherwise the
    // setting's name and its text in quotes say where.
    std::string where = p.dir_name.empty()
                            ? std::string("in the current directory")
                            : "in " + p.dir_name + " " + Dos(r, p.dir_text, p.charset);
    // An empty text shows as two quotes only, so it is pointed out; an unused path says both
    // things in one aside.
    if (!p.dir_name.empty() && p.dir_text.empty())
      where.append(" ").append(Aside(unused ? "empty; not used" : "empty"));
    if (std::string_view remark = PathRemark(p); !remark.empty())
      where.append(" ").append(Aside(remark));
    Item(r, p.file, where, kPathWidth);
    // The aside above has already said that the path is empty and not used. An unused path with a
    // text still gets its host path, marked "not used".
    if (unused && p.dir_text.empty()) continue;
    std::string host = p.host_path.empty() ? "no host path" : Host(r, p.host_path);
    // The empty label puts the host path in the same column as the directory above it.
    Item(r, "", host + "  " + Aside(PathState(r, p, unused)), kPathWidth);
  }
  Line(r);
}

// The tables as the run takes them: the origin lines in use, the slots in
// use, every address.
void Setup(Report& r, const TreeFacts& f) {
  // Nothing is written, not even the heading, until SETUP.FD has been read.
  if (!SetupRead(f)) return;
  const ConverterSettings& s = f.run.settings;
  Line(r, "SETUP.FD");
  for (SetupTable table : kSetupTables) {
    // Each table has its own first number, 1 or otherwise; the loops run from `first` up to but
    // not including `end`.
    const int first = SetupTableFirst(table);
    const int end = first + SetupTableCount(table);
    switch (table) {
      case SetupTable::Origins: {
        Line(r, "  " + std::string(SetupTableTitle(table)));
        int empty = 0;
        for (int n = first; n < end; ++n) {
          SetupEntry e = SetupEntryOf(table, n, s, nullptr);
          if (!e.present) {
            // Empty origin lines are only counted, and given as one number after the lines in use.
            ++empty;
            continue;
          }
          Line(r,
               "    line " + PadToWidth(std::to_string(n), 3) + "index " +
                   PadToWidth(std::to_string(n - 1), 3) + Dos(r, e.text),
               8);
        }
        if (empty > 0) Line(r, "    " + std::to_string(empty) + " empty lines");
        break;
      }
      case SetupTable::UserSlots: {
        std::string slots;
        // Joins the numbers of the slots in use with commas, as in "1,3,7"; the comma is put
        // before every number but the first.
        for (int n = first; n < end; ++n)
          if (SetupEntryOf(table, n, s, nullptr).present)
            slots.append(slots.empty() ? "" : ",").append(std::to_string(n));
        Item(r, "User slots in use", slots.empty() ? "none" : slots);
        break;
      }
      case SetupTable::Addresses:
        Line(r, "  Addresses");
        // Unlike origins, addresses are all listed, the empty ones as a pair of quotes, so the
        // index a folder holds can be looked up directly.
        for (int n = first; n < end; ++n)
          Line(r, "    " + PadToWidth(std::to_string(n), 4) +
                      Dos(r, SetupEntryOf(table, n, s, nullptr).text));
        break;
    }
  }
  Line(r);
}

// The SETUP.FD texts that folders refer to, quoted once for the report.
void QuoteSetupTexts(Report& r, const ConverterSettings& s) {
  // Filled vectors mean that the work is done, so the settings of the first call hold for the
  // whole report.
  if (!r.quoted_origins.empty()) return;
  auto after_blank = [&r](std::string_view text) {
    // The leading blank is part of the stored text, so it can be appended straight after the
    // index.
    std::string quoted(1, ' ');
    return quoted.append(Dos(r, text));
  };
  // Origins counts from 1 and the vector from 0, so element 0 is Origins[1] and a folder's index
  // can be used as it is.
  for (int n = 1; n <= kOriginCount; ++n) r.quoted_origins.push_back(after_blank(s.Origins[n]));
  for (int k = 0; k < kAddressCount; ++k) r.quoted_addresses.push_back(after_blank(s.Addresses[k]));
}

// Gives the folder's index, the SETUP.FD text it points to, and the board's own line to compare: 0
// "text" (the board's: "text"). QuoteSetupTexts must have run before.
void AppendOriginText(std::string& out, const Report& r, const BoardFact& b) {
  int index = FolderOriginIndex(b.folder);
  AppendDecimal(out, index);
  // An index beyond the table is shown as a bare number; the test also keeps it within the vector.
  if (index + 1 <= kOriginCount) out.append(r.quoted_origins[static_cast<std::size_t>(index)]);
  switch (b.origin) {
    case OriginMatch::Matched:
      out.append(" (the board's: "sv);
      AppendDos(out, r, OriginLineView(b.board));
      out.push_back(')');
      return;
    case OriginMatch::NotInSetup:
      out.append(" ("sv);
      // The same constant stands before the count in BoardsEnd, so one search finds both the
      // boards and their number.
      AppendKeptWhole(out, kOriginNotInSetup);
      out.append("; the board's: "sv);
      AppendDos(out, r, OriginLineView(b.board));
      out.push_back(')');
      return;
    case OriginMatch::NoOriginLine: out.append(" (the board has no origin line)"sv); return;
  }
}

void AppendAddressText(std::string& out, const Report& r, const BoardFact& b) {
  int index = FolderAddressIndex(b.folder);
  AppendDecimal(out, index);
  // The same bound as for origins, but with no shift, since addresses count from 0 in the settings
  // too.
  if (index < kAddressCount) out.append(r.quoted_addresses[static_cast<std::size_t>(index)]);
  if (!HasAddress(b.board)) {
    out.append(" (the board has no address)"sv);
    return;
  }
  out.append(" (the board's: "sv);
  AppendBoardAddressText(out, b.board);
  out.push_back(')');
  // Index 0 is the first address and also what a folder holds when no address matched, so the
  // number alone does not tell which; the reader has both addresses on the line to compare.
  if (index == 0) out.append("; 0 is also \"no match\""sv);
}

// Tests what the folder holds first, then whether the board has a password at all. Only in the
// last case, a password with no checksum stored, does the setting decide the wording. The
// password's text is not written.
void AppendPasswordText(std::string& out, const BoardFact& b, const ConverterSettings& s) {
  if (PasswordStored(b.folder)) {
    out.append("checksum stored, "sv);
    AppendHexText(out, FolderPasswordChecksum(b.folder));
  } else if (BoardPasswordView(b.board).empty()) {
    out.append("none (the board has no password)"sv);
  } else {
    out.append(s.IncludePassword ? "none" : "not stored: INCLUDE_PASSWORD is off");
  }
}

// Where the mail processor would find the folder's messages. A directory
// that is not there yet is the mail processor's concern, not the run's.
void AppendMessagePathHostText(std::string& out, const Report& r, const BoardFact& b) {
  // Status 0 means found. The two not-found codes share one text, and an invalid drive is shown
  // without a host path, since no DRIVE_ line leads to one. Any other status is shown by its text
  // after the path.
  switch (b.message_path_status) {
    case 0:
      AppendHost(out, r, b.message_path_host);
      out.append("  "sv);
      AppendAside(out, "found");
      return;
    case kDosFileNotFound:
    case kDosPathNotFound:
      out.append("not there yet: "sv);
      AppendHost(out, r, b.message_path_host);
      out.append(" is missing (qorvin does not need it)"sv);
      return;
    case kDosInvalidDrive:
      out.append("its drive has no DRIVE_ line (qorvin does not need it)"sv);
      return;
    default:
      AppendHost(out, r, b.message_path_host);
      out.append("  "sv);
      AppendAside(out, DosStatusText(b.message_path_status));
      return;
  }
}

void FolderDetails(Report& r, const BoardFact& b, const ConverterSettings& s) {
  // Must come before the origin and address lines, which index the vectors it fills.
  QuoteSetupTexts(r, s);
  // A board on a numbered base is told by its board number, any other by its message path.
  if (BaseType(b.board) == kNumberBase)
    AppendDecimal(DetailLine(kBoard), FolderBoardNumber(b.folder));
  else AppendDos(DetailLine(kPath), r, FolderMessagePath(b.folder));
  PutDetail(r);
  // Tested apart from the base type: the host path line depends only on the folder having a path.
  if (!FolderMessagePath(b.folder).empty()) {
    AppendMessagePathHostText(DetailLine(kHostPath), r, b);
    PutDetail(r);
  }
  AppendOriginText(DetailLine(kOrigin), r, b);
  PutDetail(r);
  AppendAddressText(DetailLine(kAddress), r, b);
  PutDetail(r);
  // This refers to the shared buffer, so it is good only until the next DetailLine.
  std::string& flags = DetailLine(kFlags);
  AppendFolderFieldText(flags, FolderField::BehaviourFlags, b.folder, r.charset);
  flags.push_back(' ');
  flags.append(BehaviourFlagsMeaning(FolderBehaviourFlags(b.folder)));
  PutDetail(r);
  AppendPasswordText(DetailLine(kPassword), b, s);
  PutDetail(r);
  AppendFolderFieldText(DetailLine(kUserBits), FolderField::UserBits, b.folder, r.charset);
  PutDetail(r);
}

void BoardTableHead(Report& r) {
  // Board and BoardsEnd both call this, so a list without boards still gets its heading, and only
  // one.
  if (r.boards_shown) return;
  r.boards_shown = true;
  Line(r, "Boards of MBOARDS.DAT");
  Line(r, "  Rec  Kind       Base       Title");
}

std::string FolderLabel(const Report& r, const FolderRecord& folder) {
  return Dos(r, FolderTitle(folder)) + " (" + VisibleCp437(FolderKey(folder), r.charset) + ")";
}

void ChangedLines(Report& r, const FolderRecord& was, const FolderRecord& now,
                  std::uint32_t old_position, std::size_t new_position) {
  std::vector<FolderField> fields = ChangedFields(was, now);
  // Empty when the position is the same. A folder that was third and is now fifth gets ", was
  // folder 3", whether or not its fields changed too.
  std::string moved = old_position == new_position ? ""
                                                   : ", was folder " + std::to_string(old_position);
  // The word follows from the fields: with none differing, the folder can only have moved.
  Line(r, std::string(fields.empty() ? "  moved  " : "  changed") + "  folder " +
              std::to_string(new_position) + " " + FolderLabel(r, now) + moved);
  for (FolderField field : fields)
    Line(r,
         "             " + std::string(FolderFieldName(field)) + ": " +
             FolderFieldText(field, was, r.charset) + " -> " +
             FolderFieldText(field, now, r.charset),
         17);
}

// A record of the FOLDER.FD in use read back for its line; false after the
// line that says it could not be.
bool OldFolder(Report& r, const TreeFacts& f, std::uint64_t position, FolderRecord* folder) {
  std::string error;
  if (ReadOldFolder(f, position, folder, &error)) return true;
  Line(r, "  old folder " + std::to_string(position) + " cannot be read again: " + error);
  // Every failure gets its line, but only the first text is kept for the report as a whole.
  if (r.reread_error.empty()) r.reread_error = error;
  return false;
}

// The files the run waited for, as qorvin waits for them.
void SettleWaits(Report& r, const TreeFacts& f) {
  for (const SettleWait& wait : f.settle_waits) {
    char seconds[32];
    // Nanoseconds to seconds with one decimal: 2340000000 gives "2.3 s".
    std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(wait.waited) / 1e9);
    Line(r, "Waited " + std::string(seconds) + " for " + std::string(wait.name) +
                (wait.settled ? " to settle" : ", which did not settle") + " (changed " +
                std::to_string(wait.changes) + (wait.changes == 1 ? " time" : " times") +
                " meanwhile).");
  }
  // The blank line closes the group, and is left out when there was no wait.
  if (!f.settle_waits.empty()) Line(r);
}

// A new list that would take most folders away, in words nobody misses.
void MassRemovalLine(Report& r, const TreeFacts& f) {
  std::string of = std::to_string(f.old_file.folders);
  switch (MassRemovalOf(f)) {
    case MassRemoval::None: return;
    case MassRemoval::EmptyBoardList:
      Line(r, "MBOARDS.DAT is empty: all " + of + " folders would be removed.");
      return;
    case MassRemoval::MoreThanHalf:
      // f.match is read untested: Changes calls this only after it has made sure of a match.
      Line(r, "More than half of the folders would be removed: " +
                  std::to_string(f.match->removed) + " of " + of + ".");
      return;
  }
}

void Changes(Report& r, const TreeFacts& f) {
  // A run that would stop writes no new file, so there is nothing to compare; Failure speaks
  // instead.
  if (f.failure) return;
  const FolderFileFact& old_file = f.old_file;
  if (!old_file.present) {
    // Counted as the changes are, for the scripts that look for the count.
    FolderMatch none;
    // Only the count is set, as ChangeCountLine is given nothing else here; no list of single
    // folders follows.
    none.added = f.new_folders.size;
    Line(r, "No FOLDER.FD yet: all " + std::to_string(f.new_folders.size) + " folders are new.");
    Line(r, "  " + ChangeCountLine(none));
    return;
  }
  // The file is present at this point, so a missing match means that it could not be read.
  if (!f.match) {
    Line(r, "The FOLDER.FD in use cannot be read (" + old_file.error + "); it would be replaced.");
    return;
  }
  const FolderMatch& m = *f.match;
  MassRemovalLine(r, f);
  Line(r, "Changes against the FOLDER.FD in use (" + std::to_string(old_file.folders) +
              " folders; matched by board number or message path)");
  if (old_file.trailing_bytes > 0)
    Line(r, "  its last " + std::to_string(old_file.trailing_bytes) +
                " bytes are no whole record and are not compared");
  // Used by both loops that read old records back, and only after OldFolder has returned true.
  FolderRecord was{};
  // Positions count from 1, the vectors from 0: folder 1 is change_of_new[0]. Added and changed
  // folders come in the new order, removed ones in the old.
  for (std::size_t n = 1; n <= f.new_folders.size; ++n)
    if (m.change_of_new[n - 1] == FolderChange::Added)
      Line(r, "  added    folder " + std::to_string(n) + " " +
                  FolderLabel(r, FolderListAt(f.new_folders, n)));
  // An old folder that no new one was matched with is removed. Its title and key have to be read
  // back from the file for the line.
  for (std::uint64_t o = 1; o <= m.old_matched.size(); ++o)
    if (!m.old_matched[o - 1] && OldFolder(r, f, o, &was))
      Line(r, "  removed  old folder " + std::to_string(o) + " " + FolderLabel(r, was));
  for (std::size_t n = 1; n <= f.new_folders.size; ++n) {
    FolderChange change = m.change_of_new[n - 1];
    if (change != FolderChange::Moved && change != FolderChange::Changed) continue;
    std::uint32_t o = m.old_of_new[n - 1];
    if (OldFolder(r, f, o, &was)) ChangedLines(r, was, FolderListAt(f.new_folders, n), o, n);
  }
  // Added, removed, changed and moved all at 0 means the same list in the same order. The count
  // line follows in either case.
  if (m.added + m.removed + m.changed + m.moved == 0)
    Line(r, "  none: the same folders, in the same order");
  Line(r, "  " + ChangeCountLine(m));
}

void Failure(Report& r, const TreeFacts& f) {
  if (!f.failure) return;
  Line(r, "qorvin would stop while " + std::string(FailedStepWords(f.failure->step)) + " with:");
  std::string_view messages = f.failure->messages;
  while (!messages.empty()) {
    // Takes one message a turn: "a\nb\n" gives two lines, and the empty rest after the last
    // newline ends the loop. If there is no newline, the whole rest is the last line.
    std::size_t end = messages.find('\n');
    Line(r, "  " + VisibleCp437(messages.substr(0, end), r.charset));
    messages = end == std::string_view::npos ? "" : messages.substr(end + 1);
  }
  if (f.failure->host_path.empty())
    Line(r, "host path: none (the DOS path names a drive without a DRIVE_ line)", 11);
  else Line(r, "host path: " + Host(r, f.failure->host_path), 11);
  if (!f.failure->reason.empty()) {
    // Names the user only where the facts give one for this failure, as the reason then holds for
    // that user's rights.
    std::string whose = f.failure->as_owner.empty() ? ""
                                                    : " (as " + Host(r, f.failure->as_owner) + ")";
    Line(r, "reason:    " + Host(r, f.failure->reason) + whose, 11);
  }
}

// The file a failure is about, as qorvin's message names it.
std::string_view FailedFile(const RunFailure& failure) {
  // The order of this list decides, not the order in the message: a message that names both
  // SETUP.FD and FOLDER.FD gives SETUP.FD. Without any of them the result is empty.
  for (std::string_view file : {"STATUS.DAT", "QORVIN.CFG", "SETUP.FD", "MBOARDS.DAT", "FOLDER.FD"})
    if (failure.messages.find(file) != std::string::npos) return file;
  return "";
}

// False also when the facts hold no path of that role.
bool ConfigFound(const TreeFacts& f) {
  for (const PathFact& p : f.paths)
    if (p.role == "QORVIN.CFG") return p.status == 0;
  return false;
}

// Where the sysop looks to mend a run that would fail.
std::string WhatToLookAt(Report& r, const TreeFacts& f) {
  // Precondition: the facts hold a failure. The tests go from the drive to the file, since a drive
  // without a directory has to be mended before any file on it can be found.
  const RunFailure& failure = *f.failure;
  if (failure.host_path.empty())
    return ConfigFound(f) ? "Look at the DRIVE_ lines of QORVIN.CFG: that drive has none."
                          : "Run qorvin in the directory that holds QORVIN.CFG and its DRIVE_ "
                            "lines.";
  // The directory of a DRIVE_ line, not the file's own, is missing.
  if (failure.kind == DosFailureKind::DriveRoot) {
    // A drive of 0 means that the letter is not known, and the advice then names the keyword
    // without one.
    std::string line = failure.drive ? std::string("DRIVE_") + failure.drive : "DRIVE_";
    return "Look at the " + line + " line of QORVIN.CFG: its directory must be there.";
  }
  std::string_view file = FailedFile(failure);
  if (file == "STATUS.DAT")
    return "Look at `" + Host(r, f.argument) + "`: it must name the directory of STATUS.DAT.";
  if (file == "QORVIN.CFG")
    return "Look at QORVIN.CFG: qorvin reads it in the directory it runs in.";
  if (file == "SETUP.FD") return "Look at FOLDER_PATH in QORVIN.CFG: SETUP.FD must be there.";
  if (file == "MBOARDS.DAT")
    return "Look at MBOARDS.DAT and at the board directory in STATUS.DAT, above.";
  // Taken for FOLDER.FD and also when the messages name none of the files.
  return "Look at FOLDER_PATH in QORVIN.CFG: FOLDER.FD must be writable there.";
}

// The last line: what comes next.
void Next(Report& r, const TreeFacts& f) {
  Line(r);
  if (f.failure) {
    Line(r, WhatToLookAt(r, f));
    return;
  }
  const std::string run = "Run `qorvin " + Host(r, f.argument) + "`";
  // No match has two causes here: the file is there but unreadable, or there is none yet.
  if (!f.match) {
    Line(r, run + (f.old_file.present ? " to write a new FOLDER.FD." : " to write these changes."));
    return;
  }
  const FolderMatch& m = *f.match;
  // Asked before the counts, as counts of 0 do not prove equal files: bytes outside the compared
  // fields may differ, and the run would then still write.
  if (m.same_bytes) Line(r, "FOLDER.FD is up to date.");
  else if (m.added + m.removed + m.changed + m.moved == 0)
    Line(r, run + " to write FOLDER.FD anew: only bytes no field shows differ.");
  else Line(r, run + " to write these changes.");
}

}  // namespace

void TextTreeReport::Head(const TreeFacts& f) {
  // Lets the member functions pass themselves to the helpers above, which all take the report as
  // their first argument.
  Report& r = *this;
  Line(r, "What `qorvin " + Host(r, f.argument) + "` would do, run in " + Host(r, f.current_dir));
  RunAs(r, f);
  Line(r);
  Settings(r, f);
  BoardDirectory(r, f);
  Paths(r, f);
  Setup(r, f);
  Written(r);
}

// Writes the board's row, then its details. The row is built in the shared buffer, so all that is
// needed from it must be taken before the first DetailLine.
void TextTreeReport::Board(const TreeFacts& f, const BoardFact& b) {
  Report& r = *this;
  BoardTableHead(r);
  std::string& line = BoardLine();
  line.clear();
  line.append("  "sv);
  std::size_t at = line.size();
  AppendDecimal(line, b.record);
  // Sets the record number to the right in three columns: 7 becomes "  7", while 1234 is left as
  // it is and shifts its row.
  if (line.size() - at < 3) line.insert(at, 3 - (line.size() - at), ' ');
  line.append("  "sv);
  at = line.size();
  AppendDecimal(line, BoardKind(b.board));
  line.append(" "sv).append(KindName(BoardKind(b.board)));
  // Kind and base are 11 columns each, like "Kind" and "Base" with their blanks in the table head;
  // change one and the other must follow.
  PadFrom(line, at, 11);
  at = line.size();
  AppendDecimal(line, BaseType(b.board));
  line.append(" "sv).append(BaseTypeName(BaseType(b.board)));
  PadFrom(line, at, 11);
  // A folder holds its board's title already; a board left out is mapped for it.
  std::size_t title = line.size();
  if (b.verdict == BoardVerdict::Converted)
    AppendVisibleCp437(line, FolderTitle(b.folder), r.charset);
  else AppendVisibleCp437(line, BoardTitle(b.board, f.run.settings), r.charset);
  // The raw name is shown where it reads otherwise than the title.
  static std::string raw;
  // Kept apart from the shared buffer, since the raw name is still needed after that has been
  // cleared.
  raw.clear();
  AppendVisibleCp437(raw, BoardNameView(b.board), r.charset);
  // Compares the two as shown, from where the title begins in the row. It has to happen here,
  // while the row is still in the buffer.
  bool raw_differs = std::string_view(line).substr(title) != raw;
  Line(r, line, kDetailIndent);
  if (b.verdict == BoardVerdict::Converted)
    AppendDecimal(DetailLine(kBecomes).append("folder "sv), b.folder_position);
  else DetailLine(kLeftOut).append(VerdictReason(b.verdict, b.board));
  PutDetail(r);
  if (raw_differs) {
    DetailLine(kRawName).append(1, '"').append(raw).push_back('"');
    PutDetail(r);
  }
  if (b.verdict == BoardVerdict::Converted) FolderDetails(r, b, f.run.settings);
  // Written board by board, so the rows appear while the list is still being read.
  Written(r);
}

void TextTreeReport::BoardsEnd(const TreeFacts& f) {
  Report& r = *this;
  // If the run stopped before any board, the table is left out whole. If it stopped midway, the
  // rows already written are closed with the number of records read.
  if (!f.boards_read && !r.boards_shown) return;
  BoardTableHead(r);
  if (f.boards_read) {
    Line(r, "  " + std::to_string(f.board_records) + " records in MBOARDS.DAT, " +
                std::to_string(f.new_folders.size) + " become folders");
    Line(r, "  " + std::string(kOriginNotInSetup) + ": " + std::to_string(f.origins_not_in_setup) +
                (f.origins_not_in_setup == 1 ? " folder" : " folders"));
  } else {
    Line(r, "  " + std::to_string(f.board_records) + " records read before the run would stop");
  }
  if (f.board_list_changed)
    Line(r,
         "  MBOARDS.DAT changed while it was read, so it was read again from its start: "
         "the rows above are of the first reading");
  Line(r);
  Written(r);
}

// The advice of Next comes last, after the changes or the failure that it refers to.
void TextTreeReport::Tail(const TreeFacts& f) {
  Report& r = *this;
  SettleWaits(r, f);
  Changes(r, f);
  Failure(r, f);
  Next(r, f);
  Written(r);
}
