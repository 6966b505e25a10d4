// Everything the screen layer keeps between calls, in one record: the
// result word noted for the end, and the cells a note covers. The cells
// themselves are the host's (TheHost.cells).
#pragma once

#include <string_view>

#include "host/console_cells.h"

// The cells a note covers, to be put back (ConsoleShowNote).
struct NoteCells {
  int x = 0, y = 0, length = 0;  // no note shown while length is 0
  Cell covered[kScreenColumns];
};

struct ScreenState {
  std::string_view result_word;  // a literal ("Done!"), noted before the end
  NoteCells note;
};

extern ScreenState TheScreen;

// Empties the record: no note shown, no result word noted.
void ResetScreen();
