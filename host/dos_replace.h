// The safe replace of a created file on POSIX, below the DOS
// handles, all of it on the place that one walk found (the held directory
// and the name in it): which file a create may replace, the locked
// temporary beside it, the permissions it takes over and the sweep of
// temporaries that killed runs left behind. Failures note their reason.
#pragma once

#include <cstdint>

#include "host/dos_walk-posix.h"

// Checks that the file of `place` may be replaced, or made when it is
// missing. Returns 0 or a DOS error code.
std::uint16_t CheckReplace(const HostPlace& place);

// Makes the locked temporary in the place's directory (after sweeping
// away stale ones); `temp_name` holds NAME_MAX + 1 characters. -1 with
// errno set.
int MakeTemporary(const HostPlace& place, char* temp_name);

// Gives the temporary the access ACL, owner, group and mode of the file
// named `name` in `dir_fd` that it replaces, or what a plain create would
// give a first file there; never a set-id or sticky bit, nor write for
// others. False with errno set when the ACL to keep cannot be kept.
bool TakePermissions(int fd, int dir_fd, const char* name);

// Puts the directory's entries on the disk, as far as the host lets.
void SyncDirectory(int dir_fd);
