// The file of a DOS handle slot on a Windows file
// handle: inputs opened for reading that deny nothing, the safe replace of
// created files with the old file's attributes, and the system's words for
// its failures.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "host/dos_files-win32.h"
#include "host/dos_files.h"
#include "host/dos_handles.h"
#include "host/dos_path.h"
#include "host/dos_replace-win32.h"
#include "host/host_state-win32.h"
#include "host/wide_text-win32.h"

namespace {

// A slot whose created file was closed for its rename, not yet released.
const HANDLE kClosedForMove = nullptr;

HostSlot& Slot(int slot) { return TheWin32Host.slots[slot]; }

std::uint16_t FromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return kDosFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE: return kDosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return kDosTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_DIRECTORY:
    case kErrorIsADirectory: return kDosAccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kDosSharingViolation;
    case ERROR_INVALID_DRIVE: return kDosInvalidDrive;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return kDosDiskFull;
    case ERROR_READ_FAULT:
    case ERROR_CRC: return kDosReadFault;
    case ERROR_WRITE_FAULT: return kDosWriteFault;
    default: return kDosGeneralFailure;
  }
}

// The Windows error that stands for a DOS code, for failures the system
// did not report itself.
DWORD Win32ErrorOf(std::uint16_t code) {
  switch (code) {
    case kDosFileNotFound: return ERROR_FILE_NOT_FOUND;
    case kDosPathNotFound: return ERROR_PATH_NOT_FOUND;
    case kDosTooManyOpenFiles: return ERROR_TOO_MANY_OPEN_FILES;
    case kDosAccessDenied: return ERROR_ACCESS_DENIED;
    case kDosInvalidHandle: return ERROR_INVALID_HANDLE;
    case kDosSharingViolation: return ERROR_SHARING_VIOLATION;
    case kDosDiskFull: return ERROR_DISK_FULL;
    case kDosReadFault: return ERROR_READ_FAULT;
    case kDosWriteFault: return ERROR_WRITE_FAULT;
    default: return ERROR_GEN_FAILURE;
  }
}

// The C library's error number of a Windows error, 0 where it has none.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_CRC:
    case ERROR_GEN_FAILURE: return EIO;
    default: return 0;
  }
}

// The reason of a failure in the words the C library has for it, as on
// every host; the system's own words where it has none (a sharing
// violation), without the full stop and line end.
void NoteSystemReason(DWORD error) {
  if (error == ERROR_SHARING_VIOLATION) {
    DosNoteFailure(kDosHeldByAnother, DosFailureKind::HeldByAnother);
    return;
  }
  if (error == kErrorFolderReplaced) {
    DosNoteFailure("its directory was replaced during the run");
    return;
  }
  if (error == kErrorIsADirectory) {
    DosNoteFailure(std::strerror(EISDIR));
    return;
  }
  if (int number = ErrnoOf(error)) {
    DosNoteFailure(std::strerror(number));
    return;
  }
  wchar_t text[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, text, 512, nullptr);
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L'.' ||
                   text[n - 1] == L' '))
    --n;
  text[n] = 0;
  char reason[1024];
  if (n == 0 || !WideToUtf8(text, reason, sizeof reason))
    std::snprintf(reason, sizeof reason, "system error %lu", static_cast<unsigned long>(error));
  DosNoteFailure(reason);
}

void ClearSlot(HostSlot& slot) {
  if (slot.dir != INVALID_HANDLE_VALUE) CloseHandle(slot.dir);
  slot.dir = INVALID_HANDLE_VALUE;
  slot.file = INVALID_HANDLE_VALUE;
  slot.final_path[0] = 0;
  slot.temp_path[0] = 0;
}

std::uint16_t OpenFailure(DWORD error) { return HostNoteError(error); }

// The error of a call that failed: never 0, which would read as success.
HostError LastError() {
  DWORD error = GetLastError();
  return error != 0 ? error : ERROR_GEN_FAILURE;
}

}  // namespace

std::uint16_t HostNoteError(HostError error) {
  NoteSystemReason(error);
  return FromWin32(error);
}

void HostNoteCodeReason(std::uint16_t code) { NoteSystemReason(Win32ErrorOf(code)); }

void HostNoteWriteRefused() { NoteSystemReason(ERROR_ACCESS_DENIED); }

void HostResetFaults() { ResetReplaceFaults(); }

