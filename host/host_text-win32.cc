// Host texts on Windows: UTF-8 inside the program,
// code page 437 turned into it; both slashes separate, and a drive
// letter's colon ends the drive. Text goes out as a console, a pipe or a
// file takes it.
#include "host/host_text.h"

#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstdint>

#include "host/wide_text-win32.h"
#include "text/cp437.h"

namespace {

HANDLE HandleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// The console behind a stream, or nullptr for a file, a pipe or nothing.
HANDLE ConsoleOf(std::FILE* stream) {
  HANDLE handle = HandleOf(stream);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

// The code page that text for a pipe is written in: the output code page of
// the program's console, which the console programs reading the pipe take
// it in; 0 for UTF-8 as it is: a file, no console (a service, mintty's
// pipes), or a console in UTF-8. Nothing but the console decides.
UINT PipeCodePage(std::FILE* stream) {
  HANDLE handle = HandleOf(stream);
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_PIPE) return 0;
  UINT page = GetConsoleOutputCP();  // 0 without a console
  return page == CP_UTF8 || !IsValidCodePage(page) ? 0 : page;
}

bool WriteBytes(std::FILE* stream, std::string_view bytes) {
  errno = 0;
  if (bytes.empty()) return true;
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && !std::ferror(stream);
}

// UTF-8 text written in code page `page`, a piece at a time.
bool WriteInCodePage(std::FILE* stream, std::string_view utf8, UINT page) {
  static char bytes[16384];
  while (!utf8.empty()) {
    std::size_t taken = 0;
    std::size_t n = Utf8ToCodePage(utf8, page, &taken, bytes, sizeof bytes);
    if (taken == 0) {
      errno = EILSEQ;
      return false;
    }
    if (!WriteBytes(stream, std::string_view(bytes, n))) return false;
    utf8.remove_prefix(taken);
  }
  return true;
}

// On a console through its Unicode call; else the bytes, or, when
// `in_code_page`, a pipe's text in the console's code page.
bool WriteText(std::FILE* stream, std::string_view utf8, bool in_code_page) {
  HANDLE console = ConsoleOf(stream);
  if (console == nullptr) {
    UINT page = in_code_page ? PipeCodePage(stream) : 0;
    return page == 0 ? WriteBytes(stream, utf8) : WriteInCodePage(stream, utf8, page);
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
  return WriteText(stream, utf8, true);
}

bool HostWriteUtf8(std::FILE* stream, std::string_view utf8) {
  return WriteText(stream, utf8, false);
}
