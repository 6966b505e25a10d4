// HOST LAYER (Windows). Host texts on Windows: both slashes separate, and
// a drive letter's colon ends the drive.
#include "host/host_text.h"

std::size_t HostNameStart(std::string_view path) {
  std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
}
