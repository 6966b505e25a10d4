// FileExists where names that differ only in case can stand side by side,
// as on a POSIX file system: the exact name counts, a case-blind match of
// two does not.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "text/string_helpers.h"

namespace {

TEST(FileExistsPosixTest, TwinsInOtherCaseCountOnlyByTheirExactName) {
  ResetProgramForSteps();
  ScopedTempDir dir;
  WriteFileBytes("twin.dat", "");
  WriteFileBytes("TWIN.DAT", "");
  EXPECT_TRUE(FileExists("TWIN.DAT"));
  EXPECT_TRUE(FileExists("twin.dat"));
  EXPECT_FALSE(FileExists("Twin.dat"));  // ambiguous
  ResetProgramForSteps();
}

}  // namespace
