// HOST LAYER (Windows). What the Windows file layer adds to dos_files.h
// for tests: a fault hook for each step of the replace, to show that every
// failure keeps the old file.
#pragma once

enum class DosReplaceStep {
  None,
  Flush,       // FlushFileBuffers of the new file
  Attributes,  // giving it the old file's attributes
  Move,        // MoveFileExW over the old file
};
// The step that fails (with a write fault); DosResetFaults clears it.
extern DosReplaceStep DosReplaceFailsAt;
