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

// Runs `count` bytes (1 to 65535) through the running checksum.
void Crc32Update(const std::uint8_t* bytes, std::uint32_t& crc, std::size_t count);
// The checksum of at most the first 16 characters, as they stand.
std::uint32_t PasswordCrc(std::string_view password);
