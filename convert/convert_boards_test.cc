// Tests of the conversion pass run in-process: which boards are taken, the
// reused folder buffer, and every file failure with its message.
#include "convert/convert_boards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/map_board_to_folder.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "run/run_record.h"
#include "screen/console.h"
#include "tests/support/test_support.h"
#include "tools/bbs_writer.h"

namespace {

const std::string kEarlierFolder = "an earlier FOLDER.FD";

// MBOARDS.DAT in BBS/, FOLDER.FD (and an earlier one) in FD/.
ConverterSettings WriteBoards(const std::vector<FixtureBoard>& boards) {
  std::string bytes;
  for (const FixtureBoard& board : boards) bytes += BoardImage(board);
  std::filesystem::create_directories("BBS");
  std::filesystem::create_directories("FD");
  WriteFileBytes("BBS/MBOARDS.DAT", bytes);
  ConverterSettings settings;
  settings.MessageDataDir.assign("BBS\\");
  settings.FolderPath.assign("FD");
  return settings;
}

// Each line of `messages` on its own screen row from `first_row` on.
void ExpectRows(int first_row, const std::string& messages) {
  int row = first_row;
  for (std::size_t at = 0; at < messages.size(); ++row) {
    std::size_t end = messages.find('\n', at);
    std::string line = messages.substr(at, end - at);
    EXPECT_EQ(ConsoleRowText(row), line + std::string(80 - line.size(), ' ')) << "row " << row;
    at = end + 1;
  }
}

// The titles of the folders in FOLDER.FD, in order.
std::vector<std::string> FolderTitles() {
  std::string folders = ReadFileBytes("FD/FOLDER.FD");
  std::vector<std::string> titles;
  for (std::size_t at = 0; at + 122 <= folders.size(); at += 122)
    titles.emplace_back(folders.c_str() + at + 65);
  return titles;
}

// What one undisturbed pass writes for these boards: each mapped in turn
// into one buffer that starts all zero.
std::string FoldersOf(const std::vector<FixtureBoard>& boards, const ConverterSettings& settings) {
  FolderRecord folder{};
  std::string folders;
  for (const FixtureBoard& board : boards) {
    BoardRecord record = BoardRecordOf(board);
    if (!BoardIsConverted(record, settings)) continue;
    MapBoardToFolder(folder, record, settings);
    folders.append(reinterpret_cast<const char*>(folder.bytes), sizeof folder.bytes);
  }
  return folders;
}

class ConvertBoardsTest : public CleanSlateTest {};

// Kind by base type, without and with IncludeLocal.
struct SelectionCase {
  std::uint8_t kind;
  std::uint8_t base_type;
  bool taken;             // IncludeLocal off
  bool taken_with_local;  // IncludeLocal on
};

const SelectionCase kSelection[] = {
    {2, 1, true, true},     {2, 2, true, true},     {1, 1, false, true},  {1, 2, false, true},
    {2, 0, false, false},   {2, 3, false, false},   {1, 0, false, false}, {1, 3, false, false},
    {0, 1, false, false},   {0, 2, false, false},   {3, 1, false, false}, {3, 2, false, false},
    {255, 2, false, false}, {2, 255, false, false},
};

std::string CaseName(const SelectionCase& c) {
  return "kind " + std::to_string(c.kind) + " base " + std::to_string(c.base_type);
}

TEST_F(ConvertBoardsTest, SelectsByKindAndBaseType) {
  for (bool include_local : {false, true}) {
    ConverterSettings settings;
    settings.IncludeLocal = include_local;
    for (const SelectionCase& c : kSelection) {
      bool expected = include_local ? c.taken_with_local : c.taken;
      EXPECT_EQ(BoardIsConverted(BoardRecordOf(FixtureBoardOf("b", c.kind, c.base_type)), settings),
                expected)
          << CaseName(c) << (include_local ? " with" : " without") << " IncludeLocal";
    }
  }
}

TEST_F(ConvertBoardsTest, WritesAFolderForEachBoardTakenInFileOrder) {
  for (bool include_local : {false, true}) {
    SCOPED_TRACE(include_local ? "with IncludeLocal" : "without IncludeLocal");
    std::vector<FixtureBoard> boards;
    std::vector<std::string> expected;
    for (const SelectionCase& c : kSelection) {
      boards.push_back(FixtureBoardOf(CaseName(c), c.kind, c.base_type));
      if (include_local ? c.taken_with_local : c.taken) expected.push_back(CaseName(c));
    }
    ConverterSettings settings = WriteBoards(boards);
    settings.IncludeLocal = include_local;

    EXPECT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), -1);
    EXPECT_EQ(FolderTitles(), expected);
    EXPECT_EQ(TheHost.memory.messages, kProgress + "Done!\n");
    ResetProgramForSteps();
  }
}

