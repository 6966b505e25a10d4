// The trees and runs of the fault tests.
#include "tests/support/fault_support.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tools/bbs_writer.h"

namespace fs = std::filesystem;

namespace {

// Gives the whole file as bytes, or the text "<missing>" where it cannot be opened, so SnapshotOf
// and FinishQorvin go on instead of throwing. An empty file gives an empty string, which keeps it
// apart from a missing one.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Taking each byte as unsigned char keeps values from 0x80 up from being sign-extended into the
// high bits. The product wraps modulo 2^64, which is well defined for unsigned integers.
std::uint64_t Digest(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

// FaultBoards repeats two of these entries: its address equals addresses[4], and its origin line
// equals origins[6] but for the case of the letters. Change them together.
FixtureSetup FaultSetup() {
  FixtureSetup setup;
  setup.origins[0] = "Fault Origin One";
  setup.origins[6] = "Fault Origin Seven";
  setup.users[0] = setup.users[5] = true;
  setup.addresses[0] = {2, 280, 1, 0};
  setup.addresses[4] = {2, 280, 5, 0};
  return setup;
}

std::string LogPath(const FaultTree& tree, pid_t pid, const char* stream) {
  return tree.base + "/logs/" + std::to_string(pid) + "." + stream;
}

// Translates a test's RunOptions into the ProgramStart that StartProgram takes. An empty dir
// becomes the tree's root.
ProgramStart StartOf(const FaultTree& tree, const std::vector<std::string>& args,
                     const RunOptions& options) {
  ProgramStart start;
  start.binary = tree.binary;
  start.args = args;
  start.dir = options.dir.empty() ? tree.root : options.dir;
  start.settle_at_once = options.settle_at_once;
  start.file_size_limit = options.file_size;
  start.prefix = options.prefix;
  start.env = options.env;
  start.closed_fds = options.closed_fds;
  start.ignored_signals = options.ignored_signals;
  // A uid of 0 or more wins over as_nobody, which is true by default. The gid is cast to unsigned
  // as it stands, so a test that sets uid has to set gid too.
  if (options.uid >= 0) {
    start.user = RunAsUser::Ids;
    start.uid = static_cast<std::uint32_t>(options.uid);
    start.gid = static_cast<std::uint32_t>(options.gid);
    start.groups.assign(options.groups.begin(), options.groups.end());
  } else if (options.as_nobody) {
    start.user = RunAsUser::Nobody;
  }
  return start;
}

// O_CLOEXEC closes this descriptor in any program executed later, so one run does not inherit the
// log of another.
int OpenLog(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

}  // namespace

testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // Where one text is the beginning of the other, the loop stops at the shorter length: "abc"
  // against "abcd" reports byte 3.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  std::string what = expected == kPreviousFolder ? " (the previous FOLDER.FD)" : "";
  return testing::AssertionFailure()
         << actual.size() << " bytes where " << expected.size() << " were expected" << what
         << "; first difference at byte " << at;
}

bool RunningAsRoot() { return geteuid() == 0; }

// The kernel lists children per thread, so each thread's "children" file is tried until one yields
// a pid. If the parent is already gone, the error code leaves the directory loop empty and the
// result is 0.
pid_t ChildOf(pid_t parent) {
  std::string task = "/proc/" + std::to_string(parent) + "/task";
  pid_t child = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(task, ignored)) {
    std::ifstream in(entry.path() / "children");
    if (in >> child) break;
  }
  return child;
}

void ShortSleep() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

std::string FaultBoards(int count) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * 505);
  FixtureBoard board;
  board.message_path = "C:\\BBS\\MSG\\FAULTS\\";
  board.origin_line = "fault origin seven";
  board.password = "secret";
  board.has_address = true;
  board.address = {2, 280, 5, 0};
  for (int i = 0; i < count; ++i) {
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, "1Fa"
    // would become part of the \x03 escape.
    board.name =
        "\x03"
        "1Fault Board";
    // Boards 2, 5, 8 and so on get kind 1, the others kind 2, while the base type alternates by
    // even and odd. The two cycles together repeat every 6 boards.
    board.kind = i % 3 == 2 ? 1 : 2;
    board.base_type = i % 2 == 0 ? 1 : 2;
    // The number is one byte and wraps: board 256 gets number 0 again.
    board.number = static_cast<std::uint8_t>(i);
    bytes += BoardImage(board);
  }
  return bytes;
}

std::string VersionOfBoards(int count, std::uint8_t number, const std::string& name) {
  FixtureBoard board;
  board.name = name;
  board.kind = 2;
  board.base_type = 2;
  board.number = number;
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += BoardImage(board);
  return bytes;
}

