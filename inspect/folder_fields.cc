// Naming, comparing and showing the fields of a folder record.
#include "inspect/folder_fields.h"

#include <cstdio>

namespace {

// The wide signed type holds any 32-bit unsigned value unchanged, so flags with the top bit set
// stay positive. The text fields give 0, which callers must not take for a value.
std::int64_t NumberOf(FolderField field, const FolderRecord& folder) {
  switch (field) {
    case FolderField::OriginIndex: return FolderOriginIndex(folder);
    case FolderField::BehaviourFlags: return FolderBehaviourFlags(folder);
    case FolderField::PasswordChecksum: return FolderPasswordChecksum(folder);
    case FolderField::UserBits: return FolderUserBits(folder);
    case FolderField::AddressIndex: return FolderAddressIndex(folder);
    case FolderField::BoardNumber: return FolderBoardNumber(folder);
    case FolderField::MessagePath:
    case FolderField::Title: break;
  }
  return 0;
}

// Any field but the path yields the title, so ask IsText first.
std::string_view TextOf(FolderField field, const FolderRecord& folder) {
  return field == FolderField::MessagePath ? FolderMessagePath(folder) : FolderTitle(folder);
}

bool IsText(FolderField field) {
  return field == FolderField::MessagePath || field == FolderField::Title;
}

}  // namespace

// These names are the keys of the JSON output as well as the words of the text report, so renaming
// one changes both. The empty result is reached only by a value outside the enum.
std::string_view FolderFieldName(FolderField field) {
  switch (field) {
    case FolderField::MessagePath: return "message_path";
    case FolderField::Title: return "title";
    case FolderField::OriginIndex: return "origin_index";
    case FolderField::BehaviourFlags: return "behaviour_flags";
    case FolderField::PasswordChecksum: return "password_checksum";
    case FolderField::UserBits: return "user_bits";
    case FolderField::AddressIndex: return "address_index";
    case FolderField::BoardNumber: return "board_number";
  }
  return "";
}

// Texts compare byte for byte, case included, though the diff's key ignores the case of a path. So
// C:\MSG\NET and c:\msg\net pair up, and message_path is then named as changed.
bool FolderFieldEqual(FolderField field, const FolderRecord& a, const FolderRecord& b) {
  if (IsText(field)) return TextOf(field, a) == TextOf(field, b);
  return NumberOf(field, a) == NumberOf(field, b);
}

namespace {

// "0x000003FF (bits 1,2,3,4,5,6,7,8,9,10)".
void AppendFlagsText(std::string& out, std::uint32_t value) {
  AppendHexText(out, value);
  out.append(" (bits ").append(BitNumbersText(value)).push_back(')');
}

}  // namespace

void AppendFolderFieldText(std::string& out, FolderField field, const FolderRecord& folder,
                           OutputCharset charset) {
  // Fetched before the field's kind is known; for the two texts it is 0 and goes unused.
  std::int64_t number = NumberOf(field, folder);
  switch (field) {
    case FolderField::MessagePath:
    case FolderField::Title:
      out.push_back('"');
      AppendVisibleCp437(out, TextOf(field, folder), charset);
      out.push_back('"');
      return;
    case FolderField::BehaviourFlags:
    case FolderField::UserBits: AppendFlagsText(out, static_cast<std::uint32_t>(number)); return;
    case FolderField::PasswordChecksum: {
      auto value = static_cast<std::uint32_t>(number);
      AppendHexText(out, value);
      // The stored value is still shown in front, so the mark adds to the number and doesn't
      // replace it.
      if (value == kNoPassword) out.append(" (none)");
      return;
    }
    case FolderField::OriginIndex:
    case FolderField::AddressIndex:
    case FolderField::BoardNumber: break;
  }
  // Only the plain numbers get here; the other cases have returned.
  AppendDecimal(out, number);
}

std::string FolderFieldText(FolderField field, const FolderRecord& folder, OutputCharset charset) {
  std::string text;
  AppendFolderFieldText(text, field, folder, charset);
  return text;
}

void FolderFieldJson(JsonWriter& w, FolderField field, const FolderRecord& folder) {
  // JSON text must be Unicode, so the record's code page 437 bytes are converted, whereas the text
  // report takes a charset.
  if (IsText(field)) JsonString(w, Cp437ToUtf8Text(TextOf(field, folder)));
  else JsonNumber(w, NumberOf(field, folder));
}

// Bit n is tested with a shift of n - 1, in rising order: 0x80000002 gives 2 and 32, and 0 gives
// an empty list.
std::vector<int> SetBitNumbers(std::uint32_t value) {
  std::vector<int> bits;
  for (int n = 1; n <= 32; ++n)
    if (value & (std::uint32_t{1} << (n - 1))) bits.push_back(n);
  return bits;
}

// Both are written for every folder of a report: made in place, in one go.
std::string BitNumbersText(std::uint32_t value) {
  if (value == 0) return "none";
  // Room for two digits and a comma per bit. With all 32 set, 9 one-digit numbers, 23 two-digit
  // ones and 31 commas take 86 of the 96 bytes. No zero is added, so the length goes along in
  // `used`.
  char text[32 * 3];
  std::size_t used = 0;
  for (int n = 1; n <= 32; ++n) {
    if ((value & (std::uint32_t{1} << (n - 1))) == 0) continue;
    if (used > 0) text[used++] = ',';
    if (n >= 10) text[used++] = static_cast<char>('0' + n / 10);
    text[used++] = static_cast<char>('0' + n % 10);
  }
  return std::string(text, used);
}

void AppendHexText(std::string& out, std::uint32_t value) {
  char text[10] = {'0', 'x'};
  // The highest four bits come first: the shift runs from 28 down to 0, so there are always eight
  // digits, leading zeros included. The text fills the array with no closing zero, which is why it
  // is appended by size.
  for (int i = 0; i < 8; ++i) text[2 + i] = "0123456789ABCDEF"[(value >> (28 - 4 * i)) & 0xF];
  out.append(text, sizeof text);
}

std::string HexText(std::uint32_t value) {
  std::string text;
  AppendHexText(text, value);
  return text;
}

// The whole value must match: one more or one fewer bit than in these four sets gives the empty
// text.
std::string_view BehaviourFlagsMeaning(std::uint32_t flags) {
  switch (flags) {
    case 0x40000000: return "local board, message path";
    case 0x80000002: return "network board, message path";
    case 0x50000000: return "local board, board number";
    case 0x90000002: return "network board, board number";
    default: return "";
  }
}

bool PasswordStored(const FolderRecord& folder) {
  return FolderPasswordChecksum(folder) != kNoPassword;
}

// The caller must have begun the object and must end it, as only members are written here. Each
// key goes out right before its value.
void WriteFolderMembers(JsonWriter& w, const FolderRecord& folder) {
  for (FolderField field : kFolderFields) {
    JsonKey(w, FolderFieldName(field));
    FolderFieldJson(w, field, folder);
  }
  // The same flags again as a list of bit numbers, so a reader need not take the number apart;
  // with no bit set the array is empty.
  JsonKey(w, "behaviour_flag_bits");
  JsonBeginArray(w);
  for (int n : SetBitNumbers(FolderBehaviourFlags(folder))) JsonNumber(w, n);
  JsonEndArray(w);
  JsonKey(w, "user_slots");
  JsonBeginArray(w);
  for (int n : SetBitNumbers(FolderUserBits(folder))) JsonNumber(w, n);
  JsonEndArray(w);
  JsonFieldBool(w, "password_stored", PasswordStored(folder));
}
