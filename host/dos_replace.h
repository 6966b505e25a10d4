// HOST LAYER. The safe replace of a created file, below the DOS handles:
// which file a create may replace (links included), the locked temporary
// beside it, the permissions it takes over and the sweep of temporaries
// that killed runs left behind. Failures note their reason for messages.
#pragma once

#include <cstdint>

// Checks that the file at `host_path` (already resolved) may be replaced
// and finds the file it finally names: a symbolic link in its place is
// followed only when the link belongs to the running user or to the owner
// of the file the chain ends at. `final_path` holds PATH_MAX characters.
// Returns 0 or a DOS error code.
std::uint16_t FindReplaceTarget(const char* host_path, char* final_path);

// Makes the locked temporary beside `final_path` (after sweeping away
// stale ones); `temp_path` holds PATH_MAX characters. -1 with errno set.
int MakeTemporary(const char* final_path, char* temp_path);

// Gives the temporary the owner, group and mode of the file it replaces,
// or what a plain create would give a first file.
void TakePermissions(int fd, const char* final_path);

// Puts the directory entry of `path` on the disk, as far as the host lets.
void SyncDirectoryOf(const char* path);
