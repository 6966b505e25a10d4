// HOST LAYER. The console on a real terminal (ncursesw): paints the cell
// grid at the top left when time passes, reads keys as DOS key codes, and
// gives the terminal back sane on every end, signals included.
#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "host/console_host.h"
#include "host/console_terminal.h"
#include "screen/console.h"
#include "text/cp437.h"

namespace {

enum class Palette : std::uint8_t {
  Mono,      // no colours: bright text bold, coloured backgrounds reversed
  Eight,     // the 8 ANSI colours; bright text as bold
  Sixteen,   // the 16 ANSI colours
  Full256,   // the DOS palette itself, picked from the 256-colour cube
};

// DOS colour order (blue first) into curses order (red first).
constexpr short kAnsiOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// The VGA text colours on a 256-colour terminal. The first 16 colours are
// themed by many users (and brown is often olive), the cube is not.
constexpr short kVgaOf[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};

// DOS scan codes of the keys that have no character code.
struct ScanKey {
  int curses_key;
  std::uint8_t scan;
};
constexpr ScanKey kScanKeys[] = {
    {KEY_HOME, 71},  {KEY_UP, 72},    {KEY_PPAGE, 73}, {KEY_LEFT, 75},
    {KEY_B2, 76},    {KEY_RIGHT, 77}, {KEY_END, 79},   {KEY_DOWN, 80},
    {KEY_NPAGE, 81}, {KEY_IC, 82},    {KEY_DC, 83},    {KEY_BTAB, 15},
    {KEY_A1, 71},    {KEY_A3, 73},    {KEY_C1, 79},    {KEY_C3, 81},
};

// What terminals send for these keys in either cursor-key mode, and what
// the common emulators send when TERM names another one (xterm, rxvt, the
// Linux console, tmux): taken where the terminal's own entry has no key.
struct KeySequence {
  const char* sequence;
  int curses_key;
};
constexpr KeySequence kExtraKeys[] = {
    {"\033[A", KEY_UP},     {"\033OA", KEY_UP},     {"\033[B", KEY_DOWN},
    {"\033OB", KEY_DOWN},   {"\033[C", KEY_RIGHT},  {"\033OC", KEY_RIGHT},
    {"\033[D", KEY_LEFT},   {"\033OD", KEY_LEFT},   {"\033[E", KEY_B2},
    {"\033OE", KEY_B2},     {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},
    {"\033[1~", KEY_HOME},  {"\033[7~", KEY_HOME},  {"\033[F", KEY_END},
    {"\033OF", KEY_END},    {"\033[4~", KEY_END},   {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE}, {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},   {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[[A", KEY_F(1)},  {"\033[[B", KEY_F(2)},  {"\033[[C", KEY_F(3)},
    {"\033[[D", KEY_F(4)},  {"\033[[E", KEY_F(5)},  {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)}, {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)}, {"\033[Z", KEY_BTAB},
};

constexpr std::size_t kMessageBytes = 8192;
constexpr std::size_t kResetBytes = 256;
constexpr int kGlyphBytes = 8;

struct Terminal {
  bool active = false;
  SCREEN* screen = nullptr;
  FILE* input = nullptr;
  bool own_input = false;
  int in_fd = -1;
  int tty_fd = -1;  // whose modes are saved and given back
  termios saved_modes = {};
  bool have_modes = false;
  struct sigaction saved_winch = {};

  Palette palette = Palette::Mono;
  wchar_t glyph[256] = {};                 // what each code paints as
  char glyph_bytes[256][kGlyphBytes] = {};  // the same as bytes, for messages
  std::uint8_t glyph_length[256] = {};

  Cell painted[kScreenRows][kScreenColumns] = {};
  bool repaint_all = true;
  bool cursor_visible = true;
  bool cursor_shown = true;  // as last told to the terminal
  int scan_pending = -1;     // the second code of a key without a character

  // Written as they are with write(2) at the end, from a signal handler too.
  char reset[kResetBytes] = {};
  std::size_t reset_length = 0;
  char messages[kMessageBytes] = {};
  volatile std::size_t message_length = 0;
};

Terminal term;
volatile std::sig_atomic_t resized = 0;

void NoteResize(int) { resized = 1; }

bool UsableTerm(const char* name) {
  return name != nullptr && name[0] != 0 && std::strcmp(name, "dumb") != 0;
}

// Each code as the locale can show it: the Unicode glyph when the locale
// has it one cell wide, its ASCII stand-in otherwise.
void PrepareGlyphs() {
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<std::uint8_t>(code);
    wchar_t wide = static_cast<wchar_t>(Cp437ToUnicode(c));
    char bytes[MB_LEN_MAX];
    std::mbstate_t state = {};
    std::size_t n = std::wcrtomb(bytes, wide, &state);
    if (n == static_cast<std::size_t>(-1) || n >= kGlyphBytes || wcwidth(wide) != 1) {
      wide = static_cast<wchar_t>(Cp437ToAscii(c));
      bytes[0] = Cp437ToAscii(c);
      n = 1;
    }
    term.glyph[code] = wide;
    std::memcpy(term.glyph_bytes[code], bytes, n);
    term.glyph_length[code] = static_cast<std::uint8_t>(n);
  }
}

void ChoosePalette() {
  term.palette = Palette::Mono;
  if (!has_colors() || start_color() == ERR) return;
  // 128 pairs for 16 text colours on 8 backgrounds, counted from 1.
  if (COLORS >= 256 && COLOR_PAIRS > 128) term.palette = Palette::Full256;
  else if (COLORS >= 16 && COLOR_PAIRS > 128) term.palette = Palette::Sixteen;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64) term.palette = Palette::Eight;
  else return;

  if (term.palette == Palette::Eight) {
    // Pair 0 cannot be changed; black on black, which shows nothing, is
    // drawn blank when the terminal has no pair 64 for it.
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg) {
        int pair = bg * 8 + fg == 0 ? 64 : bg * 8 + fg;
        if (pair < COLOR_PAIRS)
          init_pair(static_cast<short>(pair), kAnsiOf[fg], kAnsiOf[bg]);
      }
    return;
  }
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      short fore = term.palette == Palette::Full256
                       ? kVgaOf[fg]
                       : static_cast<short>(kAnsiOf[fg & 7] + (fg & 8));
      short back = term.palette == Palette::Full256 ? kVgaOf[bg] : kAnsiOf[bg];
      init_pair(static_cast<short>(1 + bg * 16 + fg), fore, back);
    }
}

void DrawCell(int row, int column, const Cell& cell) {
  int fg = cell.text_color & 15;
  int bg = cell.background & 7;
  wchar_t text[2] = {term.glyph[cell.glyph], 0};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  switch (term.palette) {
    case Palette::Mono:
      if (fg >= 8) attrs |= A_BOLD;
      if (bg != 0) attrs |= A_REVERSE;
      break;
    case Palette::Eight: {
      if (fg >= 8) attrs |= A_BOLD;
      int index = bg * 8 + (fg & 7);
      if (index == 0) {
        if (COLOR_PAIRS > 64) {
          pair = 64;
        } else {
          pair = 7;  // light grey on black, with nothing to show
          text[0] = L' ';
          attrs = A_NORMAL;
        }
      } else {
        pair = static_cast<short>(index);
      }
      break;
    }
    case Palette::Sixteen:
    case Palette::Full256: pair = static_cast<short>(1 + bg * 16 + fg); break;
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wchnstr(stdscr, row, column, &cc, 1);
}

bool SameCell(const Cell& a, const Cell& b) {
  return a.glyph == b.glyph && a.text_color == b.text_color && a.background == b.background;
}

void FollowResize() {
  resized = 0;
  winsize size = {};
  if (ioctl(term.tty_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  term.repaint_all = true;
}

// Brings the terminal up to the cell grid: only what changed, and only
// what fits on a smaller terminal.
void Paint() {
  if (!term.active) return;
  if (resized) FollowResize();
  int rows = getmaxy(stdscr) < kScreenRows ? getmaxy(stdscr) : kScreenRows;
  int columns = getmaxx(stdscr) < kScreenColumns ? getmaxx(stdscr) : kScreenColumns;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = TheConsole.cells[row][column];
      if (!term.repaint_all && SameCell(cell, term.painted[row][column])) continue;
      DrawCell(row, column, cell);
      term.painted[row][column] = cell;
    }
  term.repaint_all = false;

  int y = TheConsole.cursor_y - 1, x = TheConsole.cursor_x - 1;
  bool cursor_fits = y < rows && x < columns;
  if (cursor_fits) wmove(stdscr, y, x);
  bool show = term.cursor_visible && cursor_fits;
  if (show != term.cursor_shown) {
    curs_set(show ? 1 : 0);
    term.cursor_shown = show;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// A terminfo string as the terminal takes it, without padding marks.
void AppendCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  for (const char* p = value; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (term.reset_length + 1 < kResetBytes) term.reset[term.reset_length++] = *p;
  }
}

// Prepared now, as a signal handler may not ask curses for it later.
void PrepareReset() {
  term.reset_length = 0;
  AppendCapability("sgr0");
  AppendCapability("op");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  AppendCapability("rmcup");
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The messages as plain lines on the terminal's own screen, which is the
// one left standing once the full screen's alternate screen is gone.
void WriteMessages() {
  std::size_t length = term.message_length;
  if (length == 0) return;
  WriteAll(STDOUT_FILENO, term.messages, length);
  if (term.messages[length - 1] != '\n') WriteAll(STDOUT_FILENO, "\n", 1);
}

void AppendMessageBytes(const char* bytes, std::size_t n) {
  std::size_t length = term.message_length;
  if (length + n > kMessageBytes) return;
  std::memcpy(term.messages + length, bytes, n);
  term.message_length = length + n;  // after the bytes, for a signal handler
}

bool InputWaiting() {
  pollfd p = {term.in_fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return false;
  int available = 0;
  return ioctl(term.in_fd, FIONREAD, &available) == 0 && available > 0;
}

// Waits for input; false when none will ever come (end of input, hang-up).
bool WaitForInput() {
  for (;;) {
    pollfd p = {term.in_fd, POLLIN, 0};
    int n = poll(&p, 1, -1);
    if (n < 0) {
      if (errno != EINTR) return false;
      if (resized) Paint();
      continue;
    }
    if (p.revents & POLLIN) {
      // Readable with nothing to read is the end of the input.
      int available = 0;
      return ioctl(term.in_fd, FIONREAD, &available) == 0 && available > 0;
    }
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
  }
}

int ScanCodeOf(int key) {
  for (const ScanKey& k : kScanKeys)
    if (k.curses_key == key) return k.scan;
  // F1 to F10 are 59 to 68, F11 and F12 133 and 134; terminfo numbers the
  // shifted ones from F13, the ones with Ctrl from F25, with Alt from F49.
  struct FunctionRow {
    int first;            // curses number of its F1
    std::uint8_t f1, f11;  // DOS scan codes of its F1 and F11
  };
  constexpr FunctionRow kRows[] = {{1, 59, 133}, {13, 84, 135}, {25, 94, 137}, {49, 104, 139}};
  for (const FunctionRow& row : kRows)
    for (int n = 0; n < 12; ++n)
      if (key == KEY_F(row.first + n))
        return n < 10 ? row.f1 + n : row.f11 + (n - 10);
  return -1;
}

// One key from curses without waiting: its DOS character code (0 for a key
// that has none, its scan code then pending), -1 for no key, -2 for a key
// that DOS would not see.
int NextKey() {
  wtimeout(stdscr, 0);
  wint_t key = 0;
  int kind = wget_wch(stdscr, &key);
  if (kind == ERR) return -1;
  if (kind == KEY_CODE_YES) {
    int k = static_cast<int>(key);
    if (k == KEY_BACKSPACE) return 8;
    if (k == KEY_ENTER) return 13;
    int scan = ScanCodeOf(k);
    if (scan < 0) return -2;
    term.scan_pending = scan;
    return 0;
  }
  if (key == 127) return 8;  // the Backspace key of most terminals
  if (key < 128) return static_cast<int>(key);
  int code = Cp437FromUnicode(static_cast<char32_t>(key));
  return code < 0 ? '?' : code;
}

}  // namespace

bool HostStdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

bool TerminalStart() {
  if (term.active) return true;
  if (!UsableTerm(std::getenv("TERM")) || !isatty(STDOUT_FILENO)) return false;
  std::setlocale(LC_ALL, "");

  term.input = stdin;
  term.own_input = false;
  if (!isatty(STDIN_FILENO)) {
    // Keys come from the terminal even when standard input is a file.
    if (FILE* tty = std::fopen("/dev/tty", "r")) {
      term.input = tty;
      term.own_input = true;
    }
  }
  term.in_fd = fileno(term.input);
  term.tty_fd = STDOUT_FILENO;
  term.have_modes = tcgetattr(term.tty_fd, &term.saved_modes) == 0;

  // Ours rather than curses' own, so that a resize repaints during a pause.
  struct sigaction winch = {};
  winch.sa_handler = NoteResize;
  sigemptyset(&winch.sa_mask);
  sigaction(SIGWINCH, &winch, &term.saved_winch);

  term.screen = newterm(nullptr, stdout, term.input);
  if (term.screen == nullptr) {
    sigaction(SIGWINCH, &term.saved_winch, nullptr);
    if (term.own_input) std::fclose(term.input);
    term.input = nullptr;
    return false;
  }
  set_term(term.screen);
  cbreak();  // Ctrl-C still interrupts, and the signal path cleans up
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(25);  // Esc alone is a key, not a sequence still coming
  for (const KeySequence& k : kExtraKeys)
    if (key_defined(k.sequence) == 0) define_key(k.sequence, k.curses_key);

  PrepareGlyphs();
  ChoosePalette();
  PrepareReset();
  werase(stdscr);
  term.repaint_all = true;
  term.cursor_visible = !(TheConsole.cursor_start > TheConsole.cursor_end);
  term.cursor_shown = true;
  term.scan_pending = -1;
  term.message_length = 0;
  resized = 0;
  term.active = true;
  return true;
}

void TerminalFinish() {
  if (!term.active) return;
  Paint();
  term.active = false;
  curs_set(1);
  endwin();
  delscreen(term.screen);
  term.screen = nullptr;
  if (term.have_modes) tcsetattr(term.tty_fd, TCSADRAIN, &term.saved_modes);
  sigaction(SIGWINCH, &term.saved_winch, nullptr);
  if (term.own_input) std::fclose(term.input);
  term.input = nullptr;
  WriteMessages();
}

// Async-signal-safe: prepared bytes and write(2), the saved modes and
// tcsetattr, no curses.
void TerminalFinishFromSignal() {
  if (!term.active) return;
  term.active = false;
  WriteAll(STDOUT_FILENO, term.reset, term.reset_length);
  if (term.have_modes) tcsetattr(term.tty_fd, TCSADRAIN, &term.saved_modes);
  WriteMessages();
}

void TerminalMessageText(std::string_view text) {
  for (char c : text) {
    auto code = static_cast<std::uint8_t>(c);
    if (code == 7 || code == 8 || code == 13) continue;
    if (code == 10) AppendMessageBytes("\n", 1);
    else AppendMessageBytes(term.glyph_bytes[code], term.glyph_length[code]);
  }
}

void TerminalBell() {
  if (term.active) beep();
}

void TerminalPause(unsigned milliseconds) {
  if (!term.active) return;
  Paint();
  timespec until = {};
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += static_cast<time_t>(milliseconds / 1000);
  until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  // A signal (a resize) cuts the sleep short; repaint and sleep on.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    if (resized) Paint();
}

bool TerminalKeyPending() {
  if (!term.active) return false;
  Paint();
  return term.scan_pending >= 0 || InputWaiting();
}

int TerminalReadKey() {
  if (!term.active) return -1;
  Paint();
  if (term.scan_pending >= 0) {
    int scan = term.scan_pending;
    term.scan_pending = -1;
    return scan;
  }
  for (;;) {
    int key = NextKey();
    if (key >= 0) return key;
    if (key == -1 && !WaitForInput()) return -1;
  }
}

void TerminalCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  // A start line below the end line shows no cursor on a VGA.
  term.cursor_visible = !(start_line > end_line);
}
