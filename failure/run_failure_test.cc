// Tests of the failure record: the first failure is kept, and its line.
#include "failure/run_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

// Formats into a buffer of the size EndFailedRun uses, and checks each time that the returned
// count equals the length up to the terminating zero.
std::string LineOf(const StepFailure& failure) {
  char line[8192];
  std::size_t n = FormatFailureLine(failure, line, sizeof line);
  EXPECT_EQ(n, std::string(line).size());
  return line;
}

TEST(RunFailureTest, TheFirstFailureOfARunIsKept) {
  // The record is global and outlives a test, so without this a failure noted earlier in the same
  // process would be the one kept.
  ResetProgramForSteps();
  NoteStepFailure(FailedStep::ReadMailerSetup, "C:\\FD\\SETUP.FD", "/dos/fd/SETUP.FD",
                  "shorter than one record (14699 bytes)");
  // Dropped, because noted.step is already set: the step, path and line checked below still belong
  // to the first call.
  NoteStepFailure(FailedStep::ConvertBoards, "X", "/x", "the close after it");
  EXPECT_EQ(TheFailure.noted.step, FailedStep::ReadMailerSetup);
  EXPECT_EQ(TheFailure.noted.dos_path, std::string_view("C:\\FD\\SETUP.FD"));
  EXPECT_EQ(LineOf(TheFailure.noted),
            "qorvin: /dos/fd/SETUP.FD: shorter than one record (14699 bytes)");

  ResetProgramForSteps();
  EXPECT_EQ(TheFailure.noted.step, FailedStep::None);
  EXPECT_EQ(LineOf(TheFailure.noted), "");
}

TEST(RunFailureTest, TheLineNamesTheHostPathOrElseTheDosPath) {
  // Built by hand and passed straight to the formatter, so the failure kept in TheFailure plays no
  // part; host_path starts empty, which selects the DOS path.
  StepFailure failure;
  failure.step = FailedStep::ReadSystemStatus;
  failure.dos_path.assign("D:\\BBS\\STATUS.DAT");
  failure.reason.assign("drive not mapped");
  EXPECT_EQ(LineOf(failure), "qorvin: D:\\BBS\\STATUS.DAT: drive not mapped");
  failure.host_path.assign("/srv/bbs/STATUS.DAT");
  failure.reason.assign("No such file or directory");
  EXPECT_EQ(LineOf(failure), "qorvin: /srv/bbs/STATUS.DAT: No such file or directory");
  // Whose rights the step had stands beside the reason, apart from it.
  failure.as_owner.assign("bbs, the owner of STATUS.DAT");
  EXPECT_EQ(LineOf(failure),
            "qorvin: /srv/bbs/STATUS.DAT: No such file or directory (as bbs, the owner of "
            "STATUS.DAT)");
  EXPECT_EQ(failure.reason, std::string_view("No such file or directory"));
}

TEST(RunFailureTest, ALineLongerThanItsBufferIsCutInsideIt) {
  StepFailure failure;
  failure.step = FailedStep::ConvertBoards;
  failure.host_path.assign(std::string(4000, 'p'));
  failure.reason.assign("No space left on device");
  char line[100];
  // 100 bytes less the terminating zero give 99; the prefix takes 8 of them, leaving 91 of the
  // 4000 path characters. The reason is not reached, since formatting stops at the piece that was
  // cut.
  EXPECT_EQ(FormatFailureLine(failure, line, sizeof line), 99u);
  EXPECT_EQ(std::string(line), "qorvin: " + std::string(91, 'p'));
}

TEST(RunFailureTest, StepsHaveTheirNames) {
  EXPECT_EQ(FailedStepName(FailedStep::ReadSystemStatus), "ReadSystemStatus");
  EXPECT_EQ(FailedStepName(FailedStep::ReadConfiguration), "ReadConfiguration");
  EXPECT_EQ(FailedStepName(FailedStep::ReadMailerSetup), "ReadMailerSetup");
  EXPECT_EQ(FailedStepName(FailedStep::ConvertBoards), "ConvertBoards");
  EXPECT_EQ(FailedStepName(FailedStep::None), "");
}

}  // namespace
