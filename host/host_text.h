// HOST LAYER. Host texts as each platform has them: a DOS path text made
// host text, and where the last name of a host path begins.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/dos_files.h"

// The DOS text as host text, made in `out` and given as `host_text`: on
// POSIX the bytes as they are, on Windows UTF-8 (code page 437 turned into
// it). False when it does not fit.
bool DosTextToHost(std::string_view text, DosCharset charset, char* out, std::size_t capacity,
                   std::string_view* host_text);

// The offset in `path` at which its last name begins: just after its last
// separator ('/' on POSIX; '\' or '/' on Windows, or the colon of a drive
// letter, as in C:FOLDER.FD), else 0.
std::size_t HostNameStart(std::string_view path);

inline std::string_view HostFileName(std::string_view path) {
  return path.substr(HostNameStart(path));
}
