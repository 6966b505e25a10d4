// The JSON writer.
#include "inspect/json_writer.h"

#include <cstdint>

#include "inspect/escape.h"
#include "text/cp437.h"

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

// The bytes that a JSON string escapes: the controls, DEL, the quote and
// the backslash.
bool NeedsEscape(unsigned char code) {
  return code < 0x20 || code == 0x7F || code == '"' || code == '\\';
}

// The characters beyond ASCII that a JSON string escapes too, as jq -r or
// a pager would hand them to a terminal: the C1 controls (U+0080 to
// U+009F) and the bidirectional overrides and isolates, which reorder a
// line. The length of the one at `i` in UTF-8, with the character; else 0.
std::size_t TerminalCharacter(std::string_view utf8, std::size_t i, char32_t* u) {
  auto lead = static_cast<unsigned char>(utf8[i]);
  if (lead != 0xC2 && lead != 0xE2) return 0;
  std::size_t length = DecodeUtf8(utf8, i, u);
  bool escaped = (*u >= 0x80 && *u < 0xA0) || (*u >= 0x202A && *u <= 0x202E) ||
                 (*u >= 0x2066 && *u <= 0x2069);
  return escaped ? length : 0;
}

void AppendEscape(std::string& out, char32_t code) {
  out.push_back('\\');
  switch (code) {
    case '"': out.push_back('"'); return;
    case '\\': out.push_back('\\'); return;
    case '\n': out.push_back('n'); return;
    case '\r': out.push_back('r'); return;
    case '\t': out.push_back('t'); return;
  }
  const char* digits = "0123456789abcdef";
  char hex[5] = {'u', digits[code >> 12 & 0xF], digits[code >> 8 & 0xF], digits[code >> 4 & 0xF],
                 digits[code & 0xF]};
  out.append(hex, sizeof hex);
}

}  // namespace

void AppendJsonQuoted(std::string& out, std::string_view utf8) {
  out.push_back('"');
  std::size_t plain = 0;  // the bytes from here on that need no escape go in one piece
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto code = static_cast<unsigned char>(utf8[i]);
    char32_t escaped = code;
    std::size_t length = 1;
    if (code >= 0x80) length = TerminalCharacter(utf8, i, &escaped);
    else if (!NeedsEscape(code)) continue;
    if (length == 0) continue;
    out.append(utf8.data() + plain, i - plain);
    plain = i + length;
    AppendEscape(out, escaped);
    i += length - 1;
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
  w.out.append(": ");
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
