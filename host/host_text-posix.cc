// HOST LAYER (POSIX). Host texts on POSIX systems: '/' alone separates.
#include "host/host_text.h"

std::size_t HostNameStart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}