// Bytes after a text's zero are not cleared: they repeat the record before,
// and a board left out in between changes nothing.
TEST_F(ConvertBoardsTest, ReusesTheFolderBufferWithoutClearing) {
  FixtureBoard first = FixtureBoardOf("A Long Board Title", 2, 1);
  first.message_path = "C:\\LONG\\MESSAGE\\PATH";
  first.password = "abc";
  FixtureBoard left_out = FixtureBoardOf("A Local Board With A Much Longer Name", 1, 1);
  left_out.message_path = "C:\\LOCAL\\BOARD\\WITH\\A\\LONGER\\PATH";
  FixtureBoard second = FixtureBoardOf("Short", 2, 2);
  second.number = 7;
  second.message_path = "C:\\NOT\\PASSED";
  ConverterSettings settings = WriteBoards({first, left_out, second});
  settings.IncludePassword = true;

  ASSERT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), -1);

  std::string folders = ReadFileBytes("FD/FOLDER.FD");
  ASSERT_EQ(folders.size(), 244u);
  std::string one = folders.substr(0, 122), two = folders.substr(122);
  using namespace std::string_literals;
  EXPECT_EQ(one.substr(0, 65), "C:\\LONG\\MESSAGE\\PATH"s + std::string(45, '\0'));
  EXPECT_EQ(one.substr(65, 41), "A Long Board Title"s + std::string(23, '\0'));
  EXPECT_EQ(one.substr(106), "\x00\x02\x00\x00\x80\x3D\xBE\xDB\xCA\x00\x00\x00\x00\x00\x00\x00"s);
  EXPECT_EQ(two.substr(0, 65), "\0:\\LONG\\MESSAGE\\PATH"s + std::string(45, '\0'));
  EXPECT_EQ(two.substr(65, 41), "Short\0 Board Title"s + std::string(23, '\0'));
  EXPECT_EQ(two.substr(106), "\x00\x02\x00\x00\x90\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00\x07\x00"s);
}

// Boards read in place over many 64 KiB blocks, a record at every block's
// edge among them: FOLDER.FD holds what mapping each board in turn into
// one reused buffer gives.
TEST_F(ConvertBoardsTest, APassOverManyBlocksEqualsMappingEachBoardInTurn) {
  std::vector<FixtureBoard> boards;
  for (int i = 0; i < 4000; ++i) {
    FixtureBoard board = FixtureBoardOf(
        std::string(1 + i % 60, static_cast<char>('a' + i % 26)) + (i % 3 == 0 ? "\x03"
                                                                                 "5x"
                                                                               : ""),
        static_cast<std::uint8_t>(i % 4), static_cast<std::uint8_t>(i % 5));
    board.message_path = std::string(i % 65, '\\');
    board.origin_line = i % 7 == 0 ? "" : "Origin " + std::to_string(i % 9);
    board.password = std::string(i % 17, static_cast<char>('0' + i % 10));
    board.number = static_cast<std::uint8_t>(i);
    boards.push_back(board);
  }
  ConverterSettings settings = WriteBoards(boards);
  settings.IncludeLocal = true;
  settings.IncludePassword = true;
  for (int k = 1; k <= 20; ++k) settings.Origins[k].assign("ORIGIN " + std::to_string(k % 9));
  ASSERT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), -1);

  std::string expected = FoldersOf(boards, settings);
  ASSERT_GT(expected.size(), 65536u);  // the folders fill more than one write block
  EXPECT_TRUE(ReadFileBytes("FD/FOLDER.FD") == expected);
}

