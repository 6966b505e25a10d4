// The fields of the STATUS.DAT and MBOARDS.DAT records and the tables of
// SETUP.FD by name: how each is shown in text and written as JSON, for the
// file dump and the tree report alike (folder_fields.h has FOLDER.FD's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "inspect/escape.h"
#include "inspect/json_writer.h"

// ---- STATUS.DAT: the three fields qorvin reads.
enum class StatusField : std::uint8_t { AltBoardListDir, BoardListDir, UseAltBoardListDir };
inline constexpr StatusField kStatusFields[] = {StatusField::AltBoardListDir,
                                                StatusField::BoardListDir,
                                                StatusField::UseAltBoardListDir};

std::string_view StatusFieldLabel(StatusField field);  // the record's name: "BoardListDir"
// The value as the text dump shows it: a text quoted, with its length byte.
std::string StatusFieldText(StatusField field, const SystemStatusRecord& record,
                            OutputCharset charset);
// The field as members of the open JSON object: "board_list_dir" and
// "board_list_dir_length", ...
void StatusFieldJson(JsonWriter& w, StatusField field, const SystemStatusRecord& record);

// ---- MBOARDS.DAT: a board as the dump shows it.
enum class BoardField : std::uint8_t {
  Name,
  Title,
  Kind,
  BaseType,
  Number,
  MessagePath,
  OriginLine,
  Password,
  HasAddress,
  Address,
};
inline constexpr BoardField kBoardFields[] = {
    BoardField::Name,       BoardField::Title,       BoardField::Kind,       BoardField::BaseType,
    BoardField::Number,     BoardField::MessagePath, BoardField::OriginLine, BoardField::Password,
    BoardField::HasAddress, BoardField::Address,
};

std::string_view BoardFieldLabel(BoardField field);  // "BoardName", "title", ...
// The password itself is never shown: dumps end up in mails and bug
// reports. Its length and checksum are.
std::string BoardFieldText(BoardField field, const BoardRecord& board, OutputCharset charset);
void BoardFieldJson(JsonWriter& w, BoardField field, const BoardRecord& board);

// ---- SETUP.FD: its three tables, as the run takes them.
enum class SetupTable : std::uint8_t { Origins, UserSlots, Addresses };
inline constexpr SetupTable kSetupTables[] = {SetupTable::Origins, SetupTable::UserSlots,
                                              SetupTable::Addresses};

struct SetupEntry {
  int number;               // origin line 1 to 20, user slot 1 to 10, address 0 to 10
  std::string_view text;    // the origin line or address as the run takes it
  bool present;             // an origin line or slot in use; an address always
  std::uint8_t first_byte;  // of the entry in the record (origins, slots)
  std::uint16_t words[4];   // an address's zone, net, node and point
};

std::string_view SetupTableKey(SetupTable table);    // "origins", "user_slots", "addresses"
std::string_view SetupTableTitle(SetupTable table);  // for a person, with what refers to it
int SetupTableFirst(SetupTable table);               // 1, 1, 0
int SetupTableCount(SetupTable table);               // 20, 10, 11
// Entry `number` of the table; the raw parts from `record` when it is given.
SetupEntry SetupEntryOf(SetupTable table, int number, const ConverterSettings& settings,
                        const MailerSetupRecord* record);
// The three arrays as JSON members; with the record, its raw bytes beside
// them (first bytes, address words).
void SetupTablesJson(JsonWriter& w, const ConverterSettings& settings,
                     const MailerSetupRecord* record);

// A text of the BBS's files in quotes, shown visibly in `charset`.
std::string QuotedCp437(std::string_view text, OutputCharset charset);
// A text of the BBS's files as a JSON member, as UTF-8.
void Cp437Field(JsonWriter& w, std::string_view key, std::string_view text);
