// Matching old and new folders by key and naming what differs.
#include "inspect/folder_diff.h"

#include <algorithm>
#include <map>

#include "text/string_helpers.h"

std::string FolderKey(const FolderRecord& folder) {
  constexpr std::uint32_t kNumberBaseBit = std::uint32_t{1} << (kBitNumberBase - 1);
  if (FolderBehaviourFlags(folder) & kNumberBaseBit)
    return "board " + std::to_string(FolderBoardNumber(folder));
  // DOS paths know no case: C:\MSG\Net1 and C:\MSG\NET1 are one directory.
  return "path " + std::string(UpperCase(FolderMessagePath(folder)).view());
}

FolderDiff DiffFolders(const std::vector<FolderRecord>& old_folders,
                       const std::vector<FolderRecord>& new_folders) {
  // Old positions by key, in file order; each match takes the first left.
  std::map<std::string, std::vector<int>> unmatched;
  for (int i = static_cast<int>(old_folders.size()); i-- > 0;)
    unmatched[FolderKey(old_folders[i])].push_back(i);

  FolderDiff diff;
  for (int n = 0; n < static_cast<int>(new_folders.size()); ++n) {
    auto found = unmatched.find(FolderKey(new_folders[n]));
    if (found == unmatched.end() || found->second.empty()) {
      diff.added.push_back(n + 1);
      continue;
    }
    int o = found->second.back();
    found->second.pop_back();
    ChangedFolder change{o + 1, n + 1, {}};
    for (FolderField field : kFolderFields)
      if (!FolderFieldEqual(field, old_folders[o], new_folders[n]))
        change.fields.push_back(field);
    if (change.fields.empty() && o == n) ++diff.unchanged;
    else diff.changed.push_back(change);
  }
  for (const auto& [key, positions] : unmatched)
    for (int o : positions) diff.removed.push_back(o + 1);
  std::sort(diff.removed.begin(), diff.removed.end());
  return diff;
}

bool DiffIsEmpty(const FolderDiff& diff) {
  return diff.added.empty() && diff.removed.empty() && diff.changed.empty();
}
