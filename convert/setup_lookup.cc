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

// The slot that holds the key, or the free slot where it belongs.
std::size_t FindOrigin(const OriginTable& table, std::uint64_t hash, const Bytes16 pieces[4]) {
  std::size_t slot = OriginSlot(hash);
  while (table.slots[slot] != 0 && !SameKey(table.keys[table.slots[slot]], hash, pieces))
    slot = (slot + 1) % sizeof table.slots;
  return slot;
}

std::size_t FindAddress(const AddressTable& table, std::uint64_t key) {
  std::size_t slot = AddressSlot(key);
  while (table.slots[slot] != 0 && table.keys[table.slots[slot]] != key)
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
  std::memset(&table, 0, sizeof table);
  for (int i = 1; i <= 20; ++i) {
    if (settings.Origins[i].empty()) continue;
    OriginKey key;
    MakeOriginKey(settings.Origins[i], key);
    Bytes16 pieces[4];
    for (std::size_t k = 0; k < 4; ++k) pieces[k] = LoadBytes16(key.bytes + 16 * k);
    std::size_t slot = FindOrigin(table, key.hash, pieces);
    if (table.slots[slot] == 0) {
      table.keys[++table.count] = key;
      table.slots[slot] = table.count;
    }
    table.numbers[table.slots[slot]] = static_cast<std::uint8_t>(i - 1);
  }
}

void PrepareAddresses(const ConverterSettings& settings, AddressTable& table) {
  std::memset(&table, 0, sizeof table);
  for (int k = 0; k <= 10; ++k) {
    std::uint64_t key;
    if (!ParseAddress(settings.Addresses[k], &key)) continue;
    std::size_t slot = FindAddress(table, key);
    if (table.slots[slot] == 0) {
      table.keys[++table.count] = key;
      table.slots[slot] = table.count;
    }
    table.numbers[table.slots[slot]] = static_cast<std::uint8_t>(k);
  }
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
