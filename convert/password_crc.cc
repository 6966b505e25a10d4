// The password checksum.
#include "convert/password_crc.h"

#include <cstring>

#include "files/little_endian.h"
#include "host/byte_vectors.h"
#include "host/carryless_products.h"

static_assert(Crc32Table[1] == 0x77073096u);
static_assert(Crc32Table[128] == 0xEDB88320u);
static_assert(Crc32Table[255] == 0x2D02EF8Du);

namespace {

// Sixteen bytes at once: the same value as sixteen steps of Crc32Update,
// the sixteen look-ups side by side.
std::uint32_t Crc32SixteenStepsOfTables(std::uint32_t crc, const std::uint8_t* bytes) {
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

// ---- The constants of the carry-less way ------------------------------
//
// Polynomials in plain order, bit d for x^d: the generator of 0xEDB88320.
constexpr std::uint64_t kGenerator = 0x104C11DB7ull;

constexpr std::uint64_t PowerOfXModGenerator(int n) {
  std::uint64_t value = 1;
  for (int i = 0; i < n; ++i) {
    value <<= 1;
    if (value >> 32) value ^= kGenerator;
  }
  return value;
}

// x^64 divided by the generator, its quotient (33 bits): x^64 less
// P x^32 is where the division goes on (the shift drops the x^64).
constexpr std::uint64_t QuotientOfX64() {
  std::uint64_t quotient = 1ull << 32, rest = kGenerator << 32;
  for (int s = 31; s >= 0; --s)
    if (rest >> (32 + s) & 1) {
      rest ^= kGenerator << s;
      quotient |= 1ull << s;
    }
  return quotient;
}

// Plain order to reversed: bit d to bit 63 - d.
constexpr std::uint64_t Reversed(std::uint64_t value) {
  std::uint64_t reversed = 0;
  for (int d = 0; d < 64; ++d) reversed |= (value >> d & 1) << (63 - d);
  return reversed;
}

constexpr CarrylessCrc32Constants kCarrylessConstants = {
    {Reversed(PowerOfXModGenerator(95)), Reversed(PowerOfXModGenerator(63))},
    {Reversed(QuotientOfX64()), Reversed(kGenerator)},
};
static_assert(kCarrylessConstants.division[1] == (0xEDB88320ull << 32 | 1ull << 31));

// The way every checksum of the run takes unless told another, chosen when
// the program starts: carry-less products where the processor has them.
const Crc32Way way_chosen_at_start = ProcessorHasCarrylessProducts() ? Crc32Way::CarrylessProducts
                                                                     : Crc32Way::SliceTables;

std::uint32_t SixteenSteps(Crc32Way way, std::uint32_t crc, Bytes16 block) {
  if constexpr (kCarrylessProductsBuilt)
    if (way == Crc32Way::CarrylessProducts)
      return CarrylessCrc32SixteenSteps(kCarrylessConstants, crc, block);
  std::uint8_t bytes[16];
  StoreBytes16(bytes, block);
  return Crc32SixteenStepsOfTables(crc, bytes);
}

// Sixteen bytes, those before the password made zeros: one step of
// sixteen whatever its length, with nothing that waits on the length.
std::uint32_t PasswordCrcEndingAtBy(Crc32Way way, const std::uint8_t* end, std::size_t count) {
  return SixteenSteps(way, kZeroPrefixStarts[16 - count],
                      LoadBytes16(end - 16) & PlacesFrom(0, 16 - count));
}

}  // namespace

bool Crc32WayAvailable(Crc32Way way) {
  return way == Crc32Way::SliceTables || way_chosen_at_start == Crc32Way::CarrylessProducts;
}

std::uint32_t Crc32SixteenSteps(Crc32Way way, std::uint32_t crc, const std::uint8_t* bytes) {
  return SixteenSteps(way, crc, LoadBytes16(bytes));
}

std::uint32_t PasswordCrcEndingAt(const std::uint8_t* end, std::size_t count) {
  return PasswordCrcEndingAtBy(way_chosen_at_start, end, count);
}

std::uint32_t PasswordCrc(std::string_view password, Crc32Way way) {
  constexpr std::size_t kUsed = 16;
  std::size_t count = password.size() < kUsed ? password.size() : kUsed;
  std::uint8_t bytes[32] = {};
  std::memcpy(bytes + 16, password.data(), count);
  return PasswordCrcEndingAtBy(way, bytes + 16 + count, count);
}

std::uint32_t PasswordCrc(std::string_view password) {
  return PasswordCrc(password, way_chosen_at_start);
}
