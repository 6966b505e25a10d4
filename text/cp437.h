// Code page 437, the screen's character set: each code as its Unicode
// character, as UTF-8, and as a readable ASCII stand-in for other locales.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The glyphs a DOS screen shows for all 256 codes, control codes included:
// the screen draws 1 to 31 and 127 as symbols. Code 0 shows as a blank.
// clang-format off
inline constexpr char16_t kCp437Unicode[256] = {
    // 0x00
    u' ', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    // 0x10
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    // 0x20
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~', u'\u2302',
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};
// clang-format on

// One printable ASCII character per code, for terminals that cannot show
// Unicode: letters lose their accents, lines become + - | =, blocks and
// shades become #, and the symbols take a look-alike.
inline constexpr char kCp437Ascii[257] =
    // 0x00: blank, faces, suits, bullets, signs, notes, sun, arrows
    " oOv***.#o#mf!!*><|!PS_|^v><L-^v"
    // 0x20: ASCII itself, then the house
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    // 0x80: accented letters, currency
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    // 0xA0: accented letters, marks, quotes; 0xB0: shades, lines, corners
    "aiounNao?--%%!<>###|++++++|+++++"
    // 0xC0: lines and corners, blocks
    "++++-++++++++=+++++++++++++#####"
    // 0xE0: Greek and mathematics, the square, no-break space
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";

inline constexpr char32_t Cp437ToUnicode(std::uint8_t code) { return kCp437Unicode[code]; }

inline constexpr char Cp437ToAscii(std::uint8_t code) { return kCp437Ascii[code]; }

// Any character as UTF-8 into `out` (room for 4 bytes); returns the count.
inline constexpr int EncodeUtf8(char32_t u, char* out) {
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = static_cast<char>(0xC0 | (u >> 6));
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  if (u < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (u >> 18));
  out[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (u & 0x3F));
  return 4;
}

// A byte that goes on a UTF-8 sequence (10xxxxxx) rather than begins a
// character.
inline constexpr bool IsUtf8Continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The valid, shortest-form UTF-8 sequence at bytes[i] (no surrogate,
// nothing above U+10FFFF): its length, with its character in `u`; 0 when
// the bytes there are no such sequence.
inline constexpr std::size_t DecodeUtf8(std::string_view bytes, std::size_t i, char32_t* u) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  std::uint8_t lead = byte(i);
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  if (length == 0 || i + length > bytes.size()) return 0;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsUtf8Continuation(byte(i + k))) return 0;
    value = value << 6 | (byte(i + k) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  *u = value;
  return length;
}

// Bytes looked at one at a time: whether they are well-formed UTF-8 so far
// (by the rules of DecodeUtf8) and hold any character beyond ASCII.
struct Utf8Scan {
  char pending[4] = {};
  std::uint8_t held = 0, wanted = 0;
  bool ill_formed = false;
  bool beyond_ascii = false;
};

inline constexpr void ScanUtf8(Utf8Scan& scan, std::uint8_t byte) {
  if (scan.ill_formed) return;
  if (scan.held == 0) {
    if (byte < 0x80) return;
    scan.beyond_ascii = true;
    scan.wanted = byte >= 0xC2 && byte < 0xE0   ? 2
                  : byte >= 0xE0 && byte < 0xF0 ? 3
                  : byte >= 0xF0 && byte < 0xF5 ? 4
                                                : 0;
    if (scan.wanted == 0) {
      scan.ill_formed = true;
      return;
    }
  }
  scan.pending[scan.held++] = static_cast<char>(byte);
  if (scan.held < scan.wanted) return;
  char32_t u = 0;
  if (DecodeUtf8(std::string_view(scan.pending, scan.held), 0, &u) != scan.held)
    scan.ill_formed = true;
  scan.held = 0;
}

// Well-formed UTF-8 to the last byte looked at, no sequence cut short.
inline constexpr bool Utf8ScanWellFormed(const Utf8Scan& scan) {
  return !scan.ill_formed && scan.held == 0;
}

// The glyph as UTF-8 into `out` (room for 3 bytes); returns the byte count.
inline constexpr int Cp437ToUtf8(std::uint8_t code, char* out) {
  return EncodeUtf8(kCp437Unicode[code], out);
}

// The code whose glyph is `u`, for keys typed in a UTF-8 locale; -1 when
// code page 437 has no such glyph.
inline constexpr int Cp437FromUnicode(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  for (int code = 1; code < 256; ++code)
    if (kCp437Unicode[code] == u) return code;
  return -1;
}
