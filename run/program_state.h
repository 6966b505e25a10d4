// The one reset of everything the program's steps keep between calls, for
// running them in-process (the tests, qorvin-inspect). The run's own state
// is one record (run/run_record.h), reset by assigning it afresh; what the
// layers below keep is emptied by each one's own reset, all called here.
#pragma once

// Closes every file, forgets the last failure and whether a result is in
// place, clears the fault plan, the drive mappings, the open
// mode and the last DOS error, sets the settle time to 0 (read at once)
// and forgets its waits, the run's record, its pass and its failure
// record (the failure line plain ASCII again),
// starts the memory console on a fresh screen, and turns the program's end
// into a ProgramEnded exception with no line for stderr.
void ResetProgramForSteps();
