// Tests of making file and host texts safe: every byte visible, nothing a
// terminal would act on, exact UTF-8 for JSON.
#include "inspect/escape.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// True when a terminal would take some byte of `out` as a control: C0, DEL,
// or a C1 control encoded in UTF-8 (U+0080 to U+009F), or a stray byte.
bool HoldsControl(const std::string& out, bool allow_newline = false) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c == '\n' && allow_newline) continue;
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0)
      return true;
  }
  return false;
}

struct VisibleCase {
  std::string bytes;
  std::string utf8;
  std::string ascii;
};

TEST(VisibleCp437, ShowsEveryCodeReadably) {
  // clang-format off
  const VisibleCase cases[] = {
      {"Net One", "Net One", "Net One"},
      {"\x03" "1Net\x03" "7 Chat", "^C1Net^C7 Chat", "^C1Net^C7 Chat"},
      {"\x03\x0E" "Hudson", "^C^NHudson", "^C^NHudson"},
      {"\x1B[2J\x1B]0;x\x07", "^[[2J^[]0;x^G", "^[[2J^[]0;x^G"},
      {std::string("a\0b", 3), "a^@b", "a^@b"},
      {"\x7F\r\n\b\t", "^?^M^J^H^I", "^?^M^J^H^I"},
      {"\x9B" "31m", "\u00A2" "31m", "c31m"},  // CSI of 8-bit terminals is a cent sign here
      {"\x82t\xE9", "\u00E9t\u0398", "etT"},
      {"\xB0\xC4\xDB", "\u2591\u2500\u2588", "#-#"},
  };
  // clang-format on
  for (const VisibleCase& c : cases) {
    EXPECT_EQ(VisibleCp437(c.bytes, OutputCharset::Utf8), c.utf8) << c.utf8;
    EXPECT_EQ(VisibleCp437(c.bytes, OutputCharset::Ascii), c.ascii) << c.ascii;
  }
}

TEST(VisibleCp437, NoByteValueReachesTheTerminalAsAControl) {
  for (int code = 0; code < 256; ++code) {
    std::string byte(1, static_cast<char>(code));
    std::string utf8 = VisibleCp437(byte, OutputCharset::Utf8);
    std::string ascii = VisibleCp437(byte, OutputCharset::Ascii);
    EXPECT_FALSE(HoldsControl(utf8)) << code;
    EXPECT_FALSE(utf8.empty()) << code;
    ASSERT_FALSE(ascii.empty()) << code;
    for (char c : ascii) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << code;
  }
}

// Each byte reads as it does alone wherever it stands in a text (first,
// between others, last), beside a colour code for the BBS's texts, and
// takes as many columns: nothing carries over from one byte to the next.
TEST(VisibleCp437, EveryByteAnywhereInATextReadsAsItDoesAlone) {
  auto alone = [](char c, OutputCharset charset, bool host) {
    std::string byte(1, c);
    return host ? VisibleHost(byte, charset) : VisibleCp437(byte, charset);
  };
  for (OutputCharset charset : {OutputCharset::Utf8, OutputCharset::Ascii})
    for (std::size_t at : {0, 3, 5})
      for (int code = 0; code < 256; ++code) {
        std::string bytes =
            "ab\x03"
            "cd";
        bytes.insert(at, 1, static_cast<char>(code));
        std::string expected;
        for (char c : bytes) expected += alone(c, charset, false);
        ASSERT_EQ(VisibleCp437(bytes, charset), expected) << at << " " << code;
        std::size_t columns = 0;
        for (char c : bytes) columns += DisplayWidth(alone(c, charset, false));
        ASSERT_EQ(DisplayWidth(expected), columns) << at << " " << code;
        if (code >= 0x80) continue;  // alone, not valid UTF-8; in a text, part of a sequence
        bytes = "abcde";
        bytes.insert(at, 1, static_cast<char>(code));
        expected = bytes.substr(0, at) + alone(bytes[at], charset, true) + bytes.substr(at + 1);
        ASSERT_EQ(VisibleHost(bytes, charset), expected) << at << " " << code;
      }
}

