// The safe replace of a created file, below the DOS
// handles: whether the old file may be replaced, the temporary beside it,
// the attributes it takes over, and the move into place, tried again while
// another program holds the old file. Calls give a Win32 error, 0 on
// success.
#pragma once

#include <windows.h>

// Whether a file may be put at `final_path` (absolute, in the long form):
// its directory is there, and the old file, if any, is a plain file, not
// read-only, that this user may delete and that no other program holds
// open, whatever sharing it grants (ERROR_SHARING_VIOLATION then).
DWORD CheckTarget(const wchar_t* final_path);

// Makes the temporary beside `final_path` (after sweeping away those that
// killed runs left), open for writing and for nobody's delete, and opens
// the directory it is in as `*dir`, held so that it cannot be renamed or
// removed until the move. INVALID_HANDLE_VALUE with the last error set.
HANDLE MakeTemporary(const wchar_t* final_path, wchar_t* temp_path, HANDLE* dir);

// The old file's archive, hidden and system attributes, for its successor;
// a first file is a plain one.
DWORD AttributesToKeep(const wchar_t* final_path);

// Moves the closed temporary over the old file, the end signals held over
// each try, once `dir` is still the directory that `final_path` names. A
// file held by another program is tried again, a few seconds long.
DWORD MoveIntoPlace(const wchar_t* temp_path, const wchar_t* final_path, HANDLE dir);
