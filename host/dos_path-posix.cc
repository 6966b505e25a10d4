// DOS path texts to host places: backslashes, drive letters and
// the case-blind lookup of every name, as DOS names know no case, each name
// looked up in the directory handle that the walk holds.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/dos_files.h"
#include "host/dos_path.h"
#include "host/dir_listings-posix.h"
#include "host/dos_walk-posix.h"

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
  int list_fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = list_fd < 0 ? nullptr : fdopendir(list_fd);
  if (d == nullptr) {
    if (list_fd >= 0) close(list_fd);
    return 1;
  }
  while (struct dirent* entry = readdir(d)) search.Offer(entry->d_name);
  closedir(d);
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
  if (DosLastFailureIsRefusedLink()) return;
  char reason[512];
  std::snprintf(reason, sizeof reason, "%s (the directory of DRIVE_%c)", DosLastFailureReason(),
                letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
  DosNoteFailure(reason);
}

// The handle a DOS path starts from: a drive's root (itself walked by the
// link rule), the root for a leading backslash, else the current directory.
int StartOf(std::string_view& path, PathBuilder& built, int* links, std::uint16_t* status) {
  if (path.size() >= 2 && path[1] == ':' && DosDriveIndex(path[0]) >= 0) {
    char letter = path[0];
    std::string_view root = DosDriveRoot(letter);
    if (root.empty()) {
      DosNoteFailure(DosUnmappedDriveReason());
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
    HostPlace place;
    int error = WalkText(AT_FDCWD, built.out, links, &place);
    int fd = error == 0 ? EnterPlace(place) : -1;
    if (fd < 0) {
      *status = NoteWalkFailure(error != 0 ? error : errno, false);
      NoteDriveRootFailure(letter);
    }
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

}  // namespace

std::uint16_t WalkDosPath(std::string_view path, bool for_create, char* host_path,
                          std::size_t capacity, HostPlace* place) {
  *place = HostPlace();
  PathBuilder built{host_path, capacity};
  if (std::uint16_t status = BeginLookup(path, host_path)) return status;
  int links = 0;
  std::uint16_t status = 0;
  int current = StartOf(path, built, &links, &status);
  if (current < 0 && current != AT_FDCWD) return status;
  // A name that is no directory fails only at the name after it, as the
  // host's own lookup words it ("MBOARDS.DAT/X: Not a directory").
  bool after_file = false;

  // Walk the names; empty ones (doubled or trailing separators) are skipped.
  while (!path.empty()) {
    std::size_t end = path.find_first_of("\\/");
    std::string_view name = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    if (name.empty()) continue;
    bool last = path.find_first_not_of("\\/") == std::string_view::npos;

    if (built.len > 0) AppendSeparator(built);
    std::size_t parent_len = built.len;
    built.Append(name);
    if (built.overflow) {
      CloseHeld(current);
      return TooLong(built);
    }
    if (after_file) {
      DosNoteFailure(std::strerror(ENOTDIR));
      return last ? kDosFileNotFound : kDosPathNotFound;
    }
    if (name == ".") {
      if (!last) continue;
      return PlaceOfDirectory(current, place);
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
        return TooLong(built);
      }
      if (found != 0 && !(found == 1 && last && for_create && error == ENOENT)) {
        CloseHeld(current);
        if (found == 1) DosNoteFailure(std::strerror(error));
        return last ? kDosFileNotFound : kDosPathNotFound;
      }
    }
    // A directory on the way that the cache holds is entered as it was.
    if (int held = last ? -1 : HeldDirectory(built.out); held >= 0) {
      CloseHeld(current);
      current = held;
      continue;
    }
    HostPlace step;
    int error = WalkName(current, built.out + parent_len, &links, &step);
    CloseHeld(current);
    if (error == 0 && last && (step.exists || for_create)) {
      *place = step;
      return 0;
    }
    if (error == 0 && step.exists && !S_ISDIR(step.st.st_mode)) {
      ClosePlace(step);
      after_file = true;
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
    return NoteWalkFailure(error, last);
  }
  return PlaceOfDirectory(current, place);
}

std::uint16_t DosResolvePath(std::string_view path, bool for_create, char* host_path,
                             std::size_t capacity) {
  HostPlace place;
  std::uint16_t status = WalkDosPath(path, for_create, host_path, capacity, &place);
  ClosePlace(place);
  return status;
}
