// Windows, shadows, growing and shrinking boxes, the shade fill, the cursor.
#include "screen/window_effects.h"

#include <algorithm>

#include "screen/console.h"
#include "text/str.h"

namespace {

// 178 does not fit a signed char, so it needs the cast. The byte keeps its value, and the tests
// find glyph 178 in the cells.
constexpr char kDarkShade = static_cast<char>(178);

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

// The frame being grown or shrunk, with a flag per side that has arrived.
struct Frame {
  // Kept as int so that a side can overshoot and be compared or corrected before it is narrowed to
  // a byte.
  int left, top, right, bottom;
  // A flag stays set once its side has arrived, and that side then stops moving while the others
  // go on.
  bool left_done = false, top_done = false, right_done = false, bottom_done = false;

  bool Done() const { return left_done && top_done && right_done && bottom_done; }
};

}  // namespace

void ClearWindow(std::uint8_t background, std::uint8_t text_color, std::uint8_t x1, std::uint8_t y1,
                 std::uint8_t x2, std::uint8_t y2) {
  ConsoleSetWindow(x1, y1, x2, y2);
  ConsoleSetBackground(background);
  ConsoleSetTextColor(text_color);
  // The clear comes last because it fills the window in force with the colours just set.
  ConsoleClear();
}

void SetWindow(std::uint8_t background, std::uint8_t text_color, std::uint8_t x1, std::uint8_t y1,
               std::uint8_t x2, std::uint8_t y2, bool clear) {
  ConsoleSetTextColor(text_color);
  ConsoleSetBackground(background);
  ConsoleSetWindow(x1, y1, x2, y2);
  if (clear) ConsoleClear();
}

void ShadowWindow(std::uint8_t background, std::uint8_t shadow_color, std::uint8_t text_color,
                  std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, bool shadow,
                  bool shadow_right) {
  ConsoleSetTextColor(text_color);
  if (shadow) {
    // Moves the shadow sideways. The box (3, 2, 76, 22) gets its shadow at (5, 3, 78, 23) on the
    // right or at (1, 3, 74, 23) on the left.
    int d = shadow_right ? 2 : -2;
    ConsoleSetBackground(shadow_color);
    // Off the screen the window is refused and this clears the one in force.
    ConsoleSetWindow(x1 + d, y1 + 1, x2 + d, y2 + 1);
    ConsoleClear();
  }
  // The box is drawn after the shadow, so it covers the part they share, and its window and
  // colours are the ones left in force.
  ConsoleSetBackground(background);
  ConsoleSetWindow(x1, y1, x2, y2);
  ConsoleClear();
}

void ExplodeWindow(std::uint8_t background, std::uint8_t shadow_color, std::uint8_t text_color,
                   std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, bool shadow,
                   bool shadow_right, bool animate, std::uint8_t step_delay) {
  if (!animate) {
    ShadowWindow(background, shadow_color, text_color, x1, y1, x2, y2, shadow, shadow_right);
    return;
  }
  // The centre is rounded down. For the box (3, 2, 76, 22) it is column 39, row 12.
  int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  Frame f{cx, cy, cx, cy};
  for (;;) {
    // Arrival is tested before drawing, so the frame in which the last side arrives is still
    // drawn. Only that frame gets the shadow, since a shadow on an earlier one would be left
    // visible at its edges.
    f.left_done = f.left_done || f.left <= x1;
    f.top_done = f.top_done || f.top <= y1;
    f.right_done = f.right_done || f.right >= x2;
    f.bottom_done = f.bottom_done || f.bottom >= y2;
    bool last = f.Done();
    ShadowWindow(background, shadow_color, text_color, Byte(f.left), Byte(f.top), Byte(f.right),
                 Byte(f.bottom), last && shadow, shadow_right);
    if (!f.left_done) f.left -= 2;
    if (!f.right_done) f.right += 2;
    if (!f.top_done) f.top -= 1;
    if (!f.bottom_done) f.bottom += 1;
    // Takes back a step of two that went one column too far. A right side at 75 goes to 77 and is
    // set back to 76.
    if (f.left < x1) ++f.left;
    if (f.right > x2) --f.right;
    // Follows every frame, the last included, so there are as many pauses as frames.
    ConsolePause(step_delay);
    if (last) return;
  }
}

void ImplodeWindow(std::uint8_t background, std::uint8_t shadow_color, std::uint8_t text_color,
                   std::uint8_t erase_color, std::uint8_t x1, std::uint8_t y1, std::uint8_t x2,
                   std::uint8_t y2, bool shadow, bool shadow_right, bool clear_screen,
                   std::uint8_t step_delay) {
  int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  Frame f{x1, y1, x2, y2};
  for (;;) {
    // Unlike in ExplodeWindow, a step too far is not taken back, so the sides may cross. From
    // columns 1 to 80 the centre is 40, and the left side ends at 41 and the right at 40.
    f.left_done = f.left_done || f.left >= cx;
    f.top_done = f.top_done || f.top >= cy;
    f.right_done = f.right_done || f.right <= cx;
    f.bottom_done = f.bottom_done || f.bottom <= cy;
    bool last = f.Done();
    if (last) {
      // Crossed sides make a window the console refuses: the clears then
      // wipe the frame drawn one step before.
      ShadowWindow(erase_color, erase_color, erase_color, Byte(f.left), Byte(f.top), Byte(f.right),
                   Byte(f.bottom), shadow, shadow_right);
    } else {
      // Wipes the starting box and its shadow place at each step, which removes the previous frame
      // whole. The new frame is then drawn with a shadow, whatever `shadow` says.
      ShadowWindow(erase_color, erase_color, erase_color, x1, y1, x2, y2, true, shadow_right);
      ShadowWindow(background, shadow_color, text_color, Byte(f.left), Byte(f.top), Byte(f.right),
                   Byte(f.bottom), true, shadow_right);
    }
    if (!f.left_done) f.left += 2;
    if (!f.right_done) f.right -= 2;
    if (!f.top_done) f.top += 1;
    if (!f.bottom_done) f.bottom -= 1;
    ConsolePause(step_delay);
    if (last) break;
  }
  if (clear_screen) {
    ShadowWindow(erase_color, erase_color, erase_color, 1, 1, kScreenColumns, kScreenRows, false,
                 true);
  } else {
    // Wipes the shadow place of the collapsed frame, two columns right and one row down. min and
    // max put crossed sides in order: 39 and 38 give columns 40 to 41.
    ClearWindow(erase_color, erase_color, Byte(std::min(f.left, f.right) + 2), Byte(f.top + 1),
                Byte(std::max(f.left, f.right) + 2), Byte(f.bottom + 1));
  }
}

void FillScreen(std::uint8_t text_color, std::uint8_t background) {
  ClearWindow(background, text_color, 1, 1, kScreenColumns, kScreenRows);
  Str<kScreenColumns> row;
  for (int i = 0; i < kScreenColumns; ++i) row.push_back(kDarkShade);
  // Each row fills all 80 columns, so the next one starts on the line below. Stopping at row 24
  // leaves room for the cursor to move on without a scroll.
  for (int i = 0; i < kScreenRows - 1; ++i) ConsoleDraw(row);
  // Also leaves row 25 as the current window, in black on black.
  ClearWindow(0, 0, 1, kScreenRows, kScreenColumns, kScreenRows);
}

void SetCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  ConsoleSetCursorShape(start_line, end_line);
}

void HideCursor() { SetCursorShape(14, 0); }

void ShowCursor() { SetCursorShape(6, 7); }