// The Nth call of an operation fails; what is printed and on which rows,
// how often the bell rings, and what becomes of FOLDER.FD.
struct FaultCase {
  const char* name;
  int open_at, create_at, read_at, write_at, close_at;
  int exit_code;  // -1: the pass returned
  std::string messages;
  int bells;
  bool folder_replaced;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ConvertFaultTest : public CleanSlateTestWithParam<FaultCase> {};

TEST_P(ConvertFaultTest, ReportsAndKeepsTheEarlierFolderFile) {
  const FaultCase& c = GetParam();
  ConverterSettings settings =
      WriteBoards({FixtureBoardOf("First", 2, 1), FixtureBoardOf("Local", 1, 1),
                   FixtureBoardOf("Second", 2, 2)});
  WriteFileBytes("FD/FOLDER.FD", kEarlierFolder);
  TheHost.faults.open_fails_at = c.open_at;
  TheHost.faults.create_fails_at = c.create_at;
  TheHost.faults.read_fails_at = c.read_at;
  TheHost.faults.write_fails_at = c.write_at;
  TheHost.faults.close_fails_at = c.close_at;
  ConsoleSetWindow(1, 8, 80, 24);  // the message window of a run

  EXPECT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), c.exit_code);

  EXPECT_EQ(TheHost.memory.messages, c.messages);
  ExpectRows(8, c.messages);
  EXPECT_EQ(TheHost.memory.bells, c.bells);
  if (c.folder_replaced) {
    EXPECT_EQ(FolderTitles(), (std::vector<std::string>{"First", "Second"}));
  } else {
    EXPECT_EQ(ReadFileBytes("FD/FOLDER.FD"), kEarlierFolder);
  }
  EXPECT_EQ(ListDirectory("FD"), "FOLDER.FD");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ConvertFaultTest,
    testing::Values(
        FaultCase{"None", 0, 0, 0, 0, 0, -1, kProgress + "Done!\n", 0, true},
        FaultCase{"OpenBoards", 1, 0, 0, 0, 0, 1, "Unable to access MBOARDS.DAT!\n", 3, false},
        FaultCase{"CreateFolder", 0, 1, 0, 0, 0, 1, "Unable to create FOLDER.FD!\n", 3, false},
        FaultCase{"FirstRead", 0, 0, 1, 0, 0, 1, kProgress + "Unable to read MBOARDS.DAT!\n", 3,
                  false},
        FaultCase{"ThirdReadThenClose", 0, 0, 3, 0, 1, 1,
                  kProgress + "Unable to read MBOARDS.DAT!\nUnable to close MBOARDS.DAT!\n", 6,
                  false},
        FaultCase{"FirstWrite", 0, 0, 0, 1, 0, 1, kProgress + "Unable to write FOLDER.FD!\n", 3,
                  false},
        FaultCase{"SecondWriteThenClose", 0, 0, 0, 2, 1, 1,
                  kProgress + "Unable to write FOLDER.FD!\nUnable to close FOLDER.FD!\n", 6, false},
        // MBOARDS.DAT is closed first, so that a failed close of it still
        // leaves the earlier FOLDER.FD in place.
        FaultCase{"BoardsCloseAtEnd", 0, 0, 0, 0, 1, 1,
                  kProgress + "Unable to close MBOARDS.DAT!\n", 0, false},
        FaultCase{"FolderCloseAtEnd", 0, 0, 0, 0, 2, 1, kProgress + "Unable to close FOLDER.FD!\n",
                  0, false}),
    ByCaseName());

// A successful pass gives the reader two seconds to see "Done!".
TEST_F(ConvertBoardsTest, PausesTwoSecondsAfterDone) {
  ConverterSettings settings = WriteBoards({});
  ASSERT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), -1);
  ASSERT_EQ(TheHost.memory.pause_count, 1);
  EXPECT_EQ(TheHost.memory.pauses[0], 2000u);
  EXPECT_EQ(ReadFileBytes("FD/FOLDER.FD"), "");
}

