// Reading the fields of a board record.
#include "files/board_record.h"

#include "files/little_endian.h"

namespace {

template <std::size_t N>
std::string_view ViewAt(const BoardRecord& board, std::size_t offset) {
  std::size_t length = board.bytes[offset];
  if (length > N) length = N;
  return {reinterpret_cast<const char*>(board.bytes + offset + 1), length};
}

template <std::size_t N>
Str<N> TextAt(const BoardRecord& board, std::size_t offset) {
  return Str<N>(ViewAt<N>(board, offset));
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

std::string_view BoardNameView(const BoardRecord& board) {
  return ViewAt<64>(board, kBoardNameOffset);
}
std::string_view MessagePathView(const BoardRecord& board) {
  return ViewAt<64>(board, kBoardMessagePathOffset);
}
std::string_view OriginLineView(const BoardRecord& board) {
  return ViewAt<75>(board, kOriginLineOffset);
}
std::string_view BoardPasswordView(const BoardRecord& board) {
  return ViewAt<16>(board, kBoardPasswordOffset);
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
