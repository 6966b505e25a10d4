// A small JSON writer: values appended to a string, indented two blanks,
// commas and nesting kept track of; strings escaped, keys in the order given.
// With a sink, the text is handed on in pieces as it grows and once the
// outermost value is closed, so a long document is never held whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/output.h"

struct JsonWriter {
  std::string out;
  // One entry per open object or array: whether a value is already in it.
  std::vector<std::uint8_t> has_value;
  bool after_key = false;
  Output* sink = nullptr;
};

void JsonBeginObject(JsonWriter& w);
void JsonEndObject(JsonWriter& w);
void JsonBeginArray(JsonWriter& w);
void JsonEndArray(JsonWriter& w);
void JsonKey(JsonWriter& w, std::string_view key);
// `utf8` must be valid UTF-8 (see escape.h); quotes, backslashes and control
// characters are escaped, everything else is written as it is.
void JsonString(JsonWriter& w, std::string_view utf8);
void JsonNumber(JsonWriter& w, std::int64_t value);
void JsonBool(JsonWriter& w, bool value);
void JsonNull(JsonWriter& w);

// Key and value in one call, for the many flat fields.
void JsonField(JsonWriter& w, std::string_view key, std::string_view utf8);
void JsonField(JsonWriter& w, std::string_view key, std::int64_t value);
void JsonFieldBool(JsonWriter& w, std::string_view key, bool value);

// The text of a quoted JSON string, for tests and for the writer itself.
std::string JsonQuote(std::string_view utf8);
void AppendJsonQuoted(std::string& out, std::string_view utf8);
