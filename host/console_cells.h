// The screen as data: 80 by 25 cells of code-page-437 glyph, text colour
// and background, with the window, colours, cursor and cursor shape. The
// console model (screen/console.h) draws into it; each realisation of the
// console shows it.
#pragma once

#include <cstdint>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t text_color = 7;
  std::uint8_t background = 0;
};

struct Rect {
  std::uint8_t x1, y1, x2, y2;  // 1-based screen coordinates, inclusive
};

struct Console {
  Cell cells[kScreenRows][kScreenColumns];  // [row - 1][column - 1]
  Rect window = {1, 1, kScreenColumns, kScreenRows};
  std::uint8_t text_color = 7;
  std::uint8_t background = 0;
  std::uint8_t cursor_x = 1;  // screen column, always inside the window
  std::uint8_t cursor_y = 1;  // screen row
  std::uint8_t cursor_start = 6;
  std::uint8_t cursor_end = 7;
};

// A fresh screen of blank cells in these colours, the window the whole
// screen.
// The screen is TheHost.cells (host_state.h); this fills it with blanks.
void ResetConsoleCells(std::uint8_t text_color, std::uint8_t background);
