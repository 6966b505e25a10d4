// What whoever may write the folder directory plants in FOLDER.FD's place
// must not pass on to the new file, nor steer the run elsewhere: a hard
// link to a set-id program, a file anyone may write, a second name of
// root's own symbolic link. And the new file keeps the old one's ACL even
// where /proc is missing (a chroot, a small container), or the run fails
// before it converts rather than lose it. Each case is a run of the
// binary as root (STATUS.DAT root's, so that the run keeps root's rights)
// or as the tree's user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/fault_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kVictimBytes = "#!/bin/sh\necho a program of root's\n";

enum class Runner { Root, Nobody };

struct PlantCase {
  const char* name;
  Runner runner;
  bool without_proc;  // in a mount namespace where /proc is not mounted
  bool needs_acls;
  // Plants in the tree; `victim` is a file of root's outside it.
  void (*plant)(const FaultTree& tree, const std::string& victim);
  mode_t new_mode;          // of the new FOLDER.FD; kAsPlanted: the old one's
  const char* refusal;      // the reason of a refused run; null when it succeeds
  bool first_file = false;  // the new file is compared with a plain create
};

constexpr mode_t kAsPlanted = 0;

void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.name; }

// The ACL's bytes alone, as getxattr gives them.
std::string AclOf(const std::string& path) {
  char acl[4096];
  ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl);
  if (n >= 0) return std::string(acl, static_cast<std::size_t>(n));
  return errno == ENODATA ? "<no ACL>" : "<error>";
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void Require(bool done, const std::string& what) {
  if (!done) throw std::runtime_error("cannot " + what);
}

const PlantCase kCases[] = {
    // With fs.protected_hardlinks=0 anyone may link root's set-uid program
    // into a directory of theirs.
    {"SetIdProgramLinkedAsFolderFile", Runner::Root, false, false,
     [](const FaultTree& tree, const std::string& victim) {
       Require(chmod(victim.c_str(), 04755) == 0, "make the victim set-uid");
       fs::remove(tree.Path(kFolder));
       Require(link(victim.c_str(), tree.Path(kFolder).c_str()) == 0, "link the victim");
     },
     0755, nullptr},
    {"FolderFileThatAnyoneMayWrite", Runner::Root, false, false,
     [](const FaultTree& tree, const std::string&) {
       Require(chmod(tree.Path(kFolder).c_str(), 0666) == 0, "open FOLDER.FD to all");
     },
     0664, nullptr},
    // A second name of root's link to a file of the system: trusted as
    // root's, the link would have the folder bytes written there.
    {"SecondNameOfRootsSymbolicLink", Runner::Root, false, false,
     [](const FaultTree& tree, const std::string& victim) {
       std::string link = tree.base + "/alternative";
       fs::create_symlink(victim, link);
       fs::remove(tree.Path(kFolder));
       Require(linkat(AT_FDCWD, link.c_str(), AT_FDCWD, tree.Path(kFolder).c_str(), 0) == 0,
               "give root's link a second name");
     },
     0, "symbolic link with more than one name"},
    // The mail processor's user reads FOLDER.FD through an ACL entry: root
    // reads the ACL through a descriptor of its own.
    {"AclKeptWithoutProc", Runner::Root, true, true,
     [](const FaultTree& tree, const std::string&) {
       Require(chmod(tree.Path(kFolder).c_str(), 0640) == 0, "set the mode");
       Require(SetAcl("-m u:4302:r--", tree.Path(kFolder)), "set an ACL");
     },
     kAsPlanted, nullptr},
    // A file its user may write but not read: /proc reads its ACL...
    {"AclOfAWriteOnlyFileKeptThroughProc", Runner::Nobody, false, true,
     [](const FaultTree& tree, const std::string&) {
       Require(SetAcl("-m u:4302:rw-", tree.Path(kFolder)), "set an ACL");
       Require(chmod(tree.Path(kFolder).c_str(), 0220) == 0, "set the mode");
     },
     kAsPlanted, nullptr},
    // ... and without /proc nothing can: the run fails before it converts.
    {"WriteOnlyFolderFileWithoutProc", Runner::Nobody, true, false,
     [](const FaultTree& tree, const std::string&) {
       Require(chmod(tree.Path(kFolder).c_str(), 0200) == 0, "set the mode");
     },
     0, "its ACL cannot be read (no /proc, and no read permission)"},
    // A first file where the directory's default ACL decides: what a plain
    // create there gives, the mask included.
    {"FirstFileUnderADefaultAclWithoutProc", Runner::Root, true, true,
     [](const FaultTree& tree, const std::string&) {
       fs::remove(tree.Path(kFolder));
       Require(chmod(tree.Path("FD").c_str(), 0775) == 0, "open the directory to its group");
       Require(SetAcl("-d -m u:4302:r--", tree.Path("FD")), "set a default ACL");
     },
     kAsPlanted, nullptr, true},
};

