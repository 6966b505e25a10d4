// The small BBS tree of the end-to-end tests, the FOLDER.FD expected from
// it, and a snapshot of a tree to show that a failed run touched nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tools/bbs_writer.h"

// Where the files lie, relative to the tree's root (the current directory
// of the run). QORVIN.CFG maps drive C: to the root.
inline constexpr char kConfigPath[] = "QORVIN.CFG";
inline constexpr char kStatusPath[] = "BBS/STATUS.DAT";
inline constexpr char kBoardsPath[] = "BBS/DFILES/MBOARDS.DAT";
inline constexpr char kSetupPath[] = "FD/SETUP.FD";
inline constexpr char kFolderPath[] = "FD/FOLDER.FD";

// A host path in the separators the host itself writes: a test builds its
// paths with "/", Windows shows them with "\\".
inline std::string HostPath(const std::string& path) {
  return std::filesystem::path(path).make_preferred().string();
}

inline std::string TreeConfig(const std::string& root, const std::string& folder_path = "C:\\FD") {
  return "% QORVIN.CFG of a test tree\r\n"
         "DRIVE_C " +
         root +
         "\r\n"
         "FOLDER_PATH " +
         folder_path +
         "\r\n"
         "INCLUDE_PASSWORD\r\n";
}

inline FixtureStatus TreeStatus() {
  FixtureStatus status;
  status.board_list_dir = "C:\\BBS\\DFILES\\";
  status.alt_board_list_dir = "C:\\BBS\\ALT\\";
  return status;
}

// Origin lines 1 and 3, user slots 1 and 3, addresses 0 and 1; the other
// addresses read as 0:0/0.0.
inline FixtureSetup TreeSetup() {
  FixtureSetup setup;
  setup.origins[0] = "Alpha Origin";
  setup.origins[2] = "Gamma Origin";
  setup.users[0] = setup.users[2] = true;
  setup.addresses[0] = {2, 280, 1, 0};
  setup.addresses[1] = {2, 280, 2, 0};
  return setup;
}

// A network path board: colour code in its name, origin 3 in other case,
// password, address 1.
inline FixtureBoard NetOneBoard() {
  FixtureBoard board;
  board.name =
      "\x03"
      "1Net One";
  board.kind = 2;
  board.base_type = 1;
  board.message_path = "C:\\MSG\\NET1";
  board.origin_line = "gamma ORIGIN";
  board.password = "abc";
  board.has_address = true;
  board.address = {2, 280, 2, 0};
  return board;
}

// A local board: left out without INCLUDE_LOCAL.
inline FixtureBoard LocalBoard() {
  FixtureBoard board;
  board.name = "Local Talk";
  board.kind = 1;
  board.base_type = 1;
  board.message_path = "C:\\MSG\\LOCAL";
  return board;
}

// A network number board whose address words match, but without an
// address; its message path is not passed on.
inline FixtureBoard NetTwoBoard() {
  FixtureBoard board;
  board.name = "Net 2";
  board.kind = 2;
  board.base_type = 2;
  board.number = 200;
  board.message_path = "C:\\IGNORED";
  board.address = {2, 280, 2, 0};
  return board;
}

// A network board of a base type that is never converted.
inline FixtureBoard RetiredBoard() {
  FixtureBoard board;
  board.name = "Retired";
  board.kind = 2;
  board.base_type = 0;
  return board;
}

inline std::string Boards(const std::vector<FixtureBoard>& boards) {
  std::string bytes;
  for (const FixtureBoard& board : boards) bytes += BoardImage(board);
  return bytes;
}

inline std::string TreeBoards() {
  return Boards({NetOneBoard(), LocalBoard(), NetTwoBoard(), RetiredBoard()});
}

// The files of the tree, by path relative to its root.
using TreeFiles = std::map<std::string, std::string>;

inline TreeFiles StandardTree(const std::string& root) {
  return {{kConfigPath, TreeConfig(root)},
          {kStatusPath, StatusDatImage(TreeStatus())},
          {kSetupPath, SetupFdImage(TreeSetup())},
          {kBoardsPath, TreeBoards()}};
}

inline void WriteTree(const std::string& root, const TreeFiles& files) {
  for (const auto& [path, bytes] : files) {
    std::filesystem::path full = std::filesystem::path(root) / path;
    std::filesystem::create_directories(full.parent_path());
    WriteFileBytes(full.string(), bytes);
  }
}

// One folder as the conversion writes it, field by field.
struct ExpectedFolder {
  std::string message_path;
  std::string title;
  std::uint8_t origin_index;
  std::uint32_t behaviour_flags;
  std::uint32_t password_checksum;
  std::uint32_t user_bits;
  std::uint8_t address_index;
  std::uint16_t board_number;
};

inline void PutLittleEndian(std::string& image, std::size_t offset, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) image[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The records in one buffer that starts all zero and is never cleared:
// bytes after a text's zero are what the records before left there.
inline std::string FolderImages(const std::vector<ExpectedFolder>& folders) {
  std::string buffer(122, '\0');
  std::string file;
  for (const ExpectedFolder& f : folders) {
    buffer.replace(0, f.message_path.size() + 1, f.message_path + '\0');
    buffer.replace(65, f.title.size() + 1, f.title + '\0');
    PutLittleEndian(buffer, 106, f.origin_index, 1);
    PutLittleEndian(buffer, 107, f.behaviour_flags, 4);
    PutLittleEndian(buffer, 111, f.password_checksum, 4);
    PutLittleEndian(buffer, 115, f.user_bits, 4);
    PutLittleEndian(buffer, 119, f.address_index, 1);
    PutLittleEndian(buffer, 120, f.board_number, 2);
    file += buffer;
  }
  return file;
}

// CRC-32 of "abc" without the final complement.
inline constexpr std::uint32_t kCrcOfAbc = 0xCADBBE3D;

inline const ExpectedFolder kNetOneFolder = {"C:\\MSG\\NET1", "Net One", 2, 0x80000002,
                                             kCrcOfAbc,       0x5,       1, 0};
inline const ExpectedFolder kNetTwoFolder = {"", "Net 2", 0, 0x90000002, 0xFFFFFFFF, 0x5, 0, 200};

// FOLDER.FD of the standard tree.
inline std::string TreeFolderImage() { return FolderImages({kNetOneFolder, kNetTwoFolder}); }

// Every entry under root with its kind, permissions and bytes, to compare
// a tree before and after a run.
inline std::map<std::string, std::string> SnapshotTree(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string path = fs::relative(entry.path(), root).generic_string();  // "/" on every host
    fs::file_status st = fs::symlink_status(entry.path());
    std::string description = std::to_string(static_cast<int>(st.type())) + "/" +
                              std::to_string(static_cast<unsigned>(st.permissions())) + ":";
    if (fs::is_regular_file(st)) description += ReadFileBytes(entry.path().string());
    snapshot[path] = description;
  }
  return snapshot;
}

inline std::string FileMode(const std::string& path) {
  std::error_code error;
  auto st = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(st)) return "missing";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(st.permissions()) & 07777);
  return text;
}
