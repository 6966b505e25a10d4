// The failure exits.
#include "failure/abort_run.h"

#include "failure/run_failure.h"
#include "host/process.h"
#include "screen/console.h"

void AbortRun(std::string_view message) {
  ConsoleWriteLine(message);
  EndFailedRun();
}

void EndFailedRun() {
  static char line[8192];
  // Comes out empty when no step has noted a failure, and that empty text is still handed to
  // SetEndDiagnostic.
  FormatFailureLine(TheFailure.noted, line, sizeof line);
  SetEndDiagnostic(line);
  EndProgram(kExitFailure);
}
