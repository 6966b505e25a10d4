// Tests of the built qorvin-inspect's report as a sysop reads it: the
// origin lines SETUP.FD lacks, flagged and counted; failures named by what
// the run was doing; each path beside the directory text it comes from;
// the line that says what comes next; 79 columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "inspect/escape.h"
#include "tests/support/inspect_support.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_programs.h"
#include "tools/sample_tree.h"

namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::string LastLine(const std::string& text) {
  std::vector<std::string> lines = ReportLines(text);
  return lines.empty() ? "" : lines.back();
}

// Origin line 1 of the standard tree is "Alpha Origin", line 3 "Gamma
// Origin": folder origin index 0 comes from a match with line 1, from an
// empty origin line and from a line that is in no entry alike.
TEST(InspectReport, FlagsAndCountsTheOriginLinesSetupFdLacks) {
  struct Board {
    const char* path;  // the folder's key
    const char* origin_line;
    int index;
    const char* match;  // origin_match in JSON
  };
  const Board kinds[] = {
      {"C:\\MSG\\LINE1", "ALPHA origin", 0, "matched"},
      {"C:\\MSG\\NONE", "", 0, "no_origin_line"},
      {"C:\\MSG\\UNKNOWN", "Delta Origin", 0, "not_in_setup"},
      {"C:\\MSG\\LINE3", "gamma origin", 2, "matched"},
      {"C:\\MSG\\CUT", "Alpha Origi", 0, "not_in_setup"},
  };
  std::vector<FixtureBoard> boards;
  for (const Board& kind : kinds) {
    FixtureBoard board = NetOneBoard();
    board.message_path = kind.path;
    board.origin_line = kind.origin_line;
    boards.push_back(board);
  }
  // Left out: its origin line does not matter and is not counted.
  FixtureBoard local = LocalBoard();
  local.origin_line = "Nowhere";
  boards.push_back(local);
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kBoardsPath] = Boards(boards);
  WriteTree(dir.path, files);

  QorvinRun json = RunInspect(dir.path, {"--json", "BBS"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  JsonValue j = ReadJson(json.out);
  EXPECT_EQ(j["origins_not_in_setup"].Int(), 2);
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    const JsonValue& folder = j["boards"][i]["folder"];
    EXPECT_EQ(folder["origin_index"].Int(), kinds[i].index) << kinds[i].path;
    EXPECT_EQ(folder["origin_match"].text, kinds[i].match) << kinds[i].path;
  }
  EXPECT_EQ(j["boards"][std::size(kinds)]["folder"].kind, JsonValue::Null);

  QorvinRun text = RunInspect(dir.path, {"BBS"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  std::string flat = Flattened(text.out);
  EXPECT_TRUE(HasText(flat,
                      "origin 0 \"Alpha Origin\" (origin not in SETUP.FD; the board's: "
                      "\"Delta Origin\")"))
      << text.out;
  EXPECT_TRUE(HasText(flat,
                      "origin 0 \"Alpha Origin\" (origin not in SETUP.FD; the board's: "
                      "\"Alpha Origi\")"))
      << text.out;
  EXPECT_TRUE(HasText(flat, "origin 0 \"Alpha Origin\" (the board's: \"ALPHA origin\")"))
      << text.out;
  EXPECT_TRUE(HasText(flat, "origin 0 \"Alpha Origin\" (the board has no origin line)"))
      << text.out;
  // The mark stands on one line, to be found: twice, and once in the count.
  EXPECT_EQ(Count(text.out, "origin not in SETUP.FD"), 3u) << text.out;
  EXPECT_TRUE(HasText(text.out, "\n  origin not in SETUP.FD: 2 folders\n")) << text.out;
  // Of origins the report now knows; only an address index keeps the doubt.
  EXPECT_EQ(Count(flat, "0 is also \"no match\""), 0u) << text.out;

  WriteTree(dir.path, {{kBoardsPath, Boards({boards[0]})}});
  text = RunInspect(dir.path, {"BBS"});
  EXPECT_TRUE(HasText(text.out, "\n  origin not in SETUP.FD: 0 folders\n")) << text.out;
}

// The step as the sysop knows it, qorvin's own lines, and a last line that
// says where to look; JSON keeps the names it documents.
TEST(InspectReport, AFailureIsNamedByWhatTheRunWasDoingAndEndsWithWhereToLook) {
  using Mutation = std::function<void(const std::string& root, TreeFiles& files)>;
  struct Case {
    const char* what;
    Mutation mutate;
    const char* step;   // JSON's
    const char* doing;  // the text's
    const char* last_line;
  };
  const Case cases[] = {
      {"no STATUS.DAT", [](const std::string&, TreeFiles& f) { f.erase(kStatusPath); },
       "ReadSystemStatus", "reading STATUS.DAT",
       "Look at `BBS`: it must name the directory of STATUS.DAT."},
      {"no QORVIN.CFG", [](const std::string&, TreeFiles& f) { f.erase(kConfigPath); },
       "ReadConfiguration", "reading QORVIN.CFG",
       "Look at QORVIN.CFG: qorvin reads it in the directory it runs in."},
      {"a mistyped DRIVE_C directory",
       [](const std::string& root, TreeFiles& f) { f[kConfigPath] = TreeConfig(root + "/nope"); },
       "ReadMailerSetup", "reading SETUP.FD",
       "Look at the DRIVE_C line of QORVIN.CFG: its directory must be there."},
      {"a short SETUP.FD", [](const std::string&, TreeFiles& f) { f[kSetupPath].resize(100); },
       "ReadMailerSetup", "reading SETUP.FD",
       "Look at FOLDER_PATH in QORVIN.CFG: SETUP.FD must be there."},
      {"a partial board record",
       [](const std::string&, TreeFiles& f) { f[kBoardsPath] += std::string(100, 'x'); },
       "ConvertBoards", "converting MBOARDS.DAT to FOLDER.FD",
       "Look at MBOARDS.DAT and at the board directory in STATUS.DAT, above."},
      {"FOLDER.FD a directory",
       [](const std::string& root, TreeFiles&) {
         fs::create_directories(root + "/" + kFolderPath);
       },
       "ConvertBoards", "converting MBOARDS.DAT to FOLDER.FD",
       "Look at FOLDER_PATH in QORVIN.CFG: FOLDER.FD must be writable there."},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    c.mutate(dir.path, files);
    WriteTree(dir.path, files);
    QorvinRun text = RunInspect(dir.path, {"BBS"});
    EXPECT_EQ(text.exit_code, 1) << c.what;
    EXPECT_TRUE(HasText(text.out, std::string("\nqorvin would stop while ") + c.doing + " with:\n"))
        << c.what << ": " << text.out;
    EXPECT_FALSE(HasText(text.out, c.step)) << c.what << ": " << text.out;
    EXPECT_EQ(LastLine(text.out), c.last_line) << c.what << ": " << text.out;

    QorvinRun json = RunInspect(dir.path, {"--json", "BBS"});
    EXPECT_EQ(ReadJson(json.out)["failure"]["step"].text, c.step) << c.what;
  }
}

// Each setting with the line it comes from, or marked as the default; every
// line that gives none, with its number and why, in text and in JSON.
TEST(InspectReport, SaysWhereEachSettingComesFromAndWhyALineIsIgnored) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = "DRIVE_C " + dir.path +
                       "\r\nFOLDERPATH C:\\FD2\r\nINCLUDE_LOCAL NO\r\n\tINCLUDE_PASSWORD\r\n"
                       "DRIVE_D /one\r\nhello\r\nDRIVE_D /two\r\n% comment\r\n";
  WriteTree(dir.path, files);

  QorvinRun text = RunInspect(dir.path, {"BBS"});
  ASSERT_EQ(text.exit_code, 0) << text.out;
  std::string flat = Flattened(text.out);
  for (const char* part :
       {"FOLDER_PATH \"C:\\FD\" (the default: no FOLDER_PATH line)",
        "INCLUDE_LOCAL on (line 3: the keyword alone decides, what follows it is ignored)",
        "INCLUDE_PASSWORD off (the default: no INCLUDE_PASSWORD line)", "DRIVE_C ", "(line 1)",
        "DRIVE_D /two (line 7)", "line 2 FOLDERPATH is not a keyword; FOLDER_PATH? (qorvin warns)",
        "line 4 INCLUDE_PASSWORD after a tab, which is no blank here (qorvin warns)",
        "line 5 DRIVE_D replaced by line 7", "line 6 not a keyword"})
    EXPECT_TRUE(HasText(flat, part)) << part;
  EXPECT_FALSE(HasText(flat, "line 8")) << "a comment is no ignored line";

  JsonValue json = ReadJson(RunInspect(dir.path, {"--json", "BBS"}).out);
  const JsonValue& settings = json["settings"];
  EXPECT_EQ(settings["folder_path_line"].kind, JsonValue::Null);
  EXPECT_EQ(settings["include_local_line"].number, 3);
  EXPECT_TRUE(settings["include_local_text_ignored"].boolean);
  const JsonValue& ignored = settings["ignored_lines"];
  ASSERT_EQ(ignored.items.size(), 4u);
  struct Expected {
    int line;
    const char* reason;
    const char* keyword;  // null in JSON when empty
    bool warned;
  } expected[] = {{2, "near_keyword", "FOLDER_PATH", true},
                  {4, "after_tab", "INCLUDE_PASSWORD", true},
                  {5, "replaced", "DRIVE_D", false},
                  {6, "no_keyword", "", false}};
  for (std::size_t i = 0; i < 4; ++i) {
    const JsonValue& item = ignored[i];
    EXPECT_EQ(item["line"].number, expected[i].line) << i;
    EXPECT_EQ(item["reason"].text, expected[i].reason) << i;
    EXPECT_EQ(item["keyword"].text, expected[i].keyword) << i;
    EXPECT_EQ(item["warned"].boolean, expected[i].warned) << i;
  }
  EXPECT_EQ(ignored[2]["by_line"].number, 7);
  EXPECT_EQ(json["drives"][1]["line"].number, 7);
}

// A QORVIN.CFG saved as UTF-16 stops the forecast as it stops the run.
TEST(InspectReport, AUtf16ConfigIsUnreadableAsForQorvin) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = std::string(
      "\xFF\xFE"
      "F\0D\0\r\0\n\0",
      10);
  WriteTree(dir.path, files);
  QorvinRun text = RunInspect(dir.path, {"BBS"});
  EXPECT_EQ(text.exit_code, 1);
  EXPECT_TRUE(HasText(text.out, "Unable to read QORVIN.CFG!"));
  EXPECT_TRUE(HasText(text.out, "reason:    saved as UTF-16; save it as ANSI or UTF-8"));
}

