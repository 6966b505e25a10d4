// Tests of the window effects, frame by frame on the memory console.
#include "screen/window_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/console_memory.h"
#include "host/host_state.h"
#include "screen/console.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"

namespace {

// The background of the screen before each effect, so that every cell an
// effect touches shows.
constexpr std::uint8_t kBefore = 7;

// A rectangle that may lie off the screen (a shadow at the edge).
struct Box {
  // Plain ints, because the shadow of a box at the edge can have a column of -1 or 82, and the
  // first of these would wrap round in a byte.
  int x1, y1, x2, y2;

  // Models which rectangles the console accepts. It also fails when the sides have crossed, as
  // they do at the end of an implosion.
  bool OnScreen() const {
    return 1 <= x1 && x1 <= x2 && x2 <= kScreenColumns && 1 <= y1 && y1 <= y2 && y2 <= kScreenRows;
  }
  // Both edges belong to the rectangle. A box with crossed sides holds no cell.
  bool Holds(int column, int row) const {
    return x1 <= column && column <= x2 && y1 <= row && row <= y2;
  }
  // The same shift as in ShadowWindow, but the result is kept even if it lies off the screen. The
  // tests need it to tell a drawn shadow from a refused one.
  Box Shadow(bool right) const {
    int d = right ? 2 : -2;
    return {x1 + d, y1 + 1, x2 + d, y2 + 1};
  }
  // For boxes on the screen only, where each value fits a byte.
  Rect AsRect() const {
    return {static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
            static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2)};
  }
  std::string Text() const {
    return std::string("(")
        .append(std::to_string(x1))
        .append(", ")
        .append(std::to_string(y1))
        .append(", ")
        .append(std::to_string(x2))
        .append(", ")
        .append(std::to_string(y2))
        .append(")");
  }
};

// Widens the console's window to a Box, so that it can be compared and printed with the operators
// below.
Box BoxOf(const Rect& r) { return {r.x1, r.y1, r.x2, r.y2}; }

bool operator==(const Box& a, const Box& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Lets GoogleTest print the four numbers of a box when a comparison fails, instead of its raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Box& b) { return out << b.Text(); }

struct WindowEffectsTest : CleanSlateTest {
  void SetUp() override {
    CleanSlateTest::SetUp();
    // A full stop in 14 on background 7 marks the untouched cells. The effects are mostly called
    // with other backgrounds, so a changed background shows where they drew.
    PaintScreen('.', 14, kBefore);
    SnapshotAtPauses();
  }
};

// Checks what an effect leaves behind for the next write: the window, the cursor position and both
// colours.
void ExpectConsoleState(Box window, int cursor_x, int cursor_y, int text_color, int background) {
  EXPECT_EQ(BoxOf(TheHost.cells.window), window);
  EXPECT_EQ(TheHost.cells.cursor_x, cursor_x);
  EXPECT_EQ(TheHost.cells.cursor_y, cursor_y);
  EXPECT_EQ(TheHost.cells.text_color, text_color);
  EXPECT_EQ(TheHost.cells.background, background);
}

// --- ClearWindow and SetWindow ------------------------------------------------

