// Tests of the code-page-437 tables: the symbols of the control codes, the
// glyphs typed back into codes, the ASCII stand-ins and the UTF-8 encoder.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the code-page tables and the converters built on them, partly by loops over whole ranges
// of codes and partly by hand-picked glyphs. The loops hold the rules: printable ASCII is
// unchanged, glyphs are distinct, and they map back to their codes. The picked cases pin down
// single table entries, which a loop could not tell from a wrong but consistent table. The last
// test checks the encoder alone, against bytes written out by hand.
std::string OurUtf8(std::uint8_t code) {
  char out[4] = {};
  int n = Cp437ToUtf8(code, out);
  return std::string(out, static_cast<std::size_t>(n));
}

// Stops short of 0x7F, which the screen draws as a house.
TEST(Cp437Test, PrintableAsciiIsItself) {
  for (int code = 0x20; code < 0x7F; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), static_cast<char32_t>(code));
    EXPECT_EQ(Cp437ToAscii(static_cast<std::uint8_t>(code)), static_cast<char>(code));
    EXPECT_EQ(OurUtf8(static_cast<std::uint8_t>(code)), std::string(1, static_cast<char>(code)));
  }
}

// The expected literals are UTF-8 only when the compiler's execution character set is; MSVC needs
// /utf-8 for that.
TEST(Cp437Test, ControlCodesAreTheirScreenSymbols) {
  EXPECT_EQ(OurUtf8(0), " ");
  EXPECT_EQ(OurUtf8(1), "\u263A");    // ☺
  EXPECT_EQ(OurUtf8(3), "\u2665");    // ♥
  EXPECT_EQ(OurUtf8(7), "\u2022");    // •
  EXPECT_EQ(OurUtf8(10), "\u25D9");   // ◙
  EXPECT_EQ(OurUtf8(13), "\u266A");   // ♪
  EXPECT_EQ(OurUtf8(16), "\u25BA");   // ►
  EXPECT_EQ(OurUtf8(20), "\u00B6");   // ¶
  EXPECT_EQ(OurUtf8(27), "\u2190");   // ←
  EXPECT_EQ(OurUtf8(31), "\u25BC");   // ▼
  EXPECT_EQ(OurUtf8(127), "\u2302");  // ⌂
}

// Code 0 is left out because it shares the blank with code 32. Without distinct glyphs the reverse
// lookup would return the lower code of a pair.
TEST(Cp437Test, EveryCodeButZeroHasItsOwnGlyph) {
  for (int a = 1; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b)
      EXPECT_NE(Cp437ToUnicode(static_cast<std::uint8_t>(a)),
                Cp437ToUnicode(static_cast<std::uint8_t>(b)))
          << a << " and " << b;
}

TEST(Cp437Test, TypedCharactersMapBackToTheirCodes) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  // A character without a glyph must give -1, as 0 to 255 are codes.
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), -1);  // € is not in the code page
}

TEST(Cp437Test, AsciiStandInsArePrintableAndReadable) {
  for (int code = 0; code < 256; ++code) {
    char c = Cp437ToAscii(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "code " << code;
  }
  // The array holds 256 codes and a terminator. Table text one character short would leave a zero
  // at 255, which the loop above catches.
  EXPECT_EQ(kCp437Ascii[256], '\0');
  // The glyphs of the program's own screens.
  EXPECT_EQ(Cp437ToAscii(201), '+');  // ╔
  EXPECT_EQ(Cp437ToAscii(187), '+');  // ╗
  EXPECT_EQ(Cp437ToAscii(200), '+');  // ╚
  EXPECT_EQ(Cp437ToAscii(188), '+');  // ╝
  EXPECT_EQ(Cp437ToAscii(199), '+');  // ╟
  EXPECT_EQ(Cp437ToAscii(182), '+');  // ╢
  EXPECT_EQ(Cp437ToAscii(205), '=');  // ═
  EXPECT_EQ(Cp437ToAscii(196), '-');  // ─
  EXPECT_EQ(Cp437ToAscii(186), '|');  // ║
  EXPECT_EQ(Cp437ToAscii(179), '|');  // │
  for (int shade = 176; shade <= 178; ++shade)
    EXPECT_EQ(Cp437ToAscii(static_cast<std::uint8_t>(shade)), '#');
  EXPECT_EQ(Cp437ToAscii(219), '#');  // █
  // Letters keep their base letter.
  EXPECT_EQ(Cp437ToAscii(128), 'C');  // Ç
  EXPECT_EQ(Cp437ToAscii(130), 'e');  // é
  EXPECT_EQ(Cp437ToAscii(154), 'U');  // Ü
  EXPECT_EQ(Cp437ToAscii(165), 'N');  // Ñ
  // Not a base letter but a look-alike.
  EXPECT_EQ(Cp437ToAscii(225), 'B');  // ß
  EXPECT_EQ(Cp437ToAscii(255), ' ');  // no-break space
  EXPECT_EQ(Cp437ToAscii(0), ' ');
}

}  // namespace

// One case for each length, and a second of three bytes near the top of that range. U+00E9 splits
// into 3 and 0x29, giving C3 A9.
TEST(Utf8Test, EachLengthHasItsLeadAndContinuationBytes) {
  struct Case {
    char32_t u;
    std::string utf8;
  } cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u2593', "\xE2\x96\x93"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {U'\uFFFD', "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    // The encoder adds no terminator, so the returned count alone sets the string's length.
    char out[4];
    int n = EncodeUtf8(c.u, out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), c.utf8);
  }
}