// Boards over more than one block of the old FOLDER.FD, every third one
// left out.
std::vector<FixtureBoard> ManyBoards() {
  std::vector<FixtureBoard> boards;
  for (int i = 0; i < 900; ++i)
    boards.push_back(FixtureBoardOf("Board " + std::to_string(i), i % 3 == 2 ? 1 : 2, 1 + i % 2));
  return boards;
}

// --check's pass: the old FOLDER.FD is read alongside and compared folder
// by folder; the answer is "same bytes" only for exactly the run's bytes.
TEST_F(ConvertBoardsTest, ComparingAnswersWhetherTheOldFolderFileHoldsTheSameBytes) {
  ConverterSettings settings = WriteBoards(ManyBoards());
  ASSERT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), -1);
  const std::string written = ReadFileBytes("FD/FOLDER.FD");
  ASSERT_EQ(written.size(), 600u * 122);
  struct Case {
    const char* what;
    std::string old_bytes;  // "-": no FOLDER.FD
    bool same;
  };
  std::string late_change = written;
  late_change[550 * 122 + 70] ^= 1;
  const Case cases[] = {
      {"the same bytes", written, true},
      {"no FOLDER.FD", "-", false},
      {"a byte changed in the second block", late_change, false},
      {"one folder fewer", written.substr(0, written.size() - 122), false},
      {"one folder more", written + written.substr(0, 122), false},
      {"a partial record after the last folder", written + "x", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    ResetProgramForSteps();
    std::filesystem::remove("FD/FOLDER.FD");
    if (c.old_bytes != "-") WriteFileBytes("FD/FOLDER.FD", c.old_bytes);
    bool same = false;
    EXPECT_EQ(ExitCodeOf([&] { same = ConvertBoards(TheRun.pass, settings, PassMode::Compare); }),
              -1)
        << c.what;
    EXPECT_EQ(same, c.same) << c.what;
    // Nothing written, nothing said.
    EXPECT_EQ(ListDirectory("FD"), c.old_bytes == "-" ? "" : "FOLDER.FD") << c.what;
    if (c.old_bytes != "-") {
      EXPECT_EQ(ReadFileBytes("FD/FOLDER.FD"), c.old_bytes) << c.what;
    }
    EXPECT_EQ(TheHost.memory.messages, "") << c.what;
  }
}

// MBOARDS.DAT is read to its end even once a folder differs: a partial
// record late in the file fails as the run would, and is no "would change".
TEST_F(ConvertBoardsTest, ComparingFailsWhereTheRunWouldFail) {
  ConverterSettings settings = WriteBoards(ManyBoards());
  WriteFileBytes("FD/FOLDER.FD", "an old folder file that differs at once");
  std::string boards = ReadFileBytes("BBS/MBOARDS.DAT");
  WriteFileBytes("BBS/MBOARDS.DAT", boards + std::string(100, 'x'));
  EXPECT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings, PassMode::Compare); }), 1);
  EXPECT_EQ(TheHost.memory.messages, "Unable to read MBOARDS.DAT!\n");
  EXPECT_EQ(TheFailure.noted.step, FailedStep::ConvertBoards);

  ResetProgramForSteps();
  std::filesystem::remove("FD/FOLDER.FD");
  std::filesystem::create_directories("FD/FOLDER.FD/inside");  // no file can be made there
  WriteFileBytes("BBS/MBOARDS.DAT", boards);
  EXPECT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings, PassMode::Compare); }), 1);
  EXPECT_EQ(TheHost.memory.messages, "Unable to create FOLDER.FD!\n");
}

