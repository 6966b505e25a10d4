// HOST LAYER. DOS path texts to host paths: backslashes, drive letters and
// the case-blind lookup of every name, as DOS names know no case.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/dos_files.h"
#include "host/dos_path.h"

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

// 0 when the name is there as written, else the host's errno.
int LookupError(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0 ? 0 : errno;
}

constexpr int kNamedCandidates = 8;

// Says which entries matched a name ignoring case: "ambiguous: bbs, Bbs",
// lower case first, so the order does not hang on the directory's.
void NoteAmbiguity(char (*names)[256], int count, int found) {
  const char* order[kNamedCandidates];
  for (int i = 0; i < count; ++i) order[i] = names[i];
  std::sort(order, order + count, [](const char* a, const char* b) {
    return std::strcmp(a, b) > 0;
  });
  char reason[kNamedCandidates * 258 + 32] = "ambiguous: ";
  for (int i = 0; i < count; ++i) {
    if (i > 0) std::strcat(reason, ", ");
    std::strcat(reason, order[i]);
  }
  if (found > count) std::strcat(reason, ", ...");
  DosNoteFailure(reason);
}

// Finds `name` in the directory `dir` ignoring case. 0: found once (copied
// to `match`); 1: absent; 2: more than one entry matches (the reason names
// them).
int FindIgnoringCase(const char* dir, std::string_view name, char* match,
                     std::size_t capacity) {
  DIR* d = opendir(dir[0] == 0 ? "." : dir);
  if (d == nullptr) return 1;
  char names[kNamedCandidates][256];
  int found = 0;
  while (struct dirent* entry = readdir(d)) {
    if (!SameIgnoringCase(entry->d_name, name)) continue;
    if (found < kNamedCandidates) std::snprintf(names[found], sizeof names[found], "%s", entry->d_name);
    if (++found == 1 && std::strlen(entry->d_name) < capacity)
      std::strcpy(match, entry->d_name);
  }
  closedir(d);
  if (found > 1) NoteAmbiguity(names, std::min(found, kNamedCandidates), found);
  return found == 0 ? 1 : found == 1 ? 0 : 2;
}

// The host path is more than the host can hold: what was built ends in
// "..." so that no message shows the cut path as if it were whole.
std::uint16_t TooLong(PathBuilder& built) {
  std::size_t end = built.len + 3 < built.capacity ? built.len : built.capacity - 4;
  if (built.capacity >= 4) std::memcpy(built.out + end, "...", 4);
  DosNoteFailure(std::strerror(ENAMETOOLONG));
  return kDosPathNotFound;
}

}  // namespace

std::uint16_t DosResolvePath(std::string_view path, bool for_create,
                             char* host_path, std::size_t capacity) {
  PathBuilder built{host_path, capacity};
  if (std::uint16_t status = BeginLookup(path, host_path)) return status;

  if (path.size() >= 2 && path[1] == ':' && DosDriveIndex(path[0]) >= 0) {
    std::string_view root = DosDriveRoot(path[0]);
    if (root.empty()) {
      DosNoteFailure(kDosDriveNotMapped);
      return kDosInvalidDrive;
    }
    built.Append(root);
    path.remove_prefix(2);
  } else if (path.front() == '\\' || path.front() == '/') {
    built.Append("/");
  }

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
    if (built.overflow) return TooLong(built);
    if (name == "." || name == "..") continue;
    int error = LookupError(host_path);
    if (error == 0) continue;

    // Not there as written: look for the one entry that matches ignoring case.
    host_path[parent_len] = 0;
    char match[256];
    int found = FindIgnoringCase(host_path, name, match, sizeof match);
    built.len = parent_len;
    if (found == 0) {
      built.Append(match);
    } else {
      built.Append(name);
      if (found == 1 && !(last && for_create)) DosNoteFailure(std::strerror(error));
      if (found == 2 || !(last && for_create))
        return last ? kDosFileNotFound : kDosPathNotFound;
    }
    if (built.overflow) return TooLong(built);
  }
  if (built.overflow) return TooLong(built);
  if (built.len == 0) built.Append(".");
  return 0;
}
