// The console on a real terminal (ncursesw): paints the cell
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
#include <string_view>

#include "host/console_cells.h"
#include "host/console_host.h"
#include "host/console_keys.h"
#include "host/console_terminal.h"
#include "host/host_state-posix.h"
#include "host/host_state.h"
#include "text/cp437.h"

namespace {

// The terminal's record is ThePosixHost.terminal.
TerminalState& Term() { return ThePosixHost.terminal; }

// DOS colour order (blue first) into curses order (red first).
constexpr short kAnsiOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// The VGA text colours on a 256-colour terminal. The first 16 colours are
// themed by many users (and brown is often olive), the cube is not.
constexpr short kVgaOf[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};

// The keys curses names, as PC keys with modifiers.
struct CursesKey {
  int curses_key;
  PcKey key;
  std::uint8_t modifiers;
};
constexpr CursesKey kCursesKeys[] = {
    {KEY_UP, PcKey::Up, 0},
    {KEY_DOWN, PcKey::Down, 0},
    {KEY_LEFT, PcKey::Left, 0},
    {KEY_RIGHT, PcKey::Right, 0},
    {KEY_HOME, PcKey::Home, 0},
    {KEY_END, PcKey::End, 0},
    {KEY_PPAGE, PcKey::PageUp, 0},
    {KEY_NPAGE, PcKey::PageDown, 0},
    {KEY_IC, PcKey::Insert, 0},
    {KEY_DC, PcKey::Delete, 0},
    {KEY_B2, PcKey::Center, 0},
    {KEY_A1, PcKey::Home, 0},
    {KEY_A3, PcKey::PageUp, 0},
    {KEY_C1, PcKey::End, 0},
    {KEY_C3, PcKey::PageDown, 0},
    {KEY_FIND, PcKey::Home, 0},  // as the VT220 family names them
    {KEY_SELECT, PcKey::End, 0},
    {KEY_BTAB, PcKey::Tab, kShiftKey},
    {KEY_SR, PcKey::Up, kShiftKey},  // xterm's Shift+Up and Shift+Down
    {KEY_SF, PcKey::Down, kShiftKey},
    {KEY_SLEFT, PcKey::Left, kShiftKey},
    {KEY_SRIGHT, PcKey::Right, kShiftKey},
    {KEY_SHOME, PcKey::Home, kShiftKey},
    {KEY_SEND, PcKey::End, kShiftKey},
    {KEY_SPREVIOUS, PcKey::PageUp, kShiftKey},
    {KEY_SNEXT, PcKey::PageDown, kShiftKey},
    {KEY_SIC, PcKey::Insert, kShiftKey},
    {KEY_SDC, PcKey::Delete, kShiftKey},
};

// Keys with modifiers that terminfo names as extensions, kLFT5 being
// Ctrl+Left: the digit is 1 plus the modifier bits.
struct ExtendedKey {
  std::string_view name;
  PcKey key;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {"kUP", PcKey::Up},      {"kDN", PcKey::Down},      {"kLFT", PcKey::Left},
    {"kRIT", PcKey::Right},  {"kHOM", PcKey::Home},     {"kEND", PcKey::End},
    {"kPRV", PcKey::PageUp}, {"kNXT", PcKey::PageDown}, {"kIC", PcKey::Insert},
    {"kDC", PcKey::Delete},
};

// Function keys: terminfo numbers F1 to F12 alone, then with Shift from
// F13, Ctrl from F25, Ctrl+Shift from F37, Alt from F49, Alt+Shift from F61.
constexpr std::uint8_t kFunctionRowModifiers[] = {0,        kShiftKey,
                                                  kCtrlKey, kCtrlKey | kShiftKey,
                                                  kAltKey,  kAltKey | kShiftKey};

// What follows the ESC of one key arrives with it; an ESC alone for this
// long (after curses' own wait) is the Esc key.
constexpr int kEscapeWaitMs = 30;
constexpr std::size_t kMaxSequence = 32;

// What terminals send for these keys in either cursor-key mode, and what
// the common emulators send when TERM names another one (xterm, rxvt, the
// Linux console, tmux): taken where the terminal's own entry has no key.
struct KeySequence {
  const char* sequence;
  int curses_key;
};
constexpr KeySequence kExtraKeys[] = {
    {"\033[A", KEY_UP},      {"\033OA", KEY_UP},      {"\033[B", KEY_DOWN},
    {"\033OB", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033OC", KEY_RIGHT},
    {"\033[D", KEY_LEFT},    {"\033OD", KEY_LEFT},    {"\033[E", KEY_B2},
    {"\033OE", KEY_B2},      {"\033[H", KEY_HOME},    {"\033OH", KEY_HOME},
    {"\033[1~", KEY_HOME},   {"\033[7~", KEY_HOME},   {"\033[F", KEY_END},
    {"\033OF", KEY_END},     {"\033[4~", KEY_END},    {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},     {"\033[3~", KEY_DC},     {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},  {"\033OP", KEY_F(1)},    {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},  {"\033[14~", KEY_F(4)},
    {"\033[[A", KEY_F(1)},   {"\033[[B", KEY_F(2)},   {"\033[[C", KEY_F(3)},
    {"\033[[D", KEY_F(4)},   {"\033[[E", KEY_F(5)},   {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)},  {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},  {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)}, {"\033[Z", KEY_BTAB},
};

