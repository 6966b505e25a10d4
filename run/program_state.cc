// The reset of the program's state.
#include "run/program_state.h"

#include "failure/run_failure.h"
#include "files/files_state.h"
#include "host/host_state.h"
#include "run/run_record.h"
#include "screen/screen_state.h"

void ResetProgramForSteps() {
  ResetHost();
  ResetScreen();
  ResetFailure();
  ResetFiles();
  ResetRun();
}
