// Tests of the prepared origin and address look-ups against the plain rule
// they replace: compare with every entry, the last equal one wins.
#include "convert/setup_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text/string_helpers.h"

namespace {

// The plain rule: UpperCase of the first 61 characters against UpperCase of
// each of the 20 entries.
std::uint8_t PlainOrigin(const ConverterSettings& settings, std::string_view line) {
  if (line.empty()) return 0;
  Text key = UpperCase(line.substr(0, 61));
  std::uint8_t index = 0;
  for (int i = 1; i <= 20; ++i)
    if (!settings.Origins[i].empty() && UpperCase(settings.Origins[i]) == key)
      index = static_cast<std::uint8_t>(i - 1);
  return index;
}

// The plain rule of a match at all: some entry equals the key.
bool PlainOriginFound(const ConverterSettings& settings, std::string_view line) {
  if (line.empty()) return false;
  Text key = UpperCase(line.substr(0, 61));
  for (int i = 1; i <= 20; ++i)
    if (!settings.Origins[i].empty() && UpperCase(settings.Origins[i]) == key) return true;
  return false;
}

// The line in its record, the bytes after it not its own.
bool FoundInRecord(const OriginTable& table, const std::string& line) {
  std::string record = line + std::string(64, 'a');
  return OriginLineFoundAt(table, reinterpret_cast<const std::uint8_t*>(record.data()),
                           line.size());
}

// The plain rule: the board's address text against each of the 11 texts.
std::uint8_t PlainAddress(const ConverterSettings& settings, std::uint16_t zone, std::uint16_t net,
                          std::uint16_t node, std::uint16_t point) {
  Text text = FormatAddress(zone, net, node, point);
  std::uint8_t index = 0;
  for (int k = 0; k <= 10; ++k)
    if (settings.Addresses[k] == text) index = static_cast<std::uint8_t>(k);
  return index;
}

struct Generator {
  std::mt19937 random{20240601};
  std::size_t Below(std::size_t n) { return random() % n; }
  bool Percent(unsigned p) { return Below(100) < p; }

  // Few distinct characters, the letters among them on both sides of the
  // case boundary and next to it, so that texts often equal one another.
  char Character() {
    static constexpr char kPool[] = {'a', 'A',  'z',    'Z',    '`',    '@',    '{',   '[',
                                     ' ', '\0', '\x84', '\x8E', '\xE1', '\xC1', '\x03'};
    return kPool[Below(sizeof kPool)];
  }
  std::string Chars(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(Character());
    return text;
  }
  // Short, or near the 61 characters that count.
  std::string Entry() { return Chars(Percent(50) ? Below(4) : 55 + Below(7)); }
  // Another case of the same letters.
  std::string Recased(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z' && Percent(50)) c = static_cast<char>(c - 32);
      else if (c >= 'A' && c <= 'Z' && Percent(50)) c = static_cast<char>(c + 32);
    }
    return text;
  }
};

// An origin line like one of the entries, or a near miss of it.
std::string BoardOriginLike(Generator& g, const std::string& entry) {
  std::string line = g.Recased(entry);
  switch (g.Below(6)) {
    case 0: return line;
    case 1: return line + g.Chars(1 + g.Below(20));  // beyond 61 it is not compared
    case 2: return line.empty() ? line : line.substr(0, line.size() - 1);
    case 3: return line + std::string(1, '\0');
    case 4: return g.Chars(g.Below(76));
    default: return line.size() > 61 ? line : line + g.Chars(61 - line.size());
  }
}

TEST(SetupLookupTest, OriginsAgreeWithThePlainRuleOverGeneratedTables) {
  Generator g;
  for (int round = 0; round < 400; ++round) {
    ConverterSettings settings;
    std::vector<std::string> entries;
    for (int i = 1; i <= 20; ++i) {
      if (g.Percent(15)) continue;  // left empty
      std::string entry = !entries.empty() && g.Percent(30)
                              ? g.Recased(entries[g.Below(entries.size())])
                              : g.Entry();
      settings.Origins[i].assign(entry);
      entries.push_back(std::string(settings.Origins[i].view()));
    }
    OriginTable table;
    PrepareOrigins(settings, table);
    for (int board = 0; board < 60; ++board) {
      std::string line = entries.empty() || g.Percent(10)
                             ? g.Chars(g.Below(76))
                             : BoardOriginLike(g, entries[g.Below(entries.size())]);
      if (line.size() > 75) line.resize(75);
      ASSERT_EQ(LookUpOrigin(table, line), PlainOrigin(settings, line))
          << "round " << round << " line of " << line.size() << " characters";
      ASSERT_EQ(FoundInRecord(table, line), PlainOriginFound(settings, line))
          << "round " << round << " line of " << line.size() << " characters";
    }
  }
}

