// Runs the built qorvin and qorvin-inspect as a script would: headless,
// standard output to a pipe, standard input empty; gives back what each
// printed and its exit status.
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

// Runs qorvin with `args` in the directory `dir`.
inline QorvinRun RunQorvin(const std::string& dir, const std::vector<std::string>& args,
                           const QorvinLimits& limits = {}) {
  return HostRunProgram(QORVIN_BINARY, dir, args, limits.file_size);
}

#ifdef QORVIN_INSPECT_BINARY
// Runs qorvin-inspect in the same way.
inline QorvinRun RunInspect(const std::string& dir, const std::vector<std::string>& args) {
  return HostRunProgram(QORVIN_INSPECT_BINARY, dir, args);
}
#endif
