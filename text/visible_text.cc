// Making host texts safe for a terminal line.
#include "text/visible_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/cp437.h"

namespace {

// The bidirectional overrides and isolates (U+202A to U+202E, U+2066 to
// U+2069): shown raw, they make a terminal draw the rest of a line in
// another order, so that it reads otherwise than it is.
bool ReordersTheLine(char32_t u) {
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

}  // namespace

bool AppendVisible(std::string_view bytes, char* out, std::size_t capacity, std::size_t* used,
                   bool utf8) {
  for (std::size_t i = 0; i < bytes.size();) {
    char piece[8];
    std::size_t piece_len = 0;
    char32_t u = 0;
    std::size_t length = DecodeUtf8(bytes, i, &u);
    if (length == 0 || (!utf8 && u >= 0xA0)) {
      piece_len = static_cast<std::size_t>(
          std::snprintf(piece, sizeof piece, "\\x%02X",
                        static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i]))));
      length = 1;
    } else if (u < 0x20 || u == 0x7F) {
      piece[0] = '^';
      piece[1] = u == 0x7F ? '?' : static_cast<char>(u + 64);
      piece_len = 2;
    } else if ((u >= 0x80 && u < 0xA0) || ReordersTheLine(u)) {
      piece_len = static_cast<std::size_t>(std::snprintf(piece, sizeof piece, "\\u%04X",
                                                         static_cast<unsigned>(u)));
    } else {
      std::memcpy(piece, bytes.data() + i, length);
      piece_len = length;
    }
    if (*used + piece_len + 1 > capacity) return false;
    std::memcpy(out + *used, piece, piece_len);
    *used += piece_len;
    out[*used] = 0;
    i += length;
  }
  return true;
}
