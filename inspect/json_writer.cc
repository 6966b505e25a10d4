// The JSON writer.
#include "inspect/json_writer.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

}  // namespace

void AppendJsonQuoted(std::string& out, std::string_view utf8) {
  out.push_back('"');
  std::size_t plain = 0;  // bytes from `plain` on need no escape yet
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Eight bytes at a time while none of them needs an escape.
    while (i + 8 <= utf8.size() && !MayNeedEscape(utf8.data() + i)) i += 8;
    if (i == utf8.size()) break;
    auto code = static_cast<unsigned char>(utf8[i]);
    if (code >= 0x20 && code != '"' && code != '\\' && code != 0x7F) continue;
    out.append(utf8.data() + plain, i - plain);
    plain = i + 1;
    switch (code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", code);
        out += escape;
      }
    }
  }
  out.append(utf8.data() + plain, utf8.size() - plain);
  out.push_back('"');
}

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
  AppendJsonQuoted(w.out, key);
  w.out += ": ";
  w.after_key = true;
}

void JsonString(JsonWriter& w, std::string_view utf8) {
  BeforeValue(w);
  AppendJsonQuoted(w.out, utf8);
}

void JsonNumber(JsonWriter& w, std::int64_t value) {
  BeforeValue(w);
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  w.out.append(digits, static_cast<std::size_t>(end - digits));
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
