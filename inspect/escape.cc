// Making file and host texts safe for a terminal and for JSON.
#include "inspect/escape.h"

#include <cstdint>
#include <cstdio>

#include "run/visible_text.h"
#include "text/cp437.h"

namespace {

void AppendCaret(std::uint8_t code, std::string& out) {
  out.push_back('^');
  out.push_back(code == 127 ? '?' : static_cast<char>(code + 64));
}

void AppendUtf8(char32_t u, std::string& out) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(EncodeUtf8(u, bytes)));
}

void AppendHexByte(const char* prefix, unsigned value, std::string& out) {
  char text[12];
  std::snprintf(text, sizeof text, "%s%02X", prefix, value);
  out += text;
}

// Decodes one UTF-8 sequence at bytes[i]; 0 when the bytes there are not a
// valid, shortest-form sequence of a character outside the surrogates.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t i, char32_t* u) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  std::uint8_t lead = byte(i);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                                      : 0;
  if (length == 0 || i + length > bytes.size()) return 0;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  *u = value;
  return length;
}

}  // namespace

std::string VisibleCp437(std::string_view bytes, OutputCharset charset) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto code = static_cast<std::uint8_t>(c);
    if (code < 0x20 || code == 0x7F) AppendCaret(code, out);
    else if (code < 0x80) out.push_back(c);
    else if (charset == OutputCharset::Ascii) out.push_back(Cp437ToAscii(code));
    else AppendUtf8(Cp437ToUnicode(code), out);
  }
  return out;
}

std::string VisibleHost(std::string_view bytes, OutputCharset charset) {
  // qorvin's own rule for its line on stderr; no byte becomes more than four.
  std::string shown(4 * bytes.size() + 1, '\0');
  std::size_t used = 0;
  AppendVisible(bytes, shown.data(), shown.size(), &used);
  shown.resize(used);
  if (charset == OutputCharset::Utf8) return shown;
  // What is left above ASCII is valid UTF-8: each of its bytes as \xNN.
  std::string out;
  for (char c : shown) {
    if (static_cast<std::uint8_t>(c) < 0x80) out.push_back(c);
    else AppendHexByte("\\x", static_cast<std::uint8_t>(c), out);
  }
  return out;
}

std::string Cp437ToUtf8Text(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto code = static_cast<std::uint8_t>(c);
    AppendUtf8(code < 0x80 ? char32_t{code} : Cp437ToUnicode(code), out);
  }
  return out;
}

std::string HostToUtf8Text(std::string_view bytes) {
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

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (char c : utf8)
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++width;
  return width;
}

std::string PadToWidth(std::string_view utf8, std::size_t width) {
  std::string out(utf8);
  for (std::size_t w = DisplayWidth(utf8); w < width; ++w) out.push_back(' ');
  return out;
}
