// qorvin-inspect where a POSIX host differs: a drive with no DRIVE_ line
// has no host directory at all (on Windows it is the Windows drive).
#include <gtest/gtest.h>

#include <string>

#include "inspect/tree_facts.h"
#include "tests/support/inspect_support.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_support.h"

namespace {

TEST(InspectTree, AnUnmappedDriveFailsWithNoHostPath) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = "FOLDER_PATH C:\\FD\r\n";
  WriteTree(dir.path, files);
  ResetProgramForSteps();
  TreeFacts facts = InspectTree("BBS");
  ASSERT_TRUE(facts.failure);
  EXPECT_EQ(facts.failure->step, FailedStep::ReadMailerSetup);
  EXPECT_EQ(facts.failure->messages, "Unable to access SETUP.FD!\n");
  EXPECT_EQ(facts.failure->host_path, "");

  QorvinRun qorvin = RunQorvin(dir.path, {"BBS"});
  EXPECT_EQ(qorvin.exit_code, 1);
  EXPECT_TRUE(EndsWith(qorvin.out, "Unable to access SETUP.FD!\n")) << qorvin.out;
  QorvinRun inspect = RunInspect(dir.path, {"BBS"});
  EXPECT_EQ(inspect.exit_code, 1);
  EXPECT_TRUE(HasText(inspect.out, "host path: none")) << inspect.out;
}

}  // namespace
