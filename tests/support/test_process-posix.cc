// For tests only: temporary directories and program runs on
// POSIX (fork and exec, both outputs drained through poll), as ourselves
// or as nobody.
#include "tests/support/test_process-posix.h"
#include "tests/support/test_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// Reads both pipes to their ends, whichever fills first, and closes them.
void DrainPipes(int out_fd, int err_fd, HostProgramRun& run) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_count = 2;
  while (open_count > 0) {
    // A failed poll, for instance one interrupted by a signal, is simply tried again.
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // poll ignores negative descriptors, which is how a finished pipe drops out. A hangup is
      // reported without being asked for, so any nonzero revents leads to a read.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        // End of file and a read error both end this pipe.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  run.out_bytes = run.out;
}

// How a child starts besides its directory and standard files.
struct ChildSetup {
  std::uint64_t file_size_limit = 0;
  bool as_nobody = false;  // when the tests run as root
  uid_t uid = 0;           // nobody's ids, looked up before the fork
  gid_t gid = 0;
};

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(const std::string& dir, char** argv, int out_fd, int err_fd,
                            const ChildSetup& setup) {
  int null_fd = open("/dev/null", O_RDONLY);
  // The pipe ends are close-on-exec, but copies made by dup2 are not, so just 0, 1 and 2 carry
  // over from these.
  if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0)
    _exit(126);
  // The user id changes last, while the privilege for the group calls is still there. The chdir
  // below then runs as nobody, so dir must be open to that user.
  if (setup.as_nobody && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(setup.gid) != 0 || setuid(setup.uid) != 0))
    _exit(126);
  if (chdir(dir.c_str()) != 0) _exit(126);
  umask(022);  // so that the mode of a new FOLDER.FD is known
  if (setup.file_size_limit > 0) {
    rlimit limit = {setup.file_size_limit, setup.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  // No PATH search; a relative binary path would be resolved from dir, which is already the
  // current directory.
  execv(argv[0], argv);
  _exit(127);
}

HostProgramRun RunChild(const std::string& binary, const std::string& dir,
                        const std::vector<std::string>& args, const ChildSetup& setup) {
  std::vector<std::string> words = {binary};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once words is complete, since growing it could move the strings.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) ExecChild(dir, argv.data(), out_pipe[1], err_pipe[1], setup);

  // While the parent held these write ends, the pipes would never report their end and DrainPipes
  // would not return.
  close(out_pipe[1]);
  close(err_pipe[1]);
  HostProgramRun run;
  // Draining precedes waitpid: a child blocked on a full pipe could not exit.
  DrainPipes(out_pipe[0], err_pipe[0], run);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A run ended by a signal leaves exit_code at its initial value.
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace

std::string HostMakeTempDir(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

bool HostCanLimitFileSize() { return true; }

HostProgramRun HostRunProgram(const std::string& binary, const std::string& dir,
                              const std::vector<std::string>& args,
                              std::uint64_t file_size_limit) {
  ChildSetup setup;
  setup.file_size_limit = file_size_limit;
  return RunChild(binary, dir, args, setup);
}

uid_t NobodyUid() {
  const passwd* entry = getpwnam("nobody");
  return entry ? entry->pw_uid : 65534;
}

gid_t NobodyGid() {
  // The group's name differs between systems, so both are tried before the fixed number.
  const group* entry = getgrnam("nogroup");
  if (entry == nullptr) entry = getgrnam("nobody");
  return entry ? entry->gr_gid : 65534;
}

HostProgramRun HostRunProgramAsNobody(const std::string& binary, const std::string& dir,
                                      const std::vector<std::string>& args) {
  ChildSetup setup;
  // Takes effect only under root; otherwise the child keeps the caller's user.
  setup.as_nobody = true;
  setup.uid = NobodyUid();
  setup.gid = NobodyGid();
  return RunChild(binary, dir, args, setup);
}

HeldFile::~HeldFile() = default;

void HoldAgainstWriters(const std::string& name, HeldFile&) {
  // The link leads to the running test executable, which Linux refuses to open for writing
  // (ETXTBSY), even for root. The name must not exist yet, or create_symlink throws.
  std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe"), name);
}
