// Tests of the built qorvin-inspect's report where the host's own paths are
// no DOS paths: a StatusDir given as a Linux path.
#include <gtest/gtest.h>

#include "tests/support/inspect_support.h"
#include "tests/support/run_programs.h"

namespace {

// "/home/sysop/dos/bbs" and "\STATUS.DAT" are never shown as one path.
TEST(InspectReport, AStatusDirOfTheHostIsShownAsGivenBesideStatusDat) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  const std::string status_dir = dir.path + "/BBS";
  QorvinRun report = RunInspect(dir.path, {status_dir});
  ASSERT_EQ(report.exit_code, 0) << report.out << report.err;
  EXPECT_NE(Flattened(report.out)
                .find(" STATUS.DAT in StatusDir \"" + status_dir + "\" " + status_dir +
                      "/STATUS.DAT (found) "),
            std::string::npos)
      << report.out;
  EXPECT_EQ(report.out.find(status_dir + "\\"), std::string::npos) << report.out;
}

}  // namespace
