// The board-to-folder mapping.
#include "convert/map_board_to_folder.h"

#include <cstring>

#include "convert/password_crc.h"
#include "files/little_endian.h"
#include "screen/console.h"
#include "text/string_helpers.h"

namespace {

constexpr std::size_t kTitleMax = 40;
constexpr std::size_t kOriginCompared = 61;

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

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// UpperCase(a) == UpperCase(b), without building either.
bool EqualUpperCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// The last of the 20 origin lines that equals the board's, ignoring case.
std::uint8_t FindOrigin(const BoardRecord& board, const ConverterSettings& settings) {
  Str<75> origin = OriginLine(board);
  if (origin.empty()) return 0;
  std::string_view key = origin.view().substr(0, kOriginCompared);
  std::uint8_t index = 0;
  for (int i = 1; i <= 20; ++i)
    if (!settings.Origins[i].empty() && EqualUpperCase(settings.Origins[i], key))
      index = static_cast<std::uint8_t>(i - 1);
  return index;
}

// The last of the 11 addresses that equals the board's, character for
// character.
std::uint8_t FindAddress(const BoardRecord& board, const ConverterSettings& settings) {
  if (!HasAddress(board)) return 0;
  Text address = FormatAddress(AddressZone(board), AddressNet(board),
                               AddressNode(board), AddressPoint(board));
  std::uint8_t index = 0;
  for (int i = 0; i <= 10; ++i)
    if (settings.Addresses[i] == address) index = static_cast<std::uint8_t>(i);
  return index;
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

Text StripColorCodes(std::string_view text) {
  Text result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 3) ++i;  // the code and the character after it
    else result.push_back(text[i]);
  }
  return result;
}

void MapBoardToFolder(FolderRecord& folder, const BoardRecord& board,
                      const ConverterSettings& settings) {
  std::uint8_t base_type = BaseType(board);
  std::uint8_t kind = BoardKind(board);

  folder.bytes[kFolderMessagePathOffset] = 0;
  Str<64> path = MessagePath(board);
  if (base_type == kPathBase && !path.empty())
    PutZeroTerminated(folder, kFolderMessagePathOffset, path);

  folder.bytes[kTitleOffset] = 0;
  Str<64> name = BoardName(board);
  if (!name.empty()) {
    Text title = StripColorCodes(name);
    PutZeroTerminated(folder, kTitleOffset, title.view().substr(0, kTitleMax));
  }

  folder.bytes[kOriginIndexOffset] = FindOrigin(board, settings);

  std::uint32_t flags = 0;
  if (base_type == kNumberBase) SetBit(kBitNumberBase, true, 4, &flags);
  if (kind == kLocalBoard) SetBit(kBitLocalBoard, true, 4, &flags);
  if (kind == kNetworkBoard) {
    SetBit(kBitNetworkBoard, true, 4, &flags);
    SetBit(kBitNetworkHigh, true, 4, &flags);
  }
  PutU32(folder.bytes, kBehaviourFlagsOffset, flags);

  std::uint32_t checksum = kNoPassword;
  Str<16> password = BoardPassword(board);
  if (settings.IncludePassword && !password.empty()) checksum = PasswordCrc(password);
  PutU32(folder.bytes, kPasswordChecksumOffset, checksum);

  std::uint32_t users = 0;
  for (int i = 1; i <= 10; ++i)
    if (settings.UserPresent[i]) SetBit(i, true, 4, &users);
  PutU32(folder.bytes, kUserBitsOffset, users);

  folder.bytes[kAddressIndexOffset] = FindAddress(board, settings);

  std::uint16_t number = base_type == kNumberBase ? BoardNumber(board) : 0;
  PutU16(folder.bytes, kFolderBoardNumberOffset, number);
}
