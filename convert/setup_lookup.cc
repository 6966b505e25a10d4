// The prepared look-ups of origin lines and addresses.
#include "convert/setup_lookup.h"

#include <cstring>

#include "host/byte_vectors.h"

namespace {

constexpr std::size_t kOriginCompared = 61;
constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;  // odd: multiplying loses nothing

// Spreads every bit of the value over the top bits, which pick the slot.
std::uint64_t Scramble(std::uint64_t value) {
  value ^= value >> 31;
  value *= 0xBF58476D1CE4E5B9ull;
  value ^= value >> 29;
  return value * kMix;
}

// The first 61 characters (all when shorter) of `length` at `chars`, 64
// bytes of which are readable, upper-cased sixteen at a time, zeros after
// the end; returns the hash.
std::uint64_t OriginPieces(const std::uint8_t* chars, std::size_t length, Bytes16 pieces[4]) {
  if (length > kOriginCompared) length = kOriginCompared;
  Signed16 limit = PlaceLimit(length);
  Words16 sum{};
  for (std::size_t i = 0; i < 4; ++i) {
    pieces[i] = UpperCaseBytes16(LoadBytes16(chars + 16 * i)) &
                PlacesBelow(PlacesFrom(16 * i), limit);
    sum += (Words16)pieces[i];
  }
  // The length and both halves of the sum, each spread by its own odd
  // factor; the top bits pick the slot.
  return sum[0] * 0x9E3779B97F4A7C15ull + sum[1] * 0xC2B2AE3D27D4EB4Full +
         length * 0x165667B19E3779F9ull;
}

// Any text: copied first where fewer than 64 of its bytes may be read.
void MakeOriginKey(std::string_view text, OriginKey& key) {
  std::uint8_t chars[64] = {};
  std::size_t length = text.size() < kOriginCompared ? text.size() : kOriginCompared;
  std::memcpy(chars, text.data(), length);
  Bytes16 pieces[4];
  key.hash = OriginPieces(chars, length, pieces);
  for (std::size_t i = 0; i < 4; ++i) StoreBytes16(key.bytes + 16 * i, pieces[i]);
}

// Bytes past the length are zero in every key, so equal bytes and hashes
// mean equal lengths too.
bool SameKey(const OriginKey& key, std::uint64_t hash, const Bytes16 pieces[4]) {
  if (key.hash != hash) return false;
  Bytes16 differ{};
  for (std::size_t i = 0; i < 4; ++i) differ |= LoadBytes16(key.bytes + 16 * i) ^ pieces[i];
  return !AnyDiffers(differ, Bytes16{});
}

// The slot that holds the key, or the free slot where it belongs.
std::size_t FindOrigin(const OriginTable& table, std::uint64_t hash, const Bytes16 pieces[4]) {
  std::size_t slot = hash >> 58;  // 64 slots
  while (table.slots[slot] != 0 && !SameKey(table.keys[table.slots[slot] - 1], hash, pieces))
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
    Bytes16 pieces[4];
    for (std::size_t k = 0; k < 4; ++k) pieces[k] = LoadBytes16(key.bytes + 16 * k);
    std::size_t slot = FindOrigin(table, key.hash, pieces);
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
  std::uint8_t chars[64] = {};
  std::size_t length = origin_line.size() < kOriginCompared ? origin_line.size() : kOriginCompared;
  std::memcpy(chars, origin_line.data(), length);
  return LookUpOriginAt(table, chars, length);
}

std::uint8_t LookUpOriginAt(const OriginTable& table, const std::uint8_t* chars,
                            std::size_t length) {
  if (length == 0) return 0;
  Bytes16 pieces[4];
  std::uint64_t hash = OriginPieces(chars, length, pieces);
  std::uint8_t at = table.slots[FindOrigin(table, hash, pieces)];
  return at == 0 ? 0 : table.numbers[at - 1];
}

std::uint8_t LookUpAddress(const AddressTable& table, std::uint16_t zone, std::uint16_t net,
                           std::uint16_t node, std::uint16_t point) {
  std::uint8_t at = table.slots[FindAddress(table, AddressKey(zone, net, node, point))];
  return at == 0 ? 0 : table.numbers[at - 1];
}
