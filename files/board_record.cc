// Reading the fields of a board record.
#include "files/board_record.h"

namespace {

// The same N limits the view and sizes the Str, so the two cannot disagree: with N = 64, a length
// byte of 200 yields 64 characters.
template <std::size_t N>
Str<N> TextAt(const BoardRecord& board, std::size_t offset) {
  return Str<N>(BoardTextView<N>(board, offset));
}

}  // namespace

Str<64> BoardName(const BoardRecord& board) { return TextAt<64>(board, kBoardNameOffset); }
Str<64> MessagePath(const BoardRecord& board) { return TextAt<64>(board, kBoardMessagePathOffset); }
Str<75> OriginLine(const BoardRecord& board) { return TextAt<75>(board, kOriginLineOffset); }
Str<16> BoardPassword(const BoardRecord& board) { return TextAt<16>(board, kBoardPasswordOffset); }