// The forecast steps the same pass: every board with its verdict, those
// left out included, and the folder the run writes for each one taken.
TEST_F(ConvertBoardsTest, ForecastingGivesEveryBoardWithTheRunsFolder) {
  std::vector<FixtureBoard> boards = ManyBoards();
  ConverterSettings settings = WriteBoards(boards);
  ASSERT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), -1);
  const std::string written = ReadFileBytes("FD/FOLDER.FD");
  ResetProgramForSteps();

  static BoardPass pass;
  std::string forecast;
  std::size_t count = 0;
  ASSERT_EQ(ExitCodeOf([&] {
              BeginBoardPass(pass, settings, PassMode::Forecast);
              while (NextPassBoard(pass)) {
                const FixtureBoard& board = boards[count++];
                BoardVerdict expected = board.kind == 2 ? BoardVerdict::Converted
                                                        : BoardVerdict::LocalLeftOut;
                EXPECT_EQ(pass.verdict, expected) << board.name;
                EXPECT_EQ(std::memcmp(pass.board->bytes, BoardImage(board).data(), 505), 0)
                    << board.name;
                if (pass.verdict == BoardVerdict::Converted)
                  forecast.append(reinterpret_cast<const char*>(pass.folder.bytes), 122);
              }
              EXPECT_TRUE(EndBoardPass(pass));
            }),
            -1);
  EXPECT_EQ(count, boards.size());
  EXPECT_TRUE(forecast == written) << "the forecast's folders differ from the run's";
  EXPECT_EQ(TheHost.memory.messages, "");
  EXPECT_EQ(ReadFileBytes("FD/FOLDER.FD"), written);
}

// A failed close in a forecast is recorded as the run records it: the step,
// the file and the reason.
TEST_F(ConvertBoardsTest, AForecastsFailedCloseNamesTheFileAndTheReason) {
  ConverterSettings settings = WriteBoards({FixtureBoardOf("First", 2, 1)});
  static BoardPass pass;
  TheHost.faults.close_fails_at = 1;
  EXPECT_EQ(ExitCodeOf([&] {
              BeginBoardPass(pass, settings, PassMode::Forecast);
              while (NextPassBoard(pass)) {}
              EndBoardPass(pass);
            }),
            1);
  EXPECT_EQ(TheHost.memory.messages, "Unable to close MBOARDS.DAT!\n");
  EXPECT_EQ(TheFailure.noted.step, FailedStep::ConvertBoards);
  EXPECT_EQ(TheFailure.noted.dos_path.view(), "BBS\\MBOARDS.DAT");
  EXPECT_TRUE(HasText(TheFailure.noted.host_path.view(), "MBOARDS.DAT"));
  EXPECT_FALSE(TheFailure.noted.reason.empty());
}

// ---- A board list that changes while the pass reads it ------------------

// Boards of one version of the list: names of many lengths, so that a
// folder buffer not zeroed again at a new start would show in the bytes
// after a title's zero.
std::vector<FixtureBoard> VersionOfBoards(char version, int count) {
  std::vector<FixtureBoard> boards;
  for (int i = 0; i < count; ++i) {
    FixtureBoard board = FixtureBoardOf(
        std::string(1, version) + std::string(static_cast<std::size_t>(39 - i % 37), 'x') +
            std::to_string(i),
        2, static_cast<std::uint8_t>(1 + i % 2));
    board.message_path = "C:\\MSG\\" + std::string(1, version) + std::to_string(i);
    board.number = static_cast<std::uint8_t>(i);
    boards.push_back(board);
  }
  return boards;
}

std::string BoardBytes(const std::vector<FixtureBoard>& boards) {
  std::string bytes;
  for (const FixtureBoard& board : boards) bytes += BoardImage(board);
  return bytes;
}

// Another program writing MBOARDS.DAT while the pass reads it, run by the
// host layer's hooks: before the pass's nth block read of the file, or at
// its nth check for a change after the end and the checks after it while
// it has versions left (0: not then). It writes the next of its versions
// in place, with a modification time of its own each
// time (so that the change shows however coarse the file system's clock),
// or renames it over the file.
struct BoardListWriter {
  std::vector<std::string> versions;
  bool renamed_over = false;
  bool keeps_writing = false;  // at every check from at_check on, the versions in turn
  int at_block = 0, at_check = 0;
  int blocks = 0, checks = 0, writes = 0;
  std::vector<unsigned> pauses;  // the waits before each reading again
};
BoardListWriter list_writer;

bool IsBoardList(const char* host_path) {
  return std::string_view(host_path).ends_with("MBOARDS.DAT");
}

