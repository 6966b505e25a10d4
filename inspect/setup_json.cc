// The SETUP.FD tables as JSON.
#include "inspect/setup_json.h"

#include "files/little_endian.h"
#include "inspect/escape.h"

// Adds to a JSON object that the caller has already begun and will end: one function writes a
// single code page 437 text as UTF-8, the other uses it for the three arrays. The settings supply
// the decoded values; a null record only leaves out the raw fields, so the arrays keep their
// length.
void Cp437Field(JsonWriter& w, std::string_view key, std::string_view text) {
  JsonField(w, key, Cp437ToUtf8Text(text));
}

void SetupTablesJson(JsonWriter& w, const ConverterSettings& settings,
                     const MailerSetupRecord* record) {
  JsonKey(w, "origins");
  JsonBeginArray(w);
  for (int n = 1; n <= kOriginCount; ++n) {
    JsonBeginObject(w);
    JsonField(w, "line", n);
    JsonField(w, "index", n - 1);
    if (record) JsonField(w, "first_byte", record->bytes[OriginOffset(n)]);
    Cp437Field(w, "text", settings.Origins[n]);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "user_slots");
  JsonBeginArray(w);
  for (int n = 1; n <= kUserCount; ++n) {
    JsonBeginObject(w);
    JsonField(w, "slot", n);
    if (record) JsonField(w, "first_byte", record->bytes[UserOffset(n)]);
    JsonFieldBool(w, "present", settings.UserPresent[n]);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "addresses");
  JsonBeginArray(w);
  // Unlike the two tables above, addresses count from 0.
  for (int k = 0; k < kAddressCount; ++k) {
    JsonBeginObject(w);
    JsonField(w, "index", k);
    if (record) {
      const std::uint8_t* address = record->bytes + AddressOffset(k);
      JsonField(w, "zone", GetU16(address, 0));
      JsonField(w, "net", GetU16(address, 2));
      JsonField(w, "node", GetU16(address, 4));
      JsonField(w, "point", GetU16(address, 6));
    }
    Cp437Field(w, "text", settings.Addresses[k]);
    JsonEndObject(w);
  }
  JsonEndArray(w);
}
