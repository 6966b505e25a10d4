// The run sequence and the usage screen.
#include "run/run_sequence.h"

#include <cstdio>

#include "convert/convert_boards.h"
#include "failure/abort_run.h"
#include "host/console_host.h"
#include "host/process.h"
#include "run/identity.h"
#include "run/run_record.h"
#include "screen/console.h"
#include "screen/exit_screen.h"
#include "screen/header_banner.h"
#include "screen/window_effects.h"

void ShowUsage(int argument_count) {
  if (!HostConsoleShowsScreen()) {
    // A log shows the usage text, but not that it answers a wrong call.
    char line[128];
    std::snprintf(line, sizeof line,
                  "qorvin: %d arguments given, one wanted: the directory that holds "
                  "STATUS.DAT",
                  argument_count);
    SetEndDiagnostic(argument_count == 0
                         ? "qorvin: no argument given, one wanted: the directory that holds "
                           "STATUS.DAT"
                         : line);
  }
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
  if (argument_count != 1) ShowUsage(argument_count);

  TheRun.StatusDir = first_argument;
  ReadRunInputs(TheRun);
  ConvertBoards(TheRun.pass, TheRun.settings);
  // The closing screen is art and a wait for a key: a headless run, which
  // has neither screen nor keys, ends at once.
  if (HostConsoleShowsScreen())
    ExitScreen(ProgramName, ReleaseDate, ProgramVersion, BbsVersion, 10);
  ShowCursor();
  EndProgram(kExitSuccess);
}
