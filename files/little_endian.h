// Little-endian numbers at byte offsets of a record image.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline std::uint16_t GetU16(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline std::uint32_t GetU32(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// On a little-endian host the value's own bytes are the file's: one store.
inline void PutU16(std::uint8_t* bytes, std::size_t offset, std::uint16_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes + offset, &value, sizeof value);
  } else {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
}

inline void PutU32(std::uint8_t* bytes, std::size_t offset, std::uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes + offset, &value, sizeof value);
  } else {
    for (int i = 0; i < 4; ++i)
      bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}
