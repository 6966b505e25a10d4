// What the POSIX and Windows lookups of a DOS path share: the
// drive letter of a path, the texts no DOS path can be, and the host path
// under construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// 0 to 25 for a drive letter of either case, else -1.
int DosDriveIndex(char letter);

// Begins a lookup with an empty `host_path`: an empty DOS path, or one
// with a zero byte (the host would end it there), is refused with its
// reason noted; else 0.
std::uint16_t BeginLookup(std::string_view path, char* host_path);

// A DOS path with a drive letter read as DOS reads it: "." and ".." go by
// their names alone, and ".." never climbs above the drive's root
// (C:\..\X is C:\X, however many are written), so that no text of the
// BBS's files can name a host directory outside a drive. `*path` becomes
// the collapsed text, made in `out`, where it has such names. A path
// without a drive letter is the host's own and keeps its meaning, and so
// does a Windows drive's path relative to its current directory (C:..).
// False, with the reason noted, when the text does not fit in `out`.
bool DosCollapseDots(std::string_view* path, char* out, std::size_t capacity);

// Lets go of the directories held by DosHoldDriveRoots and
// HostHoldDirectory (POSIX; Windows holds none).
void HostForgetHeldDirectories();

// A host path under construction; fails when it would not fit.
struct PathBuilder {
  char* out;
  std::size_t capacity;
  std::size_t len = 0;
  bool overflow = false;

  void Append(std::string_view part);
};
