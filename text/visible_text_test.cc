// Tests of the visible form of host texts: what counts as valid UTF-8, and
// that a cut never splits an escape or a character.
#include "text/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Visible(const std::string& bytes, std::size_t capacity = 256) {
  char out[256] = "unchanged";
  std::size_t used = 0;
  out[0] = 0;
  AppendVisible(bytes, out, capacity, &used);
  EXPECT_EQ(used, std::string(out).size());
  return out;
}

TEST(VisibleTextTest, OnlyValidShortestUtf8PassesAsItIs) {
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"plain/path ~", "plain/path ~"},
      {"\xE2\x94\x80\xF0\x9F\x98\x80", "\xE2\x94\x80\xF0\x9F\x98\x80"},  // U+2500, U+1F600
      {"\xC0\x80", "\\xC0\\x80"},                                        // an overlong zero
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},                               // an overlong slash
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                               // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                      // above U+10FFFF
      {"ab\xC3", "ab\\xC3"},  // a sequence cut at the end
      {"\xC3(", "\\xC3("},
      {std::string("a\0b", 3), "a^@b"},
      {"\x1b\x7f\xC2\x85", "^[^?\\u0085"},  // ESC, DEL, NEL
      // The overrides and isolates that draw a line in another order; the
      // characters beside them are plain text.
      {"a\xE2\x80\xAEtxt.exe", "a\\u202Etxt.exe"},       // RIGHT-TO-LEFT OVERRIDE
      {"\xE2\x80\xAA\xE2\x80\xAD", "\\u202A\\u202D"},    // LRE, LRO
      {"\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069"},  // LRI, PDI
      {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},  // U+2029, 202F, 2065, 206A
  };
  for (const Case& c : cases) EXPECT_EQ(Visible(c.bytes), c.shown) << c.shown;
}

TEST(VisibleTextTest, OutsideUtf8EveryByteAbove127IsEscaped) {
  char out[64] = "";
  std::size_t used = 0;
  EXPECT_TRUE(AppendVisible("caf\xC3\xA9 \xC3\x9B \xC2\x9B \xFF\x1b", out, sizeof out, &used,
                            false));
  EXPECT_EQ(std::string(out), "caf\\xC3\\xA9 \\xC3\\x9B \\u009B \\xFF^[");
  used = 0;
  EXPECT_TRUE(AppendVisible("\xE2\x80\xAE", out, sizeof out, &used, false));
  EXPECT_EQ(std::string(out), "\\xE2\\x80\\xAE");
}

TEST(VisibleTextTest, WhatDoesNotFitIsLeftOutWhole) {
  // Capacity counts the final zero.
  EXPECT_EQ(Visible("ab\x1b", 4), "ab");
  EXPECT_EQ(Visible("ab\x1b", 5), "ab^[");
  EXPECT_EQ(Visible("a\xFF", 5), "a");
  EXPECT_EQ(Visible("a\xC3\xA9", 3), "a");
  EXPECT_EQ(Visible("a\xC3\xA9", 4), "a\xC3\xA9");

  char out[8] = "xxxxxxx";
  std::size_t used = 0;
  EXPECT_FALSE(AppendVisible("abc", out, 0, &used));
  EXPECT_EQ(used, 0u);
  EXPECT_TRUE(AppendVisible("abc", out, sizeof out, &used));
  EXPECT_FALSE(AppendVisible("defgh", out, sizeof out, &used));
  EXPECT_EQ(std::string(out), "abcdefg");
}

}  // namespace
