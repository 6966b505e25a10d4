// The walk of a path on POSIX, a name at a time from a held
// directory handle, and the rule for every symbolic link met on the way.
#include "host/dos_walk-posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/dos_files.h"
#include "host/dos_handles.h"

namespace {

constexpr int kMaxLinks = 40;  // the host's own limit on a chain

int Duplicate(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

// A place for `name` in `dir_fd`; the entry handle (or -1) is taken over.
int PlaceOf(int dir_fd, const char* name, int entry_fd, HostPlace* out) {
  out->dir_fd = Duplicate(dir_fd);
  if (out->dir_fd < 0) {
    int error = errno;
    if (entry_fd >= 0) close(entry_fd);
    return error;
  }
  std::strcpy(out->name, name);
  out->entry_fd = entry_fd;
  out->exists = entry_fd >= 0;
  if (out->exists && fstat(entry_fd, &out->st) != 0) {
    int error = errno;
    ClosePlace(*out);
    return error;
  }
  return 0;
}

// A link planted by someone else must not steer a privileged run: it is
// trusted when it is the runner's or root's, or its target's owner's (who
// could have written there anyway). Owning the directory is no licence.
bool TrustedLink(uid_t link_owner, const HostPlace& target) {
  return link_owner == geteuid() || link_owner == 0 ||
         (target.exists && target.st.st_uid == link_owner);
}

}  // namespace

void ClosePlace(HostPlace& place) {
  if (place.dir_fd >= 0) close(place.dir_fd);
  if (place.entry_fd >= 0) close(place.entry_fd);
  place = HostPlace();
}

int OpenWalkStart(bool absolute) {
  return open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int WalkName(int dir_fd, const char* name, int* links, HostPlace* out) {
  *out = HostPlace();
  if (std::strlen(name) > NAME_MAX) return ENAMETOOLONG;
  // The handle is taken on the entry itself, a link included, so that the
  // link whose owner is judged is the one whose text is read.
  int fd = openat(dir_fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? PlaceOf(dir_fd, name, -1, out) : errno;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    return error;
  }
  if (!S_ISLNK(st.st_mode)) return PlaceOf(dir_fd, name, fd, out);
  // A second name of someone's link (a hard link to one of /etc's, where
  // the system lets anyone make one) would borrow that owner's trust.
  if (st.st_nlink > 1) {
    close(fd);
    return kWalkRefusedNamed;
  }

  if (++*links > kMaxLinks) {
    close(fd);
    return ELOOP;
  }
  char text[PATH_MAX];
  ssize_t n = readlinkat(fd, "", text, sizeof text);
  int error = n < 0 ? errno : n == static_cast<ssize_t>(sizeof text) ? ENAMETOOLONG : 0;
  close(fd);
  if (error != 0) return error;
  text[n] = 0;
  if (int failed = WalkText(dir_fd, text, links, out)) return failed;
  if (TrustedLink(st.st_uid, *out)) return 0;
  ClosePlace(*out);
  return kWalkRefused;
}

int WalkText(int dir_fd, const char* text, int* links, HostPlace* out) {
  *out = HostPlace();
  int current = text[0] == '/'       ? OpenWalkStart(true)
                : dir_fd == AT_FDCWD ? OpenWalkStart(false)
                                     : Duplicate(dir_fd);
  if (current < 0) return errno;
  const char* at = text;
  for (;;) {
    while (*at == '/') ++at;
    if (*at == 0) {
      // The text ends at a directory: its place is "." in it.
      int entry = Duplicate(current);
      int error = entry < 0 ? errno : PlaceOf(current, ".", entry, out);
      close(current);
      return error;
    }
    const char* end = std::strchr(at, '/');
    std::size_t length = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
    char name[NAME_MAX + 1];
    if (length > NAME_MAX) {
      close(current);
      return ENAMETOOLONG;
    }
    std::memcpy(name, at, length);
    name[length] = 0;
    at += length;
    HostPlace step;
    int error = WalkName(current, name, links, &step);
    close(current);
    if (error != 0) return error;
    if (*at == 0) {
      *out = step;
      return 0;
    }
    current = EnterPlace(step);
    if (current < 0) return errno;
  }
}

int EnterPlace(HostPlace& place) {
  int error = !place.exists ? ENOENT : !S_ISDIR(place.st.st_mode) ? ENOTDIR : 0;
  int fd = error == 0 ? place.entry_fd : -1;
  if (error == 0) place.entry_fd = -1;
  ClosePlace(place);
  if (error != 0) errno = error;
  return fd;
}

std::uint16_t NoteWalkFailure(int error, bool last) {
  if (error == kWalkRefused || error == kWalkRefusedNamed) {
    DosNoteFailure(error == kWalkRefused ? kDosRefusedLink : kDosRefusedLinkNames,
                   DosFailureKind::RefusedLink);
    return kDosAccessDenied;
  }
  DosNoteFailure(std::strerror(error));
  if (error == ENOENT) return last ? kDosFileNotFound : kDosPathNotFound;
  if (error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP) return kDosPathNotFound;
  if (error == EACCES || error == EPERM) return kDosAccessDenied;
  if (error == EMFILE || error == ENFILE) return kDosTooManyOpenFiles;
  return kDosGeneralFailure;
}

std::uint16_t WalkHostPath(const char* path, HostPlace* place) {
  int links = 0;
  int error = WalkText(AT_FDCWD, path, &links, place);
  if (error == 0 && !place->exists) {
    ClosePlace(*place);
    error = ENOENT;
  }
  return error == 0 ? 0 : NoteWalkFailure(error, true);
}

int OpenPlace(const HostPlace& place, int flags, std::uint16_t* status) {
  *status = kDosAccessDenied;
  if (!place.exists) {
    *status = NoteWalkFailure(ENOENT, true);
    return -1;
  }
  if (S_ISDIR(place.st.st_mode)) {
    DosNoteFailure(std::strerror(EISDIR));
    return -1;
  }
  if (!S_ISREG(place.st.st_mode)) {
    DosNoteFailure("not a regular file");
    return -1;
  }
  // O_NONBLOCK keeps a FIFO swapped in from hanging the open.
  int fd = openat(place.dir_fd, place.name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *status = HostNoteError(static_cast<HostError>(errno));
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != place.st.st_dev ||
      st.st_ino != place.st.st_ino) {
    close(fd);
    DosNoteFailure(kDosReplacedWhileOpened, DosFailureKind::ReplacedWhileOpened);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *status = 0;
  return fd;
}