TEST_F(WindowEffectsTest, ClearWindowAndSetWindow) {
  enum Kind { kClearWindow, kSetWindow, kSetWindowNoClear };
  struct Case {
    const char* name;
    Kind kind;
    Box asked;
    Box window_after;  // the window in force before is (2, 2, 9, 4)
    bool clears;
  };
  // One refused rectangle reaches column 82 and the other has its left side right of its right
  // side. In both cases the small window stays in force and takes the clear and the new colours.
  const Case cases[] = {
      {"ClearWindow", kClearWindow, {3, 5, 20, 9}, {3, 5, 20, 9}, true},
      {"ClearWindow, refused rectangle", kClearWindow, {70, 1, 82, 3}, {2, 2, 9, 4}, true},
      {"SetWindow with clear", kSetWindow, {1, 25, 80, 25}, {1, 25, 80, 25}, true},
      {"SetWindow, refused rectangle", kSetWindow, {5, 9, 4, 9}, {2, 2, 9, 4}, true},
      {"SetWindow without clear", kSetWindowNoClear, {3, 5, 20, 9}, {3, 5, 20, 9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramForSteps();
    PaintScreen('.', 14, kBefore);
    // Starts from a small window that differs from every asked one, so a refused rectangle can be
    // recognised by it.
    ConsoleSetWindow(2, 2, 9, 4);
    // Moves the cursor to column 5, away from the window's corner, so that a cursor sent home can
    // be told from one left alone.
    ConsoleWrite("abc");
    const Box& a = c.asked;
    auto x1 = static_cast<std::uint8_t>(a.x1), y1 = static_cast<std::uint8_t>(a.y1),
         x2 = static_cast<std::uint8_t>(a.x2), y2 = static_cast<std::uint8_t>(a.y2);
    if (c.kind == kClearWindow) ClearWindow(4, 11, x1, y1, x2, y2);
    else SetWindow(4, 11, x1, y1, x2, y2, c.kind == kSetWindow);

    // A refused rectangle leaves the cursor where the write left it, but a
    // clear homes it in the window in force.
    bool moved = c.clears || !(c.window_after == Box{2, 2, 9, 4});
    // Setting a valid window homes the cursor even with no clear, which the last case shows: the
    // cursor is expected at (3, 5) while no cell has changed.
    ExpectConsoleState(c.window_after, moved ? c.window_after.x1 : 5, c.window_after.y1, 11, 4);
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = CellAt(TheHost.cells, column, row);
        // The cells cleared are those of the window in force afterwards, which is the asked
        // rectangle only if the console accepted it.
        bool cleared = c.clears && c.window_after.Holds(column, row);
        ASSERT_EQ(cell.background, cleared ? 4 : kBefore) << column << "," << row;
        if (cleared) {
          ASSERT_EQ(cell.glyph, ' ');
          ASSERT_EQ(cell.text_color, 11);
        }
      }
  }
}

// --- ShadowWindow --------------------------------------------------------------

TEST_F(WindowEffectsTest, ShadowWindowDrawsTheShadowOrClearsTheWindowInForce) {
  struct Case {
    const char* name;
    Box box;
    bool shadow, right;
    Box in_force;  // the window before the call
  };
  const Box kWhole = {1, 1, 80, 25};
  // Lies clear of the boxes used with it, so a clear that falls on it cannot be mistaken for the
  // box or its shadow.
  const Box kSmall = {40, 3, 60, 8};
  // The cases come in pairs around each edge. A box to column 78 has a shadow to column 80, which
  // fits, while one to 79 would need 81 and is refused. In the same way row 24 fits and 25 does
  // not, and on the left a box from column 3 fits and one from 2 does not.
  const Case cases[] = {
      {"right, inside the screen", {10, 5, 30, 12}, true, true, kWhole},
      {"left, inside the screen", {10, 5, 30, 12}, true, false, kWhole},
      {"right, shadow reaching column 80", {10, 5, 78, 12}, true, true, kWhole},
      {"right, box to column 79", {10, 5, 79, 12}, true, true, kWhole},
      {"right, box to column 80", {10, 5, 80, 12}, true, true, kWhole},
      {"right, shadow reaching row 25", {10, 5, 30, 24}, true, true, kWhole},
      {"right, box to row 25", {10, 5, 30, 25}, true, true, kWhole},
      {"left, shadow reaching column 1", {3, 5, 30, 12}, true, false, kWhole},
      {"left, box from column 2", {2, 5, 30, 12}, true, false, kWhole},
      {"left, box from column 1", {1, 5, 30, 12}, true, false, kWhole},
      {"left, box to row 25", {10, 5, 30, 25}, true, false, kWhole},
      {"refused shadow over a smaller window", {10, 12, 79, 20}, true, true, kSmall},
      {"refused left shadow over a smaller window", {1, 12, 30, 20}, true, false, kSmall},
      {"no shadow at the edge", {10, 5, 80, 25}, false, true, kSmall},
      {"no shadow inside", {10, 5, 30, 12}, false, false, kWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramForSteps();
    PaintScreen('.', 14, kBefore);
    // The window in force must be known, as it is what gets cleared in the shadow colour when the
    // shadow is refused.
    ConsoleSetWindow(c.in_force.x1, c.in_force.y1, c.in_force.x2, c.in_force.y2);
    Rect b = c.box.AsRect();
    ShadowWindow(4, 1, 15, b.x1, b.y1, b.x2, b.y2, c.shadow, c.right);

    Box shadow = c.box.Shadow(c.right);
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column) {
        // The order of the tests follows the drawing: the box lies over the shadow. For the box
        // (10, 12, 79, 20) the shadow would reach column 81, so the small window (40, 3, 60, 8)
        // turns to background 1 instead.
        int expected = kBefore;
        if (c.box.Holds(column, row)) expected = 4;
        else if (c.shadow && shadow.OnScreen() && shadow.Holds(column, row)) expected = 1;
        else if (c.shadow && !shadow.OnScreen() && c.in_force.Holds(column, row)) expected = 1;
        const Cell& cell = CellAt(TheHost.cells, column, row);
        ASSERT_EQ(cell.background, expected) << column << "," << row;
        if (expected != kBefore) {
          ASSERT_EQ(cell.glyph, ' ');
          // Holds for the shadow too, because ShadowWindow sets the text colour before either of
          // its clears.
          ASSERT_EQ(cell.text_color, 15);
        }
      }
    ExpectConsoleState(c.box, c.box.x1, c.box.y1, 15, 4);
    // ShadowWindow draws at once. Only the growing and shrinking effects pause.
    EXPECT_EQ(TheHost.memory.pause_count, 0);
  }
}

// --- ExplodeWindow ---------------------------------------------------------

struct ExplodeCase {
  const char* name;
  Box box;
  bool right;
  // The number of frames to be drawn, which is the longest way of any side in steps, plus one for
  // the frame at the centre.
  int frames;
};

// Frame k of the growth: every side two columns or one row further out per
// step, and never past the box.
Box ExplodeFrame(const Box& box, int k) {
  // Works out frame k directly, where ExplodeWindow gets there step by step. For the box (3, 2,
  // 76, 22) and k = 19 the right side would be 39 + 38 = 77 and is held at 76.
  int cx = (box.x1 + box.x2) / 2, cy = (box.y1 + box.y2) / 2;
  return {std::max(cx - 2 * k, box.x1), std::max(cy - k, box.y1), std::min(cx + 2 * k, box.x2),
          std::min(cy + k, box.y2)};
}

TEST_F(WindowEffectsTest, ExplodeWindowGrowsFrameByFrameWithOnePauseEach) {
  // The exit-screen box starts from column 39. Its left side needs 18 steps and its right side 19,
  // so there are 20 frames. The whole screen needs 20 steps each way from column 40. A single cell
  // is complete at once and takes one frame.
  const ExplodeCase cases[] = {
      {"exit-screen box, shadow right", {3, 2, 76, 22}, true, 20},
      {"exit-screen box, shadow left", {3, 2, 76, 22}, false, 20},
      {"whole screen", {1, 1, 80, 25}, true, 21},
      {"single cell", {10, 10, 10, 10}, true, 1},
      {"single cell in the corner", {80, 25, 80, 25}, true, 1},
      {"two columns", {20, 5, 21, 5}, true, 2},
  };
  for (const ExplodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramForSteps();
    PaintScreen('.', 14, kBefore);
    SnapshotAtPauses();
    Rect b = c.box.AsRect();
    ExplodeWindow(4, 1, 15, b.x1, b.y1, b.x2, b.y2, true, c.right, true, 50);

    const auto& frames = Snapshots();
    ASSERT_EQ(static_cast<int>(frames.size()), c.frames);
    ASSERT_EQ(TheHost.memory.pause_count, c.frames);
    for (int k = 0; k < c.frames; ++k) {
      SCOPED_TRACE("frame " + std::to_string(k));
      const Console& screen = frames[k].console;
      Box frame = ExplodeFrame(c.box, k);
      EXPECT_EQ(frames[k].pause_ms, 50u);
      // The pause comes right after the drawing, so the window in the snapshot is the frame
      // itself. A shadow does not change this, since it is drawn before the box.
      ASSERT_EQ(BoxOf(screen.window), frame);
      bool last = k == c.frames - 1;
      Box shadow = frame.Shadow(c.right);
      // Before the first frame the whole screen is the window in force.
      Box in_force = k == 0 ? Box{1, 1, 80, 25} : ExplodeFrame(c.box, k - 1);
      for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= kScreenColumns; ++column) {
          // Frames before the last have no shadow, and a later frame covers all earlier ones, so
          // nothing outside the frame may have changed. The cell in the corner (80, 25) is the
          // extreme case: its shadow is refused and the whole screen around it turns to background
          // 1.
          int expected = kBefore;
          if (frame.Holds(column, row)) expected = 4;
          else if (last && shadow.OnScreen() && shadow.Holds(column, row)) expected = 1;
          else if (last && !shadow.OnScreen() && in_force.Holds(column, row)) expected = 1;
          ASSERT_EQ(CellAt(screen, column, row).background, expected) << column << "," << row;
        }
    }
    ExpectConsoleState(c.box, c.box.x1, c.box.y1, 15, 4);
  }
}

