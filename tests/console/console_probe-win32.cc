// A test program for the Windows console: runs a program in this console
// and writes to a file what the console was before and after it (input and
// output modes, cursor, colours, buffer and window size, whether the first
// screen buffer is the active one again), with the program's exit status.
// While the program runs, each time a file RESULT_FILE.sample appears, the
// size of the screen buffer shown then and of its window are written to
// RESULT_FILE.during, and the sample file is removed.
// Usage: console_probe RESULT_FILE PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct ConsoleState {
  DWORD input_mode = 0, output_mode = 0;
  CONSOLE_CURSOR_INFO cursor = {};
  WORD attributes = 0;
  COORD size = {};
  SMALL_RECT window = {};
  bool first_buffer_active = false;
};

// Whether the buffer behind standard output is the one the console shows:
// CONOUT$ always opens the shown one, so a mark put through one handle
// must read back through the other.
bool FirstBufferActive(HANDLE out) {
  HANDLE shown = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
  if (shown == INVALID_HANDLE_VALUE) return false;
  bool same = true;
  COORD at = {0, 0};
  WCHAR original = 0;
  DWORD n = 0;
  ReadConsoleOutputCharacterW(out, &original, 1, at, &n);
  for (WCHAR mark : {L'\u2591', L'\u2592'}) {
    WCHAR seen = 0;
    WriteConsoleOutputCharacterW(out, &mark, 1, at, &n);
    ReadConsoleOutputCharacterW(shown, &seen, 1, at, &n);
    same = same && seen == mark;
  }
  WriteConsoleOutputCharacterW(out, &original, 1, at, &n);
  CloseHandle(shown);
  return same;
}

ConsoleState StateOf(HANDLE in, HANDLE out) {
  ConsoleState state;
  GetConsoleMode(in, &state.input_mode);
  GetConsoleMode(out, &state.output_mode);
  GetConsoleCursorInfo(out, &state.cursor);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(out, &info)) {
    state.attributes = info.wAttributes;
    state.size = info.dwSize;
    state.window = info.srWindow;
  }
  state.first_buffer_active = FirstBufferActive(out);
  return state;
}

// "COLUMNSxROWS" of a buffer, and of its window.
std::string SizeText(COORD size) { return std::to_string(size.X) + "x" + std::to_string(size.Y); }
std::string WindowText(const SMALL_RECT& w) {
  return SizeText({static_cast<SHORT>(w.Right - w.Left + 1),
                   static_cast<SHORT>(w.Bottom - w.Top + 1)});
}

void Write(FILE* file, const char* name, const ConsoleState& s) {
  std::fprintf(file,
               "%s input_mode=%lu output_mode=%lu cursor=%lu/%d attributes=%u buffer=%s "
               "window=%s active=%d\n",
               name, static_cast<unsigned long>(s.input_mode),
               static_cast<unsigned long>(s.output_mode),
               static_cast<unsigned long>(s.cursor.dwSize), s.cursor.bVisible ? 1 : 0, s.attributes,
               SizeText(s.size).c_str(), WindowText(s.window).c_str(),
               s.first_buffer_active ? 1 : 0);
}

// The buffer the console shows, whichever it is, asked when the test says.
void SampleWhenAsked(const std::wstring& result, HANDLE process) {
  const std::wstring sample = result + L".sample", during = result + L".during";
  while (WaitForSingleObject(process, 100) == WAIT_TIMEOUT) {
    if (GetFileAttributesW(sample.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    HANDLE shown = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    bool known = shown != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(shown, &info);
    if (shown != INVALID_HANDLE_VALUE) CloseHandle(shown);
    FILE* file = _wfopen(during.c_str(), L"w");
    if (file != nullptr) {
      std::fprintf(file, "during buffer=%s window=%s\n",
                   known ? SizeText(info.dwSize).c_str() : "unknown",
                   known ? WindowText(info.srWindow).c_str() : "unknown");
      std::fclose(file);
    }
    DeleteFileW(sample.c_str());
  }
}

// The console's Ctrl-C is meant for the program under test, not for us.
BOOL WINAPI StayAlive(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: console_probe RESULT_FILE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  SetConsoleCtrlHandler(StayAlive, TRUE);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  ConsoleState before = StateOf(in, out);

  std::wstring line;
  for (int i = 2; i < argc; ++i) {
    if (!line.empty()) line += L' ';
    line += std::wstring(L"\"") + argv[i] + L"\"";
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(argv[2], line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "console_probe: cannot start the program (%lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    return 2;
  }
  SampleWhenAsked(argv[1], process.hProcess);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  ConsoleState after = StateOf(in, out);

  FILE* result = _wfopen(argv[1], L"w");
  if (result == nullptr) return 2;
  Write(result, "before", before);
  Write(result, "after", after);
  std::fprintf(result, "exit 0x%lX\n", static_cast<unsigned long>(code));
  std::fclose(result);
  return 0;
}
