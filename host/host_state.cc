// The host layer's record and its reset.
#include "host/host_state.h"

#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/process.h"

// Constant-initialised, so that nothing of it is written before main and
// a run touches the pages of what it uses only. The memory console's
// transcript is a std::string, which clang (14, with GCC 12's library)
// cannot make at compile time: built by clang (the fuzz targets), the
// record is made as the program starts.
#ifdef __clang__
HostState TheHost;
#else
constinit HostState TheHost;
#endif

void ResetHost() {
  DosCloseAll();  // each handle and its platform slot, one by one
  DosResetFaults();
  DosClearDrives();  // the drive table and what was found through it
  DosForgetLastFailure();
  DosPretendVersion(7);
  SetEndByThrow(true);
  SetEndDiagnostic("");
  SetEndNotes("");
  ForgetResultInPlace();
  // The memory console on a fresh screen; the console's own fields, which
  // a signal handler reads, are set one by one as it starts.
  MemoryConsoleReset();
  ResetHostPlatform();
}