TEST_F(WindowEffectsTest, ExplodeWindowOnTheExitScreenBoxPassesThroughTheKnownFrames) {
  ExplodeWindow(4, 0, 15, 3, 2, 76, 22, true, true, true, 50);
  const auto& frames = Snapshots();
  ASSERT_EQ(frames.size(), 20u);
  // Frames written out as numbers, so that an error shared by ExplodeWindow and ExplodeFrame would
  // still be found.
  const struct {
    int index;
    Box frame;
  } known[] = {
      {0, {39, 12, 39, 12}}, {1, {37, 11, 41, 13}}, {2, {35, 10, 43, 14}},
      {17, {5, 2, 73, 22}},  {18, {3, 2, 75, 22}},  {19, {3, 2, 76, 22}},
  };
  for (const auto& k : known)
    EXPECT_EQ(BoxOf(frames[k.index].console.window), k.frame) << "frame " << k.index;
  // Top and bottom arrive after 10 steps and then stay.
  for (int k = 10; k < 20; ++k) {
    EXPECT_EQ(frames[k].console.window.y1, 2);
    EXPECT_EQ(frames[k].console.window.y2, 22);
  }
  // One step earlier the top is still at row 3, so row 2 is reached exactly at frame 10.
  EXPECT_EQ(frames[9].console.window.y1, 3);
  // Only the full box has its shadow (5, 3, 78, 23).
  EXPECT_EQ(CellAt(frames[18].console, 77, 10).background, kBefore);
  // In frame 18 the right side is at 75, one column short, so the box is not complete and the
  // place of the shadow is untouched.
  EXPECT_EQ(CellAt(frames[18].console, 76, 23).background, kBefore);
  // Samples just inside the ends of the shadow at (77,3), (78,23) and (5,23). The two after them,
  // at columns 4 and 79, lie just outside it.
  EXPECT_EQ(CellAt(frames[19].console, 77, 3).background, 0);
  EXPECT_EQ(CellAt(frames[19].console, 78, 23).background, 0);
  EXPECT_EQ(CellAt(frames[19].console, 5, 23).background, 0);
  EXPECT_EQ(CellAt(frames[19].console, 4, 23).background, kBefore);
  EXPECT_EQ(CellAt(frames[19].console, 79, 23).background, kBefore);
}

