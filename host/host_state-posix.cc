// The POSIX half of the host layer's record, and its part of the reset.
#include "host/host_state-posix.h"

#include <signal.h>

#include "host/host_state.h"
#include "host/tree_owner.h"

// Constant-initialised, so that nothing of it is written before main.
constinit PosixHostState ThePosixHost;

void ResetHostPlatform() {
  // The slots are emptied with their handles, the held directories and
  // the listing cache with the drives (ResetHost), the result in place
  // with the program's end; the terminal's part is filled afresh by its
  // start, and no run in-process starts it.
  HostAllowOwnerIdentity(false);
  HostForgetTreeOwner();  // an identity taken stays: the process keeps it
  sigemptyset(&ThePosixHost.held_mask);
  ThePosixHost.temp_name_state = 0;
}
