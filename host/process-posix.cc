// The end signals and the standard descriptors on POSIX.
#include "host/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "host/console_host.h"
#include "host/dos_files.h"
#include "host/host_state-posix.h"

namespace {

// Every signal whose default would end the process without a crash: they
// all end the run as TERM does, so none leaves the terminal unusable or a
// temporary behind. The signals of a crash (SEGV, BUS, FPE, ILL, ABRT,
// SYS, TRAP) keep their default, so that a crash never passes for success.
constexpr int kEndSignals[] = {
    SIGINT,    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The real-time signals end a process by default too.
template <typename Each>
void ForEachEndSignal(Each each) {
  for (int signal_number : kEndSignals) each(signal_number);
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    each(signal_number);
#endif
}

sigset_t EndSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndSignal([&](int signal_number) { sigaddset(&set, signal_number); });
  return set;
}

void EndBySignal(int signal_number) {
  if (ThePosixHost.result_in_place) {
    // Nothing is left undone that matters: the run succeeded.
    HostConsoleFinishFromSignal(true);
    _exit(kExitSuccess);
  }
  DosDiscardFromSignal();
  HostConsoleFinishFromSignal(false);
  // The run was ended from outside: no core file of it in the user's
  // directory.
  if (signal_number == SIGQUIT || signal_number == SIGXCPU) {
    rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
  // Die of the signal itself, so that a calling shell or script sees it.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Occupies a closed standard descriptor harmlessly; false if nothing can.
bool FillDescriptor(int fd) {
  int filler = open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
  // Without /dev/null a directory will do: writes to it fail, reads too.
  if (filler < 0) filler = open("/", O_RDONLY | O_DIRECTORY);
  if (filler < 0) return false;
  if (filler == fd) return true;
  bool placed = dup2(filler, fd) == fd;
  close(filler);
  return placed;
}

// Whether whoever started the run has this signal ignored: nohup leaves
// HUP so, a shell's background job INT and QUIT.
bool IgnoredAtStart(int signal_number) {
  struct sigaction was = {};
  return sigaction(signal_number, nullptr, &was) == 0 && !(was.sa_flags & SA_SIGINFO) &&
         was.sa_handler == SIG_IGN;
}

}  // namespace

void HostSecureStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Going on would let a data file take the number of an output.
    if (!FillDescriptor(fd)) _exit(kExitFailure);
  }
}

void HostCommandLine(int*, char***) {}  // the bytes as the shell gave them

void InstallEndSignals() {
  struct sigaction action = {};
  action.sa_handler = EndBySignal;
  // One end at a time: a second signal waits for the first to finish.
  action.sa_mask = EndSignalSet();
  // An ignored signal stays ignored, as in any long-running tool: the
  // caller asked that it should not end the run.
  ForEachEndSignal([&](int signal_number) {
    if (!IgnoredAtStart(signal_number)) sigaction(signal_number, &action, nullptr);
  });
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

void NoteResultInPlace() { ThePosixHost.result_in_place = 1; }

void ForgetResultInPlace() { ThePosixHost.result_in_place = 0; }

void HoldEndSignals() {
  sigset_t set = EndSignalSet();
  sigprocmask(SIG_BLOCK, &set, &ThePosixHost.held_mask);
}

void ReleaseEndSignals() { sigprocmask(SIG_SETMASK, &ThePosixHost.held_mask, nullptr); }
