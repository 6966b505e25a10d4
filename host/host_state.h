// Everything the host layer keeps between calls, in one record: the DOS
// handles and the last failure, the fault plan of the tests, the drive
// table, the program's end, the console in use, the screen's cells and
// the memory console. What only one platform keeps is the other half of
// the record, in that platform's files (host_state-posix.h,
// host_state-win32.h), so that no shared header needs a platform's types.
//
// Buffers are kept out of the record, beside the code that fills them:
// each handle's buffer (a 64 KiB block and a record's slack) and host path
// (dos_files.cc), the lookups' path texts, the ACL's bytes. Their bytes mean something only as far
// as the record's counts say, so emptying the record empties them too, and a run touches the pages
// of the handles it uses only.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "host/console_cells.h"
#include "host/console_host.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/dos_handles.h"

// A DOS handle: its file's place in the platform's slot of the same number,
// its buffer beside it.
struct DosHandleEntry {
  // Of a file opened for reading, at its open; a closed handle's is
  // meaningless.
  DosFileStamp stamp = {.named = false};
  bool open = false;
  bool created = false;      // a replacement in progress
  std::size_t buffered = 0;  // bytes in the buffer: unread, or unwritten
  std::size_t taken = 0;     // of a read buffer, bytes already delivered
  bool committed = false;    // on disk, nothing written since
};

// The DOS file services: the handle table, and what the messages name.
struct DosFilesState {
  DosHandleEntry handles[kDosHandles];
  char last_host_path[kDosHostPathMax] = {};
  char last_failure[1024] = {};
  DosFailureKind last_failure_kind = DosFailureKind::None;
  std::uint8_t reported_version = 7;  // a test pretends an older DOS
};

// One more than a handle's host path can hold: a longer root is kept only
// as far as makes it too long for it, so that it is never used cut.
constexpr std::size_t kDosRootSize = kDosHostPathMax + 1;

// The DRIVE_ lines: each drive's host directory, empty when unmapped, and
// the reason a lookup of an unmapped drive gives.
struct DosDriveTable {
  char roots[26][kDosRootSize] = {};
  char unmapped_reason[kDosRootSize + 64] = "drive not mapped";
};

// How the program ends (process.h).
struct ProgramEndState {
  bool by_throw = false;
  char diagnostic[8192] = {};
  char notes[8192] = {};
};

// The console in use (console_host.h). A signal handler reads the result
// word and the headless line, so their lengths are the signal's type, set
// after the bytes they count.
struct ConsoleHostState {
  ConsoleHostKind kind = ConsoleHostKind::Headless;
  bool started = false;
  char result_word[16] = {};
  volatile std::sig_atomic_t result_word_length = 0;
  // Whether the last headless line written may lack its end.
  volatile std::sig_atomic_t headless_line_open = 0;
};

struct HostState {
  DosFaultPlan faults;  // the tests' faults and hooks; the programs set none
  DosFilesState files;
  DosDriveTable drives;
  ProgramEndState end;
  ConsoleHostState console;
  Console cells;  // the screen the console shows
  MemoryConsole memory;
};

extern HostState TheHost;

// Empties the record, and the platform's half, for a run begun again
// in-process: every file closed, no fault planned, no drive mapped, the
// end thrown (ProgramEnded) with nothing for stderr, no result in place,
// the memory console started on a fresh screen. The fields a signal
// handler reads are set one by one, never by assigning a whole record.
void ResetHost();
// The platform's half of that reset.
void ResetHostPlatform();
