// The origin lines and addresses of SETUP.FD in the form boards are looked
// up in: origins upper-cased and cut as they are compared, addresses as
// numbers, each in a small hash table made once per pass, so that a board
// costs one probe per table rather than a comparison with every entry.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/converter_settings.h"
#include "files/little_endian.h"
#include "host/byte_vectors.h"

// An origin as it is compared: at most 61 characters, a to z made
// capitals, zeros after its end.
struct OriginKey {
  alignas(16) std::uint8_t bytes[64];
  std::uint64_t hash;  // of the length and the bytes; with the table's spread it picks a slot
};

// Each table has some six slots a key, and its keys are spread over them
// by a factor chosen when it is made so that, where one can, each key has
// its first slot to itself: then the first probe decides every look-up,
// found or not, and no board waits on a branch that its bytes steer. A
// key pushed on to a later slot (keys whose hashes are equal) is looked
// for further only in a table that has one. A free slot, 0, names key 0,
// all zeros, whose number is 0: a table of zeros is an empty one.
struct OriginTable {
  OriginKey keys[21];        // from 1 on; key 0 is only an empty line's
  std::uint8_t numbers[21];  // the OriginIndex of each key
  std::uint8_t slots[128];   // 0 when free, else the key's position
  std::uint8_t count;
  bool displaced;        // some key is not in its first slot
  std::uint64_t spread;  // odd, or 0 in a table of zeros
};

struct AddressTable {
  std::uint64_t keys[12];    // from 1 on: zone, net, node, point, 16 bits each
  std::uint8_t numbers[12];  // the AddressIndex of each key
  std::uint8_t slots[64];    // 0 when free, else the key's position
  std::uint8_t count;
  bool displaced;        // some key is not in its first slot
  std::uint64_t spread;  // odd, or 0 in a table of zeros
};

// Origins 1 to 20: equal entries keep the number of the last one; empty
// ones are left out, as they never match.
void PrepareOrigins(const ConverterSettings& settings, OriginTable& table);
// Addresses 0 to 10: equal entries keep the number of the last one; a text
// that FormatAddress cannot give is left out, as no board's address can
// equal it.
void PrepareAddresses(const ConverterSettings& settings, AddressTable& table);

// The OriginIndex of a board's origin line: 0 when it is empty or matches
// no entry. Only its first 61 characters count.
std::uint8_t LookUpOrigin(const OriginTable& table, std::string_view origin_line);
// The same for a line of `length` characters (0 to 255) at `chars`, which
// must have 64 bytes readable: the line's place in a board record.
inline std::uint8_t LookUpOriginAt(const OriginTable& table, const std::uint8_t* chars,
                                   std::size_t length);
// Whether the line at `chars` equals an entry, which its OriginIndex
// cannot say: 0 is entry 1's number and no match's. An empty line equals
// none. Not asked by the pass, which needs only the index.
bool OriginLineFoundAt(const OriginTable& table, const std::uint8_t* chars, std::size_t length);
// The AddressIndex of a board's address: 0 when it matches no entry.
inline std::uint8_t LookUpAddress(const AddressTable& table, std::uint16_t zone, std::uint16_t net,
                                  std::uint16_t node, std::uint16_t point);
// The same for the four little-endian words zone, net, node and point at
// `words`, as a board record holds them.
inline std::uint8_t LookUpAddressAt(const AddressTable& table, const std::uint8_t* words);

// ---- The look-ups of every board, inline --------------------------------

inline constexpr std::size_t kOriginCompared = 61;