void WriteNextVersion() {
  BoardListWriter& w = list_writer;
  const std::string& bytes = w.versions[static_cast<std::size_t>(w.writes) % w.versions.size()];
  ++w.writes;
  if (w.renamed_over) {
    WriteFileBytes("BBS/MBOARDS.NEW", bytes);
    std::filesystem::rename("BBS/MBOARDS.NEW", "BBS/MBOARDS.DAT");
    return;
  }
  WriteFileBytes("BBS/MBOARDS.DAT", bytes);
  std::filesystem::last_write_time("BBS/MBOARDS.DAT", std::filesystem::file_time_type() +
                                                          std::chrono::hours(24 * 365 * 40) +
                                                          std::chrono::seconds(w.writes));
}

void ChangeBeforeBlock(const char* host_path) {
  if (IsBoardList(host_path) && ++list_writer.blocks == list_writer.at_block) WriteNextVersion();
}

void ChangeAtCheck(const char* host_path) {
  if (!IsBoardList(host_path)) return;
  const BoardListWriter& w = list_writer;
  int check = ++list_writer.checks;
  bool versions_left = static_cast<std::size_t>(w.writes) < w.versions.size();
  if (w.at_check > 0 && check >= w.at_check && (w.keeps_writing || versions_left))
    WriteNextVersion();
}

void CountPause(unsigned milliseconds) { list_writer.pauses.push_back(milliseconds); }

class BoardListChangeTest : public CleanSlateTest {
 protected:
  void SetUp() override {
    CleanSlateTest::SetUp();
    list_writer = BoardListWriter();
  }
  // MBOARDS.DAT as `first`, an earlier FOLDER.FD, and the writer's hooks.
  ConverterSettings Start(const std::string& first) {
    ConverterSettings settings = WriteBoards({});
    WriteFileBytes("BBS/MBOARDS.DAT", first);
    WriteFileBytes("FD/FOLDER.FD", kEarlierFolder);
    TheHost.faults.before_block_read = ChangeBeforeBlock;
    TheHost.faults.before_change_check = ChangeAtCheck;
    TheHost.faults.reread_pause = CountPause;
    ConsoleSetWindow(1, 8, 80, 24);
    return settings;
  }
};

struct ChangeCase {
  const char* name;
  char first;          // the version at the open: 'A', 'B', 'C', or 'E' (empty)
  std::string writes;  // the versions the writer writes, in turn
  bool renamed_over;
  int at_block, at_check;
  bool keeps_writing;
  char folders_of;  // the version FOLDER.FD holds afterwards; 0: the earlier one kept
  int rereads;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class BoardListChangeCases : public BoardListChangeTest,
                             public testing::WithParamInterface<ChangeCase> {};

// Never a mixture: the pass reads a list that changed from its start again,
// the progress text shown once, and puts in place a FOLDER.FD of one whole
// version; one that keeps changing keeps the earlier FOLDER.FD.
TEST_P(BoardListChangeCases, ReadsAChangedListAgainOrKeepsTheEarlierFolderFile) {
  const ChangeCase& c = GetParam();
#ifdef _WIN32
  if (c.renamed_over) GTEST_SKIP() << "Windows renames over no file that is held open";
#endif
  // A and B of one size (six 64 KiB blocks), C shorter; E is empty.
  auto version = [](char v) {
    return v == 'E' ? std::vector<FixtureBoard>() : VersionOfBoards(v, v == 'C' ? 450 : 700);
  };
  ConverterSettings settings = Start(BoardBytes(version(c.first)));
  for (char v : c.writes) list_writer.versions.push_back(BoardBytes(version(v)));
  list_writer.renamed_over = c.renamed_over;
  list_writer.at_block = c.at_block;
  list_writer.at_check = c.at_check;
  list_writer.keeps_writing = c.keeps_writing;

  int exit_code = ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); });

  EXPECT_EQ(list_writer.pauses, std::vector<unsigned>(static_cast<std::size_t>(c.rereads), 200u));
  EXPECT_GT(list_writer.writes, 0) << "the writer never wrote: the case tests nothing";
  EXPECT_EQ(ListDirectory("FD"), "FOLDER.FD");
  if (c.folders_of == 0) {
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(TheHost.memory.messages, kProgress + "Unable to read MBOARDS.DAT!\n");
    EXPECT_EQ(TheFailure.noted.reason.view(), "changed while it was read");
    EXPECT_TRUE(HasText(TheFailure.noted.host_path.view(), "MBOARDS.DAT"));
    EXPECT_EQ(ReadFileBytes("FD/FOLDER.FD"), kEarlierFolder);
    return;
  }
  EXPECT_EQ(exit_code, -1);
  EXPECT_EQ(TheHost.memory.messages, kDone);
  EXPECT_TRUE(ReadFileBytes("FD/FOLDER.FD") == FoldersOf(version(c.folders_of), settings))
      << "FOLDER.FD is not that of version " << c.folders_of;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BoardListChangeCases,
    testing::Values(ChangeCase{"InPlaceBetweenTwoBlocks", 'A', "B", false, 3, 0, false, 'B', 1},
                    ChangeCase{"InPlaceBeforeTheFirstBlock", 'A', "B", false, 1, 0, false, 'B', 1},
                    ChangeCase{"ShorterAtTheEndCheck", 'A', "C", false, 0, 1, false, 'C', 1},
                    ChangeCase{"ChangedTwiceThenSettled", 'A', "CB", false, 0, 1, false, 'B', 2},
                    ChangeCase{"EmptyFileThatGrows", 'E', "A", false, 0, 1, false, 'A', 1},
                    ChangeCase{"KeepsChanging", 'A', "BC", false, 0, 1, true, 0, 3},
                    // The open file is still whole: it is read to its end as it was.
                    ChangeCase{"RenamedOverBetweenTwoBlocks", 'A', "B", true, 2, 0, false, 'A', 0}),
    ByCaseName());

