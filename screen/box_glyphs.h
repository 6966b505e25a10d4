// The code-page-437 line-drawing glyphs of the banner and the exit screen.
#pragma once

#include <string_view>

#include "text/str.h"

inline constexpr char kDoubleTopLeft = static_cast<char>(201);      // ╔
inline constexpr char kDoubleTopRight = static_cast<char>(187);     // ╗
inline constexpr char kDoubleBottomLeft = static_cast<char>(200);   // ╚
inline constexpr char kDoubleBottomRight = static_cast<char>(188);  // ╝
inline constexpr char kDoubleHorizontal = static_cast<char>(205);   // ═
inline constexpr char kDoubleVertical = static_cast<char>(186);     // ║
inline constexpr char kTeeRight = static_cast<char>(199);           // ╟
inline constexpr char kTeeLeft = static_cast<char>(182);            // ╢
inline constexpr char kSingleHorizontal = static_cast<char>(196);   // ─

// A box row: `left`, `inner` times `fill`, `right`.
inline Text BoxRow(char left, char fill, int inner, char right) {
  Text row;
  row.push_back(left);
  for (int i = 0; i < inner; ++i) row.push_back(fill);
  row.push_back(right);
  return row;
}

// `text` between the two vertical sides.
inline Text SidedRow(std::string_view text) {
  Text row;
  row.push_back(kDoubleVertical);
  row.append(text);
  row.push_back(kDoubleVertical);
  return row;
}