// Everything is built as the current user, and HandOver comes last so that it reaches every file
// written before it. It covers only root: base, bin and logs stay with the user of the tests.
FaultTree::FaultTree(const std::string& boards) {
  char pattern[] = "/tmp/qorvin-fault-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  base = pattern;
  root = base + "/tree";
  binary = base + "/bin/qorvin";
  fs::create_directories(root + "/BBS/DFILES");
  fs::create_directories(root + "/FD");
  fs::create_directories(base + "/bin");
  fs::create_directories(base + "/logs");
  fs::copy_file(QORVIN_BINARY, binary);
  // mkdtemp makes the directory with mode 0700, so without this another user could reach neither
  // the binary nor the tree. The explicit modes also override the umask.
  chmod(base.c_str(), 0755);
  chmod((base + "/bin").c_str(), 0755);
  chmod(binary.c_str(), 0755);

  FixtureStatus status;
  status.board_list_dir = "C:\\BBS\\DFILES\\";
  Write("QORVIN.CFG", "DRIVE_C " + root + "\r\nFOLDER_PATH C:\\FD\r\nINCLUDE_PASSWORD\r\n");
  Write("BBS/STATUS.DAT", StatusDatImage(status));
  Write("FD/SETUP.FD", SetupFdImage(FaultSetup()));
  Write(kBoards, boards);
  Write(kFolder, kPreviousFolder);
  HandOver();
}

FaultTree::~FaultTree() {
  // Unmounts before anything is removed, since a mount point cannot be deleted. The reverse order
  // takes a mount inside another one first, and MNT_DETACH works even while a mount is still busy.
  for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
  std::error_code ignored;
  // Tests close parts of the tree to its user: open them again to remove it.
  chmod(root.c_str(), 0755);
  // The loop body opens up a directory before the increment descends into it, so even one with
  // mode 0 can be entered. Links are skipped because chmod would follow them to their target. The
  // error codes keep the destructor from throwing.
  for (auto it = fs::recursive_directory_iterator(base, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored))
    if (!it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
  fs::remove_all(base, ignored);
}

std::string FaultTree::Path(const std::string& relative) const {
  return relative.empty() ? root : root + "/" + relative;
}

void FaultTree::Write(const std::string& relative, const std::string& bytes) const {
  WriteFileBytes(Path(relative), bytes);
}

std::string FaultTree::Read(const std::string& relative) const { return ReadBytes(Path(relative)); }

// Only a mount that succeeded is recorded, so the destructor unmounts nothing else. Files already
// in the directory would be hidden by the mount.
bool FaultTree::MountTmpfs(const std::string& relative, const std::string& options) {
  std::string dir = Path(relative);
  fs::create_directories(dir);
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
  mounts_.push_back(dir);
  return true;
}

// Does nothing unless the tests run as root, since otherwise no change of owner is needed or
// permitted. With a plain file it stops after that file; in a directory lchown changes links
// themselves and not their targets.
void FaultTree::HandOver(const std::string& relative) const {
  if (!RunningAsRoot()) return;
  std::string top = Path(relative);
  if (chown(top.c_str(), NobodyUid(), NobodyGid()) != 0)
    throw std::runtime_error("cannot give " + top + " away");
  if (!fs::is_directory(top)) return;
  for (const auto& entry : fs::recursive_directory_iterator(top))
    if (lchown(entry.path().c_str(), NobodyUid(), NobodyGid()) != 0)
      throw std::runtime_error("cannot give " + entry.path().string() + " away");
}

// Changes just these two entries, so DFILES below BBS keeps its owner. A later HandOver of the
// whole tree would undo it.
void FaultTree::GiveStatusToRoot() const {
  if (!RunningAsRoot()) return;
  for (const char* relative : {"BBS", "BBS/STATUS.DAT"})
    if (lchown(Path(relative).c_str(), 0, 0) != 0)
      throw std::runtime_error(std::string("cannot give ") + relative + " to root");
}

// A failed run throws here, so that no test compares its result with the untouched kPreviousFolder
// that the tree starts with.
std::string ReferenceFolder(const std::string& boards) {
  FaultTree tree(boards);
  RunResult run = RunQorvinIn(tree);
  if (run.exit_code != 0 || run.out != kDone)
    throw std::runtime_error("the reference run failed: " + run.out + run.err);
  return tree.Read(kFolder);
}

pid_t StartQorvin(const FaultTree& tree, const std::vector<std::string>& args,
                  const RunOptions& options) {
  // The logs are named by the run's pid, known only after the start: they
  // are opened under a name of their own and renamed then.
  static int starts = 0;
  // The counter goes up here and is reused for the error log, so this line must come before the
  // next one.
  std::string out = tree.base + "/logs/start-" + std::to_string(++starts) + ".out";
  std::string err = tree.base + "/logs/start-" + std::to_string(starts) + ".err";
  int out_fd = OpenLog(out), err_fd = OpenLog(err);
  pid_t pid = StartProgram(StartOf(tree, args, options), out_fd, err_fd);
  // The parent gives up its own copies; the started program writes through the ones it was given.
  close(out_fd);
  close(err_fd);
  // Renaming does not disturb an open file: what the run writes before and after it ends up in the
  // same log, where FinishQorvin looks for it by pid.
  if (std::rename(out.c_str(), LogPath(tree, pid, "out").c_str()) != 0 ||
      std::rename(err.c_str(), LogPath(tree, pid, "err").c_str()) != 0)
    throw std::runtime_error("cannot name the logs of " + std::to_string(pid));
  return pid;
}

// The deadline counts from this call and not from the start of the run. The process is reaped
// before its logs are read, so they hold all that it wrote.
RunResult FinishQorvin(const FaultTree& tree, pid_t pid, const RunOptions& options) {
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.deadline_ms);
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the run goes on. Checking this before the deadline means that a run
    // already over is not reported as timed out.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() > deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      // Reaps the killed process and fetches its status. A run killed here usually shows
      // timed_out, signal SIGKILL and exit_code -1.
      waitpid(pid, &status, 0);
      break;
    }
    ShortSleep();
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadBytes(LogPath(tree, pid, "out"));
  result.err = ReadBytes(LogPath(tree, pid, "err"));
  return result;
}