// A board list written in two goes, caught after the first: its partial
// record is no failure while the file is still changing.
TEST_F(BoardListChangeTest, APartialRecordOfAFileBeingWrittenIsReadAgain) {
  std::string whole = BoardBytes(VersionOfBoards('A', 700));
  ConverterSettings settings = Start(whole.substr(0, 300 * 505 + 100));
  list_writer.versions = {whole};
  list_writer.at_check = 1;
  EXPECT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), -1);
  EXPECT_EQ(TheHost.memory.messages, kDone);
  EXPECT_TRUE(ReadFileBytes("FD/FOLDER.FD") == FoldersOf(VersionOfBoards('A', 700), settings));

  // One that stays partial fails as before, for its own reason.
  ResetProgramForSteps();
  list_writer = BoardListWriter();
  settings = Start(whole.substr(0, 300 * 505 + 100));
  EXPECT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings); }), 1);
  EXPECT_EQ(TheHost.memory.messages, kProgress + "Unable to read MBOARDS.DAT!\n");
  EXPECT_EQ(TheFailure.noted.reason.view(), "ends in a partial record (100 of 505 bytes)");
  EXPECT_TRUE(list_writer.pauses.empty());
}

// --check's pass reads a changed list again too: it compares the folders
// of the last reading, and fails where the run would.
TEST_F(BoardListChangeTest, ComparingReadsAChangedListAgain) {
  ConverterSettings settings = Start(BoardBytes(VersionOfBoards('A', 700)));
  WriteFileBytes("FD/FOLDER.FD", FoldersOf(VersionOfBoards('B', 700), settings));
  list_writer.versions = {BoardBytes(VersionOfBoards('B', 700))};
  list_writer.at_block = 4;
  bool same = false;
  EXPECT_EQ(ExitCodeOf([&] { same = ConvertBoards(TheRun.pass, settings, PassMode::Compare); }),
            -1);
  EXPECT_TRUE(same);
  EXPECT_EQ(list_writer.pauses.size(), 1u);

  ResetProgramForSteps();
  list_writer = BoardListWriter();
  settings = Start(BoardBytes(VersionOfBoards('A', 700)));
  list_writer.versions = {BoardBytes(VersionOfBoards('B', 700)),
                          BoardBytes(VersionOfBoards('C', 450))};
  list_writer.at_check = 1;
  list_writer.keeps_writing = true;
  EXPECT_EQ(ExitCodeOf([&] { ConvertBoards(TheRun.pass, settings, PassMode::Compare); }), 1);
  EXPECT_EQ(TheHost.memory.messages, "Unable to read MBOARDS.DAT!\n");
  EXPECT_EQ(TheFailure.noted.reason.view(), "changed while it was read");
}

}  // namespace
