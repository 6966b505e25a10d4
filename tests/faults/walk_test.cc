// Every file of a run is found by one walk that follows a symbolic link
// only when it belongs to the runner, to root or to the owner of what it
// names, wherever the link stands: a directory of the path, a file read,
// a name inside another link's text. A refused link fails its step with
// the step's message and changes nothing; and once FOLDER.FD's directory
// was found, swapping a directory link cannot move the bytes elsewhere.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/fault_support.h"
#include "tools/bbs_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kStranger = 4301;  // a user with no part in the run
const std::string kSecret = "root's own bytes, for no one else to read\n";
const std::string kRefused = ": symbolic link owned by another user\n";

void Own(const std::string& path, uid_t owner, mode_t mode) {
  if (lchown(path.c_str(), owner, owner) != 0 || (mode != 0 && chmod(path.c_str(), mode) != 0))
    throw std::runtime_error("cannot prepare " + path);
}

void MakeLink(const std::string& target, const std::string& link, uid_t owner) {
  fs::remove(link);
  fs::create_symlink(target, link);
  Own(link, owner, 0);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A directory outside the tree that only root may enter, with a file.
std::string RootOnlyDir(const FaultTree& tree) {
  std::string dir = tree.base + "/rootonly";
  fs::create_directories(dir);
  WriteFileBytes(dir + "/victim", kSecret);
  Own(dir + "/victim", 0, 0600);
  Own(dir, 0, 0700);
  return dir;
}

// ---- Directory links on FOLDER.FD's way -----------------------------------

struct DirectoryLinkCase {
  const char* name;
  std::string expected_out;
  std::string failing_path;  // under the tree's root, before the refusal
  void (*plant)(const FaultTree& tree, const std::string& rootonly);
};

void PrintTo(const DirectoryLinkCase& c, std::ostream* os) { *os << c.name; }

const DirectoryLinkCase kDirectoryCases[] = {
    // The folder directory itself, replaced by nobody's link to root's:
    // SETUP.FD is read through it first.
    {"FolderDirectoryALinkOfNobodys", "Unable to access SETUP.FD!\n", "FD",
     [](const FaultTree& tree, const std::string& rootonly) {
       fs::copy_file(tree.Path("FD/SETUP.FD"), rootonly + "/SETUP.FD");
       fs::rename(rootonly + "/victim", rootonly + "/FOLDER.FD");
       fs::remove_all(tree.Path("FD"));
       MakeLink(rootonly, tree.Path("FD"), NobodyUid());
     }},
    // Root's own link to FOLDER.FD, through nobody's directory link.
    {"DirectoryLinkInsideTheLinksText", "Unable to create FOLDER.FD!\n", kFolder,
     [](const FaultTree& tree, const std::string& rootonly) {
       MakeLink(rootonly, tree.Path("FD/sub"), NobodyUid());
       MakeLink("sub/victim", tree.Path(kFolder), 0);
     }},
};

class DirectoryLinkTest : public testing::TestWithParam<DirectoryLinkCase> {};

TEST_P(DirectoryLinkTest, IsRefusedAndNothingChanges) {
  const DirectoryLinkCase& c = GetParam();
  if (!RunningAsRoot()) GTEST_SKIP() << "links of other users can be made only as root";
  FaultTree tree(FaultBoards(40));
  // STATUS.DAT root's, so that the run keeps root's rights and its link rule is tried.
  tree.GiveStatusToRoot();
  std::string rootonly = RootOnlyDir(tree);
  c.plant(tree, rootonly);
  Snapshot before = SnapshotOf(tree);
  RunOptions as_root;
  as_root.as_nobody = false;

  RunResult run = RunQorvinIn(tree, {"BBS"}, as_root);

  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_EQ(run.out, c.expected_out);
  EXPECT_EQ(run.err, "qorvin: " + tree.Path(c.failing_path) + kRefused);
  EXPECT_EQ(SnapshotOf(tree), before);
  std::string victim = fs::exists(rootonly + "/victim") ? "victim" : "FOLDER.FD";
  EXPECT_EQ(ReadWhole(rootonly + "/" + victim), kSecret);
  EXPECT_EQ(fs::status(rootonly + "/" + victim).permissions(), fs::perms(0600));
}

INSTANTIATE_TEST_SUITE_P(Faults, DirectoryLinkTest, testing::ValuesIn(kDirectoryCases),
                         ByCaseName());

// The swap of the issue: nobody's FOLDER.FD -> sub/victim, sub -> real,
// all nobody's and so followed; when the run opens `real` (to sweep it),
// a helper renames a prepared sub.new -> root-only directory over sub.
// Decoy temporaries of another user make the sweep slow, the swap early.
TEST(DirectorySwapTest, ASwapWhileTheRunGoesNeverMovesTheBytes) {
  if (!RunningAsRoot()) GTEST_SKIP() << "links of other users can be made only as root";
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  std::string rootonly = RootOnlyDir(tree);
  std::string real = tree.Path("FD/real");
  fs::create_directories(real);
  for (int i = 0; i < 20000; ++i)
    WriteFileBytes(real + "/.victim.qorvin-decoy" + std::to_string(i), "");
  tree.HandOver("FD");
  tree.GiveStatusToRoot();
  RunOptions as_root;
  as_root.as_nobody = false;
  for (int trial = 0; trial < 4; ++trial) {
    tree.Write("FD/real/victim", "nobody's own\n");
    tree.HandOver("FD/real/victim");
    MakeLink("real", tree.Path("FD/sub"), NobodyUid());
    MakeLink(rootonly, tree.Path("FD/sub.new"), NobodyUid());
    MakeLink("sub/victim", tree.Path(kFolder), NobodyUid());
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, real.c_str(), IN_OPEN), 0);
    std::atomic<bool> done{false};
    std::atomic<bool> swapped{false};
    std::thread helper([&] {
      pollfd p = {watch, POLLIN, 0};
      // Bounded: the run takes well under a second; the helper gives up
      // after a few.
      for (int waited = 0; !done && waited < 5000; waited += 10) {
        if (poll(&p, 1, 10) <= 0) continue;
        swapped = fs::exists(tree.Path("FD/sub.new")) &&
                  rename(tree.Path("FD/sub.new").c_str(), tree.Path("FD/sub").c_str()) == 0;
        return;
      }
    });

    RunResult run = RunQorvinIn(tree, {"BBS"}, as_root);
    done = true;
    helper.join();
    close(watch);

    EXPECT_EQ(ReadWhole(rootonly + "/victim"), kSecret) << "trial " << trial;
    EXPECT_EQ(fs::status(rootonly + "/victim").permissions(), fs::perms(0600));
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(rootonly)) entries += entry.exists() ? 1 : 0;
    EXPECT_EQ(entries, 1u) << "a file appeared beside the victim, trial " << trial;
    if (run.exit_code == 0) {
      EXPECT_TRUE(SameBytes(tree.Read("FD/real/victim"), expected)) << "trial " << trial;
    }
    EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.out << run.err;
    for (const auto& entry : fs::directory_iterator(real)) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.rfind(".victim.qorvin-", 0) != 0 || name.find("decoy") != std::string::npos)
          << "a temporary was left behind: " << name;
    }
    std::cout << "trial " << trial << (swapped ? ": swapped during the run" : ": no swap")
              << ", status " << run.exit_code << "\n";
  }
}

