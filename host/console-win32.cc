// The console on a Windows console: the cell grid is
// painted on a screen buffer of its own, of the DOS screen's 80x25 cells
// with the window fitted to it, with WriteConsoleOutputW; keys are read
// with ReadConsoleInputW and turned into DOS key codes, and the console is
// given back as it was (active buffer, its size and window, modes, cursor,
// colours) on every end, the control thread's included.
#include <windows.h>

#include <cstring>

#include "host/console-win32.h"
#include "host/console_cells.h"
#include "host/console_host.h"
#include "host/console_keys.h"
#include "host/console_terminal.h"
#include "host/host_state-win32.h"
#include "host/host_state.h"
#include "host/wide_text-win32.h"
#include "text/cp437.h"

namespace {

// The console's record is TheWin32Host.console.
WinConsole& Con() { return TheWin32Host.console; }

// The keys without a character code, by virtual key.
struct VirtualPcKey {
  WORD virtual_key;
  PcKey key;
};
constexpr VirtualPcKey kPcKeys[] = {
    {VK_UP, PcKey::Up},         {VK_DOWN, PcKey::Down},     {VK_LEFT, PcKey::Left},
    {VK_RIGHT, PcKey::Right},   {VK_CLEAR, PcKey::Center},  {VK_HOME, PcKey::Home},
    {VK_END, PcKey::End},       {VK_PRIOR, PcKey::PageUp},  {VK_NEXT, PcKey::PageDown},
    {VK_INSERT, PcKey::Insert}, {VK_DELETE, PcKey::Delete}, {VK_TAB, PcKey::Tab},
    {VK_F1, PcKey::F1},         {VK_F2, PcKey::F2},         {VK_F3, PcKey::F3},
    {VK_F4, PcKey::F4},         {VK_F5, PcKey::F5},         {VK_F6, PcKey::F6},
    {VK_F7, PcKey::F7},         {VK_F8, PcKey::F8},         {VK_F9, PcKey::F9},
    {VK_F10, PcKey::F10},       {VK_F11, PcKey::F11},       {VK_F12, PcKey::F12},
};

bool IsLoneModifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
  }
}

// The character a key with Alt stands for on the keyboard's own layout.
std::uint32_t AltCharacterOf(WORD key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
  if (key == VK_OEM_MINUS) return '-';
  if (key == VK_OEM_PLUS) return '=';
  return DosCharacterOfVirtualKey(key);  // Alt+Esc, Alt+Backspace, ...
}

// One key event as DOS reads it: a character code, or 0 with the scan code
// pending; -1 for events that are no key.
int KeyOf(const KEY_EVENT_RECORD& event) {
  if (!event.bKeyDown) return -1;
  DosKey key;
  if (!ConsoleKeyToDos(event.wVirtualKeyCode, event.dwControlKeyState, event.uChar.UnicodeChar,
                       &key))
    return -1;
  if (key.code == 0) Con().scan_pending = key.scan;
  return key.code;
}

// Takes the events at the front of the input that are no key; true when a
// key waits behind them.
bool KeyWaiting() {
  for (;;) {
    INPUT_RECORD record;
    DWORD n = 0;
    if (!PeekConsoleInputW(Con().in, &record, 1, &n) || n == 0) return false;
    if (record.EventType == KEY_EVENT && KeyOf(record.Event.KeyEvent) >= 0) {
      Con().scan_pending = -1;  // only looked at, not taken
      return true;
    }
    ReadConsoleInputW(Con().in, &record, 1, &n);
  }
}

WORD AttributesOf(const Cell& cell) {
  // The console's colour bits are DOS's: blue 1, green 2, red 4, bright 8.
  return static_cast<WORD>((cell.text_color & 15) | ((cell.background & 7) << 4));
}

void Paint() {
  if (!Con().active) return;
  bool changed = !Con().painted_once;
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell& cell = TheHost.cells.cells[row][column];
      CHAR_INFO next;
      next.Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell.glyph));
      next.Attributes = AttributesOf(cell);
      CHAR_INFO& now = Con().cells[row][column];
      if (now.Char.UnicodeChar != next.Char.UnicodeChar || now.Attributes != next.Attributes) {
        now = next;
        changed = true;
      }
    }
  if (changed) {
    SMALL_RECT area = {0, 0, kScreenColumns - 1, kScreenRows - 1};
    WriteConsoleOutputW(Con().screen, &Con().cells[0][0], {kScreenColumns, kScreenRows}, {0, 0},
                        &area);
    Con().painted_once = true;
  }
  COORD at = {static_cast<SHORT>(TheHost.cells.cursor_x - 1),
              static_cast<SHORT>(TheHost.cells.cursor_y - 1)};
  SetConsoleCursorPosition(Con().screen, at);
  if (Con().cursor.bVisible != Con().cursor_shown.bVisible ||
      Con().cursor.dwSize != Con().cursor_shown.dwSize) {
    SetConsoleCursorInfo(Con().screen, &Con().cursor);
    Con().cursor_shown = Con().cursor;
  }
}

