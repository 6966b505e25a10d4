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
// The step that fails, the pause and the hook before the move are
// TheWin32Host.replace_faults (host_state-win32.h); DosResetFaults clears
// them.

// Whether the fault plan fails `step` now; if so the last error is set.
bool StepFails(DosReplaceStep step);
// Clears the replace's faults.
void ResetReplaceFaults();
// Errors of the replace's own, in the range Windows leaves to applications:
// the directory the move checked was replaced; a directory stands where
// the file to be replaced should be.
constexpr unsigned long kErrorFolderReplaced = 0x20000001;
constexpr unsigned long kErrorIsADirectory = 0x20000002;
