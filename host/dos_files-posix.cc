// The file of a DOS handle slot on POSIX file descriptors:
// every file found by one walk and used through the place it found (opens
// that take plain files only, creates through the safe replace of
// dos_replace.h), and the host's words for its failures.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/dos_files.h"
#include "host/dos_handles.h"
#include "host/dos_path-posix.h"
#include "host/dos_replace.h"
#include "host/dos_walk-posix.h"
#include "host/host_state-posix.h"
#include "host/process.h"
#include "host/tree_owner-posix.h"

static_assert(kDosHostPathMax >= PATH_MAX, "a handle holds any host path");

namespace {

// A created file is handed to the disk a few MiB at a time as it is
// written, so that the sync before its rename waits for the last piece
// only and not for the whole file after the pass.
constexpr off_t kWritebackPiece = off_t{8} << 20;

// Asks the system to start writing the created file's new bytes out,
// without waiting; the sync that follows is what makes them safe.
void StartWriteback(HostSlot& slot) {
  if (slot.written - slot.handed_to_disk < kWritebackPiece) return;
#ifdef __linux__
  // A hint only: a system or file system that cannot does the work at the
  // sync instead, so its answer changes nothing.
  sync_file_range(slot.fd, slot.handed_to_disk, slot.written - slot.handed_to_disk,
                  SYNC_FILE_RANGE_WRITE);
#endif
  slot.handed_to_disk = slot.written;
}

HostSlot& Slot(int slot) { return ThePosixHost.slots[slot]; }

// The system's words for a DOS code, for failures the host did not word.
const char* ReasonOfDosCode(std::uint16_t code) {
  switch (code) {
    case kDosFileNotFound:
    case kDosPathNotFound: return std::strerror(ENOENT);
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
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kDosAccessDenied;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDosDiskFull;
    case EIO: return kDosReadFault;
    default: return kDosGeneralFailure;
  }
}

void ClearSlot(HostSlot& slot) {
  if (slot.dir_fd >= 0) close(slot.dir_fd);
  slot.fd = -1;
  slot.dir_fd = -1;
  slot.name[0] = 0;
  slot.temp_name[0] = 0;
  slot.written = 0;
  slot.handed_to_disk = 0;
}

}  // namespace

std::uint16_t HostNoteError(HostError error) {
  int number = static_cast<int>(error);
  DosNoteFailure(std::strerror(number));
  return FromErrno(number);
}

void HostNoteCodeReason(std::uint16_t code) {
  DosNoteFailure(ReasonOfDosCode(code),
                 code == kDosInvalidDrive ? DosFailureKind::DriveNotMapped : DosFailureKind::Plain);
}

void HostNoteWriteRefused() { DosNoteFailure(std::strerror(EBADF)); }

void HostResetFaults() {}

std::uint16_t HostLocate(std::string_view dos_path, bool for_create, char* host_path,
                         std::size_t capacity, HostPlace* place) {
  ClosePlace(*place);
  return WalkDosPath(dos_path, for_create, host_path, capacity, place);
}

void HostForgetPlace(HostPlace& place) { ClosePlace(place); }

std::uint16_t HostTakeTreeOwner(const HostPlace& place) {
  // A missing file or one that is no file fails its open as it would.
  if (!place.exists || !S_ISREG(place.st.st_mode)) return 0;
  struct stat directory;
  if (fstat(place.dir_fd, &directory) != 0) return HostNoteError(static_cast<HostError>(errno));
  return TakeTreeOwner(place.st, directory);
}

std::uint16_t HostOpenSlot(int slot, HostPlace& place, std::uint8_t mode) {
  int access = mode & 0x07;
  int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  std::uint16_t status = 0;
  int fd = OpenPlace(place, flags, &status);
  ClosePlace(place);
  if (fd < 0) return status;
  Slot(slot).fd = fd;
  return 0;
}

std::uint16_t HostCheckCreate(HostPlace& place) {
  std::uint16_t status = CheckReplace(place);
  ClosePlace(place);
  return status;
}

std::uint16_t HostCreateSlot(int slot, HostPlace& place) {
  HostSlot& entry = Slot(slot);
  std::uint16_t status = CheckReplace(place);
  int fd = status == 0 ? MakeTemporary(place, entry.temp_name) : -1;
  if (status == 0 && fd < 0) status = HostNoteError(static_cast<HostError>(errno));
  if (status != 0) {
    ClosePlace(place);
    ClearSlot(entry);
    return status;
  }
  entry.fd = fd;
  entry.dir_fd = place.dir_fd;
  place.dir_fd = -1;
  std::strcpy(entry.name, place.name);
  ClosePlace(place);
  return 0;
}

