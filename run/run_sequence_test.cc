// Tests of the run's screens: failure messages by phase, usage, a whole run.
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>

#include "failure/run_failure.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "host/process.h"
#include "run/run_record.h"
#include "screen/console.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"

namespace {

// STATUS.DAT whose BoardListDir is the current directory, ".\".
std::string StatusDat() {
  std::string bytes(6253, '\0');
  bytes[814] = 2;
  bytes[815] = '.';
  bytes[816] = '\\';
  return bytes;
}

std::string SetupFd() { return std::string(14699, '\0'); }

enum TreeFile : unsigned {
  kStatus = 1,
  kConfig = 2,
  kSetup = 4,
  kBoards = 8,
  kAll = 15,
  kShortStatus = 16,  // one byte short of a record
};

// A tree in the current directory: the run is given "." as its argument,
// and QORVIN.CFG points FOLDER_PATH there too.
void WriteTree(unsigned files, const std::string& boards = "") {
  if (files & kStatus) WriteFileBytes("STATUS.DAT", StatusDat());
  if (files & kConfig) WriteFileBytes("QORVIN.CFG", "FOLDER_PATH .\r\n");
  if (files & kSetup) WriteFileBytes("SETUP.FD", SetupFd());
  if (files & kBoards) WriteFileBytes("MBOARDS.DAT", boards);
  if (files & kShortStatus) WriteFileBytes("STATUS.DAT", std::string(6252, 'x'));
}

int ExitCodeOfRun(int argument_count, std::string_view argument) {
  return ExitCodeOf([&] { RunSequence(argument_count, argument); });
}

struct RunSequenceTest : CleanSlateTest {
  void SetUp() override {
    CleanSlateTest::SetUp();
    // What the screen holds when the program starts; its colours are the
    // console's current ones.
    PaintScreen('#', 14, 3);
  }
};

const std::string kTopRow = Glyphs(201) + Glyphs(205, 78) + Glyphs(187);

// --- Where a failure message stands --------------------------------------------

TEST_F(RunSequenceTest, FailureMessageStandsInTheWindowOfItsPhase) {
  struct Case {
    const char* name;
    unsigned files;
    std::string boards;
    int row;           // where the message line stands
    std::string line;  // its text from column 1, BELs taking no cell
    int bells;
    Rect window;  // the window it was written in
    std::uint8_t text_color, background;
    bool banner;
  };
  const std::string progress = "Converting MBOARDS.DAT to FOLDER.FD ... ";
  // clang-format off
  const Case cases[] = {
      {"STATUS.DAT missing: before the banner", 0, "", 1, "Unable to access STATUS.DAT!", 3,
       {1, 1, 80, 24}, 14, 3, false},
      {"STATUS.DAT short", kShortStatus | kConfig, "", 1, "Unable to read STATUS.DAT!", 3, {1, 1, 80, 24}, 14,
       3, false},
      {"QORVIN.CFG missing: row 25 under the banner", kStatus, "", 25,
       "Unable to locate QORVIN.CFG!", 3, {1, 25, 80, 25}, 15, 0, true},
      {"SETUP.FD missing: the message window", kStatus | kConfig, "", 8,
       "Unable to access SETUP.FD!", 0, {1, 8, 80, 24}, 15, 0, true},
      {"MBOARDS.DAT missing: the message window", kStatus | kConfig | kSetup, "", 8,
       "Unable to access MBOARDS.DAT!", 3, {1, 8, 80, 24}, 15, 0, true},
      {"MBOARDS.DAT partial: after the progress text", kAll, std::string(100, '\0'), 8,
       progress + "Unable to read MBOARDS.DAT!", 3, {1, 8, 80, 24}, 15, 0, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tree;
    ResetProgramForSteps();
    PaintScreen('#', 14, 3);
    SnapshotAtMessages();
    WriteTree(c.files, c.boards);

    EXPECT_EQ(ExitCodeOfRun(1, "."), kExitFailure);

    // At the line end of the message, the line stands where it was written.
    ASSERT_FALSE(Snapshots().empty());
    const ScreenSnapshot& at_end = Snapshots().back();
    ASSERT_EQ(at_end.message, "\r\n");
    const Console& s = at_end.console;
    EXPECT_EQ(RowText(s, c.row), c.line + Spaces(80 - static_cast<int>(c.line.size())));
    EXPECT_TRUE(SameRect(s.window, c.window)) << RectText(s.window);
    EXPECT_EQ(s.cursor_y, c.row);
    EXPECT_EQ(s.cursor_x, static_cast<int>(c.line.size()) + 1);
    for (int column = 1; column <= static_cast<int>(c.line.size()); ++column) {
      EXPECT_EQ(CellAt(s, column, c.row).text_color, c.text_color) << column;
      EXPECT_EQ(CellAt(s, column, c.row).background, c.background) << column;
    }
    EXPECT_EQ(TheHost.memory.bells, c.bells);
    EXPECT_EQ(RowText(s, 1) == kTopRow, c.banner);
    if (!c.banner) {
      // Rows 1 to 24 were cleared in the console's colours; row 25 was not.
      EXPECT_EQ(RowText(s, 2), Spaces(80));
      EXPECT_EQ(CellAt(s, 80, 24).background, 3);
      EXPECT_EQ(RowText(s, 25), std::string(80, '#'));
      EXPECT_EQ(TheHost.memory.pause_count, 0);
    }
    // The cursor was hidden first thing, and the exit screen never came.
    ASSERT_GE(TheHost.memory.shape_count, 1);
    EXPECT_EQ(TheHost.memory.shapes[0][0], 14);
    EXPECT_EQ(TheHost.memory.shapes[0][1], 0);
    for (int i = 0; i < TheHost.memory.pause_count; ++i)
      EXPECT_NE(TheHost.memory.pauses[i], 30u) << "pause " << i;
  }
}

// --- What the failing step records ------------------------------------------

TEST_F(RunSequenceTest, TheFailingStepRecordsItsFileAndWhy) {
  struct Case {
    const char* name;
    unsigned files;
    std::string boards;
    FailedStep step;
    std::string dos_path, host_path, reason;
  };
  const Case cases[] = {
      {"STATUS.DAT missing", 0, "", FailedStep::ReadSystemStatus, ".\\STATUS.DAT", "./STATUS.DAT",
       "No such file or directory"},
      {"STATUS.DAT short", kShortStatus | kConfig, "", FailedStep::ReadSystemStatus,
       ".\\STATUS.DAT", "./STATUS.DAT", "shorter than one record (6253 bytes)"},
      // QORVIN.CFG whole: the current directory is where a reader is least sure.
      {"QORVIN.CFG missing", kStatus, "", FailedStep::ReadConfiguration, "QORVIN.CFG",
       "ROOT/QORVIN.CFG", "No such file or directory"},
      {"SETUP.FD missing", kStatus | kConfig, "", FailedStep::ReadMailerSetup, ".\\SETUP.FD",
       "./SETUP.FD", "No such file or directory"},
      {"MBOARDS.DAT missing", kStatus | kConfig | kSetup, "", FailedStep::ConvertBoards,
       ".\\MBOARDS.DAT", "./MBOARDS.DAT", "No such file or directory"},
      {"MBOARDS.DAT partial", kAll, std::string(505 + 100, '\0'), FailedStep::ConvertBoards,
       ".\\MBOARDS.DAT", "./MBOARDS.DAT", "ends in a partial record (100 of 505 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tree;
    ResetProgramForSteps();
    WriteTree(c.files, c.boards);

    EXPECT_EQ(ExitCodeOfRun(1, "."), kExitFailure);
    EXPECT_EQ(TheFailure.noted.step, c.step);
    EXPECT_EQ(TheFailure.noted.dos_path, std::string_view(c.dos_path));
    // In the host's own separator.
    std::string host_path = c.host_path;
    if (host_path.rfind("ROOT/", 0) == 0) host_path = tree.path + host_path.substr(4);
    EXPECT_EQ(TheFailure.noted.host_path,
              std::filesystem::path(host_path).make_preferred().string());
    EXPECT_EQ(TheFailure.noted.reason, std::string_view(c.reason));
  }
}

// QORVIN.CFG is read whole before anything of the tree is opened, and once:
// what the file says after that changes nothing, and a failure of its
// reading waits for the configuration step, where it is reported as ever.
TEST_F(RunSequenceTest, QorvinCfgIsReadOnceBeforeTheTree) {
  WriteTree(kAll);
  WriteFileBytes("QORVIN.CFG", "FOLDER_PATH .\r\nINCLUDE_LOCAL\r\n");
  // Inside every open after the first: a second reading would find no file.
  TheHost.faults.after_walk = [] {
    if (TheHost.faults.opens > 1) std::filesystem::remove("QORVIN.CFG");
  };
  EXPECT_EQ(ExitCodeOfRun(1, "."), kExitSuccess);
  EXPECT_TRUE(TheRun.settings.IncludeLocal);
  EXPECT_EQ(TheFailure.noted.step, FailedStep::None);

  struct Case {
    const char* what;
    int open_fails_at, read_fails_at;
    std::string line;
    int window_top;  // the window the line was written in
  } cases[] = {
      {"the first open is QORVIN.CFG's", 1, 0, "Unable to locate QORVIN.CFG!", 25},
      {"and so is the first read", 0, 1, "Unable to read QORVIN.CFG!", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir tree;
    ResetProgramForSteps();
    WriteTree(kAll);
    TheHost.faults.open_fails_at = c.open_fails_at;
    TheHost.faults.read_fails_at = c.read_fails_at;
    TheHost.faults.error = kDosAccessDenied;
    EXPECT_EQ(ExitCodeOfRun(1, "."), kExitFailure);
    EXPECT_EQ(TheFailure.noted.step, FailedStep::ReadConfiguration);
    EXPECT_EQ(TheFailure.noted.host_path,
              std::filesystem::path(tree.path + "/QORVIN.CFG").make_preferred().string());
    EXPECT_EQ(TheHost.memory.messages, c.line + "\n");
    EXPECT_EQ(TheHost.cells.window.y1, c.window_top);
    // STATUS.DAT was read, and the banner drawn, before the step spoke.
    EXPECT_EQ(RowText(TheHost.cells, 1), kTopRow);
    EXPECT_EQ(TheRun.reached, RunStage::StatusRead);
  }
}

TEST_F(RunSequenceTest, ASuccessfulRunRecordsNoFailure) {
  WriteTree(kAll);
  EXPECT_EQ(ExitCodeOfRun(1, "."), kExitSuccess);
  EXPECT_EQ(TheFailure.noted.step, FailedStep::None);
}

// --- The usage screen ---------------------------------------------------------

TEST_F(RunSequenceTest, WrongArgumentCountShowsTheUsageScreenForTenSeconds) {
  for (int count : {0, 2, 3}) {
    SCOPED_TRACE(std::to_string(count) + " arguments");
    ScopedTempDir tree;
    ResetProgramForSteps();
    PaintScreen('#', 14, 3);
    SnapshotAtPauses();
    WriteTree(kAll);
    MemoryConsoleAddKey(1500, 'x');  // does not shorten the wait

    EXPECT_EQ(ExitCodeOfRun(count, "."), kExitUsage);

    const MemoryConsole& m = TheHost.memory;
    ASSERT_EQ(m.pause_count, 2);
    EXPECT_EQ(m.pauses[0], 1000u);   // the banner's second
    EXPECT_EQ(m.pauses[1], 10000u);  // the usage wait
    EXPECT_EQ(m.keys_read, 0);
    EXPECT_EQ(m.shapes[0][0], 14);
    EXPECT_EQ(m.shapes[0][1], 0);
    EXPECT_EQ(TheHost.faults.opens, 0);
    EXPECT_EQ(TheHost.faults.creates, 0);
    EXPECT_FALSE(PathExists("FOLDER.FD"));

    const Console& s = Snapshots()[1].console;
    EXPECT_EQ(RowText(s, 1), kTopRow);
    EXPECT_EQ(RowText(s, 4), Glyphs(186) + Spaces(18) +
                                 "Program Status for QORVIN for K.Y.R. v2.6f1" + Spaces(17) +
                                 Glyphs(186));
    const std::string lines[] = {
        "The first parameter passed to this program must be the path to the ",
        "STATUS.DAT file.",
        "",
        "Please read the documentation for correct usage of this program.",
    };
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(RowText(s, 8 + i), lines[i] + Spaces(80 - static_cast<int>(lines[i].size())))
          << "row " << 8 + i;
    EXPECT_EQ(RowText(s, 12), Spaces(80));
    EXPECT_TRUE(SameRect(s.window, {1, 8, 80, 23}));
    EXPECT_EQ(s.cursor_x, 1);
    EXPECT_EQ(s.cursor_y, 12);
    EXPECT_EQ(CellAt(s, 1, 8).text_color, 15);
    EXPECT_EQ(CellAt(s, 1, 8).background, 0);
    EXPECT_EQ(m.messages, lines[0] + "\n" + lines[1] + "\n\n" + lines[3] + "\n");
  }
}

// --- A whole run ----------------------------------------------------------------

TEST_F(RunSequenceTest, SuccessfulRunPausesAsItGoesAndRestoresTheCursor) {
  WriteTree(kAll);
  SnapshotAtPauses();

  EXPECT_EQ(ExitCodeOfRun(1, "."), kExitSuccess);

  const MemoryConsole& m = TheHost.memory;
  // Banner 1000, "Done!" 2000, ten seconds of exit screen in checks of
  // 50 ms, 21 closing steps.
  ASSERT_EQ(m.pause_count, 1 + 1 + 200 + 21);
  EXPECT_EQ(m.pauses[0], 1000u);
  EXPECT_EQ(m.pauses[1], 2000u);
  for (int i = 2; i < 202; ++i) EXPECT_EQ(m.pauses[i], 50u) << i;
  for (int i = 202; i < 223; ++i) EXPECT_EQ(m.pauses[i], 30u) << i;
  EXPECT_EQ(m.keys_read, 0);

  const Console& done = Snapshots()[1].console;
  EXPECT_EQ(RowText(done, 1), kTopRow);
  EXPECT_EQ(RowText(done, 4).substr(19, 42), "MBOARDS.DAT To FOLDER.FD for K.Y.R. v2.6f1");
  const std::string line = "Converting MBOARDS.DAT to FOLDER.FD ... Done!";
  EXPECT_EQ(RowText(done, 8), line + Spaces(80 - static_cast<int>(line.size())));
  EXPECT_EQ(m.messages, line + "\n");

  // Hidden at the start, hidden at each second of the exit screen, shown by
  // the exit screen and again by the run at its end.
  ASSERT_EQ(m.shape_count, 1 + 10 + 1 + 1);
  EXPECT_EQ(m.shapes[0][0], 14);
  EXPECT_EQ(m.shapes[0][1], 0);
  EXPECT_EQ(m.shapes[12][0], 6);
  EXPECT_EQ(m.shapes[12][1], 7);
  EXPECT_EQ(TheHost.cells.cursor_start, 6);
  EXPECT_EQ(TheHost.cells.cursor_end, 7);

  EXPECT_TRUE(SameRect(TheHost.cells.window, {1, 1, 80, 25}));
  EXPECT_EQ(RowText(TheHost.cells, 8), Spaces(80));
  EXPECT_EQ(ReadFileBytes("FOLDER.FD"), "");
}

}  // namespace
