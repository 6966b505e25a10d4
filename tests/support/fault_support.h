// Fault tests of the built qorvin: a BBS tree in a scratch directory that
// an unprivileged user can work in, runs of the binary with limits, as
// another user or under a deadline, and snapshots that show what a run
// changed.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_process-posix.h"
#include "tests/support/test_support.h"

// Boards of the fault trees: network boards of both base types, every
// third one local (left out: INCLUDE_LOCAL is off), all converted alike.
std::string FaultBoards(int count);
// A version of a board list for the tests that save one over another:
// `count` alike number-base network boards of board number `number`, so
// that every folder of any FOLDER.FD written from it tells its version.
std::string VersionOfBoards(int count, std::uint8_t number, const std::string& name);

// A fresh tree: base/tree holds QORVIN.CFG (drive C: is the tree),
// BBS/STATUS.DAT, BBS/DFILES/MBOARDS.DAT and FD/SETUP.FD; base/bin holds a
// copy of qorvin that any user may run; base/logs the runs' output. When
// the tests run as root the tree belongs to nobody, who runs the program.
struct FaultTree {
  std::string base, root, binary;
  explicit FaultTree(const std::string& boards);
  ~FaultTree();
  FaultTree(const FaultTree&) = delete;
  FaultTree& operator=(const FaultTree&) = delete;

  std::string Path(const std::string& relative) const;  // under root
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  // Mounts a tmpfs with these options on an empty directory of the tree
  // (made if missing); false where mounting is not permitted.
  bool MountTmpfs(const std::string& relative, const std::string& options);
  // Gives the tree to the user the program runs as (after changes as root).
  void HandOver(const std::string& relative = "") const;
  // Gives STATUS.DAT and its directory BBS to root, so that a run as root
  // stays root's (the rest of the tree stays the other user's): for the
  // tests of what root's own rights may and may not do.
  void GiveStatusToRoot() const;

 private:
  std::vector<std::string> mounts_;
};

// The FOLDER.FD that qorvin writes for these boards, from a run in a tree
// of its own that nothing disturbs.
std::string ReferenceFolder(const std::string& boards);

struct RunOptions {
  bool as_nobody = true;             // drop root privileges for the run
  bool settle_at_once = true;        // --settle=0 (see ProgramStart)
  rlim_t file_size = 0;              // RLIMIT_FSIZE; 0 leaves it open
  int deadline_ms = 60000;           // the run is killed past it
  std::vector<std::string> prefix;   // e.g. strace and its options
  std::vector<std::string> env;      // added to the environment
  std::vector<int> closed_fds;       // standard descriptors closed at the start
  std::string dir;                   // the run's directory; empty: the tree's root
  std::vector<int> ignored_signals;  // ignored at the start (see ProgramStart)
  // A user of its own (numeric ids, root only): overrides as_nobody.
  int uid = -1, gid = -1;
  std::vector<gid_t> groups;  // its supplementary groups
};

struct RunResult {
  std::string out, err;
  int exit_code = -1;  // -1 when it did not exit by itself
  int signal = 0;      // the signal that ended it, if any
  bool timed_out = false;
};

// Whether a run can be made in a mount namespace of its own with /proc
// unmounted (root, a kernel that lets it, and a build without a sanitizer,
// whose runtime needs /proc), as in a chroot or a small container.
bool CanHideProc();
// Options for such a run: as root, or as nobody (the options' own user
// change is not used then).
RunOptions WithoutProc(bool as_nobody);

// The access ACL's bytes, the mode, the owner and the group of a file, as
// one text; "<missing>" when it is not there.
std::string AccessOf(const std::string& path);
// setfacl with these arguments on the path; false where it fails (no
// setfacl, or a file system without ACLs).
bool SetAcl(const std::string& args, const std::string& path);

// Whether strace is installed, for the runs held or killed at a step.
bool HasStrace();
// Options for a run under strace with this injection ("inject=...");
// LeakSanitizer cannot run under a tracer.
RunOptions UnderStrace(const std::string& injection);

// Starts qorvin with `args` in the tree's root; returns its pid.
pid_t StartQorvin(const FaultTree& tree, const std::vector<std::string>& args,
                  const RunOptions& options = {});
// Waits for it (killing it past the deadline) and collects its output.
RunResult FinishQorvin(const FaultTree& tree, pid_t pid, const RunOptions& options = {});
RunResult RunQorvinIn(const FaultTree& tree, const std::vector<std::string>& args = {"BBS"},
                      const RunOptions& options = {});

// Every entry under the tree's root: kind, mode, owner and a digest of
// the bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot SnapshotOf(const FaultTree& tree);
// The names in a directory of the tree, sorted, joined by blanks.
std::string Listing(const FaultTree& tree, const std::string& relative);

// Compares file contents without printing megabytes: sizes and the first
// byte that differs.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// The one child of a process (a tracer's program), 0 while there is none.
pid_t ChildOf(pid_t parent);

bool RunningAsRoot();
// Sleeps a little while polling; the callers bound their loops.
void ShortSleep();

inline constexpr char kFolder[] = "FD/FOLDER.FD";
inline constexpr char kBoards[] = "BBS/DFILES/MBOARDS.DAT";
// How the name of a run's temporary FOLDER.FD begins.
inline constexpr char kTemporaryPrefix[] = ".FOLDER.FD.qorvin-";
// The FOLDER.FD of the run before, which every failure must leave alone.
inline const std::string kPreviousFolder(244, '\x5A');
