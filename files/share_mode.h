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

// The access-and-sharing byte passed to every open is TheFiles.open_mode
// (files_state.h), 2 at start; TheFiles.last_dos_error is the DOS error
// code of the last failed open.

// Sets the open mode for the kind (DOS 3 or later and DOS 1 and 2 differ); an
// unknown kind leaves it as it is.
void SetShareMode(std::uint8_t kind);
