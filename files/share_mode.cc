// The open-mode kinds.
#include "files/share_mode.h"

#include "files/files_state.h"
#include "host/dos_files.h"

void SetShareMode(std::uint8_t kind) {
  // Access and sharing under DOS 3 and later; DOS 1 and 2 know access only.
  static constexpr std::uint8_t kSharing[5] = {0x20, 0x11, 0x02, 0x40, 0x41};
  static constexpr std::uint8_t kAccessOnly[5] = {0x00, 0x01, 0x02, 0x00, 0x01};
  if (kind > WriteDenyNone) return;
  TheFiles.open_mode = DosVersionMajor() >= 3 ? kSharing[kind] : kAccessOnly[kind];
}
