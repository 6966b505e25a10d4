// DOS path texts to host places: backslashes, drive letters and
// the case-blind lookup of every name, as DOS names know no case, each name
// looked up in the directory handle that the walk holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "host/dir_listings-posix.h"
#include "host/dos_files.h"
#include "host/dos_handles.h"
#include "host/dos_path-posix.h"
#include "host/dos_path.h"
#include "host/dos_walk-posix.h"
#include "host/host_state-posix.h"

namespace {

bool SameIgnoringCase(const char* a, std::string_view b) {
  std::size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return a[i] == 0 && i == b.size();
}

void AppendSeparator(PathBuilder& built) {
  if (built.len == 0 || built.out[built.len - 1] != '/') built.Append("/");
}

constexpr int kNamedCandidates = 8;

// Says which entries matched a name ignoring case: "ambiguous: bbs, Bbs",
// lower case first, so the order does not hang on the directory's.
void NoteAmbiguity(char (*names)[256], int count, int found) {
  // At most eight names: put in order one by one, greatest first.
  const char* order[kNamedCandidates];
  for (int i = 0; i < count && i < kNamedCandidates; ++i) {
    int at = i;
    for (; at > 0 && std::strcmp(order[at - 1], names[i]) < 0; --at) order[at] = order[at - 1];
    order[at] = names[i];
  }
  char reason[kNamedCandidates * 258 + 32] = "ambiguous: ";
  for (int i = 0; i < count; ++i) {
    if (i > 0) std::strcat(reason, ", ");
    std::strcat(reason, order[i]);
  }
  if (found > count) std::strcat(reason, ", ...");
  DosNoteFailure(reason);
}

// A search of one directory for the entries that match a name ignoring
// case, fed the directory's names in the order the host lists them.
struct CaseBlindSearch {
  // The names are filled as found: not cleared first.
  CaseBlindSearch(std::string_view name, char* match, std::size_t capacity)
      : name(name), match(match), capacity(capacity) {}

  std::string_view name;
  char* match;
  std::size_t capacity;
  char names[kNamedCandidates][256];
  int found = 0;

