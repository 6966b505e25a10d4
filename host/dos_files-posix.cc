// HOST LAYER. The file of a DOS handle slot on POSIX file descriptors:
// opens that take plain files only, creates through the safe replace of
// dos_replace.h, and the host's words for its failures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "host/dos_files.h"
#include "host/dos_handles.h"
#include "host/dos_replace.h"
#include "host/process.h"

static_assert(kDosHostPathMax >= PATH_MAX, "a handle holds any host path");

namespace {

struct HostSlot {
  int fd = -1;
  char final_path[PATH_MAX];  // where a created file goes on close
  char temp_path[PATH_MAX];   // where its bytes are written meanwhile
};

HostSlot slots[kDosHandles];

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

void ClearSlot(HostSlot& slot) {
  slot.fd = -1;
  slot.final_path[0] = 0;
  slot.temp_path[0] = 0;
}

}  // namespace

std::uint16_t HostNoteError(HostError error) {
  int number = static_cast<int>(error);
  DosNoteFailure(std::strerror(number));
  return FromErrno(number);
}

void HostNoteCodeReason(std::uint16_t code) { DosNoteFailure(ReasonOfDosCode(code)); }

void HostNoteWriteRefused() { DosNoteFailure(std::strerror(EBADF)); }

void HostResetFaults() {}

std::uint16_t HostOpenSlot(int slot, const char* host_path, std::uint8_t mode) {
  int access = mode & 0x07;
  int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  // O_NONBLOCK keeps a FIFO from hanging the open; only plain files pass.
  int fd = open(host_path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return HostNoteError(static_cast<HostError>(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    if (S_ISDIR(st.st_mode)) {
      DosNoteFailure(std::strerror(EISDIR));
      return kDosAccessDenied;
    }
    DosNoteFailure("not a regular file");
    return kDosAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  slots[slot].fd = fd;
  return 0;
}

std::uint16_t HostCheckCreate(const char* host_path) {
  char final_path[PATH_MAX];
  return FindReplaceTarget(host_path, final_path);
}

std::uint16_t HostCreateSlot(int slot, const char* host_path) {
  HostSlot& entry = slots[slot];
  if (std::uint16_t status = FindReplaceTarget(host_path, entry.final_path)) {
    ClearSlot(entry);
    return status;
  }
  int fd = MakeTemporary(entry.final_path, entry.temp_path);
  if (fd < 0) {
    int error = errno;
    ClearSlot(entry);
    return HostNoteError(static_cast<HostError>(error));
  }
  entry.fd = fd;
  return 0;
}

HostError HostReadSlot(int slot, void* buffer, std::size_t count, std::size_t* delivered) {
  for (;;) {
    ssize_t n = read(slots[slot].fd, buffer, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return static_cast<HostError>(errno);
    *delivered = static_cast<std::size_t>(n);
    return 0;
  }
}

HostError HostWriteSlot(int slot, const void* bytes, std::size_t count) {
  const std::uint8_t* at = static_cast<const std::uint8_t*>(bytes);
  std::size_t left = count;
  while (left > 0) {
    ssize_t n = write(slots[slot].fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return static_cast<HostError>(errno);
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

HostError HostSyncSlot(int slot) {
  // Given away only now, with every byte written, and synced with them.
  TakePermissions(slots[slot].fd, slots[slot].final_path);
  return fsync(slots[slot].fd) == 0 ? 0 : static_cast<HostError>(errno);
}

HostError HostPlaceSlot(int slot) {
  HostSlot& entry = slots[slot];
  // The rename happens while the lock is still held, so that no other run
  // can take the file for stale. No end signal falls between the rename
  // and the note that it is done.
  HoldEndSignals();
  int error = rename(entry.temp_path, entry.final_path) == 0 ? 0 : errno;
  if (error == 0) NoteResultInPlace();
  ReleaseEndSignals();
  if (error != 0) return static_cast<HostError>(error);
  SyncDirectoryOf(entry.final_path);
  close(entry.fd);
  ClearSlot(entry);
  return 0;
}

HostError HostCloseSlot(int slot) {
  int rc = close(slots[slot].fd);
  int error = errno;
  ClearSlot(slots[slot]);
  return rc == 0 ? 0 : static_cast<HostError>(error);
}

HostError HostDropSlot(int slot) {
  unlink(slots[slot].temp_path);
  int rc = close(slots[slot].fd);
  int error = errno;
  ClearSlot(slots[slot]);
  return rc == 0 ? 0 : static_cast<HostError>(error);
}

HostError HostSlotSize(int slot, std::uint64_t* size) {
  struct stat st;
  if (fstat(slots[slot].fd, &st) != 0) return static_cast<HostError>(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

HostError HostSlotOffset(int slot, std::uint64_t* offset) {
  off_t at = lseek(slots[slot].fd, 0, SEEK_CUR);
  if (at < 0) return static_cast<HostError>(errno);
  *offset = static_cast<std::uint64_t>(at);
  return 0;
}

void HostDropSlotFromSignal(int slot) {
  if (slots[slot].temp_path[0] != 0) unlink(slots[slot].temp_path);
}
