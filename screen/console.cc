// The console model: the cell grid and the rules of window, wrap, scroll
// and control characters. It paints nothing itself; the host shows it.
#include "screen/console.h"

#include "host/console_host.h"

namespace {

std::string_view result_word;

Cell Blank() {
  return Cell{' ', TheConsole.text_color, TheConsole.background};
}

Cell& At(int column, int row) { return TheConsole.cells[row - 1][column - 1]; }

// The cells a note covers, to be put back.
struct NoteCells {
  int x = 0, y = 0, length = 0;
  Cell covered[kScreenColumns];
};
NoteCells note;

void ScrollWindowUp() {
  const Rect& w = TheConsole.window;
  for (int row = w.y1; row < w.y2; ++row)
    for (int column = w.x1; column <= w.x2; ++column)
      At(column, row) = At(column, row + 1);
  for (int column = w.x1; column <= w.x2; ++column) At(column, w.y2) = Blank();
}

void LineFeed() {
  if (TheConsole.cursor_y < TheConsole.window.y2) ++TheConsole.cursor_y;
  else ScrollWindowUp();
}

void PutGlyph(char c) {
  At(TheConsole.cursor_x, TheConsole.cursor_y) =
      Cell{static_cast<std::uint8_t>(c), TheConsole.text_color,
           TheConsole.background};
  if (TheConsole.cursor_x < TheConsole.window.x2) {
    ++TheConsole.cursor_x;
  } else {
    TheConsole.cursor_x = TheConsole.window.x1;
    LineFeed();
  }
}

void WriteCharacters(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case 7: HostBell(); break;
      case 8:
        if (TheConsole.cursor_x > TheConsole.window.x1) --TheConsole.cursor_x;
        break;
      case 10: LineFeed(); break;
      case 13: TheConsole.cursor_x = TheConsole.window.x1; break;
      default: PutGlyph(c);
    }
  }
}

}  // namespace

void ConsoleReset(std::uint8_t text_color, std::uint8_t background) {
  ResetConsoleCells(text_color, background);
  note.length = 0;
  result_word = {};
}

void ConsoleSetWindow(int x1, int y1, int x2, int y2) {
  if (!(1 <= x1 && x1 <= x2 && x2 <= kScreenColumns && 1 <= y1 && y1 <= y2 &&
        y2 <= kScreenRows))
    return;
  TheConsole.window = Rect{static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                           static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2)};
  TheConsole.cursor_x = TheConsole.window.x1;
  TheConsole.cursor_y = TheConsole.window.y1;
}

void ConsoleSetTextColor(std::uint8_t color) { TheConsole.text_color = color & 15; }

void ConsoleSetBackground(std::uint8_t color) { TheConsole.background = color & 7; }

void ConsoleClear() {
  const Rect& w = TheConsole.window;
  for (int row = w.y1; row <= w.y2; ++row)
    for (int column = w.x1; column <= w.x2; ++column) At(column, row) = Blank();
  TheConsole.cursor_x = w.x1;
  TheConsole.cursor_y = w.y1;
}

void ConsoleWrite(std::string_view text) {
  HostMessageText(text);
  WriteCharacters(text);
}

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

void ConsoleNoteResultWord(std::string_view word) {
  result_word = word;
  HostConsoleNoteResultWord(word);
}

void ConsoleWriteResultWord() {
  HostMessageResultWord();
  WriteCharacters(result_word);
  WriteCharacters("\r\n");
}

void ConsoleDraw(std::string_view text) { WriteCharacters(text); }

void ConsolePause(unsigned milliseconds) { HostPause(milliseconds); }

void ConsoleShow() { HostRefresh(); }

void ConsoleShowNote(std::string_view text) {
  note.x = TheConsole.cursor_x;
  note.y = TheConsole.cursor_y;
  int room = TheConsole.window.x2 - note.x + 1;
  note.length = static_cast<int>(text.size()) < room ? static_cast<int>(text.size()) : room;
  for (int i = 0; i < note.length; ++i) {
    Cell& cell = At(note.x + i, note.y);
    note.covered[i] = cell;
    cell = Cell{static_cast<std::uint8_t>(text[i]), TheConsole.text_color,
                TheConsole.background};
  }
  HostRefresh();
}

void ConsoleEraseNote() {
  if (note.length == 0) return;
  for (int i = 0; i < note.length; ++i) At(note.x + i, note.y) = note.covered[i];
  note.length = 0;
  HostRefresh();
}

bool ConsoleKeyPending() { return HostKeyPending(); }

std::uint8_t ConsoleReadKey() {
  int key = HostReadKey();
  return key < 0 ? 0 : static_cast<std::uint8_t>(key);
}

void ConsoleSetCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  TheConsole.cursor_start = start_line;
  TheConsole.cursor_end = end_line;
  HostCursorShape(start_line, end_line);
}

std::string_view ConsoleRowText(int row) {
  static char text[kScreenColumns];
  for (int column = 1; column <= kScreenColumns; ++column)
    text[column - 1] = static_cast<char>(At(column, row).glyph);
  return {text, kScreenColumns};
}