void NoteResize(int) { ThePosixHost.terminal_resized = 1; }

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
    if (n == static_cast<std::size_t>(-1) || n >= kTerminalGlyphBytes || wcwidth(wide) != 1) {
      wide = static_cast<wchar_t>(Cp437ToAscii(c));
      bytes[0] = Cp437ToAscii(c);
      n = 1;
    }
    Term().glyph[code] = wide;
    std::memcpy(Term().glyph_bytes[code], bytes, n);
    Term().glyph_length[code] = static_cast<std::uint8_t>(n);
  }
}

void ChoosePalette() {
  Term().palette = TerminalPalette::Mono;
  // The user's wish for no colours, as NO_COLOR states it.
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && no_color[0] != 0) return;
  if (!has_colors() || start_color() == ERR) return;
  // 128 pairs for 16 text colours on 8 backgrounds, counted from 1.
  if (COLORS >= 256 && COLOR_PAIRS > 128) Term().palette = TerminalPalette::Full256;
  else if (COLORS >= 16 && COLOR_PAIRS > 128) Term().palette = TerminalPalette::Sixteen;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64) Term().palette = TerminalPalette::Eight;
  else return;

  if (Term().palette == TerminalPalette::Eight) {
    // Pair 0 cannot be changed; black on black, which shows nothing, is
    // drawn blank when the terminal has no pair 64 for it.
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg) {
        int pair = bg * 8 + fg == 0 ? 64 : bg * 8 + fg;
        if (pair < COLOR_PAIRS) init_pair(static_cast<short>(pair), kAnsiOf[fg], kAnsiOf[bg]);
      }
    return;
  }
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      short fore = Term().palette == TerminalPalette::Full256
                       ? kVgaOf[fg]
                       : static_cast<short>(kAnsiOf[fg & 7] + (fg & 8));
      short back = Term().palette == TerminalPalette::Full256 ? kVgaOf[bg] : kAnsiOf[bg];
      init_pair(static_cast<short>(1 + bg * 16 + fg), fore, back);
    }
}

// The shades are patterns of dots: a terminal that shows bold by striking
// each glyph twice (xterm) fills them, and the two colours become one.
bool IsShade(std::uint8_t glyph) { return glyph >= 176 && glyph <= 178; }

