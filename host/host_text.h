// HOST LAYER. Host texts as each platform has them: where the last name of
// a host path begins.
#pragma once

#include <cstddef>
#include <string_view>

// The offset in `path` at which its last name begins: just after its last
// separator ('/' on POSIX; '\' or '/' on Windows, or the colon of a drive
// letter, as in C:FOLDER.FD), else 0.
std::size_t HostNameStart(std::string_view path);

inline std::string_view HostFileName(std::string_view path) {
  return path.substr(HostNameStart(path));
}
