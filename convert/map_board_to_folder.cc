// The board-to-folder mapping.
#include "convert/map_board_to_folder.h"

#include <bit>
#include <cstring>

#include "convert/password_crc.h"
#include "files/little_endian.h"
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

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The first of eight characters that is a colour code, or 8. The test has
// no carry between bytes, so that it is exact in either byte order.
std::size_t FirstCodeInWord(std::uint64_t word) {
  std::uint64_t zeros = word ^ (kOnes * 3);  // a zero byte where a 3 was
  std::uint64_t marks = ~(((zeros & ~kHighBits) + ~kHighBits) | zeros) & kHighBits;
  if (marks == 0) return 8;
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  else
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
}

// The position of the first character 3 from `from` on, or the text's end.
std::size_t NextColorCode(std::string_view text, std::size_t from) {
  for (; text.size() - from >= 8; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + from, sizeof word);
    std::size_t at = FirstCodeInWord(word);
    if (at < 8) return from + at;
  }
  while (from < text.size() && text[from] != 3) ++from;
  return from;
}

void CopyRun(char* to, const char* from, std::size_t count) {
  for (; count >= 8; count -= 8, to += 8, from += 8) std::memcpy(to, from, 8);
  for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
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

std::size_t StripColorCodesInto(std::string_view text, char* out, std::size_t room) {
  // Names hold few codes: the runs between them are copied whole.
  std::size_t count = 0, from = 0;
  while (from < text.size() && count < room) {
    std::size_t code = NextColorCode(text, from);
    std::size_t run = code - from < room - count ? code - from : room - count;
    CopyRun(out + count, text.data() + from, run);
    count += run;
    from = code + 2;  // the code and the character after it
  }
  return count;
}

Text StripColorCodes(std::string_view text) {
  Text result;
  result.len = static_cast<std::uint16_t>(
      StripColorCodesInto(text, result.chars, Text::capacity));
  return result;
}

void PrepareMapping(const ConverterSettings& settings, MappingTables& tables) {
  PrepareOrigins(settings, tables.origins);
  PrepareAddresses(settings, tables.addresses);
  tables.user_bits = 0;
  for (int i = 1; i <= 10; ++i)
    if (settings.UserPresent[i]) SetBit(i, true, 4, &tables.user_bits);
  tables.include_password = settings.IncludePassword;
}

void MapBoardToFolder(FolderRecord& folder, const BoardRecord& board,
                      const MappingTables& tables) {
  std::uint8_t base_type = BaseType(board);
  std::uint8_t kind = BoardKind(board);

  std::string_view path = base_type == kPathBase ? MessagePathView(board) : "";
  PutZeroTerminated(folder, kFolderMessagePathOffset, path);

  char* title = reinterpret_cast<char*>(folder.bytes + kTitleOffset);
  title[StripColorCodesInto(BoardNameView(board), title, kTitleMax)] = 0;

  folder.bytes[kOriginIndexOffset] = LookUpOrigin(tables.origins, OriginLineView(board));

  std::uint32_t flags = 0;
  if (base_type == kNumberBase) SetBit(kBitNumberBase, true, 4, &flags);
  if (kind == kLocalBoard) SetBit(kBitLocalBoard, true, 4, &flags);
  if (kind == kNetworkBoard) {
    SetBit(kBitNetworkBoard, true, 4, &flags);
    SetBit(kBitNetworkHigh, true, 4, &flags);
  }
  PutU32(folder.bytes, kBehaviourFlagsOffset, flags);

  std::uint32_t checksum = kNoPassword;
  std::string_view password = BoardPasswordView(board);
  if (tables.include_password && !password.empty()) checksum = PasswordCrc(password);
  PutU32(folder.bytes, kPasswordChecksumOffset, checksum);

  PutU32(folder.bytes, kUserBitsOffset, tables.user_bits);

  folder.bytes[kAddressIndexOffset] =
      HasAddress(board) ? LookUpAddress(tables.addresses, AddressZone(board), AddressNet(board),
                                        AddressNode(board), AddressPoint(board))
                        : 0;

  std::uint16_t number = base_type == kNumberBase ? BoardNumber(board) : 0;
  PutU16(folder.bytes, kFolderBoardNumberOffset, number);
}

void MapBoardToFolder(FolderRecord& folder, const BoardRecord& board,
                      const ConverterSettings& settings) {
  MappingTables tables;
  PrepareMapping(settings, tables);
  MapBoardToFolder(folder, board, tables);
}
