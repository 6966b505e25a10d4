// The failure exit.
#include "run/abort_run.h"

#include "host/process.h"
#include "run/run_failure.h"
#include "screen/console.h"

void AbortRun(std::string_view message) {
  ConsoleWriteLine(message);
  EndFailedRun();
}

void EndFailedRun() {
  static char line[8192];
  FormatFailureLine(TheStepFailure, line, sizeof line);
  // Must come before EndProgram: this function is [[noreturn]], so nothing after that call may
  // run.
  SetEndDiagnostic(line);
  EndProgram(kExitFailure);
}
