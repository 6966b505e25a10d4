// Coloured windows, boxes with drop shadows, boxes that grow from their
// centre or shrink into it, the shade fill, and the cursor shape. All of it
// is drawn through the console (screen/console.h).
#pragma once

#include <cstdint>

// Window, then background and text colour, then clear.
void ClearWindow(std::uint8_t background, std::uint8_t text_color, std::uint8_t x1, std::uint8_t y1,
                 std::uint8_t x2, std::uint8_t y2);
// Text colour and background first, then the window; clears when asked.
void SetWindow(std::uint8_t background, std::uint8_t text_color, std::uint8_t x1, std::uint8_t y1,
               std::uint8_t x2, std::uint8_t y2, bool clear);
// A box with its shadow 1 row down and 2 columns right (or left).
void ShadowWindow(std::uint8_t background, std::uint8_t shadow_color, std::uint8_t text_color,
                  std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, bool shadow,
                  bool shadow_right);
// The box at once, or grown from its centre frame by frame.
void ExplodeWindow(std::uint8_t background, std::uint8_t shadow_color, std::uint8_t text_color,
                   std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, bool shadow,
                   bool shadow_right, bool animate, std::uint8_t step_delay);
// The box shrunk into its centre over the erase colour.
void ImplodeWindow(std::uint8_t background, std::uint8_t shadow_color, std::uint8_t text_color,
                   std::uint8_t erase_color, std::uint8_t x1, std::uint8_t y1, std::uint8_t x2,
                   std::uint8_t y2, bool shadow, bool shadow_right, bool clear_screen,
                   std::uint8_t step_delay);
// Rows 1 to 24 full of dark shade, row 25 black.
void FillScreen(std::uint8_t text_color, std::uint8_t background);
void SetCursorShape(std::uint8_t start_line, std::uint8_t end_line);
void HideCursor();  // start line 14 below end line 0
void ShowCursor();  // the underline, lines 6 to 7
