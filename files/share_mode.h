// The open modes: which access and sharing every open of an existing file
// asks for, kept in one process-wide byte as DOS does.
#pragma once

#include <cstdint>

enum ShareMode : std::uint8_t {
  ReadDenyWrite = 0,
  WriteDenyAll = 1,
  ReadWriteCompatible = 2,
  ReadDenyNone = 3,
  WriteDenyNone = 4,
};

// The access-and-sharing byte passed to every open; 2 at start.
extern std::uint8_t OpenMode;
// The DOS error code of the last failed open, 0 after a good one.
extern std::uint16_t LastDosError;

// Sets OpenMode for the kind (DOS 3 or later and DOS 1 and 2 differ); an
// unknown kind leaves it as it is.
void SetShareMode(std::uint8_t kind);