// ---- Reads through links --------------------------------------------------

enum class Runner { Root, Nobody };

struct ReadLinkCase {
  const char* name;
  const char* file;  // the file replaced by a link, under the tree's root
  Runner runner;
  uid_t link_owner;  // kNobody stands for nobody's uid
  uid_t target_owner;
  mode_t target_mode;
  std::string expected_out;  // "" when the run succeeds
};

constexpr uid_t kNobody = 65534;

void PrintTo(const ReadLinkCase& c, std::ostream* os) { *os << c.name; }

uid_t Resolved(uid_t id) { return id == kNobody ? NobodyUid() : id; }

const ReadLinkCase kReadCases[] = {
    {"BoardsNobodysLinkToRootOnly", kBoards, Runner::Root, kNobody, 0, 0600,
     "Unable to access MBOARDS.DAT!\n"},
    {"StatusNobodysLinkToRootOnly", "BBS/STATUS.DAT", Runner::Root, kNobody, 0, 0600,
     "Unable to access STATUS.DAT!\n"},
    {"SetupNobodysLinkToRootOnly", "FD/SETUP.FD", Runner::Root, kNobody, 0, 0600,
     "Unable to access SETUP.FD!\n"},
    {"ConfigNobodysLinkToRootOnly", "QORVIN.CFG", Runner::Root, kNobody, 0, 0600,
     "Unable to locate QORVIN.CFG!\n"},
    {"BoardsRootsLinkForNobody", kBoards, Runner::Nobody, 0, kNobody, 0644, ""},
    {"BoardsTheRunnersOwnLink", kBoards, Runner::Nobody, kNobody, 0, 0644, ""},
    {"BoardsLinkOfItsFilesOwner", kBoards, Runner::Root, kStranger, kStranger, 0644, ""},
};

