// The prepared look-ups of origin lines and addresses.
#include "convert/setup_lookup.h"

#include <cstring>

#include "host/byte_vectors.h"

namespace {

// Any text: copied first where fewer than 64 of its bytes may be read.
void MakeOriginKey(std::string_view text, OriginKey& key) {
  std::uint8_t chars[64] = {};
  std::size_t length = text.size() < kOriginCompared ? text.size() : kOriginCompared;
  std::memcpy(chars, text.data(), length);
  Bytes16 pieces[4];
  key.hash = OriginPieces(chars, length, pieces);
  for (std::size_t i = 0; i < 4; ++i) StoreBytes16(key.bytes + 16 * i, pieces[i]);
}

// The slot that holds the key, or the free slot where the search ends.
std::size_t FindOrigin(const OriginTable& table, std::uint64_t hash, const Bytes16 pieces[4]) {
  std::size_t slot = OriginSlot(hash, table.spread);
  while (table.slots[slot] != 0 && !SameKey(table.keys[table.slots[slot]], hash, pieces))
    slot = (slot + 1) % sizeof table.slots;
  return slot;
}

std::size_t FindAddress(const AddressTable& table, std::uint64_t key) {
  std::size_t slot = AddressSlot(key, table.spread);
  while (table.slots[slot] != 0 && table.keys[table.slots[slot]] != key)
    slot = (slot + 1) % sizeof table.slots;
  return slot;
}

// Odd factors from a fixed mix (splitmix64's), tried in turn: for 20 keys
// in 128 slots about one in five gives every key a slot of its own, for 11
// in 64 about two in five, so that 64 tries all but never fail.
constexpr std::uint64_t SpreadNumber(std::uint64_t n) {
  std::uint64_t z = (n + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return (z ^ (z >> 31)) | 1;
}

constexpr std::size_t kSpreadsTried = 64;

// Gives keys 1 to table.count their slots, each the first free one from
// its own first slot on, under each spread in turn until one leaves no
// key out of its first slot; keys whose hashes are equal never part, and
// the last spread's places stand, marked displaced.
template <typename Table, typename FirstSlot>
void PlaceKeys(Table& table, FirstSlot first_slot) {
  for (std::size_t n = 0; n < kSpreadsTried; ++n) {
    std::memset(table.slots, 0, sizeof table.slots);
    table.spread = SpreadNumber(n);
    table.displaced = false;
    for (std::uint8_t k = 1; k <= table.count; ++k) {
      std::size_t slot = first_slot(table.keys[k], table.spread);
      while (table.slots[slot] != 0) {
        slot = (slot + 1) % sizeof table.slots;
        table.displaced = true;
      }
      table.slots[slot] = k;
    }
    if (!table.displaced) return;
  }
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
  std::memset(&table, 0, sizeof table);
  for (int i = 1; i <= 20; ++i) {
    if (settings.Origins[i].empty()) continue;
    OriginKey key;
    MakeOriginKey(settings.Origins[i], key);
    Bytes16 pieces[4];
    for (std::size_t p = 0; p < 4; ++p) pieces[p] = LoadBytes16(key.bytes + 16 * p);
    std::uint8_t k = 1;
    while (k <= table.count && !SameKey(table.keys[k], key.hash, pieces)) ++k;
    if (k > table.count) table.keys[++table.count] = key;
    table.numbers[k] = static_cast<std::uint8_t>(i - 1);
  }
  PlaceKeys(table, [](const OriginKey& key, std::uint64_t spread) {
    return OriginSlot(key.hash, spread);
  });
}

void PrepareAddresses(const ConverterSettings& settings, AddressTable& table) {
  std::memset(&table, 0, sizeof table);
  for (int i = 0; i <= 10; ++i) {
    std::uint64_t key;
    if (!ParseAddress(settings.Addresses[i], &key)) continue;
    std::uint8_t k = 1;
    while (k <= table.count && table.keys[k] != key) ++k;
    if (k > table.count) table.keys[++table.count] = key;
    table.numbers[k] = static_cast<std::uint8_t>(i);
  }
  PlaceKeys(table,
            [](std::uint64_t key, std::uint64_t spread) { return AddressSlot(key, spread); });
}

std::uint8_t LookUpOrigin(const OriginTable& table, std::string_view origin_line) {
  std::uint8_t chars[64] = {};
  std::size_t length = origin_line.size() < kOriginCompared ? origin_line.size() : kOriginCompared;
  std::memcpy(chars, origin_line.data(), length);
  return LookUpOriginAt(table, chars, length);
}

bool OriginLineFoundAt(const OriginTable& table, const std::uint8_t* chars, std::size_t length) {
  Bytes16 pieces[4];
  std::uint64_t hash = OriginPieces(chars, length, pieces);
  return table.slots[FindOrigin(table, hash, pieces)] != 0;
}

std::uint8_t LookUpOriginFurther(const OriginTable& table, std::uint64_t hash,
                                 const Bytes16 pieces[4]) {
  return table.numbers[table.slots[FindOrigin(table, hash, pieces)]];
}

std::uint8_t LookUpAddressFurther(const AddressTable& table, std::uint64_t key) {
  return table.numbers[table.slots[FindAddress(table, key)]];
}