// The first 61 characters (all when shorter) of `length` at `chars`, 64
// bytes of which are readable, upper-cased sixteen at a time, zeros after
// the end; returns the hash.
inline std::uint64_t OriginPieces(const std::uint8_t* chars, std::size_t length,
                                  Bytes16 pieces[4]) {
  if (length > kOriginCompared) length = kOriginCompared;
  Words16 sum{};
  for (std::size_t i = 0; i < 4; ++i) {
    pieces[i] = UpperCaseBytes16(LoadBytes16(chars + 16 * i)) & PlacesBelow(16 * i, length);
    sum += (Words16)pieces[i];
  }
  // Both halves of the sum, the length added to one, each spread by its
  // own odd factor; the top bits pick the slot.
  return (sum[0] + length) * 0x9E3779B97F4A7C15ull + sum[1] * 0xC2B2AE3D27D4EB4Full;
}

// The top bits of the hash times the table's factor: one of 128 slots.
inline std::size_t OriginSlot(std::uint64_t hash, std::uint64_t spread) {
  return (hash * spread) >> 57;
}

// Bytes past the length are zero in every key, so equal bytes and hashes
// mean equal lengths too. No branch: the first probe decides by this alone.
inline bool SameKey(const OriginKey& key, std::uint64_t hash, const Bytes16 pieces[4]) {
  Bytes16 differ{};
  for (std::size_t i = 0; i < 4; ++i) differ |= LoadBytes16(key.bytes + 16 * i) ^ pieces[i];
  Words16 words = (Words16)differ;
  return (words[0] | words[1] | (key.hash ^ hash)) == 0;
}

// The four words as the record holds them: read as one on a little-endian
// host.
inline std::uint64_t AddressKey(std::uint16_t zone, std::uint16_t net, std::uint16_t node,
                                std::uint16_t point) {
  return static_cast<std::uint64_t>(point) << 48 | static_cast<std::uint64_t>(node) << 32 |
         static_cast<std::uint64_t>(net) << 16 | zone;
}

inline std::uint64_t AddressKeyAt(const std::uint8_t* words) { return GetU64(words, 0); }

// Every bit of the key moves the top bits, which pick one of 64 slots.
inline std::size_t AddressSlot(std::uint64_t key, std::uint64_t spread) {
  return ((key ^ key >> 29) * spread) >> 58;
}

// What the first probe did not decide: a slot taken by another key, in a
// table where a key may lie further on.
std::uint8_t LookUpOriginFurther(const OriginTable& table, std::uint64_t hash,
                                 const Bytes16 pieces[4]);
std::uint8_t LookUpAddressFurther(const AddressTable& table, std::uint64_t key);

inline std::uint8_t LookUpOriginAt(const OriginTable& table, const std::uint8_t* chars,
                                   std::size_t length) {
  // An empty line's key, all zeros of length 0, equals no entry's.
  Bytes16 pieces[4];
  std::uint64_t hash = OriginPieces(chars, length, pieces);
  std::uint8_t at = table.slots[OriginSlot(hash, table.spread)];
  bool same = SameKey(table.keys[at], hash, pieces);
  // One test, the table's own part first: the same for every board.
  if (table.displaced & !same & (at != 0)) [[unlikely]]
    return LookUpOriginFurther(table, hash, pieces);
  return table.numbers[at] & -std::uint8_t{same};
}

inline std::uint8_t LookUpAddress(const AddressTable& table, std::uint16_t zone, std::uint16_t net,
                                  std::uint16_t node, std::uint16_t point) {
  std::uint8_t words[8];
  PutU16(words, 0, zone);
  PutU16(words, 2, net);
  PutU16(words, 4, node);
  PutU16(words, 6, point);
  return LookUpAddressAt(table, words);
}

inline std::uint8_t LookUpAddressAt(const AddressTable& table, const std::uint8_t* words) {
  std::uint64_t wanted = AddressKeyAt(words);
  // A free slot's key may equal the board's: its number is 0, and a slot
  // that was free when the table was made holds no key further on.
  std::uint8_t at = table.slots[AddressSlot(wanted, table.spread)];
  bool same = table.keys[at] == wanted;
  if (table.displaced & !same & (at != 0)) [[unlikely]]
    return LookUpAddressFurther(table, wanted);
  return table.numbers[at] & -std::uint8_t{same};
}
