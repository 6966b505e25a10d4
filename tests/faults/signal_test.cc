// INT, TERM, HUP, QUIT and the other signals that end a process without a
// crash, sent to a headless run at a chosen step (strace delivers the
// signal as the run enters the step's call): before FOLDER.FD is replaced
// the run dies of the signal, leaves the old file and no temporary; once
// the new one is in place it ends at once with success and says "Done!".
// Either way its last line of output is ended. A signal ignored when the
// run starts (nohup, a shell's background job) stays ignored, and the run
// goes on; a crash's signal is never caught.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fault_support.h"

namespace {

// The sanitizer's runtime catches a segmentation fault to report it, in
// the program built with it as much as in the tests.
constexpr bool BuiltWithAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// Where the run is when the signal comes: the call it is entering, which
// still runs; the signal is taken as the call returns.
enum class Step : std::uint8_t {
  TemporaryMade,  // the temporary just created, at its lock
  ProgressLine,   // at the write of "Converting ... "
  FileSync,       // every byte written, at the file's sync before the rename
  DirectorySync,  // FOLDER.FD in place, at the directory's sync
  DoneWord,       // at the write of "Done!"
};

// Which write of a run on these boards writes "Done!", from a trace of a
// run of its own: how many writes the pass makes before it depends on the
// size of its buffer.
int DoneWrite(const std::string& boards) {
  FaultTree tree(boards);
  RunOptions options = UnderStrace("trace=write");
  // As UnderStrace has it, but with the trace on stderr.
  options.prefix = {"strace", "-qq", "-e", "trace=write"};
  std::istringstream lines(RunQorvinIn(tree, {"BBS"}, options).err);
  int writes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("write(", 0) != 0) continue;
    ++writes;
    if (line.rfind("write(1, \"Done!", 0) == 0) return writes;
  }
  ADD_FAILURE() << "no write of \"Done!\" in the trace";
  return 0;
}

std::string CallAt(Step step, const std::string& boards) {
  switch (step) {
    case Step::TemporaryMade: return "flock:when=1";
    case Step::ProgressLine: return "write:when=1";
    case Step::FileSync: return "fsync:when=1";
    case Step::DirectorySync: return "fsync:when=2";
    case Step::DoneWord: return "write:when=" + std::to_string(DoneWrite(boards));
  }
  return "";
}

struct SignalCase {
  const char* name;
  int signal;
  Step step;
  std::vector<int> ignored = {};  // ignored when the run starts
  bool crash = false;             // a crash's signal: never taken for an end on purpose
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

bool Ignored(const SignalCase& c) {
  for (int signal_number : c.ignored)
    if (signal_number == c.signal) return true;
  return false;
}

class HeadlessSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(HeadlessSignalTest, StatusTellsWhetherTheFolderWasReplaced) {
  const SignalCase& c = GetParam();
  if (!HasStrace()) GTEST_SKIP() << "strace is not installed";
  if (c.signal == SIGSEGV && BuiltWithAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer takes SIGSEGV for its own report";
  // A crash's core file would only litter the tree: the runs inherit this.
  rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  std::string boards = FaultBoards(3000);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  RunOptions options =
      UnderStrace("inject=" + CallAt(c.step, boards) + ":signal=" + std::to_string(c.signal));
  options.ignored_signals = c.ignored;

  RunResult run = RunQorvinIn(tree, {"BBS"}, options);

  if (c.crash) {
    // Not caught: the process dies of it, and no script sees success.
    EXPECT_EQ(run.signal, c.signal) << "status " << run.exit_code;
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
    return;
  }
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD") << "a temporary is left";
  if (Ignored(c) || c.step >= Step::DirectorySync) {
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, kDone);
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  } else {
    // strace ends as its tracee did: by the signal, 128 + its number to a shell.
    EXPECT_EQ(run.signal, c.signal) << "status " << run.exit_code;
    EXPECT_EQ(run.out, c.step == Step::TemporaryMade ? "" : kProgress + "\n")
        << "the last line is not ended";
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), kPreviousFolder));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HeadlessSignalTest,
    testing::Values(
        SignalCase{"InterruptBeforeTheReplace", SIGINT, Step::FileSync},
        SignalCase{"TerminateBeforeTheReplace", SIGTERM, Step::FileSync},
        SignalCase{"HangUpBeforeTheReplace", SIGHUP, Step::FileSync},
        SignalCase{"QuitBeforeTheReplace", SIGQUIT, Step::FileSync},
        SignalCase{"InterruptAfterTheReplace", SIGINT, Step::DirectorySync},
        SignalCase{"TerminateAfterTheReplace", SIGTERM, Step::DirectorySync},
        SignalCase{"HangUpAfterTheReplace", SIGHUP, Step::DirectorySync},
        SignalCase{"QuitAfterTheReplace", SIGQUIT, Step::DirectorySync},
        // Signals nobody means as a crash end the run as TERM does.
        SignalCase{"UserSignalBeforeTheReplace", SIGUSR1, Step::FileSync},
        SignalCase{"UserSignalAfterTheReplace", SIGUSR1, Step::DirectorySync},
        SignalCase{"AlarmBeforeTheReplace", SIGALRM, Step::FileSync},
        SignalCase{"AlarmAfterTheReplace", SIGALRM, Step::DirectorySync},
        SignalCase{"CpuLimitBeforeTheReplace", SIGXCPU, Step::FileSync},
        SignalCase{"RealTimeBeforeTheReplace", SIGRTMIN + 1, Step::FileSync},
        SignalCase{"RealTimeAfterTheReplace", SIGRTMAX, Step::DirectorySync},
        // The word is written once, by the run or by its end.
        SignalCase{"TerminateAsDoneIsWritten", SIGTERM, Step::DoneWord},
        // The temporary exists before the run's end can find it: the end
        // waits until it can.
        SignalCase{"TerminateAsTheTemporaryIsMade", SIGTERM, Step::TemporaryMade},
        // The line counts as open from its first byte.
        SignalCase{"AlarmAsTheProgressLineIsWritten", SIGALRM, Step::ProgressLine},
        // What the caller ignored stays ignored; the rest still end the run.
        SignalCase{"HangUpIgnoredAsUnderNohup", SIGHUP, Step::FileSync, {SIGHUP}},
        SignalCase{"InterruptIgnoredAsInABackgroundJob", SIGINT, Step::FileSync, {SIGINT, SIGQUIT}},
        SignalCase{"QuitIgnoredAsInABackgroundJob", SIGQUIT, Step::FileSync, {SIGINT, SIGQUIT}},
        SignalCase{"RealTimeIgnored", SIGRTMIN + 2, Step::FileSync, {SIGRTMIN + 2}},
        SignalCase{"TerminateWhileHangUpIsIgnored", SIGTERM, Step::FileSync, {SIGHUP}},
        SignalCase{"SegmentationFaultAfterTheReplace", SIGSEGV, Step::DirectorySync, {}, true},
        SignalCase{"AbortAfterTheReplace", SIGABRT, Step::DirectorySync, {}, true}),
    ByCaseName());

}  // namespace
