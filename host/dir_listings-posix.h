// The listing cache of the POSIX lookup: while it is on, each directory
// that a case-blind search looks in is read once and searched in memory,
// and the directories the walk enters are held open, keyed by the host
// path the walk built to them. What a name matches and which links are
// followed stay the walk's own rules (dos_path-posix.cc, dos_walk-posix.cc):
// the cache only spares the system calls that would give the same answer
// again, so what it says is the tree as it was when first looked at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/dos_files.h"

// One directory's names in the order the host lists them, with an index
// by the name's case-blind form.
struct DirListing {
  std::vector<std::string> names;
  std::unordered_map<std::string, std::vector<std::uint32_t>> by_folded;
};

// Where a walk stood at the directory a DOS path names before its last
// name: stopped there, with its status, host path and reason, or in a held
// directory, reached by the host path after counting `links` links. Kept
// while the cache is on, for the next path under the same directory.
struct ParentAnswer {
  std::size_t capacity = 0;  // of the host path it was made for
  std::uint16_t status = 0;  // 0: the directory was reached
  std::string host_path;     // as built so far
  std::string reason;        // the failure's, as noted
  DosFailureKind kind = DosFailureKind::None;
  int dir_fd = -1;  // held, when reached
  int links = 0;
};

// The answer remembered for the DOS text `parent`, or null.
const ParentAnswer* ParentAnswerOf(std::string_view parent);
// Remembers an answer (up to a bound; past it, nothing more).
void RememberParent(std::string_view parent, ParentAnswer answer);

// Gives each name of directory `dir_fd` to `each`, in the order the host
// lists them, through a handle of its own; false when the directory cannot
// be read (one that may be searched but not read).
bool ForEachName(int dir_fd, const std::function<void(const char*)>& each);

// The case-blind form of a name: ASCII letters upper-cased, as DOS does.
std::string FoldedName(std::string_view name);

bool ListingsOn();
void StartListings();
// Closes every handle held and forgets every listing.
void StopListings();

// The held handle of the directory the walk reached by `built`, or -1.
int HeldDirectory(std::string_view built);
// Holds a duplicate of `fd` as the directory reached by `built` (up to a
// bound; past it, nothing more is held).
void HoldDirectory(std::string_view built, int fd);
// Whether `fd` is one the cache holds (its owner closes it, nobody else).
bool IsHeldDirectory(int fd);
// The listing of directory `fd`, reached by `built`: read the first time,
// null when it cannot be read (the walk then asks the host as it would).
const DirListing* ListingOf(std::string_view built, int fd);
