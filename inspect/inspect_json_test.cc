// Tests that `qorvin-inspect --json` parses and holds the same facts as the
// in-process inspection and as the FOLDER.FD that qorvin then writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/files_state.h"
#include "host/host_state.h"
#include "inspect/board_terms.h"
#include "inspect/escape.h"
#include "inspect/tree_facts.h"
#include "inspect/tree_report.h"
#include "tests/support/inspect_support.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_programs.h"
#include "tools/sample_tree.h"

namespace {

void ExpectFolderMatches(const JsonValue& j, const FolderRecord& f, const std::string& what) {
  EXPECT_EQ(j["message_path"].text, Cp437ToUtf8Text(FolderMessagePath(f))) << what;
  EXPECT_EQ(j["title"].text, Cp437ToUtf8Text(FolderTitle(f))) << what;
  EXPECT_EQ(j["origin_index"].Int(), FolderOriginIndex(f)) << what;
  EXPECT_EQ(j["behaviour_flags"].Int(), FolderBehaviourFlags(f)) << what;
  EXPECT_EQ(j["password_checksum"].Int(), FolderPasswordChecksum(f)) << what;
  EXPECT_EQ(j["user_bits"].Int(), FolderUserBits(f)) << what;
  EXPECT_EQ(j["address_index"].Int(), FolderAddressIndex(f)) << what;
  EXPECT_EQ(j["board_number"].Int(), FolderBoardNumber(f)) << what;
  EXPECT_EQ(j["password_stored"].boolean, FolderPasswordChecksum(f) != kNoPassword) << what;
}

TEST(InspectJson, HoldsTheSameFactsAsTheInspectionAndTheRun) {
  ScopedTempDir dir;
  MakeSampleTree(dir.path);
  // An old FOLDER.FD from the tree as it was, then one board renamed.
  ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0);
  std::string boards_path = dir.path + "/BBS/DFILES/MBOARDS.DAT";
  std::string boards = ReadFileBytes(boards_path);
  FixtureBoard renamed;
  renamed.name = "Point Net \x82";
  renamed.message_path = "C:\\BBS\\MSG\\POINT\\";
  renamed.origin_line = "An origin the mail processor does not know";
  renamed.password = "LongPassword1234";
  renamed.has_address = true;
  renamed.address = {2, 280, 1, 0};
  boards.replace(9 * kBoardRecordSize, kBoardRecordSize, BoardImage(renamed));
  WriteFileBytes(boards_path, boards);

  ResetProgramForSteps();
  TreeFacts facts = InspectTree("BBS", nullptr, /*keep_boards=*/true);
  ASSERT_FALSE(facts.failure);

  QorvinRun inspect = RunInspect(dir.path, {"--json", "BBS"});
  ASSERT_EQ(inspect.exit_code, 0) << inspect.err;
  JsonValue j = ReadJson(inspect.out);
  EXPECT_EQ(j["schema"].Int(), 1);
  EXPECT_EQ(j["form"].text, "tree");
  EXPECT_TRUE(j["ok"].boolean);
  EXPECT_EQ(j["failure"].kind, JsonValue::Null);
  EXPECT_EQ(j["current_dir"].text, dir.path);
  EXPECT_EQ(j["settings"]["folder_path"].text, "C:\\FD");
  EXPECT_TRUE(j["settings"]["include_password"].boolean);
  EXPECT_FALSE(j["settings"]["include_local"].boolean);
  EXPECT_EQ(j["settings"]["message_data_dir"].text, "C:\\BBS\\DFILES\\");
  EXPECT_EQ(j["drives"][0]["letter"].text, "C");
  EXPECT_EQ(j["drives"][0]["host_dir"].text, dir.path);
  EXPECT_EQ(j["board_dir"]["chosen"].text, "board_list_dir");
  EXPECT_EQ(j["board_dir"]["reason"].text, "alternate_not_asked");
  EXPECT_EQ(j["setup"]["origins"][2]["text"].text, "QORVIN Sample Origin");
  EXPECT_TRUE(j["setup"]["user_slots"][4]["present"].boolean);
  EXPECT_FALSE(j["setup"]["user_slots"][3]["present"].boolean);
  EXPECT_EQ(j["setup"]["addresses"][3]["text"].text, "21:1/100.0");
  ASSERT_EQ(j["paths"].items.size(), facts.paths.size());
  for (std::size_t i = 0; i < facts.paths.size(); ++i) {
    EXPECT_EQ(j["paths"][i]["role"].text, facts.paths[i].role);
    EXPECT_EQ(j["paths"][i]["host_path"].text, facts.paths[i].host_path);
    EXPECT_EQ(j["paths"][i]["dos_status"].Int(), facts.paths[i].status);
  }

