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

// A host path under construction; fails when it would not fit.
struct PathBuilder {
  char* out;
  std::size_t capacity;
  std::size_t len = 0;
  bool overflow = false;

  void Append(std::string_view part);
};
