// What a run does with files named like its temporaries in the folder
// directory: it removes only the plain files of its own user that no live
// run holds, never waits on one and never opens one through a link. And a
// killed run's temporary still belongs to its runner, so that the next run
// can sweep it away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/fault_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kStale[] = "FD/.FOLDER.FD.qorvin-AAAAAA";
constexpr uid_t kStranger = 4302;

struct SweepCase {
  const char* name;
  bool needs_root;
  bool removed;
  void (*plant)(const FaultTree& tree, const std::string& path);
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

void OwnedBy(const std::string& path, uid_t owner) {
  if (lchown(path.c_str(), owner, owner) != 0) throw std::runtime_error("cannot own " + path);
}

const SweepCase kCases[] = {
    {"LeftoverOfTheRunner", false, true,
     [](const FaultTree& tree, const std::string&) {
       tree.Write(kStale, "half a folder file");
       tree.HandOver(kStale);
     }},
    {"PipeThatWouldBlockAnOpen", false, false,
     [](const FaultTree& tree, const std::string& path) {
       if (mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
       tree.HandOver(kStale);
     }},
    {"LinkToAFileOfTheRunner", false, false,
     [](const FaultTree& tree, const std::string& path) {
       fs::create_symlink("SETUP.FD", path);
       tree.HandOver(kStale);
     }},
    {"FileOfAnotherUser", true, false,
     [](const FaultTree& tree, const std::string& path) {
       tree.Write(kStale, "another user's file");
       OwnedBy(path, kStranger);
     }},
    {"DirectoryOfTheRunner", false, false,
     [](const FaultTree& tree, const std::string& path) {
       fs::create_directory(path);
       tree.HandOver(kStale);
     }},
};

class SweepTest : public testing::TestWithParam<SweepCase> {};

TEST_P(SweepTest, RemovesOnlyStaleFilesOfItsOwnUser) {
  const SweepCase& c = GetParam();
  if (c.needs_root && !RunningAsRoot()) GTEST_SKIP() << "only root can make another user's file";
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  std::string path = tree.Path(kStale);
  c.plant(tree, path);
  struct stat before;
  ASSERT_EQ(lstat(path.c_str(), &before), 0);
  RunOptions options;
  options.deadline_ms = 20000;

  RunResult run = RunQorvinIn(tree, {"BBS"}, options);

  ASSERT_FALSE(run.timed_out) << "the run hung on " << kStale;
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, kDone);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  struct stat after;
  bool there = lstat(path.c_str(), &after) == 0;
  EXPECT_EQ(there, !c.removed);
  if (there) {
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
  EXPECT_EQ(tree.Read("FD/SETUP.FD").size(), 14699u);
}

INSTANTIATE_TEST_SUITE_P(Faults, SweepTest, testing::ValuesIn(kCases), ByCaseName());

// A leftover of a run still going holds its lock: another run leaves it.
TEST(FaultsSweep, LeavesTheTemporaryOfALiveRun) {
  std::string boards = FaultBoards(40);
  FaultTree tree(boards);
  tree.Write(kStale, "a live run's folder file");
  tree.HandOver(kStale);
  int fd = open(tree.Path(kStale).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

  RunResult run = RunQorvinIn(tree);

  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(tree.Read(kStale), "a live run's folder file");
  close(fd);
}

// Killed at its first write, a root run leaves a temporary that is root's
// alone, not the mail processor's: the next run removes it.
TEST(FaultsSweep, AKilledRunsTemporaryStaysItsRunnersToRemove) {
  if (!RunningAsRoot()) GTEST_SKIP() << "only root can replace another user's FOLDER.FD";
  if (!HasStrace()) GTEST_SKIP() << "strace is not installed";
  std::string boards = FaultBoards(3000);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  tree.GiveStatusToRoot();
  ASSERT_EQ(chmod(tree.Path(kFolder).c_str(), 0640), 0);
  RunOptions options = UnderStrace("inject=write:when=2:error=EIO:signal=KILL");
  options.as_nobody = false;

  RunResult killed = RunQorvinIn(tree, {"BBS"}, options);

  ASSERT_EQ(killed.signal, SIGKILL) << killed.out << killed.err;
  std::string leftover;
  for (const auto& entry : fs::directory_iterator(tree.Path("FD")))
    if (entry.path().filename().string().rfind(kTemporaryPrefix, 0) == 0)
      leftover = entry.path().string();
  ASSERT_FALSE(leftover.empty()) << Listing(tree, "FD");
  struct stat st;
  ASSERT_EQ(lstat(leftover.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u) << "given away before its bytes were complete";
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  options.prefix.clear();
  RunResult again = RunQorvinIn(tree, {"BBS"}, options);
  EXPECT_EQ(again.exit_code, 0) << again.out;
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  ASSERT_EQ(stat(tree.Path(kFolder).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, NobodyUid());
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
