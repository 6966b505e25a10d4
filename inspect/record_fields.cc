// The fields of the BBS's records and the tables of SETUP.FD.
#include "inspect/record_fields.h"

#include "convert/password_crc.h"
#include "files/little_endian.h"
#include "inspect/board_terms.h"
#include "inspect/folder_fields.h"

namespace {

// The length byte is shown as stored, even when it claims more than the field can hold: 70 in a
// field of 64 gives '(length 70, more than the field's 64)'.
std::string LengthNote(std::uint8_t length_byte, std::size_t maximum) {
  std::string note = "  (length " + std::to_string(length_byte);
  if (length_byte > maximum) note += ", more than the field's " + std::to_string(maximum);
  return note + ")";
}

// A length-prefixed text of a record: its JSON key, its length byte and
// the field's declared maximum.
struct TextField {
  std::string_view key;
  std::size_t offset;
  std::size_t maximum;
};

// `text` comes from the record's accessor and the length from the raw byte, so a damaged length
// can be seen beside the text that was taken.
std::string TextValue(std::string_view text, const std::uint8_t* bytes, const TextField& f,
                      OutputCharset charset) {
  return QuotedCp437(text, charset) + LengthNote(bytes[f.offset], f.maximum);
}

// Writes two members, the text under the key and the raw length byte under the key with '_length'
// added, as in 'name' and 'name_length'.
void TextJson(JsonWriter& w, std::string_view text, const std::uint8_t* bytes, const TextField& f) {
  Cp437Field(w, f.key, text);
  JsonField(w, std::string(f.key) + "_length", bytes[f.offset]);
}

// The last number is only compared with the length byte for the note in the text dump; it cuts no
// text and does not appear in the JSON.
constexpr TextField kAltDir{"alt_board_list_dir", kAltBoardListDirOffset, 51};
constexpr TextField kDir{"board_list_dir", kBoardListDirOffset, 43};
constexpr TextField kName{"name", kBoardNameOffset, 64};
constexpr TextField kPath{"message_path", kBoardMessagePathOffset, 64};
constexpr TextField kOrigin{"origin_line", kOriginLineOffset, 75};

}  // namespace

std::string QuotedCp437(std::string_view text, OutputCharset charset) {
  return std::string("\"").append(VisibleCp437(text, charset)).append("\"");
}

// There is no character set to pass: these members are UTF-8 whatever --ascii or --utf8 says.
void Cp437Field(JsonWriter& w, std::string_view key, std::string_view text) {
  JsonField(w, key, Cp437ToUtf8Text(text));
}

std::string_view StatusFieldLabel(StatusField field) {
  // No default case here or in the switches below, so a compiler that warns about unhandled
  // enumerators points to each place when a field is added. The return after the switch is for a
  // value outside the enumeration.
  switch (field) {
    case StatusField::AltBoardListDir: return "AltBoardListDir";
    case StatusField::BoardListDir: return "BoardListDir";
    case StatusField::UseAltBoardListDir: return "UseAltBoardListDir";
  }
  return "";
}

std::string StatusFieldText(StatusField field, const SystemStatusRecord& record,
                            OutputCharset charset) {
  switch (field) {
    case StatusField::AltBoardListDir:
      return TextValue(AltBoardListDir(record), record.bytes, kAltDir, charset);
    case StatusField::BoardListDir:
      return TextValue(BoardListDir(record), record.bytes, kDir, charset);
    // The byte is printed as stored and then as the accessor reads it, so an unusual value stays
    // visible.
    case StatusField::UseAltBoardListDir:
      return std::to_string(record.bytes[kUseAltBoardListDirOffset]) +
             (UseAltBoardListDir(record) ? " (set)" : " (clear)");
  }
  return "";
}

void StatusFieldJson(JsonWriter& w, StatusField field, const SystemStatusRecord& record) {
  switch (field) {
    case StatusField::AltBoardListDir:
      TextJson(w, AltBoardListDir(record), record.bytes, kAltDir);
      break;
    case StatusField::BoardListDir: TextJson(w, BoardListDir(record), record.bytes, kDir); break;
    case StatusField::UseAltBoardListDir:
      JsonField(w, "use_alt_board_list_dir", record.bytes[kUseAltBoardListDirOffset]);
      break;
  }
}

