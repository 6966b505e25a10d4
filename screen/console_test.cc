// Tests of the console model: windows, wrap, scroll, control characters, keys.
#include "screen/console.h"

#include <gtest/gtest.h>

#include <string>

#include "host/console_memory.h"
#include "host/host_state.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"

namespace {

// Calls the console model and reads the outcome from two places: TheConsole for cells, colours,
// window and cursor, and TheMemoryConsole for what reached the in-memory host, such as bells,
// messages, keys and the clock. The set-up paints the screen with dots, so a cell that nothing
// wrote to still shows '.' and text that leaves the window is seen at once. Loops whose cases must
// not affect one another reset the program and paint again before each case.
struct ConsoleTest : CleanSlateTest {
  void SetUp() override {
    CleanSlateTest::SetUp();
    PaintScreen('.', 7, 0);
  }
};

void ExpectCursor(int column, int row) {
  EXPECT_EQ(TheHost.cells.cursor_x, column);
  EXPECT_EQ(TheHost.cells.cursor_y, row);
}

void ExpectWindow(Rect expected) {
  EXPECT_TRUE(SameRect(TheHost.cells.window, expected))
      << "window " << RectText(TheHost.cells.window) << ", expected " << RectText(expected);
}

// --- Windows ---------------------------------------------------------------

TEST_F(ConsoleTest, RefusedWindowKeepsWindowAndCursorAndClearActsOnIt) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case refused[] = {
      {0, 1, 80, 25},  {1, 0, 80, 25}, {1, 1, 81, 25},   {1, 1, 80, 26}, {41, 1, 40, 25},
      {1, 14, 80, 13}, {-1, 3, 5, 5},  {82, 14, 81, 14}, {0, 0, 0, 0},   {300, 1, 301, 2},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.x2) +
                 "," + std::to_string(c.y2));
    ResetProgramForSteps();
    PaintScreen('.', 7, 0);
    ConsoleSetWindow(10, 5, 30, 15);
    ConsoleWrite("ab");
    ConsoleSetWindow(c.x1, c.y1, c.x2, c.y2);
    ExpectWindow({10, 5, 30, 15});
    ExpectCursor(12, 5);

    ConsoleSetBackground(3);
    ConsoleClear();
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column) {
        bool inside = Inside({10, 5, 30, 15}, column, row);
        ASSERT_EQ(CellAt(TheHost.cells, column, row).background, inside ? 3 : 0)
            << "cell " << column << "," << row;
      }
  }
}

TEST_F(ConsoleTest, AcceptedWindowBecomesCurrentWithCursorAtItsTopLeft) {
  const Rect accepted[] = {
      {1, 1, 80, 25}, {80, 25, 80, 25}, {1, 1, 1, 1}, {1, 25, 80, 25}, {3, 2, 76, 22},
  };
  for (const Rect& r : accepted) {
    SCOPED_TRACE(RectText(r));
    // Moves the cursor to 23,10 in another window first, so that the expected position can only
    // come from the call under test.
    ConsoleSetWindow(20, 10, 30, 12);
    ConsoleWrite("xyz");
    ConsoleSetWindow(r.x1, r.y1, r.x2, r.y2);
    ExpectWindow(r);
    ExpectCursor(r.x1, r.y1);
  }
}

TEST_F(ConsoleTest, ColoursChangeOneAtATime) {
  ConsoleSetTextColor(14);
  EXPECT_EQ(TheHost.cells.text_color, 14);
  EXPECT_EQ(TheHost.cells.background, 0);
  ConsoleSetBackground(4);
  EXPECT_EQ(TheHost.cells.text_color, 14);
  EXPECT_EQ(TheHost.cells.background, 4);
}

TEST_F(ConsoleTest, ClearBlanksOnlyTheWindowInTheCurrentColoursAndHomesTheCursor) {
  ConsoleSetWindow(5, 3, 9, 6);
  ConsoleWrite("hello");
  ConsoleSetTextColor(12);
  ConsoleSetBackground(5);
  ConsoleClear();
  ExpectCursor(5, 3);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = CellAt(TheHost.cells, column, row);
      if (Inside({5, 3, 9, 6}, column, row)) {
        ASSERT_EQ(cell.glyph, ' ');
        ASSERT_EQ(cell.text_color, 12);
        ASSERT_EQ(cell.background, 5);
      } else {
        ASSERT_EQ(cell.glyph, '.') << column << "," << row;
        ASSERT_EQ(cell.background, 0);
      }
    }
}

