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

// The start of qorvin with `args` in the directory `dir`, for a test that
// changes more of it.
inline ProgramStart QorvinStart(const std::string& dir, const std::vector<std::string>& args) {
  ProgramStart start;
  start.binary = QORVIN_BINARY;
  start.args = args;
  start.dir = dir;
  return start;
}

// Runs qorvin with `args` in the directory `dir`.
inline QorvinRun RunQorvin(const std::string& dir, const std::vector<std::string>& args,
                           const QorvinLimits& limits = {}) {
  ProgramStart start = QorvinStart(dir, args);
  start.file_size_limit = limits.file_size;
  return HostRunProgram(start);
}

#ifdef QORVIN_INSPECT_BINARY
inline ProgramStart InspectStart(const std::string& dir, const std::vector<std::string>& args) {
  ProgramStart start = QorvinStart(dir, args);
  start.binary = QORVIN_INSPECT_BINARY;
  return start;
}

// Runs qorvin-inspect in the same way.
inline QorvinRun RunInspect(const std::string& dir, const std::vector<std::string>& args) {
  return HostRunProgram(InspectStart(dir, args));
}
#endif
