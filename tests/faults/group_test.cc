// FOLDER.FD replaced by a user who is not its owner but shares its group
// (the sysop of a bbs:sysops file): only root may keep the owner, but the
// group and the mode stay, so that the mail processor can still read it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/fault_support.h"

namespace {

constexpr uid_t kBbs = 4311;    // the mail processor's user
constexpr uid_t kSysop = 4312;  // a member of the shared group
constexpr gid_t kSysops = 4320;
constexpr gid_t kSysopOwnGroup = 4321;

TEST(FaultsGroup, AMemberOfTheFilesGroupKeepsTheGroupAndTheMode) {
  if (!RunningAsRoot()) GTEST_SKIP() << "users of their own need root";
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  ASSERT_EQ(chown(tree.Path("FD").c_str(), kBbs, kSysops), 0);
  // Not set-group-ID: a new file would take the directory's group anyway.
  ASSERT_EQ(chmod(tree.Path("FD").c_str(), 0770), 0);
  ASSERT_EQ(chown(tree.Path(kFolder).c_str(), kBbs, kSysops), 0);
  ASSERT_EQ(chmod(tree.Path(kFolder).c_str(), 0660), 0);
  ASSERT_EQ(chown(tree.Path("FD/SETUP.FD").c_str(), kBbs, kSysops), 0);
  RunOptions sysop;
  sysop.uid = kSysop;
  sysop.gid = kSysopOwnGroup;
  sysop.groups = {kSysopOwnGroup, kSysops};

  RunResult run = RunQorvinIn(tree, {"BBS"}, sysop);

  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, kDone);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  struct stat st;
  ASSERT_EQ(stat(tree.Path(kFolder).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kSysop) << "only root can give the file to its old owner";
  EXPECT_EQ(st.st_gid, kSysops);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
}

}  // namespace
