// The JSON writer.
#include "inspect/json_writer.h"

#include <cstdio>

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

}  // namespace

std::string JsonQuote(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    auto code = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (code < 0x20 || code == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", code);
          out += escape;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

void JsonBeginObject(JsonWriter& w) { Open(w, '{'); }
void JsonEndObject(JsonWriter& w) { Close(w, '}'); }
void JsonBeginArray(JsonWriter& w) { Open(w, '['); }
void JsonEndArray(JsonWriter& w) { Close(w, ']'); }

void JsonKey(JsonWriter& w, std::string_view key) {
  BeforeValue(w);
  w.out += JsonQuote(key);
  w.out += ": ";
  w.after_key = true;
}

void JsonString(JsonWriter& w, std::string_view utf8) {
  BeforeValue(w);
  w.out += JsonQuote(utf8);
}

void JsonNumber(JsonWriter& w, std::int64_t value) {
  BeforeValue(w);
  w.out += std::to_string(value);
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