void AppendMessageBytes(const char* bytes, std::size_t n) {
  std::size_t length = Con().message_length;
  if (length + n > kConsoleMessageBytes) return;
  std::memcpy(Con().messages + length, bytes, n);
  Con().message_length = length + n;
}

// The messages as plain lines on the buffer that the user gets back.
void WriteMessages() {
  std::size_t length = Con().message_length;
  if (length == 0) return;
  static wchar_t wide[kConsoleMessageBytes * 2 + 2];
  std::size_t n = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (Con().messages[i] == '\n') wide[n++] = L'\r';
    n += Cp437ToWide(std::string_view(Con().messages + i, 1), wide + n, 2);
  }
  if (Con().messages[length - 1] != '\n') {
    wide[n++] = L'\r';
    wide[n++] = L'\n';
  }
  DWORD written = 0;
  WriteConsoleW(Con().out, wide, static_cast<DWORD>(n), &written, nullptr);
}

SHORT AtMost(int value, int limit) { return static_cast<SHORT>(value < limit ? value : limit); }

// The screen buffer made the DOS screen's 80x25 cells, and the window made
// as large as that where the console lets it: a window larger than the
// buffer is to be shrinks first.
void FitToTheDosScreen(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(screen, &info)) return;
  SMALL_RECT shrunk = {0, 0, AtMost(info.srWindow.Right - info.srWindow.Left, kScreenColumns - 1),
                       AtMost(info.srWindow.Bottom - info.srWindow.Top, kScreenRows - 1)};
  SetConsoleWindowInfo(screen, TRUE, &shrunk);
  SetConsoleScreenBufferSize(screen, {kScreenColumns, kScreenRows});
  COORD largest = GetLargestConsoleWindowSize(screen);
  if (largest.X <= 0 || largest.Y <= 0) return;
  SMALL_RECT fitted = {0, 0, static_cast<SHORT>(AtMost(largest.X, kScreenColumns) - 1),
                       static_cast<SHORT>(AtMost(largest.Y, kScreenRows) - 1)};
  SetConsoleWindowInfo(screen, TRUE, &fitted);
}

// The first buffer's size and window as they were: the window first where
// it shrinks, the buffer first where it grows, so both orders are tried.
void RestoreSize() {
  SetConsoleWindowInfo(Con().out, TRUE, &Con().saved_window);
  SetConsoleScreenBufferSize(Con().out, Con().saved_size);
  SetConsoleWindowInfo(Con().out, TRUE, &Con().saved_window);
}

// Gives the console back; every call here is safe on any thread.
void GiveBack() {
  SetConsoleActiveScreenBuffer(Con().out);
  RestoreSize();
  SetConsoleCursorInfo(Con().out, &Con().saved_cursor);
  SetConsoleTextAttribute(Con().out, Con().saved_attributes);
  SetConsoleMode(Con().out, Con().saved_out_mode);
  if (Con().have_in_mode) {
    FlushConsoleInputBuffer(Con().in);  // keys left unread stay ours
    SetConsoleMode(Con().in, Con().saved_in_mode);
  }
  CloseHandle(Con().screen);
  Con().screen = INVALID_HANDLE_VALUE;
  if (Con().own_input) CloseHandle(Con().in);
  WriteMessages();
}

}  // namespace

bool ConsoleKeyToDos(WORD virtual_key, DWORD control_state, wchar_t character, DosKey* key) {
  if (IsLoneModifier(virtual_key)) return false;
  // Some consoles (Wine's under tmux) give Esc, Enter, Tab and Backspace
  // without their character; DOS reads them as it anyway.
  if (character == 0) character = DosCharacterOfVirtualKey(virtual_key);
  std::uint8_t modifiers = 0;
  if (control_state & SHIFT_PRESSED) modifiers |= kShiftKey;
  if (control_state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) modifiers |= kCtrlKey;
  if (control_state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) modifiers |= kAltKey;
  // AltGr is Ctrl with the right Alt, and types characters.
  bool alt_gr = (control_state & RIGHT_ALT_PRESSED) && (modifiers & kCtrlKey) && character != 0;
  if (alt_gr) modifiers = 0;
  for (const VirtualPcKey& k : kPcKeys) {
    if (k.virtual_key != virtual_key) continue;
    // Tab alone is a character; with a modifier it has only a scan code.
    if (k.key == PcKey::Tab && modifiers == 0) break;
    *key = DosKey{0, DosScanCode(k.key, modifiers)};
    return true;
  }
  if (modifiers & kAltKey) {
    *key = DosKey{0, DosAltScanCode(AltCharacterOf(virtual_key))};
    return true;
  }
  if (character == 0) {
    *key = DosKey{0, 0};  // a key DOS has no code for: it still ends a wait
    return true;
  }
  int code = character < 0x80 ? character : Cp437FromUnicode(static_cast<char32_t>(character));
  *key = DosKey{static_cast<std::uint8_t>(code < 0 ? '?' : code), 0};
  return true;
}

