// The one reset of everything the program's steps keep between calls, for
// running them in-process (the tests, qorvin-inspect). Each layer keeps
// its state in one record and empties it in its own reset: the host's
// (host/host_state.h, with its platform's half), the screen's
// (screen/screen_state.h), the failure's (failure/run_failure.h), the
// files' (files/files_state.h) and the run's, which holds the pass
// (run/run_record.h). Buffers stand beside the records and mean something
// only as far as the records' counts say.
#pragma once

// Calls each layer's reset: every file closed, no fault planned, no drive
// mapped, no failure noted, no result in place, nothing of QORVIN.CFG
// read, the settle time 0 (read at once), the run's record and its pass
// empty, the memory console started on a fresh screen, and the program's
// end a ProgramEnded exception with no line for stderr. The next steps
// then run as in a fresh process, but that an identity taken stays.
void ResetProgramForSteps();
