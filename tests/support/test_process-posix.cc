// For tests only: temporary directories and program runs on POSIX (fork
// and exec, both outputs drained through poll), as ourselves or as
// another user.
#include "tests/support/test_process-posix.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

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

// The program's path as exec finds it: a word without a slash is looked
// for on PATH here, before the fork.
std::string Executable(const std::string& word) {
  if (word.find('/') != std::string::npos) return word;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = (end > at ? dirs.substr(at, end - at) : ".") + "/" + word;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return word;  // exec fails with 127, as a shell's would
}

// The environment with the start's settings in place of any of the same
// name.
std::vector<std::string> EnvironmentOf(const ProgramStart& start) {
  std::vector<std::string> settings;
  for (char** entry = environ; *entry != nullptr; ++entry) settings.emplace_back(*entry);
  for (const std::string& setting : start.env) {
    std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(settings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
    settings.push_back(setting);
  }
  return settings;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Everything the child does, made ready in the parent.
struct ChildPlan {
  std::string dir, executable;
  std::vector<std::string> words, settings;
  std::vector<char*> argv, envp;
  bool change_user = false;
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

ChildPlan PlanOf(const ProgramStart& start) {
  ChildPlan plan;
  plan.dir = start.dir;
  plan.words = ProgramWords(start);
  plan.executable = Executable(plan.words[0]);
  plan.settings = EnvironmentOf(start);
  plan.argv = Pointers(plan.words);
  plan.envp = Pointers(plan.settings);
  plan.change_user = start.user != RunAsUser::Self && geteuid() == 0;
  if (start.user == RunAsUser::Nobody) {
    plan.uid = NobodyUid();
    plan.gid = NobodyGid();
  } else if (start.user == RunAsUser::Ids) {
    plan.uid = start.uid;
    plan.gid = start.gid;
    plan.groups.assign(start.groups.begin(), start.groups.end());
  }
  return plan;
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(const ChildPlan& plan, const ProgramStart& start, int out_fd,
                            int err_fd) {
  int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(126);
  // Every signal as a fresh login shell gives it: at its default, unblocked.
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    sigaction(signal_number, &default_action, nullptr);
  struct sigaction ignore_action = {};
  ignore_action.sa_handler = SIG_IGN;
  for (int signal_number : start.ignored_signals) sigaction(signal_number, &ignore_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // The directory is entered first: a test may leave it closed to the user.
  if (chdir(plan.dir.c_str()) != 0) _exit(126);
  umask(022);  // so that the mode of a new FOLDER.FD is known
  if (start.file_size_limit > 0) {
    rlimit limit = {start.file_size_limit, start.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (plan.change_user && (setgroups(plan.groups.size(), plan.groups.data()) != 0 ||
                           setgid(plan.gid) != 0 || setuid(plan.uid) != 0))
    _exit(126);
  for (int fd : start.closed_fds) close(fd);
  execve(plan.executable.c_str(), plan.argv.data(), plan.envp.data());
  _exit(127);
}

}  // namespace

std::string HostMakeTempDir(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

bool HostCanLimitFileSize() { return true; }

pid_t StartProgram(const ProgramStart& start, int out_fd, int err_fd) {
  ChildPlan plan = PlanOf(start);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) ExecChild(plan, start, out_fd, err_fd);
  return pid;
}

HostProgramRun HostRunProgram(const ProgramStart& start) {
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = StartProgram(start, out_pipe[1], err_pipe[1]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  HostProgramRun run;
  DrainPipes(out_pipe[0], err_pipe[0], run);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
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

HeldFile::~HeldFile() = default;

void HoldAgainstWriters(const std::string& name, HeldFile&) {
  std::vector<std::string> emulator = EmulatorWords();
  std::filesystem::create_symlink(emulator.empty() ? std::filesystem::read_symlink("/proc/self/exe")
                                                   : std::filesystem::path(emulator[0]),
                                  name);
}
