// The board-to-folder mapping.
#include "convert/map_board_to_folder.h"

#include <bit>
#include <cstring>

#include "convert/password_crc.h"
#include "files/little_endian.h"
#include "host/byte_vectors.h"
#include "screen/console.h"

namespace {

constexpr std::size_t kTitleMax = 40;

constexpr std::array<std::uint32_t, 33> MakeBitMasks() {
  std::array<std::uint32_t, 33> masks{};
  for (int n = 1; n <= 32; ++n) masks[n] = 1u << (n - 1);
  return masks;
}
constexpr std::array<std::uint32_t, 33> kBitMask = MakeBitMasks();

template <typename T>
void ChangeBits(void* field, std::uint32_t mask, bool on) {
  T value;
  std::memcpy(&value, field, sizeof value);
  value = on ? static_cast<T>(value | mask) : static_cast<T>(value & ~mask);
  std::memcpy(field, &value, sizeof value);
}

// Writes `count` characters from `chars` and a zero into the field at
// `field`, and the field's bytes after the zero back as they were:
// kPieces sixteen-byte pieces of both are read, and of `field` written.
// The same work for any length, so that no branch waits on it.
template <std::size_t kPieces>
void PutTextKeepingTail(std::uint8_t* field, const std::uint8_t* chars, std::size_t count) {
  for (std::size_t i = 0; i < kPieces; ++i) {
    Bytes16 bytes = (LoadBytes16(chars + 16 * i) & PlacesBelow(16 * i, count)) |
                    (LoadBytes16(field + 16 * i) & PlacesFrom(16 * i, count + 1));
    StoreBytes16(field + 16 * i, bytes);
  }
}

// The record's name field: its length byte, then 64 bytes; a run of the
// name is copied as 48 bytes, which the record holds past any start in it.
constexpr std::size_t kNameChars = kBoardNameOffset + 1;
constexpr std::size_t kRunPiece = 48;
static_assert(kNameChars + 65 + kRunPiece <= kBoardRecordSize);

// The places of the name's characters 3, bit i for character i; sixteen
// characters are looked at together.
std::uint64_t ColorCodesOfName(const std::uint8_t* chars, std::size_t length) {
  std::uint64_t codes = 0;
  for (std::size_t i = 0; i < 4; ++i)
    codes |= static_cast<std::uint64_t>(MaskOf(BytesEqual(LoadBytes16(chars + 16 * i), 3)))
             << (16 * i);
  return length < 64 ? codes & ((1ull << length) - 1) : codes;
}

void CopyRunPiece(std::uint8_t* to, const std::uint8_t* from) {
  for (std::size_t i = 0; i < kRunPiece; i += 16) StoreBytes16(to + i, LoadBytes16(from + i));
}

// The title: the name without its colour codes, cut to 40 characters, and
// its zero; the field's bytes after the zero are left as they were. Each
// run between codes is copied as one piece of 48 bytes, the next run
// written over what the last brought past its end. The character at p
// goes to p less two for each code before it, so a run's place follows
// from its code alone.
void PutTitle(FolderRecord& folder, const BoardRecord& board) {
  const std::uint8_t* chars = board.bytes + kNameChars;
  std::size_t length = BoardNameView(board).size();
  std::uint64_t codes = ColorCodesOfName(chars, length);
  std::uint8_t stripped[kTitleMax + kRunPiece];
  CopyRunPiece(stripped, chars);  // the run before the first code
  std::size_t taken = 0;          // codes so far
  std::uint64_t seen = 0;         // their places
  // The run after one code: the code and the character after it (a 3 or
  // not) left out. Without a code left it copies from past the name to
  // past the title, which changes nothing, so the first two need no
  // branch; most names have no more.
  auto take_code = [&](std::size_t step) {
    taken += codes != 0;
    auto code = static_cast<unsigned>(std::countr_zero(codes | 1ull << 63));
    std::uint64_t lowest = codes & (0 - codes);
    seen |= lowest;
    codes &= ~(lowest | lowest << 1);
    std::size_t to = code - 2 * step;
    CopyRunPiece(stripped + (to < kTitleMax ? to : kTitleMax), chars + code + 2);
  };
  take_code(0);
  take_code(1);
  while (codes != 0) take_code(taken);
  // A code that is the name's last character has no character after it.
  std::size_t ends_on_code = (seen >> ((length - 1) & 63)) & (length != 0);
  std::size_t count = length + ends_on_code - 2 * taken;
  PutTextKeepingTail<3>(folder.bytes + kTitleOffset, stripped,
                        count < kTitleMax ? count : kTitleMax);
}

template <std::size_t N>
void CopyBytes(std::uint8_t* to, const std::uint8_t* from) {
  std::uint8_t piece[N];
  std::memcpy(piece, from, N);
  std::memcpy(to, piece, N);
}

// Copies exactly `count` bytes in a few whole pieces, the last of them
// overlapping the one before: nothing outside the run is read or written.
void CopyExact(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  if (count >= 16) {
    for (std::size_t i = 0; i + 16 < count; i += 16) StoreBytes16(to + i, LoadBytes16(from + i));
    StoreBytes16(to + count - 16, LoadBytes16(from + count - 16));
  } else if (count >= 8) {
    CopyBytes<8>(to, from);
    CopyBytes<8>(to + count - 8, from + count - 8);
  } else if (count >= 4) {
    CopyBytes<4>(to, from);
    CopyBytes<4>(to + count - 4, from + count - 4);
  } else {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// The message path of a board of BaseType 1; empty for any other. The path
// is copied either way, into the field or aside, so that only its length,
// much the same from board to board, steers the copy.
void PutMessagePath(FolderRecord& folder, const BoardRecord& board, std::uint8_t base_type) {
  static std::uint8_t aside[64];
  std::size_t length = MessagePathView(board).size();
  bool taken = base_type == kPathBase;
  std::uint8_t* field = folder.bytes + kFolderMessagePathOffset;
  CopyExact(taken ? field : aside, board.bytes + kBoardMessagePathOffset + 1, length);
  field[length & -std::size_t{taken}] = 0;
}

// The behaviour flags of each kind of board, set bit by bit: kinds other
// than 1 and 2 add no bit.
void PrepareFlags(MappingTables& tables) {
  for (std::size_t number_base = 0; number_base < 2; ++number_base) {
    std::uint32_t flags = 0;
    if (number_base == 1) SetBit(kBitNumberBase, true, 4, &flags);
    for (std::uint32_t& kind_flags : tables.flags[number_base]) kind_flags = flags;
    SetBit(kBitLocalBoard, true, 4, &tables.flags[number_base][kLocalBoard]);
    SetBit(kBitNetworkBoard, true, 4, &tables.flags[number_base][kNetworkBoard]);
    SetBit(kBitNetworkHigh, true, 4, &tables.flags[number_base][kNetworkBoard]);
  }
}

}  // namespace

void SetBit(int n, bool on, int size, void* field) {
  if (size != 1 && size != 2 && size != 4) {
    ConsoleWriteLine(on ? "Invalid size" : "Invalid Size!");
    return;
  }
  if (n < 1 || n > 32) return;  // no such bit: nothing to change
  std::uint32_t mask = kBitMask[n];
  if (size == 1) ChangeBits<std::uint8_t>(field, mask, on);
  else if (size == 2) ChangeBits<std::uint16_t>(field, mask, on);
  else ChangeBits<std::uint32_t>(field, mask, on);
}

// The rule plainly; the pass's own title (PutTitle) finds the codes
// sixteen characters at a time and is tested against it.
std::size_t StripColorCodesInto(std::string_view text, char* out, std::size_t room) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size() && count < room; ++i) {
    if (text[i] == 3) {
      ++i;  // the code and the character after it
      continue;
    }
    out[count++] = text[i];
  }
  return count;
}

