// A run started as root works with the rights of the user the BBS's tree
// belongs to (the owner of STATUS.DAT, or of its directory where the file
// is root's): what the tree's files name is reached with the BBS's own
// rights, so a root-only board list named in STATUS.DAT is not read, and
// the new FOLDER.FD is that user's. QORVIN.CFG and the drives are still
// the caller's, read before; an identity that cannot be taken whole ends
// the run before anything of the tree is read. A tree that is root's
// keeps root's rights.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/fault_support.h"
#include "tests/support/json_reader.h"
#include "tools/bbs_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kStranger = 4350;  // a user with no password entry
constexpr gid_t kStrangersGroup = 4351;
constexpr uid_t kNobody = 65534;  // stands for nobody's uid, whatever it is

uid_t Resolved(uid_t id) { return id == kNobody ? NobodyUid() : id; }

void Require(bool done, const std::string& what) {
  if (!done) throw std::runtime_error("cannot " + what);
}

// A board list that only root may read, in a directory only root may
// enter, under the tree's root (drive C:) or beside the tree.
std::string RootOnlyList(const std::string& dir) {
  fs::create_directories(dir);
  WriteFileBytes(dir + "/MBOARDS.DAT", FaultBoards(7));
  Require(chown(dir.c_str(), 0, 0) == 0 && chmod(dir.c_str(), 0700) == 0, "close " + dir);
  Require(chmod((dir + "/MBOARDS.DAT").c_str(), 0600) == 0, "close the list");
  return dir;
}

void PointStatusAt(const FaultTree& tree, const std::string& board_list_dir) {
  FixtureStatus status;
  status.board_list_dir = board_list_dir;
  tree.Write("BBS/STATUS.DAT", StatusDatImage(status));
  tree.HandOver("BBS/STATUS.DAT");
}

void GiveTreeTo(const FaultTree& tree, uid_t uid, gid_t gid) {
  for (const auto& entry : fs::recursive_directory_iterator(tree.root))
    Require(lchown(entry.path().c_str(), uid, gid) == 0, "give " + entry.path().string());
  Require(chown(tree.root.c_str(), uid, gid) == 0, "give the tree away");
}