// Each file beside the directory text it is looked for in, never joined
// to it into a DOS path: StatusDir as the argument gave it, STATUS.DAT
// beside it. An empty directory text from STATUS.DAT is shown empty, not
// as a path in the current directory.
TEST(InspectReport, ShowsEachDirectoryTextAsWrittenBesideTheHostPath) {
  ScopedTempDir dir;
  struct Case {
    const char* what;
    std::string alt_dir;
    std::uint8_t use_alt;
    bool boards_in_list_dir;
    std::string shown;  // the alternate's entry, flattened
  };
  const Case cases[] = {
      {"an empty alternate, not used", "", 0, true,
       " MBOARDS.DAT in AltBoardListDir \"\" (empty; not used) MBOARDS.DAT in MessageDataDir"},
      {"an empty alternate, taken: the current directory", "", 1, false,
       " MBOARDS.DAT in AltBoardListDir \"\" (empty) " + HostPath(dir.path + "/MBOARDS.DAT") +
           " (found) "},
      {"an alternate, not used", "C:\\BBS\\ALT\\", 0, true,
       " MBOARDS.DAT in AltBoardListDir \"C:\\BBS\\ALT\\\" " + HostPath(dir.path + "/BBS/ALT") +
           " (not used) "},
  };
  for (const Case& c : cases) {
    TreeFiles files = StandardTree(dir.path);
    FixtureStatus status = TreeStatus();
    status.alt_board_list_dir = c.alt_dir;
    status.use_alt = c.use_alt;
    files[kStatusPath] = StatusDatImage(status);
    fs::remove_all(dir.path + "/BBS");
    fs::remove(dir.path + "/MBOARDS.DAT");
    if (!c.boards_in_list_dir) {
      files["MBOARDS.DAT"] = files[kBoardsPath];
      files.erase(kBoardsPath);
    }
    WriteTree(dir.path, files);
    QorvinRun report = RunInspect(dir.path, {"BBS"});
    ASSERT_EQ(report.exit_code, 0) << c.what << ": " << report.out << report.err;
    std::string flat = Flattened(report.out);
    EXPECT_TRUE(HasText(flat, " STATUS.DAT in StatusDir \"BBS\" " +
                                  HostPath(dir.path + "/BBS/STATUS.DAT") + " (found) "))
        << c.what << ": " << report.out;
    EXPECT_FALSE(HasText(report.out, "\"BBS\\STATUS.DAT\"")) << c.what << ": " << report.out;
    EXPECT_TRUE(HasText(flat, c.shown)) << c.what << ": " << report.out;
    if (c.boards_in_list_dir) {
      // No path in the current directory where none is looked at.
      EXPECT_FALSE(HasText(report.out, HostPath(dir.path + "/MBOARDS.DAT")))
          << c.what << ": " << report.out;
    }
  }
}