class ReadLinkTest : public testing::TestWithParam<ReadLinkCase> {};

TEST_P(ReadLinkTest, FollowsOnlyTrustedLinks) {
  const ReadLinkCase& c = GetParam();
  if (!RunningAsRoot()) GTEST_SKIP() << "links of other users can be made only as root";
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  if (c.runner == Runner::Root) tree.GiveStatusToRoot();
  // The file moves outside the tree, a link takes its place.
  std::string target = tree.base + "/moved";
  fs::rename(tree.Path(c.file), target);
  Own(target, Resolved(c.target_owner), c.target_mode);
  MakeLink(target, tree.Path(c.file), Resolved(c.link_owner));
  Snapshot before = SnapshotOf(tree);
  RunOptions options;
  options.as_nobody = c.runner == Runner::Nobody;

  RunResult run = RunQorvinIn(tree, {"BBS"}, options);

  if (c.expected_out.empty()) {
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out, kDone);
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
    return;
  }
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_EQ(run.out, c.expected_out);
  // STATUS.DAT is named as the argument gives it; the others whole.
  std::string shown = c.file == std::string("BBS/STATUS.DAT") ? c.file : tree.Path(c.file);
  EXPECT_EQ(run.err, "qorvin: " + shown + kRefused);
  EXPECT_EQ(SnapshotOf(tree), before) << "the failed run changed the tree";
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), kPreviousFolder));
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadLinkTest, testing::ValuesIn(kReadCases), ByCaseName());

// STATUS.DAT asks for the alternate board directory when BoardListDir has
// no MBOARDS.DAT: a refused link there is a file all the same, and the run
// fails at it rather than quietly converting the other directory's boards.
TEST(ReadLinkTest, ARefusedLinkDoesNotSwitchToTheAlternateDirectory) {
  if (!RunningAsRoot()) GTEST_SKIP() << "links of other users can be made only as root";
  std::string boards = FaultBoards(40);
  FaultTree tree(boards);
  FixtureStatus status;
  status.board_list_dir = "C:\\BBS\\DFILES\\";
  status.alt_board_list_dir = "C:\\BBS\\ALT\\";
  status.use_alt = 1;
  tree.Write("BBS/STATUS.DAT", StatusDatImage(status));
  fs::create_directories(tree.Path("BBS/ALT"));
  tree.Write("BBS/ALT/MBOARDS.DAT", FaultBoards(7));
  std::string target = tree.base + "/moved";
  fs::rename(tree.Path(kBoards), target);
  Own(target, 0, 0600);
  tree.HandOver("BBS");
  tree.GiveStatusToRoot();
  MakeLink(target, tree.Path(kBoards), NobodyUid());
  Snapshot before = SnapshotOf(tree);
  RunOptions as_root;
  as_root.as_nobody = false;

  RunResult run = RunQorvinIn(tree, {"BBS"}, as_root);

  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_EQ(run.out, "Unable to access MBOARDS.DAT!\n");
  EXPECT_EQ(run.err, "qorvin: " + tree.Path(kBoards) + kRefused);
  EXPECT_EQ(SnapshotOf(tree), before);
}

}  // namespace
