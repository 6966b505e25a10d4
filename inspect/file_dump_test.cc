// Tests of `qorvin-inspect --file`: every field of the four files, the type
// from the name in any case or from --type, and files qorvin would refuse.
#include "inspect/file_dump.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "inspect/dump_layout.h"
#include "inspect/tree_facts.h"
#include "tests/support/inspect_support.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_programs.h"

namespace {

namespace fs = std::filesystem;

// The standard tree after a run, so that FOLDER.FD is there too.
struct ConvertedTree {
  ScopedTempDir dir;
  // A constructor cannot use gtest's fatal assertions, so a failed run is thrown, which fails the
  // test that made the tree.
  ConvertedTree() {
    TreeFiles files = StandardTree(dir.path);
    FixtureBoard one = NetOneBoard();
    one.password = "Sesame42";  // must never be shown
    // The order matters: the tests below find these boards by record index, 0 for the one with the
    // password, 1 for the local board and 2 for the board with number 200.
    files[kBoardsPath] = Boards({one, LocalBoard(), NetTwoBoard(), RetiredBoard()});
    WriteTree(dir.path, files);
    if (RunQorvin(dir.path, {"BBS"}).exit_code != 0) throw std::runtime_error("run failed");
  }
};

// Runs the inspector with --json ahead of the given arguments and parses what it prints. The exit
// code is checked without stopping the test, and a mismatch shows both output streams.
JsonValue DumpJsonOf(const std::string& dir, const std::vector<std::string>& args,
                     int expected_exit = 0) {
  std::vector<std::string> words = {"--json"};
  words.insert(words.end(), args.begin(), args.end());
  QorvinRun run = RunInspect(dir, words);
  EXPECT_EQ(run.exit_code, expected_exit) << run.out << run.err;
  return ReadJson(run.out);
}

TEST(FileDump, ShowsEveryFieldOfEachFile) {
  ConvertedTree tree;
  const std::string& root = tree.dir.path;

  JsonValue status = DumpJsonOf(root, {"--file", kStatusPath});
  EXPECT_EQ(status["type"].text, "status");
  // 6253 bytes is exactly one status record, hence the single record expected next.
  EXPECT_EQ(status["size"].Int(), 6253);
  ASSERT_EQ(status["records"].items.size(), 1u);
  EXPECT_EQ(status["records"][0]["board_list_dir"].text, "C:\\BBS\\DFILES\\");
  EXPECT_EQ(status["records"][0]["board_list_dir_length"].Int(), 14);
  EXPECT_EQ(status["records"][0]["alt_board_list_dir"].text, "C:\\BBS\\ALT\\");
  EXPECT_EQ(status["records"][0]["use_alt_board_list_dir"].Int(), 0);

  JsonValue setup = DumpJsonOf(root, {"--file", kSetupPath});
  const JsonValue& s = setup["records"][0];
  ASSERT_EQ(s["origins"].items.size(), 20u);
  EXPECT_EQ(s["origins"][0]["text"].text, "Alpha Origin");
  EXPECT_EQ(s["origins"][1]["first_byte"].Int(), 0);
  EXPECT_EQ(s["origins"][2]["index"].Int(), 2);
  ASSERT_EQ(s["user_slots"].items.size(), 10u);
  EXPECT_TRUE(s["user_slots"][2]["present"].boolean);
  EXPECT_FALSE(s["user_slots"][1]["present"].boolean);
  ASSERT_EQ(s["addresses"].items.size(), 11u);
  // Nodes count from 1 while the array counts from 0, so the second entry is node 2.
  EXPECT_EQ(s["addresses"][1]["node"].Int(), 2);
  EXPECT_EQ(s["addresses"][1]["text"].text, "2:280/2.0");

  JsonValue boards = DumpJsonOf(root, {"--file", kBoardsPath});
  ASSERT_EQ(boards["records"].items.size(), 4u);
  const JsonValue& b = boards["records"][0];
  // JSON keeps the colour code as the raw byte 3, and the title comes without it. The literal is
  // split because the 1 would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(b["name"].text,
            "\x03"
            "1Net One");
  EXPECT_EQ(b["title"].text, "Net One");
  EXPECT_EQ(b["kind_name"].text, "network");
  EXPECT_EQ(b["message_path"].text, "C:\\MSG\\NET1");
  EXPECT_EQ(b["origin_line"].text, "gamma ORIGIN");
  // Of "Sesame42" the dump gives the length, 8 characters, and a checksum.
  EXPECT_EQ(b["password_length"].Int(), 8);
  EXPECT_TRUE(b["has_address"].boolean);
  EXPECT_EQ(b["address"].text, "2:280/2.0");
  EXPECT_EQ(boards["records"][2]["board_number"].Int(), 200);
  // A null here, not a zero, marks a board that has no checksum to show.
  EXPECT_EQ(boards["records"][1]["password_checksum"].kind, JsonValue::Null);

