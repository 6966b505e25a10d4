// The password checksum.
#include "convert/password_crc.h"

#include <cstring>

#include "files/little_endian.h"
#include "host/byte_vectors.h"

#if defined(__x86_64__) && defined(__SSE2__) && defined(__GNUC__)
#define QORVIN_CARRYLESS_CRC 1
#include <immintrin.h>
#endif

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

// ---- The carry-less way -----------------------------------------------
//
// Sixteen bytes m, the running value in their first four, leave
// m(x) x^32 mod P(x) in the register, where the first byte's lowest bit is
// the highest power. Each product below is of two 64-bit values with that
// reversed order, and gives their product times x in the 128-bit order:
// the constants are powers of x one lower than the shifts they stand for.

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

constexpr std::uint64_t kFoldFirstHalf = Reversed(PowerOfXModGenerator(95));  // x^96 for 64 bits
constexpr std::uint64_t kFoldTop = Reversed(PowerOfXModGenerator(63));        // x^64 for 32 bits
constexpr std::uint64_t kQuotient = Reversed(QuotientOfX64());
constexpr std::uint64_t kGeneratorReversed = Reversed(kGenerator);
static_assert(kGeneratorReversed == (0xEDB88320ull << 32 | 1ull << 31));

#ifdef QORVIN_CARRYLESS_CRC
alignas(16) constexpr std::uint64_t kFolds[2] = {kFoldFirstHalf, kFoldTop};
alignas(16) constexpr std::uint64_t kDivision[2] = {kQuotient, kGeneratorReversed};

__attribute__((target("pclmul"))) std::uint32_t Crc32SixteenStepsCarryless(
    std::uint32_t crc, __m128i block) {
  const __m128i folds = _mm_load_si128(reinterpret_cast<const __m128i*>(kFolds));
  const __m128i division = _mm_load_si128(reinterpret_cast<const __m128i*>(kDivision));
  __m128i m = _mm_xor_si128(block, _mm_cvtsi32_si128(static_cast<int>(crc)));
  // The first eight bytes folded onto the last eight times x^32: 96 bits.
  __m128i s = _mm_xor_si128(_mm_clmulepi64_si128(m, folds, 0x00),
                            _mm_slli_si128(_mm_srli_si128(m, 8), 4));
  // Their top 32 bits folded onto the rest: 64 bits, in the upper half.
  __m128i t = _mm_srli_si128(_mm_xor_si128(_mm_clmulepi64_si128(s, folds, 0x10), s), 8);
  // Barrett's division: the quotient from the top 32 bits times x^64 / P,
  // then its product with P taken from the low 32 bits.
  __m128i q = _mm_clmulepi64_si128(_mm_slli_epi64(t, 32), division, 0x00);
  q = _mm_or_si128(_mm_srli_epi64(q, 31), _mm_slli_epi64(_mm_srli_si128(q, 8), 33));
  __m128i qp = _mm_clmulepi64_si128(q, division, 0x10);
  auto t64 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(t));
  auto qp_top = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(qp, 8)));
  return static_cast<std::uint32_t>(t64 >> 32) ^ static_cast<std::uint32_t>(qp_top >> 31);
}

__attribute__((target("pclmul"))) std::uint32_t PasswordCrcCarryless(const std::uint8_t* end,
                                                                     std::size_t count) {
  Bytes16 block = LoadBytes16(end - 16) & PlacesFrom(0, 16 - count);
  __m128i bytes;
  std::memcpy(&bytes, &block, sizeof bytes);
  return Crc32SixteenStepsCarryless(kZeroPrefixStarts[16 - count], bytes);
}
#endif

bool ProcessorHasCarrylessProducts() {
#ifdef QORVIN_CARRYLESS_CRC
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul");
#else
  return false;
#endif
}

const bool kCarryless = ProcessorHasCarrylessProducts();

}  // namespace

bool Crc32WayAvailable(Crc32Way way) {
  return way == Crc32Way::SliceTables || kCarryless;
}

std::uint32_t Crc32SixteenSteps(Crc32Way way, std::uint32_t crc, const std::uint8_t* bytes) {
#ifdef QORVIN_CARRYLESS_CRC
  if (way == Crc32Way::CarrylessProducts)
    return Crc32SixteenStepsCarryless(crc,
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
#endif
  (void)way;
  return Crc32SixteenStepsOfTables(crc, bytes);
}

std::uint32_t PasswordCrcEndingAt(const std::uint8_t* end, std::size_t count) {
  // Sixteen bytes, those before the password made zeros: one step of
  // sixteen whatever its length, with nothing that waits on the length.
#ifdef QORVIN_CARRYLESS_CRC
  if (kCarryless) return PasswordCrcCarryless(end, count);
#endif
  std::uint8_t block[16];
  StoreBytes16(block, LoadBytes16(end - 16) & PlacesFrom(0, 16 - count));
  return Crc32SixteenStepsOfTables(kZeroPrefixStarts[16 - count], block);
}

std::uint32_t PasswordCrc(std::string_view password) {
  constexpr std::size_t kUsed = 16;
  std::size_t count = password.size() < kUsed ? password.size() : kUsed;
  std::uint8_t bytes[32] = {};
  std::memcpy(bytes + 16, password.data(), count);
  return PasswordCrcEndingAt(bytes + 16 + count, count);
}
