// HOST LAYER. DOS file handles on POSIX file descriptors, with the safe
// replace of created files and the fault plan that tests use.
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

DosFaultPlan TheDosFaults;

namespace {

constexpr int kHandles = 20;       // DOS's usual FILES=20
constexpr int kFirstHandle = 5;    // 0 to 4 are the standard devices
constexpr char kTempTag[] = ".qorvin-";
constexpr std::size_t kBufferSize = 64 * 1024;

// Records are small: reads and writes go through one buffer per handle so
// that a pass over a million boards is not two million system calls.
struct HandleEntry {
  int fd = -1;
  bool created = false;          // a replacement in progress
  char final_path[PATH_MAX];     // where a created file goes on close
  char temp_path[PATH_MAX];      // where its bytes are written meanwhile
  std::size_t buffered = 0;      // bytes in the buffer: unread, or unwritten
  std::size_t taken = 0;         // of a read buffer, bytes already delivered
  bool committed = false;        // on disk, nothing written since
};

HandleEntry handles[kHandles];
std::uint8_t buffers[kHandles][kBufferSize];
char last_host_path[PATH_MAX];

std::uint16_t FromErrno(int error) {
  switch (error) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY:
      return kDosAccessDenied;
    case EMFILE: case ENFILE: return kDosTooManyOpenFiles;
    case ENOSPC: case EDQUOT: case EFBIG: return kDosDiskFull;
    case EIO: return kDosReadFault;
    default: return kDosGeneralFailure;
  }
}

bool Injected(int& count, int fails_at) {
  ++count;
  return fails_at > 0 && count >= fails_at && count < fails_at + TheDosFaults.repeat;
}

HandleEntry* Entry(DosHandle handle) {
  int index = handle - kFirstHandle;
  if (index < 0 || index >= kHandles || handles[index].fd < 0) return nullptr;
  return &handles[index];
}

int FreeSlot() {
  for (int i = 0; i < kHandles; ++i)
    if (handles[i].fd < 0) return i;
  return -1;
}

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

bool SyncDirectory(const char* dir) {
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems refuse
  close(fd);
  return ok;
}

// Temporary files of runs that were killed carry no lock: remove them.
void RemoveStaleTemporaries(const char* dir, const char* name) {
  char prefix[NAME_MAX + 16];
  std::snprintf(prefix, sizeof prefix, ".%s%s", name, kTempTag);
  DIR* d = opendir(dir);
  if (d == nullptr) return;
  while (struct dirent* entry = readdir(d)) {
    if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) != 0) continue;
    char path[PATH_MAX];
    if (std::snprintf(path, sizeof path, "%s/%s", dir, entry->d_name) >= PATH_MAX)
      continue;
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat by_fd, by_name;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &by_fd) == 0 &&
        lstat(path, &by_name) == 0 && by_fd.st_ino == by_name.st_ino &&
        by_fd.st_dev == by_name.st_dev)
      unlink(path);
    close(fd);
  }
  closedir(d);
}

// Makes the locked temporary file beside `final_path`; -1 with errno set.
int MakeTemporary(const char* final_path, char* temp_path) {
  char dir[PATH_MAX];
  const char* name;
  SplitDir(final_path, dir, &name);
  RemoveStaleTemporaries(dir, name);
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (std::snprintf(temp_path, PATH_MAX, "%s/.%s%sXXXXXX", dir, name,
                      kTempTag) >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = mkostemp(temp_path, O_CLOEXEC);
    if (fd < 0) return -1;
    // Hold the lock for the file's whole life, so that no other run takes
    // it for stale; make sure it was not removed before the lock was taken.
    struct stat by_fd, by_name;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &by_fd) == 0 &&
        stat(temp_path, &by_name) == 0 && by_fd.st_ino == by_name.st_ino)
      return fd;
    close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// The replacement keeps the mode and owner of the file it replaces; a first
// file gets what a plain create would give it.
void TakePermissions(int fd, const char* final_path) {
  struct stat st;
  if (stat(final_path, &st) == 0) {
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not ours to give away: keep our own owner, the mode still applies.
    }
    fchmod(fd, st.st_mode & 07777);
    return;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
}

std::uint8_t* BufferOf(const HandleEntry& entry) {
  return buffers[&entry - handles];
}

