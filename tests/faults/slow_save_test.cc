// MBOARDS.DAT saved slowly beside runs of the built qorvin, as an emulated
// BBS saves it: emptied, then written in pieces with pauses between, its
// old date put back as DOS's COPY does. Every run that succeeds writes one
// whole version, never an empty or cut list; a list that never settles is
// refused in bounded time and the previous FOLDER.FD stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/fault_support.h"
#include "tools/bbs_writer.h"

namespace {

using std::chrono::milliseconds;

std::string Version(int count, std::uint8_t number) {
  return VersionOfBoards(count, number,
                         "\x03"
                         "4Slowly Saved Board");
}

// The BBS: saves the versions in turn, each in place, emptied first and
// then written in four pieces with `pause` between the steps, dated back as
// COPY dates a copy; then quiet for `rest` before the next save.
struct SlowSaver {
  std::string path;
  std::string versions[2];
  milliseconds pause{0}, rest{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> saving{false};  // between the emptying and the last piece
  std::atomic<int> saves{0};
  std::thread thread;

  void Run() {
    for (int n = 0; !stop; ++n) {
      const std::string& bytes = versions[n % 2];
      int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
      if (fd < 0) return;
      saving = true;
      std::this_thread::sleep_for(pause);
      for (int piece = 0; piece < 4; ++piece) {
        std::size_t size = bytes.size() / 4, at = piece * size;
        if (piece == 3) size = bytes.size() - at;
        if (write(fd, bytes.data() + at, size) != static_cast<ssize_t>(size)) return;
        std::this_thread::sleep_for(pause);
      }
      close(fd);
      saving = false;
      timespec old_date[2] = {{1, 0}, {946684800, 0}};  // as the source's: 2000-01-01
      utimensat(AT_FDCWD, path.c_str(), old_date, 0);
      ++saves;
      for (auto waited = milliseconds(0); waited < rest && !stop; waited += milliseconds(10))
        std::this_thread::sleep_for(milliseconds(10));
    }
  }
  void Start() {
    thread = std::thread([this] { Run(); });
  }
  ~SlowSaver() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

// Runs that wait one second for the list to settle (the tree is made just
// now, so every run waits: no run is read at once).
RunResult RunSettling(const FaultTree& tree) {
  RunOptions options;
  options.settle_at_once = false;
  options.deadline_ms = 60000;
  return RunQorvinIn(tree, {"--settle=1", "BBS"}, options);
}

TEST(SlowSaveTest, EveryRunBesideASlowSaveWritesOneWholeVersion) {
  std::string a = Version(300, 11), b = Version(200, 22);
  std::string folder_a = ReferenceFolder(a), folder_b = ReferenceFolder(b);
  FaultTree tree(a);
  SlowSaver saver;
  saver.path = tree.Path(kBoards);
  saver.versions[0] = b;
  saver.versions[1] = a;
  saver.pause = milliseconds(40);
  saver.rest = milliseconds(1300);
  saver.Start();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    tree.Write(kFolder, kPreviousFolder);
    // Each run starts inside a save, where the list is empty or cut short.
    for (int waited = 0; !saver.saving && waited < 500; ++waited)
      std::this_thread::sleep_for(milliseconds(10));
    ASSERT_TRUE(saver.saving) << "no save under way";
    RunResult result = RunSettling(tree);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out, kDone);
    std::string folder = tree.Read(kFolder);
    EXPECT_TRUE(folder == folder_a || folder == folder_b)
        << "not one whole version: " << folder.size() << " bytes";
  }
  EXPECT_GT(saver.saves.load(), 0) << "the saves went on beside the runs";
}

TEST(SlowSaveTest, AListThatNeverSettlesIsRefusedInBoundedTime) {
  std::string a = Version(300, 11), b = Version(200, 22);
  FaultTree tree(a);
  tree.Write(kFolder, kPreviousFolder);
  SlowSaver saver;
  saver.path = tree.Path(kBoards);
  saver.versions[0] = b;
  saver.versions[1] = a;
  saver.pause = milliseconds(20);
  saver.rest = milliseconds(50);  // never a second's quiet
  saver.Start();
  RunResult result = RunSettling(tree);
  ASSERT_FALSE(result.timed_out) << "the wait is bounded";
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "Unable to read MBOARDS.DAT!\n");
  std::string head = "qorvin: " + tree.Path(kBoards) + ": still being written (changed ";
  EXPECT_EQ(result.err.rfind(head, 0), 0u) << result.err;
  EXPECT_TRUE(result.err.ends_with(" times in 20 s)\n")) << result.err;
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), kPreviousFolder));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
}

}  // namespace
