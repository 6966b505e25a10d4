// Test helpers for looking at the console model at pauses and messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/console_memory.h"
#include "host/host_state.h"
#include "screen/console.h"

// The console as it stood at one pause or one message.
struct ScreenSnapshot {
  unsigned pause_ms = 0;
  std::string message;
  Console console;
};

inline std::vector<ScreenSnapshot>& Snapshots() {
  static std::vector<ScreenSnapshot> snapshots;
  return snapshots;
}

// Records the console after every pause (call after the memory console's
// reset, which drops the observers).
inline void SnapshotAtPauses() {
  Snapshots().clear();
  TheHost.memory.on_pause = [](unsigned milliseconds) {
    Snapshots().push_back(ScreenSnapshot{milliseconds, {}, TheHost.cells});
  };
}

// Records the console before every message text reaches the cells; the
// snapshot at a line end shows the line just written.
inline void SnapshotAtMessages() {
  Snapshots().clear();
  TheHost.memory.on_message = [](std::string_view text) {
    Snapshots().push_back(ScreenSnapshot{0, std::string(text), TheHost.cells});
  };
}

// `count` times the code-page-437 glyph `code`.
inline std::string Glyphs(int code, int count = 1) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

inline std::string Spaces(int count) { return Glyphs(' ', count); }

inline const Cell& CellAt(const Console& console, int column, int row) {
  return console.cells[row - 1][column - 1];
}

// The glyphs of columns `from` to `to` of one row.
inline std::string RowText(const Console& console, int row, int from = 1, int to = kScreenColumns) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text.push_back(static_cast<char>(CellAt(console, column, row).glyph));
  return text;
}

inline bool Inside(const Rect& r, int column, int row) {
  return r.x1 <= column && column <= r.x2 && r.y1 <= row && row <= r.y2;
}

inline bool SameRect(const Rect& a, const Rect& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

inline std::string RectText(const Rect& r) {
  return std::string("(")
      .append(std::to_string(r.x1))
      .append(", ")
      .append(std::to_string(r.y1))
      .append(", ")
      .append(std::to_string(r.x2))
      .append(", ")
      .append(std::to_string(r.y2))
      .append(")");
}

// Fills every cell with `glyph` in the given colours, as a screen that the
// program finds when it starts, and keeps those colours current.
inline void PaintScreen(char glyph, std::uint8_t text_color, std::uint8_t background) {
  for (auto& row : TheHost.cells.cells)
    for (Cell& cell : row) cell = Cell{static_cast<std::uint8_t>(glyph), text_color, background};
  TheHost.cells.text_color = text_color;
  TheHost.cells.background = background;
}
