// Little-endian numbers at byte offsets of a record image.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline std::uint16_t GetU16(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// On a little-endian host the file's bytes are the value's own: one load.
inline std::uint32_t GetU32(const std::uint8_t* bytes, std::size_t offset) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
  } else {
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
  }
}

// Eight bytes as one number, the first lowest (an address's four words,
// zone lowest).
inline std::uint64_t GetU64(const std::uint8_t* bytes, std::size_t offset) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
  } else {
    return static_cast<std::uint64_t>(GetU32(bytes, offset + 4)) << 32 | GetU32(bytes, offset);
  }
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
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}