static_assert(sizeof HostPlace::path == kDosHostPathMax, "a place holds any host path");

// Windows keeps no handle on the directory between the lookup and the
// call that follows: the located path is what that call uses.
std::uint16_t HostLocate(std::string_view dos_path, bool for_create, char* host_path,
                         std::size_t capacity, HostPlace* place) {
  std::uint16_t status = DosResolvePath(dos_path, for_create, host_path, capacity);
  std::snprintf(place->path, sizeof place->path, "%s", host_path);
  return status;
}

void HostForgetPlace(HostPlace& place) { place.path[0] = 0; }

// A run keeps the rights it was started with, and every path is looked
// up anew.
std::uint16_t HostTakeTreeOwner(const HostPlace&) { return 0; }

void HostHoldDirectory(std::string_view) {}

void DosHoldDriveRoots() {}

void HostForgetHeldDirectories() {}

std::uint16_t HostOpenSlot(int slot, HostPlace& place, std::uint8_t mode) {
  const char* host_path = place.path;
  static wchar_t wide[kWidePathMax];
  if (!WideFilePath(host_path, wide, kWidePathMax)) return OpenFailure(GetLastError());
  int access = mode & 0x07;
  DWORD wanted = access == 0   ? GENERIC_READ
                 : access == 1 ? GENERIC_WRITE
                               : GENERIC_READ | GENERIC_WRITE;
  // Deny nothing: the BBS and the mail processor keep every right they had.
  HANDLE file = CreateFileW(wide, wanted, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DosNoteFailure(std::strerror(EISDIR));
      return kDosAccessDenied;
    }
    return OpenFailure(error);
  }
  // Devices (CON, NUL, a pipe) are no data files: only disk files pass.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    DosNoteFailure("not a regular file");
    return kDosAccessDenied;
  }
  Slot(slot).file = file;
  return 0;
}

std::uint16_t HostCheckCreate(HostPlace& place) {
  const char* host_path = place.path;
  static wchar_t final_path[kWidePathMax];
  if (!WideFilePath(host_path, final_path, kWidePathMax)) return OpenFailure(GetLastError());
  DWORD error = CheckTarget(final_path);
  return error == 0 ? 0 : OpenFailure(error);
}

std::uint16_t HostCreateSlot(int slot, HostPlace& place) {
  const char* host_path = place.path;
  HostSlot& entry = Slot(slot);
  DWORD error = WideFilePath(host_path, entry.final_path, kWidePathMax)
                    ? CheckTarget(entry.final_path)
                    : GetLastError();
  HANDLE file = INVALID_HANDLE_VALUE;
  if (error == 0) {
    file = MakeTemporary(entry.final_path, entry.temp_path, &entry.dir);
    if (file == INVALID_HANDLE_VALUE) error = GetLastError();
  }
  if (error != 0) {
    ClearSlot(entry);
    return OpenFailure(error);
  }
  entry.file = file;
  return 0;
}

HostError HostReadSlot(int slot, void* buffer, std::size_t count, std::size_t* delivered) {
  DWORD n = 0;
  if (!ReadFile(Slot(slot).file, buffer, static_cast<DWORD>(count), &n, nullptr))
    return LastError();
  *delivered = n;
  return 0;
}

HostError HostWriteSlot(int slot, const void* bytes, std::size_t count) {
  const std::uint8_t* at = static_cast<const std::uint8_t*>(bytes);
  std::size_t left = count;
  while (left > 0) {
    DWORD n = 0;
    if (!WriteFile(Slot(slot).file, at, static_cast<DWORD>(left), &n, nullptr)) return LastError();
    if (n == 0) return ERROR_WRITE_FAULT;
    at += n;
    left -= n;
  }
  return 0;
}

HostError HostGiveSlotPermissions(int) { return 0; }

HostError HostSyncSlot(int slot) {
  if (StepFails(DosReplaceStep::Flush) || !FlushFileBuffers(Slot(slot).file)) return LastError();
  return 0;
}

// The handle is closed first, as a rename needs every handle of the file
// to share delete; until then no other run could take it for stale.
HostError HostPlaceSlot(int slot) {
  HostSlot& entry = Slot(slot);
  DWORD attributes = AttributesToKeep(entry.final_path);
  bool closed = CloseHandle(entry.file);
  entry.file = kClosedForMove;
  if (!closed) return LastError();
  if (StepFails(DosReplaceStep::Attributes) || !SetFileAttributesW(entry.temp_path, attributes))
    return LastError();
  DWORD error = MoveIntoPlace(entry.temp_path, entry.final_path, entry.dir);
  if (error == 0) ClearSlot(entry);
  return error;
}

