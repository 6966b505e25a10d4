// Tests of the one reset: whatever a run left behind, the next in-process
// run starts as the program does.
#include "run/program_state.h"

#include <gtest/gtest.h>

#include "failure/run_failure.h"
#include "files/files_state.h"
#include "files/share_mode.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "host/process.h"
#include "host/tree_owner.h"
#include "run/run_sequence.h"
#include "screen/console.h"
#include "tests/support/test_support.h"

namespace {

TEST(ProgramStateTest, ResetUndoesWhatAFailedRunLeft) {
  ScopedTempDir dir;
  ResetProgramForSteps();
  WriteFileBytes("QORVIN.CFG", "DRIVE_C /somewhere\r\n");
  TheHost.faults.read_fails_at = 7;
  DosPretendVersion(2);
  TheFiles.open_mode = 0x40;
  TheFiles.last_dos_error = 5;
  MemoryConsoleAddKey(10, 'x');
  HostAllowOwnerIdentity(true);
  ASSERT_EQ(ExitCodeOf([] { RunSequence(1, "NOWHERE"); }), kExitFailure);
  ASSERT_EQ(TheFailure.noted.step, FailedStep::ReadSystemStatus);
  ASSERT_FALSE(TheHost.memory.messages.empty());
  ASSERT_FALSE(DosDriveRoot('C').empty());
  ASSERT_NE(DosLastFailureKind(), DosFailureKind::None);
  // A note that the run's end left on the screen, over a text.
  ConsoleSetWindow(1, 1, 80, 25);
  ConsoleWrite("Left on the screen");
  ConsoleSetWindow(1, 1, 80, 25);
  ConsoleShowNote("Waiting");

  ResetProgramForSteps();

  EXPECT_EQ(TheFailure.noted.step, FailedStep::None);
  EXPECT_TRUE(TheFailure.noted.dos_path.empty());
  EXPECT_TRUE(DosDriveRoot('C').empty());
  EXPECT_EQ(TheHost.faults.read_fails_at, 0);
  EXPECT_EQ(TheHost.faults.opens, 0);
  EXPECT_EQ(DosVersionMajor(), 7);
  EXPECT_EQ(TheFiles.open_mode, 2);
  EXPECT_EQ(TheFiles.last_dos_error, 0);
  EXPECT_EQ(TheHost.memory.messages, "");
  EXPECT_EQ(MemoryConsoleUnreadKeys(), 0);
  EXPECT_EQ(TheHost.cells.text_color, 7);
  EXPECT_EQ(TheHost.cells.background, 0);
  EXPECT_STREQ(DosLastFailureReason(), "");
  EXPECT_STREQ(DosLastHostPath(), "");
  EXPECT_EQ(DosLastFailureKind(), DosFailureKind::None);
  EXPECT_FALSE(HostOwnerIdentityAllowed());
  // The note is forgotten: nothing of it comes back on the fresh screen.
  ConsoleEraseNote();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ConsoleRowText(row), std::string(80, ' '));
  // The end of a run is thrown, not the end of the test program.
  EXPECT_EQ(ExitCodeOf([] { EndProgram(kExitFailure); }), kExitFailure);
}

}  // namespace
