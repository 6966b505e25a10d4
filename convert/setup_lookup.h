// The origin lines and addresses of SETUP.FD in the form boards are looked
// up in: origins upper-cased and cut as they are compared, addresses as
// numbers, each in a small hash table made once per pass, so that a board
// costs one probe per table rather than a comparison with every entry.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/converter_settings.h"

// An origin as it is compared: at most 61 characters, a to z made
// capitals, zeros after its end.
struct OriginKey {
  alignas(16) std::uint8_t bytes[64];
  std::uint64_t hash;  // of the length and the bytes; its top bits pick a slot
};

struct OriginTable {
  OriginKey keys[20];
  std::uint8_t numbers[20];  // the OriginIndex of each key
  std::uint8_t slots[64];    // 0 when free, else 1 + the key's position
  std::uint8_t count;
};

struct AddressTable {
  std::uint64_t keys[11];    // zone, net, node, point, 16 bits each
  std::uint8_t numbers[11];  // the AddressIndex of each key
  std::uint8_t slots[32];    // 0 when free, else 1 + the key's position
  std::uint8_t count;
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
std::uint8_t LookUpOriginAt(const OriginTable& table, const std::uint8_t* chars,
                            std::size_t length);
// The AddressIndex of a board's address: 0 when it matches no entry.
std::uint8_t LookUpAddress(const AddressTable& table, std::uint16_t zone, std::uint16_t net,
                           std::uint16_t node, std::uint16_t point);