void DrawCell(int row, int column, const Cell& cell) {
  int fg = cell.text_color & 15;
  int bg = cell.background & 7;
  wchar_t text[2] = {Term().glyph[cell.glyph], 0};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  switch (Term().palette) {
    case TerminalPalette::Mono:
      if (fg >= 8 && !IsShade(cell.glyph)) attrs |= A_BOLD;
      if (bg != 0) attrs |= A_REVERSE;
      break;
    case TerminalPalette::Eight: {
      if (fg >= 8 && !IsShade(cell.glyph)) attrs |= A_BOLD;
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
    case TerminalPalette::Sixteen:
    case TerminalPalette::Full256: pair = static_cast<short>(1 + bg * 16 + fg); break;
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wchnstr(stdscr, row, column, &cc, 1);
}

bool SameCell(const Cell& a, const Cell& b) {
  return a.glyph == b.glyph && a.text_color == b.text_color && a.background == b.background;
}

void FollowResize() {
  ThePosixHost.terminal_resized = 0;
  winsize size = {};
  if (ioctl(Term().tty_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  Term().repaint_all = true;
}

// A terminal smaller than the screen cuts it off without a sign: the
// bottom row that shows says so, over the screen, on every paint, and the
// size is kept for the line on stderr at the end.
// (A resize repaints every cell, which takes the note away once it fits.)
void TellSmallTerminal(int height, int width) {
  int last_row = (height < kScreenRows ? height : kScreenRows) - 1;
  int room = width < kScreenColumns ? width : kScreenColumns;
  char note[kScreenColumns + 1];
  int length = std::snprintf(note, sizeof note, " The screen needs %dx%d; this terminal is %dx%d ",
                             kScreenColumns, kScreenRows, width, height);
  if (length > room)  // a narrow terminal still gets both sizes
    length = std::snprintf(note, sizeof note, " Needs %dx%d, has %dx%d ", kScreenColumns,
                           kScreenRows, width, height);
  if (length > room) length = room;
  for (int column = 0; column < length; ++column) {
    cchar_t cc;
    wchar_t text[2] = {static_cast<wchar_t>(note[column]), 0};
    setcchar(&cc, text, A_REVERSE | A_BOLD, 0, nullptr);
    mvwadd_wchnstr(stdscr, last_row, column, &cc, 1);
  }

  char line[kTerminalSizeLineBytes];
  int n = std::snprintf(line, sizeof line,
                        "qorvin: the screen needs a terminal of %dx%d; this one was %dx%d, "
                        "so part of the screen was not seen\n",
                        kScreenColumns, kScreenRows, width, height);
  if (n < 0) return;
  if (n >= static_cast<int>(sizeof line)) n = sizeof line - 1;
  Term().size_line_length = 0;
  std::memcpy(Term().size_line, line, static_cast<std::size_t>(n));
  Term().size_line_length = static_cast<std::size_t>(n);  // after the bytes, for a signal handler
}

// Brings the terminal up to the cell grid: only what changed, and only
// what fits on a smaller terminal, which says it is too small.
void Paint() {
  if (!Term().active) return;
  if (ThePosixHost.terminal_resized) FollowResize();
  int height = getmaxy(stdscr), width = getmaxx(stdscr);
  int rows = height < kScreenRows ? height : kScreenRows;
  int columns = width < kScreenColumns ? width : kScreenColumns;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = TheHost.cells.cells[row][column];
      if (!Term().repaint_all && SameCell(cell, Term().painted[row][column])) continue;
      DrawCell(row, column, cell);
      Term().painted[row][column] = cell;
    }
  Term().repaint_all = false;
  if (height < kScreenRows || width < kScreenColumns) TellSmallTerminal(height, width);

  int y = TheHost.cells.cursor_y - 1, x = TheHost.cells.cursor_x - 1;
  bool cursor_fits = y < rows && x < columns;
  if (cursor_fits) wmove(stdscr, y, x);
  bool show = Term().cursor_visible && cursor_fits;
  if (show != Term().cursor_shown) {
    curs_set(show ? 1 : 0);
    Term().cursor_shown = show;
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
    if (Term().reset_length + 1 < kTerminalResetBytes) Term().reset[Term().reset_length++] = *p;
  }
}

// Prepared now, as a signal handler may not ask curses for it later.
void PrepareReset() {
  Term().reset_length = 0;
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
  std::size_t length = Term().message_length;
  if (length == 0) return;
  WriteAll(STDOUT_FILENO, Term().messages, length);
  if (Term().messages[length - 1] != '\n') WriteAll(STDOUT_FILENO, "\n", 1);
}

// The terminal's size, when it was too small, as a line on stderr.
void WriteSizeLine() { WriteAll(STDERR_FILENO, Term().size_line, Term().size_line_length); }

void AppendMessageBytes(const char* bytes, std::size_t n) {
  std::size_t length = Term().message_length;
  if (length + n > kTerminalMessageBytes) return;
  std::memcpy(Term().messages + length, bytes, n);
  Term().message_length = length + n;  // after the bytes, for a signal handler
}

// Waits for input; false when none will ever come (end of input, hang-up).
bool WaitForInput() {
  for (;;) {
    pollfd p = {Term().in_fd, POLLIN, 0};
    int n = poll(&p, 1, -1);
    if (n < 0) {
      if (errno != EINTR) return false;
      if (ThePosixHost.terminal_resized) Paint();
      continue;
    }
    if (p.revents & POLLIN) {
      // Readable with nothing to read is the end of the input.
      int available = 0;
      return ioctl(Term().in_fd, FIONREAD, &available) == 0 && available > 0;
    }
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
  }
}

bool CursesKeyOf(int curses_key, PcKey& key, std::uint8_t& modifiers) {
  for (const CursesKey& k : kCursesKeys)
    if (k.curses_key == curses_key) {
      key = k.key;
      modifiers = k.modifiers;
      return true;
    }
  for (int n = 1; n <= 63; ++n)
    if (curses_key == KEY_F(n)) {
      key = static_cast<PcKey>(static_cast<int>(PcKey::F1) + (n - 1) % 12);
      modifiers = kFunctionRowModifiers[(n - 1) / 12];
      return true;
    }
  const char* name = keyname(curses_key);
  if (name == nullptr) return false;
  std::string_view text(name);
  for (const ExtendedKey& k : kExtendedKeys)
    if (text.size() == k.name.size() + 1 && text.substr(0, k.name.size()) == k.name &&
        text.back() >= '2' && text.back() <= '8') {
      key = k.key;
      modifiers = static_cast<std::uint8_t>((text.back() - '1') & 7);
      return true;
    }
  return false;
}

DosKey KeyOfCurses(int curses_key) {
  if (curses_key == KEY_BACKSPACE) return DosKey{8, 0};
  if (curses_key == KEY_ENTER) return DosKey{13, 0};
  PcKey key;
  std::uint8_t modifiers;
  if (CursesKeyOf(curses_key, key, modifiers)) return DosKey{0, DosScanCode(key, modifiers)};
  return DosKey{0, 0};  // still a key, with no DOS code
}

DosKey KeyOfCharacter(wint_t character) {
  if (character == 127) return DosKey{8, 0};  // the Backspace key of most terminals
  if (character < 128) return DosKey{static_cast<std::uint8_t>(character), 0};
  int code = Cp437FromUnicode(static_cast<char32_t>(character));
  return DosKey{static_cast<std::uint8_t>(code < 0 ? '?' : code), 0};
}

// One input from curses, waiting up to wait_ms (0 only looks).
int ReadInput(int wait_ms, wint_t& input) {
  wtimeout(stdscr, wait_ms);
  return wget_wch(stdscr, &input);
}

void GiveBack(int kind, wint_t input) {
  if (kind == KEY_CODE_YES) ungetch(static_cast<int>(input));
  else unget_wch(static_cast<wchar_t>(input));
}

// The rest of a sequence that curses did not know, ESC [ or ESC O read.
DosKey KeyOfSequence(char introducer) {
  char bytes[kMaxSequence] = {27, introducer};
  std::size_t n = 2;
  while (n < kMaxSequence) {
    std::size_t length = EscapeSequenceLength({bytes, n});
    if (length != 0) {
      if (length < n) {  // the last byte begins the next key
        --n;
        unget_wch(static_cast<wchar_t>(static_cast<unsigned char>(bytes[n])));
      }
      break;
    }
    wint_t input = 0;
    int kind = ReadInput(kEscapeWaitMs, input);
    if (kind == ERR) break;
    if (kind == KEY_CODE_YES || input >= 128) {
      GiveBack(kind, input);
      break;
    }
    bytes[n++] = static_cast<char>(input);
  }
  return DosKeyOfSequence({bytes, n});
}

// ESC read: the Esc key alone, Alt with the key that follows at once, or
// a sequence that curses did not know.
DosKey KeyAfterEscape() {
  wint_t next = 0;
  int kind = ReadInput(kEscapeWaitMs, next);
  if (kind == ERR) return DosKey{27, 0};
  if (kind == KEY_CODE_YES) {
    PcKey key;
    std::uint8_t modifiers;
    if (CursesKeyOf(static_cast<int>(next), key, modifiers))
      return DosKey{0, DosScanCode(key, static_cast<std::uint8_t>(modifiers | kAltKey))};
    return DosKey{0, 0};
  }
  if (next == '[' || next == 'O') return KeyOfSequence(static_cast<char>(next));
  return DosKey{0, DosAltScanCode(next)};
}

void Queue(DosKey key) {
  Term().queued[Term().queued_count++] = key.code;
  if (key.code == 0) Term().queued[Term().queued_count++] = key.scan;
}

// Takes one key from curses into the queue, without waiting for one;
// false when there was none.
bool TakeKey() {
  for (;;) {
    wint_t input = 0;
    int kind = ReadInput(0, input);
    if (kind == ERR) return false;
    if (kind == KEY_CODE_YES && input == KEY_RESIZE) continue;  // not a key
    if (kind == KEY_CODE_YES) Queue(KeyOfCurses(static_cast<int>(input)));
    else if (input == 27) Queue(KeyAfterEscape());
    else Queue(KeyOfCharacter(input));
    return true;
  }
}

int Dequeue() {
  int code = Term().queued[0];
  --Term().queued_count;
  for (int i = 0; i < Term().queued_count; ++i) Term().queued[i] = Term().queued[i + 1];
  return code;
}

// Keys typed and not read are meant for no one: the shell must not get them.
void DiscardPendingInput() { tcflush(Term().in_fd, TCIFLUSH); }

}  // namespace

bool HostStdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

bool TerminalStart() {
  if (Term().active) return true;
  if (!UsableTerm(std::getenv("TERM")) || !isatty(STDOUT_FILENO)) return false;
  std::setlocale(LC_ALL, "");

  Term().input = stdin;
  Term().own_input = false;
  if (!isatty(STDIN_FILENO)) {
    // Keys come from the terminal even when standard input is a file.
    if (FILE* tty = std::fopen("/dev/tty", "r")) {
      Term().input = tty;
      Term().own_input = true;
    }
  }
  Term().in_fd = fileno(Term().input);
  Term().tty_fd = STDOUT_FILENO;
  Term().have_modes = tcgetattr(Term().tty_fd, &Term().saved_modes) == 0;

  // Ours rather than curses' own, so that a resize repaints during a pause.
  struct sigaction winch = {};
  winch.sa_handler = NoteResize;
  sigemptyset(&winch.sa_mask);
  sigaction(SIGWINCH, &winch, &Term().saved_winch);

  Term().screen = newterm(nullptr, stdout, Term().input);
  if (Term().screen == nullptr) {
    sigaction(SIGWINCH, &Term().saved_winch, nullptr);
    if (Term().own_input) std::fclose(Term().input);
    Term().input = nullptr;
    return false;
  }
  set_term(Term().screen);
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
  Term().repaint_all = true;
  Term().cursor_visible = !(TheHost.cells.cursor_start > TheHost.cells.cursor_end);
  Term().cursor_shown = true;
  Term().queued_count = 0;
  Term().message_length = 0;
  Term().size_line_length = 0;
  ThePosixHost.terminal_resized = 0;
  Term().active = true;
  return true;
}

void TerminalFinish() {
  if (!Term().active) return;
  Paint();
  Term().active = false;
  curs_set(1);
  endwin();
  delscreen(Term().screen);
  Term().screen = nullptr;
  if (Term().have_modes) tcsetattr(Term().tty_fd, TCSADRAIN, &Term().saved_modes);
  DiscardPendingInput();
  sigaction(SIGWINCH, &Term().saved_winch, nullptr);
  if (Term().own_input) std::fclose(Term().input);
  Term().input = nullptr;
  WriteMessages();
  WriteSizeLine();
}

// Async-signal-safe: prepared bytes and write(2), the saved modes and
// tcsetattr, no curses.
void TerminalFinishFromSignal() {
  if (!Term().active) return;
  Term().active = false;
  WriteAll(STDOUT_FILENO, Term().reset, Term().reset_length);
  if (Term().have_modes) tcsetattr(Term().tty_fd, TCSADRAIN, &Term().saved_modes);
  DiscardPendingInput();
  WriteMessages();
  WriteSizeLine();
}

void TerminalMessageText(std::string_view text) {
  for (char c : text) {
    auto code = static_cast<std::uint8_t>(c);
    if (code == 7 || code == 8 || code == 13) continue;
    if (code == 10) AppendMessageBytes("\n", 1);
    else AppendMessageBytes(Term().glyph_bytes[code], Term().glyph_length[code]);
  }
}

void TerminalBell() {
  if (Term().active) beep();
}

void TerminalPause(unsigned milliseconds) {
  if (!Term().active) return;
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
    if (ThePosixHost.terminal_resized) Paint();
}

void TerminalRefresh() { Paint(); }

bool TerminalKeyPending() {
  if (!Term().active) return false;
  Paint();
  // What curses has already taken from the terminal counts as well.
  if (Term().queued_count == 0) TakeKey();
  return Term().queued_count > 0;
}

int TerminalReadKey() {
  if (!Term().active) return -1;
  Paint();
  while (Term().queued_count == 0)
    if (!TakeKey() && !WaitForInput()) return -1;
  return Dequeue();
}

void TerminalCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  // A start line below the end line shows no cursor on a VGA.
  Term().cursor_visible = !(start_line > end_line);
}