// --- Writing -----------------------------------------------------------------

TEST_F(ConsoleTest, WritingPutsEachCharacterInTheCurrentColoursAndWrapsAtTheRightEdge) {
  ConsoleSetWindow(10, 5, 14, 7);
  ConsoleSetTextColor(11);
  ConsoleSetBackground(1);
  ConsoleWrite("abcdefg");
  EXPECT_EQ(RowText(TheHost.cells, 5, 9, 15), ".abcde.");
  EXPECT_EQ(RowText(TheHost.cells, 6, 9, 15), ".fg....");
  ExpectCursor(12, 6);
  EXPECT_EQ(CellAt(TheHost.cells, 10, 5).text_color, 11);
  EXPECT_EQ(CellAt(TheHost.cells, 11, 6).background, 1);
  EXPECT_EQ(CellAt(TheHost.cells, 12, 6).background, 0);  // not written
}

TEST_F(ConsoleTest, TextAsWideAsTheWindowLeavesTheCursorAtTheNextRowsStart) {
  ConsoleSetWindow(10, 5, 14, 7);
  ConsoleDraw("12345");
  ExpectCursor(10, 6);
  ConsoleDraw("67890");
  ExpectCursor(10, 7);
  EXPECT_EQ(RowText(TheHost.cells, 5, 10, 14), "12345");  // nothing scrolled
}

TEST_F(ConsoleTest, PastTheBottomRowOnlyTheWindowScrollsAndTheNewRowIsBlank) {
  ConsoleSetWindow(10, 5, 14, 7);
  ConsoleWrite("1111122222333");
  ConsoleSetBackground(6);
  ConsoleWrite("33");  // the last cell of the window: the wrap scrolls
  EXPECT_EQ(RowText(TheHost.cells, 4, 9, 15), ".......");
  EXPECT_EQ(RowText(TheHost.cells, 5, 9, 15), ".22222.");
  EXPECT_EQ(RowText(TheHost.cells, 6, 9, 15), ".33333.");
  EXPECT_EQ(RowText(TheHost.cells, 7, 9, 15), ".     .");
  EXPECT_EQ(RowText(TheHost.cells, 8, 9, 15), ".......");
  ExpectCursor(10, 7);
  for (int column = 10; column <= 14; ++column)
    EXPECT_EQ(CellAt(TheHost.cells, column, 7).background, 6);
  // The scrolled rows keep their colours: the first three 3s were written
  // before the background changed.
  EXPECT_EQ(CellAt(TheHost.cells, 10, 6).background, 0);
  EXPECT_EQ(CellAt(TheHost.cells, 14, 6).background, 6);
}

TEST_F(ConsoleTest, LineFeedScrollsOnlyAtTheBottomRow) {
  ConsoleSetWindow(1, 1, 80, 3);
  ConsoleWrite("top\n");
  ConsoleWrite("mid\n");
  EXPECT_EQ(RowText(TheHost.cells, 1, 1, 3), "top");
  ExpectCursor(7, 3);  // a line feed keeps the column
  ConsoleWrite("\n");
  EXPECT_EQ(RowText(TheHost.cells, 1, 1, 6), "...mid");
  EXPECT_EQ(RowText(TheHost.cells, 3, 1, 6), "      ");
  EXPECT_EQ(RowText(TheHost.cells, 4, 1, 3), "...");
  ExpectCursor(7, 3);
}

TEST_F(ConsoleTest, ControlCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::string row5;  // columns 9 to 16 of the window's first row
    int cursor_x, cursor_y;
    int bells;
  };
  const Case cases[] = {
      {"BEL takes no cell", "a\ab\a\ac", ".abc....", 13, 5, 3},
      {"backspace moves left", "ab\bc", ".ac.....", 12, 5, 0},
      {"backspace at the left edge stays", "\b\bxy", ".xy.....", 12, 5, 0},
      {"carriage return goes to the left edge", "abcd\rX", ".Xbcd...", 11, 5, 0},
      {"line feed keeps the column", "ab\ncd", ".ab.....", 14, 6, 0},
      {"a line end starts the next row", "ab\r\ncd", ".ab.....", 12, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramForSteps();
    PaintScreen('.', 7, 0);
    ConsoleSetWindow(10, 5, 15, 8);
    ConsoleWrite(c.text);
    EXPECT_EQ(RowText(TheHost.cells, 5, 9, 16), c.row5);
    ExpectCursor(c.cursor_x, c.cursor_y);
    EXPECT_EQ(TheHost.memory.bells, c.bells);
  }
}

