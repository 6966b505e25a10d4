// The carry-less products, where the processor has them.
#include "host/carryless_products.h"

#ifdef QORVIN_CARRYLESS_PRODUCTS

#include <immintrin.h>

#include <cstring>

bool ProcessorHasCarrylessProducts() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul");
}

// Sixteen bytes m, the running value in their first four, leave
// m(x) x^32 mod P(x) in the register, where the first byte's lowest bit is
// the highest power. Each product is of two 64-bit values in that reversed
// order, and gives their product times x in the 128-bit order.
__attribute__((target("pclmul"))) std::uint32_t CarrylessCrc32SixteenSteps(
    const CarrylessCrc32Constants& constants, std::uint32_t crc, Bytes16 block) {
  const __m128i folds = _mm_load_si128(reinterpret_cast<const __m128i*>(constants.folds));
  const __m128i division = _mm_load_si128(reinterpret_cast<const __m128i*>(constants.division));
  __m128i bytes;
  std::memcpy(&bytes, &block, sizeof bytes);
  __m128i m = _mm_xor_si128(bytes, _mm_cvtsi32_si128(static_cast<int>(crc)));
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

#else

bool ProcessorHasCarrylessProducts() { return false; }

#endif
