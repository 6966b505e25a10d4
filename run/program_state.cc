// The reset of the program's state.
#include "run/program_state.h"

#include "failure/run_failure.h"
#include "convert/convert_boards.h"
#include "files/config_lines.h"
#include "files/converter_settings.h"
#include "files/settle.h"
#include "files/share_mode.h"
#include "host/host_state.h"
#include "run/run_record.h"
#include "screen/screen_state.h"

void ResetProgramForSteps() {
  ResetHost();
  OpenMode = 2;
  // Steps run in-process read what their caller has just made, as the
  // tests' programs do with --settle=0; a test of the rule sets its own.
  ResetSettle(0);
  LastDosError = 0;
  TheRun = RunRecord();
  ResetRunPass();
  ResetFailure();
  ForgetConfigFile();
  BeginConfigLines(TheConfigLines);
  ResetScreen();
}
