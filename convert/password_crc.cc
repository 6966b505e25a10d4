// The password checksum.
#include "convert/password_crc.h"

static_assert(Crc32Table[1] == 0x77073096u);
static_assert(Crc32Table[128] == 0xEDB88320u);
static_assert(Crc32Table[255] == 0x2D02EF8Du);

void Crc32Update(const std::uint8_t* bytes, std::uint32_t& crc, std::size_t count) {
  // Kept in a register: the bytes could alias the caller's checksum.
  std::uint32_t value = crc;
  for (std::size_t i = 0; i < count; ++i)
    value = (value >> 8) ^ Crc32Table[(value ^ bytes[i]) & 0xFF];
  crc = value;
}

std::uint32_t PasswordCrc(std::string_view password) {
  constexpr std::size_t kUsed = 16;
  std::size_t count = password.size() < kUsed ? password.size() : kUsed;
  std::uint32_t crc = 0xFFFFFFFF;
  if (count > 0)
    Crc32Update(reinterpret_cast<const std::uint8_t*>(password.data()), crc, count);
  return crc;
}
