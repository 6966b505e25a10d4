// The prepared look-ups of origin lines and addresses.
#include "convert/setup_lookup.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::size_t kOriginCompared = 61;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;  // odd: multiplying loses nothing

// UpperCase on eight characters at once: each byte from 'a' to 'z' loses
// its 0x20 bit; bytes of 128 and up, and everything else, stay.
std::uint64_t UpperCaseWord(std::uint64_t word) {
  std::uint64_t low7 = word & ~kHighBits;  // no carry can leave its byte
  std::uint64_t from_a = low7 + kOnes * (0x80 - 'a');
  std::uint64_t beyond_z = low7 + kOnes * (0x80 - 'z' - 1);
  std::uint64_t letters = from_a & ~beyond_z & ~word & kHighBits;
  return word ^ (letters >> 2);
}

std::uint64_t WordAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The last `count` (1 to 7) of the eight bytes before `end`, as if copied to
// the start of a zeroed word; the bytes before them are readable.
std::uint64_t TailWord(const char* end, std::size_t count) {
  std::uint64_t word = WordAt(end - 8);
  if constexpr (std::endian::native == std::endian::little) return word >> (8 * (8 - count));
  else return word << (8 * (8 - count));
}

// Spreads every bit of the value over the top bits, which pick the slot.
std::uint64_t Scramble(std::uint64_t value) {
  value ^= value >> 31;
  value *= 0xBF58476D1CE4E5B9ull;
  value ^= value >> 29;
  return value * kMix;
}

// The first `count` (below 8) characters as if copied to the start of a
// zeroed word.
std::uint64_t ShortWord(const char* at, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t byte = static_cast<unsigned char>(at[i]);
    if constexpr (std::endian::native == std::endian::little) word |= byte << (8 * i);
    else word |= byte << (8 * (7 - i));
  }
  return word;
}

// Fills the words that hold characters (zeros after them in the last one)
// and mixes them into the hash, independent products side by side.
void MakeOriginKey(std::string_view text, OriginKey& key) {
  static constexpr std::uint64_t kFactors[8] = {
      0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
      0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull,
      0x94D049BB133111EBull, 0xBF58476D1CE4E5B9ull};
  std::size_t length = text.size() < kOriginCompared ? text.size() : kOriginCompared;
  std::size_t whole = length / 8, rest = length % 8;
  std::uint64_t hash = length;
  for (std::size_t i = 0; i < whole; ++i) {
    key.words[i] = UpperCaseWord(WordAt(text.data() + 8 * i));
    hash += key.words[i] * kFactors[i];
  }
  if (rest != 0) {
    std::uint64_t word = length >= 8 ? TailWord(text.data() + length, rest)
                                     : ShortWord(text.data(), rest);
    key.words[whole] = UpperCaseWord(word);
    hash += key.words[whole] * kFactors[whole];
  }
  key.length = static_cast<std::uint8_t>(length);
  key.hash = Scramble(hash);
}

// Words past the length are zero in every key: equal lengths leave only
// the words that hold characters to compare.
bool SameKey(const OriginKey& a, const OriginKey& b) {
  if (a.hash != b.hash || a.length != b.length) return false;
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < (a.length + 7u) / 8; ++i) differ |= a.words[i] ^ b.words[i];
  return differ == 0;
}

// The slot that holds the key, or the free slot where it belongs.
std::size_t FindOrigin(const OriginTable& table, const OriginKey& key) {
  std::size_t slot = key.hash >> 58;  // 64 slots
  while (table.slots[slot] != 0 && !SameKey(table.keys[table.slots[slot] - 1], key))
    slot = (slot + 1) % sizeof table.slots;
  return slot;
}

std::uint64_t AddressKey(std::uint16_t zone, std::uint16_t net, std::uint16_t node,
                         std::uint16_t point) {
  return static_cast<std::uint64_t>(zone) << 48 | static_cast<std::uint64_t>(net) << 32 |
         static_cast<std::uint64_t>(node) << 16 | point;
}

std::size_t FindAddress(const AddressTable& table, std::uint64_t key) {
  std::size_t slot = Scramble(key) >> 59;  // 32 slots
  while (table.slots[slot] != 0 && table.keys[table.slots[slot] - 1] != key)
    slot = (slot + 1) % sizeof table.slots;
  return slot;
}

// The four numbers of an address text that is written the way FormatAddress
// writes one: decimal numbers up to 65535 without leading zeros, joined by
// ':', '/' and '.'. Any other text can equal no board's address.
bool ParseAddress(std::string_view text, std::uint64_t* key) {
  static constexpr char kBefore[4] = {0, ':', '/', '.'};
  std::uint16_t parts[4];
  std::size_t at = 0;
  for (int p = 0; p < 4; ++p) {
    if (p > 0 && (at == text.size() || text[at++] != kBefore[p])) return false;
    std::size_t first = at;
    std::uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
      if (value > 0xFFFF) return false;
    }
    std::size_t digits = at - first;
    if (digits == 0 || (digits > 1 && text[first] == '0')) return false;
    parts[p] = static_cast<std::uint16_t>(value);
  }
  if (at != text.size()) return false;
  *key = AddressKey(parts[0], parts[1], parts[2], parts[3]);
  return true;
}

}  // namespace

void PrepareOrigins(const ConverterSettings& settings, OriginTable& table) {
  // Keys and numbers are written before they are read: free slots suffice.
  std::memset(table.slots, 0, sizeof table.slots);
  table.count = 0;
  for (int i = 1; i <= 20; ++i) {
    if (settings.Origins[i].empty()) continue;
    OriginKey key;
    MakeOriginKey(settings.Origins[i], key);
    std::size_t slot = FindOrigin(table, key);
    if (table.slots[slot] == 0) {
      table.keys[table.count] = key;
      table.slots[slot] = ++table.count;
    }
    table.numbers[table.slots[slot] - 1] = static_cast<std::uint8_t>(i - 1);
  }
}

void PrepareAddresses(const ConverterSettings& settings, AddressTable& table) {
  std::memset(table.slots, 0, sizeof table.slots);
  table.count = 0;
  for (int k = 0; k <= 10; ++k) {
    std::uint64_t key;
    if (!ParseAddress(settings.Addresses[k], &key)) continue;
    std::size_t slot = FindAddress(table, key);
    if (table.slots[slot] == 0) {
      table.keys[table.count] = key;
      table.slots[slot] = ++table.count;
    }
    table.numbers[table.slots[slot] - 1] = static_cast<std::uint8_t>(k);
  }
}

std::uint8_t LookUpOrigin(const OriginTable& table, std::string_view origin_line) {
  if (origin_line.empty()) return 0;
  OriginKey key;
  MakeOriginKey(origin_line, key);
  std::uint8_t at = table.slots[FindOrigin(table, key)];
  return at == 0 ? 0 : table.numbers[at - 1];
}

std::uint8_t LookUpAddress(const AddressTable& table, std::uint16_t zone, std::uint16_t net,
                           std::uint16_t node, std::uint16_t point) {
  std::uint8_t at = table.slots[FindAddress(table, AddressKey(zone, net, node, point))];
  return at == 0 ? 0 : table.numbers[at - 1];
}
