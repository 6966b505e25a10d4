// Making file and host texts safe for a terminal and for JSON.
#include "inspect/escape.h"

#include <charconv>
#include <cstdint>
#include <iterator>

#include "text/cp437.h"
#include "text/visible_text.h"

namespace {

void AppendCaret(std::uint8_t code, std::string& out) {
  out.push_back('^');
  out.push_back(code == 127 ? '?' : static_cast<char>(code + 64));
}

void AppendUtf8(char32_t u, std::string& out) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(EncodeUtf8(u, bytes)));
}

bool PrintableByte(char c) { return static_cast<std::uint8_t>(c) - 0x20u < 0x5Fu; }

// Printable ASCII, which every form shows as it is: most texts are.
bool PrintableAscii(std::string_view bytes) {
  for (char c : bytes)
    if (!PrintableByte(c)) return false;
  return true;
}

// Bytes below 128 only, which UTF-8 and code page 437 share.
bool PlainBytes(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<std::uint8_t>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void AppendVisibleCp437(std::string& out, std::string_view bytes, OutputCharset charset) {
  std::size_t plain = 0;  // printable ASCII from here on is copied in one piece
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (PrintableByte(bytes[i])) continue;
    auto code = static_cast<std::uint8_t>(bytes[i]);
    out.append(bytes.data() + plain, i - plain);
    plain = i + 1;
    if (code < 0x20 || code == 0x7F) AppendCaret(code, out);
    else if (charset == OutputCharset::Ascii) out.push_back(Cp437ToAscii(code));
    else AppendUtf8(Cp437ToUnicode(code), out);
  }
  out.append(bytes.data() + plain, bytes.size() - plain);
}

std::string VisibleCp437(std::string_view bytes, OutputCharset charset) {
  std::string out;
  AppendVisibleCp437(out, bytes, charset);
  return out;
}

void AppendVisibleHost(std::string& out, std::string_view bytes, OutputCharset charset) {
  if (PrintableAscii(bytes)) {
    out.append(bytes);
    return;
  }
  // qorvin's own rule for its line on stderr; no byte becomes more than four.
  std::size_t at = out.size();
  out.resize(at + 4 * bytes.size() + 1);
  std::size_t used = 0;
  AppendVisible(bytes, out.data() + at, out.size() - at, &used, charset == OutputCharset::Utf8);
  out.resize(at + used);
}

std::string VisibleHost(std::string_view bytes, OutputCharset charset) {
  std::string shown;
  AppendVisibleHost(shown, bytes, charset);
  return shown;
}

std::string Cp437ToUtf8Text(std::string_view bytes) {
  if (PlainBytes(bytes)) return std::string(bytes);
  std::string out;
  for (char c : bytes) {
    auto code = static_cast<std::uint8_t>(c);
    AppendUtf8(code < 0x80 ? char32_t{code} : Cp437ToUnicode(code), out);
  }
  return out;
}

std::string HostToUtf8Text(std::string_view bytes) {
  if (PlainBytes(bytes)) return std::string(bytes);
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t u = 0;
    std::size_t length = DecodeUtf8(bytes, i, &u);
    if (length == 0) {
      AppendUtf8(0xFFFD, out);
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

// Every character is one column: the bytes that begin one are counted.
std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (char c : utf8) width += !IsUtf8Continuation(static_cast<std::uint8_t>(c));
  return width;
}

void PadFrom(std::string& out, std::size_t start, std::size_t width) {
  std::size_t w = DisplayWidth(std::string_view(out).substr(start));
  if (w < width) out.append(width - w, ' ');
}

std::string PadToWidth(std::string_view utf8, std::size_t width) {
  std::string out(utf8);
  PadFrom(out, 0, width);
  return out;
}

void AppendDecimal(std::string& out, long long value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, std::end(digits), value).ptr);
}