std::string_view BoardFieldLabel(BoardField field) {
  switch (field) {
    case BoardField::Name: return "BoardName";
    case BoardField::Title: return "title";
    case BoardField::Kind: return "BoardKind";
    case BoardField::BaseType: return "BaseType";
    case BoardField::Number: return "BoardNumber";
    case BoardField::MessagePath: return "MessagePath";
    case BoardField::OriginLine: return "OriginLine";
    case BoardField::Password: return "BoardPassword";
    case BoardField::HasAddress: return "HasAddress";
    case BoardField::Address: return "Address";
  }
  return "";
}

std::string BoardFieldText(BoardField field, const BoardRecord& board, OutputCharset charset) {
  switch (field) {
    case BoardField::Name: return TextValue(BoardName(board), board.bytes, kName, charset);
    // Made with default settings, as the caller passes none; the JSON form makes the same call.
    case BoardField::Title: return QuotedCp437(BoardTitle(board, ConverterSettings()), charset);
    case BoardField::Kind:
      return std::to_string(BoardKind(board)) + " " + std::string(KindName(BoardKind(board)));
    case BoardField::BaseType:
      return std::to_string(BaseType(board)) + " " + std::string(BaseTypeName(BaseType(board)));
    case BoardField::Number: return std::to_string(BoardNumber(board));
    case BoardField::MessagePath: return TextValue(MessagePath(board), board.bytes, kPath, charset);
    case BoardField::OriginLine: return TextValue(OriginLine(board), board.bytes, kOrigin, charset);
    case BoardField::Password: {
      Str<16> password = BoardPassword(board);
      // Goes by the password as taken from the record and returns before a checksum is made, so
      // 'none' comes without a length note.
      if (password.empty()) return "none";
      // size() counts the characters taken, while the note gives the stored length byte, which can
      // be more than 16.
      return std::to_string(password.size()) + " characters used, checksum " +
             HexText(PasswordCrc(password)) + LengthNote(board.bytes[kBoardPasswordOffset], 16);
    }
    case BoardField::HasAddress:
      return std::to_string(board.bytes[kHasAddressOffset]) +
             (HasAddress(board) ? " (yes)" : " (no)");
    case BoardField::Address: return BoardAddressText(board);
  }
  return "";
}

void BoardFieldJson(JsonWriter& w, BoardField field, const BoardRecord& board) {
  switch (field) {
    case BoardField::Name: TextJson(w, BoardName(board), board.bytes, kName); break;
    case BoardField::Title: Cp437Field(w, "title", BoardTitle(board, ConverterSettings())); break;
    case BoardField::Kind:
      JsonField(w, "kind", BoardKind(board));
      JsonField(w, "kind_name", KindName(BoardKind(board)));
      break;
    case BoardField::BaseType:
      JsonField(w, "base_type", BaseType(board));
      JsonField(w, "base_type_name", BaseTypeName(BaseType(board)));
      break;
    case BoardField::Number: JsonField(w, "board_number", BoardNumber(board)); break;
    case BoardField::MessagePath: TextJson(w, MessagePath(board), board.bytes, kPath); break;
    case BoardField::OriginLine: TextJson(w, OriginLine(board), board.bytes, kOrigin); break;
    case BoardField::Password: {
      Str<16> password = BoardPassword(board);
      JsonField(w, "password_length", board.bytes[kBoardPasswordOffset]);
      // The key is written first and then exactly one value: null without a password, so that a
      // reader need not take some number to mean none.
      JsonKey(w, "password_checksum");
      if (password.empty()) JsonNull(w);
      else JsonNumber(w, PasswordCrc(password));
      break;
    }
    case BoardField::HasAddress:
      JsonField(w, "has_address_byte", board.bytes[kHasAddressOffset]);
      JsonFieldBool(w, "has_address", HasAddress(board));
      break;
    case BoardField::Address:
      JsonField(w, "address_zone", AddressZone(board));
      JsonField(w, "address_net", AddressNet(board));
      JsonField(w, "address_node", AddressNode(board));
      JsonField(w, "address_point", AddressPoint(board));
      JsonField(w, "address", BoardAddressText(board));
      break;
  }
}

