// The JSON writer.
#include "inspect/json_writer.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "inspect/escape.h"

namespace {

void NewLine(JsonWriter& w) {
  w.out.push_back('\n');
  w.out.append(2 * w.has_value.size(), ' ');
}

constexpr std::size_t kFlushSize = 64 * 1024;

void HandOn(JsonWriter& w) {
  if (!w.sink) return;
  OutputWrite(*w.sink, w.out);
  w.out.clear();
}

// Before any value: the comma and line break that separate it from the one
// before, unless it follows its key.
void BeforeValue(JsonWriter& w) {
  if (w.after_key) {
    w.after_key = false;
    return;
  }
  if (w.out.size() >= kFlushSize) HandOn(w);
  if (w.has_value.empty()) return;
  if (w.has_value.back()) w.out.push_back(',');
  w.has_value.back() = true;
  NewLine(w);
}

void Open(JsonWriter& w, char bracket) {
  BeforeValue(w);
  w.out.push_back(bracket);
  w.has_value.push_back(false);
}

void Close(JsonWriter& w, char bracket) {
  bool had_value = w.has_value.back();
  w.has_value.pop_back();
  if (had_value) NewLine(w);
  w.out.push_back(bracket);
  if (w.has_value.empty()) {
    w.out.push_back('\n');
    HandOn(w);
  }
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;

// Sets the high bit of each zero byte (and perhaps of bytes after one).
std::uint64_t ZeroBytes(std::uint64_t v) { return (v - kOnes) & ~v & kHigh; }

// False when none of the eight bytes at `at` is a control character, a
// quote, a backslash or DEL; true may be wrong, never false.
bool MayNeedEscape(const char* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return (ZeroBytes(w ^ (kOnes * '"')) | ZeroBytes(w ^ (kOnes * '\\')) |
          ZeroBytes(w ^ (kOnes * 0x7F)) | ((w - kOnes * 0x20) & ~w & kHigh)) != 0;
}

// The bytes that a JSON string escapes.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> escaped{};
  for (int code = 0; code < 0x20; ++code) escaped[code] = true;
  escaped['"'] = escaped['\\'] = escaped[0x7F] = true;
  return escaped;
}();

// Appends the text quoted and escaped, then `after`: made in a buffer on
// the stack a piece at a time and appended in one go, as most texts are
// short (keys, names, numbers' neighbours).
void AppendQuoted(std::string& out, std::string_view utf8, std::string_view after) {
  constexpr std::size_t kPiece = 128;
  char buffer[1 + 6 * kPiece + 8];  // a quote, six bytes an escaped byte, the end
  std::size_t used = 0;
  buffer[used++] = '"';
  const char* at = utf8.data();
  const char* end = at + utf8.size();
  for (;;) {
    const char* piece_end = end - at > static_cast<std::ptrdiff_t>(kPiece) ? at + kPiece : end;
    for (; at != piece_end; ++at) {
      while (piece_end - at >= 8 && !MayNeedEscape(at)) {
        std::memcpy(buffer + used, at, 8);
        used += 8;
        at += 8;
      }
      if (at == piece_end) break;
      auto code = static_cast<unsigned char>(*at);
      if (!kNeedsEscape[code]) {
        buffer[used++] = static_cast<char>(code);
        continue;
      }
      buffer[used++] = '\\';
      switch (code) {
        case '"': buffer[used++] = '"'; break;
        case '\\': buffer[used++] = '\\'; break;
        case '\n': buffer[used++] = 'n'; break;
        case '\r': buffer[used++] = 'r'; break;
        case '\t': buffer[used++] = 't'; break;
        default:
          buffer[used++] = 'u';
          buffer[used++] = '0';
          buffer[used++] = '0';
          buffer[used++] = "0123456789abcdef"[code >> 4];
          buffer[used++] = "0123456789abcdef"[code & 0xF];
      }
    }
    if (at == end) break;
    out.append(buffer, used);
    used = 0;
  }
  buffer[used++] = '"';
  if (after.size() <= sizeof buffer - used) {
    std::memcpy(buffer + used, after.data(), after.size());
    used += after.size();
    after = {};
  }
  out.append(buffer, used);
  out.append(after);
}

}  // namespace

void AppendJsonQuoted(std::string& out, std::string_view utf8) { AppendQuoted(out, utf8, ""); }

std::string JsonQuote(std::string_view utf8) {
  std::string out;
  AppendJsonQuoted(out, utf8);
  return out;
}

void JsonBeginObject(JsonWriter& w) { Open(w, '{'); }
void JsonEndObject(JsonWriter& w) { Close(w, '}'); }
void JsonBeginArray(JsonWriter& w) { Open(w, '['); }
void JsonEndArray(JsonWriter& w) { Close(w, ']'); }

void JsonKey(JsonWriter& w, std::string_view key) {
  BeforeValue(w);
  AppendQuoted(w.out, key, ": ");
  w.after_key = true;
}

void JsonString(JsonWriter& w, std::string_view utf8) {
  BeforeValue(w);
  AppendJsonQuoted(w.out, utf8);
}

void JsonNumber(JsonWriter& w, std::int64_t value) {
  BeforeValue(w);
  AppendDecimal(w.out, value);
}

void JsonBool(JsonWriter& w, bool value) {
  BeforeValue(w);
  w.out += value ? "true" : "false";
}

void JsonNull(JsonWriter& w) {
  BeforeValue(w);
  w.out += "null";
}

void JsonField(JsonWriter& w, std::string_view key, std::string_view utf8) {
  JsonKey(w, key);
  JsonString(w, utf8);
}

void JsonField(JsonWriter& w, std::string_view key, std::int64_t value) {
  JsonKey(w, key);
  JsonNumber(w, value);
}

void JsonFieldBool(JsonWriter& w, std::string_view key, bool value) {
  JsonKey(w, key);
  JsonBool(w, value);
}
