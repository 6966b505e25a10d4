// A full disk: a small tmpfs for the folder directory, out of space or of
// inodes at each stage of the write, and file-size limits right at the
// size of the new FOLDER.FD. A failure keeps the previous FOLDER.FD whole
// and leaves no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/fault_support.h"

namespace {

constexpr int kBoardCount = 3000;  // 2000 folders, some 240 KB

// The folder directory on a tmpfs of its own, holding SETUP.FD and the
// previous FOLDER.FD; false where the tests may not mount.
bool FolderDirectoryOnTmpfs(FaultTree& tree, const std::string& options,
                            const std::string& previous) {
  std::string setup = tree.Read("FD/SETUP.FD");
  std::filesystem::remove_all(tree.Path("FD"));
  if (!tree.MountTmpfs("FD", options + ",mode=0755")) return false;
  tree.Write("FD/SETUP.FD", setup);
  tree.Write(kFolder, previous);
  tree.HandOver("FD");
  return true;
}

struct FullCase {
  const char* name;
  std::string options;  // of the tmpfs
  std::string previous = kPreviousFolder;
  std::string expected_out = kProgress + "Unable to write FOLDER.FD!\n";
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class DiskFullTest : public testing::TestWithParam<FullCase> {};

TEST_P(DiskFullTest, KeepsThePreviousFolderAndLeavesNothing) {
  const FullCase& c = GetParam();
  if (!RunningAsRoot()) GTEST_SKIP() << "mounting a tmpfs needs root";
  FaultTree tree(FaultBoards(kBoardCount));
  if (!FolderDirectoryOnTmpfs(tree, c.options, c.previous))
    GTEST_SKIP() << "tmpfs cannot be mounted here";
  Snapshot before = SnapshotOf(tree);

  RunResult run = RunQorvinIn(tree);

  EXPECT_EQ(run.exit_code, 1) << "signal " << run.signal;
  EXPECT_EQ(run.out, c.expected_out);
  EXPECT_EQ(run.err, "qorvin: " + tree.Path(kFolder) + ": No space left on device\n");
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), c.previous));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
  EXPECT_EQ(SnapshotOf(tree), before);
}

// SETUP.FD and the previous FOLDER.FD take 5 pages of 4 KiB; the folder
// writes go out 64 KiB or less at a time, the last when the file is done.
INSTANTIATE_TEST_SUITE_P(
    Faults, DiskFullTest,
    testing::Values(
        FullCase{"FullAtTheFirstWrite", "size=32k"}, FullCase{"FullAfterSomeWrites", "size=128k"},
        FullCase{"FullAtTheLastWrite", "size=256k"},
        // Old and new must both fit until the new one is in place.
        FullCase{"PreviousFolderTakesTheSpace", "size=400k", std::string(200 * 1024, 'Z')},
        FullCase{"NoInodeForTheNewFile", "nr_inodes=3,size=1m", kPreviousFolder,
                 "Unable to create FOLDER.FD!\n"}),
    ByCaseName());

// With room to spare the same directory takes the new FOLDER.FD.
TEST(FaultsDiskFull, RoomEnoughConverts) {
  if (!RunningAsRoot()) GTEST_SKIP() << "mounting a tmpfs needs root";
  FaultTree tree(FaultBoards(kBoardCount));
  if (!FolderDirectoryOnTmpfs(tree, "size=1m", kPreviousFolder))
    GTEST_SKIP() << "tmpfs cannot be mounted here";

  RunResult run = RunQorvinIn(tree);

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kDone);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), ReferenceFolder(FaultBoards(kBoardCount))));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
}

// A file-size limit of exactly the new file's size lets it through; one
// byte less fails however the writes are cut up.
TEST(FaultsFileSizeLimit, AtTheExactSizeSucceedsAndOneByteLessFails) {
  std::string expected = ReferenceFolder(FaultBoards(kBoardCount));
  ASSERT_GT(expected.size(), 100u);
  for (rlim_t limit :
       {static_cast<rlim_t>(expected.size()), static_cast<rlim_t>(expected.size() - 1)}) {
    bool fits = limit == expected.size();
    SCOPED_TRACE("limit " + std::to_string(limit));
    FaultTree tree(FaultBoards(kBoardCount));
    RunOptions options;
    options.file_size = limit;

    RunResult run = RunQorvinIn(tree, {"BBS"}, options);

    EXPECT_EQ(run.exit_code, fits ? 0 : 1) << "signal " << run.signal;
    EXPECT_EQ(run.out, fits ? kDone : kProgress + "Unable to write FOLDER.FD!\n");
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), fits ? expected : kPreviousFolder));
    EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
  }
}

}  // namespace