// The count of changes closes them, also before there is a FOLDER.FD, and
// the last line says what comes next, with DIR as it was given.
TEST(InspectReport, EndsWithTheCountAndWhatComesNext) {
  using Prepare = std::function<void(const std::string& root)>;
  struct Case {
    const char* what;
    Prepare prepare;  // after a first run
    std::string argument;
    std::string end;
  };
  const std::string no_change = "  0 added, 0 removed, 0 changed, 0 moved, 2 unchanged\n\n";
  const Case cases[] = {
      {"no FOLDER.FD yet", [](const std::string& root) { fs::remove(root + "/" + kFolderPath); },
       "BBS",
       "No FOLDER.FD yet: all 2 folders are new.\n"
       "  2 added, 0 removed, 0 changed, 0 moved, 0 unchanged\n\n"
       "Run `qorvin BBS` to write these changes.\n"},
      {"as a run writes it", nullptr, "C:\\BBS", no_change + "FOLDER.FD is up to date.\n"},
      {"a board renamed",
       [](const std::string& root) {
         FixtureBoard renamed = NetOneBoard();
         renamed.name = "Renamed";
         WriteTree(root, {{kBoardsPath, Boards({renamed, NetTwoBoard()})}});
       },
       "C:\\BBS",
       "  0 added, 0 removed, 1 changed, 0 moved, 1 unchanged\n\n"
       "Run `qorvin C:\\BBS` to write these changes.\n"},
      {"other bytes after a text's zero",
       [](const std::string& root) {
         std::string image = ReadFileBytes(root + "/" + kFolderPath);
         image[kTitleOffset + 40] ^= 0x55;
         WriteFileBytes(root + "/" + kFolderPath, image);
       },
       "BBS",
       no_change + "Run `qorvin BBS` to write FOLDER.FD anew: only bytes no field shows differ.\n"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteTree(dir.path, StandardTree(dir.path));
    ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0);
    if (c.prepare) c.prepare(dir.path);
    QorvinRun report = RunInspect(dir.path, {c.argument});
    EXPECT_EQ(report.exit_code, 0) << c.what << ": " << report.err;
    EXPECT_TRUE(EndsWith(report.out, c.end)) << c.what << ":\n" << report.out;
  }
}

