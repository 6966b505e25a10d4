// HOST LAYER (Windows). DOS file handles on Windows file handles: inputs
// opened for reading that deny nothing, the safe replace of created files,
// and the fault plan that tests use.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "host/dos_files-win32.h"
#include "host/dos_files.h"
#include "host/process.h"
#include "host/wide_text-win32.h"

DosFaultPlan TheDosFaults;
DosReplaceStep DosReplaceFailsAt = DosReplaceStep::None;

namespace {

constexpr int kHandles = 20;       // DOS's usual FILES=20
constexpr int kFirstHandle = 5;    // 0 to 4 are the standard devices
constexpr wchar_t kTempTag[] = L".qorvin-";
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kHostPathMax = 4096;  // UTF-8 bytes of a host path
// A slot whose created file was closed for its rename, not yet released.
const HANDLE kClosedForMove = nullptr;

// Records are small: reads and writes go through one buffer per handle so
// that a pass over a million boards is not two million system calls.
struct HandleEntry {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool created = false;              // a replacement in progress
  char host_path[kHostPathMax];      // the path it was opened or created by
  wchar_t final_path[kWidePathMax];  // where a created file goes on close
  wchar_t temp_path[kWidePathMax];   // where its bytes are written meanwhile
  std::size_t buffered = 0;          // bytes in the buffer: unread, or unwritten
  std::size_t taken = 0;             // of a read buffer, bytes already delivered
  bool committed = false;            // on disk, nothing written since
};

HandleEntry handles[kHandles];
std::uint8_t buffers[kHandles][kBufferSize];
char last_host_path[kHostPathMax];
char last_failure[1024];

std::uint16_t FromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return kDosFileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: case ERROR_FILENAME_EXCED_RANGE:
      return kDosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return kDosTooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: case ERROR_DIRECTORY:
      return kDosAccessDenied;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
      return kDosSharingViolation;
    case ERROR_INVALID_DRIVE: return kDosInvalidDrive;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: case ERROR_FILE_TOO_LARGE:
      return kDosDiskFull;
    case ERROR_READ_FAULT: case ERROR_CRC: return kDosReadFault;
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
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_READ_FAULT: case ERROR_WRITE_FAULT: case ERROR_CRC: case ERROR_GEN_FAILURE:
      return EIO;
    default: return 0;
  }
}

