// Tests of the built qorvin-inspect's report where the host's own paths are
// no DOS paths: a StatusDir given as a Linux path, and DOS drives that only
// DRIVE_ lines can map.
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
  EXPECT_TRUE(HasText(Flattened(report.out), " STATUS.DAT in StatusDir \"" + status_dir + "\" " +
                                                 status_dir + "/STATUS.DAT (found) "))
      << report.out;
  EXPECT_FALSE(HasText(report.out, status_dir + "\\")) << report.out;
}

// A drive that no DRIVE_ line maps: the last line sends the sysop to the
// DRIVE_ lines, or, where no QORVIN.CFG was found, to the directory that
// holds it.
TEST(InspectReport, AnUnmappedDriveEndsWithTheLinesThatMapDrives) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kConfigPath] = "FOLDER_PATH C:\\FD\r\n";
  WriteTree(dir.path, files);
  QorvinRun report = RunInspect(dir.path, {"BBS"});
  EXPECT_EQ(report.exit_code, 1);
  EXPECT_TRUE(EndsWith(report.out,
                       "qorvin would stop while reading SETUP.FD with:\n"
                       "  Unable to access SETUP.FD!\n"
                       "host path: none (the DOS path names a drive without a DRIVE_ line)\n"
                       "reason:    drive not mapped\n\n"
                       "Look at the DRIVE_ lines of QORVIN.CFG: that drive has none.\n"))
      << report.out;

  ScopedTempDir elsewhere;
  report = RunInspect(elsewhere.path, {"C:\\BBS"});
  EXPECT_EQ(report.exit_code, 1);
  EXPECT_TRUE(EndsWith(report.out,
                       "qorvin would stop while reading STATUS.DAT with:\n"
                       "  Unable to access STATUS.DAT!\n"
                       "host path: none (the DOS path names a drive without a DRIVE_ line)\n"
                       "reason:    drive not mapped (no QORVIN.CFG in " +
                           elsewhere.path +
                           ")\n\n"
                           "Run qorvin in the directory that holds QORVIN.CFG and its "
                           "DRIVE_ lines.\n"))
      << report.out;
}

}  // namespace
