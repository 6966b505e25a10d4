// One 505-byte record of MBOARDS.DAT, the BBS's list of message boards,
// held as its byte image; the fields the conversion uses are read in place.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/little_endian.h"
#include "text/str.h"

constexpr std::uint16_t kBoardRecordSize = 505;

struct BoardRecord {
  std::uint8_t bytes[kBoardRecordSize];
};

// Offsets of the fields in the record image.
enum : std::size_t {
  kBoardNameOffset = 0,
  kBoardKindOffset = 65,
  kBaseTypeOffset = 66,
  kBoardNumberOffset = 67,
  kBoardMessagePathOffset = 68,
  kOriginLineOffset = 133,
  kBoardPasswordOffset = 209,
  kHasAddressOffset = 284,
  kAddressZoneOffset = 464,
  kAddressNetOffset = 466,
  kAddressNodeOffset = 468,
  kAddressPointOffset = 470,
};

// BoardKind values.
constexpr std::uint8_t kLocalBoard = 1;
constexpr std::uint8_t kNetworkBoard = 2;
// BaseType values.
constexpr std::uint8_t kPathBase = 1;    // the folder gets the message path
constexpr std::uint8_t kNumberBase = 2;  // the folder gets the board number

// The texts, each cut to its field: a length byte beyond the field's
// maximum is read as that maximum (names and paths 64, origin 75,
// password 16).
Str<64> BoardName(const BoardRecord& board);
Str<64> MessagePath(const BoardRecord& board);
Str<75> OriginLine(const BoardRecord& board);
Str<16> BoardPassword(const BoardRecord& board);
// The same texts as views into the record, cut the same way, for the
// per-board work that copies each of them once.
template <std::size_t N>
std::string_view BoardTextView(const BoardRecord& board, std::size_t offset) {
  std::size_t length = board.bytes[offset] < N ? board.bytes[offset] : N;
  return {reinterpret_cast<const char*>(board.bytes + offset + 1), length};
}
inline std::string_view BoardNameView(const BoardRecord& board) {
  return BoardTextView<64>(board, kBoardNameOffset);
}
inline std::string_view MessagePathView(const BoardRecord& board) {
  return BoardTextView<64>(board, kBoardMessagePathOffset);
}
inline std::string_view OriginLineView(const BoardRecord& board) {
  return BoardTextView<75>(board, kOriginLineOffset);
}
inline std::string_view BoardPasswordView(const BoardRecord& board) {
  return BoardTextView<16>(board, kBoardPasswordOffset);
}

// Read for every board of a pass: kept inline.
inline std::uint8_t BoardKind(const BoardRecord& board) { return board.bytes[kBoardKindOffset]; }
inline std::uint8_t BaseType(const BoardRecord& board) { return board.bytes[kBaseTypeOffset]; }
inline std::uint8_t BoardNumber(const BoardRecord& board) {
  return board.bytes[kBoardNumberOffset];
}
inline bool HasAddress(const BoardRecord& board) { return board.bytes[kHasAddressOffset] != 0; }
inline std::uint16_t AddressZone(const BoardRecord& board) {
  return GetU16(board.bytes, kAddressZoneOffset);
}
inline std::uint16_t AddressNet(const BoardRecord& board) {
  return GetU16(board.bytes, kAddressNetOffset);
}
inline std::uint16_t AddressNode(const BoardRecord& board) {
  return GetU16(board.bytes, kAddressNodeOffset);
}
inline std::uint16_t AddressPoint(const BoardRecord& board) {
  return GetU16(board.bytes, kAddressPointOffset);
}
