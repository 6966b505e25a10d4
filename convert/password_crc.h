// The folder's password checksum: CRC-32 (reflected, polynomial 0xEDB88320,
// start 0xFFFFFFFF) without the final complement.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t entry = i;
    for (int step = 0; step < 8; ++step)
      entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
    table[i] = entry;
  }
  return table;
}

inline constexpr std::array<std::uint32_t, 256> Crc32Table = MakeCrc32Table();

// Entry i of table k is the step of byte i followed by k zero bytes, so
// that several bytes take one step each from their own table side by side
// (table 0 is Crc32Table).
constexpr std::array<std::array<std::uint32_t, 256>, 16> MakeCrc32SliceTables() {
  std::array<std::array<std::uint32_t, 256>, 16> tables{};
  tables[0] = MakeCrc32Table();
  for (std::size_t k = 1; k < 16; ++k)
    for (std::size_t i = 0; i < 256; ++i) {
      std::uint32_t before = tables[k - 1][i];
      tables[k][i] = (before >> 8) ^ tables[0][before & 0xFF];
    }
  return tables;
}

inline constexpr std::array<std::array<std::uint32_t, 256>, 16> Crc32SliceTables =
    MakeCrc32SliceTables();

// Runs `count` bytes (1 to 65535) through the running checksum.
inline void Crc32Update(const std::uint8_t* bytes, std::uint32_t& crc, std::size_t count) {
  // Kept in a register: the bytes could alias the caller's checksum.
  std::uint32_t value = crc;
  for (std::size_t i = 0; i < count; ++i)
    value = (value >> 8) ^ Crc32Table[(value ^ bytes[i]) & 0xFF];
  crc = value;
}
// Sixteen bytes through the running checksum, two ways: by the slice
// tables, or by carry-less products on an x86-64 processor that has them
// (see host/carryless_products.h). The checksum takes the second where the
// processor has it, as chosen when the program starts; both give the same
// values.
enum class Crc32Way { SliceTables, CarrylessProducts };
bool Crc32WayAvailable(Crc32Way way);
std::uint32_t Crc32SixteenSteps(Crc32Way way, std::uint32_t crc, const std::uint8_t* bytes);

// The checksum of at most the first 16 characters, as they stand.
std::uint32_t PasswordCrc(std::string_view password);
// The same by the given way, which must be available: for the tests of
// every way.
std::uint32_t PasswordCrc(std::string_view password, Crc32Way way);
// The same for the `count` characters (0 to 16) that end at `end`, with 16
// bytes readable before `end`: a password's place in a board record.
std::uint32_t PasswordCrcEndingAt(const std::uint8_t* end, std::size_t count);
