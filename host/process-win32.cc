// The command line, and Ctrl-C, Ctrl-Break and the
// closing of the console window, which Windows reports on a thread of its
// own.
#include "host/process.h"

#include <windows.h>

#include <cstdlib>

#include "host/console_host.h"
#include "host/dos_files.h"
#include "host/host_state-win32.h"
#include "host/wide_text-win32.h"

namespace {

// The status Windows gives a process ended by Ctrl-C.
constexpr UINT kExitInterrupted = 0xC000013A;

BOOL WINAPI EndByControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
  }
  // One end at a time: a second event waits here until the process is gone.
  AcquireSRWLockExclusive(&TheWin32Host.end_lock);
  // Hold the program where it is, so that nothing moves while the files
  // are dropped and the console is given back.
  if (TheWin32Host.main_thread != nullptr) SuspendThread(TheWin32Host.main_thread);
  if (TheWin32Host.result_in_place) {
    // Nothing is left undone that matters: the run succeeded.
    HostConsoleFinishFromSignal(true);
    ExitProcess(kExitSuccess);
  }
  DosDiscardFromSignal();
  HostConsoleFinishFromSignal(false);
  ExitProcess(kExitInterrupted);
}

}  // namespace

void HostSecureStandardDescriptors() {
  // Files are Windows handles, never C descriptors, so a missing standard
  // handle cannot be taken by a data file; messages to one are lost.
}

void HostCommandLine(int* argc, char*** argv) {
  // The C runtime's arguments are in the ANSI code page, which loses what
  // it cannot show: take the UTF-16 command line and make UTF-8 of it.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;
  char** words =
      static_cast<char**>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(char*)));
  if (words == nullptr) return;
  for (int i = 0; i < count; ++i) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    words[i] = static_cast<char*>(std::malloc(n > 0 ? static_cast<std::size_t>(n) : 1));
    if (words[i] == nullptr) return;
    words[i][0] = 0;
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, words[i], n, nullptr, nullptr);
  }
  LocalFree(wide);
  *argc = count;
  *argv = words;
}

void InstallEndSignals() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                  &TheWin32Host.main_thread, THREAD_SUSPEND_RESUME, FALSE, 0);
  SetConsoleCtrlHandler(EndByControl, TRUE);
}

void NoteResultInPlace() { InterlockedExchange(&TheWin32Host.result_in_place, 1); }

void ForgetResultInPlace() { InterlockedExchange(&TheWin32Host.result_in_place, 0); }

void HoldEndSignals() { AcquireSRWLockExclusive(&TheWin32Host.end_lock); }

void ReleaseEndSignals() { ReleaseSRWLockExclusive(&TheWin32Host.end_lock); }
