// For POSIX tests only: the unprivileged user that tests run
// programs as when they run as root.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/test_process.h"

// The user nobody and the group nogroup (or nobody), by their ids.
uid_t NobodyUid();
gid_t NobodyGid();

// As HostRunProgram, but as nobody when the tests run as root.
HostProgramRun HostRunProgramAsNobody(const std::string& binary, const std::string& dir,
                                      const std::vector<std::string>& args);
