// Access ACLs kept across a replace, on Linux's extended
// attributes: the attribute bytes are copied whole, and a default ACL is
// turned into the access ACL a plain create gets, as the kernel would.
#include "host/dos_acl-posix.h"

#include <sys/xattr.h>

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

// An attribute of the file behind an O_PATH handle, which the *xattr calls
// on a descriptor refuse: read through the handle's own name in /proc.
ssize_t AttributeOf(int handle, const char* attribute) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", handle);
  return getxattr(path, attribute, acl, sizeof acl);
}

std::uint16_t Field16(std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(acl[at]) |
                                    static_cast<unsigned char>(acl[at + 1]) << 8);
}

void SetField16(std::size_t at, std::uint16_t value) {
  acl[at] = static_cast<char>(value & 0xFF);
  acl[at + 1] = static_cast<char>(value >> 8);
}

}  // namespace

void MatchAccessAcl(int fd, int old_fd) {
  ssize_t n = AttributeOf(old_fd, kAccessAcl);
  if (n >= 0) {
    fsetxattr(fd, kAccessAcl, acl, static_cast<std::size_t>(n), 0);
    return;
  }
  // The old file has none: none that the directory gave the new one either.
  if (errno == ENODATA) fremovexattr(fd, kAccessAcl);
}

bool GiveDefaultAcl(int fd, int dir_fd) {
  ssize_t n = AttributeOf(dir_fd, kDefaultAcl);
  if (n < static_cast<ssize_t>(kAclHeader)) return false;
  std::size_t size = static_cast<std::size_t>(n);
  bool has_mask = false;
  for (std::size_t at = kAclHeader; at + kAclEntry <= size; at += kAclEntry)
    has_mask = has_mask || Field16(at) == kMask;
  // The create's mode 0666 limits the owner, the group class (the mask,
  // or the owning group without one) and the others; named entries stay.
  for (std::size_t at = kAclHeader; at + kAclEntry <= size; at += kAclEntry) {
    std::uint16_t tag = Field16(at);
    if (tag == kUserObj || tag == kMask || tag == kOther || (tag == kGroupObj && !has_mask))
      SetField16(at + 2, Field16(at + 2) & 06);
  }
  return fsetxattr(fd, kAccessAcl, acl, size, 0) == 0;
}
