// Matching old and new folders by key and naming what differs.
#include "inspect/folder_diff.h"

#include <algorithm>
#include <cstring>

#include "text/string_helpers.h"

namespace {

constexpr std::size_t kBlockRecords = 1024;
constexpr std::uint32_t kNumberBaseBit = std::uint32_t{1} << (kBitNumberBase - 1);

bool HasNumberKey(const FolderRecord& folder) {
  return (FolderBehaviourFlags(folder) & kNumberBaseBit) != 0;
}

// Orders keys as FolderKey's texts would sort, without making them.
int CompareKeys(const FolderRecord& a, const FolderRecord& b) {
  bool a_number = HasNumberKey(a), b_number = HasNumberKey(b);
  if (a_number != b_number) return a_number ? -1 : 1;
  if (a_number) return int{FolderBoardNumber(a)} - int{FolderBoardNumber(b)};
  std::string_view x = FolderMessagePath(a), y = FolderMessagePath(b);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    auto cx = static_cast<unsigned char>(UpperCaseChar(x[i]));
    auto cy = static_cast<unsigned char>(UpperCaseChar(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

const FolderRecord& NewAt(const FolderMatcher& m, std::uint32_t index) {
  return FolderListAt(*m.new_folders, std::size_t{index} + 1);
}

// A folder's key as one number, equal for equal keys (FNV-1a over the
// upper-cased path, or the board number), by which the index of the new
// folders is a hash table: a key is compared with another only where
// their hashes are equal.
std::uint64_t KeyHash(const FolderRecord& folder) {
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](unsigned byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  if (HasNumberKey(folder)) {
    std::uint16_t number = FolderBoardNumber(folder);
    mix(1);
    mix(number & 0xFF);
    mix(number >> 8);
    return hash;
  }
  mix(2);
  for (char c : FolderMessagePath(folder)) mix(static_cast<unsigned char>(UpperCaseChar(c)));
  return hash;
}

constexpr std::uint32_t kNoFolder = 0xFFFFFFFF;

// The slot of the table that holds the group of `folder`'s key, or the
// empty slot where it would go.
std::size_t FindKeySlot(const FolderMatcher& m, std::uint64_t hash, const FolderRecord& folder) {
  std::size_t mask = m.slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    std::uint32_t slot = m.slots[at];
    if (slot == 0) return at;
    const FolderKeyGroup& group = m.groups[slot - 1];
    if (group.hash == hash && CompareKeys(NewAt(m, group.first), folder) == 0) return at;
  }
}

// Whether any field of the pair differs, without naming them; the same
// bytes hold the same fields.
bool FieldsDiffer(const FolderRecord& was, const FolderRecord& now) {
  if (std::memcmp(was.bytes, now.bytes, kFolderRecordSize) == 0) return false;
  for (FolderField field : kFolderFields)
    if (!FolderFieldEqual(field, was, now)) return true;
  return false;
}

}  // namespace

void FolderListAdd(FolderList& list, const FolderRecord& folder) {
  if (list.size % kBlockRecords == 0)
    list.blocks.push_back(std::make_unique<FolderRecord[]>(kBlockRecords));
  list.blocks.back()[list.size % kBlockRecords] = folder;
  ++list.size;
}

const FolderRecord& FolderListAt(const FolderList& list, std::size_t position) {
  std::size_t i = position - 1;
  return list.blocks[i / kBlockRecords][i % kBlockRecords];
}

std::string FolderKey(const FolderRecord& folder) {
  if (HasNumberKey(folder)) return "board " + std::to_string(FolderBoardNumber(folder));
  // DOS paths know no case: C:\MSG\Net1 and C:\MSG\NET1 are one directory.
  return "path " + std::string(UpperCase(FolderMessagePath(folder)).view());
}

void BeginFolderMatch(FolderMatcher& m, const FolderList& new_folders) {
  m.new_folders = &new_folders;
  std::size_t n = new_folders.size;
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  m.slots.assign(size, 0);
  m.groups.clear();
  m.next_of_key.assign(n, kNoFolder);
  m.group_of_new.resize(n);
  // Equal keys stay in file order, so that the first old pairs with the first new.
  for (std::uint32_t i = 0; i < n; ++i) {
    const FolderRecord& folder = NewAt(m, i);
    std::uint64_t hash = KeyHash(folder);
    std::uint32_t& slot = m.slots[FindKeySlot(m, hash, folder)];
    if (slot == 0) {
      m.groups.push_back({hash, i, i, i});
      slot = static_cast<std::uint32_t>(m.groups.size());
      m.group_of_new[i] = slot - 1;
      continue;
    }
    m.group_of_new[i] = slot - 1;
    FolderKeyGroup& group = m.groups[slot - 1];
    m.next_of_key[group.last] = i;
    group.last = i;
  }
  m.match = FolderMatch();
  m.match.old_of_new.assign(n, 0);
  m.match.change_of_new.assign(n, FolderChange::Added);
}

namespace {

// The group of `old_folder`'s key. Most old folders are where they were,
// so the new folder at the same position is asked first: its group is the
// one when its key is the same, found without a probe of the table.
FolderKeyGroup* GroupOfOldFolder(FolderMatcher& m, const FolderRecord& old_folder,
                                 std::size_t old_index, bool same_bytes_here) {
  if (old_index < m.new_folders->size &&
      (same_bytes_here ||
       CompareKeys(NewAt(m, static_cast<std::uint32_t>(old_index)), old_folder) == 0))
    return &m.groups[m.group_of_new[old_index]];
  std::uint32_t slot = m.slots[FindKeySlot(m, KeyHash(old_folder), old_folder)];
  return slot == 0 ? nullptr : &m.groups[slot - 1];
}

}  // namespace

void MatchOldFolder(FolderMatcher& m, const FolderRecord& old_folder) {
  FolderMatch& match = m.match;
  std::size_t old_index = match.old_matched.size();
  const FolderList& news = *m.new_folders;
  bool same_bytes_here = old_index < news.size &&
                         std::memcmp(FolderListAt(news, old_index + 1).bytes, old_folder.bytes,
                                     kFolderRecordSize) == 0;
  if (!same_bytes_here) match.same_bytes = false;

  FolderKeyGroup* group = GroupOfOldFolder(m, old_folder, old_index, same_bytes_here);
  if (group == nullptr || group->unpaired == kNoFolder) {
    match.old_matched.push_back(false);
    ++match.removed;
    return;
  }
  std::uint32_t n = group->unpaired;
  group->unpaired = m.next_of_key[n];
  match.old_matched.push_back(true);
  match.old_of_new[n] = static_cast<std::uint32_t>(old_index + 1);
  bool same_fields = (same_bytes_here && n == old_index) || !FieldsDiffer(old_folder, NewAt(m, n));
  FolderChange change = !same_fields     ? FolderChange::Changed
                        : n == old_index ? FolderChange::Unchanged
                                         : FolderChange::Moved;
  match.change_of_new[n] = change;
}

FolderMatch EndFolderMatch(FolderMatcher& m, std::size_t trailing_bytes) {
  FolderMatch match = std::move(m.match);
  if (match.old_matched.size() != m.new_folders->size || trailing_bytes > 0)
    match.same_bytes = false;
  for (FolderChange change : match.change_of_new) {
    switch (change) {
      case FolderChange::Added: ++match.added; break;
      case FolderChange::Unchanged: ++match.unchanged; break;
      case FolderChange::Moved: ++match.moved; break;
      case FolderChange::Changed: ++match.changed; break;
    }
  }
  m = FolderMatcher();
  return match;
}

std::vector<FolderField> ChangedFields(const FolderRecord& was, const FolderRecord& now) {
  std::vector<FolderField> fields;
  for (FolderField field : kFolderFields)
    if (!FolderFieldEqual(field, was, now)) fields.push_back(field);
  return fields;
}

std::string ChangeCountLine(const FolderMatch& match) {
  return std::to_string(match.added) + " added, " + std::to_string(match.removed) + " removed, " +
         std::to_string(match.changed) + " changed, " + std::to_string(match.moved) + " moved, " +
         std::to_string(match.unchanged) + " unchanged";
}

FolderDiff DiffFolders(const std::vector<FolderRecord>& old_folders,
                       const std::vector<FolderRecord>& new_folders) {
  FolderList news;
  for (const FolderRecord& folder : new_folders) FolderListAdd(news, folder);
  FolderMatcher matcher;
  BeginFolderMatch(matcher, news);
  for (const FolderRecord& folder : old_folders) MatchOldFolder(matcher, folder);
  FolderMatch match = EndFolderMatch(matcher, 0);

  FolderDiff diff;
  for (std::size_t n = 0; n < news.size; ++n) {
    int position = static_cast<int>(n + 1);
    std::uint32_t old_position = match.old_of_new[n];
    switch (match.change_of_new[n]) {
      case FolderChange::Added: diff.added.push_back(position); break;
      case FolderChange::Unchanged: ++diff.unchanged; break;
      case FolderChange::Moved:
      case FolderChange::Changed:
        diff.changed.push_back({static_cast<int>(old_position), position,
                                ChangedFields(old_folders[old_position - 1], new_folders[n])});
        break;
    }
  }
  for (std::size_t o = 0; o < match.old_matched.size(); ++o)
    if (!match.old_matched[o]) diff.removed.push_back(static_cast<int>(o + 1));
  return diff;
}

bool DiffIsEmpty(const FolderDiff& diff) {
  return diff.added.empty() && diff.removed.empty() && diff.changed.empty();
}
