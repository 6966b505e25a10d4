// The record of a run, the run layer's state: what the run sequence owns
// for its whole length and hands each step, how far the reading of the
// inputs got, and the pass over MBOARDS.DAT. qorvin and qorvin-inspect
// fill it by the same steps.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/convert_boards.h"
#include "files/converter_settings.h"
#include "files/system_status.h"

// The last step of the inputs that has returned.
enum class RunStage : std::uint8_t { Started, StatusRead, ConfigRead, SetupRead };

struct RunRecord {
  // The argument as the user typed it, whole and in its case: host names
  // have case, and the lookup finds a DOS name of any case by itself.
  std::string_view StatusDir;
  SystemStatusRecord status{};
  BoardDirChoice board_dir_choice = BoardDirChoice::BoardListDir;
  ConverterSettings settings;
  RunStage reached = RunStage::Started;
  BoardPass pass;  // the run's (Write, Compare), or a forecast's
};

// The run of the program.
extern RunRecord TheRun;

// Closes what the run's pass holds and empties the record, as before a
// first run (a failure ends a pass with its files open).
void ResetRun();

// Reads the run's inputs in the run's order into `run`, whose StatusDir is
// set: QORVIN.CFG read whole, before anything of the tree is opened; its
// drive mappings (so that a DOS path such as C:\BBS can be followed);
// STATUS.DAT; the banner; the rest of QORVIN.CFG applied; the choice of
// MessageDataDir and SETUP.FD. Ends the run on any failure, `reached`
// saying how far it got.
void ReadRunInputs(RunRecord& run);
// Its two halves. What the user who started the run gives, read with that
// user's rights: QORVIN.CFG whole, its drive mappings, and the directory
// of each drive. Then the tree from STATUS.DAT on, whose open may take the
// tree owner's identity (host/tree_owner.h).
void ReadCallerInputs();
void ReadTreeInputs(RunRecord& run);