struct IdentityCase {
  const char* name;
  // Prepares the tree (and the run's options and arguments).
  void (*plant)(const FaultTree& tree, RunOptions& options, std::vector<std::string>& args);
  std::string expected_out;
  // The line on stderr; "ROOT" stands for the tree's root, "BASE" for the
  // directory above it, "NOBODY" for nobody's name. Empty: none. Ending in
  // ": ", only its start: the system's words follow.
  std::string expected_err;
  uid_t folder_owner = kNobody;  // of FOLDER.FD after the run
  bool (*possible)() = nullptr;  // whether this machine can make the case
  int boards = 40;               // the records of the list a run converts
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

bool HasSetpriv() { return system("setpriv --version >/dev/null 2>&1") == 0; }

bool CanMakeUserNamespaces() {
  return system("unshare --user --map-root-user true 2>/dev/null") == 0;
}

const std::string kNoBoards = "Unable to access MBOARDS.DAT!\n";
const std::string kNoStatus = "Unable to access STATUS.DAT!\n";
const std::string kAsOwner = " (as NOBODY, the owner of STATUS.DAT)\n";

const IdentityCase kCases[] = {
    // ".." cannot leave drive C:, and the root-only directory inside it is
    // out of the owner's reach.
    {"RootOnlyListNamedThroughDriveDots",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       RootOnlyList(tree.Path("SECRET/PRIV"));
       PointStatusAt(tree, "C:\\..\\SECRET\\PRIV\\");
     },
     kNoBoards, "qorvin: ROOT/SECRET/PRIV/MBOARDS.DAT: Permission denied" + kAsOwner, 0},
    {"RootOnlyListNamedByAHostPath",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       RootOnlyList(tree.base + "/priv");
       PointStatusAt(tree, tree.base + "/priv/");
     },
     kNoBoards, "qorvin: BASE/priv/MBOARDS.DAT: Permission denied" + kAsOwner, 0},
    // A hard link to a root file planted in the owner's directory keeps
    // no root reach: the directory's owner decides.
    {"StatusRootsInItsOwnersDirectory",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       RootOnlyList(tree.Path("SECRET/PRIV"));
       PointStatusAt(tree, "C:\\SECRET\\PRIV\\");
       Require(chown(tree.Path("BBS/STATUS.DAT").c_str(), 0, 0) == 0, "give STATUS.DAT to root");
     },
     kNoBoards,
     "qorvin: ROOT/SECRET/PRIV/MBOARDS.DAT: Permission denied (as NOBODY, the owner of "
     "STATUS.DAT's directory)\n",
     0},
    // Nor does a second name of another user's file: the run is the
    // directory's owner's, not the linked file's.
    {"AnotherUsersFileLinkedAsStatus",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       std::string strangers = tree.base + "/strangers-status";
       fs::rename(tree.Path("BBS/STATUS.DAT"), strangers);
       Require(chown(strangers.c_str(), kStranger, kStrangersGroup) == 0, "give it away");
       Require(link(strangers.c_str(), tree.Path("BBS/STATUS.DAT").c_str()) == 0, "link it");
       fs::remove(tree.Path(kFolder));
     },
     kDone, ""},
    // The new file is made by the owner: its first FOLDER.FD is theirs.
    {"FirstFolderFileIsTheOwners",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       fs::remove(tree.Path(kFolder));
     },
     kDone, ""},
    // The owner may write FOLDER.FD but not read it: its ACL is still read,
    // through /proc, once the run is no longer root.
    {"WriteOnlyFolderFileOfTheOwner",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       Require(chmod(tree.Path(kFolder).c_str(), 0220) == 0, "close FOLDER.FD to reading");
     },
     kDone, ""},
    // QORVIN.CFG in root's own closed directory, read before the change;
    // the drive it maps is found then too.
    {"ConfigInRootsClosedDirectory",
     [](const FaultTree& tree, RunOptions& options, std::vector<std::string>& args) {
       std::string home = tree.base + "/roothome";
       fs::create_directories(home);
       fs::copy_file(tree.Path("QORVIN.CFG"), home + "/QORVIN.CFG");
       Require(chmod(home.c_str(), 0700) == 0, "close root's directory");
       fs::remove(tree.Path(kFolder));
       options.dir = home;
       args = {"C:\\BBS"};
     },
     kDone, ""},
    // No password entry: no supplementary group, and the file's group.
    {"OwnerWithoutAPasswordEntry",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       GiveTreeTo(tree, kStranger, kStrangersGroup);
       fs::remove(tree.Path(kFolder));
     },
     kDone, "", kStranger},
    // Nothing says which group: root's is never taken.
    {"OwnerWithoutAPasswordEntryInRootsGroup",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       GiveTreeTo(tree, kStranger, 0);
     },
     kNoStatus,
     "qorvin: BBS/STATUS.DAT: cannot act as 4350, the owner of STATUS.DAT: no password entry, "
     "and the group is root's\n",
     kStranger},
    // Inside a user namespace that maps root alone, the owner's uid is
    // not mapped: the change fails, and nothing of the tree is read.
    {"OwnerUnmappedInAUserNamespace",
     [](const FaultTree& tree, RunOptions& options, std::vector<std::string>&) {
       GiveTreeTo(tree, kStranger, kStrangersGroup);
       options.prefix = {"unshare", "--user", "--map-root-user", "--"};
     },
     kNoStatus, "qorvin: BBS/STATUS.DAT: cannot act as NOBODY, the owner of STATUS.DAT: ",
     kStranger, CanMakeUserNamespaces},
    // Where the system keeps the capabilities across the change of ids
    // (a container's securebits), the check after it finds them.
    {"CapabilitiesKeptAcrossTheChange",
     [](const FaultTree&, RunOptions& options, std::vector<std::string>&) {
       options.prefix = {"setpriv", "--securebits=+no_setuid_fixup", "--"};
     },
     kNoStatus,
     "qorvin: BBS/STATUS.DAT: cannot act as NOBODY, the owner of STATUS.DAT: capabilities kept\n",
     kNobody, HasSetpriv},
    // A tree that is root's keeps root's rights, and root's reach.
    {"RootsOwnTreeKeepsRootsRights",
     [](const FaultTree& tree, RunOptions&, std::vector<std::string>&) {
       RootOnlyList(tree.Path("SECRET/PRIV"));
       PointStatusAt(tree, "C:\\SECRET\\PRIV\\");
       tree.GiveStatusToRoot();
     },
     kDone, "", kNobody, nullptr, 7},
};

