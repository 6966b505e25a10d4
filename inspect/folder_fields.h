// The fields of a folder record by name: how each is compared, shown and
// written as JSON, for the board table, the diff and the file dump alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/folder_record.h"
#include "inspect/escape.h"
#include "inspect/json_writer.h"

enum class FolderField : std::uint8_t {
  MessagePath,
  Title,
  OriginIndex,
  BehaviourFlags,
  PasswordChecksum,
  UserBits,
  AddressIndex,
  BoardNumber,
};

inline constexpr FolderField kFolderFields[] = {
    FolderField::MessagePath,      FolderField::Title,
    FolderField::OriginIndex,      FolderField::BehaviourFlags,
    FolderField::PasswordChecksum, FolderField::UserBits,
    FolderField::AddressIndex,     FolderField::BoardNumber,
};

// The JSON key, also the name in the text report: "message_path" and so on.
std::string_view FolderFieldName(FolderField field);
// Bytes after a text's terminating zero are not part of it, so two records
// that differ only there hold the same folder.
bool FolderFieldEqual(FolderField field, const FolderRecord& a, const FolderRecord& b);
// The value as the text report shows it: texts made visible and quoted,
// flag sets in hexadecimal with their bit numbers.
std::string FolderFieldText(FolderField field, const FolderRecord& folder, OutputCharset charset);
void AppendFolderFieldText(std::string& out, FolderField field, const FolderRecord& folder,
                           OutputCharset charset);
// The value as JSON: a string for the texts, a number for the rest.
void FolderFieldJson(JsonWriter& w, FolderField field, const FolderRecord& folder);

// The numbers of the set bits, bit 1 the least significant.
std::vector<int> SetBitNumbers(std::uint32_t value);
std::string BitNumbersText(std::uint32_t value);  // "2,32", or "none"
std::string HexText(std::uint32_t value);         // "0x80000002"
void AppendHexText(std::string& out, std::uint32_t value);
// What the behaviour flags that the conversion sets mean, e.g. "network
// board"; empty for a set that the conversion never writes.
std::string_view BehaviourFlagsMeaning(std::uint32_t flags);
bool PasswordStored(const FolderRecord& folder);

// Every field as members of the open JSON object, with the bit lists beside
// the flag sets.
void WriteFolderMembers(JsonWriter& w, const FolderRecord& folder);
