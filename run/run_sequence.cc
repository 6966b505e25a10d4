// The run sequence and the usage screen.
#include "run/run_sequence.h"

#include "convert/convert_boards.h"
#include "failure/abort_run.h"
#include "files/converter_settings.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "host/console_host.h"
#include "host/process.h"
#include "run/identity.h"
#include "screen/console.h"
#include "screen/exit_screen.h"
#include "screen/header_banner.h"
#include "screen/window_effects.h"

namespace {

// The run's state, owned here for the run's whole length. StatusDir is the
// argument as the user typed it, whole and in its case: host names have
// case, and the lookup finds a DOS name of any case by itself.
std::string_view StatusDir;
SystemStatusRecord status_record;
ConverterSettings settings;

}  // namespace

void ResetRunRecords() {
  StatusDir = {};
  status_record = SystemStatusRecord();
  settings = ConverterSettings();
}

void ShowUsage() {
  Text title("Program Status for ");
  title.append(ProgramName);
  HeaderBanner(title, ProgramName, BbsVersion, ReleaseDate, ProgramVersion);
  ConsoleSetWindow(1, 8, 80, 23);
  for (std::string_view line : kUsageLines) ConsoleWriteLine(line);
  ConsolePause(10000);
  EndProgram(kExitUsage);
}

void RunSequence(int argument_count, std::string_view first_argument) {
  HideCursor();
  ConsoleSetWindow(1, 1, 80, 24);
  ConsoleClear();
  if (argument_count != 1) ShowUsage();

  StatusDir = first_argument;
  // Drive letters first, so that a DOS path such as C:\BBS can be followed.
  ReadDriveMappings();
  ReadSystemStatus(StatusDir, status_record);
  HeaderBanner("MBOARDS.DAT To FOLDER.FD", ProgramName, BbsVersion, ReleaseDate,
               ProgramVersion);
  ReadConfiguration(settings);
  ChooseMessageDataDir(status_record, settings);
  ReadMailerSetup(settings);
  ConvertBoards(settings);
  // The closing screen is art and a wait for a key: a headless run, which
  // has neither screen nor keys, ends at once.
  if (HostConsoleShowsScreen())
    ExitScreen(ProgramName, ReleaseDate, ProgramVersion, BbsVersion, 10);
  ShowCursor();
  EndProgram(kExitSuccess);
}
