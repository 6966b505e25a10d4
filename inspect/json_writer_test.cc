// Tests of the JSON writer, read back with a strict reader, and of that
// reader's refusals, so that "it parses" means something.
#include "inspect/json_writer.h"

#include <gtest/gtest.h>

#include "tests/support/json_reader.h"

namespace {

TEST(JsonQuote, EscapesWhatJsonRequires) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\FD", "\"C:\\\\FD\""},
      {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {std::string("\0\x03\x1B\x7F", 4), "\"\\u0000\\u0003\\u001b\\u007f\""},
      {"\u00E9\u2591", "\"\u00E9\u2591\""},
      // What a terminal would act on when jq -r passes it on: the C1
      // controls and the overrides and isolates that reorder a line;
      // their neighbours are plain text.
      {"a\u0085b\u009B"
       "2J\u0080",
       "\"a\\u0085b\\u009b2J\\u0080\""},
      {"\u202Eexe.txt\u202A\u2066\u2069", "\"\\u202eexe.txt\\u202a\\u2066\\u2069\""},
      {"\u00A0\u2029\u202F\u2065\u206A\u00C2", "\"\u00A0\u2029\u202F\u2065\u206A\u00C2\""},
  };
  for (const auto& [text, quoted] : cases) {
    EXPECT_EQ(JsonQuote(text), quoted);
    EXPECT_EQ(ReadJson(quoted).text, text) << quoted;
  }
}

TEST(JsonWriter, NestsObjectsAndArraysThatReadBack) {
  // Without a sink the whole document stays in w.out, where the test can read it back; with one,
  // closing the outermost value would hand the text on and clear it.
  JsonWriter w;
  JsonBeginObject(w);
  JsonField(w, "name", "Net \"One\"");
  // 4294967295 is 2^32 - 1, one bit too wide for a signed 32-bit int, so a narrowing anywhere on
  // the way would show.
  JsonField(w, "number", 4294967295);
  JsonFieldBool(w, "on", true);
  JsonKey(w, "none");
  JsonNull(w);
  JsonKey(w, "empty_list");
  // Closing a container that got no value adds no line break, so this comes out as [] on the key's
  // own line.
  JsonBeginArray(w);
  JsonEndArray(w);
  JsonKey(w, "empty_object");
  JsonBeginObject(w);
  JsonEndObject(w);
  JsonKey(w, "list");
  JsonBeginArray(w);
  JsonNumber(w, -1);
  JsonBeginObject(w);
  JsonField(w, "deep", "x");
  JsonEndObject(w);
  JsonString(w, "\x01");
  JsonEndArray(w);
  JsonEndObject(w);

  JsonValue v = ReadJson(w.out);
  ASSERT_EQ(v.kind, JsonValue::Object);
  ASSERT_EQ(v.members.size(), 7u);
  EXPECT_EQ(v["name"].text, "Net \"One\"");
  EXPECT_EQ(v["number"].Int(), 4294967295);
  EXPECT_TRUE(v["on"].boolean);
  EXPECT_EQ(v["none"].kind, JsonValue::Null);
  EXPECT_TRUE(v["empty_list"].items.empty());
  EXPECT_EQ(v["empty_object"].kind, JsonValue::Object);
  ASSERT_EQ(v["list"].items.size(), 3u);
  EXPECT_EQ(v["list"][0].Int(), -1);
  EXPECT_EQ(v["list"][1]["deep"].text, "x");
  EXPECT_EQ(v["list"][2].text, "\x01");
  // The line break comes from closing the outermost value; inner closes add none after their
  // bracket.
  EXPECT_EQ(w.out.back(), '\n');
}

TEST(ReadJson, RefusesWhatIsNotJson) {
  const char* bad[] = {
      "",          "{",         "{\"a\":1,}",  "[1,]",  "{a:1}",     "'x'",
      "\"a\x01\"", "\"\\x41\"", "\"\\ud800\"", "01",    "1.",        "-",
      "tru",       "{} {}",     "\"\xFF\"",    "[1 2]", "{\"a\" 1}", "NaN",
  };
  for (const char* text : bad) EXPECT_THROW(ReadJson(text), std::runtime_error) << text;
  EXPECT_EQ(ReadJson(" [1, 2.5e1, \"\\u00e9\\ud83d\\ude00\"] ")[2].text, "\u00E9\U0001F600");
}

}  // namespace
