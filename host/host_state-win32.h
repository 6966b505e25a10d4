// The host layer's record, its Windows half (host_state.h has the other):
// each handle's file handles and paths, the end's lock and thread, whether
// the run's result is in place, and the replace's faults for the tests.
// ResetHost empties it with the shared half.
#pragma once

#include <windows.h>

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
};

extern Win32HostState TheWin32Host;
