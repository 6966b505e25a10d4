// HOST LAYER. The safe replace of a created file on POSIX: the links a
// create may follow, the locked temporary, its permissions, the sweep.
#include "host/dos_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/dos_files.h"

namespace {

constexpr char kTempTag[] = ".qorvin-";
constexpr int kMaxLinks = 40;  // the host's own limit on a chain

void SplitDir(const char* path, char* dir, const char** name) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::strcpy(dir, ".");
    *name = path;
  } else if (slash == path) {
    std::strcpy(dir, "/");
    *name = slash + 1;
  } else {
    std::memcpy(dir, path, slash - path);
    dir[slash - path] = 0;
    *name = slash + 1;
  }
}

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

// The path a link's text names, read from where the link lies.
bool LinkTarget(const char* link, char* next) {
  char text[PATH_MAX];
  ssize_t n = readlink(link, text, sizeof text);
  if (n < 0) return false;
  if (n == static_cast<ssize_t>(sizeof text)) {
    errno = ENAMETOOLONG;
    return false;
  }
  text[n] = 0;
  if (text[0] == '/') {
    std::strcpy(next, text);
    return true;
  }
  char dir[PATH_MAX];
  const char* name;
  SplitDir(link, dir, &name);
  if (std::snprintf(next, PATH_MAX, "%s/%s", dir, text) >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  return true;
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

void RemoveStaleTemporaries(const char* dir, const char* name) {
  char prefix[NAME_MAX + 16];
  std::snprintf(prefix, sizeof prefix, ".%s%s", name, kTempTag);
  DIR* d = opendir(dir);
  if (d == nullptr) return;
  while (struct dirent* entry = readdir(d))
    if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0)
      RemoveIfStale(dirfd(d), entry->d_name);
  closedir(d);
}

}  // namespace

std::uint16_t FindReplaceTarget(const char* host_path, char* final_path) {
  if (std::strlen(host_path) >= PATH_MAX) return RefuseErrno(ENAMETOOLONG);
  std::strcpy(final_path, host_path);
  // Walk the chain by hand, so that every link's owner is known.
  uid_t link_owners[kMaxLinks];
  int links = 0;
  struct stat st;
  bool exists = false;
  for (;;) {
    if (lstat(final_path, &st) != 0) {
      if (errno != ENOENT) return RefuseErrno(errno);
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      break;
    }
    if (links == kMaxLinks) return RefuseErrno(ELOOP);
    link_owners[links++] = st.st_uid;
    char next[PATH_MAX];
    if (!LinkTarget(final_path, next)) return RefuseErrno(errno);
    std::strcpy(final_path, next);
  }
  // A link planted by someone else must not steer a privileged run into a
  // file it may write and they may not; owning the directory is no licence.
  for (int i = 0; i < links; ++i)
    if (link_owners[i] != geteuid() && !(exists && link_owners[i] == st.st_uid))
      return Refuse(kDosAccessDenied, "symbolic link owned by another user");

  if (exists) {
    if (S_ISDIR(st.st_mode)) return RefuseErrno(EISDIR);
    if (!S_ISREG(st.st_mode)) return Refuse(kDosAccessDenied, "not a regular file");
    // A file the user may not write stays as it is, as a DOS create of a
    // read-only file fails; the rename alone would not ask.
    if (faccessat(AT_FDCWD, final_path, W_OK, AT_EACCESS) != 0) return RefuseErrno(errno);
  }
  char dir[PATH_MAX];
  const char* name;
  SplitDir(final_path, dir, &name);
  struct stat dir_st;
  if (stat(dir, &dir_st) != 0) return RefuseErrno(errno);
  if (!S_ISDIR(dir_st.st_mode)) return RefuseErrno(ENOTDIR);
  // The temporary is made there and renamed there.
  if (faccessat(AT_FDCWD, dir, W_OK | X_OK, AT_EACCESS) != 0) return RefuseErrno(errno);
  return 0;
}

int MakeTemporary(const char* final_path, char* temp_path) {
  char dir[PATH_MAX];
  const char* name;
  SplitDir(final_path, dir, &name);
  RemoveStaleTemporaries(dir, name);
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (std::snprintf(temp_path, PATH_MAX, "%s/.%s%sXXXXXX", dir, name, kTempTag) >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return -1;
    }
    // Ours alone (mode 0600) until just before the rename, so that a
    // killed run's leftover stays its runner's to sweep away.
    int fd = mkostemp(temp_path, O_CLOEXEC);
    if (fd < 0) return -1;
    // Hold the lock for the file's whole life, so that no other run takes
    // it for stale; make sure it was not removed before the lock was taken.
    struct stat by_fd, by_name;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &by_fd) == 0 &&
        lstat(temp_path, &by_name) == 0 && by_fd.st_ino == by_name.st_ino)
      return fd;
    close(fd);
  }
  errno = EAGAIN;
  return -1;
}

void TakePermissions(int fd, const char* final_path) {
  struct stat st;
  // Not through a link: one swapped in since the check names nothing of ours.
  if (lstat(final_path, &st) == 0 && S_ISREG(st.st_mode)) {
    // Only root may give a file away; a member of the file's group keeps
    // at least the group, so that the mail processor can still read it.
    if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Neither is ours to give: our own owner and group, the mode applies.
    }
    fchmod(fd, st.st_mode & 07777);
    return;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
}

void SyncDirectoryOf(const char* path) {
  char dir[PATH_MAX];
  const char* name;
  SplitDir(path, dir, &name);
  // A directory that may be written but not read cannot be opened to be
  // synced; the rename stands all the same.
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