  // Every board's verdict, and its folder as qorvin then writes it.
  ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0);
  std::vector<FolderRecord> written = FolderRecords(ReadFileBytes(dir.path + "/FD/FOLDER.FD"));
  ASSERT_EQ(j["board_records"].Int(), static_cast<std::int64_t>(facts.boards.size()));
  ASSERT_EQ(j["folder_count"].Int(), static_cast<std::int64_t>(written.size()));
  ASSERT_EQ(j["boards"].items.size(), facts.boards.size());
  for (const BoardFact& b : facts.boards) {
    const JsonValue& jb = j["boards"][b.record - 1];
    std::string what = "board " + std::to_string(b.record);
    EXPECT_EQ(jb["record"].Int(), b.record) << what;
    EXPECT_EQ(jb["verdict"].text, VerdictCode(b.verdict)) << what;
    EXPECT_EQ(jb["name"].text, Cp437ToUtf8Text(BoardName(b.board))) << what;
    EXPECT_EQ(jb["kind"].Int(), BoardKind(b.board)) << what;
    EXPECT_EQ(jb["base_type"].Int(), BaseType(b.board)) << what;
    if (b.verdict != BoardVerdict::Converted) {
      EXPECT_EQ(jb["folder"].kind, JsonValue::Null) << what;
      EXPECT_FALSE(jb["reason"].text.empty()) << what;
      continue;
    }
    int position = static_cast<int>(jb["folder"]["position"].Int());
    ASSERT_GE(position, 1) << what;
    ASSERT_LE(position, static_cast<int>(written.size())) << what;
    ExpectFolderMatches(jb["folder"], written[position - 1], what);
  }
  EXPECT_EQ(j["boards"][0]["title"].text, "Fido Net Chat");
  EXPECT_EQ(j["boards"][0]["folder"]["origin_text"].text, "The Lighthouse * Harbour Net, 2:280/1");
  // C:\BBS\MSG\NETCHAT\ of the sample tree: its MSG directory is not there.
  EXPECT_EQ(j["boards"][0]["folder"]["message_path_host"].text, HostPath(dir.path + "/BBS/MSG"));
  EXPECT_EQ(j["boards"][0]["folder"]["message_path_status"].Int(), 3);
  EXPECT_EQ(j["boards"][2]["folder"]["message_path_host"].kind, JsonValue::Null);

  // The rename is the one change, named by key and field.
  const JsonValue& changes = j["changes"];
  EXPECT_EQ(changes["match"].text, "board_number_or_message_path");
  EXPECT_TRUE(changes["added"].items.empty());
  EXPECT_TRUE(changes["removed"].items.empty());
  ASSERT_EQ(changes["changed"].items.size(), 1u);
  const JsonValue& change = changes["changed"][0];
  EXPECT_EQ(change["key"].text, "path C:\\BBS\\MSG\\POINT\\");
  EXPECT_EQ(change["old_position"].Int(), 5);
  EXPECT_EQ(change["new_position"].Int(), 5);
  ASSERT_EQ(change["fields"].items.size(), 1u);
  EXPECT_EQ(change["fields"][0]["field"].text, "title");
  EXPECT_EQ(change["fields"][0]["old"].text, "Point Net");
  EXPECT_EQ(change["fields"][0]["new"].text, "Point Net \u00E9");
  EXPECT_EQ(changes["unchanged"].Int(), 5);
}

TEST(InspectJson, ReportsAFailureWithItsStepWordsAndPath) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kSetupPath].resize(100);
  WriteTree(dir.path, files);
  QorvinRun inspect = RunInspect(dir.path, {"--json", "BBS"});
  EXPECT_EQ(inspect.exit_code, 1);
  JsonValue j = ReadJson(inspect.out);
  EXPECT_FALSE(j["ok"].boolean);
  EXPECT_EQ(j["failure"]["step"].text, "ReadMailerSetup");
  ASSERT_EQ(j["failure"]["messages"].items.size(), 1u);
  EXPECT_EQ(j["failure"]["messages"][0].text, "Unable to read SETUP.FD!");
  EXPECT_EQ(j["failure"]["host_path"].text, HostPath(dir.path + "/FD/SETUP.FD"));
  EXPECT_EQ(j["setup"].kind, JsonValue::Null);
  EXPECT_EQ(j["settings"]["folder_path"].text, "C:\\FD");
  EXPECT_TRUE(j["boards"].items.empty());
  // Never counted, so not 0 either.
  for (const char* count : {"board_records", "folder_count", "origins_not_in_setup"})
    EXPECT_EQ(j[count].kind, JsonValue::Null) << count;
  EXPECT_EQ(j["changes"].kind, JsonValue::Null);
}