// Every line of the sample tree's report within 79 columns: a console that
// wraps at its 80th column would add a blank row after a full 80.
// A new board list that takes most folders away is named before anything
// else of the changes, in text and in JSON: an empty MBOARDS.DAT (which
// still gives an empty FOLDER.FD), or one that removes more than half.
TEST(InspectReport, NamesAListThatWouldRemoveMostFoldersBeforeTheChanges) {
  auto boards_of = [](int count) {
    std::vector<FixtureBoard> boards;
    for (int i = 0; i < count; ++i) {
      FixtureBoard board = NetOneBoard();
      board.message_path = "C:\\MSG\\B" + std::to_string(i);
      boards.push_back(board);
    }
    return Boards(boards);
  };
  struct Case {
    const char* name;
    int boards_left;     // of the four in use
    const char* line;    // empty: none
    const char* reason;  // mass_removal.reason; empty: null
    std::int64_t removed;
  };
  const Case cases[] = {
      {"empty list", 0, "MBOARDS.DAT is empty: all 4 folders would be removed.", "board_list_empty",
       4},
      {"three of four gone", 1, "More than half of the folders would be removed: 3 of 4.",
       "more_than_half", 3},
      {"half gone", 2, "", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    files[kBoardsPath] = boards_of(4);
    WriteTree(dir.path, files);
    ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0);
    WriteFileBytes(dir.path + "/" + kBoardsPath, boards_of(c.boards_left));

    QorvinRun text = RunInspect(dir.path, {"BBS"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    std::vector<std::string> lines = ReportLines(text.out);
    auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("Changes against the FOLDER.FD in use", 0) == 0;
    });
    ASSERT_NE(heading, lines.end()) << text.out;
    if (*c.line) {
      ASSERT_NE(heading, lines.begin());
      EXPECT_EQ(*(heading - 1), c.line) << text.out;
    } else {
      EXPECT_FALSE(HasText(text.out, "would be removed")) << text.out;
    }

    QorvinRun json = RunInspect(dir.path, {"--json", "BBS"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    JsonValue j = ReadJson(json.out);
    const JsonValue& removal = j["changes"]["mass_removal"];
    if (!*c.reason) {
      EXPECT_EQ(removal.kind, JsonValue::Null);
      continue;
    }
    EXPECT_EQ(removal["reason"].text, c.reason);
    EXPECT_EQ(removal["removed"].Int(), c.removed);
    EXPECT_EQ(removal["of"].Int(), 4);
  }
}

TEST(InspectReport, NoLineOfTheSampleTreeReachesTheEightiethColumn) {
  ScopedTempDir dir;
  MakeSampleTree(dir.path);
  for (bool folder_fd : {false, true}) {
    if (folder_fd) {
      ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0);
    }
    for (const char* charset : {"--utf8", "--ascii"}) {
      QorvinRun report = RunInspect(dir.path, {charset, "BBS"});
      ASSERT_EQ(report.exit_code, 0) << report.err;
      for (const std::string& line : ReportLines(report.out))
        EXPECT_LE(DisplayWidth(line), 79u) << line;
    }
  }
}

}  // namespace
