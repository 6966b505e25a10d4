// Reading the fields of a board record.
#include "files/board_record.h"

#include "files/little_endian.h"

namespace {

template <std::size_t N>
Str<N> TextAt(const BoardRecord& board, std::size_t offset) {
  std::size_t length = board.bytes[offset];
  if (length > N) length = N;
  return Str<N>(std::string_view(
      reinterpret_cast<const char*>(board.bytes + offset + 1), length));
}

}  // namespace

Str<64> BoardName(const BoardRecord& board) { return TextAt<64>(board, kBoardNameOffset); }
Str<64> MessagePath(const BoardRecord& board) {
  return TextAt<64>(board, kBoardMessagePathOffset);
}
Str<75> OriginLine(const BoardRecord& board) { return TextAt<75>(board, kOriginLineOffset); }
Str<16> BoardPassword(const BoardRecord& board) {
  return TextAt<16>(board, kBoardPasswordOffset);
}

std::uint8_t BoardKind(const BoardRecord& board) { return board.bytes[kBoardKindOffset]; }
std::uint8_t BaseType(const BoardRecord& board) { return board.bytes[kBaseTypeOffset]; }
std::uint8_t BoardNumber(const BoardRecord& board) { return board.bytes[kBoardNumberOffset]; }
bool HasAddress(const BoardRecord& board) { return board.bytes[kHasAddressOffset] != 0; }
std::uint16_t AddressZone(const BoardRecord& board) {
  return GetU16(board.bytes, kAddressZoneOffset);
}
std::uint16_t AddressNet(const BoardRecord& board) {
  return GetU16(board.bytes, kAddressNetOffset);
}
std::uint16_t AddressNode(const BoardRecord& board) {
  return GetU16(board.bytes, kAddressNodeOffset);
}
std::uint16_t AddressPoint(const BoardRecord& board) {
  return GetU16(board.bytes, kAddressPointOffset);
}