TEST_F(WindowEffectsTest, ExplodeWindowWithoutAnimationIsOneShadowWindowWithNoPause) {
  ShadowWindow(4, 0, 15, 3, 2, 76, 22, true, true);
  // A copy, since the loop resets the console and draws on it again.
  const Console reference = TheHost.cells;
  // The delay must make no difference at all when nothing is animated, so both ends of its range
  // are tried.
  for (std::uint8_t delay : {0, 50, 255}) {
    SCOPED_TRACE("delay " + std::to_string(delay));
    ResetProgramForSteps();
    PaintScreen('.', 14, kBefore);
    ExplodeWindow(4, 0, 15, 3, 2, 76, 22, true, true, false, delay);
    EXPECT_EQ(TheHost.memory.pause_count, 0);
    EXPECT_EQ(std::memcmp(TheHost.cells.cells, reference.cells, sizeof reference.cells), 0);
    ExpectConsoleState({3, 2, 76, 22}, 3, 2, 15, 4);
  }
}

// --- ImplodeWindow ------------------------------------------------------------

struct ImplodeCase {
  const char* name;
  // In each case where the shadow and erase colours differ, a cell tells by its background whether
  // it was shaded or wiped.
  std::uint8_t background, shadow_color, text_color, erase;
  Box box;
  bool shadow, right, clear_screen;
  // Counts the last step too, in which the frame collapses and no new one is drawn.
  int steps;
};

