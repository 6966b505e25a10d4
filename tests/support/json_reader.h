// A strict JSON reader for the tests: the whole text must be one value of
// RFC 8259 JSON, or reading fails with the position of the first fault.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/cp437.h"

// One parsed value, holding its children by value. The kind tells which field counts; the others
// keep their defaults, so lookups by key or index on a value of the wrong kind find nothing.
struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // String: the decoded UTF-8
  std::vector<JsonValue> items;
  // Duplicate keys are all kept, but Has and operator[] stop at the first: {"a":1,"a":2} gives 1
  // for "a".
  std::vector<std::pair<std::string, JsonValue>> members;  // in the order read

  bool Has(std::string_view key) const {
    for (const auto& [name, value] : members)
      if (name == key) return true;
    return false;
  }
  // Throws for a missing key instead of returning a null value, so an absent member cannot pass
  // for one that is null.
  const JsonValue& operator[](std::string_view key) const {
    for (const auto& [name, value] : members)
      if (name == key) return value;
    throw std::out_of_range("no member " + std::string(key));
  }
  const JsonValue& operator[](std::size_t i) const { return items.at(i); }
  // Drops the fraction toward zero: 2.9 gives 2. The number must fit in 64 bits, and above 2^53
  // the double may already have been rounded.
  std::int64_t Int() const { return static_cast<std::int64_t>(number); }
};

namespace json_reader_detail {

// A recursive descent parser over a view that must outlive it. Each parsing method starts at the
// first character of its construct and leaves `at` just past the last, and none of them steps
// back.
struct Reader {
  std::string_view in;
  std::size_t at = 0;

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(at));
  }
  void Space() {
    while (at < in.size() && (in[at] == ' ' || in[at] == '\t' || in[at] == '\n' || in[at] == '\r'))
      ++at;
  }
  // Moves on only when the character matches, so callers can use it to test for optional parts.
  bool Take(char c) {
    if (at < in.size() && in[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  void Expect(std::string_view word) {
    // Near the end of the text substr gives fewer characters, which compare unequal, so a cut-off
    // "tru" fails without reading past the end.
    if (in.substr(at, word.size()) != word) Fail("expected " + std::string(word));
    at += word.size();
  }
  static void PutUtf8(std::uint32_t u, std::string& out) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(EncodeUtf8(u, bytes)));
  }
  std::uint32_t Hex4() {
    if (at + 4 > in.size()) Fail("short \\u escape");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = in[at++];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) Fail("bad hex digit");
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
  }
  // Raw bytes of a string must be valid UTF-8 and no control character.
  void CopyUtf8(std::string& out) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    unsigned char lead = byte(at);
    if (lead < 0x20) Fail("control character in string");
    // The first byte gives the length of the sequence: 0xE2 means 3 bytes. Continuation bytes
    // (0x80 to 0xBF) and the lead bytes 0xC0, 0xC1 and 0xF5 up get 0 and fail.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || at + length > in.size()) Fail("invalid UTF-8");
    for (std::size_t k = 1; k < length; ++k)
      if ((byte(at + k) & 0xC0) != 0x80) Fail("invalid UTF-8");
    out.append(in.substr(at, length));
    at += length;
  }
  // Reads both keys and string values. Quotes and backslashes are handled here, so CopyUtf8 sees
  // only the other bytes.
  std::string StringBody() {
    if (!Take('"')) Fail("expected string");
    std::string out;
    for (;;) {
      if (at >= in.size()) Fail("unterminated string");
      char c = in[at];
      if (c == '"') {
        ++at;
        return out;
      }
      if (c != '\\') {
        CopyUtf8(out);
        continue;
      }
      ++at;
      if (at >= in.size()) Fail("unterminated escape");
      char e = in[at++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t u = Hex4();
          if (u >= 0xD800 && u < 0xDC00) {
            Expect("\\u");
            std::uint32_t low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) Fail("bad surrogate pair");
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          } else if (u >= 0xDC00 && u <= 0xDFFF) {
            Fail("lone surrogate");
          }
          PutUtf8(u, out);
          break;
        }
        default: Fail("bad escape");
      }
    }
  }
  double NumberBody() {
    std::size_t start = at;
    Take('-');
    // A leading zero stands alone: of "012" only the 0 is read, and the "12" left over makes the
    // caller fail.
    if (Take('0')) {
    } else if (at < in.size() && in[at] >= '1' && in[at] <= '9') {
      while (at < in.size() && in[at] >= '0' && in[at] <= '9') ++at;
    } else {
      Fail("bad number");
    }
    if (Take('.')) {
      if (!(at < in.size() && in[at] >= '0' && in[at] <= '9')) Fail("bad fraction");
      while (at < in.size() && in[at] >= '0' && in[at] <= '9') ++at;
    }
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!(at < in.size() && in[at] >= '0' && in[at] <= '9')) Fail("bad exponent");
      while (at < in.size() && in[at] >= '0' && in[at] <= '9') ++at;
    }
    // The grammar is checked by hand above because stod alone would also take forms such as "inf",
    // hex numbers or leading zeros.
    return std::stod(std::string(in.substr(start, at - start)));
  }
  JsonValue Value(int depth) {
    // The outermost value has depth 0. So 65 nested arrays pass if the innermost is empty, while a
    // value inside that one would have depth 65 and fail.
    if (depth > 64) Fail("nested too deep");
    Space();
    JsonValue v;
    if (at >= in.size()) Fail("expected a value");
    char c = in[at];
    if (c == '{') {
      ++at;
      v.kind = JsonValue::Object;
      Space();
      // The empty object is settled here, because the loop demands a member each time: after a
      // trailing comma StringBody meets the brace and fails.
      if (Take('}')) return v;
      do {
        Space();
        std::string key = StringBody();
        Space();
        if (!Take(':')) Fail("expected :");
        v.members.emplace_back(std::move(key), Value(depth + 1));
        Space();
      } while (Take(','));
      if (!Take('}')) Fail("expected }");
    } else if (c == '[') {
      ++at;
      v.kind = JsonValue::Array;
      Space();
      if (Take(']')) return v;
      do {
        v.items.push_back(Value(depth + 1));
        Space();
      } while (Take(','));
      if (!Take(']')) Fail("expected ]");
    } else if (c == '"') {
      v.kind = JsonValue::String;
      v.text = StringBody();
    } else if (c == 't') {
      Expect("true");
      v.kind = JsonValue::Bool;
      v.boolean = true;
    } else if (c == 'f') {
      Expect("false");
      v.kind = JsonValue::Bool;
    } else if (c == 'n') {
      Expect("null");
    } else {
      // Whatever starts no other kind ends up here, so a stray character, or the bracket after a
      // trailing comma in an array, is reported as a bad number.
      v.kind = JsonValue::Number;
      v.number = NumberBody();
    }
    return v;
  }
};

}  // namespace json_reader_detail

// Throws std::runtime_error when `text` is not exactly one JSON value.
inline JsonValue ReadJson(std::string_view text) {
  json_reader_detail::Reader reader{text};
  JsonValue value = reader.Value(0);
  reader.Space();
  // Value stops after the first complete value, so this check is what rejects texts such as "1 2"
  // or "truex".
  if (reader.at != text.size()) reader.Fail("text after the value");
  return value;
}
