// The password checksum.
#include "convert/password_crc.h"

static_assert(Crc32Table[1] == 0x77073096u);
static_assert(Crc32Table[128] == 0xEDB88320u);
static_assert(Crc32Table[255] == 0x2D02EF8Du);

namespace {

const auto& kSlices = Crc32SliceTables;

std::uint32_t LittleU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Four bytes at once: the same value as four steps of Crc32Update, with no
// step waiting for the one before.
std::uint32_t FourSteps(std::uint32_t crc, const std::uint8_t* bytes) {
  std::uint32_t v = crc ^ LittleU32(bytes);
  return kSlices[3][v & 0xFF] ^ kSlices[2][(v >> 8) & 0xFF] ^ kSlices[1][(v >> 16) & 0xFF] ^
         kSlices[0][v >> 24];
}

std::uint32_t EightSteps(std::uint32_t crc, const std::uint8_t* bytes) {
  std::uint32_t v = crc ^ LittleU32(bytes);
  std::uint32_t w = LittleU32(bytes + 4);
  return kSlices[7][v & 0xFF] ^ kSlices[6][(v >> 8) & 0xFF] ^ kSlices[5][(v >> 16) & 0xFF] ^
         kSlices[4][v >> 24] ^ kSlices[3][w & 0xFF] ^ kSlices[2][(w >> 8) & 0xFF] ^
         kSlices[1][(w >> 16) & 0xFF] ^ kSlices[0][w >> 24];
}

}  // namespace

std::uint32_t PasswordCrc(std::string_view password) {
  constexpr std::size_t kUsed = 16;
  std::size_t count = password.size() < kUsed ? password.size() : kUsed;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(password.data());
  std::uint32_t crc = 0xFFFFFFFF;
  // Eight, four, then single bytes: at most three steps in a row.
  std::size_t at = 0;
  for (; count - at >= 8; at += 8) crc = EightSteps(crc, bytes + at);
  if (count - at >= 4) {
    crc = FourSteps(crc, bytes + at);
    at += 4;
  }
  if (at < count) Crc32Update(bytes + at, crc, count - at);
  return crc;
}
