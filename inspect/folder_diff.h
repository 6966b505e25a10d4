// What a new FOLDER.FD changes against the one in use. Folders are matched
// by key, not by position: a folder's key is its board number when its
// number-base flag (bit 29) is set, else its message path ignoring case.
// Where several folders share a key, the first old one pairs with the first
// new one, and so on. A matched pair whose fields or position differ is a
// changed folder; the bytes after the texts' zeros never count.
//
// The new folders are held (122 bytes each, in blocks); the old ones are
// fed in one at a time in file order, so the FOLDER.FD in use is never held
// whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/folder_record.h"
#include "inspect/folder_fields.h"

// Folder records in order, in blocks that are never moved or copied.
struct FolderList {
  std::vector<std::unique_ptr<FolderRecord[]>> blocks;
  std::size_t size = 0;
};
void FolderListAdd(FolderList& list, const FolderRecord& folder);
// Position from 1.
const FolderRecord& FolderListAt(const FolderList& list, std::size_t position);

enum class FolderChange : std::uint8_t { Added, Unchanged, Moved, Changed };

struct FolderMatch {
  // For each new folder (by position - 1): its old position, 0 when added,
  // and what became of it.
  std::vector<std::uint32_t> old_of_new;
  std::vector<FolderChange> change_of_new;
  std::vector<bool> old_matched;  // by old position - 1
  std::size_t added = 0, removed = 0, changed = 0, moved = 0, unchanged = 0;
  // The old file holds exactly the bytes of the new one.
  bool same_bytes = true;
};

// The new folders of one key, in file order, and the first one not yet
// paired with an old folder.
struct FolderKeyGroup {
  std::uint64_t hash = 0;                           // of the key
  std::uint32_t first = 0, last = 0, unpaired = 0;  // new positions - 1
};

// Matching in progress: an index of the new folders by key, a hash table
// of the groups (open addressing by the key's hash).
struct FolderMatcher {
  const FolderList* new_folders = nullptr;
  std::vector<std::uint32_t> slots;  // a group's number + 1; 0: empty
  std::vector<FolderKeyGroup> groups;
  std::vector<std::uint32_t> next_of_key;   // the next new folder of the same key
  std::vector<std::uint32_t> group_of_new;  // each new folder's group
  FolderMatch match;
};

void BeginFolderMatch(FolderMatcher& matcher, const FolderList& new_folders);
// The next record of the old file, in file order.
void MatchOldFolder(FolderMatcher& matcher, const FolderRecord& old_folder);
// Ends the match; `trailing_bytes` after the old file's last whole record.
FolderMatch EndFolderMatch(FolderMatcher& matcher, std::size_t trailing_bytes);

// The fields in which a matched pair differs, in record order.
std::vector<FolderField> ChangedFields(const FolderRecord& was, const FolderRecord& now);

// "2 added, 2 removed, 1 changed, 5 moved, 20 unchanged"
std::string ChangeCountLine(const FolderMatch& match);

// "board 17" or "path C:\MSG\NET1" (upper-cased), as the diff matches them.
std::string FolderKey(const FolderRecord& folder);

// The whole diff of two lists held in memory.
struct ChangedFolder {
  int old_position = 0;             // from 1, in the FOLDER.FD in use
  int new_position = 0;             // from 1, in the FOLDER.FD to come
  std::vector<FolderField> fields;  // in record order; empty when only moved
};

struct FolderDiff {
  std::vector<int> added;              // new positions
  std::vector<int> removed;            // old positions
  std::vector<ChangedFolder> changed;  // in new order
  int unchanged = 0;
};

FolderDiff DiffFolders(const std::vector<FolderRecord>& old_folders,
                       const std::vector<FolderRecord>& new_folders);
bool DiffIsEmpty(const FolderDiff& diff);