HostError HostReadSlot(int slot, void* buffer, std::size_t count, std::size_t* delivered) {
  for (;;) {
    ssize_t n = read(Slot(slot).fd, buffer, count);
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
    ssize_t n = write(Slot(slot).fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return static_cast<HostError>(errno);
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  HostSlot& entry = Slot(slot);
  if (entry.dir_fd < 0) return 0;  // not a created file
  entry.written += static_cast<off_t>(count);
  StartWriteback(entry);
  return 0;
}

HostError HostGiveSlotPermissions(int slot) {
  // Given away only now, with every byte written, and synced with them.
  const HostSlot& entry = Slot(slot);
  return TakePermissions(entry.fd, entry.dir_fd, entry.name) ? 0 : static_cast<HostError>(errno);
}

HostError HostSyncSlot(int slot) {
  return fsync(Slot(slot).fd) == 0 ? 0 : static_cast<HostError>(errno);
}

HostError HostPlaceSlot(int slot) {
  HostSlot& entry = Slot(slot);
  // The rename happens while the lock is still held, so that no other run
  // can take the file for stale. No end signal falls between the rename
  // and the note that it is done.
  HoldEndSignals();
  int error = renameat(entry.dir_fd, entry.temp_name, entry.dir_fd, entry.name) == 0 ? 0 : errno;
  if (error == 0) NoteResultInPlace();
  ReleaseEndSignals();
  if (error != 0) return static_cast<HostError>(error);
  SyncDirectory(entry.dir_fd);
  close(entry.fd);
  ClearSlot(entry);
  return 0;
}

HostError HostCloseSlot(int slot) {
  int rc = close(Slot(slot).fd);
  int error = errno;
  ClearSlot(Slot(slot));
  return rc == 0 ? 0 : static_cast<HostError>(error);
}

HostError HostDropSlot(int slot) {
  unlinkat(Slot(slot).dir_fd, Slot(slot).temp_name, 0);
  int rc = close(Slot(slot).fd);
  int error = errno;
  ClearSlot(Slot(slot));
  return rc == 0 ? 0 : static_cast<HostError>(error);
}

HostError HostSlotSize(int slot, std::uint64_t* size) {
  struct stat st;
  if (fstat(Slot(slot).fd, &st) != 0) return static_cast<HostError>(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

namespace {

constexpr std::int64_t kNano = 1000000000;

// How coarse the times of the file system that holds `fd` are. FAT keeps
// modification times to 2 seconds and no change time, exFAT's are as
// coarse for its access times and Linux rounds them so. exFAT is also
// mounted through FUSE, where nothing tells it from another file system:
// FUSE's times are taken as coarse too, which at worst waits 2 s longer.
std::int64_t TimeGranularityOf(int fd) {
#ifdef __linux__
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return 0;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44:      // MSDOS_SUPER_MAGIC: vfat and msdos
    case 0x2011BAB0:  // EXFAT_SUPER_MAGIC
    case 0x65735546:  // FUSE_SUPER_MAGIC
      return 2 * kNano;
    default: return 0;
  }
#else
  (void)fd;
  return 0;
#endif
}

}  // namespace

HostError HostSlotStamp(int slot, DosFileStamp* stamp) {
  struct stat st;
  int fd = Slot(slot).fd;
  if (fstat(fd, &st) != 0) return static_cast<HostError>(errno);
  stamp->size = static_cast<std::uint64_t>(st.st_size);
  stamp->modified = std::int64_t{st.st_mtim.tv_sec} * kNano + st.st_mtim.tv_nsec;
  stamp->changed = std::int64_t{st.st_ctim.tv_sec} * kNano + st.st_ctim.tv_nsec;
  stamp->volume = static_cast<std::uint64_t>(st.st_dev);
  stamp->file_id = static_cast<std::uint64_t>(st.st_ino);
  stamp->granularity = TimeGranularityOf(fd);
  stamp->named = st.st_nlink > 0;
  return 0;
}

HostError HostRewindSlot(int slot) {
  Slot(slot).written = 0;  // a created file is written again from its start
  Slot(slot).handed_to_disk = 0;
  return lseek(Slot(slot).fd, 0, SEEK_SET) == 0 ? 0 : static_cast<HostError>(errno);
}

HostError HostEmptySlot(int slot) {
  if (ftruncate(Slot(slot).fd, 0) != 0) return static_cast<HostError>(errno);
  return HostRewindSlot(slot);
}

void HostSleep(unsigned milliseconds) {
  timespec wait = {static_cast<time_t>(milliseconds / 1000),
                   static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
}

namespace {

std::int64_t Nanoseconds(clockid_t clock) {
  timespec now = {};
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * kNano + now.tv_nsec;
}

}  // namespace

std::int64_t HostWallClock() { return Nanoseconds(CLOCK_REALTIME); }

std::int64_t HostSteadyClock() { return Nanoseconds(CLOCK_MONOTONIC); }

HostError HostSlotOffset(int slot, std::uint64_t* offset) {
  off_t at = lseek(Slot(slot).fd, 0, SEEK_CUR);
  if (at < 0) return static_cast<HostError>(errno);
  *offset = static_cast<std::uint64_t>(at);
  return 0;
}

void HostDropSlotFromSignal(int slot) {
  if (Slot(slot).temp_name[0] != 0) unlinkat(Slot(slot).dir_fd, Slot(slot).temp_name, 0);
}