std::string_view SetupTableKey(SetupTable table) {
  switch (table) {
    case SetupTable::Origins: return "origins";
    case SetupTable::UserSlots: return "user_slots";
    case SetupTable::Addresses: return "addresses";
  }
  return "";
}

std::string_view SetupTableTitle(SetupTable table) {
  switch (table) {
    case SetupTable::Origins:
      return "Origin lines (a folder's origin index is the line number - 1)";
    case SetupTable::UserSlots: return "User slots (bit n of a folder's user bits)";
    case SetupTable::Addresses: return "Addresses (a folder's address index)";
  }
  return "";
}

// Also the lower bound of valid entry numbers: they run from here to first plus count minus 1,
// which is 1 to 20, 1 to 10 and 0 to 10.
int SetupTableFirst(SetupTable table) { return table == SetupTable::Addresses ? 0 : 1; }

int SetupTableCount(SetupTable table) {
  switch (table) {
    case SetupTable::Origins: return kOriginCount;
    case SetupTable::UserSlots: return kUserCount;
    case SetupTable::Addresses: return kAddressCount;
  }
  return 0;
}

// `number` is not checked, and it indexes the settings and places the read in the record, so it
// must lie in the range given by SetupTableFirst and SetupTableCount. `text` only views the
// settings, which must outlive the entry.
SetupEntry SetupEntryOf(SetupTable table, int number, const ConverterSettings& settings,
                        const MailerSetupRecord* record) {
  // These values stay where a case sets nothing: `present` is true for an address, and without a
  // record the raw parts are 0, which cannot be told from stored zeros.
  SetupEntry e{number, {}, true, 0, {0, 0, 0, 0}};
  switch (table) {
    case SetupTable::Origins:
      e.text = settings.Origins[number];
      // An origin line counts as used when it has text; a slot gets no text here and goes by its
      // own flag.
      e.present = !e.text.empty();
      if (record) e.first_byte = record->bytes[OriginOffset(number)];
      break;
    case SetupTable::UserSlots:
      e.present = settings.UserPresent[number];
      if (record) e.first_byte = record->bytes[UserOffset(number)];
      break;
    case SetupTable::Addresses:
      e.text = settings.Addresses[number];
      // Four 16-bit words in a row: i from 0 to 3 reads at 0, 2, 4 and 6 from the entry's start,
      // giving zone, net, node and point.
      if (record)
        for (int i = 0; i < 4; ++i)
          e.words[i] = GetU16(record->bytes + AddressOffset(number), 2 * i);
      break;
  }
  return e;
}

void SetupTablesJson(JsonWriter& w, const ConverterSettings& settings,
                     const MailerSetupRecord* record) {
  for (SetupTable table : kSetupTables) {
    JsonKey(w, SetupTableKey(table));
    JsonBeginArray(w);
    const int first = SetupTableFirst(table);
    // Entries not in use are written too, so an element's place in the array gives its number: the
    // third origin line is at place 2.
    for (int n = first; n < first + SetupTableCount(table); ++n) {
      SetupEntry e = SetupEntryOf(table, n, settings, record);
      JsonBeginObject(w);
      switch (table) {
        case SetupTable::Origins:
          JsonField(w, "line", n);
          JsonField(w, "index", n - 1);
          // Without a record the raw members are left out rather than written as the 0 that
          // SetupEntryOf leaves.
          if (record) JsonField(w, "first_byte", e.first_byte);
          Cp437Field(w, "text", e.text);
          break;
        case SetupTable::UserSlots:
          JsonField(w, "slot", n);
          if (record) JsonField(w, "first_byte", e.first_byte);
          JsonFieldBool(w, "present", e.present);
          break;
        case SetupTable::Addresses:
          JsonField(w, "index", n);
          if (record) {
            JsonField(w, "zone", e.words[0]);
            JsonField(w, "net", e.words[1]);
            JsonField(w, "node", e.words[2]);
            JsonField(w, "point", e.words[3]);
          }
          Cp437Field(w, "text", e.text);
          break;
      }
      JsonEndObject(w);
    }
    JsonEndArray(w);
  }
}
