// Tests of matching old and new folders by key and naming what changed.
#include "inspect/folder_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/little_endian.h"
#include "tests/support/inspect_support.h"

namespace {

// A folder as the conversion writes it: a path folder, or a number folder
// when `number` is given.
struct F {
  std::string path;
  std::string title;
  // A number of 0 or more makes a number folder, so board 0 can be asked for; -1 leaves the path
  // as the key.
  int number = -1;
  std::uint8_t origin = 0;
  std::uint32_t checksum = kNoPassword;
};

// Starts from a zeroed record, so what isn't set here is equal in all records made and can't show
// up as a difference.
FolderRecord Make(const F& f) {
  FolderRecord folder{};
  bool numbered = f.number >= 0;
  // A number folder gets an empty path, even when `path` is given, so its key can come only from
  // the board number.
  PutZeroTerminated(folder, kFolderMessagePathOffset, numbered ? "" : f.path);
  PutZeroTerminated(folder, kTitleOffset, f.title);
  folder.bytes[kOriginIndexOffset] = f.origin;
  // The two values differ in 0x10000000, which is bit 29, the flag that makes FolderKey take the
  // board number instead of the path.
  PutU32(folder.bytes, kBehaviourFlagsOffset, numbered ? 0x90000002 : 0x80000002);
  PutU32(folder.bytes, kPasswordChecksumOffset, f.checksum);
  PutU32(folder.bytes, kUserBitsOffset, 5);
  PutU16(folder.bytes, kFolderBoardNumberOffset,
         static_cast<std::uint16_t>(numbered ? f.number : 0));
  return folder;
}

std::vector<FolderRecord> Make(const std::vector<F>& folders) {
  std::vector<FolderRecord> records;
  for (const F& f : folders) records.push_back(Make(f));
  return records;
}

const F kNet = {"C:\\MSG\\NET", "Net"};
const F kEcho = {"", "Echo", 17};
const F kLocal = {"C:\\MSG\\LOCAL", "Local"};

// `expected` reads as DiffByTheRule writes it: +new for added, -old for removed, ~old>new[fields]
// for changed or moved, and =count for unchanged. Positions count from 1, and empty brackets mean
// that only the position differs.
struct DiffCase {
  const char* what;
  std::vector<F> old_folders;
  std::vector<F> new_folders;
  std::string expected;
};

TEST(DiffFolders, NamesExactlyTheChangedFoldersAndFields) {
  // In the swapped case new folder 1 is old folder 2 and the reverse, hence ~2>1[] before ~1>2[],
  // as changes are listed in new order. A new board number is a new key, so it gives a removal and
  // an addition, never a changed board_number.
  const DiffCase cases[] = {
      {"identical", {kNet, kEcho}, {kNet, kEcho}, "=2"},
      {"both empty", {}, {}, "=0"},
      {"first FOLDER.FD", {}, {kNet, kEcho}, "+1 +2 =0"},
      {"all boards gone", {kNet, kEcho}, {}, "-1 -2 =0"},
      {"title renamed", {kNet, kEcho}, {{"C:\\MSG\\NET", "Network"}, kEcho}, "~1>1[title] =1"},
      {"several fields",
       {kNet},
       {{"C:\\MSG\\NET", "Net", -1, 3, 0x1234}},
       "~1>1[origin_index,password_checksum] =0"},
      {"path case only: same key, field differs",
       {kNet},
       {{"c:\\msg\\net", "Net"}},
       "~1>1[message_path] =0"},
      {"board number changed: another folder", {kEcho}, {{"", "Echo", 18}}, "+1 -1 =0"},
      {"inserted in front moves the rest",
       {kNet, kEcho},
       {kLocal, kNet, kEcho},
       "+1 ~1>2[] ~2>3[] =0"},
      {"removed from the middle", {kNet, kLocal, kEcho}, {kNet, kEcho}, "-2 ~3>2[] =1"},
      {"swapped", {kNet, kEcho}, {kEcho, kNet}, "~2>1[] ~1>2[] =0"},
      {"path folder turned number folder", {{"C:\\MSG\\X", "X"}}, {{"", "X", 5}}, "+1 -1 =0"},
      {"shared key pairs in order",
       {kNet, {"C:\\MSG\\NET", "Net 2"}},
       {kNet, {"C:\\MSG\\NET", "Net Two"}},
       "~2>2[title] =1"},
      {"a duplicate added", {kNet}, {kNet, kNet}, "+2 =1"},
  };
  for (const DiffCase& c : cases)
    EXPECT_EQ(DiffSummary(DiffFolders(Make(c.old_folders), Make(c.new_folders))), c.expected)
        << c.what;
}

// The records differ as bytes, so the comparison of whole records can't settle the pair and the
// fields have to. The path ends at its byte 10 and the title at its byte 3, so the bytes set at 20
// and 30 lie behind the zeros.
TEST(DiffFolders, BytesAfterTheTextsDoNotCount) {
  FolderRecord old_folder = Make(kNet);
  FolderRecord new_folder = Make(kNet);
  // What an earlier, longer record leaves behind the zero in a reused buffer.
  new_folder.bytes[kFolderMessagePathOffset + 20] = 'Z';
  new_folder.bytes[kTitleOffset + 30] = 'Q';
  FolderDiff diff = DiffFolders({old_folder}, {new_folder});
  EXPECT_TRUE(DiffIsEmpty(diff));
  EXPECT_EQ(diff.unchanged, 1);
}

TEST(FolderKey, IsTheBoardNumberOrThePathIgnoringCase) {
  EXPECT_EQ(FolderKey(Make(kEcho)), "board 17");
  EXPECT_EQ(FolderKey(Make(F{"c:\\Msg\\Net", "x"})), "path C:\\MSG\\NET");
  // An empty path is still a key, so folders without a path or number flag match each other.
  EXPECT_EQ(FolderKey(Make(F{"", "no path"})), "path ");
}

// The match by the plain rule: each old folder, in file order, pairs with
// the first new folder of the same key (FolderKey) not yet paired.
std::string DiffByTheRule(const std::vector<FolderRecord>& olds,
                          const std::vector<FolderRecord>& news) {
  // Plain lists and a search from the start for each old folder stand in for the hash table and
  // its chains, so the two ways of matching share only FolderKey and ChangedFields.
  std::vector<bool> paired(news.size(), false);
  std::vector<int> old_of_new(news.size(), 0);
  std::string removed;
  for (std::size_t o = 0; o < olds.size(); ++o) {
    std::size_t n = 0;
    while (n < news.size() && (paired[n] || FolderKey(news[n]) != FolderKey(olds[o]))) ++n;
    // No unpaired folder of this key is left: either the key is gone or the old list has more
    // folders of it than the new one.
    if (n == news.size()) {
      removed += "-" + std::to_string(o + 1) + " ";
      continue;
    }
    paired[n] = true;
    old_of_new[n] = static_cast<int>(o + 1);
  }
  std::string added, changed;
  int unchanged = 0;
  for (std::size_t n = 0; n < news.size(); ++n) {
    if (old_of_new[n] == 0) {
      added += "+" + std::to_string(n + 1) + " ";
      continue;
    }
    std::vector<FolderField> fields = ChangedFields(olds[old_of_new[n] - 1], news[n]);
    // Equal fields alone are not enough: a folder at another position falls through and is written
    // with empty brackets.
    if (fields.empty() && old_of_new[n] == static_cast<int>(n + 1)) {
      ++unchanged;
      continue;
    }
    changed += "~" + std::to_string(old_of_new[n]) + ">" + std::to_string(n + 1) + "[";
    for (std::size_t i = 0; i < fields.size(); ++i)
      changed += std::string(i ? "," : "") + std::string(FolderFieldName(fields[i]));
    changed += "] ";
  }
  // Added, removed, changed, then the count: the order must be that of DiffSummary, since the
  // results are compared as text.
  return added + removed + changed + "=" + std::to_string(unchanged);
}

// Keys drawn from a few board numbers and a few paths in mixed case, many
// of them repeated, so that groups of equal keys and their order matter.
TEST(DiffFolders, PairsAsTheFirstUnpairedOfTheSameKeyRuleDoes) {
  // The fixed seed gives the same lists on each run, so the round named in a failure can be
  // reached again.
  std::mt19937 random(5);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // The first two paths are one key in different case, one path is the start of another (A and
  // AB), and the empty one is a key too.
  const char* paths[] = {"C:\\MSG\\A",  "c:\\msg\\a",
                         "C:\\MSG\\B",  "C:\\Msg\\Long\\Path\\Q",
                         "C:\\MSG\\AB", ""};
  auto folder = [&] {
    F f;
    if (pick(3) == 0) f.number = pick(4);
    else f.path = paths[pick(6)];
    f.title = pick(4) == 0 ? "changed" : "same";
    return Make(f);
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<FolderRecord> olds, news;
    // From 0 to 11 folders a side, so empty lists come up as well. `pick` runs once per loop, as
    // the start value of the countdown.
    for (int i = pick(12); i > 0; --i) olds.push_back(folder());
    for (int i = pick(12); i > 0; --i) news.push_back(folder());
    ASSERT_EQ(DiffSummary(DiffFolders(olds, news)), DiffByTheRule(olds, news)) << "round " << round;
  }
}

}  // namespace
