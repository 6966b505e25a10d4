// The failure exit.
#include "run/abort_run.h"

#include "host/process.h"
#include "screen/console.h"

void AbortRun(std::string_view message) {
  ConsoleWriteLine(message);
  EndFailedRun();
}

void EndFailedRun() { EndProgram(kExitFailure); }
