// Tests of the exit screen: rows, colours, the wait's ways out, the close.
#include "screen/exit_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/console_memory.h"
#include "host/documents.h"
#include "host/host_state.h"
#include "screen/console.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"

namespace {

const std::string kSide = Glyphs(186);
const std::string kShade = Glyphs(178);
// The prompt is 54 characters long. Row 22 shows it as 10 + 54 + 9 = 73 columns, which is columns
// 3 to 75.
const std::string kPrompt = "Any key = exit, <ESC> = pause, or wait for timeout....";
// 14 characters, shown as 30 + 14 + 29 = 73 columns. The blanks on both sides matter, because they
// must wipe what is left of the longer prompt.
const std::string kPausedPrompt = "Any key = exit";

struct ExitScreenTest : CleanSlateTest {
  void SetUp() override {
    CleanSlateTest::SetUp();
    // No cell is expected to keep a '#' or the colours 3 on 5, so a cell the exit screen fails to
    // draw shows up in the cell-by-cell checks.
    PaintScreen('#', 3, 5);
    // From here on the console is copied at each pause. Snapshots()[i] is the screen as it stood
    // during pause i, which is how the tests see a screen that is gone by the time ExitScreen
    // returns.
    SnapshotAtPauses();
  }
};

// The default timeout of 10 seconds comes to 200 checks of 50 ms. The versions are fixed here
// because the expected rows spell them out.
void RunExitScreen(std::uint8_t timeout = 10, std::string_view name = "QORVIN",
                   std::string_view release_date = "29 September 93") {
  ExitScreen(name, release_date, "1.0", "2.6f1", timeout);
}

// The box as it stands during the wait, seen at the first check's pause.
const Console& WaitingScreen() {
  // Static because the function returns a reference, which must outlive the call. The tests assert
  // that there is a snapshot first, so this blank console only keeps a failed run from indexing an
  // empty list.
  static Console none;
  return Snapshots().empty() ? none : Snapshots()[0].console;
}

// The 74 columns of the box on one screen row.
std::string BoxRow(const Console& screen, int row) { return RowText(screen, row, 3, 76); }

TEST_F(ExitScreenTest, BoxRowsOverTheShadeAndTheirColours) {
  RunExitScreen();
  ASSERT_FALSE(Snapshots().empty());
  const Console& s = WaitingScreen();

  const std::string blank_row = kSide + Spaces(72) + kSide;
  EXPECT_EQ(BoxRow(s, 2), Glyphs(201) + Glyphs(205, 72) + Glyphs(187));
  // The text between the sides adds up to 72 columns: 1 + 15 + 8 + 4 + 25 + 18 + 1.
  EXPECT_EQ(BoxRow(s, 3), kSide + " " + "QORVIN.EXE(c)  " + "Version " + "1.0 " + Spaces(25) +
                              "    For Kyr v2.6f1" + " " + kSide);
  for (int row : {5, 7, 20}) EXPECT_EQ(BoxRow(s, row), blank_row) << "row " << row;
  std::string contact;
  // These rows hold text that is not spelled out here, so only their sides are checked. BoxRow
  // gives 74 characters, so index 73 is the right side in column 76.
  for (int row : {4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
    std::string text = BoxRow(s, row);
    EXPECT_EQ(text.substr(0, 1), kSide) << "row " << row;
    EXPECT_EQ(text.substr(73), kSide) << "row " << row;
    // Row 4 is left out and row 3 is not in the list, so the program name has to turn up in rows 6
    // to 19 and the title row cannot satisfy the check.
    if (row != 4) contact += text;
  }
  EXPECT_TRUE(HasText(contact, "QORVIN"));
  EXPECT_EQ(BoxRow(s, 21), Glyphs(200) + Glyphs(205, 72) + Glyphs(188));
  EXPECT_EQ(RowText(s, 22, 3, 75), Spaces(10) + kPrompt + Spaces(9));
  // The prompt stops one column short of the box's right edge. That last cell stays blank and the
  // cursor rests on it, as checked further down.
  EXPECT_EQ(RowText(s, 22, 76, 76), " ");

  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = CellAt(s, column, row);
      SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row));
      // The box covers columns 3 to 76 and rows 2 to 22. Its shadow is the same rectangle moved 2
      // right and 1 down, less the part under the box: (77,10) is shadow, while (4,23) is still
      // shade.
      bool box = 3 <= column && column <= 76 && 2 <= row && row <= 22;
      bool shadow = !box && 5 <= column && column <= 78 && 3 <= row && row <= 23;
      // Row 25 is tested before the other areas because it is not shaded: it is blank in 0 on 0,
      // as FillScreen leaves it.
      if (row == 25) {
        ASSERT_EQ(cell.glyph, ' ');
        ASSERT_EQ(cell.text_color, 0);
        ASSERT_EQ(cell.background, 0);
      } else if (box) {
        ASSERT_EQ(cell.background, 4);
        // Column 76 of row 22 lies on the prompt's row but keeps the box's text colour 15, as only
        // the 73 written columns take colour 10.
        bool prompt = row == 22 && column <= 75;
        ASSERT_EQ(cell.text_color, prompt ? 10 : 15);
      } else if (shadow) {
        ASSERT_EQ(cell.glyph, ' ');
        ASSERT_EQ(cell.background, 0);
      } else {
        ASSERT_EQ(cell.glyph, 178);
        ASSERT_EQ(cell.text_color, 8);
        ASSERT_EQ(cell.background, 2);
      }
    }
  // Drawn without a scroll: the window is the box, the cursor after the prompt.
  EXPECT_TRUE(SameRect(s.window, {3, 2, 76, 22}));
  EXPECT_EQ(s.cursor_x, 76);
  EXPECT_EQ(s.cursor_y, 22);
  EXPECT_EQ(RowText(s, 1), Glyphs(178, 80));
  // The screen is art: nothing of it is a message.
  EXPECT_EQ(TheHost.memory.messages, "");
}