// Frame k of the shrinking: every side two columns or one row further in
// per step until it has reached the centre.
Box ImplodeFrame(const Box& box, int k) {
  int cx = (box.x1 + box.x2) / 2, cy = (box.y1 + box.y2) / 2;
  // The steps are rounded up, because a side goes on until it has reached or passed the centre.
  // From 1 to 80 with the centre at 40 both sides need 20 steps, and they end crossed at 41 and
  // 40.
  int left_steps = (cx - box.x1 + 1) / 2, right_steps = (box.x2 - cx + 1) / 2;
  return {box.x1 + 2 * std::min(k, left_steps), box.y1 + std::min(k, cy - box.y1),
          box.x2 - 2 * std::min(k, right_steps), box.y2 - std::min(k, box.y2 - cy)};
}

// What a step before the last shows: the starting box and its shadow place
// wiped, then the frame with its shadow, whatever the shadow argument.
void ExpectImplodeStep(const Console& screen, const ImplodeCase& c, int k) {
  Box frame = ImplodeFrame(c.box, k);
  Box shadow = frame.Shadow(c.right);
  Box start_shadow = c.box.Shadow(c.right);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The conditions run from the last thing drawn to the first: the frame, its shadow, then the
      // wiped box and its wiped shadow place. A cell takes the first that holds it, and one
      // outside them all must be untouched.
      int expected = kBefore;
      if (frame.Holds(column, row)) expected = c.background;
      else if (shadow.OnScreen() && shadow.Holds(column, row)) expected = c.shadow_color;
      // A refused frame shadow falls on the starting box, the window in force.
      else if (!shadow.OnScreen() && c.box.Holds(column, row)) expected = c.shadow_color;
      else if (c.box.Holds(column, row)) expected = c.erase;
      else if (start_shadow.OnScreen() && start_shadow.Holds(column, row)) expected = c.erase;
      ASSERT_EQ(CellAt(screen, column, row).background, expected)
          << "step " << k << ", cell " << column << "," << row;
    }
}

// Uses 0 both as shadow and as erase colour, so here the two cannot be told apart. The next case
// in the table repeats it with blue shadows for that reason.
const ImplodeCase kExitScreenImplosion = {"the exit screen's call", 4,    0,    15,   0,
                                          {1, 1, 80, 25},           true, true, true, 21};