HostError HostCloseSlot(int slot) {
  bool closed = CloseHandle(Slot(slot).file);
  HostError error = closed ? 0 : LastError();
  ClearSlot(Slot(slot));
  return error;
}

HostError HostDropSlot(int slot) {
  HostSlot& entry = Slot(slot);
  bool closed = entry.file == kClosedForMove || CloseHandle(entry.file);
  HostError error = closed ? 0 : LastError();
  DeleteFileW(entry.temp_path);
  ClearSlot(entry);
  return error;
}

HostError HostSlotSize(int slot, std::uint64_t* size) {
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(Slot(slot).file, &bytes)) return LastError();
  *size = static_cast<std::uint64_t>(bytes.QuadPart);
  return 0;
}

namespace {

// A FILETIME's count of 100 ns since 1601 as nanoseconds since 1970.
constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;

std::int64_t NanosecondsOfTicks(std::int64_t ticks) {
  return ticks == 0 ? 0 : (ticks - kTicksFrom1601To1970) * 100;
}

// FAT and exFAT keep modification times to 2 seconds and no change time.
std::int64_t TimeGranularityOf(HANDLE file) {
  wchar_t name[MAX_PATH + 1] = {};
  if (!GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, nullptr, name,
                                     MAX_PATH + 1))
    return 0;
  for (const wchar_t* coarse : {L"FAT", L"FAT12", L"FAT16", L"FAT32", L"exFAT"})
    if (_wcsicmp(name, coarse) == 0) return 2000000000LL;
  return 0;
}

}  // namespace

// The change time is the handle's ChangeTime; a file system that keeps none
// (FAT) leaves it 0, and the last write tells alone.
HostError HostSlotStamp(int slot, DosFileStamp* stamp) {
  HANDLE file = Slot(slot).file;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  FILE_STANDARD_INFO standard;
  if (!GetFileInformationByHandle(file, &info) ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
    return LastError();
  stamp->size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stamp->modified = NanosecondsOfTicks(basic.LastWriteTime.QuadPart);
  stamp->changed = NanosecondsOfTicks(basic.ChangeTime.QuadPart);
  stamp->volume = info.dwVolumeSerialNumber;
  stamp->file_id = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  stamp->granularity = TimeGranularityOf(file);
  stamp->named = !standard.DeletePending && info.nNumberOfLinks > 0;
  return 0;
}

HostError HostRewindSlot(int slot) {
  LARGE_INTEGER zero = {};
  return SetFilePointerEx(Slot(slot).file, zero, nullptr, FILE_BEGIN) ? 0 : LastError();
}

HostError HostEmptySlot(int slot) {
  if (HostError error = HostRewindSlot(slot)) return error;
  return SetEndOfFile(Slot(slot).file) ? 0 : LastError();
}

void HostSleep(unsigned milliseconds) { Sleep(milliseconds); }

std::int64_t HostWallClock() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return NanosecondsOfTicks(static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) |
                                                      now.dwLowDateTime));
}

std::int64_t HostSteadyClock() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  // Seconds and the rest apart, so that the product cannot overflow.
  std::int64_t seconds = count.QuadPart / frequency.QuadPart;
  std::int64_t rest = count.QuadPart % frequency.QuadPart;
  return seconds * 1000000000LL + rest * 1000000000LL / frequency.QuadPart;
}

HostError HostSlotOffset(int slot, std::uint64_t* offset) {
  LARGE_INTEGER zero = {}, at = {};
  if (!SetFilePointerEx(Slot(slot).file, zero, &at, FILE_CURRENT)) return LastError();
  *offset = static_cast<std::uint64_t>(at.QuadPart);
  return 0;
}

// Runs on the console's control thread while the program's own thread is
// held outside the rename.
void HostDropSlotFromSignal(int slot) {
  HostSlot& entry = Slot(slot);
  if (entry.file == INVALID_HANDLE_VALUE) return;
  if (entry.file != kClosedForMove) CloseHandle(entry.file);
  DeleteFileW(entry.temp_path);
}
