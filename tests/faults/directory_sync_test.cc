// A folder directory that the user may write and search but not read: the
// new FOLDER.FD is renamed into place, the directory cannot be opened to be
// synced, and the run has still succeeded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/fault_support.h"

namespace {

TEST(FaultsDirectorySync, AnUnreadableFolderDirectoryStillEndsInSuccess) {
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  // The run is nobody's when the tests run as root, who reads any directory.
  ASSERT_EQ(chmod(tree.Path("FD").c_str(), 0333), 0);

  RunResult run = RunQorvinIn(tree);

  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, kDone);
  chmod(tree.Path("FD").c_str(), 0755);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
}

}  // namespace
