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

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Orders keys as FolderKey's texts would sort, without making them.
int CompareKeys(const FolderRecord& a, const FolderRecord& b) {
  bool a_number = HasNumberKey(a), b_number = HasNumberKey(b);
  if (a_number != b_number) return a_number ? -1 : 1;
  if (a_number) return int{FolderBoardNumber(a)} - int{FolderBoardNumber(b)};
  std::string_view x = FolderMessagePath(a), y = FolderMessagePath(b);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    auto cx = static_cast<unsigned char>(Upper(x[i]));
    auto cy = static_cast<unsigned char>(Upper(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

const FolderRecord& NewAt(const FolderMatcher& m, std::uint32_t index) {
  return FolderListAt(*m.new_folders, std::size_t{index} + 1);
}

// A folder's key as one number, equal for equal keys (FNV-1a over the
// upper-cased path, or the board number): the index is ordered by it
// first, and by the key itself only where two of them are equal, so that
// folders whose paths share a long start cost one comparison, not a walk
// along both paths. Equal keys stay together, in file order.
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
  for (char c : FolderMessagePath(folder)) mix(static_cast<unsigned char>(Upper(c)));
  return hash;
}

int CompareKeyed(std::uint64_t a_hash, const FolderRecord& a, std::uint64_t b_hash,
                 const FolderRecord& b) {
  if (a_hash != b_hash) return a_hash < b_hash ? -1 : 1;
  return CompareKeys(a, b);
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
  struct Keyed {
    std::uint64_t hash;
    std::uint32_t index;
  };
  std::vector<Keyed> keyed(n);
  for (std::size_t i = 0; i < n; ++i)
    keyed[i] = {KeyHash(NewAt(m, static_cast<std::uint32_t>(i))), static_cast<std::uint32_t>(i)};
  // Equal keys stay in file order, so that the first old pairs with the first new.
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    int order = a.hash != b.hash ? (a.hash < b.hash ? -1 : 1)
                                 : CompareKeys(NewAt(m, a.index), NewAt(m, b.index));
    return order != 0 ? order < 0 : a.index < b.index;
  });
  m.by_key.resize(n);
  m.key_hashes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    m.by_key[i] = keyed[i].index;
    m.key_hashes[i] = keyed[i].hash;
  }
  m.taken.assign(n, 0);
  m.match = FolderMatch();
  m.match.old_of_new.assign(n, 0);
  m.match.change_of_new.assign(n, FolderChange::Added);
}

void MatchOldFolder(FolderMatcher& m, const FolderRecord& old_folder) {
  FolderMatch& match = m.match;
  std::size_t old_index = match.old_matched.size();
  const FolderList& news = *m.new_folders;
  if (old_index >= news.size ||
      std::memcmp(FolderListAt(news, old_index + 1).bytes, old_folder.bytes,
                  kFolderRecordSize) != 0)
    match.same_bytes = false;

  const std::uint64_t old_hash = KeyHash(old_folder);
  std::size_t low = 0, high = m.by_key.size();  // the first new key not below the old one
  while (low < high) {
    std::size_t mid = low + (high - low) / 2;
    if (CompareKeyed(m.key_hashes[mid], NewAt(m, m.by_key[mid]), old_hash, old_folder) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  std::size_t group = low;
  std::size_t next = group + (group < m.taken.size() ? m.taken[group] : 0);
  if (next >= m.by_key.size() ||
      CompareKeyed(m.key_hashes[next], NewAt(m, m.by_key[next]), old_hash, old_folder) != 0) {
    match.old_matched.push_back(false);
    ++match.removed;
    return;
  }
  ++m.taken[group];
  std::uint32_t n = m.by_key[next];
  match.old_matched.push_back(true);
  match.old_of_new[n] = static_cast<std::uint32_t>(old_index + 1);
  bool same_fields = !FieldsDiffer(old_folder, NewAt(m, n));
  FolderChange change = !same_fields ? FolderChange::Changed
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
  return std::to_string(match.added) + " added, " + std::to_string(match.removed) +
         " removed, " + std::to_string(match.changed) + " changed, " +
         std::to_string(match.moved) + " moved, " + std::to_string(match.unchanged) +
         " unchanged";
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
        diff.changed.push_back(
            {static_cast<int>(old_position), position,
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
