// Runs the built qorvin-inspect the way the end-to-end tests run qorvin:
// standard output and error to pipes, standard input from /dev/null.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/run_qorvin.h"

inline QorvinRun RunInspect(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> words = {QORVIN_INSPECT_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0)
    run_qorvin_detail::ExecChild(dir, argv.data(), out_pipe[1], err_pipe[1], QorvinLimits());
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
