// The replace of FOLDER.FD: the checks before it, the
// temporary, the held directory and the move.
#include "host/dos_replace-win32.h"

#include <cstdio>
#include <cwchar>

#include "host/dos_files-win32.h"
#include "host/host_state-win32.h"
#include "host/process.h"
#include "host/wide_text-win32.h"

namespace {

constexpr wchar_t kTempTag[] = L".qorvin-";
// A mail processor holds FOLDER.FD only while it works through it.
constexpr int kMoveTries = 10;
constexpr unsigned kMoveRetryMs = 500;

// Splits at the last separator of either kind: the directory keeps it,
// `name` follows it.
void SplitDir(const wchar_t* path, wchar_t* dir, const wchar_t** name) {
  std::size_t n = 0;
  for (std::size_t i = 0; path[i] != 0; ++i)
    if (path[i] == L'\\' || path[i] == L'/') n = i + 1;
  std::wmemcpy(dir, path, n);
  dir[n] = 0;
  *name = path + n;
}

DWORD OpenForDelete(const wchar_t* path, DWORD share) {
  HANDLE probe = CreateFileW(path, DELETE, share, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(probe);
  return 0;
}

// Whether the move at the end could replace `path`: 0, or why not. A
// rename never replaces a file that another program has open, even one
// that lets it be deleted, so the second open shares nothing: it fails
// with a sharing violation while any program has the file open to read,
// write or delete it. The first shares everything, so that a file this
// user may not delete, or one held without delete sharing, is told
// without denying anyone anything even for that moment.
DWORD ProbeReplace(const wchar_t* path) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  if (DWORD error = OpenForDelete(path, kShareAll)) return error;
  return OpenForDelete(path, 0);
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

// The directory, held for reading and writing its entries by others but
// not for its own rename or removal.
HANDLE HoldDirectory(const wchar_t* dir) {
  return CreateFileW(dir, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether `held` is the directory that `final_path` lies in now.
bool SameDirectory(HANDLE held, const wchar_t* final_path) {
  static wchar_t dir[kWidePathMax];
  const wchar_t* name;
  SplitDir(final_path, dir, &name);
  HANDLE now = CreateFileW(dir, FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (now == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  bool same = GetFileInformationByHandle(held, &a) && GetFileInformationByHandle(now, &b) &&
              a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
              a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(now);
  return same;
}

void Pause(unsigned milliseconds) {
  if (TheWin32Host.replace_faults.pause != nullptr) TheWin32Host.replace_faults.pause(milliseconds);
  else Sleep(milliseconds);
}

// One try of the move; no end signal falls between the rename and the
// note that it is done.
DWORD MoveOnce(const wchar_t* temp_path, const wchar_t* final_path) {
  HoldEndSignals();
  DWORD error = 0;
  if (StepFails(DosReplaceStep::Move) ||
      !MoveFileExW(temp_path, final_path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError() != 0 ? GetLastError() : ERROR_GEN_FAILURE;
  if (error == 0) NoteResultInPlace();
  ReleaseEndSignals();
  return error;
}

}  // namespace

bool StepFails(DosReplaceStep step) {
  if (TheWin32Host.replace_faults.fails_at != step) return false;
  SetLastError(ERROR_WRITE_FAULT);
  return true;
}

void ResetReplaceFaults() { TheWin32Host.replace_faults = ReplaceFaults(); }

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
  if (old & FILE_ATTRIBUTE_DIRECTORY) return kErrorIsADirectory;
  // A read-only file stays as it is, as a DOS create of one fails.
  if (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) return ERROR_ACCESS_DENIED;
  // Asked now, before anything is converted, rather than found at the end.
  return ProbeReplace(final_path);
}

HANDLE MakeTemporary(const wchar_t* final_path, wchar_t* temp_path, HANDLE* dir_handle) {
  static wchar_t dir[kWidePathMax];
  const wchar_t* name;
  SplitDir(final_path, dir, &name);
  *dir_handle = HoldDirectory(dir);
  if (*dir_handle == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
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
      break;
    }
    HANDLE file = CreateFileW(temp_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_FILE_EXISTS) break;
    SetLastError(ERROR_FILE_EXISTS);
  }
  DWORD error = GetLastError();
  CloseHandle(*dir_handle);
  *dir_handle = INVALID_HANDLE_VALUE;
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

DWORD AttributesToKeep(const wchar_t* final_path) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  DWORD old = GetFileAttributesW(final_path);
  if (old == INVALID_FILE_ATTRIBUTES || (old & kKept) == 0) return FILE_ATTRIBUTE_NORMAL;
  return old & kKept;
}

DWORD MoveIntoPlace(const wchar_t* temp_path, const wchar_t* final_path, HANDLE dir) {
  if (TheWin32Host.replace_faults.before_move != nullptr) TheWin32Host.replace_faults.before_move();
  // The directory the checks found, not another put in its place.
  if (!SameDirectory(dir, final_path)) return kErrorFolderReplaced;
  for (int attempt = 1;; ++attempt) {
    DWORD error = MoveOnce(temp_path, final_path);
    if (error == 0) return 0;
    bool held = ProbeReplace(final_path) == ERROR_SHARING_VIOLATION;
    if (!held) return error;
    if (attempt == kMoveTries) return ERROR_SHARING_VIOLATION;
    Pause(kMoveRetryMs);
  }
}
