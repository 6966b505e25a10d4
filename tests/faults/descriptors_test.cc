// qorvin started with some of its standard descriptors closed (as a cron
// line with <&- or >&- does): the files it opens must not take their
// numbers, so FOLDER.FD is exactly what a normal run writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fault_support.h"

namespace {

TEST(FaultsDescriptors, EveryMixOfClosedStandardDescriptorsWritesTheSameFolder) {
  std::string boards = FaultBoards(40);
  std::string expected = ReferenceFolder(boards);
  for (int mask = 1; mask < 8; ++mask) {
    RunOptions options;
    std::string closed;
    for (int fd = 0; fd < 3; ++fd) {
      if ((mask & (1 << fd)) == 0) continue;
      options.closed_fds.push_back(fd);
      closed.append(" ").append(std::to_string(fd));
    }
    SCOPED_TRACE("closed:" + closed);
    FaultTree tree(boards);

    RunResult run = RunQorvinIn(tree, {"BBS"}, options);

    EXPECT_EQ(run.exit_code, 0) << "signal " << run.signal;
    EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
    EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
    // An open standard output still gets the whole transcript.
    if ((mask & 2) == 0) {
      EXPECT_EQ(run.out, kDone);
    }
  }
}

}  // namespace
