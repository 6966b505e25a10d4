// The screen as data.
#include "host/console_cells.h"

// Defines the one shared screen and its reset to blanks.
Console TheConsole;

void ResetConsoleCells(std::uint8_t text_color, std::uint8_t background) {
  // Also restores the window, cursor position and shape.
  TheConsole = Console();
  TheConsole.text_color = text_color;
  TheConsole.background = background;
  for (auto& row : TheConsole.cells)
    for (Cell& cell : row) cell = Cell{' ', text_color, background};
}