// The forms that append give what the forms that make a text give, after
// whatever the buffer held.
TEST(VisibleCp437, AppendingAddsExactlyTheVisibleText) {
  const std::string texts[] = {"",
                               "Net One",
                               "\x03"
                               "1Net\x1B[2J",
                               "\xB0\xC4\xDB long enough",
                               "/srv/b\xC3\xA4r",
                               "/tmp/\xFF\xFE\x1B",
                               std::string(300, '\x07')};
  for (OutputCharset charset : {OutputCharset::Utf8, OutputCharset::Ascii})
    for (const std::string& text : texts) {
      std::string out = "held ";
      AppendVisibleCp437(out, text, charset);
      EXPECT_EQ(out, "held " + VisibleCp437(text, charset));
      out = "held ";
      AppendVisibleHost(out, text, charset);
      EXPECT_EQ(out, "held " + VisibleHost(text, charset));
    }
  std::string padded = "ab\u2591";
  PadFrom(padded, 1, 5);
  EXPECT_EQ(padded, "ab\u2591   ");
  std::string number = "n=";
  AppendDecimal(number, -1234567890123LL);
  EXPECT_EQ(number, "n=-1234567890123");
}

TEST(VisibleHost, KeepsValidUtf8AndEscapesTheRest) {
  // clang-format off
  const VisibleCase cases[] = {
      {"/home/sysop/dos", "/home/sysop/dos", "/home/sysop/dos"},
      {"/srv/b\xC3\xA4r", "/srv/b\u00E4r", "/srv/b\\xC3\\xA4r"},
      {"/tmp/\x1B[31mred", "/tmp/^[[31mred", "/tmp/^[[31mred"},
      {"/tmp/a\nb", "/tmp/a^Jb", "/tmp/a^Jb"},
      {"/tmp/\xC2\x85" "nel", "/tmp/\\u0085nel", "/tmp/\\u0085nel"},
      {"/tmp/\xC2\x9B" "2J", "/tmp/\\u009B2J", "/tmp/\\u009B2J"},
      {"/tmp/\xE2\x80\xAE" "fdp.exe", "/tmp/\\u202Efdp.exe", "/tmp/\\xE2\\x80\\xAEfdp.exe"},
      {"/tmp/\xE2\x81\xA7" "x", "/tmp/\\u2067x", "/tmp/\\xE2\\x81\\xA7x"},
      {"/tmp/\xFF\xFE", "/tmp/\\xFF\\xFE", "/tmp/\\xFF\\xFE"},
      {"/tmp/\xC0\xAF", "/tmp/\\xC0\\xAF", "/tmp/\\xC0\\xAF"},       // overlong '/'
      {"/tmp/\xED\xA0\x80", "/tmp/\\xED\\xA0\\x80", "/tmp/\\xED\\xA0\\x80"},  // surrogate
      {"/tmp/\xE2\x82", "/tmp/\\xE2\\x82", "/tmp/\\xE2\\x82"},       // cut short
  };
  // clang-format on
  for (const VisibleCase& c : cases) {
    EXPECT_EQ(VisibleHost(c.bytes, OutputCharset::Utf8), c.utf8) << c.utf8;
    EXPECT_EQ(VisibleHost(c.bytes, OutputCharset::Ascii), c.ascii) << c.ascii;
    EXPECT_FALSE(HoldsControl(VisibleHost(c.bytes, OutputCharset::Utf8)));
  }
}

TEST(Cp437ToUtf8Text, IsExactAndLosesNothing) {
  EXPECT_EQ(Cp437ToUtf8Text("\x03"
                            "1A"),
            "\x03"
            "1A");
  EXPECT_EQ(Cp437ToUtf8Text(std::string("\0\x1B\x7F", 3)), std::string("\0\x1B\x7F", 3));
  EXPECT_EQ(Cp437ToUtf8Text("\x82\xFF"), "\u00E9\u00A0");
  // Every code becomes a character of its own, so the bytes can be had back.
  std::set<std::string> seen;
  for (int code = 0; code < 256; ++code)
    seen.insert(Cp437ToUtf8Text(std::string(1, static_cast<char>(code))));
  EXPECT_EQ(seen.size(), 256u);
}

TEST(HostToUtf8Text, ReplacesOnlyTheBadBytes) {
  EXPECT_EQ(HostToUtf8Text("b\xC3\xA4r"), "b\u00E4r");
  EXPECT_EQ(HostToUtf8Text("a\xFF"
                           "b"),
            "a\uFFFD"
            "b");
  EXPECT_EQ(HostToUtf8Text("\xE2\x82"), "\uFFFD\uFFFD");
}

TEST(DisplayWidth, CountsCharactersNotBytes) {
  EXPECT_EQ(DisplayWidth(""), 0u);
  EXPECT_EQ(DisplayWidth("^C1Net"), 6u);
  EXPECT_EQ(DisplayWidth(VisibleCp437("\xB0\xC4\x82", OutputCharset::Utf8)), 3u);
  EXPECT_EQ(PadToWidth("\u2591x", 4), "\u2591x  ");
  EXPECT_EQ(PadToWidth("toolong", 3), "toolong");
}

}  // namespace