  void Offer(const char* entry) {
    if (!SameIgnoringCase(entry, name)) return;
    if (found < kNamedCandidates) std::snprintf(names[found], sizeof names[found], "%s", entry);
    if (++found == 1 && std::strlen(entry) < capacity) std::strcpy(match, entry);
  }
  // 0: found once (copied to `match`); 1: absent; 2: more than one entry
  // matches (the reason names them).
  int Result() {
    if (found > 1) NoteAmbiguity(names, std::min(found, kNamedCandidates), found);
    return found == 0 ? 1 : found == 1 ? 0 : 2;
  }
};

// Finds `name` in the held directory ignoring case, as CaseBlindSearch
// says; from the directory's listing when the cache has it.
int FindIgnoringCase(int dir_fd, const DirListing* listing, std::string_view name, char* match,
                     std::size_t capacity) {
  CaseBlindSearch search(name, match, capacity);
  if (listing != nullptr) {
    auto same = listing->by_folded.find(FoldedName(name));
    if (same != listing->by_folded.end())
      for (std::uint32_t i : same->second) search.Offer(listing->names[i].c_str());
    return search.Result();
  }
  // Listed through the held handle; a directory that may be searched but
  // not read finds exact names only.
  if (!ForEachName(dir_fd, [&search](const char* entry) { search.Offer(entry); })) return 1;
  return search.Result();
}

// Whether `name` is an entry of the directory as written: asked of the
// host, or of the listing when the cache has it (which the host lists
// only when it may be searched, so that both agree).
int ExactEntryError(int dir_fd, const DirListing* listing, const char* name) {
  if (listing != nullptr) {
    auto same = listing->by_folded.find(FoldedName(name));
    if (same != listing->by_folded.end())
      for (std::uint32_t i : same->second)
        if (listing->names[i] == name) return 0;
    return ENOENT;
  }
  struct stat st;
  return fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// The host path is more than the host can hold: what was built ends in
// "..." so that no message shows the cut path as if it were whole.
std::uint16_t TooLong(PathBuilder& built) {
  std::size_t end = built.len + 3 < built.capacity ? built.len : built.capacity - 4;
  if (built.capacity >= 4) std::memcpy(built.out + end, "...", 4);
  DosNoteFailure(std::strerror(ENAMETOOLONG));
  return kDosPathNotFound;
}

// A drive's own directory that cannot be entered is the DRIVE_ line's
// fault, not the BBS's: the reason says which line.
void NoteDriveRootFailure(char letter) {
  if (DosLastFailureKind() == DosFailureKind::RefusedLink) return;
  char reason[512];
  std::snprintf(reason, sizeof reason, "%s (the directory of DRIVE_%c)", DosLastFailureReason(),
                letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
  DosNoteFailure(reason, DosFailureKind::DriveRoot);
}

// The directories found before the run took another identity
// (ThePosixHost.held), made at the first one held.
HeldStarts& Held() {
  std::optional<HeldStarts>& held = ThePosixHost.held;
  if (!held) held.emplace();
  return *held;
}

// Lets go of one of them.
void Release(HeldStart& start) {
  if (start.fd >= 0) close(start.fd);
  start = HeldStart();
}

// A drive's own directory, walked by the link rule from the current
// directory (a DRIVE_ line may be relative).
int WalkDriveRoot(char letter, const char* root, int* links, std::uint16_t* status) {
  HostPlace place;
  int error = WalkText(AT_FDCWD, root, links, &place);
  int fd = error == 0 ? EnterPlace(place) : -1;
  if (fd < 0) {
    *status = NoteWalkFailure(error != 0 ? error : errno, false);
    NoteDriveRootFailure(letter);
  }
  return fd;
}

// A drive's root as held, when it was held for the root it has now; else
// walked to.
int EnterDriveRoot(char letter, const char* root, int* links, std::uint16_t* status) {
  if (!ThePosixHost.held) return WalkDriveRoot(letter, root, links, status);
  const HeldStart& held = ThePosixHost.held->roots[DosDriveIndex(letter)];
  if (!held.held || held.text != root) return WalkDriveRoot(letter, root, links, status);
  *links += held.links;
  if (held.fd < 0) {
    DosNoteFailure(held.reason.c_str(), held.kind);
    *status = held.status;
    return -1;
  }
  int fd = fcntl(held.fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) *status = NoteWalkFailure(errno, false);
  return fd;
}

// The held directory when the path begins with its text, which is then
// taken off the path; -1 else.
int StartInHeldDirectory(std::string_view& path, PathBuilder& built, int* links) {
  if (!ThePosixHost.held) return -1;
  const HeldStart& held = ThePosixHost.held->directory;
  std::string_view text = held.text;
  if (held.fd < 0 || path.substr(0, text.size()) != text ||
      (path.size() > text.size() && path[text.size()] != '\\' && path[text.size()] != '/'))
    return -1;
  if (held.host_path.size() + 1 > built.capacity) return -1;  // the walk says it is too long
  int fd = fcntl(held.fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return -1;
  built.Append(held.host_path);
  *links += held.links;
  path.remove_prefix(text.size());
  return fd;
}

// The handle a DOS path starts from: a held directory it begins with, a
// drive's root (itself walked by the link rule), the root for a leading
// backslash, else the current directory.
int StartOf(std::string_view& path, PathBuilder& built, int* links, std::uint16_t* status) {
  if (int held = StartInHeldDirectory(path, built, links); held >= 0) return held;
  if (path.size() >= 2 && path[1] == ':' && DosDriveIndex(path[0]) >= 0) {
    char letter = path[0];
    std::string_view root = DosDriveRoot(letter);
    if (root.empty()) {
      DosNoteFailure(DosUnmappedDriveReason(), DosFailureKind::DriveNotMapped);
      *status = kDosInvalidDrive;
      return -1;
    }
    built.Append(root);
    path.remove_prefix(2);
    if (built.overflow) {
      *status = TooLong(built);
      return -1;
    }
    if (int held = HeldDirectory(built.out); held >= 0) return held;
    int fd = EnterDriveRoot(letter, built.out, links, status);
    if (fd >= 0) HoldDirectory(built.out, fd);
    return fd;
  }
  bool absolute = path.front() == '\\' || path.front() == '/';
  if (absolute) built.Append("/");
  int fd = OpenWalkStart(absolute);
  if (fd >= 0) return fd;
  if (absolute) *status = NoteWalkFailure(errno, false);
  // A current directory that may not be searched: its first name fails.
  return absolute ? -1 : AT_FDCWD;
}

// Closes a handle of the walk's own; one the listing cache holds stays open.
void CloseHeld(int fd) {
  if (fd >= 0 && !IsHeldDirectory(fd)) close(fd);
}

// The place of the directory a path ends at ("C:", "\"): "." in it.
std::uint16_t PlaceOfDirectory(int dir_fd, HostPlace* place) {
  int links = 0;
  int error = WalkName(dir_fd, ".", &links, place);
  CloseHeld(dir_fd);
  return error == 0 ? 0 : NoteWalkFailure(error, true);
}

// Where a walk stands between two of its names.
struct Walk {
  PathBuilder built;
  int current = -1;
  int links = 0;
  // A name that is no directory fails only at the name after it, as the
  // host's own lookup words it ("MBOARDS.DAT/X: Not a directory").
  bool after_file = false;
};

// Walks the names of `names` from where `w` stands; empty ones (doubled or
// trailing separators) are skipped. With `ends` the path ends with them,
// else a name follows and none of them is the last. True when the walk is
// over, its status in *status; false when it stands after the names.
bool WalkNames(Walk& w, std::string_view names, bool ends, bool for_create, HostPlace* place,
               std::uint16_t* status) {
  PathBuilder& built = w.built;
  int& current = w.current;
  auto over = [status](std::uint16_t s) {
    *status = s;
    return true;
  };
  while (!names.empty()) {
    std::size_t end = names.find_first_of("\\/");
    std::string_view name = names.substr(0, end);
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    if (name.empty()) continue;
    bool last = ends && names.find_first_not_of("\\/") == std::string_view::npos;

    if (built.len > 0) AppendSeparator(built);
    std::size_t parent_len = built.len;
    built.Append(name);
    if (built.overflow) {
      CloseHeld(current);
      return over(TooLong(built));
    }
    if (w.after_file) {
      DosNoteFailure(std::strerror(ENOTDIR));
      return over(last ? kDosFileNotFound : kDosPathNotFound);
    }
    if (name == ".") {
      if (!last) continue;
      return over(PlaceOfDirectory(current, place));
    }
    // Not there as written: the one entry that matches ignoring case.
    const DirListing* listing = nullptr;
    if (ListingsOn() && name != ".." && name.size() <= NAME_MAX)
      listing = ListingOf(std::string_view(built.out, parent_len), current);
    int exact = name == ".." ? 0 : ExactEntryError(current, listing, built.out + parent_len);
    if (exact != 0) {
      int error = exact;
      char match[256];
      int found = FindIgnoringCase(current, listing, name, match, sizeof match);
      built.len = parent_len;
      built.Append(found == 0 ? std::string_view(match) : name);
      if (built.overflow) {
        CloseHeld(current);
        return over(TooLong(built));
      }
      if (found != 0 && !(found == 1 && last && for_create && error == ENOENT)) {
        CloseHeld(current);
        if (found == 1) DosNoteFailure(std::strerror(error));
        return over(last ? kDosFileNotFound : kDosPathNotFound);
      }
    }
    // A directory on the way that the cache holds is entered as it was.
    if (int held = last ? -1 : HeldDirectory(built.out); held >= 0) {
      CloseHeld(current);
      current = held;
      continue;
    }
    HostPlace step;
    int error = WalkName(current, built.out + parent_len, &w.links, &step);
    CloseHeld(current);
    if (error == 0 && last && (step.exists || for_create)) {
      *place = step;
      return over(0);
    }
    if (error == 0 && step.exists && !S_ISDIR(step.st.st_mode)) {
      ClosePlace(step);
      w.after_file = true;
      current = -1;
      continue;
    }
    if (error == 0) {
      current = EnterPlace(step);
      if (current >= 0) {
        if (ListingsOn()) HoldDirectory(built.out, current);
        continue;
      }
      error = errno;
    }
    return over(NoteWalkFailure(error, last));
  }
  return false;
}

// Where the last name of a path begins, after the separator before it; 0
// when no separator comes before it.
std::size_t LastNameStart(std::string_view path) {
  std::size_t end = path.find_last_not_of("\\/");
  if (end == std::string_view::npos) return 0;
  std::size_t separator = path.find_last_of("\\/", end);
  return separator == std::string_view::npos ? 0 : separator + 1;
}

// The walk from its start through `names`: true when it is over there.
bool WalkFromStart(Walk& w, std::string_view names, bool ends, bool for_create, HostPlace* place,
                   std::uint16_t* status) {
  w.current = StartOf(names, w.built, &w.links, status);
  if (w.current < 0 && w.current != AT_FDCWD) return true;
  return WalkNames(w, names, ends, for_create, place, status);
}

// A failure that says how the tree is, not how the system was at the
// moment (out of handles, an input error): the next path may be luckier.
bool Lasting(std::uint16_t status) {
  return status == kDosFileNotFound || status == kDosPathNotFound || status == kDosAccessDenied ||
         status == kDosInvalidDrive;
}

// The walk to the directory before a path's last name, answered from the
// listing cache where a path under the same directory was walked before,
// else walked and remembered there: a walk stopped on the way, or one that
// stands in a directory the cache holds. True when the walk is over.
bool WalkToParent(Walk& w, std::string_view parent, HostPlace* place, std::uint16_t* status) {
  if (const ParentAnswer* known = ParentAnswerOf(parent);
      known != nullptr && known->capacity == w.built.capacity) {
    std::memcpy(w.built.out, known->host_path.c_str(), known->host_path.size() + 1);
    w.built.len = known->host_path.size();
    if (known->status != 0) {
      DosNoteFailure(known->reason.c_str(), known->kind);
      *status = known->status;
      return true;
    }
    w.current = known->dir_fd;
    w.links = known->links;
    return false;
  }
  ParentAnswer answer;
  answer.capacity = w.built.capacity;
  bool over = WalkFromStart(w, parent, false, false, place, status);
  if (over) {
    answer.status = *status;
    answer.reason = DosLastFailureReason();
    answer.kind = DosLastFailureKind();
  } else {
    answer.dir_fd = w.after_file ? -1 : HeldDirectory(w.built.out);
    answer.links = w.links;
  }
  answer.host_path = w.built.out;
  if (over ? Lasting(*status) : answer.dir_fd >= 0) RememberParent(parent, std::move(answer));
  return over;
}

}  // namespace

std::uint16_t WalkDosPath(std::string_view path, bool for_create, char* host_path,
                          std::size_t capacity, HostPlace* place) {
  *place = HostPlace();
  Walk w{PathBuilder{host_path, capacity}};
  if (std::uint16_t status = BeginLookup(path, host_path)) return status;
  static char collapsed[3 * kDosHostPathMax + 8];
  if (!DosCollapseDots(&path, collapsed, sizeof collapsed)) return kDosPathNotFound;
  std::uint16_t status = 0;
  std::size_t last_name = ListingsOn() ? LastNameStart(path) : 0;
  if (last_name > 0) {
    if (WalkToParent(w, path.substr(0, last_name), place, &status)) return status;
    path.remove_prefix(last_name);
    if (WalkNames(w, path, true, for_create, place, &status)) return status;
  } else if (WalkFromStart(w, path, true, for_create, place, &status)) {
    return status;
  }
  return PlaceOfDirectory(w.current, place);
}

void DosHoldDriveRoots() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    HeldStart& held = Held().roots[letter - 'A'];
    Release(held);
    std::string_view root = DosDriveRoot(letter);
    // Unmapped, or too long for any path: the step that uses it says so.
    if (root.empty() || root.size() >= kDosHostPathMax) continue;
    held.held = true;
    held.text = root;
    held.fd = WalkDriveRoot(letter, held.text.c_str(), &held.links, &held.status);
    if (held.fd >= 0) continue;
    held.reason = DosLastFailureReason();
    held.kind = DosLastFailureKind();
  }
}

void HostHoldDirectory(std::string_view path) {
  static char collapsed[3 * kDosHostPathMax + 8];
  if (!DosCollapseDots(&path, collapsed, sizeof collapsed)) return;
  HeldStart& held = Held().directory;
  if (held.fd >= 0 && held.text == path) return;
  Release(held);
  std::string text(path);
  static char host[kDosHostPathMax];  // scratch
  HostPlace place;
  if (WalkDosPath(text, false, host, sizeof host, &place) != 0) return;
  // Not there, or no directory: the open that follows says so.
  int fd = EnterPlace(place);
  if (fd < 0) return;
  held.text = std::move(text);
  held.host_path = host;
  held.fd = fd;
}

void HostForgetHeldDirectories() {
  if (!ThePosixHost.held) return;
  for (HeldStart& held : ThePosixHost.held->roots) Release(held);
  Release(ThePosixHost.held->directory);
  ThePosixHost.held.reset();
}

std::uint16_t DosResolvePath(std::string_view path, bool for_create, char* host_path,
                             std::size_t capacity) {
  HostPlace place;
  std::uint16_t status = WalkDosPath(path, for_create, host_path, capacity, &place);
  ClosePlace(place);
  return status;
}