class IdentityTest : public testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityTest, ARootRunHasTheTreeOwnersRights) {
  const IdentityCase& c = GetParam();
  if (!RunningAsRoot()) GTEST_SKIP() << "only a run started as root changes its identity";
  if (c.possible && !c.possible()) GTEST_SKIP() << "this machine cannot make the case";
  std::string expected = c.expected_out == kDone ? ReferenceFolder(FaultBoards(c.boards)) : "";
  FaultTree tree(FaultBoards(40));
  RunOptions options;
  options.as_nobody = false;
  std::vector<std::string> args = {"BBS"};
  c.plant(tree, options, args);
  bool had_folder = fs::exists(tree.Path(kFolder));
  std::string old_folder = had_folder ? tree.Read(kFolder) : "";

  RunResult run = RunQorvinIn(tree, args, options);

  std::string err = c.expected_err;
  for (auto [mark, text] : {std::pair<std::string, std::string>{"ROOT", tree.root},
                            {"BASE", tree.base},
                            {"NOBODY", "nobody"}})
    for (std::size_t at; (at = err.find(mark)) != std::string::npos;)
      err.replace(at, mark.size(), text);
  EXPECT_EQ(run.out, c.expected_out) << run.err;
  if (err.ends_with(": ")) {
    EXPECT_EQ(run.err.rfind(err, 0), 0u) << run.err;
  } else {
    EXPECT_EQ(run.err, err);
  }
  if (c.expected_out != kDone) {
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(fs::exists(tree.Path(kFolder)), had_folder);
    if (had_folder) {
      EXPECT_TRUE(SameBytes(tree.Read(kFolder), old_folder));
    }
    return;
  }
  EXPECT_EQ(run.exit_code, 0);
  struct stat st;
  ASSERT_EQ(stat(tree.Path(kFolder).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, Resolved(c.folder_owner)) << "the new FOLDER.FD is not the tree's user's";
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
}

INSTANTIATE_TEST_SUITE_P(Faults, IdentityTest, testing::ValuesIn(kCases), ByCaseName());

// qorvin-inspect run as root looks with the owner's rights too, and says
// whose they are: the root-only list is neither read nor shown.
TEST(IdentityInspect, TheReportNamesTheUserItRanAsAndReadsNothingBeyond) {
  if (!RunningAsRoot()) GTEST_SKIP() << "only a run started as root changes its identity";
  FaultTree tree(FaultBoards(40));
  RootOnlyList(tree.Path("SECRET/PRIV"));
  PointStatusAt(tree, "C:\\..\\SECRET\\PRIV\\");
  ProgramStart start;
  start.binary = QORVIN_INSPECT_BINARY;
  start.dir = tree.root;

  start.args = {"BBS"};
  HostProgramRun text = HostRunProgram(start);
  start.args = {"--json", "BBS"};
  HostProgramRun json = HostRunProgram(start);

  EXPECT_EQ(text.exit_code, 1);
  std::string nobody = "Run as nobody (uid " + std::to_string(NobodyUid()) +
                       "), the owner of STATUS.DAT: started as root, the run";
  EXPECT_TRUE(HasText(text.out, nobody)) << text.out;
  EXPECT_TRUE(HasText(text.out,
                      "reason:    Permission denied (as nobody, the owner of STATUS.DAT)"))
      << text.out;
  EXPECT_FALSE(HasText(text.out, "Fault Board")) << "a board of the root-only list was shown";
  JsonValue j = ReadJson(json.out);
  EXPECT_EQ(j["run_as"]["user"].text, "nobody");
  EXPECT_EQ(j["run_as"]["uid"].number, static_cast<double>(NobodyUid()));
  EXPECT_TRUE(j["run_as"]["tree_owner"].boolean);
  EXPECT_EQ(j["run_as"]["owner_of"].text, "status_dat");
  EXPECT_EQ(j["failure"]["as_owner"].text, "nobody, the owner of STATUS.DAT");
  EXPECT_EQ(j["boards"].items.size(), 0u);
}

}  // namespace
