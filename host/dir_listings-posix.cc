// The POSIX lookup's listing cache: directory listings read once, and the
// directories entered held open.
#include "host/dir_listings-posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <unordered_set>

#include "host/dos_files.h"
#include "host/host_state-posix.h"

namespace {

// A tree walked for a million boards passes through few directories; one
// of its own per board would need too many handles.
constexpr std::size_t kMaxHeld = 4096;
// Message paths mostly share a few directories; a tree of distinct ones
// is walked as it would be without.
constexpr std::size_t kMaxParents = 4096;

// The cache while it is on; off, nothing is held or listed.
DirListings* Cache() {
  std::optional<DirListings>& listings = ThePosixHost.listings;
  return listings ? &*listings : nullptr;
}

bool ReadListing(int dir_fd, DirListing* listing) {
  return ForEachName(dir_fd, [listing](const char* name) {
    auto index = static_cast<std::uint32_t>(listing->names.size());
    listing->names.emplace_back(name);
    listing->by_folded[FoldedName(name)].push_back(index);
  });
}

}  // namespace

bool ForEachName(int dir_fd, const std::function<void(const char*)>& each) {
  int list_fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = list_fd < 0 ? nullptr : fdopendir(list_fd);
  if (d == nullptr) {
    if (list_fd >= 0) close(list_fd);
    return false;
  }
  while (struct dirent* entry = readdir(d)) each(entry->d_name);
  closedir(d);
  return true;
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return folded;
}

bool ListingsOn() { return Cache() != nullptr; }

void StartListings() {
  StopListings();
  ThePosixHost.listings.emplace();
}

void StopListings() {
  DirListings* l = Cache();
  if (l == nullptr) return;
  for (int fd : l->held_fds) close(fd);
  ThePosixHost.listings.reset();
}

int HeldDirectory(std::string_view built) {
  const DirListings* l = Cache();
  if (l == nullptr) return -1;
  auto found = l->held.find(built);
  return found == l->held.end() ? -1 : found->second;
}

void HoldDirectory(std::string_view built, int fd) {
  DirListings* l = Cache();
  if (l == nullptr || l->held.size() >= kMaxHeld || l->held.find(built) != l->held.end()) return;
  int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  l->held.emplace(std::string(built), copy);
  l->held_fds.insert(copy);
}

bool IsHeldDirectory(int fd) {
  const DirListings* l = Cache();
  return l != nullptr && l->held_fds.count(fd) > 0;
}

const DirListing* ListingOf(std::string_view built, int fd) {
  DirListings* cache = Cache();
  if (cache == nullptr) return nullptr;
  DirListings& l = *cache;
  auto found = l.listed.find(built);
  if (found != l.listed.end()) return &found->second;
  if (l.unlistable.find(built) != l.unlistable.end()) return nullptr;
  DirListing listing;
  if (!ReadListing(fd, &listing)) {
    l.unlistable.emplace(built);
    return nullptr;
  }
  return &l.listed.emplace(std::string(built), std::move(listing)).first->second;
}

const ParentAnswer* ParentAnswerOf(std::string_view parent) {
  const DirListings* l = Cache();
  if (l == nullptr) return nullptr;
  auto found = l->parents.find(parent);
  return found == l->parents.end() ? nullptr : &found->second;
}

void RememberParent(std::string_view parent, ParentAnswer answer) {
  DirListings* l = Cache();
  if (l == nullptr || l->parents.size() >= kMaxParents) return;
  l->parents.insert_or_assign(std::string(parent), std::move(answer));
}

void DosBeginListingCache() { StartListings(); }

void DosEndListingCache() { StopListings(); }