// --check answers by its status alone: asked for JSON too, it refuses the
// pair as a wrong command line rather than drop one.
TEST(InspectJson, CheckWithJsonIsRefused) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  QorvinRun run = RunInspect(dir.path, {"--check", "--json", "BBS"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "qorvin-inspect: --check answers by its exit status alone: it takes no --json\n"
            "Try 'qorvin-inspect --help'.\n");
}

// ---- A board list that changes while it is read --------------------------

// The BBS's writer, at each check for a change of MBOARDS.DAT after its
// end: one board more each time, in place; `settle_after` writes, or never.
int board_writes = 0, settle_after = 0;
void AddABoardAtCheck(const char* host_path) {
  if (!std::string_view(host_path).ends_with("MBOARDS.DAT")) return;
  if (settle_after > 0 && board_writes == settle_after) return;
  ++board_writes;
  std::vector<FixtureBoard> boards(static_cast<std::size_t>(4 + board_writes), NetOneBoard());
  WriteFileBytes(kBoardsPath, Boards(boards));
}
void NoPause(unsigned) {}

// qorvin-inspect reads a changed board list again as qorvin does, says so
// in a line and a member, and gives qorvin's verdict: the last reading's
// folders, or the read failure of a list that keeps changing.
TEST(InspectJson, SaysTheBoardListChangedWhileItWasReadAndGivesTheRunsVerdict) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  for (int settle : {-1, 1, 0}) {  // unchanged, changed once, never settles
    SCOPED_TRACE("settles after " + std::to_string(settle));
    std::string text, json;
    for (bool as_json : {false, true}) {
      WriteFileBytes(kBoardsPath, TreeBoards());
      ResetProgramForSteps();
      board_writes = 0;
      settle_after = settle;
      if (settle >= 0) TheHost.faults.before_change_check = AddABoardAtCheck;
      TheHost.faults.reread_pause = NoPause;
      Output out = OutputToText(as_json ? &json : &text);
      TextTreeReport text_report(out, OutputCharset::Utf8);
      JsonTreeReport json_report(out);
      TreeFacts facts = InspectTree("BBS", as_json ? static_cast<TreeReport*>(&json_report)
                                                   : &text_report);
      EXPECT_EQ(facts.board_list_changed, settle >= 0);
      if (settle == 0) {
        ASSERT_TRUE(facts.failure);
        EXPECT_EQ(facts.failure->messages, "Unable to read MBOARDS.DAT!\n");
        EXPECT_EQ(facts.failure->reason, "changed while it was read");
      } else {
        ASSERT_FALSE(facts.failure) << facts.failure->messages;
        EXPECT_EQ(facts.board_records, settle == 1 ? 5 : 4);
      }
    }
    // --check answers as the run would end: a list that keeps changing
    // would fail; one that settles is compared in its last reading.
    WriteFileBytes(kBoardsPath, TreeBoards());
    ResetProgramForSteps();
    board_writes = 0;
    if (settle >= 0) TheHost.faults.before_change_check = AddABoardAtCheck;
    TheHost.faults.reread_pause = NoPause;
    EXPECT_EQ(CheckTree("BBS"), settle == 0 ? CheckVerdict::WouldFail : CheckVerdict::WouldChange);
    bool said = text.find("\n  MBOARDS.DAT changed while it was read") != std::string::npos;
    EXPECT_EQ(said, settle >= 0) << text;
    JsonValue j = ReadJson(json);
    EXPECT_EQ(j["board_list_changed"].boolean, settle >= 0);
    EXPECT_EQ(j["ok"].boolean, settle != 0);
    if (settle == 1) {
      // The rows are those of the first reading; the count is the last's.
      EXPECT_EQ(j["boards"].items.size(), 4u);
      EXPECT_EQ(j["board_records"].Int(), 5);
    }
  }
}

