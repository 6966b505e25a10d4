// Sixteen bytes at a time, for the per-board text work: the
// compiler's vector types give SSE2 on x86-64 and NEON on ARM64 (both part
// of every such processor), and plain code where there is no vector unit.
// SSE2's byte mask is here too; carry-less products, the one other
// processor-specific instruction, are in carryless_products.h.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Signed16 = std::int8_t __attribute__((vector_size(16)));
using Words16 = std::uint64_t __attribute__((vector_size(16)));
using Chars16 = char __attribute__((vector_size(16)));

inline Bytes16 LoadBytes16(const void* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

inline void StoreBytes16(void* at, Bytes16 v) { std::memcpy(at, &v, sizeof v); }

inline Bytes16 SplatBytes16(std::uint8_t byte) { return Bytes16{} + byte; }

// Each byte's place, 0 to 15.
inline constexpr Bytes16 kBytePlaces = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Bytes where `marks` (each byte 0 or 0xFF) has 0xFF as bits, bit i for the
// byte at place i.
inline std::uint32_t MaskOf(Bytes16 marks) {
#if defined(__SSE2__)
  return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128((Chars16)marks));
#else
  std::uint8_t bytes[16];
  std::memcpy(bytes, &marks, sizeof bytes);
  std::uint32_t mask = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Each word's top bits gathered into its top byte by one product.
    for (int half = 0; half < 2; ++half) {
      std::uint64_t word;
      std::memcpy(&word, bytes + 8 * half, sizeof word);
      word &= 0x8080808080808080ull;
      mask |= static_cast<std::uint32_t>((word * 0x0002040810204081ull) >> 56) << (8 * half);
    }
  } else {
    for (int i = 0; i < 16; ++i) mask |= static_cast<std::uint32_t>(bytes[i] >> 7) << i;
  }
  return mask;
#endif
}

// 0xFF in each byte that equals `byte`.
inline Bytes16 BytesEqual(Bytes16 v, std::uint8_t byte) {
  return (Bytes16)(v == SplatBytes16(byte));
}

// Masks of byte places read out of a row of 0xFF bytes followed by zeros,
// at an offset: no comparison, no constant to spread. For places first to
// first + 15, with first up to 64 and counts up to 80.
inline constexpr std::size_t kMaskRowHalf = 80;
struct MaskRow {
  std::uint8_t bytes[2 * kMaskRowHalf];
};
constexpr MaskRow MakeMaskRow() {
  MaskRow row{};
  for (std::size_t i = 0; i < kMaskRowHalf; ++i) row.bytes[i] = 0xFF;
  return row;
}
inline constexpr MaskRow kMaskRow = MakeMaskRow();

// 0xFF in each byte whose place is below `count`, else 0.
inline Bytes16 PlacesBelow(std::size_t first, std::size_t count) {
  return LoadBytes16(kMaskRow.bytes + kMaskRowHalf - count + first);
}
// 0xFF in each byte whose place is `start` or above, else 0.
inline Bytes16 PlacesFrom(std::size_t first, std::size_t start) {
  return ~PlacesBelow(first, start);
}

// The bytes of `when` where `pick` is 0xFF, those of `otherwise` elsewhere.
inline Bytes16 Choose(Bytes16 pick, Bytes16 when, Bytes16 otherwise) {
  return (pick & when) | (~pick & otherwise);
}

// a to z made capitals; every other byte, 128 and up too, stays.
inline Bytes16 UpperCaseBytes16(Bytes16 v) {
  // Shifted so that a to z are the 26 lowest signed values: one comparison.
  Signed16 shifted = (Signed16)(v + SplatBytes16(0x80 - 'a'));
  Signed16 limit = Signed16{} + static_cast<std::int8_t>(-128 + 26);
  Bytes16 lower = (Bytes16)(shifted < limit);
  return v ^ (lower & SplatBytes16(0x20));
}

// Whether any byte of the two differs.
inline bool AnyDiffers(Bytes16 a, Bytes16 b) {
  Words16 differ = (Words16)(a ^ b);
  return (differ[0] | differ[1]) != 0;
}
