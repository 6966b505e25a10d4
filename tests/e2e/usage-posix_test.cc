// End to end under a POSIX shell: qorvin's --help and --version lost on a
// full device end as a failure, with the reason.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_programs.h"
#include "tests/support/test_support.h"

namespace {

TEST(E2eHelp, AFailedWriteEndsWithStatusOne) {
  ScopedTempDir dir;
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    std::string line = "exec " + ShellCommandOf(QorvinStart(dir.path, {option}));
    QorvinRun full = HostRunTool("/bin/sh", dir.path, {"-c", line + " >/dev/full"});
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.err, "qorvin: write error: No space left on device\n");
    QorvinRun null = HostRunTool("/bin/sh", dir.path, {"-c", line + " >/dev/null"});
    EXPECT_EQ(null.exit_code, 0) << null.err;
    EXPECT_EQ(null.err, "");
  }
}

}  // namespace