// The rows that point to the documents name what this platform's package
// holds (the .deb's README and man pages, the zip's text files), each
// within the box; the rows around them stay the maker's.
TEST_F(ExitScreenTest, TheDocumentRowsAreThePlatformsOwn) {
  RunExitScreen();
  ASSERT_FALSE(Snapshots().empty());
  const Console& s = WaitingScreen();
  // Pads a row to the 72 columns between the sides. The preview row has 69 characters, for
  // example, and gets 3 blanks. A document row must not be longer than 72, or it would push the
  // right side out.
  auto row_of = [](std::string_view text) {
    EXPECT_LE(text.size(), 72u) << text;
    return kSide + std::string(text) + Spaces(72 - static_cast<int>(text.size())) + kSide;
  };
  EXPECT_EQ(BoxRow(s, 11), row_of(kDocumentsRow));
  EXPECT_EQ(BoxRow(s, 12), row_of(" Preview a run:  qorvin-inspect DIR shows each board and "
                                  "what changes"));
  EXPECT_EQ(BoxRow(s, 14), row_of(kFailedRunRows[0]));
  EXPECT_EQ(BoxRow(s, 15), row_of(kFailedRunRows[1]));
  // The comparisons above use the same constants as the screen, so they would pass with any
  // wording. These three checks pin down the words a reader needs to find in them.
  EXPECT_TRUE(HasText(kDocumentsRow, "README"));
  EXPECT_TRUE(HasText(kFailedRunRows[0], "Troubleshooting"));
  EXPECT_TRUE(HasText(kFailedRunRows[1], "qorvin-inspect DIR"));
}

TEST_F(ExitScreenTest, ProgramNameIsShownAsPassed) {
  RunExitScreen(1, "Qorvin");
  ASSERT_FALSE(Snapshots().empty());
  // Columns 3 to 19 hold the side, one blank and the 15 characters of the name part. The name
  // keeps its lower case here, unlike in the header banner, which shows it in capitals.
  EXPECT_EQ(RowText(WaitingScreen(), 3, 3, 19), kSide + " Qorvin.EXE(c)  ");
}

