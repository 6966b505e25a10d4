// HOST LAYER (Windows). Host texts on Windows: UTF-8 inside the program,
// code page 437 turned into it; both slashes separate, and a drive
// letter's colon ends the drive.
#include "host/host_text.h"

#include <cstdint>

#include "text/cp437.h"

bool DosTextToHost(std::string_view text, DosCharset charset, char* out, std::size_t capacity,
                   std::string_view* host_text) {
  std::size_t len = 0;
  for (char c : text) {
    char bytes[4] = {c};
    int n = 1;
    auto code = static_cast<std::uint8_t>(c);
    if (charset == DosCharset::Cp437 && code >= 0x80) n = Cp437ToUtf8(code, bytes);
    if (len + static_cast<std::size_t>(n) > capacity) return false;
    for (int i = 0; i < n; ++i) out[len++] = bytes[i];
  }
  *host_text = std::string_view(out, len);
  return true;
}

std::size_t HostNameStart(std::string_view path) {
  std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
}