TEST_F(WindowEffectsTest, ImplodeWindowShrinksFrameByFrameAndEndsAsAsked) {
  // The case with the shadow argument false expects the same steps as the one before it, because
  // every step but the last draws a shadow anyway. The left shadow cases move both the shadow and
  // its wiping to the other side.
  const ImplodeCase cases[] = {
      kExitScreenImplosion,
      {"whole screen, blue shadows", 4, 1, 15, 0, {1, 1, 80, 25}, true, true, true, 21},
      {"exit-screen box, no screen clear", 4, 1, 15, 2, {3, 2, 76, 22}, true, true, false, 20},
      {"exit-screen box, shadow argument false",
       4,
       1,
       15,
       2,
       {3, 2, 76, 22},
       false,
       true,
       false,
       20},
      {"exit-screen box, shadow left", 4, 1, 15, 2, {3, 2, 76, 22}, true, false, false, 20},
      {"exit-screen box, left, screen clear", 4, 1, 15, 6, {3, 2, 76, 22}, true, false, true, 20},
  };
  for (const ImplodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramForSteps();
    PaintScreen('.', 14, kBefore);
    ConsoleSetWindow(c.box.x1, c.box.y1, c.box.x2, c.box.y2);
    SnapshotAtPauses();
    Rect b = c.box.AsRect();
    ImplodeWindow(c.background, c.shadow_color, c.text_color, c.erase, b.x1, b.y1, b.x2, b.y2,
                  c.shadow, c.right, c.clear_screen, 30);

    const auto& steps = Snapshots();
    ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
    ASSERT_EQ(TheHost.memory.pause_count, c.steps);
    // Leaves out the last step, which wipes instead of drawing and is checked on its own below.
    for (int k = 0; k + 1 < c.steps; ++k) {
      EXPECT_EQ(steps[k].pause_ms, 30u);
      ASSERT_EQ(BoxOf(steps[k].console.window), ImplodeFrame(c.box, k)) << "step " << k;
      // The frame must carry the text colour asked for and not the erase colour used in the wipe
      // just before it.
      EXPECT_EQ(
          CellAt(steps[k].console, ImplodeFrame(c.box, k).x1, ImplodeFrame(c.box, k).y1).text_color,
          c.text_color);
      ExpectImplodeStep(steps[k].console, c, k);
    }

    // The last step's sides have crossed: its windows are refused and its
    // clears wipe the frame drawn one step before.
    const int last = c.steps - 1;
    Box crossed = ImplodeFrame(c.box, last);
    // Makes sure that the case really ends with crossed sides, which the checks after it depend
    // on: 41 and 40 for the whole screen, 39 and 38 for the exit-screen box.
    EXPECT_EQ(crossed.x1, crossed.x2 + 1);
    Box before = ImplodeFrame(c.box, last - 1);
    EXPECT_EQ(steps[last].pause_ms, 30u);
    // A refused window leaves the one before it in force, so the snapshot still shows the frame of
    // the step before.
    EXPECT_EQ(BoxOf(steps[last].console.window), before);
    for (int row = before.y1; row <= before.y2; ++row)
      for (int column = before.x1; column <= before.x2; ++column)
        EXPECT_EQ(CellAt(steps[last].console, column, row).background, c.erase)
            << column << "," << row;

    if (c.clear_screen) {
      // The final clear uses the erase colour for the text as well, so a caller has to set its own
      // colours before it writes anything that should be seen.
      ExpectConsoleState({1, 1, 80, 25}, 1, 1, c.erase, c.erase);
      for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= kScreenColumns; ++column) {
          const Cell& cell = CellAt(TheHost.cells, column, row);
          ASSERT_EQ(cell.glyph, ' ');
          ASSERT_EQ(cell.background, c.erase);
          ASSERT_EQ(cell.text_color, c.erase);
        }
    } else {
      // The shadow place of the collapsed frame, always two columns right.
      Box wipe = {std::min(crossed.x1, crossed.x2) + 2, crossed.y1 + 1,
                  std::max(crossed.x1, crossed.x2) + 2, crossed.y2 + 1};
      // For the exit-screen box the sides 39 and 38 and row 12 give the rectangle (40, 13, 41,
      // 13). It stays the current window, with the cursor in its first cell.
      ExpectConsoleState(wipe, wipe.x1, wipe.y1, c.erase, c.erase);
      for (int column = wipe.x1; column <= wipe.x2; ++column)
        EXPECT_EQ(CellAt(TheHost.cells, column, wipe.y1).background, c.erase);
    }
  }
}

