// The companion tool's whole reads, over the one read of the
// host at an offset that each platform's file gives.
#include "host/host_fs.h"

bool HostReadAt(const HostReadFile& file, std::uint64_t offset, void* buffer, std::size_t count,
                std::size_t* delivered, std::string* error) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::size_t n = 0;
    if (!HostReadOnceAt(file, offset + done, out + done, count - done, &n, error)) {
      *delivered = done;
      return false;
    }
    if (n == 0) break;
    done += n;
  }
  *delivered = done;
  return true;
}
