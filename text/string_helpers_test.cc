#include "text/string_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const Text& t) { return std::string(t.view()); }

TEST(StrTest, StoringCutsToTheDeclaredMaximum) {
  Str<5> s("abcdefgh");
  EXPECT_EQ(s.view(), "abcde");
  s.append("xyz");
  EXPECT_EQ(s.view(), "abcde");
  Str<3> t("ab");
  t.append("cd");
  EXPECT_EQ(t.view(), "abc");
}

TEST(TrimTest, OnlySpacesAreBlanks) {
  struct Case { std::string in, left, right; } cases[] = {
      {"   ", "", ""},
      {"", "", ""},
      {"  a b  ", "a b  ", "  a b"},
      {"\tx ", "\tx ", "\tx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(S(TrimLeft(c.in)), c.left) << c.in;
    EXPECT_EQ(S(TrimRight(c.in)), c.right) << c.in;
  }
}

TEST(UpperCaseTest, OnlyAToZChange) {
  EXPECT_EQ(S(UpperCase("folder_path d:\\fd")), "FOLDER_PATH D:\\FD");
  std::string accented = "a\x84z";  // code page 437: a with diaeresis
  EXPECT_EQ(S(UpperCase(accented)), "A\x84Z");
}

TEST(PadStringTest, PadsEitherSideAndNeverCuts) {
  EXPECT_EQ(S(PadString("hello", 15, true)), std::string(10, ' ') + "hello");
  EXPECT_EQ(S(PadString("hello", 15, false)), "hello" + std::string(10, ' '));
  EXPECT_EQ(S(PadString("hello", 3, true)), "hello");
}

TEST(CenterStringTest, AddsWidthMinusLengthPlusOneSpaces) {
  std::string t14(14, 'x'), t24(24, 'y'), t30(30, 'z');
  EXPECT_EQ(S(CenterString(t14, 72, true)), std::string(30, ' ') + t14 + std::string(29, ' '));
  EXPECT_EQ(S(CenterString(t14, 72, false)), std::string(29, ' ') + t14 + std::string(30, ' '));
  EXPECT_EQ(S(CenterString(t24, 24, true)), " " + t24);
  EXPECT_EQ(S(CenterString(t24, 24, false)), t24 + " ");
  EXPECT_EQ(S(CenterString(t30, 24, true)), t30);
  EXPECT_EQ(S(CenterString("", 0, true)), " ");
}

TEST(IntToStrTest, ShortestDecimal) {
  struct Case { std::int32_t value; const char* text; } cases[] = {
      {0, "0"}, {65535, "65535"}, {-1, "-1"}, {INT32_MIN, "-2147483648"},
      {INT32_MAX, "2147483647"}, {100, "100"}};
  for (const auto& c : cases) EXPECT_EQ(S(IntToStr(c.value)), c.text);
}

TEST(FormatAddressTest, PointAlwaysWritten) {
  EXPECT_EQ(S(FormatAddress(2, 250, 12, 0)), "2:250/12.0");
  EXPECT_EQ(S(FormatAddress(1, 0, 0, 0)), "1:0/0.0");
  Text longest = FormatAddress(65535, 65535, 65535, 65535);
  EXPECT_EQ(S(longest), "65535:65535/65535.65535");
  EXPECT_EQ(longest.size(), 23u);
}

}  // namespace
