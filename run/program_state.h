// The one reset of everything the program's steps keep between calls, for
// running them in-process (the tests, qorvin-inspect): each new piece of
// state is reset here and nowhere else.
#pragma once

// Closes every file, clears the fault plan, the drive mappings, the open
// mode and the last DOS error, the run's record, its pass and its failure
// record,
// starts the memory console on a fresh screen, and turns the program's end
// into a ProgramEnded exception with no line for stderr.
void ResetProgramForSteps();
