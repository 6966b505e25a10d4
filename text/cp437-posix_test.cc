// The upper half of the code-page-437 table against the C library's own
// converter (iconv, which the Windows C runtime lacks).
#include "text/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace {

// The C library's UTF-8 for one code-page-437 byte, or "" when it has no
// converter for the code page.
std::string LibraryUtf8(std::uint8_t code) {
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* in_p = in;
  char* out_p = out;
  std::size_t in_left = 1, out_left = sizeof out;
  std::size_t done = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return "";
  return std::string(out, sizeof out - out_left);
}

std::string OurUtf8(std::uint8_t code) {
  char out[4] = {};
  int n = Cp437ToUtf8(code, out);
  return std::string(out, static_cast<std::size_t>(n));
}

TEST(Cp437Test, UpperHalfMatchesTheLibraryConverter) {
  if (LibraryUtf8(0x80).empty()) GTEST_SKIP() << "no IBM437 converter here";
  for (int code = 0x80; code <= 0xFF; ++code)
    EXPECT_EQ(OurUtf8(static_cast<std::uint8_t>(code)),
              LibraryUtf8(static_cast<std::uint8_t>(code)))
        << "code " << code;
}

}  // namespace
