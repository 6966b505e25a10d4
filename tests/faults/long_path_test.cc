// A directory argument longer than any host path: the run fails at its
// first step with its message, says on stderr that the name is too long,
// and changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/fault_support.h"

namespace {

TEST(FaultsLongPath, AnArgumentLongerThanTheHostCanHoldFailsCleanly) {
  FaultTree tree(FaultBoards(40));
  // Every name exists ("." is the tree's root), so only the length fails.
  std::string argument;
  while (argument.size() < 5000) argument += "./";
  argument += "BBS";
  Snapshot before = SnapshotOf(tree);

  RunResult run = RunQorvinIn(tree, {argument});

  EXPECT_EQ(run.exit_code, 1) << "signal " << run.signal;
  EXPECT_EQ(run.out, "Unable to access STATUS.DAT!\n");
  EXPECT_EQ(run.err.rfind("qorvin: ././", 0), 0u) << run.err;
  EXPECT_TRUE(HasText(run.err, ": File name too long\n")) << run.err;
  EXPECT_EQ(SnapshotOf(tree), before);
}

}  // namespace
