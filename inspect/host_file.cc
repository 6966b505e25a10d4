// Host file reading for the companion tool.
#include "inspect/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool ReadHostFile(const std::string& path, std::string* bytes, std::string* error) {
  bytes->clear();
  // Without O_NONBLOCK, opening a FIFO that has no writer would block before fstat could refuse
  // it; O_NOCTTY keeps a terminal from becoming the controlling one.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *error = "not a regular file";
    return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal that came before any byte is no error: the read is made again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      // Closed only after strerror, since close may set errno itself.
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

std::string AbsoluteHostPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);
  std::string absolute = cwd ? cwd : ".";
  std::free(cwd);
  if (path == ".") return absolute;
  std::string_view rest = path;
  if (rest.substr(0, 2) == "./") rest.remove_prefix(2);
  // A root current directory already ends in a slash, so "a" there gives "/a", not "//a".
  return absolute + (absolute.back() == '/' ? "" : "/") + std::string(rest);
}
