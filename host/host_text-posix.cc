// Host texts on POSIX systems: any bytes, kept as they
// are whatever their origin; '/' alone separates.
#include "host/host_text.h"

#include <cerrno>
#include <cstring>

#include "host/host_fs.h"

// Text passes through byte for byte, whatever the charset; the view handed back points into the
// caller's buffer, so it lasts only as long as that does.
bool DosTextToHost(std::string_view text, DosCharset, char* out, std::size_t capacity,
                   std::string_view* host_text) {
  if (text.size() > capacity) return false;
  std::memcpy(out, text.data(), text.size());
  *host_text = std::string_view(out, text.size());
  return true;
}

std::size_t HostNameStart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  // "FD/" gives 3, the path's length, hence an empty name.
  return slash == std::string_view::npos ? 0 : slash + 1;
}

bool HostTextTakesUnicode(std::FILE*) { return HostLocaleIsUtf8(); }

bool HostWriteText(std::FILE* stream, std::string_view utf8) {
  if (utf8.empty()) return true;
  // Cleared so that a stale number is not taken for this write's error.
  errno = 0;
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() && !std::ferror(stream);
}

bool HostWriteUtf8(std::FILE* stream, std::string_view utf8) { return HostWriteText(stream, utf8); }