// Writes out what a created file holds in its buffer.
int FlushWrites(HandleEntry& entry) {
  const std::uint8_t* at = BufferOf(entry);
  std::size_t left = entry.buffered;
  while (left > 0) {
    ssize_t n = write(entry.fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  entry.buffered = 0;
  return 0;
}

// Flushes the buffer and syncs the file; errno-style result.
int CommitWrites(HandleEntry& entry) {
  if (entry.committed) return 0;
  if (int error = FlushWrites(entry)) return error;
  if (fsync(entry.fd) != 0) return errno;
  entry.committed = true;
  return 0;
}

void ResetEntry(HandleEntry& entry) {
  entry.committed = false;
  entry.buffered = 0;
  entry.taken = 0;
  entry.fd = -1;
  entry.created = false;
  entry.final_path[0] = 0;
  entry.temp_path[0] = 0;
}

std::uint16_t DropCreated(HandleEntry& entry) {
  unlink(entry.temp_path);
  int rc = close(entry.fd);
  ResetEntry(entry);
  return rc == 0 ? 0 : kDosGeneralFailure;
}

// Closes a handle without putting a created file in place.
void Release(HandleEntry& entry) {
  if (entry.created) {
    DropCreated(entry);
    return;
  }
  close(entry.fd);
  ResetEntry(entry);
}

}  // namespace

void DosResetFaults() { TheDosFaults = DosFaultPlan(); }

static std::uint8_t reported_version = 7;

std::uint8_t DosVersionMajor() { return reported_version; }

void DosPretendVersion(std::uint8_t major) { reported_version = major; }

const char* DosLastHostPath() { return last_host_path; }

std::uint16_t DosOpen(std::string_view path, std::uint8_t mode,
                      DosHandle* handle) {
  *handle = kNoHandle;
  std::uint16_t status =
      DosResolvePath(path, false, last_host_path, sizeof last_host_path);
  if (status != 0) return status;
  if (Injected(TheDosFaults.opens, TheDosFaults.open_fails_at))
    return TheDosFaults.error;
  int slot = FreeSlot();
  if (slot < 0) return kDosTooManyOpenFiles;

  int access = mode & 0x07;
  int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  // O_NONBLOCK keeps a FIFO from hanging the open; only plain files pass.
  int fd = open(last_host_path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return FromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kDosAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handles[slot].fd = fd;
  *handle = static_cast<DosHandle>(slot + kFirstHandle);
  return 0;
}

std::uint16_t DosCreate(std::string_view path, DosHandle* handle) {
  *handle = kNoHandle;
  std::uint16_t status =
      DosResolvePath(path, true, last_host_path, sizeof last_host_path);
  if (status != 0) return status;
  if (Injected(TheDosFaults.creates, TheDosFaults.create_fails_at))
    return TheDosFaults.error;
  int slot = FreeSlot();
  if (slot < 0) return kDosTooManyOpenFiles;

  HandleEntry& entry = handles[slot];
  // A link is followed, so that the file it points to is what gets replaced.
  char* real = realpath(last_host_path, nullptr);
  bool fits = std::strlen(real ? real : last_host_path) < PATH_MAX;
  if (fits) std::strcpy(entry.final_path, real ? real : last_host_path);
  std::free(real);
  if (!fits) return kDosPathNotFound;
  struct stat st;
  if (stat(entry.final_path, &st) == 0) {
    if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
    // A file the user may not write stays as it is, as a DOS create of a
    // read-only file fails; the rename alone would not ask.
    if (faccessat(AT_FDCWD, entry.final_path, W_OK, AT_EACCESS) != 0)
      return kDosAccessDenied;
  }

  int fd = MakeTemporary(entry.final_path, entry.temp_path);
  if (fd < 0) {
    std::uint16_t error = FromErrno(errno);
    ResetEntry(entry);
    return error;
  }
  TakePermissions(fd, entry.final_path);
  entry.fd = fd;
  entry.created = true;
  *handle = static_cast<DosHandle>(slot + kFirstHandle);
  return 0;
}

std::uint16_t DosRead(DosHandle handle, void* buffer, std::size_t count,
                      std::size_t* delivered) {
  *delivered = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (Injected(TheDosFaults.reads, TheDosFaults.read_fails_at))
    return TheDosFaults.error;
  std::uint8_t* at = static_cast<std::uint8_t*>(buffer);
  std::uint8_t* pool = BufferOf(*entry);
  while (*delivered < count) {
    if (entry->taken == entry->buffered) {
      ssize_t n = read(entry->fd, pool, kBufferSize);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FromErrno(errno);
      if (n == 0) break;
      entry->buffered = static_cast<std::size_t>(n);
      entry->taken = 0;
    }
    std::size_t n = entry->buffered - entry->taken;
    if (n > count - *delivered) n = count - *delivered;
    std::memcpy(at + *delivered, pool + entry->taken, n);
    entry->taken += n;
    *delivered += n;
  }
  return 0;
}

std::uint16_t DosWrite(DosHandle handle, const void* buffer, std::size_t count,
                       std::size_t* written) {
  *written = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (Injected(TheDosFaults.writes, TheDosFaults.write_fails_at))
    return TheDosFaults.error;
  if (!entry->created) return kDosAccessDenied;  // opened files are only read
  entry->committed = false;
  const std::uint8_t* at = static_cast<const std::uint8_t*>(buffer);
  std::uint8_t* pool = BufferOf(*entry);
  while (*written < count) {
    if (entry->buffered == kBufferSize) {
      if (int error = FlushWrites(*entry)) return FromErrno(error);
    }
    std::size_t n = kBufferSize - entry->buffered;
    if (n > count - *written) n = count - *written;
    std::memcpy(pool + entry->buffered, at + *written, n);
    entry->buffered += n;
    *written += n;
  }
  return 0;
}

std::uint16_t DosClose(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (Injected(TheDosFaults.closes, TheDosFaults.close_fails_at)) {
    Release(*entry);
    return TheDosFaults.error;
  }
  if (!entry->created) {
    int rc = close(entry->fd);
    ResetEntry(*entry);
    return rc == 0 ? 0 : FromErrno(errno);
  }
  // Bytes on disk first, then the name; the rename happens while the lock
  // is still held, so that no other run can take the file for stale.
  int commit_error = CommitWrites(*entry);
  if (commit_error != 0 || rename(entry->temp_path, entry->final_path) != 0) {
    std::uint16_t error = FromErrno(commit_error != 0 ? commit_error : errno);
    DropCreated(*entry);
    return error;
  }
  char dir[PATH_MAX];
  const char* name;
  SplitDir(entry->final_path, dir, &name);
  bool synced = SyncDirectory(dir);
  int rc = close(entry->fd);
  ResetEntry(*entry);
  return synced && rc == 0 ? 0 : kDosWriteFault;
}

std::uint16_t DosCommit(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (!entry->created) return 0;
  int error = CommitWrites(*entry);
  return error == 0 ? 0 : FromErrno(error);
}

std::uint16_t DosDiscard(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (!entry->created) return DosClose(handle);
  // A discard is the close of a created file: the fault plan counts it so.
  bool injected = Injected(TheDosFaults.closes, TheDosFaults.close_fails_at);
  std::uint16_t status = DropCreated(*entry);
  return injected ? TheDosFaults.error : status;
}

std::uint16_t DosFileSize(DosHandle handle, std::uint64_t* size) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  struct stat st;
  if (fstat(entry->fd, &st) != 0) return FromErrno(errno);
  *size = static_cast<std::uint64_t>(st.st_size) + (entry->created ? entry->buffered : 0);
  return 0;
}

std::uint16_t DosFilePosition(DosHandle handle, std::uint64_t* position) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  off_t at = lseek(entry->fd, 0, SEEK_CUR);
  if (at < 0) return FromErrno(errno);
  // The file's offset runs ahead of a read buffer and behind a write one.
  *position = entry->created ? static_cast<std::uint64_t>(at) + entry->buffered
                             : static_cast<std::uint64_t>(at) - (entry->buffered - entry->taken);
  return 0;
}

void DosCloseAll() {
  for (HandleEntry& entry : handles) {
    if (entry.fd >= 0) Release(entry);
  }
}

void DosDiscardFromSignal() {
  for (HandleEntry& entry : handles)
    if (entry.fd >= 0 && entry.created) unlink(entry.temp_path);
}