  JsonValue folders = DumpJsonOf(root, {"--file", kFolderPath});
  ASSERT_EQ(folders["records"].items.size(), 2u);
  const JsonValue& f = folders["records"][1];
  EXPECT_EQ(f["position"].Int(), 2);
  // Position counts from 1 and the offset from 0: the second folder starts after one record of 122
  // bytes.
  EXPECT_EQ(f["offset"].Int(), 122);
  EXPECT_EQ(f["message_path"].text, "");
  EXPECT_EQ(f["title"].text, "Net 2");
  EXPECT_EQ(f["board_number"].Int(), 200);
  // The three bits are 2, 29 and 32, counted from 1, as the text dump lists them for 0x90000002;
  // the middle one is tested below.
  ASSERT_EQ(f["behaviour_flag_bits"].items.size(), 3u);
  EXPECT_EQ(f["behaviour_flag_bits"][1].Int(), 29);
  EXPECT_EQ(f["user_slots"][1].Int(), 3);
  // Compared with the board's own value and not with a fixed number, so the test holds for
  // whichever checksum the password gives, as long as both files agree.
  EXPECT_EQ(folders["records"][0]["password_checksum"].Int(),
            boards["records"][0]["password_checksum"].Int());
  EXPECT_TRUE(folders["records"][0]["password_stored"].boolean);

  // The text dumps carry the same fields, and never the password itself.
  const std::pair<std::string, std::string> text_cases[] = {
      {kStatusPath, "BoardListDir        \"C:\\BBS\\DFILES\\\"  (length 14)"},
      {kSetupPath, "line 3 (index 2)    \"Gamma Origin\""},
      {kBoardsPath, "BoardName           \"^C1Net One\"  (length 9)"},
      {kBoardsPath, "BoardPassword       8 characters used, checksum 0x"},
      {kFolderPath, "behaviour_flags     0x90000002 (bits 2,29,32) network board, board number"},
  };
  // The password is searched for in each text dump, also in those of files that are not expected
  // to mention one.
  for (const auto& [path, line] : text_cases) {
    QorvinRun run = RunInspect(root, {"--file", path});
    EXPECT_EQ(run.exit_code, 0) << path;
    EXPECT_TRUE(HasText(run.out, line)) << path << ":\n" << run.out;
    EXPECT_FALSE(HasText(run.out, "Sesame42")) << path;
  }
}