TEST_F(WindowEffectsTest, ImplodeWindowOfTheExitScreenPassesThroughTheKnownFrames) {
  // Puts a shaded screen underneath, so that the first step has something to cover.
  FillScreen(8, 2);
  SnapshotAtPauses();
  ImplodeWindow(4, 0, 15, 0, 1, 1, 80, 25, true, true, true, 30);
  const auto& steps = Snapshots();
  ASSERT_EQ(steps.size(), 21u);
  for (const auto& step : steps) EXPECT_EQ(step.pause_ms, 30u);
  // Step 20 shows the same window as step 19, as its own sides have crossed and the window was
  // refused.
  const struct {
    int index;
    Box window;
  } known[] = {
      {0, {1, 1, 80, 25}},    {1, {3, 2, 78, 24}},    {2, {5, 3, 76, 23}},
      {12, {25, 13, 56, 13}}, {19, {39, 13, 42, 13}}, {20, {39, 13, 42, 13}},
  };
  for (const auto& k : known)
    EXPECT_EQ(BoxOf(steps[k.index].console.window), k.window) << "step " << k.index;
  // The first frame covers the whole screen in red; the shade is gone.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      ASSERT_EQ(CellAt(steps[0].console, column, row).background, 4);
  // Step 1: the frame (3, 2, 78, 24) with its black shadow (5, 3, 80, 25).
  EXPECT_EQ(CellAt(steps[1].console, 80, 25).background, 0);
  // (79,3) lies in the shadow, (78,24) is the last cell of the frame, and (2,2) was red in step 0
  // and has been wiped since.
  EXPECT_EQ(CellAt(steps[1].console, 79, 3).background, 0);
  EXPECT_EQ(CellAt(steps[1].console, 78, 24).background, 4);
  EXPECT_EQ(CellAt(steps[1].console, 2, 2).background, 0);
  // Top and bottom meet at row 13 after 12 steps.
  EXPECT_EQ(steps[11].console.window.y1, 12);
  // The rows arrive 8 steps before the columns. From then on the frame is a single line that only
  // grows narrower.
  for (int k = 12; k < 21; ++k) {
    EXPECT_EQ(steps[k].console.window.y1, 13);
    EXPECT_EQ(steps[k].console.window.y2, 13);
  }
  // The last step wipes the frame (39, 13, 42, 13): nothing red is left.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      ASSERT_EQ(CellAt(steps[20].console, column, row).background, 0);
  // Both colours end as 0, the erase colour, and the whole screen is the window again.
  ExpectConsoleState({1, 1, 80, 25}, 1, 1, 0, 0);
}

TEST_F(WindowEffectsTest, ImplodeWindowOnTheExitScreenBoxEndsWithTheShadowPlaceWiped) {
  ImplodeWindow(4, 0, 15, 2, 3, 2, 76, 22, true, true, false, 30);
  // One step fewer than for the whole screen: the right side needs 19 steps from 76 to pass the
  // centre at 39.
  ASSERT_EQ(Snapshots().size(), 20u);
  // Sides end at left 39, right 38, top and bottom 12; columns 40 and 41
  // of row 13 are wiped in the erase colour.
  ExpectConsoleState({40, 13, 41, 13}, 40, 13, 2, 2);
  EXPECT_EQ(CellAt(TheHost.cells, 40, 13).background, 2);
  EXPECT_EQ(CellAt(TheHost.cells, 41, 13).background, 2);
  // (39,12) and (40,12) are the frame of the step before, wiped by the clears of the last step.
  EXPECT_EQ(CellAt(TheHost.cells, 39, 12).background, 2);
  EXPECT_EQ(CellAt(TheHost.cells, 40, 12).background, 2);
}

