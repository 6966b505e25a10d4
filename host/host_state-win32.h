// The host layer's record, its Windows half (host_state.h has the other):
// each handle's file handles and paths, the end's lock and thread, whether
// the run's result is in place, the replace's faults for the tests, and
// the console.
// ResetHost empties it with the shared half.
#pragma once

#include <windows.h>

#include <cstddef>

#include "host/console_cells.h"
#include "host/dos_files-win32.h"
#include "host/dos_handles.h"
#include "host/wide_text-win32.h"

// The file of a handle slot (dos_files-win32.cc).
struct HostSlot {
  HANDLE file = INVALID_HANDLE_VALUE;
  wchar_t final_path[kWidePathMax];   // where a created file goes on close
  wchar_t temp_path[kWidePathMax];    // where its bytes are written meanwhile
  HANDLE dir = INVALID_HANDLE_VALUE;  // a created file's directory, held
};

// What the tests plan for the replace (dos_files-win32.h).
struct ReplaceFaults {
  DosReplaceStep fails_at = DosReplaceStep::None;  // fails with a write fault
  // The pause between two tries of the move while another program holds
  // the old file: Sleep, unless a test counts the time on a clock of its own.
  void (*pause)(unsigned milliseconds) = nullptr;
  void (*before_move)() = nullptr;  // a test changes the folder there
};

// The Windows console while it shows the screen (console-win32.cc),
// filled afresh by its start; the control thread writes its lines.
constexpr std::size_t kConsoleMessageBytes = 8192;

struct WinConsole {
  volatile LONG active = 0;
  HANDLE out = INVALID_HANDLE_VALUE;     // the buffer we were given
  HANDLE screen = INVALID_HANDLE_VALUE;  // the one we draw on
  HANDLE in = INVALID_HANDLE_VALUE;
  bool own_input = false;
  DWORD saved_in_mode = 0, saved_out_mode = 0;
  bool have_in_mode = false;
  CONSOLE_CURSOR_INFO saved_cursor = {};
  WORD saved_attributes = 7;
  COORD saved_size = {};
  SMALL_RECT saved_window = {};

  CHAR_INFO cells[kScreenRows][kScreenColumns] = {};
  bool painted_once = false;
  CONSOLE_CURSOR_INFO cursor = {25, TRUE};
  CONSOLE_CURSOR_INFO cursor_shown = {0, FALSE};
  int scan_pending = -1;  // the second code of a key without a character

  char messages[kConsoleMessageBytes] = {};
  volatile std::size_t message_length = 0;
};

struct Win32HostState {
  HostSlot slots[kDosHandles];
  // The program's thread, which the control thread holds still to end it.
  HANDLE main_thread = nullptr;
  // Read by the control thread: the run's result is in place.
  volatile LONG result_in_place = 0;
  // Held by the program's thread over a step that must not be cut in two,
  // and by the control thread once it ends the run.
  SRWLOCK end_lock = SRWLOCK_INIT;
  ReplaceFaults replace_faults;
  WinConsole console;
};

extern Win32HostState TheWin32Host;
