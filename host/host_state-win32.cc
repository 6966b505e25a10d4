// The Windows half of the host layer's record, and its part of the reset.
#include "host/host_state-win32.h"

#include "host/host_state.h"

// INVALID_HANDLE_VALUE is no constant: the handles are set as the program
// starts, and nothing else of the record is written then.
Win32HostState TheWin32Host;

void ResetHostPlatform() {
  // The slots are emptied with their handles, the replace's faults with
  // the fault plan and the result in place with the program's end
  // (ResetHost); the thread and the lock are the process's own, and the
  // console's part is filled afresh by its start, which no run in-process
  // makes.
}