// Keys are upper-cased and compared sixteen characters at a time: every
// length of line around those pieces and the 61 that count, a line that
// differs from its entry at each place, and the record's bytes after the
// line, which must not count.
TEST(SetupLookupTest, OriginsOfEveryLengthAgreeWithThePlainRule) {
  for (std::size_t length = 1; length <= 75; ++length) {
    std::string entry;
    for (std::size_t i = 0; i < length; ++i) entry.push_back("aZ{`@ q\x84"[i % 9]);
    ConverterSettings settings;
    settings.Origins[3].assign(entry.substr(0, 61));
    settings.Origins[7].assign(entry.substr(0, length - 1));
    settings.Origins[12].assign(entry + "x");
    OriginTable table;
    PrepareOrigins(settings, table);
    std::vector<std::string> lines = {entry, entry.substr(0, length - 1), entry + "X"};
    std::string upper = entry;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    lines.push_back(upper);
    for (std::size_t at = 0; at < length; ++at) {
      std::string line = entry;
      line[at] = line[at] == 'a' ? 'b' : 'a';
      lines.push_back(line);
    }
    for (const std::string& line : lines) {
      std::uint8_t expected = PlainOrigin(settings, line.substr(0, 75));
      ASSERT_EQ(LookUpOrigin(table, line.substr(0, 75)), expected)
          << "length " << line.size() << ": " << line;
      // In a record, the line's field and the password after it.
      std::string record = line.substr(0, 75) + std::string(100, 'a');
      ASSERT_EQ(LookUpOriginAt(table, reinterpret_cast<const std::uint8_t*>(record.data()),
                               std::min<std::size_t>(line.size(), 75)),
                expected)
          << "length " << line.size() << " in a record: " << line;
      ASSERT_EQ(FoundInRecord(table, line.substr(0, 75)),
                PlainOriginFound(settings, line.substr(0, 75)))
          << "length " << line.size() << ": " << line;
    }
  }
}

TEST(SetupLookupTest, OriginTiesCaseAndTheCutAtSixtyOne) {
  ConverterSettings settings;
  std::string long_line = std::string(60, 'q') + "R";  // 61 characters
  settings.Origins[2].assign("Same");
  settings.Origins[9].assign("SAME");
  settings.Origins[4].assign("same");
  settings.Origins[6].assign(long_line);
  settings.Origins[20].assign(std::string(60, 'Q') + "r");
  settings.Origins[1].assign("First");
  OriginTable table;
  PrepareOrigins(settings, table);
  struct Case {
    std::string line;
    std::uint8_t index;
    bool found;  // 0 is both line 1 and no match
  } cases[] = {
      {"sAmE", 8, true},                    // the last of three equal entries
      {long_line + "tail", 19, true},       // the 62nd character on is not compared
      {long_line.substr(0, 60), 0, false},  // one short of the entry
      {"", 0, false},
      {"Sam", 0, false},
      {"FIRST", 0, true},
      {std::string(1, '\0'), 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookUpOrigin(table, c.line), c.index) << c.line;
    EXPECT_EQ(FoundInRecord(table, c.line), c.found) << c.line;
  }
}

// Characters 16 apart are summed into the same place of the hash, so lines
// that swap them hash alike under every spread: the second entry cannot
// have its first slot, and the look-up must search on, for the entries
// and for a third such line that is none of them.
TEST(SetupLookupTest, EntriesWhoseHashesAreEqualAreFoundFurtherOn) {
  auto line = [](char first, char second, char seventeenth, char eighteenth) {
    std::string text = std::string(1, first) + second + std::string(14, 'K') + seventeenth +
                       eighteenth + " * The Kyr Test Board";
    return text;
  };
  ConverterSettings settings;
  settings.Origins[3].assign(line('X', 'P', 'Y', 'Q'));
  settings.Origins[9].assign(line('Y', 'P', 'X', 'Q'));
  settings.Origins[12].assign("Another origin");
  OriginTable table;
  PrepareOrigins(settings, table);
  EXPECT_TRUE(table.displaced);
  for (const std::string& board :
       {line('X', 'P', 'Y', 'Q'), line('y', 'p', 'x', 'q'), line('X', 'Q', 'Y', 'P'),
        std::string("another ORIGIN"), std::string("Another")}) {
    EXPECT_EQ(LookUpOrigin(table, board), PlainOrigin(settings, board)) << board;
    EXPECT_EQ(FoundInRecord(table, board), PlainOriginFound(settings, board)) << board;
  }
  EXPECT_EQ(LookUpOrigin(table, line('y', 'p', 'x', 'q')), 8);
}

