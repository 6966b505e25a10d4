// The companion tool's host calls on POSIX systems.
#include "host/host_fs.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "host/dos_files.h"
#include "host/dos_path-posix.h"
#include "host/dos_replace.h"
#include "host/dos_walk-posix.h"
#include "host/host_text.h"

namespace {

// Opens the file of a walk for reading, as a DOS open of it would.
bool OpenWalked(const HostPlace& place, HostReadFile* file, std::string* error) {
  // Only an entry that exists is judged here; a missing one goes on to OpenPlace. The reason is
  // noted first, so that both failures hand it back through DosLastFailureReason.
  if (place.exists && !S_ISREG(place.st.st_mode)) {
    DosNoteFailure("not a regular file");
    *error = DosLastFailureReason();
    return false;
  }
  std::uint16_t status = 0;
  int fd = OpenPlace(place, O_RDONLY, &status);
  if (fd < 0) {
    *error = DosLastFailureReason();
    return false;
  }
  struct stat st;
  // The size is asked of the descriptor, not taken from the walk's stat, so it belongs to the file
  // now open.
  fstat(fd, &st);
  file->handle = fd;
  file->size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

}  // namespace

bool HostOpenForReading(const std::string& path, HostReadFile* file, std::string* error) {
  // A file renamed into place at the open is walked to again, as a DOS
  // open of it would be.
  for (int tries = 1;; ++tries) {
    HostPlace place;
    if (WalkHostPath(path.c_str(), &place) != 0) {
      *error = DosLastFailureReason();
      return false;
    }
    bool opened = OpenWalked(place, file, error);
    ClosePlace(place);
    // Only a file replaced during the open earns another walk, up to kDosOpenTries in all. Other
    // failures return at once, and the last try's error stands.
    if (opened || tries == kDosOpenTries ||
        DosLastFailureKind() != DosFailureKind::ReplacedWhileOpened)
      return opened;
  }
}

void HostForecastCreate(std::string_view dos_path, DosCharset charset,
                        HostCreateForecast* forecast) {
  // Static buffers, shared by every call: two forecasts must not run at once.
  static char host[kHostPathCapacity];
  static char text_buffer[3 * kHostPathCapacity];
  std::string_view text;
  HostPlace place;
  if (!DosTextToHost(dos_path, charset, text_buffer, sizeof text_buffer, &text)) {
    forecast->status = kDosPathNotFound;
    forecast->reason = std::strerror(ENAMETOOLONG);
    return;
  }
  forecast->status = WalkDosPath(text, true, host, sizeof host, &place);
  forecast->host_path = host;
  if (forecast->status == 0) forecast->status = CheckReplace(place);
  // Read before the open below, which may note a failure of its own over this one. That failure
  // goes to `error` and leaves the status alone.
  if (forecast->status != 0) forecast->reason = DosLastFailureReason();
  forecast->present = place.exists;
  if (place.exists) OpenWalked(place, &forecast->file, &forecast->error);
  ClosePlace(place);
}

bool HostReadOnceAt(const HostReadFile& file, std::uint64_t offset, void* buffer, std::size_t count,
                    std::size_t* delivered, std::string* error) {
  for (;;) {
    // A signal before any byte came is simply tried again. A short count is passed on as it is,
    // for HostReadAt to loop over.
    ssize_t n = pread(static_cast<int>(file.handle), buffer, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      return false;
    }
    *delivered = static_cast<std::size_t>(n);
    return true;
  }
}

void HostCloseRead(HostReadFile* file) {
  if (file->handle >= 0) close(static_cast<int>(file->handle));
  file->handle = -1;
}

std::string HostAbsolutePath(std::string_view path) {
  if (path.empty() || path[0] == '/') return std::string(path);
  char* cwd = getcwd(nullptr, 0);
  std::string absolute = cwd ? cwd : ".";
  std::free(cwd);
  if (path == ".") return absolute;
  // From /home/u, "./a.txt" gives /home/u/a.txt, while "../a.txt" keeps its dots as
  // /home/u/../a.txt. From the root no second slash is added.
  if (path.substr(0, 2) == "./") path.remove_prefix(2);
  return absolute + (absolute.back() == '/' ? "" : "/") + std::string(path);
}

bool HostDirIsWorldWritable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IWOTH) != 0;
}

std::string HostProgramPath() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path silently and writes no terminator, so a full buffer counts as cut
  // and gives no path.
  if (n <= 0 || n == static_cast<ssize_t>(sizeof path)) return "";
  return std::string(path, static_cast<std::size_t>(n));
}

bool HostLocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset != nullptr &&
              (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  // Back to "C" once the codeset is compared, not before: setlocale may overwrite the string
  // nl_langinfo gave.
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}
