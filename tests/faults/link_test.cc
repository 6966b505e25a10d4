// A symbolic link in FOLDER.FD's place, planted by someone who may write
// the folder directory: a run follows a link only when the link belongs
// to the user running qorvin or to the owner of the file it ends at.
// Otherwise the run fails and nothing changes, the file behind included.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/fault_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kStranger = 4301;  // a user with no part in the run
const std::string kVictimBytes = "a file only its owner may change\n";

enum class Runner { Root, Nobody };

struct LinkCase {
  const char* name;
  Runner runner;
  bool followed;
  // Plants the link(s) in the tree; returns the file the chain ends at.
  std::string (*plant)(const FaultTree& tree);
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

void MakeFile(const std::string& path, uid_t owner, mode_t mode) {
  WriteFileBytes(path, kVictimBytes);
  if (chown(path.c_str(), owner, owner) != 0 || chmod(path.c_str(), mode) != 0)
    throw std::runtime_error("cannot prepare " + path);
}

void MakeLink(const std::string& target, const std::string& link, uid_t owner) {
  fs::remove(link);
  fs::create_symlink(target, link);
  if (lchown(link.c_str(), owner, owner) != 0) throw std::runtime_error("cannot own " + link);
}

// The root-only file a planted link aims at lies outside the tree.
std::string RootVictim(const FaultTree& tree) {
  std::string victim = tree.base + "/victim";
  MakeFile(victim, 0, 0600);
  return victim;
}

const LinkCase kCases[] = {
    {"PlantedByTheFolderDirectorysOwner", Runner::Root, false,
     [](const FaultTree& tree) {
       std::string victim = RootVictim(tree);
       MakeLink(victim, tree.Path(kFolder), NobodyUid());
       return victim;
     }},
    {"OwnedByTheRunner", Runner::Root, true,
     [](const FaultTree& tree) {
       std::string victim = RootVictim(tree);
       MakeLink(victim, tree.Path(kFolder), 0);
       return victim;
     }},
    {"OwnedByTheOwnerOfItsFile", Runner::Root, true,
     [](const FaultTree& tree) {
       std::string file = tree.base + "/strangers";
       MakeFile(file, kStranger, 0644);
       MakeLink(file, tree.Path(kFolder), kStranger);
       return file;
     }},
    {"ChainWithOnePlantedLink", Runner::Root, false,
     [](const FaultTree& tree) {
       std::string victim = RootVictim(tree);
       MakeLink(victim, tree.Path("FD/middle"), NobodyUid());
       MakeLink("middle", tree.Path(kFolder), 0);
       return victim;
     }},
    {"PlantedAndPointingNowhere", Runner::Root, false,
     [](const FaultTree& tree) {
       std::string missing = tree.base + "/made-by-root";
       MakeLink(missing, tree.Path(kFolder), NobodyUid());
       return missing;
     }},
    {"PlantedInASharedDirectoryForAnotherUser", Runner::Nobody, false,
     [](const FaultTree& tree) {
       // World-writable and sticky, as /tmp: a stranger's link to a file
       // of the user who runs qorvin.
       chmod(tree.Path("FD").c_str(), 01777);
       std::string file = tree.base + "/nobodys";
       MakeFile(file, NobodyUid(), 0644);
       MakeLink(file, tree.Path(kFolder), kStranger);
       return file;
     }},
};

class LinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, FollowsOnlyLinksOfTrustedOwners) {
  const LinkCase& c = GetParam();
  if (!RunningAsRoot()) GTEST_SKIP() << "links of other users can be made only as root";
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  // A root run keeps root's rights only in a tree whose STATUS.DAT is root's.
  if (c.runner == Runner::Root) tree.GiveStatusToRoot();
  std::string target = c.plant(tree);
  struct stat before_target = {};
  bool target_existed = lstat(target.c_str(), &before_target) == 0;
  Snapshot before = SnapshotOf(tree);
  RunOptions options;
  options.as_nobody = c.runner == Runner::Nobody;

  RunResult run = RunQorvinIn(tree, {"BBS"}, options);

  EXPECT_TRUE(fs::is_symlink(tree.Path(kFolder))) << "the link itself was replaced";
  struct stat after_target = {};
  bool target_exists = lstat(target.c_str(), &after_target) == 0;
  if (c.followed) {
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.out, kDone);
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
    ASSERT_TRUE(target_exists);
    EXPECT_EQ(after_target.st_uid, before_target.st_uid) << "the file changed hands";
    EXPECT_EQ(after_target.st_mode, before_target.st_mode);
    return;
  }
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_EQ(run.out, "Unable to create FOLDER.FD!\n");
  EXPECT_EQ(run.err, "qorvin: " + tree.Path(kFolder) + ": symbolic link owned by another user\n");
  EXPECT_EQ(SnapshotOf(tree), before) << "the failed run changed the tree";
  EXPECT_EQ(target_exists, target_existed) << target;
  if (target_existed) {
    std::ifstream in(target, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, kVictimBytes) << "the file behind the link was written";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkTest, testing::ValuesIn(kCases), ByCaseName());

}  // namespace
