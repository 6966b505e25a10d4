// INT, TERM, HUP, QUIT and the other signals that end a process without a
// crash, sent to a headless run held (under strace) at a chosen step:
// before FOLDER.FD is replaced the run dies of the signal and leaves the
// old file; once the new one is in place it ends at once with success.
// Either way its last line of output is ended. A crash's signal is never
// caught.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/fault_support.h"

namespace {

template <typename Want>
bool WaitFor(Want want, int deadline_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (want()) return true;
    ShortSleep();
  }
  return false;
}

// Whether the run's temporary file has grown to `size` bytes.
bool TemporaryHolds(const FaultTree& tree, std::size_t size) {
  DIR* dir = opendir(tree.Path("FD").c_str());
  bool full = false;
  while (dirent* entry = dir ? readdir(dir) : nullptr) {
    std::string name = entry->d_name;
    if (name.rfind(kTemporaryPrefix, 0) == 0) full = tree.Read("FD/" + name).size() == size;
  }
  if (dir) closedir(dir);
  return full;
}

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

struct SignalCase {
  const char* name;
  int signal;
  bool replaced;  // held after the rename (at the directory sync), else before it
  bool crash = false;  // a crash's signal: never taken for an end on purpose
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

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
  // The first sync is the new file's, the second the directory's after the
  // rename; the run is held there long enough for the signal to arrive.
  RunOptions options = UnderStrace(std::string("inject=fsync:when=") + (c.replaced ? "2" : "1") +
                                   ":delay_enter=3000000");
  pid_t tracer = StartQorvin(tree, {"BBS"}, options);
  pid_t program = 0;
  bool reached = WaitFor(
      [&] {
        program = ChildOf(tracer);
        if (c.replaced) return tree.Read(kFolder) == expected;
        // Every byte written: the run is at or just before the file's sync.
        return TemporaryHolds(tree, expected.size());
      },
      20000);
  if (program > 0) kill(program, c.signal);
  RunResult run = FinishQorvin(tree, tracer, options);

  ASSERT_TRUE(reached) << "the run never reached the step: " << run.out << run.err;
  ASSERT_GT(program, 0);
  if (c.crash) {
    // Not caught: the process dies of it, and no script sees success.
    EXPECT_EQ(run.signal, c.signal) << "status " << run.exit_code;
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
    return;
  }
  EXPECT_EQ(run.out, kProgress + "\n") << "the last line is not ended";
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
  if (c.replaced) {
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  } else {
    // strace ends as its tracee did: by the signal, 128 + its number to a shell.
    EXPECT_EQ(run.signal, c.signal) << "status " << run.exit_code;
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), kPreviousFolder));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HeadlessSignalTest,
    testing::Values(SignalCase{"InterruptBeforeTheReplace", SIGINT, false},
                    SignalCase{"TerminateBeforeTheReplace", SIGTERM, false},
                    SignalCase{"HangUpBeforeTheReplace", SIGHUP, false},
                    SignalCase{"QuitBeforeTheReplace", SIGQUIT, false},
                    SignalCase{"InterruptAfterTheReplace", SIGINT, true},
                    SignalCase{"TerminateAfterTheReplace", SIGTERM, true},
                    SignalCase{"HangUpAfterTheReplace", SIGHUP, true},
                    SignalCase{"QuitAfterTheReplace", SIGQUIT, true},
                    // Signals nobody means as a crash end the run as TERM does.
                    SignalCase{"UserSignalBeforeTheReplace", SIGUSR1, false},
                    SignalCase{"UserSignalAfterTheReplace", SIGUSR1, true},
                    SignalCase{"AlarmBeforeTheReplace", SIGALRM, false},
                    SignalCase{"AlarmAfterTheReplace", SIGALRM, true},
                    SignalCase{"CpuLimitBeforeTheReplace", SIGXCPU, false},
                    SignalCase{"RealTimeBeforeTheReplace", SIGRTMIN + 1, false},
                    SignalCase{"RealTimeAfterTheReplace", SIGRTMAX, true},
                    SignalCase{"SegmentationFaultAfterTheReplace", SIGSEGV, true, true},
                    SignalCase{"AbortAfterTheReplace", SIGABRT, true, true}),
    ByCaseName());

}  // namespace
