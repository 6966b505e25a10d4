// Host texts on Windows: UTF-8 inside the program,
// code page 437 turned into it; both slashes separate, and a drive
// letter's colon ends the drive.
#include "host/host_text.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "host/wide_text-win32.h"
#include "text/cp437.h"

namespace {

// The console behind a stream, or nullptr for a file, a pipe or nothing.
HANDLE ConsoleOf(std::FILE* stream) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

}  // namespace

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

bool HostTextTakesUnicode(std::FILE*) { return true; }

bool HostWriteText(std::FILE* stream, std::string_view utf8) {
  HANDLE console = ConsoleOf(stream);
  if (console == nullptr) {
    errno = 0;
    return utf8.empty() ||
           (std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() && !std::ferror(stream));
  }
  // What the stream holds goes first, in its order.
  if (std::fflush(stream) != 0) return false;
  static wchar_t wide[4096];
  while (!utf8.empty()) {
    std::size_t taken = 0;
    std::size_t n = Utf8ToConsoleText(utf8, &taken, wide, sizeof wide / sizeof wide[0]);
    DWORD written = 0;
    if (!WriteConsoleW(console, wide, static_cast<DWORD>(n), &written, nullptr)) {
      errno = EIO;
      return false;
    }
    utf8.remove_prefix(taken);
  }
  return true;
}