TEST_F(WindowEffectsTest, ImplodeWindowLastFrameInsideTheScreenWipesItsShadowOnlyWhenAsked) {
  // (11, 6, 15, 10) collapses onto the single cell (13, 8), a valid window,
  // after the frame (13, 7, 13, 9) with its shadow (15, 8, 15, 10).
  for (bool shadow : {true, false}) {
    SCOPED_TRACE(shadow ? "shadow" : "no shadow");
    ResetProgramForSteps();
    PaintScreen('.', 14, kBefore);
    SnapshotAtPauses();
    // The centre is (13, 8) and each side is 2 columns or 2 rows away. The columns arrive after
    // one step and the rows after two, without crossing, so the run has 3 steps.
    ImplodeWindow(4, 1, 15, 2, 11, 6, 15, 10, shadow, true, false, 5);
    const auto& steps = Snapshots();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(BoxOf(steps[1].console.window), (Box{13, 7, 13, 9}));
    // Drawn in both runs, because a step before the last has its shadow whatever the argument
    // says.
    EXPECT_EQ(CellAt(steps[1].console, 15, 9).background, 1);
    EXPECT_EQ(BoxOf(steps[2].console.window), (Box{13, 8, 13, 8}));
    EXPECT_EQ(CellAt(steps[2].console, 13, 8).background, 2);
    // The last window is valid here, so its shadow is a rectangle of its own at (15, 9). With the
    // argument true it is wiped in this step. With false the old shadow is still there during the
    // pause.
    EXPECT_EQ(CellAt(steps[2].console, 15, 9).background, shadow ? 2 : 1);
    // The closing wipe covers the same cell in either run, so both end in the same state.
    ExpectConsoleState({15, 9, 15, 9}, 15, 9, 2, 2);
  }
}

// --- FillScreen and the cursor --------------------------------------------------

TEST_F(WindowEffectsTest, FillScreenShadesRows1To24AndBlacksRow25) {
  // The last pair uses background 7, the same as the painted screen. There the glyph and the text
  // colour 0 are what show that the cells were drawn.
  const struct { std::uint8_t text_color, background; } cases[] = {{8, 2}, {15, 1}, {0, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("colours " + std::to_string(c.text_color) + " on " + std::to_string(c.background));
    ResetProgramForSteps();
    PaintScreen('.', 14, kBefore);
    FillScreen(c.text_color, c.background);
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = CellAt(TheHost.cells, column, row);
        if (row < kScreenRows) {
          ASSERT_EQ(cell.glyph, 178) << column << "," << row;
          ASSERT_EQ(cell.text_color, c.text_color);
          ASSERT_EQ(cell.background, c.background);
        } else {
          ASSERT_EQ(cell.glyph, ' ');
          ASSERT_EQ(cell.text_color, 0);
          ASSERT_EQ(cell.background, 0);
        }
      }
    // The window left in force is row 25 alone, in black on black. The next drawing has to set its
    // own window and colours.
    ExpectConsoleState({1, 25, 80, 25}, 1, 25, 0, 0);
    EXPECT_EQ(TheHost.memory.pause_count, 0);
    EXPECT_EQ(TheHost.memory.messages, "");  // art, not a message
  }
}

TEST_F(WindowEffectsTest, HideAndShowCursorSetTheirShapes) {
  HideCursor();
  EXPECT_EQ(TheHost.cells.cursor_start, 14);
  EXPECT_EQ(TheHost.cells.cursor_end, 0);
  ShowCursor();
  // A shape that neither HideCursor nor ShowCursor uses, with different ends, so that swapped or
  // replaced arguments would show.
  SetCursorShape(0, 7);
  // Each of the three calls must reach the console exactly once, in this order.
  ASSERT_EQ(TheHost.memory.shape_count, 3);
  const int expected[3][2] = {{14, 0}, {6, 7}, {0, 7}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TheHost.memory.shapes[i][0], expected[i][0]) << i;
    EXPECT_EQ(TheHost.memory.shapes[i][1], expected[i][1]) << i;
  }
  // The record above lists the calls. This checks that the last one is also the shape now in
  // force.
  EXPECT_EQ(TheHost.cells.cursor_start, 0);
  EXPECT_EQ(TheHost.cells.cursor_end, 7);
}

}  // namespace
