// Runs the built qorvin as a script would: headless, standard output to a
// pipe, standard input empty; gives back what it printed and its exit
// status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_process.h"

using QorvinRun = HostProgramRun;

struct QorvinLimits {
  // The largest file the run may write; 0 leaves it open.
  std::uint64_t file_size = 0;
};

// Runs `binary` with `args` in the directory `dir`.
inline QorvinRun RunProgram(const std::string& binary, const std::string& dir,
                            const std::vector<std::string>& args,
                            const QorvinLimits& limits = {}) {
  return HostRunProgram(binary, dir, args, limits.file_size);
}

// Runs qorvin with `args` in the directory `dir`.
inline QorvinRun RunQorvin(const std::string& dir, const std::vector<std::string>& args,
                           const QorvinLimits& limits = {}) {
  return RunProgram(QORVIN_BINARY, dir, args, limits);
}