class PlantedTest : public testing::TestWithParam<PlantCase> {};

TEST_P(PlantedTest, NothingPlantedPassesToTheNewFile) {
  const PlantCase& c = GetParam();
  if (!RunningAsRoot()) GTEST_SKIP() << "files of root's and other users' need root";
  if (c.without_proc && !CanHideProc())
    GTEST_SKIP() << "no run without /proc here (a mount namespace, or a build without sanitizers)";
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  FaultTree tree(boards);
  if (c.needs_acls && (!SetAcl("-m u:4302:r--", tree.Path("FD")) || !SetAcl("-b", tree.Path("FD"))))
    GTEST_SKIP() << "no ACLs on this file system, or no setfacl";
  if (c.runner == Runner::Root) tree.GiveStatusToRoot();
  std::string victim = tree.base + "/victim";
  WriteFileBytes(victim, kVictimBytes);
  ASSERT_EQ(chmod(victim.c_str(), 0755), 0);
  c.plant(tree, victim);
  std::string folder = tree.Path(kFolder);
  std::string old_acl = AclOf(folder);
  mode_t old_mode = ModeOf(folder);
  if (c.first_file) {
    // What a plain create there gives the runner (whose umask is 022).
    std::string reference = tree.Path("FD/reference");
    mode_t saved = umask(022);
    int fd = open(reference.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
    umask(saved);
    ASSERT_GE(fd, 0);
    close(fd);
    old_acl = AclOf(reference);
    old_mode = ModeOf(reference);
  }
  mode_t victim_mode = ModeOf(victim);
  Snapshot before = SnapshotOf(tree);
  RunOptions options = c.without_proc ? WithoutProc(c.runner == Runner::Nobody) : RunOptions();
  options.as_nobody = !c.without_proc && c.runner == Runner::Nobody;

  RunResult run = RunQorvinIn(tree, {"BBS"}, options);

  EXPECT_TRUE(ReadFileBytes(victim) == kVictimBytes) << "the file behind FOLDER.FD was written";
  EXPECT_EQ(ModeOf(victim), victim_mode);
  if (c.refusal != nullptr) {
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_EQ(run.out, "Unable to create FOLDER.FD!\n") << "converted before it failed";
    EXPECT_EQ(run.err, "qorvin: " + folder + ": " + c.refusal + "\n");
    EXPECT_EQ(SnapshotOf(tree), before) << "the failed run changed the tree";
    return;
  }
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, kDone);
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  EXPECT_FALSE(fs::is_symlink(folder));
  EXPECT_EQ(ModeOf(folder), c.new_mode == kAsPlanted ? old_mode : c.new_mode)
      << std::oct << ModeOf(folder);
  EXPECT_EQ(AclOf(folder), old_acl);
}

INSTANTIATE_TEST_SUITE_P(Faults, PlantedTest, testing::ValuesIn(kCases), ByCaseName());

}  // namespace
