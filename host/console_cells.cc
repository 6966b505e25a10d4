// The screen as data.
#include "host/console_cells.h"

#include "host/host_state.h"

// Assigning a default Console also puts back the window, cursor and cursor shape; the loop then
// recolours every blank cell.
void ResetConsoleCells(std::uint8_t text_color, std::uint8_t background) {
  TheHost.cells = Console();
  TheHost.cells.text_color = text_color;
  TheHost.cells.background = background;
  for (auto& row : TheHost.cells.cells)
    for (Cell& cell : row) cell = Cell{' ', text_color, background};
}
