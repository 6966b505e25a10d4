// Writing and reading the fields of a folder record.
#include "files/folder_record.h"

#include <cstring>

#include "files/little_endian.h"

namespace {

// Reads and writes fields straight in a folder record's byte image, at the offsets of the header.
// Texts come back as views into the record, so they are valid only while it lives unchanged;
// numbers are put together from little-endian bytes, which also copes with odd offsets such as
// 107.
std::string_view ZeroTerminatedAt(const FolderRecord& folder, std::size_t offset,
                                  std::size_t size) {
  const char* start = reinterpret_cast<const char*>(folder.bytes + offset);
  const void* zero = std::memchr(start, 0, size);
  return {start, zero ? static_cast<const char*>(zero) - start : size};
}

}  // namespace

// The text must be shorter than its field, as nothing is cut here. A 40-character title at 65 puts
// its zero at 105, the last byte before the origin index.
void PutZeroTerminated(FolderRecord& folder, std::size_t offset, std::string_view text) {
  std::memcpy(folder.bytes + offset, text.data(), text.size());
  folder.bytes[offset + text.size()] = 0;
}

std::string_view FolderMessagePath(const FolderRecord& folder) {
  return ZeroTerminatedAt(folder, kFolderMessagePathOffset, kFolderMessagePathSize);
}
std::string_view FolderTitle(const FolderRecord& folder) {
  return ZeroTerminatedAt(folder, kTitleOffset, kTitleSize);
}
std::uint8_t FolderOriginIndex(const FolderRecord& folder) {
  return folder.bytes[kOriginIndexOffset];
}
std::uint32_t FolderBehaviourFlags(const FolderRecord& folder) {
  return GetU32(folder.bytes, kBehaviourFlagsOffset);
}
std::uint32_t FolderPasswordChecksum(const FolderRecord& folder) {
  return GetU32(folder.bytes, kPasswordChecksumOffset);
}
std::uint32_t FolderUserBits(const FolderRecord& folder) {
  return GetU32(folder.bytes, kUserBitsOffset);
}
std::uint8_t FolderAddressIndex(const FolderRecord& folder) {
  return folder.bytes[kAddressIndexOffset];
}
std::uint16_t FolderBoardNumber(const FolderRecord& folder) {
  return GetU16(folder.bytes, kFolderBoardNumberOffset);
}
