// The one walk that finds a file's place on POSIX: a name at a
// time from a held directory, never through a link unchecked, so that what
// was looked up is what is then opened, made, renamed or removed. The link
// rule: a symbolic link met anywhere (a directory of the path, the file's
// own name, a name inside a link's text) is followed only when it belongs
// to the effective user, to root, or to the owner of what it finally names,
// and only when it has one name: a hard link to another's link is refused.
#pragma once

#include <limits.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/host_place-posix.h"

void ClosePlace(HostPlace& place);

// The DOS lookup built on these steps is WalkDosPath (dos_path-posix.h).

// Walks a host path (names exact) to an existing entry, with the same rule.
std::uint16_t WalkHostPath(const char* path, HostPlace* place);

// Opens the file of a walk with these open flags: a plain file only, and
// the very one the walk found. -1 with the reason noted and its DOS code
// in *status.
int OpenPlace(const HostPlace& place, int flags, std::uint16_t* status);

// ---- The steps, for the DOS lookup ---------------------------------------
// Each gives 0, an errno value, kWalkRefused for a link the rule refuses
// by its owner, or kWalkRefusedNamed for a link with more than one name.
inline constexpr int kWalkRefused = -1;
inline constexpr int kWalkRefusedNamed = -2;

// A handle to start from: the root for "/", else the current directory.
int OpenWalkStart(bool absolute);
// One name in a held directory, its link (if it is one) followed by the
// rule; `links` counts the links followed, within the host's limit.
int WalkName(int dir_fd, const char* name, int* links, HostPlace* out);
// A host path's text from a held directory (or from the root).
int WalkText(int dir_fd, const char* text, int* links, HostPlace* out);
// Takes the handle of a place that is a directory (ENOENT, ENOTDIR else),
// closing the place; -1 with errno set on failure.
int EnterPlace(HostPlace& place);
// Notes the reason of a step's failure and returns the DOS code.
std::uint16_t NoteWalkFailure(int error, bool last);
