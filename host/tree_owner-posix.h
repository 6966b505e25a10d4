// The tree's owner on POSIX, found from the stat of STATUS.DAT and of
// the directory that holds it, and the change of identity to that owner.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "host/tree_owner.h"

// The user the tree of this STATUS.DAT belongs to: the file's owner, or,
// where the file is root's or has more than one name, the owner of its
// directory (a hard link to a root file, or to another user's, planted
// there must not give the run that owner's reach). The group is that
// of the user's password entry, or the file's (the directory's) where the
// user has none. This one rule decides whom a root run becomes and whom
// --systemd writes as User=.
TreeOwner TreeOwnerOf(const struct stat& file, const struct stat& directory);

// Notes the owner of the STATUS.DAT just found and, where the run was
// started as root, may change identity and has not yet, takes that
// owner's identity. 0, or a DOS code with the reason noted, when the
// identity could not be taken whole: the run must then read nothing.
std::uint16_t TakeTreeOwner(const struct stat& file, const struct stat& directory);
