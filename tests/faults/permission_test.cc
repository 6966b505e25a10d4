// Files and directories that the user running qorvin may not read, search
// or write, and directories that are missing: each run ends with its
// message, a line on stderr that says where and why, and status 1, and
// changes nothing, FOLDER.FD included.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/fault_support.h"

namespace {

struct PermissionCase {
  const char* name;
  std::string path;  // relative to the tree's root; "" is the root itself
  int mode;          // -1 removes the path
  std::string expected_out;
  std::string expected_err;  // after "qorvin: "; "ROOT/" stands for the tree's root
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class PermissionTest : public testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionTest, EndsWithItsMessageAndChangesNothing) {
  const PermissionCase& c = GetParam();
  FaultTree tree(FaultBoards(40));
  if (c.mode < 0) std::filesystem::remove_all(tree.Path(c.path));
  else ASSERT_EQ(chmod(tree.Path(c.path).c_str(), static_cast<mode_t>(c.mode)), 0);
  Snapshot before = SnapshotOf(tree);

  RunResult run = RunQorvinIn(tree);

  EXPECT_EQ(run.exit_code, 1) << "signal " << run.signal;
  EXPECT_EQ(run.out, c.expected_out);
  std::string err = c.expected_err;
  if (err.rfind("ROOT/", 0) == 0) err = tree.Path(err.substr(5));
  EXPECT_EQ(run.err, "qorvin: " + err + "\n");
  EXPECT_EQ(SnapshotOf(tree), before) << "the failed run changed the tree";
  if (c.path != "FD") {
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), kPreviousFolder));
  }
}

// Root reads and writes whatever it likes: these cases need another user,
// which the tests become only when they run as root, or are already.
const std::string kDenied = ": Permission denied";
const std::string kMissing = ": No such file or directory";
const PermissionCase kCases[] = {
    {"StatusUnreadable", "BBS/STATUS.DAT", 0200, "Unable to access STATUS.DAT!\n",
     "BBS/STATUS.DAT" + kDenied},
    {"StatusDirectoryUnsearchable", "BBS", 0600, "Unable to access STATUS.DAT!\n",
     "BBS/STATUS.DAT" + kDenied},
    {"CurrentDirectoryClosed", "", 0000, "Unable to access STATUS.DAT!\n", "BBS" + kDenied},
    {"ConfigUnreadable", "QORVIN.CFG", 0200, "Unable to locate QORVIN.CFG!\n",
     "ROOT/QORVIN.CFG" + kDenied},
    {"SetupUnreadable", "FD/SETUP.FD", 0200, "Unable to access SETUP.FD!\n",
     "ROOT/FD/SETUP.FD" + kDenied},
    {"FolderDirectoryUnsearchable", "FD", 0600, "Unable to access SETUP.FD!\n",
     "ROOT/FD/SETUP.FD" + kDenied},
    {"FolderDirectoryReadOnly", "FD", 0555, "Unable to create FOLDER.FD!\n",
     "ROOT/FD/FOLDER.FD" + kDenied},
    {"FolderFileReadOnly", kFolder, 0444, "Unable to create FOLDER.FD!\n",
     "ROOT/FD/FOLDER.FD" + kDenied},
    {"BoardsUnreadable", kBoards, 0200, "Unable to access MBOARDS.DAT!\n",
     "ROOT/BBS/DFILES/MBOARDS.DAT" + kDenied},
    {"BoardDirectoryUnsearchable", "BBS/DFILES", 0600, "Unable to access MBOARDS.DAT!\n",
     "ROOT/BBS/DFILES/MBOARDS.DAT" + kDenied},
    {"BoardDirectoryMissing", "BBS/DFILES", -1, "Unable to access MBOARDS.DAT!\n",
     "ROOT/BBS/DFILES" + kMissing},
    {"FolderDirectoryMissing", "FD", -1, "Unable to access SETUP.FD!\n", "ROOT/FD" + kMissing},
    {"BbsDirectoryMissing", "BBS", -1, "Unable to access STATUS.DAT!\n", "BBS" + kMissing},
};

INSTANTIATE_TEST_SUITE_P(Faults, PermissionTest, testing::ValuesIn(kCases), ByCaseName());

// Exact names are opened without listing their directory: a directory that
// may be searched but not read still serves, and the run succeeds.
TEST(FaultsPermission, SearchOnlyDirectoriesServeExactNames) {
  FaultTree tree(FaultBoards(40));
  std::string expected = ReferenceFolder(FaultBoards(40));
  for (const char* dir : {"BBS", "BBS/DFILES"}) ASSERT_EQ(chmod(tree.Path(dir).c_str(), 0311), 0);

  RunResult run = RunQorvinIn(tree);

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kDone);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
}

// A FOLDER.FD that belongs to the mail processor's user, in a directory
// the run may write: replaced, and still that user's, mode and all.
TEST(FaultsPermission, ReplacedFolderKeepsItsMode) {
  FaultTree tree(FaultBoards(40));
  ASSERT_EQ(chmod(tree.Path(kFolder).c_str(), 0640), 0);

  RunResult run = RunQorvinIn(tree);

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kDone);
  struct stat st;
  ASSERT_EQ(stat(tree.Path(kFolder).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), ReferenceFolder(FaultBoards(40))));
}

}  // namespace