TEST(FileDump, TakesTheTypeFromTheNameInAnyCaseOrFromType) {
  ConvertedTree tree;
  const std::string& root = tree.dir.path;
  // The lower-case name has to be recognised without --type. The copy below gets a name that says
  // nothing of its type, so there --type must decide.
  fs::rename(root + "/" + kFolderPath, root + "/FD/folder.fd");
  fs::copy_file(root + "/" + kBoardsPath, root + "/boards.bin");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--file", "FD/folder.fd"}, "folders"},
      {{"--file", root + "/BBS/DFILES/MBOARDS.DAT"}, "boards"},
      // In the host's own separators: backslashes on Windows.
      {{"--file", HostPath("FD/folder.fd")}, "folders"},
      {{"--file", HostPath(root + "/BBS/DFILES/MBOARDS.DAT")}, "boards"},
      {{"--file", "boards.bin", "--type", "boards"}, "boards"},
      {{"--type", "status", "--file", "BBS/STATUS.DAT"}, "status"},
  };
  // DumpJsonOf also expects exit code 0 for each of these, whichever of --file and --type comes
  // first.
  for (const auto& [args, type] : cases) EXPECT_EQ(DumpJsonOf(root, args)["type"].text, type);

  // Exit code 2 stands for a type that cannot be told, apart from the 1 given for a file that
  // cannot be read or would be refused.
  QorvinRun unknown = RunInspect(root, {"--file", "boards.bin"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_TRUE(HasText(unknown.err, "give --type"));
}

TEST(FileDump, SaysWhenQorvinWouldRefuseTheFile) {
  ScopedTempDir dir;
  struct Case {
    std::string name;
    std::string bytes;
    int exit_code;
    std::string problem;  // "" for none
    std::int64_t records, trailing;
  };
  // Lengths around each limit. One byte short of a status or setup record leaves 0 records and
  // counts the whole file as trailing, while extra bytes after a whole one are accepted. Boards
  // are the reverse: 3 extra bytes are a problem and an empty file is none. Folders accept the 7
  // bytes left over from 129.
  const Case cases[] = {
      {"STATUS.DAT", std::string(6252, '\0'), 1, "Unable to read STATUS.DAT!", 0, 6252},
      {"STATUS.DAT", std::string(2 * 6253 + 5, '\0'), 0, "", 2, 5},
      {"SETUP.FD", std::string(14698, '\0'), 1, "Unable to read SETUP.FD!", 0, 14698},
      {"SETUP.FD", std::string(14699 + 40, '\0'), 0, "", 1, 40},
      {"MBOARDS.DAT", Boards({NetOneBoard()}) + "xyz", 1, "Unable to read MBOARDS.DAT!", 1, 3},
      {"MBOARDS.DAT", "", 0, "", 0, 0},
      {"FOLDER.FD", std::string(122 + 7, '\0'), 0, "", 1, 7},
  };
  for (const Case& c : cases) {
    // Each case overwrites the file of the same name, and these names let the dump find the type
    // without --type.
    WriteFileBytes(dir.path + "/" + c.name, c.bytes);
    JsonValue j = DumpJsonOf(dir.path, {"--file", c.name}, c.exit_code);
    std::string what = c.name + " of " + std::to_string(c.bytes.size());
    EXPECT_EQ(j["ok"].boolean, c.exit_code == 0) << what;
    // The problem is looked up only where one is expected; for the other cases the ok flag above
    // carries the check.
    EXPECT_EQ(c.problem.empty() ? "" : j["problem"].text, c.problem) << what;
    EXPECT_EQ(j["records"].items.size(), static_cast<std::size_t>(c.records)) << what;
    EXPECT_EQ(j["trailing_bytes"].Int(), c.trailing) << what;
    // The text form must end with the same exit code as the JSON form for the same bytes.
    QorvinRun text = RunInspect(dir.path, {"--file", c.name});
    EXPECT_EQ(text.exit_code, c.exit_code) << what;
    if (!c.problem.empty()) {
      EXPECT_TRUE(HasText(text.out, "qorvin would stop with: " + c.problem)) << what;
    }
  }

  QorvinRun missing = RunInspect(dir.path, {"--file", "nowhere/FOLDER.FD"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(HasText(missing.err, "nowhere/FOLDER.FD: No such file or directory"));
  // A directory under a name of its own, since MBOARDS.DAT already exists here as a file. That
  // name tells no type, so --type is given, and the reason is expected inside the JSON.
  fs::create_directory(dir.path + "/MBOARDS.DAT.d");
  JsonValue not_file = DumpJsonOf(dir.path, {"--file", "MBOARDS.DAT.d", "--type", "boards"}, 1);
  EXPECT_EQ(not_file["error"].text, "not a regular file");
}

TEST(FileDump, RefusesAShortFileInTheWordsOfTheRun) {
  // The dump names the reader's own message, as the tree form reports it.
  const std::pair<std::string, std::size_t> cases[] = {{kStatusPath, 6000},
                                                       {kSetupPath, 14000},
                                                       {kBoardsPath, 505 + 17}};
  for (const auto& [path, size] : cases) {
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    // Cuts the file to a length its reader refuses: less than one record for status and setup, one
    // board and 17 bytes for boards.
    files[path].resize(size);
    WriteTree(dir.path, files);
    ResetProgramForSteps();
    TreeFacts facts = InspectTree("BBS");
    // Fatal, because the failure is dereferenced below.
    ASSERT_TRUE(facts.failure) << path;
    JsonValue j = DumpJsonOf(dir.path, {"--file", path}, 1);
    // The run's message ends its line, while the dump's problem is kept without the newline.
    EXPECT_EQ(j["problem"].text + "\n", facts.failure->messages) << path;
  }
}

// Files past 4 GiB, with more records than 2^32 / 505: a build whose size_t
// holds 32 bits counts them as a 64-bit one does.
TEST(FileDump, LaysOutFilesPastFourGiB) {
  // This gives 8504887 boards, 4294967935 bytes. Cut to 32 bits that size would be 639, which
  // would lay out as 1 board and 134 trailing bytes.
  constexpr std::uint64_t kBoards = (std::uint64_t{1} << 32) / kBoardRecordSize + 2;
  // The other cases pass 32 bits in other places: the setup file in its trailing bytes, over 5 *
  // 10^9 of them, and the status file in the record count itself, exactly 2^32.
  const struct {
    DumpType type;
    std::uint64_t size, records, trailing;
  } cases[] = {
      {DumpType::Boards, kBoards * kBoardRecordSize, kBoards, 0},
      {DumpType::Boards, kBoards * kBoardRecordSize + 17, kBoards, 17},
      {DumpType::Folders, (std::uint64_t{5} << 30) + 122, (std::uint64_t{5} << 30) / 122 + 1,
       (std::uint64_t{5} << 30) % 122},
      {DumpType::Setup, std::uint64_t{5} << 30, 1, (std::uint64_t{5} << 30) - 14699},
      {DumpType::Status, (std::uint64_t{1} << 32) * 6253 + 1, std::uint64_t{1} << 32, 1},
  };
  for (const auto& c : cases) {
    // LayOutFile works from the size alone, so no file of this length has to be written.
    FileLayout layout = LayOutFile(DumpTypeInfo(c.type), c.size);
    EXPECT_EQ(layout.records, c.records) << c.size;
    EXPECT_EQ(layout.trailing, c.trailing) << c.size;
  }
}

}  // namespace
