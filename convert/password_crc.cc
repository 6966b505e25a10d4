// The password checksum.
#include "convert/password_crc.h"

#include <cstring>

#include "files/little_endian.h"
#include "host/byte_vectors.h"

static_assert(Crc32Table[1] == 0x77073096u);
static_assert(Crc32Table[128] == 0xEDB88320u);
static_assert(Crc32Table[255] == 0x2D02EF8Du);

namespace {

// Sixteen bytes at once: the same value as sixteen steps of Crc32Update,
// the sixteen look-ups side by side.
std::uint32_t Crc32SixteenSteps(std::uint32_t crc, const std::uint8_t* bytes) {
  const auto& t = Crc32SliceTables;
  std::uint32_t a = crc ^ GetU32(bytes, 0), b = GetU32(bytes, 4);
  std::uint32_t c = GetU32(bytes, 8), d = GetU32(bytes, 12);
  return t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
         t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
         t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
         t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
}

// The running value that one zero byte turns into `next`: the table entry
// of the byte shifted out is the only one whose top byte is next's.
constexpr std::uint32_t Crc32StepBackOverZero(std::uint32_t next) {
  for (std::uint32_t i = 0; i < 256; ++i)
    if (Crc32Table[i] >> 24 == next >> 24) return (next ^ Crc32Table[i]) << 8 | i;
  return 0;
}

// Entry p: the start that p zero bytes turn into 0xFFFFFFFF, so that a
// password of 16 - p characters behind p zeros gives its own checksum.
constexpr std::array<std::uint32_t, 17> MakeZeroPrefixStarts() {
  std::array<std::uint32_t, 17> starts{};
  starts[0] = 0xFFFFFFFF;
  for (std::size_t p = 1; p <= 16; ++p) starts[p] = Crc32StepBackOverZero(starts[p - 1]);
  return starts;
}

constexpr std::array<std::uint32_t, 17> kZeroPrefixStarts = MakeZeroPrefixStarts();

}  // namespace

std::uint32_t PasswordCrcEndingAt(const std::uint8_t* end, std::size_t count) {
  // Sixteen bytes, those before the password made zeros: one step of
  // sixteen whatever its length, with nothing that waits on the length.
  std::uint8_t block[16];
  StoreBytes16(block, LoadBytes16(end - 16) & PlacesFrom(0, 16 - count));
  return Crc32SixteenSteps(kZeroPrefixStarts[16 - count], block);
}

std::uint32_t PasswordCrc(std::string_view password) {
  constexpr std::size_t kUsed = 16;
  std::size_t count = password.size() < kUsed ? password.size() : kUsed;
  std::uint8_t bytes[32] = {};
  std::memcpy(bytes + 16, password.data(), count);
  return PasswordCrcEndingAt(bytes + 16 + count, count);
}