TEST_F(ConsoleTest, LineFeedAfterTextKeepsTheColumnAndLineEndReturns) {
  ConsoleSetWindow(10, 5, 15, 8);
  ConsoleWrite("ab\ncd");
  EXPECT_EQ(RowText(TheHost.cells, 6, 9, 16), "...cd...");
  ConsoleWriteLine("!");
  ExpectCursor(10, 7);
  EXPECT_EQ(RowText(TheHost.cells, 6, 9, 16), "...cd!..");
}

TEST_F(ConsoleTest, MessagesAreRecordedAndArtIsNot) {
  ConsoleWriteLine("\a\a\aUnable to read X!");
  ConsoleDraw("art");
  ConsoleWrite("tail");
  EXPECT_EQ(TheHost.memory.messages, "Unable to read X!\ntail");
  EXPECT_EQ(RowText(TheHost.cells, 2, 1, 7), "arttail");
  EXPECT_EQ(TheHost.memory.bells, 3);
}

// --- Keys, pauses, cursor shape ---------------------------------------------

TEST_F(ConsoleTest, KeyPendingDoesNotTakeTheKey) {
  MemoryConsoleAddKey(500, 'a');
  EXPECT_FALSE(ConsoleKeyPending());
  ConsolePause(499);
  EXPECT_FALSE(ConsoleKeyPending());
  ConsolePause(1);
  EXPECT_TRUE(ConsoleKeyPending());
  EXPECT_TRUE(ConsoleKeyPending());
  EXPECT_EQ(ConsoleReadKey(), 'a');
  EXPECT_FALSE(ConsoleKeyPending());
  EXPECT_EQ(TheHost.memory.keys_read, 1);
}

TEST_F(ConsoleTest, ReadKeyWaitsForTheNextKey) {
  MemoryConsoleAddKey(3000, 27);
  EXPECT_EQ(ConsoleReadKey(), 27);
  EXPECT_EQ(TheHost.memory.now_ms, 3000u);
}

TEST_F(ConsoleTest, KeyWithoutCharacterCodeReadsAsZeroThenItsScanCode) {
  // Such a key takes two reads, and its second half must come out before the 'q' that was queued
  // behind it.
  MemoryConsoleAddScanKey(0, 59);  // F1
  MemoryConsoleAddKey(0, 'q');
  EXPECT_EQ(ConsoleReadKey(), 0);
  EXPECT_TRUE(ConsoleKeyPending());
  EXPECT_EQ(ConsoleReadKey(), 59);
  EXPECT_EQ(ConsoleReadKey(), 'q');
  EXPECT_EQ(MemoryConsoleUnreadKeys(), 0);
}

TEST_F(ConsoleTest, PauseIsNotShortenedByAKey) {
  MemoryConsoleAddKey(10, 'k');
  ConsolePause(2000);
  EXPECT_EQ(TheHost.memory.now_ms, 2000u);
  ASSERT_EQ(TheHost.memory.pause_count, 1);
  EXPECT_EQ(TheHost.memory.pauses[0], 2000u);
  EXPECT_EQ(MemoryConsoleUnreadKeys(), 1);
}

TEST_F(ConsoleTest, CursorShapeGoesToTheHostAndStays) {
  ConsoleSetCursorShape(14, 0);
  EXPECT_EQ(TheHost.cells.cursor_start, 14);
  EXPECT_EQ(TheHost.cells.cursor_end, 0);
  ConsoleSetWindow(1, 1, 10, 10);
  ConsoleClear();
  EXPECT_EQ(TheHost.cells.cursor_start, 14);
  ASSERT_EQ(TheHost.memory.shape_count, 1);
  EXPECT_EQ(TheHost.memory.shapes[0][0], 14);
  EXPECT_EQ(TheHost.memory.shapes[0][1], 0);
}

}  // namespace
