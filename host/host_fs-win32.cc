// The companion tool's host calls: files read with
// sharing that denies nothing, and absolute paths.
#include "host/host_fs.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "host/dos_files.h"
#include "host/wide_text-win32.h"

namespace {

// The common failures get the C library's wording, as on POSIX; others keep their number, so
// ERROR_NOT_READY reads "system error 21".
std::string ReasonOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED: return std::strerror(EACCES);
    case ERROR_SHARING_VIOLATION: return kDosHeldByAnother;
    default: return "system error " + std::to_string(error);
  }
}

}  // namespace

bool HostOpenForReading(const std::string& path, HostReadFile* file, std::string* error) {
  static wchar_t wide[kWidePathMax];
  if (!WideFilePath(path, wide, kWidePathMax)) {
    *error = std::strerror(ENAMETOOLONG);
    return false;
  }
  HANDLE handle = CreateFileW(wide, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Kept before the attributes are asked for, as that call can overwrite the last error.
    DWORD failure = GetLastError();
    // CreateFileW without backup semantics refuses a directory as access denied; the attributes
    // tell that case from a real denial.
    DWORD attributes = GetFileAttributesW(wide);
    bool directory = attributes != INVALID_FILE_ATTRIBUTES &&
                     (attributes & FILE_ATTRIBUTE_DIRECTORY);
    *error = directory ? "not a regular file" : ReasonOf(failure);
    return false;
  }
  LARGE_INTEGER size;
  // Pipes and character devices such as the console can be opened by name, so the type is checked
  // on the handle itself.
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    *error = "not a regular file";
    return false;
  }
  file->handle = reinterpret_cast<std::intptr_t>(handle);
  file->size = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

bool HostReadOnceAt(const HostReadFile& file, std::uint64_t offset, void* buffer, std::size_t count,
                    std::size_t* delivered, std::string* error) {
  OVERLAPPED at = {};
  // The offset travels in two halves: 0x123456789 becomes Offset 0x23456789 and OffsetHigh 1. The
  // read starts there, wherever the handle's own position is.
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  // ReadFile counts in a DWORD, so one call asks for 256 MiB at most; HostReadAt fetches the rest.
  DWORD want = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
  if (!ReadFile(reinterpret_cast<HANDLE>(file.handle), buffer, want, &n, &at)) {
    DWORD failure = GetLastError();
    // With an OVERLAPPED, a read starting at or past the end fails with this error; it becomes a
    // success of zero bytes, which ends HostReadAt's loop.
    if (failure != ERROR_HANDLE_EOF) {
      *error = ReasonOf(failure);
      return false;
    }
    n = 0;
  }
  *delivered = n;
  return true;
}

void HostCloseRead(HostReadFile* file) {
  if (file->handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file->handle));
  file->handle = -1;
}

std::string HostAbsolutePath(std::string_view path) {
  static wchar_t wide[kWidePathMax], full[kWidePathMax];
  if (path.empty() || !Utf8ToWide(path, wide, kWidePathMax)) return std::string(path);
  DWORD n = GetFullPathNameW(wide, kWidePathMax, full, nullptr);
  // Three bytes for each UTF-16 unit are enough: a surrogate pair, two units, takes four bytes in
  // UTF-8.
  static char utf8[kWidePathMax * 3];
  // When the buffer is too small, n is the size needed and `full` is not usable; the path then
  // goes back as it came.
  if (n == 0 || n >= kWidePathMax || !WideToUtf8(full, utf8, sizeof utf8)) return std::string(path);
  return utf8;
}

// Windows keeps a file's owner in its security descriptor, which nothing
// here needs: the units that ask for it are Linux's.

bool HostDirIsWorldWritable(const std::string&) { return false; }

std::string HostProgramPath() {
  static wchar_t wide[kWidePathMax];
  DWORD n = GetModuleFileNameW(nullptr, wide, kWidePathMax);
  static char utf8[kWidePathMax * 3];
  // A path that was cut returns the buffer's size, so n equal to kWidePathMax is refused.
  if (n == 0 || n >= kWidePathMax || !WideToUtf8(wide, utf8, sizeof utf8)) return "";
  return utf8;
}

void HostForecastCreate(std::string_view dos_path, DosCharset charset,
                        HostCreateForecast* forecast) {
  forecast->status = DosCheckCreate(dos_path, charset);
  // DosCheckCreate must run first, as the host path and the reason are those its lookup left.
  forecast->host_path = DosLastHostPath();
  if (forecast->status != 0) forecast->reason = DosLastFailureReason();
  static wchar_t wide[kWidePathMax];
  // A directory of that name counts as present too; the open below then fails and says why in
  // `error`.
  forecast->present = WideFilePath(forecast->host_path, wide, kWidePathMax) &&
                      GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
  if (forecast->present) HostOpenForReading(forecast->host_path, &forecast->file, &forecast->error);
}
