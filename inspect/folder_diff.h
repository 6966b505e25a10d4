// What a new FOLDER.FD changes against the one in use. Folders are matched
// by key, not by position: a folder's key is its board number when its
// number-base flag (bit 29) is set, else its message path ignoring case.
// Where several folders share a key, the first old one pairs with the first
// new one, and so on. A matched pair whose fields or position differ is a
// changed folder; the bytes after the texts' zeros never count.
#pragma once

#include <string>
#include <vector>

#include "files/folder_record.h"
#include "inspect/folder_fields.h"

struct ChangedFolder {
  int old_position = 0;  // from 1, in the FOLDER.FD in use
  int new_position = 0;  // from 1, in the FOLDER.FD to come
  std::vector<FolderField> fields;  // in record order; empty when only moved
};

struct FolderDiff {
  std::vector<int> added;    // new positions
  std::vector<int> removed;  // old positions
  std::vector<ChangedFolder> changed;  // in new order
  int unchanged = 0;
};

// "board 17" or "path C:\MSG\NET1" (upper-cased), as the diff matches them.
std::string FolderKey(const FolderRecord& folder);
FolderDiff DiffFolders(const std::vector<FolderRecord>& old_folders,
                       const std::vector<FolderRecord>& new_folders);
bool DiffIsEmpty(const FolderDiff& diff);