Text StripColorCodes(std::string_view text) {
  Text result;
  result.len = static_cast<std::uint16_t>(StripColorCodesInto(text, result.chars, Text::capacity));
  return result;
}

void PrepareMapping(const ConverterSettings& settings, MappingTables& tables) {
  PrepareOrigins(settings, tables.origins);
  PrepareAddresses(settings, tables.addresses);
  tables.user_bits = 0;
  for (int i = 1; i <= 10; ++i)
    if (settings.UserPresent[i]) SetBit(i, true, 4, &tables.user_bits);
  tables.include_password = settings.IncludePassword;
  PrepareFlags(tables);
}

void MapBoardToFolder(FolderRecord& folder, const BoardRecord& board, const MappingTables& tables) {
  std::uint8_t base_type = BaseType(board);
  std::uint8_t kind = BoardKind(board);

  PutMessagePath(folder, board, base_type);
  PutTitle(folder, board);

  // The origin line's 75 characters and the password field after it hold
  // the 64 bytes that the look-up reads.
  static_assert(kOriginLineOffset + 1 + 64 <= kBoardRecordSize);
  // Its length byte as it stands: the look-up takes at most 61 characters.
  folder.bytes[kOriginIndexOffset] = LookUpOriginAt(tables.origins,
                                                    board.bytes + kOriginLineOffset + 1,
                                                    board.bytes[kOriginLineOffset]);

  PutU32(folder.bytes, kBehaviourFlagsOffset, tables.flags[base_type == kNumberBase][kind]);

  // Worked out for every board, so that no branch waits on the data: an
  // empty password's checksum is the start value, kNoPassword, itself.
  std::size_t password_length = BoardPasswordView(board).size();
  static_assert(kBoardPasswordOffset + 1 >= 16);
  std::uint32_t checksum = PasswordCrcEndingAt(
      board.bytes + kBoardPasswordOffset + 1 + password_length, password_length);
  PutU32(folder.bytes, kPasswordChecksumOffset, tables.include_password ? checksum : kNoPassword);

  PutU32(folder.bytes, kUserBitsOffset, tables.user_bits);

  std::uint8_t address = LookUpAddressAt(tables.addresses, board.bytes + kAddressZoneOffset);
  folder.bytes[kAddressIndexOffset] = address & -std::uint8_t{HasAddress(board)};

  std::uint16_t number = BoardNumber(board) & -std::uint16_t{base_type == kNumberBase};
  PutU16(folder.bytes, kFolderBoardNumberOffset, number);
}

bool OriginLineInSetup(const BoardRecord& board, const MappingTables& tables) {
  return OriginLineFoundAt(tables.origins, board.bytes + kOriginLineOffset + 1,
                           board.bytes[kOriginLineOffset]);
}

void MapBoardToFolder(FolderRecord& folder, const BoardRecord& board,
                      const ConverterSettings& settings) {
  MappingTables tables;
  PrepareMapping(settings, tables);
  MapBoardToFolder(folder, board, tables);
}