// The writer that puts one other version in place at the first check.
std::optional<std::string> next_version;
void WriteNextVersionAtCheck(const char* host_path) {
  if (!std::string_view(host_path).ends_with("MBOARDS.DAT") || !next_version) return;
  WriteFileBytes(kBoardsPath, *next_version);
  next_version.reset();
}

// What the first reading gave is dropped whole when the list is read
// again: also when the last reading holds no board, and the count of the
// origins that SETUP.FD lacks with it.
TEST(InspectJson, AReadingBegunAgainForgetsTheEarlierOne) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  FixtureBoard stray = NetOneBoard();
  stray.origin_line = "Nowhere Origin";
  struct Case {
    const char* name;
    std::string first, last;
    std::int64_t records, folders, not_in_setup;
  };
  const Case cases[] = {
      {"emptied", TreeBoards(), "", 0, 0, 0},
      {"origins mended", Boards({stray, stray}),
       Boards({NetOneBoard(), NetOneBoard(), NetOneBoard()}), 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(kBoardsPath, c.first);
    ResetProgramForSteps();
    next_version = c.last;
    TheHost.faults.before_change_check = WriteNextVersionAtCheck;
    TheHost.faults.reread_pause = NoPause;
    TreeFacts facts = InspectTree("BBS");
    ASSERT_FALSE(facts.failure) << facts.failure->messages;
    EXPECT_TRUE(facts.board_list_changed);
    EXPECT_EQ(facts.board_records, c.records);
    EXPECT_EQ(static_cast<std::int64_t>(facts.new_folders.size), c.folders);
    EXPECT_EQ(facts.origins_not_in_setup, c.not_in_setup);
  }
}

}  // namespace

namespace {

// A virtual clock for the waits: the time of day is the host's, both
// clocks move by the pauses only, so that the files just made are fresh.
std::int64_t virtual_wall_start = 0, virtual_steady = 0;
int virtual_pauses = 0;
std::int64_t VirtualWall() { return virtual_wall_start + virtual_steady; }
std::int64_t VirtualSteady() { return virtual_steady; }
void VirtualPause(unsigned milliseconds) {
  virtual_steady += std::int64_t{milliseconds} * 1'000'000;
  ++virtual_pauses;
}

void StartVirtualClock() {
  virtual_wall_start = DosWallClock();
  virtual_steady = 0;
  virtual_pauses = 0;
  TheHost.faults.wall_clock = VirtualWall;
  TheHost.faults.steady_clock = VirtualSteady;
  TheHost.faults.settle_pause = VirtualPause;
}

// A tree made just now is waited for as qorvin waits for it, and the
// report says for which file and how long; --check waits alike, silent.
// STATUS.DAT is waited for; the others have stood still meanwhile.
TEST(InspectJson, SaysWhichFileItWaitedForUntilItSettled) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  std::string text, json;
  for (bool as_json : {false, true}) {
    ResetProgramForSteps();
    ResetSettle(2);
    StartVirtualClock();
    Output out = OutputToText(as_json ? &json : &text);
    TextTreeReport text_report(out, OutputCharset::Utf8);
    JsonTreeReport json_report(out);
    TreeFacts facts = InspectTree("BBS",
                                  as_json ? static_cast<TreeReport*>(&json_report) : &text_report);
    ASSERT_FALSE(facts.failure) << facts.failure->messages;
    ASSERT_EQ(facts.settle_waits.size(), 1u);
    EXPECT_EQ(facts.settle_waits[0].name, "STATUS.DAT");
    EXPECT_EQ(virtual_steady, 2'000'000'000);
  }
  EXPECT_TRUE(HasText(text,
                      "\nWaited 2.0 s for STATUS.DAT to settle (changed 0 times meanwhile).\n"))
      << text;
  JsonValue j = ReadJson(json);
  ASSERT_EQ(j["settle_waits"].items.size(), 1u);
  EXPECT_EQ(j["settle_waits"][0]["file"].text, "STATUS.DAT");
  EXPECT_EQ(j["settle_waits"][0]["waited_ms"].Int(), 2000);
  EXPECT_TRUE(j["settle_waits"][0]["settled"].boolean);

  ResetProgramForSteps();
  ResetSettle(2);
  StartVirtualClock();
  EXPECT_EQ(CheckTree("BBS"), CheckVerdict::WouldChange);
  EXPECT_GT(virtual_pauses, 0) << "--check waits as the run does";
  EXPECT_EQ(TheFiles.settle.wait_count, 1);
  ResetProgramForSteps();
}

}  // namespace
