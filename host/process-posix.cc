// HOST LAYER. Program end and signals on POSIX.
#include "host/process.h"

#include <csignal>
#include <cstdlib>

#include "host/console_host.h"
#include "host/dos_files.h"

namespace {

bool end_by_throw = false;

void EndBySignal(int signal_number) {
  DosDiscardFromSignal();
  HostConsoleFinishFromSignal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void SetEndByThrow(bool by_throw) { end_by_throw = by_throw; }

void EndProgram(int exit_code) {
  DosCloseAll();
  HostConsoleFinish();
  if (end_by_throw) throw ProgramEnded{exit_code};
  std::exit(exit_code);
}

void InstallEndSignals() {
  struct sigaction action = {};
  action.sa_handler = EndBySignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    sigaction(signal_number, &action, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}
