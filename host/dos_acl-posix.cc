// Access ACLs kept across a replace, on Linux's extended
// attributes: the attribute bytes are copied whole, and a default ACL is
// turned into the access ACL a plain create gets, as the kernel would.
#include "host/dos_acl-posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";
// The attribute's layout: a 4-byte version, then 8-byte entries of a tag,
// the permission bits and an id.
constexpr std::size_t kAclHeader = 4, kAclEntry = 8;
enum : std::uint16_t { kUserObj = 0x01, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20 };

char acl[65536];  // the largest extended attribute Linux allows

bool SameFile(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// An attribute of the entry `name` in `dir_fd`, the file behind the O_PATH
// handle `handle` (the *xattr calls refuse such a handle): through a
// descriptor opened for reading without following a link, where the
// runner may read it and it is still that file; else through the handle's
// own name in /proc. -1 with errno set: ENODATA for none, ENOENT where
// neither way is open (no /proc).
ssize_t AttributeOf(int dir_fd, const char* name, int handle, const char* attribute) {
  int fd = openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && SameFile(fd, handle)) {
    ssize_t n = fgetxattr(fd, attribute, acl, sizeof acl);
    int error = errno;
    close(fd);
    errno = error;
    return n;
  }
  if (fd >= 0) close(fd);
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", handle);
  return getxattr(path, attribute, acl, sizeof acl);
}

// Whether a failed read of an attribute only says there is nothing to
// keep: none on the file, or none on this file system.
bool NothingToKeep(int error) { return error == ENODATA || error == EOPNOTSUPP; }

std::uint16_t Field16(std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(acl[at]) |
                                    static_cast<unsigned char>(acl[at + 1]) << 8);
}

void SetField16(std::size_t at, std::uint16_t value) {
  acl[at] = static_cast<char>(value & 0xFF);
  acl[at + 1] = static_cast<char>(value >> 8);
}

}  // namespace

bool AclReadable(int dir_fd, const char* name, int old_fd) {
  ssize_t n = old_fd >= 0 ? AttributeOf(dir_fd, name, old_fd, kAccessAcl)
                          : AttributeOf(dir_fd, ".", dir_fd, kDefaultAcl);
  return n >= 0 || NothingToKeep(errno);
}

bool MatchAccessAcl(int fd, int dir_fd, const char* name, int old_fd) {
  ssize_t n = AttributeOf(dir_fd, name, old_fd, kAccessAcl);
  if (n >= 0) return fsetxattr(fd, kAccessAcl, acl, static_cast<std::size_t>(n), 0) == 0;
  if (errno == EOPNOTSUPP) return true;
  if (errno != ENODATA) return false;
  // The old file has none: none that the directory gave the new one either.
  return fremovexattr(fd, kAccessAcl) == 0 || NothingToKeep(errno);
}

bool GiveDefaultAcl(int fd, int dir_fd, bool* given) {
  *given = false;
  ssize_t n = AttributeOf(dir_fd, ".", dir_fd, kDefaultAcl);
  if (n < 0) return NothingToKeep(errno);
  if (n < static_cast<ssize_t>(kAclHeader)) return true;
  std::size_t size = static_cast<std::size_t>(n);
  bool has_mask = false;
  for (std::size_t at = kAclHeader; at + kAclEntry <= size; at += kAclEntry)
    has_mask = has_mask || Field16(at) == kMask;
  // The create's mode 0666 limits the owner, the group class (the mask,
  // or the owning group without one) and the others, who never write;
  // named entries stay.
  for (std::size_t at = kAclHeader; at + kAclEntry <= size; at += kAclEntry) {
    std::uint16_t tag = Field16(at);
    if (tag == kUserObj || tag == kMask || (tag == kGroupObj && !has_mask))
      SetField16(at + 2, Field16(at + 2) & 06);
    else if (tag == kOther) SetField16(at + 2, Field16(at + 2) & 04);
  }
  if (fsetxattr(fd, kAccessAcl, acl, size, 0) != 0) return false;
  *given = true;
  return true;
}
