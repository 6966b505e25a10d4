// A folder directory with the sticky bit (mode 1777, as /tmp): only the
// owner of FOLDER.FD, the directory's owner or a process with the
// capability to override it may rename over FOLDER.FD. Anyone else fails
// at the create, before anything is converted, and changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/fault_support.h"

namespace {

constexpr uid_t kStranger = 4301;  // another user of the runner's group

struct StickyCase {
  const char* name;
  bool as_nobody;
  bool folder_is_runners;
  bool directory_is_runners;
  bool replaced;
};

void PrintTo(const StickyCase& c, std::ostream* os) { *os << c.name; }

const StickyCase kCases[] = {
    {"AnotherUsersFolderFile", true, false, false, false},
    {"TheRunnersFolderFile", true, true, false, true},
    {"TheRunnersDirectory", true, false, true, true},
    {"RootMayOverrideIt", false, false, false, true},
};

class StickyTest : public testing::TestWithParam<StickyCase> {};

TEST_P(StickyTest, ReplacesOnlyWhatTheRenameMay) {
  const StickyCase& c = GetParam();
  if (!RunningAsRoot()) GTEST_SKIP() << "files of other users can be made only as root";
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  if (!c.as_nobody) tree.GiveStatusToRoot();
  std::string dir = tree.Path("FD"), folder = tree.Path(kFolder);
  uid_t dir_owner = c.directory_is_runners ? NobodyUid() : 0;
  uid_t folder_owner = c.folder_is_runners ? NobodyUid() : kStranger;
  ASSERT_EQ(chown(dir.c_str(), dir_owner, 0), 0);
  ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
  ASSERT_EQ(chown(folder.c_str(), folder_owner, NobodyGid()), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0660), 0);
  Snapshot before = SnapshotOf(tree);
  RunOptions options;
  options.as_nobody = c.as_nobody;

  RunResult run = RunQorvinIn(tree, {"BBS"}, options);

  if (c.replaced) {
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out, kDone);
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
    return;
  }
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_EQ(run.out, "Unable to create FOLDER.FD!\n") << "converted before it failed";
  EXPECT_EQ(run.err, "qorvin: " + folder + ": in a sticky directory and owned by another user\n");
  EXPECT_EQ(SnapshotOf(tree), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, StickyTest, testing::ValuesIn(kCases), ByCaseName());

}  // namespace
