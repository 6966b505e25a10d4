// Runs the built qorvin-inspect the way the end-to-end tests run qorvin:
// standard output and error to pipes, standard input from /dev/null.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/run_qorvin.h"

inline QorvinRun RunInspect(const std::string& dir, const std::vector<std::string>& args) {
  return RunProgram(QORVIN_INSPECT_BINARY, dir, args);
}
