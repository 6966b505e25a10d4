// What the Windows file layer adds to dos_files.h
// for tests: a fault hook for each step of the replace, to show that every
// failure keeps the old file, and hooks on the wait and the move.
#pragma once

enum class DosReplaceStep {
  None,
  Flush,       // FlushFileBuffers of the new file
  Attributes,  // giving it the old file's attributes
  Move,        // MoveFileExW over the old file
};
// The step that fails (with a write fault); DosResetFaults clears it.
extern DosReplaceStep DosReplaceFailsAt;
// The pause between two tries of the move while another program holds the
// old file: Sleep, unless a test counts the time on a clock of its own.
extern void (*DosReplacePause)(unsigned milliseconds);
// Runs just before the move, for a test that changes the folder meanwhile.
extern void (*DosBeforeMove)();

// Whether the fault plan fails `step` now; if so the last error is set.
bool StepFails(DosReplaceStep step);
// Clears the hooks above.
void ResetReplaceFaults();
// Errors of the replace's own, in the range Windows leaves to applications:
// the directory the move checked was replaced; a directory stands where
// the file to be replaced should be.
constexpr unsigned long kErrorFolderReplaced = 0x20000001;
constexpr unsigned long kErrorIsADirectory = 0x20000002;
