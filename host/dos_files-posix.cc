// HOST LAYER. DOS file handles on POSIX file descriptors, with the safe
// replace of created files and the fault plan that tests use.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "host/dos_files.h"
#include "host/dos_replace.h"
#include "host/process.h"

DosFaultPlan TheDosFaults;

namespace {

constexpr int kHandles = 20;       // DOS's usual FILES=20
constexpr int kFirstHandle = 5;    // 0 to 4 are the standard devices
constexpr std::size_t kBufferSize = 64 * 1024;

// Records are small: reads and writes go through one buffer per handle so
// that a pass over a million boards is not two million system calls.
struct HandleEntry {
  int fd = -1;
  bool created = false;          // a replacement in progress
  char host_path[PATH_MAX];      // the path it was opened or created by
  char final_path[PATH_MAX];     // where a created file goes on close
  char temp_path[PATH_MAX];      // where its bytes are written meanwhile
  std::size_t buffered = 0;      // bytes in the buffer: unread, or unwritten
  std::size_t taken = 0;         // of a read buffer, bytes already delivered
  bool committed = false;        // on disk, nothing written since
};

HandleEntry handles[kHandles];
std::uint8_t buffers[kHandles][kBufferSize];
char last_host_path[PATH_MAX];
char last_failure[1024];

// The system's words for a DOS code, for failures the host did not word.
const char* ReasonOfDosCode(std::uint16_t code) {
  switch (code) {
    case kDosFileNotFound: case kDosPathNotFound: return std::strerror(ENOENT);
    case kDosTooManyOpenFiles: return std::strerror(EMFILE);
    case kDosAccessDenied: return std::strerror(EACCES);
    case kDosInvalidHandle: return std::strerror(EBADF);
    case kDosInvalidDrive: return kDosDriveNotMapped;
    case kDosDiskFull: return std::strerror(ENOSPC);
    default: return std::strerror(EIO);
  }
}

// A failure of an operation on an open handle: the message names its file.
std::uint16_t HandleFailure(const HandleEntry& entry, std::uint16_t code, int error) {
  std::strcpy(last_host_path, entry.host_path);
  DosNoteFailure(error != 0 ? std::strerror(error) : ReasonOfDosCode(code));
  return code;
}

// A failure before any handle exists, with the host's errno or none.
std::uint16_t OpenFailure(std::uint16_t code, int error) {
  DosNoteFailure(error != 0 ? std::strerror(error) : ReasonOfDosCode(code));
  return code;
}

// Opens and creates begin a new story for the messages.
std::uint16_t ResolveForMessages(std::string_view path, bool for_create) {
  last_failure[0] = 0;
  std::uint16_t status =
      DosResolvePath(path, for_create, last_host_path, sizeof last_host_path);
  // An unmapped drive has no host path: the DOS path is what was tried.
  if (status == kDosInvalidDrive)
    std::snprintf(last_host_path, sizeof last_host_path, "%.*s",
                  static_cast<int>(path.size()), path.data());
  return status;
}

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

// Flushes the buffer and syncs the file with the permissions it takes
// over; errno-style result.
int CommitWrites(HandleEntry& entry) {
  if (entry.committed) return 0;
  if (int error = FlushWrites(entry)) return error;
  // Given away only now, with every byte written, and synced with them.
  TakePermissions(entry.fd, entry.final_path);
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
  entry.host_path[0] = 0;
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

const char* DosLastFailureReason() { return last_failure; }

void DosNoteFailure(const char* reason) {
  std::snprintf(last_failure, sizeof last_failure, "%s", reason);
}

std::uint16_t DosOpen(std::string_view path, std::uint8_t mode,
                      DosHandle* handle) {
  *handle = kNoHandle;
  if (std::uint16_t status = ResolveForMessages(path, false)) return status;
  if (Injected(TheDosFaults.opens, TheDosFaults.open_fails_at))
    return OpenFailure(TheDosFaults.error, 0);
  int slot = FreeSlot();
  if (slot < 0) return OpenFailure(kDosTooManyOpenFiles, 0);

  int access = mode & 0x07;
  int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  // O_NONBLOCK keeps a FIFO from hanging the open; only plain files pass.
  int fd = open(last_host_path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    int error = errno;
    return OpenFailure(FromErrno(error), error);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    if (S_ISDIR(st.st_mode)) return OpenFailure(kDosAccessDenied, EISDIR);
    DosNoteFailure("not a regular file");
    return kDosAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handles[slot].fd = fd;
  std::strcpy(handles[slot].host_path, last_host_path);
  *handle = static_cast<DosHandle>(slot + kFirstHandle);
  return 0;
}

std::uint16_t DosCheckCreate(std::string_view path) {
  if (std::uint16_t status = ResolveForMessages(path, true)) return status;
  char final_path[PATH_MAX];
  return FindReplaceTarget(last_host_path, final_path);
}

std::uint16_t DosCreate(std::string_view path, DosHandle* handle) {
  *handle = kNoHandle;
  if (std::uint16_t status = ResolveForMessages(path, true)) return status;
  if (Injected(TheDosFaults.creates, TheDosFaults.create_fails_at))
    return OpenFailure(TheDosFaults.error, 0);
  int slot = FreeSlot();
  if (slot < 0) return OpenFailure(kDosTooManyOpenFiles, 0);

  HandleEntry& entry = handles[slot];
  if (std::uint16_t status = FindReplaceTarget(last_host_path, entry.final_path)) {
    ResetEntry(entry);
    return status;
  }
  int fd = MakeTemporary(entry.final_path, entry.temp_path);
  if (fd < 0) {
    int error = errno;
    ResetEntry(entry);
    return OpenFailure(FromErrno(error), error);
  }
  std::strcpy(entry.host_path, last_host_path);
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
    return HandleFailure(*entry, TheDosFaults.error, 0);
  std::uint8_t* at = static_cast<std::uint8_t*>(buffer);
  std::uint8_t* pool = BufferOf(*entry);
  while (*delivered < count) {
    if (entry->taken == entry->buffered) {
      ssize_t n = read(entry->fd, pool, kBufferSize);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        int error = errno;
        return HandleFailure(*entry, FromErrno(error), error);
      }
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
    return HandleFailure(*entry, TheDosFaults.error, 0);
  // Opened files are only read.
  if (!entry->created) return HandleFailure(*entry, kDosAccessDenied, EBADF);
  entry->committed = false;
  const std::uint8_t* at = static_cast<const std::uint8_t*>(buffer);
  std::uint8_t* pool = BufferOf(*entry);
  while (*written < count) {
    if (entry->buffered == kBufferSize) {
      if (int error = FlushWrites(*entry))
        return HandleFailure(*entry, FromErrno(error), error);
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
    HandleFailure(*entry, TheDosFaults.error, 0);
    Release(*entry);
    return TheDosFaults.error;
  }
  if (!entry->created) {
    int rc = close(entry->fd);
    int error = errno;
    if (rc != 0) HandleFailure(*entry, FromErrno(error), error);
    ResetEntry(*entry);
    return rc == 0 ? 0 : FromErrno(error);
  }
  // Bytes on disk first, then the name; the rename happens while the lock
  // is still held, so that no other run can take the file for stale. No
  // end signal falls between the rename and the note that it is done.
  int error = CommitWrites(*entry);
  HoldEndSignals();
  if (error == 0 && rename(entry->temp_path, entry->final_path) != 0) error = errno;
  if (error == 0) NoteResultInPlace();
  ReleaseEndSignals();
  if (error != 0) {
    HandleFailure(*entry, FromErrno(error), error);
    DropCreated(*entry);
    return FromErrno(error);
  }
  // The new file is in place: the run has succeeded, whatever follows.
  SyncDirectoryOf(entry->final_path);
  close(entry->fd);
  ResetEntry(*entry);
  return 0;
}

std::uint16_t DosCommit(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (!entry->created) return 0;
  int error = CommitWrites(*entry);
  return error == 0 ? 0 : HandleFailure(*entry, FromErrno(error), error);
}

std::uint16_t DosDiscard(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (!entry->created) return DosClose(handle);
  // A discard is the close of a created file: the fault plan counts it so.
  bool injected = Injected(TheDosFaults.closes, TheDosFaults.close_fails_at);
  if (injected) HandleFailure(*entry, TheDosFaults.error, 0);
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