// The reason of a failure in the words the C library has for it, as on
// every host; the system's own words where it has none (a sharing
// violation), without the full stop and line end.
void NoteSystemReason(DWORD error) {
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

// A failure before any handle exists, with the system's error.
std::uint16_t OpenFailure(DWORD error) {
  NoteSystemReason(error);
  return FromWin32(error);
}

// A failure of an operation on an open handle: the message names its file.
std::uint16_t HandleFailure(const HandleEntry& entry, DWORD error) {
  std::strcpy(last_host_path, entry.host_path);
  NoteSystemReason(error);
  return FromWin32(error);
}

// A fault of the test plan, worded as the system would word its code.
std::uint16_t InjectedFailure(const HandleEntry* entry) {
  if (entry != nullptr) std::strcpy(last_host_path, entry->host_path);
  NoteSystemReason(Win32ErrorOf(TheDosFaults.error));
  return TheDosFaults.error;
}

bool Injected(int& count, int fails_at) {
  ++count;
  return fails_at > 0 && count >= fails_at && count < fails_at + TheDosFaults.repeat;
}

// Opens and creates begin a new story for the messages.
std::uint16_t ResolveForMessages(std::string_view path, bool for_create) {
  last_failure[0] = 0;
  return DosResolvePath(path, for_create, last_host_path, sizeof last_host_path);
}

HandleEntry* Entry(DosHandle handle) {
  int index = handle - kFirstHandle;
  if (index < 0 || index >= kHandles || handles[index].file == INVALID_HANDLE_VALUE)
    return nullptr;
  return &handles[index];
}

int FreeSlot() {
  for (int i = 0; i < kHandles; ++i)
    if (handles[i].file == INVALID_HANDLE_VALUE) return i;
  return -1;
}

// The absolute form of a host path; long ones get the prefix that lifts
// the system's 260-character limit. False with the last error set.
bool FullPath(const char* host_path, wchar_t* out) {
  static wchar_t given[kWidePathMax];
  if (!Utf8ToWide(host_path, given, kWidePathMax)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  constexpr DWORD kRoom = kWidePathMax - 8;
  DWORD n = GetFullPathNameW(given, kRoom, out, nullptr);
  if (n == 0 || n >= kRoom) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  if (n < MAX_PATH - 12 || std::wcsncmp(out, L"\\\\?\\", 4) == 0) return true;
  static wchar_t plain[kWidePathMax];
  std::wcscpy(plain, out);
  bool share = plain[0] == L'\\' && plain[1] == L'\\';
  std::wcscpy(out, share ? L"\\\\?\\UNC\\" : L"\\\\?\\");
  std::wcscat(out, share ? plain + 2 : plain);
  return true;
}

// Splits at the last separator: the directory keeps it, `name` follows it.
void SplitDir(const wchar_t* path, wchar_t* dir, const wchar_t** name) {
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  std::size_t n = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
  std::wmemcpy(dir, path, n);
  dir[n] = 0;
  *name = path + n;
}

// Whether a file may be put at `final_path`: nothing there, or a plain file
// that is not read-only; 0 or a Win32 error.
DWORD CheckTarget(const wchar_t* final_path) {
  static wchar_t dir[kWidePathMax];
  const wchar_t* name;
  SplitDir(final_path, dir, &name);
  DWORD dir_attributes = GetFileAttributesW(dir);
  if (dir_attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  if (!(dir_attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_PATH_NOT_FOUND;
  DWORD old = GetFileAttributesW(final_path);
  if (old == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  // A read-only file stays as it is, as a DOS create of one fails.
  if (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))
    return ERROR_ACCESS_DENIED;
  return 0;
}

// Temporary files of killed runs can be deleted; a live run's cannot, as it
// holds its temporary open without delete sharing.
void RemoveStaleTemporaries(const wchar_t* dir, const wchar_t* name) {
  static wchar_t pattern[kWidePathMax];
  if (std::swprintf(pattern, kWidePathMax, L"%ls.%ls%ls*", dir, name, kTempTag) < 0) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE;
    if (found.dwFileAttributes & kNotPlain) continue;
    static wchar_t path[kWidePathMax];
    if (std::swprintf(path, kWidePathMax, L"%ls%ls", dir, found.cFileName) < 0) continue;
    DeleteFileW(path);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Makes the temporary file beside `final_path`, open for writing and for
// nobody's delete; INVALID_HANDLE_VALUE with the last error set.
HANDLE MakeTemporary(const wchar_t* final_path, wchar_t* temp_path) {
  static wchar_t dir[kWidePathMax];
  const wchar_t* name;
  SplitDir(final_path, dir, &name);
  RemoveStaleTemporaries(dir, name);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned long long seed = GetTickCount64() ^ (GetCurrentProcessId() * 2654435761ull) ^
                              (++counter * 40503ull);
    wchar_t tag[7];
    for (int i = 0; i < 6; ++i, seed /= 36)
      tag[i] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[seed % 36];
    tag[6] = 0;
    int n = std::swprintf(temp_path, kWidePathMax, L"%ls.%ls%ls%ls", dir, name, kTempTag, tag);
    if (n < 0 || static_cast<std::size_t>(n) >= kWidePathMax - 1) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return INVALID_HANDLE_VALUE;
    }
    HANDLE file = CreateFileW(temp_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

std::uint8_t* BufferOf(const HandleEntry& entry) { return buffers[&entry - handles]; }

// Writes out what a created file holds in its buffer; a Win32 error or 0.
DWORD FlushWrites(HandleEntry& entry) {
  const std::uint8_t* at = BufferOf(entry);
  std::size_t left = entry.buffered;
  while (left > 0) {
    DWORD n = 0;
    if (!WriteFile(entry.file, at, static_cast<DWORD>(left), &n, nullptr)) return GetLastError();
    if (n == 0) return ERROR_WRITE_FAULT;
    at += n;
    left -= n;
  }
  entry.buffered = 0;
  return 0;
}

bool StepFails(DosReplaceStep step) {
  if (DosReplaceFailsAt != step) return false;
  SetLastError(ERROR_WRITE_FAULT);
  return true;
}

// Flushes the buffer and the system's cache of the file; a Win32 error or 0.
DWORD CommitWrites(HandleEntry& entry) {
  if (entry.committed) return 0;
  if (DWORD error = FlushWrites(entry)) return error;
  if (StepFails(DosReplaceStep::Flush) || !FlushFileBuffers(entry.file)) return GetLastError();
  entry.committed = true;
  return 0;
}

void ResetEntry(HandleEntry& entry) {
  entry.committed = false;
  entry.buffered = 0;
  entry.taken = 0;
  entry.file = INVALID_HANDLE_VALUE;
  entry.created = false;
  entry.host_path[0] = 0;
  entry.final_path[0] = 0;
  entry.temp_path[0] = 0;
}

std::uint16_t DropCreated(HandleEntry& entry) {
  bool closed = entry.file == kClosedForMove || CloseHandle(entry.file);
  DeleteFileW(entry.temp_path);
  ResetEntry(entry);
  return closed ? 0 : kDosGeneralFailure;
}

// Closes a handle without putting a created file in place.
void Release(HandleEntry& entry) {
  if (entry.created) {
    DropCreated(entry);
    return;
  }
  CloseHandle(entry.file);
  ResetEntry(entry);
}

// The old file's archive, hidden and system attributes go to its successor;
// a first file is a plain one.
DWORD AttributesToKeep(const wchar_t* final_path) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  DWORD old = GetFileAttributesW(final_path);
  if (old == INVALID_FILE_ATTRIBUTES || (old & kKept) == 0) return FILE_ATTRIBUTE_NORMAL;
  return old & kKept;
}

// Puts the committed temporary file in the old file's place; a Win32 error
// or 0. The handle is closed first, as a rename needs every handle of the
// file to share delete; until then no other run could take it for stale.
// No end signal falls between the rename and the note that it is done.
DWORD PutInPlace(HandleEntry& entry) {
  DWORD attributes = AttributesToKeep(entry.final_path);
  bool closed = CloseHandle(entry.file);
  entry.file = kClosedForMove;
  if (!closed) return GetLastError();
  if (StepFails(DosReplaceStep::Attributes) || !SetFileAttributesW(entry.temp_path, attributes))
    return GetLastError();
  HoldEndSignals();
  DWORD error = 0;
  if (StepFails(DosReplaceStep::Move) ||
      !MoveFileExW(entry.temp_path, entry.final_path,
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error == 0) NoteResultInPlace();
  ReleaseEndSignals();
  return error;
}

}  // namespace

void DosResetFaults() {
  TheDosFaults = DosFaultPlan();
  DosReplaceFailsAt = DosReplaceStep::None;
}

static std::uint8_t reported_version = 7;

std::uint8_t DosVersionMajor() { return reported_version; }

void DosPretendVersion(std::uint8_t major) { reported_version = major; }

const char* DosLastHostPath() { return last_host_path; }

const char* DosLastFailureReason() { return last_failure; }

void DosNoteFailure(const char* reason) {
  std::snprintf(last_failure, sizeof last_failure, "%s", reason);
}

std::uint16_t DosOpen(std::string_view path, std::uint8_t mode, DosHandle* handle) {
  *handle = kNoHandle;
  if (std::uint16_t status = ResolveForMessages(path, false)) return status;
  if (Injected(TheDosFaults.opens, TheDosFaults.open_fails_at)) return InjectedFailure(nullptr);
  int slot = FreeSlot();
  if (slot < 0) return OpenFailure(ERROR_TOO_MANY_OPEN_FILES);

  static wchar_t wide[kWidePathMax];
  if (!FullPath(last_host_path, wide)) return OpenFailure(GetLastError());
  int access = mode & 0x07;
  DWORD wanted = access == 0 ? GENERIC_READ : access == 1 ? GENERIC_WRITE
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
  handles[slot].file = file;
  std::strcpy(handles[slot].host_path, last_host_path);
  *handle = static_cast<DosHandle>(slot + kFirstHandle);
  return 0;
}

std::uint16_t DosCheckCreate(std::string_view path) {
  if (std::uint16_t status = ResolveForMessages(path, true)) return status;
  static wchar_t final_path[kWidePathMax];
  if (!FullPath(last_host_path, final_path)) return OpenFailure(GetLastError());
  DWORD error = CheckTarget(final_path);
  return error == 0 ? 0 : OpenFailure(error);
}

std::uint16_t DosCreate(std::string_view path, DosHandle* handle) {
  *handle = kNoHandle;
  if (std::uint16_t status = ResolveForMessages(path, true)) return status;
  if (Injected(TheDosFaults.creates, TheDosFaults.create_fails_at))
    return InjectedFailure(nullptr);
  int slot = FreeSlot();
  if (slot < 0) return OpenFailure(ERROR_TOO_MANY_OPEN_FILES);

  HandleEntry& entry = handles[slot];
  DWORD error = FullPath(last_host_path, entry.final_path) ? CheckTarget(entry.final_path)
                                                           : GetLastError();
  HANDLE file = INVALID_HANDLE_VALUE;
  if (error == 0) {
    file = MakeTemporary(entry.final_path, entry.temp_path);
    if (file == INVALID_HANDLE_VALUE) error = GetLastError();
  }
  if (error != 0) {
    ResetEntry(entry);
    return OpenFailure(error);
  }
  std::strcpy(entry.host_path, last_host_path);
  entry.file = file;
  entry.created = true;
  *handle = static_cast<DosHandle>(slot + kFirstHandle);
  return 0;
}

std::uint16_t DosRead(DosHandle handle, void* buffer, std::size_t count, std::size_t* delivered) {
  *delivered = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (Injected(TheDosFaults.reads, TheDosFaults.read_fails_at)) return InjectedFailure(entry);
  std::uint8_t* at = static_cast<std::uint8_t*>(buffer);
  std::uint8_t* pool = BufferOf(*entry);
  while (*delivered < count) {
    if (entry->taken == entry->buffered) {
      DWORD n = 0;
      if (!ReadFile(entry->file, pool, kBufferSize, &n, nullptr))
        return HandleFailure(*entry, GetLastError());
      if (n == 0) break;
      entry->buffered = n;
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
  if (Injected(TheDosFaults.writes, TheDosFaults.write_fails_at)) return InjectedFailure(entry);
  // Opened files are only read.
  if (!entry->created) return HandleFailure(*entry, ERROR_ACCESS_DENIED);
  entry->committed = false;
  const std::uint8_t* at = static_cast<const std::uint8_t*>(buffer);
  std::uint8_t* pool = BufferOf(*entry);
  while (*written < count) {
    if (entry->buffered == kBufferSize) {
      if (DWORD error = FlushWrites(*entry)) return HandleFailure(*entry, error);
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
    InjectedFailure(entry);
    Release(*entry);
    return TheDosFaults.error;
  }
  if (!entry->created) {
    bool closed = CloseHandle(entry->file);
    std::uint16_t status = closed ? 0 : HandleFailure(*entry, GetLastError());
    ResetEntry(*entry);
    return status;
  }
  // Bytes on the disk first, then the name.
  DWORD error = CommitWrites(*entry);
  if (error == 0) error = PutInPlace(*entry);
  if (error != 0) {
    std::uint16_t status = HandleFailure(*entry, error);
    DropCreated(*entry);
    return status;
  }
  ResetEntry(*entry);
  return 0;
}

std::uint16_t DosCommit(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (!entry->created) return 0;
  DWORD error = CommitWrites(*entry);
  return error == 0 ? 0 : HandleFailure(*entry, error);
}

std::uint16_t DosDiscard(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (!entry->created) return DosClose(handle);
  // A discard is the close of a created file: the fault plan counts it so.
  bool injected = Injected(TheDosFaults.closes, TheDosFaults.close_fails_at);
  if (injected) InjectedFailure(entry);
  std::uint16_t status = DropCreated(*entry);
  return injected ? TheDosFaults.error : status;
}

std::uint16_t DosFileSize(DosHandle handle, std::uint64_t* size) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(entry->file, &bytes)) return HandleFailure(*entry, GetLastError());
  *size = static_cast<std::uint64_t>(bytes.QuadPart) + (entry->created ? entry->buffered : 0);
  return 0;
}

std::uint16_t DosFilePosition(DosHandle handle, std::uint64_t* position) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  LARGE_INTEGER zero = {}, at = {};
  if (!SetFilePointerEx(entry->file, zero, &at, FILE_CURRENT))
    return HandleFailure(*entry, GetLastError());
  auto offset = static_cast<std::uint64_t>(at.QuadPart);
  // The file's offset runs ahead of a read buffer and behind a write one.
  *position = entry->created ? offset + entry->buffered : offset - (entry->buffered - entry->taken);
  return 0;
}

void DosCloseAll() {
  for (HandleEntry& entry : handles)
    if (entry.file != INVALID_HANDLE_VALUE) Release(entry);
}

// Runs on the console's control thread while the program's own thread is
// held outside the rename.
void DosDiscardFromSignal() {
  for (HandleEntry& entry : handles) {
    if (entry.file == INVALID_HANDLE_VALUE || !entry.created) continue;
    if (entry.file != kClosedForMove) CloseHandle(entry.file);
    DeleteFileW(entry.temp_path);
  }
}
