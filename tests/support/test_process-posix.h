// For POSIX tests only: the unprivileged user that tests run programs as
// when they run as root, and a start that the caller waits for itself.
#pragma once

#include <sys/types.h>

#include "tests/support/test_process.h"

// The user nobody and the group nogroup (or nobody), by their ids.
uid_t NobodyUid();
gid_t NobodyGid();

// Starts the program with standard input from /dev/null and standard
// output and error on `out_fd` and `err_fd` (which the caller closes);
// returns its pid. Everything the child needs is made before the fork, so
// that a test with threads of its own can start programs too.
pid_t StartProgram(const ProgramStart& start, int out_fd, int err_fd);