// Distinct keys, as a SETUP.FD's mostly are, each get a first slot of
// their own, so that no board's look-up has a second probe to make.
TEST(SetupLookupTest, FullTablesGiveEveryKeyAFirstSlotOfItsOwn) {
  Generator g;
  for (int round = 0; round < 200; ++round) {
    ConverterSettings settings;
    for (int i = 1; i <= 20; ++i)
      settings.Origins[i].assign("Origin " + std::to_string(g.random()) + " of round " +
                                 std::to_string(round));
    for (int k = 0; k <= 10; ++k)
      settings.Addresses[k].assign(FormatAddress(static_cast<std::uint16_t>(1 + round),
                                                 static_cast<std::uint16_t>(g.random()),
                                                 static_cast<std::uint16_t>(k), 0)
                                       .view());
    OriginTable origins;
    PrepareOrigins(settings, origins);
    AddressTable addresses;
    PrepareAddresses(settings, addresses);
    ASSERT_EQ(origins.count, 20) << round;
    ASSERT_EQ(addresses.count, 11) << round;
    EXPECT_FALSE(origins.displaced) << round;
    EXPECT_FALSE(addresses.displaced) << round;
  }
}

TEST(SetupLookupTest, EmptyTablesMatchNothing) {
  ConverterSettings settings;
  OriginTable origins;
  PrepareOrigins(settings, origins);
  AddressTable addresses;
  PrepareAddresses(settings, addresses);
  EXPECT_EQ(LookUpOrigin(origins, "Anything"), 0);
  EXPECT_EQ(LookUpOrigin(origins, std::string(1, '\0')), 0);
  EXPECT_EQ(LookUpAddress(addresses, 0, 0, 0, 0), 0);
  EXPECT_EQ(LookUpAddress(addresses, 65535, 65535, 65535, 65535), 0);
}

// A table of zeros, never prepared, is an empty one too: the companion
// tool maps a board's title with such tables.
TEST(SetupLookupTest, TablesOfZerosAreEmpty) {
  static const OriginTable origins{};
  static const AddressTable addresses{};
  for (const std::string& line : {std::string(), std::string("Anything"), std::string(1, '\0'),
                                  std::string(61, '\0'), std::string(75, 'x')}) {
    EXPECT_EQ(LookUpOrigin(origins, line), 0) << line.size();
    EXPECT_FALSE(FoundInRecord(origins, line)) << line.size();
  }
  EXPECT_EQ(LookUpAddress(addresses, 0, 0, 0, 0), 0);
  EXPECT_EQ(LookUpAddress(addresses, 65535, 65535, 65535, 65535), 0);
}

// Address texts from a few numbers, some of them damaged into texts that
// look like addresses but are not what FormatAddress writes.
std::string AddressTextFor(Generator& g, const std::uint16_t (&numbers)[4]) {
  if (g.Percent(5)) return "";
  std::uint16_t n[4];
  for (std::uint16_t& word : n) word = numbers[g.Below(4)];
  std::string text(FormatAddress(n[0], n[1], n[2], n[3]).view());
  if (g.Percent(60)) return text;
  std::size_t at = g.Below(text.size());
  switch (g.Below(7)) {
    case 0: return text.insert(at, 1, '0');          // a leading zero, or a digit more
    case 1: return text.substr(0, text.rfind('.'));  // no point
    case 2: return text + (g.Percent(50) ? " " : "x");
    case 3: return " " + text;
    case 4: return text + ".0";
    case 5: return text.replace(text.find('/'), 1, 1, ':');
    default: return text.erase(at, 1);
  }
}

TEST(SetupLookupTest, AddressesAgreeWithThePlainRuleOverGeneratedTables) {
  Generator g;
  const std::uint16_t numbers[4] = {0, 1, 4, 65535};
  for (int round = 0; round < 400; ++round) {
    ConverterSettings settings;
    for (Str<23>& address : settings.Addresses) address.assign(AddressTextFor(g, numbers));
    AddressTable table;
    PrepareAddresses(settings, table);
    for (int board = 0; board < 60; ++board) {
      std::uint16_t n[4];
      for (std::uint16_t& word : n)
        word = g.Percent(90) ? numbers[g.Below(4)] : static_cast<std::uint16_t>(g.random());
      ASSERT_EQ(LookUpAddress(table, n[0], n[1], n[2], n[3]),
                PlainAddress(settings, n[0], n[1], n[2], n[3]))
          << "round " << round << " " << n[0] << ":" << n[1] << "/" << n[2] << "." << n[3];
    }
  }
}

TEST(SetupLookupTest, AddressTiesAndTextsNoAddressGives) {
  ConverterSettings settings;
  settings.Addresses[1].assign("2:280/1.0");
  settings.Addresses[4].assign("2:280/1.0");
  settings.Addresses[10].assign("2:280/01.0");  // equal numbers, other text
  settings.Addresses[7].assign("0:0/0.0");
  AddressTable table;
  PrepareAddresses(settings, table);
  EXPECT_EQ(LookUpAddress(table, 2, 280, 1, 0), 4);
  EXPECT_EQ(LookUpAddress(table, 0, 0, 0, 0), 7);
  EXPECT_EQ(LookUpAddress(table, 2, 280, 1, 1), 0);
}

}  // namespace
