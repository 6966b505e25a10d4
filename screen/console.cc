// The console model: the cell grid and the rules of window, wrap, scroll
// and control characters. It paints nothing itself; the host shows it.
#include "screen/console.h"

#include "host/console_host.h"
#include "host/host_state.h"
#include "screen/screen_state.h"

constinit ScreenState TheScreen;

namespace {

Cell Blank() { return Cell{' ', TheHost.cells.text_color, TheHost.cells.background}; }

Cell& At(int column, int row) { return TheHost.cells.cells[row - 1][column - 1]; }

void ScrollWindowUp() {
  const Rect& w = TheHost.cells.window;
  for (int row = w.y1; row < w.y2; ++row)
    for (int column = w.x1; column <= w.x2; ++column) At(column, row) = At(column, row + 1);
  for (int column = w.x1; column <= w.x2; ++column) At(column, w.y2) = Blank();
}

void LineFeed() {
  if (TheHost.cells.cursor_y < TheHost.cells.window.y2) ++TheHost.cells.cursor_y;
  else ScrollWindowUp();
}

void PutGlyph(char c) {
  At(TheHost.cells.cursor_x, TheHost.cells.cursor_y) =
      Cell{static_cast<std::uint8_t>(c), TheHost.cells.text_color, TheHost.cells.background};
  if (TheHost.cells.cursor_x < TheHost.cells.window.x2) {
    ++TheHost.cells.cursor_x;
  } else {
    TheHost.cells.cursor_x = TheHost.cells.window.x1;
    LineFeed();
  }
}

void WriteCharacters(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case 7: HostBell(); break;
      case 8:
        if (TheHost.cells.cursor_x > TheHost.cells.window.x1) --TheHost.cells.cursor_x;
        break;
      case 10: LineFeed(); break;
      case 13: TheHost.cells.cursor_x = TheHost.cells.window.x1; break;
      default: PutGlyph(c);
    }
  }
}

}  // namespace

void ResetScreen() { TheScreen = ScreenState(); }

void ConsoleReset(std::uint8_t text_color, std::uint8_t background) {
  ResetConsoleCells(text_color, background);
  ResetScreen();
}

void ConsoleSetWindow(int x1, int y1, int x2, int y2) {
  if (!(1 <= x1 && x1 <= x2 && x2 <= kScreenColumns && 1 <= y1 && y1 <= y2 && y2 <= kScreenRows))
    return;
  TheHost.cells.window = Rect{static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                              static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2)};
  TheHost.cells.cursor_x = TheHost.cells.window.x1;
  TheHost.cells.cursor_y = TheHost.cells.window.y1;
}

void ConsoleSetTextColor(std::uint8_t color) { TheHost.cells.text_color = color & 15; }

void ConsoleSetBackground(std::uint8_t color) { TheHost.cells.background = color & 7; }

void ConsoleClear() {
  const Rect& w = TheHost.cells.window;
  for (int row = w.y1; row <= w.y2; ++row)
    for (int column = w.x1; column <= w.x2; ++column) At(column, row) = Blank();
  TheHost.cells.cursor_x = w.x1;
  TheHost.cells.cursor_y = w.y1;
}

void ConsoleWrite(std::string_view text) {
  // Comes before the cells change, so the host still finds the screen as it stood before this
  // text.
  HostMessageText(text);
  WriteCharacters(text);
}

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

void ConsoleNoteResultWord(std::string_view word) {
  TheScreen.result_word = word;
  HostConsoleNoteResultWord(word);
}

void ConsoleWriteResultWord() {
  HostMessageResultWord();
  WriteCharacters(TheScreen.result_word);
  WriteCharacters("\r\n");
}

void ConsoleDraw(std::string_view text) { WriteCharacters(text); }

void ConsolePause(unsigned milliseconds) { HostPause(milliseconds); }

void ConsoleShow() { HostRefresh(); }

void ConsoleShowNote(std::string_view text) {
  NoteCells& note = TheScreen.note;
  note.x = TheHost.cells.cursor_x;
  note.y = TheHost.cells.cursor_y;
  int room = TheHost.cells.window.x2 - note.x + 1;
  note.length = static_cast<int>(text.size()) < room ? static_cast<int>(text.size()) : room;
  for (int i = 0; i < note.length; ++i) {
    Cell& cell = At(note.x + i, note.y);
    note.covered[i] = cell;
    cell = Cell{static_cast<std::uint8_t>(text[i]), TheHost.cells.text_color,
                TheHost.cells.background};
  }
  HostRefresh();
}

void ConsoleEraseNote() {
  NoteCells& note = TheScreen.note;
  if (note.length == 0) return;
  for (int i = 0; i < note.length; ++i) At(note.x + i, note.y) = note.covered[i];
  note.length = 0;
  HostRefresh();
}

bool ConsoleKeyPending() { return HostKeyPending(); }

std::uint8_t ConsoleReadKey() {
  int key = HostReadKey();
  // A negative result from the host also reads as 0.
  return key < 0 ? 0 : static_cast<std::uint8_t>(key);
}

void ConsoleSetCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  TheHost.cells.cursor_start = start_line;
  TheHost.cells.cursor_end = end_line;
  HostCursorShape(start_line, end_line);
}

std::string_view ConsoleRowText(int row) {
  // One buffer serves every call, so a returned row must be copied before the next is asked for;
  // it has no closing NUL.
  static char text[kScreenColumns];
  for (int column = 1; column <= kScreenColumns; ++column)
    text[column - 1] = static_cast<char>(At(column, row).glyph);
  return {text, kScreenColumns};
}