TEST_F(ExitScreenTest, ReleaseDateIsCentredIn19ColumnsOfTheMakersLine) {
  // An 18-character date marks where the centred field lies: one blank,
  // then the date.
  RunExitScreen(1, "QORVIN", std::string(18, '~'));
  // Kept as a string copy, because the loop below resets the program and runs the screen again
  // while still comparing with this row.
  std::string marked = BoxRow(WaitingScreen(), 4);
  std::size_t at = marked.find('~');
  ASSERT_NE(at, std::string::npos);
  // Index 0 is the left side of the box, so the date must start at 2 or later for the blank before
  // it to lie inside.
  ASSERT_GE(at, 2u);
  std::size_t field = at - 1;
  EXPECT_EQ(marked.substr(field, 19), " " + std::string(18, '~'));

  // The blanks left over from 19 are split in two and an odd one goes in front: 15 characters
  // leave 4, split 2 and 2; 4 characters leave 15, split 8 and 7; an empty date leaves 19, split
  // 10 and 9.
  const struct {
    const char* date;
    std::string field;
  } cases[] = {
      {"29 September 93", Spaces(2) + "29 September 93" + Spaces(2)},
      {"1/93", Spaces(8) + "1/93" + Spaces(7)},
      {"", Spaces(10) + Spaces(9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    ResetProgramForSteps();
    SnapshotAtPauses();
    RunExitScreen(1, "QORVIN", c.date);
    std::string row = BoxRow(WaitingScreen(), 4);
    EXPECT_EQ(row.substr(field, 19), c.field);
    // The maker's text around the field stays in place.
    EXPECT_EQ(row.substr(0, field), marked.substr(0, field));
    EXPECT_EQ(row.substr(field + 19), marked.substr(field + 19));
  }
}

// --- The wait and its ways out ---------------------------------------------

struct Key {
  // Milliseconds from the start of the run at which the key becomes available. The wait notices it
  // only at the next check.
  std::uint64_t at_ms;
  std::uint8_t code;
  bool scan;  // a key without a character code: 0, then `code`
};

struct WaitCase {
  const char* name;
  std::vector<Key> keys;
  std::uint8_t timeout;
  int waited_ms;  // in checks of 50 ms before the closing
  // Counts codes and not key presses. A scan key supplies two codes, so a function key that ends
  // the wait counts as one read (the 0) and one unread (its code).
  int keys_read;
  int keys_unread;
  // Whether Esc was taken, which decides the prompt expected at the end and how the cursor calls
  // are counted.
  bool paused;
};

// Twenty checks make one second.
constexpr unsigned kCheckMs = 50;

void ExpectEndState() {
  EXPECT_TRUE(SameRect(TheHost.cells.window, {1, 1, 80, 25}));
  EXPECT_EQ(TheHost.cells.text_color, 15);
  EXPECT_EQ(TheHost.cells.background, 0);
  EXPECT_EQ(TheHost.cells.cursor_x, 1);
  EXPECT_EQ(TheHost.cells.cursor_y, 1);
  EXPECT_EQ(TheHost.cells.cursor_start, 6);
  EXPECT_EQ(TheHost.cells.cursor_end, 7);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = CellAt(TheHost.cells, column, row);
      ASSERT_EQ(cell.glyph, ' ') << column << "," << row;
      // An implosion erased in colour 0 leaves cells with text colour 0, so finding 15 everywhere
      // means that the screen was cleared again in white after it.
      ASSERT_EQ(cell.text_color, 15) << column << "," << row;
      ASSERT_EQ(cell.background, 0) << column << "," << row;
    }
}

TEST_F(ExitScreenTest, WaitEndsByTimeoutKeyOrEscPauseAndAlwaysCloses) {
  // A key is seen at the first check at or after its time: 3520 gives 3550, and 4000 gives 4000. A
  // key waiting at the start is seen after the first pause, at 50. The timeout is decided before
  // the keys, so a key at 9960 would be due at 10000 and stays unread. After Esc there is no
  // timeout, and the key that ends the pause is left in the queue.
  const WaitCase cases[] = {
      {"timeout, no key", {}, 10, 10000, 0, 0, false},
      {"timeout of 3, no key", {}, 3, 3000, 0, 0, false},
      {"timeout of 255, no key", {}, 255, 255000, 0, 0, false},
      {"a key", {{3520, 'x', false}}, 10, 3550, 1, 0, false},
      {"a key exactly at a check", {{4000, 'x', false}}, 10, 4000, 1, 0, false},
      {"a key pending at the start", {{0, 'x', false}}, 10, 50, 1, 0, false},
      {"a key in the first second", {{120, 'x', false}}, 10, 150, 1, 0, false},
      {"key and timeout in the same check", {{9960, 'x', false}}, 10, 10000, 0, 1, false},
      {"Esc and timeout in the same check", {{9951, 27, false}}, 10, 10000, 0, 1, false},
      {"a key in the last check of a timeout of 1", {{990, 'x', false}}, 1, 1000, 0, 1, false},
      {"a key early in a timeout of 1", {{500, 'x', false}}, 1, 500, 1, 0, false},
      {"a key just before the timeout", {{9930, 'x', false}}, 10, 9950, 1, 0, false},
      {"Esc, then a key", {{2500, 27, false}, {7220, 'q', false}}, 10, 7250, 1, 1, true},
      {"Esc pending at the start, then a key",
       {{0, 27, false}, {4300, 'q', false}},
       10,
       4300,
       1,
       1,
       true},
      {"Esc and a key at once", {{2000, 27, false}, {2000, 'q', false}}, 10, 2050, 1, 1, true},
      {"Esc, then Esc again", {{1000, 27, false}, {1500, 27, false}}, 10, 1500, 1, 1, true},
      {"Esc, then a key long after the timeout",
       {{1000, 27, false}, {60000, 'q', false}},
       10,
       60000,
       1,
       1,
       true},
      {"a function key", {{1200, 59, true}}, 10, 1200, 1, 1, false},
      {"a key with no DOS code", {{1210, 0, true}}, 10, 1250, 1, 1, false},
      {"Esc, then a function key", {{1200, 27, false}, {3100, 68, true}}, 10, 3100, 1, 2, true},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs a fresh start, since the pauses, keys and cursor calls are counted from
    // zero below.
    ResetProgramForSteps();
    PaintScreen('#', 3, 5);
    SnapshotAtPauses();
    for (const Key& key : c.keys) {
      if (key.scan) MemoryConsoleAddScanKey(key.at_ms, key.code);
      else MemoryConsoleAddKey(key.at_ms, key.code);
    }
    RunExitScreen(c.timeout);

    const MemoryConsole& m = TheHost.memory;
    const int checks = c.waited_ms / static_cast<int>(kCheckMs);
    // The closing adds 21 pauses of 30 ms, one for each step of a whole-screen implosion. A key
    // seen at 3550 ms gives 71 checks and 92 pauses in all.
    ASSERT_EQ(m.pause_count, checks + 21);
    for (int i = 0; i < m.pause_count; ++i)
      ASSERT_EQ(m.pauses[i], i < checks ? kCheckMs : 30u) << "pause " << i;
    EXPECT_EQ(m.keys_read, c.keys_read);
    EXPECT_EQ(MemoryConsoleUnreadKeys(), c.keys_unread);
    // The cursor is hidden again at every second of each state (waiting,
    // then paused) and shown at the end.
    const int seconds = (c.waited_ms + 999) / 1000;
    // Waiting and pausing each round their own time up to whole seconds, so together they can come
    // to one more than the total. With Esc seen at 50 ms and a key at 4300, the parts round to 1
    // and 5 but the whole to 5.
    if (c.paused) {
      ASSERT_GE(m.shape_count, seconds + 1);
      ASSERT_LE(m.shape_count, seconds + 2);
    } else {
      ASSERT_EQ(m.shape_count, seconds + 1);
    }
    // The last recorded shape is left out of the loop, as it is the one that brings the cursor
    // back.
    for (int i = 0; i + 1 < m.shape_count; ++i) {
      ASSERT_EQ(m.shapes[i][0], 14) << i;
      ASSERT_EQ(m.shapes[i][1], 0) << i;
    }
    EXPECT_EQ(m.shapes[m.shape_count - 1][0], 6);
    EXPECT_EQ(m.shapes[m.shape_count - 1][1], 7);

    // The prompt during the last check of waiting.
    const Console& last_check = Snapshots()[checks - 1].console;
    if (c.paused)
      EXPECT_EQ(RowText(last_check, 22, 3, 75), Spaces(30) + kPausedPrompt + Spaces(29));
    else EXPECT_EQ(RowText(last_check, 22, 3, 75), Spaces(10) + kPrompt + Spaces(9));
    // Column 40 lies on a letter in both prompts, so one sample serves either state.
    EXPECT_EQ(CellAt(last_check, 40, 22).text_color, 10);
    EXPECT_EQ(CellAt(last_check, 40, 22).background, 4);
    // The box's lower left corner is still on row 21. A scroll would have moved it up a row.
    EXPECT_EQ(RowText(last_check, 21, 3, 3), Glyphs(200));  // nothing scrolled

    // Then the implosion starts from the whole screen in red.
    const Console& first_step = Snapshots()[checks].console;
    // Index `checks` is the first 30 ms pause. Two opposite corners in colour 4 show that the
    // closing frame starts from the whole screen and not from the box.
    EXPECT_EQ(CellAt(first_step, 1, 1).background, 4);
    EXPECT_EQ(CellAt(first_step, 80, 25).background, 4);
    ExpectEndState();
  }
}

TEST_F(ExitScreenTest, EscThenNoKeyHoldsThePausedScreenIndefinitely) {
  TheHost.memory.on_pause = nullptr;  // an hour of screens is not needed
  MemoryConsoleAddKey(2000, 27);
  // The keys run out after Esc, so the wait would go on for good. The memory console's limit of
  // one hour ends it with the runtime_error expected below.
  TheHost.memory.limit_ms = 3600 * 1000;
  EXPECT_THROW(RunExitScreen(), std::runtime_error);
  const MemoryConsole& m = TheHost.memory;
  EXPECT_GE(m.pause_count, 3600 * 20);
  // The pause count can exceed the number of pauses the console records, so the loop must also
  // stop at kMaxPauses.
  for (int i = 0; i < m.pause_count && i < MemoryConsole::kMaxPauses; ++i)
    ASSERT_EQ(m.pauses[i], kCheckMs) << "pause " << i;
  EXPECT_EQ(m.keys_read, 1);
  EXPECT_EQ(RowText(TheHost.cells, 22, 3, 75), Spaces(30) + kPausedPrompt + Spaces(29));
  // The run was left by the exception, before the closing, so the cursor still has its hidden
  // shape.
  EXPECT_EQ(TheHost.cells.cursor_start, 14);
}

// --- The timeout -------------------------------------------------------------

TEST_F(ExitScreenTest, ExitTimeoutKeepsAGivenTimeoutAndDrawsZeroFrom1To90) {
  // 91 and 255 show that the upper bound of 90 belongs to the random draw only and does not cap a
  // given timeout.
  for (int seconds : {1, 2, 10, 90, 91, 255})
    EXPECT_EQ(ExitTimeout(static_cast<std::uint8_t>(seconds)), seconds);
  // The draw is random, so only its range can be checked, over many draws.
  for (int i = 0; i < 200; ++i) {
    int drawn = ExitTimeout(0);
    ASSERT_GE(drawn, 1);
    ASSERT_LE(drawn, 90);
  }
}

TEST_F(ExitScreenTest, TimeoutZeroWaitsARandomNumberOfSeconds) {
  RunExitScreen(0);
  const MemoryConsole& m = TheHost.memory;
  // Counts the leading 50 ms pauses. The first 30 ms pause of the closing ends the count, so the
  // drawn time can be read back: 7 seconds would give 140 checks and 161 pauses.
  int checks = 0;
  while (checks < m.pause_count && m.pauses[checks] == kCheckMs) ++checks;
  // The drawn timeout is in whole seconds, so the checks must divide evenly by 20.
  EXPECT_EQ(checks % 20, 0);
  EXPECT_GE(checks / 20, 1);
  EXPECT_LE(checks / 20, 90);
  EXPECT_EQ(m.pause_count, checks + 21);
  EXPECT_EQ(m.keys_read, 0);
  ExpectEndState();
}

}  // namespace