bool CanHideProc() {
  // A sanitizer's runtime reads its options, and LeakSanitizer the
  // threads, from /proc: such a build cannot run without it.
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#endif
#endif
  // Tries it out in a mount namespace of its own, so the real /proc stays mounted. The second test
  // matters where another /proc lies beneath the one unmounted.
  return RunningAsRoot() &&
         system("unshare -m sh -c 'umount -l /proc && ! test -e /proc/self' 2>/dev/null") == 0;
}

RunOptions WithoutProc(bool as_nobody) {
  RunOptions options;
  // The wrapper has to start as root to unshare and unmount; setpriv drops the rights only after
  // that.
  options.as_nobody = false;
  std::string become = as_nobody
                           ? "setpriv --reuid=" + std::to_string(NobodyUid()) +
                                 " --regid=" + std::to_string(NobodyGid()) + " --clear-groups -- "
                           : "";
  // The last "sh" fills $0, so the program and its arguments become "$@". Each step replaces
  // itself by exec, which keeps the pid that StartQorvin returned: a kill and the exit status
  // concern qorvin itself.
  options.prefix = {"unshare", "-m", "--",
                    "sh",      "-c", "umount -l /proc && exec " + become + "\"$@\"",
                    "sh"};
  return options;
}

std::string AccessOf(const std::string& path) {
  char acl[4096];
  ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl);
  // errno is read here, before stat can overwrite it. A missing file gives "<error>" at first, but
  // the stat below turns that into "<missing>".
  std::string text = n >= 0             ? std::string(acl, static_cast<std::size_t>(n))
                     : errno == ENODATA ? "<no ACL>"
                                        : "<error>";
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "<missing>";
  // The mask keeps the permission bits with setuid, setgid and sticky. The number is printed in
  // decimal: mode 0644 reads 420.
  return text + " mode " + std::to_string(st.st_mode & 07777) + " owner " +
         std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
}

bool SetAcl(const std::string& args, const std::string& path) {
  return system(("setfacl " + args + " '" + path + "' 2>/dev/null").c_str()) == 0;
}

bool HasStrace() { return system("strace -V >/dev/null 2>&1") == 0; }

RunOptions UnderStrace(const std::string& injection) {
  RunOptions options;
  // Sending the trace to /dev/null keeps it out of the run's stderr, which tests compare. The pid
  // of such a run is strace's; ChildOf finds the program under it.
  options.prefix = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", injection};
  options.env = {"ASAN_OPTIONS=detect_leaks=0"};
  return options;
}

RunResult RunQorvinIn(const FaultTree& tree, const std::vector<std::string>& args,
                      const RunOptions& options) {
  return FinishQorvin(tree, StartQorvin(tree, args, options), options);
}

// Times and groups are not recorded, so a file rewritten with the same bytes, mode and owner
// counts as unchanged. lstat describes a link itself, and only regular files get a size and
// digest.
Snapshot SnapshotOf(const FaultTree& tree) {
  Snapshot snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(tree.root)) {
    struct stat st;
    lstat(entry.path().c_str(), &st);
    std::string description = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid);
    if (S_ISREG(st.st_mode))
      description += " " + std::to_string(st.st_size) + " " +
                     std::to_string(Digest(ReadBytes(entry.path().string())));
    snapshot[fs::relative(entry.path(), tree.root).string()] = description;
  }
  return snapshot;
}

std::string Listing(const FaultTree& tree, const std::string& relative) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(tree.Path(relative)))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, hence the sort. The FD directory of a fresh tree gives
  // "FOLDER.FD SETUP.FD", an empty one gives "".
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}