bool HostStdoutIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool TerminalStart() {
  if (Con().active) return true;
  Con().out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleMode(Con().out, &Con().saved_out_mode) ||
      !GetConsoleScreenBufferInfo(Con().out, &info))
    return false;
  Con().saved_attributes = info.wAttributes;
  Con().saved_size = info.dwSize;
  Con().saved_window = info.srWindow;
  GetConsoleCursorInfo(Con().out, &Con().saved_cursor);

  // Keys come from the console even when standard input is a file.
  Con().in = GetStdHandle(STD_INPUT_HANDLE);
  Con().own_input = false;
  if (!GetConsoleMode(Con().in, &Con().saved_in_mode)) {
    Con().in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    Con().own_input = Con().in != INVALID_HANDLE_VALUE;
  }
  Con().have_in_mode = GetConsoleMode(Con().in, &Con().saved_in_mode);

  Con().screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (Con().screen == INVALID_HANDLE_VALUE) {
    if (Con().own_input) CloseHandle(Con().in);
    return false;
  }
  // Ctrl-C stays a signal to the program, which ends the run cleanly; the
  // rest of the keys arrive as key events, not as terminal sequences.
  if (Con().have_in_mode) SetConsoleMode(Con().in, ENABLE_PROCESSED_INPUT);
  FitToTheDosScreen(Con().screen);
  SetConsoleActiveScreenBuffer(Con().screen);
  std::memset(Con().cells, 0, sizeof Con().cells);
  Con().painted_once = false;
  Con().cursor = {25, TRUE};
  Con().cursor_shown = {0, FALSE};
  Con().scan_pending = -1;
  Con().message_length = 0;
  InterlockedExchange(&Con().active, 1);
  return true;
}

void TerminalFinish() {
  if (!Con().active) return;
  Paint();
  if (InterlockedExchange(&Con().active, 0) == 0) return;
  GiveBack();
}

void TerminalFinishFromSignal() {
  if (InterlockedExchange(&Con().active, 0) == 0) return;
  GiveBack();
}

void TerminalMessageText(std::string_view text) {
  for (char c : text) {
    auto code = static_cast<std::uint8_t>(c);
    if (code == 7 || code == 8 || code == 13) continue;
    AppendMessageBytes(&c, 1);
  }
}

void TerminalBell() {
  if (Con().active) MessageBeep(MB_OK);
}

void TerminalPause(unsigned milliseconds) {
  if (!Con().active) return;
  Paint();
  Sleep(milliseconds);
}

void TerminalRefresh() { Paint(); }

bool TerminalKeyPending() {
  if (!Con().active) return false;
  Paint();
  return Con().scan_pending >= 0 || KeyWaiting();
}

int TerminalReadKey() {
  if (!Con().active) return -1;
  Paint();
  if (Con().scan_pending >= 0) {
    int scan = Con().scan_pending;
    Con().scan_pending = -1;
    return scan;
  }
  for (;;) {
    INPUT_RECORD record;
    DWORD n = 0;
    if (!ReadConsoleInputW(Con().in, &record, 1, &n)) return -1;
    if (n == 0 || record.EventType != KEY_EVENT) continue;
    int key = KeyOf(record.Event.KeyEvent);
    if (key >= 0) return key;
  }
}

void TerminalCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  // A start line below the end line shows no cursor on a VGA; otherwise the
  // cursor is as tall as its lines are of the cell's eight.
  if (start_line > end_line) {
    Con().cursor.bVisible = FALSE;
    return;
  }
  int lines = (end_line & 7) - (start_line & 7) + 1;
  Con().cursor.bVisible = TRUE;
  Con().cursor.dwSize = static_cast<DWORD>(lines < 1 ? 13 : lines * 100 / 8);
}
