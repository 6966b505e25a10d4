// qorvin killed with SIGKILL (under strace): in the middle of a pass held
// at one of its reads, and at the exact steps of the durable replace,
// where strace kills it at a chosen system call. FOLDER.FD is the previous
// one or the complete new one, never a part, and the next ordinary run
// succeeds and leaves the folder directory clean.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/fault_support.h"

namespace {

// The killed run's temporary file may remain; the next run removes it.
void ExpectNextRunRecovers(const FaultTree& tree, const std::string& expected) {
  RunResult again = RunQorvinIn(tree);
  EXPECT_EQ(again.exit_code, 0) << again.out << again.err;
  EXPECT_EQ(again.out, kDone);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
}

// Polls until the pass's temporary file holds its first bytes: by then the
// progress text is out and the pass is under way.
bool WaitForFolderBytes(const FaultTree& tree, int deadline_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : std::filesystem::directory_iterator(tree.Path("FD"))) {
      std::error_code ignored;
      if (entry.path().filename().string().rfind(kTemporaryPrefix, 0) == 0 &&
          entry.file_size(ignored) > 0)
        return true;
    }
    ShortSleep();
  }
  return false;
}

TEST(FaultsKill, DuringALongPassKeepsThePreviousFolder) {
  if (!HasStrace()) GTEST_SKIP() << "strace is not installed";
  // Some 10 MB of boards, some 150 reads of the board file: one read in
  // the middle of the pass is held for longer than the test waits, so the
  // kill always finds the pass running, however fast the machine.
  std::string boards = FaultBoards(20000);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  RunOptions options = UnderStrace("inject=read:when=60:delay_enter=30000000");
  pid_t tracer = StartQorvin(tree, {"BBS"}, options);
  bool started = WaitForFolderBytes(tree, 30000);
  pid_t program = ChildOf(tracer);
  if (program > 0) kill(program, SIGKILL);
  RunResult run = FinishQorvin(tree, tracer, options);

  ASSERT_TRUE(started) << "the pass wrote nothing";
  ASSERT_GT(program, 0);
  // strace dies of the signal that killed the program.
  EXPECT_EQ(run.signal, SIGKILL) << "the pass ended before the kill: " << run.out;
  EXPECT_EQ(run.out, kProgress);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), kPreviousFolder));
  ExpectNextRunRecovers(tree, expected);
}

struct StepCase {
  const char* name;
  const char* inject;  // strace's injection: the call and when
  bool replaced;       // FOLDER.FD is the new one after the kill
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class KillAtStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(KillAtStepTest, LeavesTheOldOrTheWholeNewFolder) {
  const StepCase& c = GetParam();
  if (!HasStrace()) GTEST_SKIP() << "strace is not installed";
  std::string boards = FaultBoards(3000);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  // The call is skipped (error) and the process killed as it makes it.
  RunOptions options = UnderStrace(std::string("inject=") + c.inject + ":error=EIO:signal=KILL");

  RunResult run = RunQorvinIn(tree, {"BBS"}, options);

  // strace dies of the signal that killed the program.
  EXPECT_EQ(run.signal, SIGKILL) << "status " << run.exit_code << ": " << run.out << run.err;
  EXPECT_EQ(run.out, kProgress);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), c.replaced ? expected : kPreviousFolder));
  ExpectNextRunRecovers(tree, expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, KillAtStepTest,
                         testing::Values(StepCase{"AtTheFirstFolderWrite", "write:when=2", false},
                                         StepCase{"AtTheFileSync", "fsync:when=1", false},
                                         StepCase{"AtTheRename", "rename,renameat,renameat2:when=1",
                                                  false},
                                         StepCase{"AtTheDirectorySync", "fsync:when=2", true}),
                         ByCaseName());

}  // namespace
