// Runs the built qorvin as a script would: headless, standard output to a
// pipe, standard input from /dev/null; gives back what it printed and its
// exit status.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

struct QorvinRun {
  std::string out;  // standard output
  std::string err;  // standard error
  int exit_code = -1;  // -1 when it did not exit by itself
};

struct QorvinLimits {
  // The largest file the run may write (RLIMIT_FSIZE); 0 leaves it open.
  rlim_t file_size = 0;
};

namespace run_qorvin_detail {

// Reads both pipes to their ends, whichever fills first.
inline void DrainPipes(int out_fd, int err_fd, QorvinRun& run) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_count = 2;
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] inline void ExecChild(const std::string& dir, char** argv, int out_fd,
                                   int err_fd, const QorvinLimits& limits) {
  int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0)
    _exit(126);
  if (chdir(dir.c_str()) != 0) _exit(126);
  umask(022);  // so that the mode of a new FOLDER.FD is known
  if (limits.file_size > 0) {
    rlimit limit = {limits.file_size, limits.file_size};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace run_qorvin_detail

// Runs `binary` with `args` in the directory `dir`.
inline QorvinRun RunProgram(const std::string& binary, const std::string& dir,
                            const std::vector<std::string>& args,
                            const QorvinLimits& limits = {}) {
  std::vector<std::string> words = {binary};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0)
    run_qorvin_detail::ExecChild(dir, argv.data(), out_pipe[1], err_pipe[1], limits);

  close(out_pipe[1]);
  close(err_pipe[1]);
  QorvinRun run;
  run_qorvin_detail::DrainPipes(out_pipe[0], err_pipe[0], run);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

// Runs qorvin with `args` in the directory `dir`.
inline QorvinRun RunQorvin(const std::string& dir, const std::vector<std::string>& args,
                           const QorvinLimits& limits = {}) {
  return RunProgram(QORVIN_BINARY, dir, args, limits);
}
