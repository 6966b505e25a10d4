// Carry-less products of 64-bit halves (PCLMULQDQ), which x86-64
// processors made since about 2010 have and the build may not assume: the
// one processor-specific instruction besides byte_vectors.h's byte mask.
// Asked of the processor when the program starts; on other processors none
// is built and none is offered.
#pragma once

#include <cstdint>

#include "host/byte_vectors.h"

#if defined(__x86_64__) && defined(__SSE2__) && defined(__GNUC__)
#define QORVIN_CARRYLESS_PRODUCTS 1
inline constexpr bool kCarrylessProductsBuilt = true;
#else
inline constexpr bool kCarrylessProductsBuilt = false;
#endif

// Whether the processor running the program has them; false where they
// are not built.
bool ProcessorHasCarrylessProducts();

// The constants of a reflected CRC-32 for the step below, each a
// polynomial in reversed bit order (the highest power in bit 0): x^95 and
// x^63 modulo the generator (x^96 and x^64, one lower for the product's
// shift), then x^64 divided by the generator and the generator itself.
struct CarrylessCrc32Constants {
  alignas(16) std::uint64_t folds[2];
  alignas(16) std::uint64_t division[2];
};

// Sixteen bytes through a reflected CRC-32 whose running value is `crc`:
// two folds and Barrett's division. Defined only where the products are
// built (kCarrylessProductsBuilt), and called only where the processor has
// them.
std::uint32_t CarrylessCrc32SixteenSteps(const CarrylessCrc32Constants& constants,
                                         std::uint32_t crc, Bytes16 block);
