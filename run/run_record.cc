// The run's record and its inputs.
#include "run/run_record.h"

#include "files/mailer_setup.h"
#include "run/identity.h"
#include "screen/header_banner.h"

RunRecord TheRun;

void ResetRun() {
  // The pass goes first: assigning an empty record over it would lose track of the files it still
  // holds open.
  ResetBoardPass(TheRun.pass);
  TheRun = RunRecord();
}

void ReadRunInputs(RunRecord& run) {
  ReadCallerInputs();
  ReadTreeInputs(run);
}

void ReadCallerInputs() {
  TakeConfigFile();
  ReadDriveMappings();
  DosHoldDriveRoots();
}

void ReadTreeInputs(RunRecord& run) {
  ReadSystemStatus(run.StatusDir, run.status);
  // Set only once the step has returned, so a failure in ReadConfiguration leaves StatusRead here,
  // with the banner already drawn.
  run.reached = RunStage::StatusRead;
  HeaderBanner("MBOARDS.DAT To FOLDER.FD", ProgramName, BbsVersion, ReleaseDate, ProgramVersion);
  ReadConfiguration(run.settings);
  run.board_dir_choice = ChooseMessageDataDir(run.status, run.settings);
  run.reached = RunStage::ConfigRead;
  ReadMailerSetup(run.settings);
  run.reached = RunStage::SetupRead;
}
