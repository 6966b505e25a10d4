// Making host texts safe for a terminal line.
#include "run/visible_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The length of the valid, shortest-form UTF-8 sequence at bytes[i] (no
// surrogate, nothing above U+10FFFF), with its value; 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, char32_t* value) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  std::uint8_t lead = byte(i);
  // 80 to BF are continuation bytes, C0 and C1 could only start overlong forms, and F5 upwards
  // would pass U+10FFFF, so none of them counts as a lead.
  std::size_t length = lead < 0x80 ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  if (length == 0 || i + length > bytes.size()) return 0;
  // The mask drops the length marker from the lead: for three bytes 0x7F >> 3 is 0x0F, so E2 82 AC
  // gives 0x2, then 0x82, then 0x20AC.
  char32_t u = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    u = u << 6 | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < kSmallest[length] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  *value = u;
  return length;
}

}  // namespace

bool AppendVisible(std::string_view bytes, char* out, std::size_t capacity, std::size_t* used,
                   bool utf8) {
  for (std::size_t i = 0; i < bytes.size();) {
    char piece[8];
    std::size_t piece_len = 0;
    char32_t u = 0;
    std::size_t length = Utf8SequenceAt(bytes, i, &u);
    // Only one byte is escaped per round; the continuation bytes left behind then fail as leads
    // and are escaped in turn, so C3 A9 without utf8 becomes \xC3\xA9.
    if (length == 0 || (!utf8 && u >= 0xA0)) {
      piece_len = static_cast<std::size_t>(std::snprintf(
          piece, sizeof piece, "\\x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i]))));
      length = 1;
    } else if (u < 0x20 || u == 0x7F) {
      piece[0] = '^';
      // Adding 64 gives the caret letter: ESC, 27, becomes ^[.
      piece[1] = u == 0x7F ? '?' : static_cast<char>(u + 64);
      piece_len = 2;
    } else if (u >= 0x80 && u < 0xA0) {
      piece_len = static_cast<std::size_t>(
          std::snprintf(piece, sizeof piece, "\\u%04X", static_cast<unsigned>(u)));
    } else {
      std::memcpy(piece, bytes.data() + i, length);
      piece_len = length;
    }
    // The extra 1 keeps room for the NUL. A piece goes in whole or not at all, so no escape is
    // ever cut in half.
    if (*used + piece_len + 1 > capacity) return false;
    std::memcpy(out + *used, piece, piece_len);
    *used += piece_len;
    out[*used] = 0;
    i += length;
  }
  return true;
}
