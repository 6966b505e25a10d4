// The safe replace of a created file on POSIX: the checks, the
// locked temporary, its permissions and the sweep, each on the held
// directory of the walk and a name in it, never on a path looked up again.
#include "host/dos_replace.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/dir_listings-posix.h"
#include "host/dos_acl-posix.h"
#include "host/dos_files.h"
#include "host/host_state-posix.h"

namespace {

constexpr char kTempTag[] = ".qorvin-";

std::uint16_t Refuse(std::uint16_t code, const char* reason) {
  DosNoteFailure(reason);
  return code;
}

std::uint16_t RefuseErrno(int error) {
  std::uint16_t code = error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG ||
                               error == ELOOP
                           ? kDosPathNotFound
                           : kDosAccessDenied;
  return Refuse(code, std::strerror(error));
}

// Whether the system lets this process replace another user's file in a
// sticky directory: the capability, asked of the kernel, not the uid.
bool MayOverrideSticky() {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// A candidate is a stale temporary only if it is a plain file of ours that
// no live run holds locked; it is never opened through a link or so that
// the open could wait (a FIFO).
void RemoveIfStale(int dir_fd, const char* name) {
  struct stat by_name;
  if (fstatat(dir_fd, name, &by_name, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(by_name.st_mode) ||
      by_name.st_uid != geteuid())
    return;
  int fd = openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat by_fd, again;
  if (fstat(fd, &by_fd) == 0 && S_ISREG(by_fd.st_mode) && by_fd.st_uid == geteuid() &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(dir_fd, name, &again, AT_SYMLINK_NOFOLLOW) == 0 && again.st_ino == by_fd.st_ino &&
      again.st_dev == by_fd.st_dev)
    unlinkat(dir_fd, name, 0);
  close(fd);
}

void RemoveStaleTemporaries(int dir_fd, const char* name) {
  char prefix[NAME_MAX + 16];
  std::snprintf(prefix, sizeof prefix, ".%s%s", name, kTempTag);
  // Listed through the handle: a directory that may be written but not
  // read keeps its leftovers, as it would for any lister.
  ForEachName(dir_fd, [dir_fd, &prefix](const char* entry) {
    if (std::strncmp(entry, prefix, std::strlen(prefix)) == 0) RemoveIfStale(dir_fd, entry);
  });
}

// Six random letters and digits after the fixed part of a temporary name.
void FillRandomTail(char* tail) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long long& state = ThePosixHost.temp_name_state;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  state = state * 6364136223846793005ull + 1442695040888963407ull +
          static_cast<unsigned long long>(now.tv_nsec) + static_cast<unsigned long long>(getpid());
  unsigned long long bits = state;
  for (int i = 0; i < 6; ++i, bits >>= 6) tail[i] = kLetters[(bits >> 8) % (sizeof kLetters - 1)];
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The mode bits a new file may take: never set-user-id, set-group-id or
// sticky, nor writable by others. An old file planted with them (a hard
// link to a set-id program) must not hand them on to the folder bytes, and
// no mail processor needs a folder file that anyone may write.
constexpr mode_t kKeptMode = 0775;

}  // namespace

std::uint16_t CheckReplace(const HostPlace& place) {
  struct stat dir_st;
  if (fstat(place.dir_fd, &dir_st) != 0) return RefuseErrno(errno);
  if (place.exists) {
    const struct stat& st = place.st;
    if (S_ISDIR(st.st_mode)) return RefuseErrno(EISDIR);
    if (!S_ISREG(st.st_mode)) return Refuse(kDosAccessDenied, "not a regular file");
    // A file the user may not write stays as it is, as a DOS create of a
    // read-only file fails; the rename alone would not ask.
    if (faccessat(place.dir_fd, place.name, W_OK, AT_EACCESS) != 0) return RefuseErrno(errno);
    // In a sticky directory only the file's owner, the directory's or a
    // process with the capability may rename over it.
    if ((dir_st.st_mode & S_ISVTX) && st.st_uid != geteuid() && dir_st.st_uid != geteuid() &&
        !MayOverrideSticky())
      return Refuse(kDosAccessDenied, "in a sticky directory and owned by another user");
  }
  // The temporary is made there and renamed there.
  if (faccessat(place.dir_fd, ".", W_OK | X_OK, AT_EACCESS) != 0) return RefuseErrno(errno);
  // The new file keeps the old one's ACL, or takes the directory's default
  // one: found out now, before anything is converted, rather than replace
  // the file without it.
  if (!AclReadable(place.dir_fd, place.name, place.exists ? place.entry_fd : -1))
    return errno == ENOENT ? Refuse(kDosAccessDenied, kAclUnreadable) : RefuseErrno(errno);
  return 0;
}

int MakeTemporary(const HostPlace& place, char* temp_name) {
  RemoveStaleTemporaries(place.dir_fd, place.name);
  if (std::snprintf(temp_name, NAME_MAX + 1, ".%s%sXXXXXX", place.name, kTempTag) > NAME_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  char* tail = temp_name + std::strlen(temp_name) - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    FillRandomTail(tail);
    // Ours alone (mode 0600) until just before the rename, so that a
    // killed run's leftover stays its runner's to sweep away.
    int fd = openat(place.dir_fd, temp_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // Hold the lock for the file's whole life, so that no other run takes
    // it for stale; make sure it was not removed before the lock was taken.
    struct stat by_fd, by_name;
    bool named = fstat(fd, &by_fd) == 0 &&
                 fstatat(place.dir_fd, temp_name, &by_name, AT_SYMLINK_NOFOLLOW) == 0 &&
                 SameFile(by_fd, by_name);
    if (named && flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    // Failed its check: gone before another is made, where it is still ours.
    if (named) unlinkat(place.dir_fd, temp_name, 0);
    close(fd);
  }
  errno = EAGAIN;
  return -1;
}

bool TakePermissions(int fd, int dir_fd, const char* name) {
  // Not through a link: one swapped in since the check names nothing of ours.
  int old = openat(dir_fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  bool kept = true;
  if (old >= 0 && fstat(old, &st) == 0 && S_ISREG(st.st_mode)) {
    // Only root may give a file away; a member of the file's group keeps
    // at least the group, so that the mail processor can still read it.
    if (fchown(fd, st.st_uid, st.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Neither is ours to give: our own owner and group, the mode applies.
    }
    // The ACL first: the mode then sets its mask, to the group bits that
    // the old file's ACL already matched.
    kept = MatchAccessAcl(fd, dir_fd, name, old);
    int error = errno;
    fchmod(fd, st.st_mode & kKeptMode);
    close(old);
    errno = error;
  } else {
    if (old >= 0) close(old);
    // A first file: what a plain create there gives.
    bool given = false;
    kept = GiveDefaultAcl(fd, dir_fd, &given);
    if (kept && !given) {
      mode_t mask = umask(0);
      umask(mask);
      fchmod(fd, 0666 & ~mask & kKeptMode);
    }
  }
  // The check before the create found the ACL readable; only a change
  // since then (/proc gone) can make it not so.
  if (!kept && errno == ENOENT) errno = EACCES;
  return kept;
}

void SyncDirectory(int dir_fd) {
  // A directory that may be written but not read cannot be opened to be
  // synced; the rename stands all the same.
  int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
