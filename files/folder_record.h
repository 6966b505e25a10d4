// One 122-byte record of FOLDER.FD, the mail processor's folder list, held
// as its byte image. Texts are zero-terminated in fixed fields.
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::uint16_t kFolderRecordSize = 122;

struct FolderRecord {
  std::uint8_t bytes[kFolderRecordSize];
};

enum : std::size_t {
  kFolderMessagePathOffset = 0,  // 65 bytes: up to 64 characters and a zero
  kTitleOffset = 65,             // 41 bytes: up to 40 characters and a zero
  kOriginIndexOffset = 106,
  kBehaviourFlagsOffset = 107,
  kPasswordChecksumOffset = 111,
  kUserBitsOffset = 115,
  kAddressIndexOffset = 119,
  kFolderBoardNumberOffset = 120,
};

constexpr std::size_t kFolderMessagePathSize = 65;
constexpr std::size_t kTitleSize = 41;

// The behaviour flag bits the conversion sets, by number (bit 1 = 1).
constexpr int kBitNetworkBoard = 2;  // BoardKind 2, with bit 32
constexpr int kBitNumberBase = 29;   // BaseType 2
constexpr int kBitLocalBoard = 31;   // BoardKind 1
constexpr int kBitNetworkHigh = 32;  // BoardKind 2, with bit 2
constexpr std::uint32_t kNoPassword = 0xFFFFFFFF;

// Writes the text and its terminating zero at offset; bytes after the zero
// are left as they were.
void PutZeroTerminated(FolderRecord& folder, std::size_t offset, std::string_view text);

// The fields, for readers of a finished record (tests, the companion tool).
// A text without its zero inside the field ends at the field's end.
std::string_view FolderMessagePath(const FolderRecord& folder);
std::string_view FolderTitle(const FolderRecord& folder);
std::uint8_t FolderOriginIndex(const FolderRecord& folder);
std::uint32_t FolderBehaviourFlags(const FolderRecord& folder);
std::uint32_t FolderPasswordChecksum(const FolderRecord& folder);
std::uint32_t FolderUserBits(const FolderRecord& folder);
std::uint8_t FolderAddressIndex(const FolderRecord& folder);
std::uint16_t FolderBoardNumber(const FolderRecord& folder);
