// Fuzz target: the whole conversion pass over an arbitrary MBOARDS.DAT.
// The first input byte holds the two switches, the rest is the file. Every
// folder is checked field by field against a plain model of the mapping;
// a run that fails must leave the previous FOLDER.FD as it was.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "convert/convert_boards.h"
#include "files/board_record.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "fuzz/fuzz_support.h"
#include "run/run_record.h"

namespace {

// Puts the input on disk beside an older FOLDER.FD, runs ConvertBoards once and compares the
// result with values worked out again from the raw board bytes. The Expected functions each model
// one field, CheckFolder compares one folder with them, and CheckFolders pairs the folders with
// their boards. Which boards are taken is asked of the program's own BoardIsConverted, not
// modelled. The same settings object goes to the run and to the checks, so both sides see the same
// switches and tables.
constexpr char kPrevious[] = "the FOLDER.FD of the run before\n";
// It has no line end: both Done! and the failure message follow on the same line.
constexpr char kProgress[] = "Converting MBOARDS.DAT to FOLDER.FD ... ";
// The first and third texts are equal once upper-cased, so the rule for duplicates gets tried.
const char* const kOrigins[] = {"Kyr Test BBS", "The Lighthouse * 2:280/1", "kyr test bbs", "A",
                                "Far Shore"};
const char* const kAddresses[] = {"2:280/1.0", "1:2/3.0", "2:280/1.7", "0:0/0.0"};
constexpr int kUsers[] = {1, 3, 10};

// Only the two lowest bits count: 0xFE sets IncludePassword and leaves IncludeLocal clear.
ConverterSettings FuzzSettings(std::uint8_t switches) {
  ConverterSettings settings;
  settings.MessageDataDir.assign(FuzzDir() + "/");
  settings.FolderPath.assign(FuzzDir());
  settings.IncludeLocal = (switches & 1) != 0;
  settings.IncludePassword = (switches & 2) != 0;
  // Origins go to slots 1, 5, 9, 13 and 17 and addresses to 0, 3, 6 and 9. The gaps stay unset, so
  // a found index cannot be confused with a plain count of entries.
  for (int i = 0; i < 5; ++i) settings.Origins[1 + 4 * i].assign(kOrigins[i]);
  for (int k = 0; k < 4; ++k) settings.Addresses[3 * k].assign(kAddresses[k]);
  for (int n : kUsers) settings.UserPresent[n] = true;
  return settings;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// A length-prefixed text of the board, at most `max` characters.
std::string BoardText(const std::uint8_t* board, std::size_t offset, std::size_t max) {
  // A length byte of 200 with max 64 gives 64 characters. The caller's offset and max must keep
  // the text inside the record.
  std::size_t length = board[offset] < max ? board[offset] : max;
  return std::string(reinterpret_cast<const char*>(board) + offset + 1, length);
}

// A zero-terminated folder text ends at its first zero byte.
std::string UpToZero(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string ExpectedTitle(const std::uint8_t* board) {
  std::string name = BoardText(board, 0, 64), title;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A byte 3 is dropped together with the character after it, even a zero: A, 3, 7, B gives AB.
    // As the last character it just ends the loop. The cut to 40 comes after this, so dropped
    // bytes do not use up room.
    if (name[i] == 3) ++i;
    else title.push_back(name[i]);
  }
  return UpToZero(title.substr(0, 40));
}

std::uint8_t ExpectedOrigin(const std::uint8_t* board, const ConverterSettings& settings) {
  std::string key = Upper(BoardText(board, 133, 75).substr(0, 61));
  std::uint8_t index = 0;
  if (key.empty()) return 0;
  // There is no early exit, so the last match wins: a key equal to slots 1 and 9 gives 8, since
  // slot i yields i - 1. No match gives 0, the same as slot 1.
  for (int i = 1; i <= 20; ++i)
    if (!settings.Origins[i].empty() && Upper(std::string(settings.Origins[i].view())) == key)
      index = static_cast<std::uint8_t>(i - 1);
  return index;
}

std::uint8_t ExpectedAddress(const std::uint8_t* board, const ConverterSettings& settings) {
  if (board[284] == 0) return 0;
  auto word = [&](int i) {
    // Each word has its low byte first: 0x18, 0x01 is 280.
    return static_cast<unsigned>(board[464 + 2 * i] | board[465 + 2 * i] << 8);
  };
  // The longest text is four numbers of five digits and three separators, 23 characters and the
  // closing zero, so 32 is enough.
  char text[32];
  std::snprintf(text, sizeof text, "%u:%u/%u.%u", word(0), word(1), word(2), word(3));
  std::uint8_t index = 0;
  // As with origins, the last equal slot wins, but here the slot number itself is the index. Four
  // zero words match slot 9 and not the default 0.
  for (int k = 0; k <= 10; ++k)
    if (settings.Addresses[k] == std::string_view(text)) index = static_cast<std::uint8_t>(k);
  return index;
}

// Bit by bit, without a table: the reflected CRC-32, no final complement.
std::uint32_t ExpectedChecksum(const std::uint8_t* board, const ConverterSettings& settings) {
  std::string password = BoardText(board, 209, 16);
  // This equals the starting value below, which is also what a checksum over no characters would
  // give.
  if (!settings.IncludePassword || password.empty()) return 0xFFFFFFFF;
  std::uint32_t crc = 0xFFFFFFFF;
  for (char c : password) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise spread ones
    // into the upper 24 bits.
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

// Kind and base add their bits independently: kind 2 with base 2 gives 0x90000002, and other
// values add nothing.
std::uint32_t ExpectedFlags(std::uint8_t kind, std::uint8_t base) {
  std::uint32_t flags = base == 2 ? 0x10000000u : 0;
  if (kind == 1) flags |= 0x40000000u;
  if (kind == 2) flags |= 0x80000002u;
  return flags;
}

void CheckFolder(const FolderRecord& folder, const std::uint8_t* board,
                 const ConverterSettings& settings, std::size_t index) {
  std::string where = "folder " + std::to_string(index);
  // The closing zero is checked before the text is compared, so a missing one is reported for what
  // it is.
  FuzzCheck(std::memchr(folder.bytes, 0, kFolderMessagePathSize) != nullptr,
            "MessagePath not terminated in its field", where);
  FuzzCheck(std::memchr(folder.bytes + kTitleOffset, 0, kTitleSize) != nullptr,
            "Title not terminated in its field", where);
  std::uint8_t kind = board[65], base = board[66];
  // Only base 1 has a path and only base 2 a board number; for any other base the folder must hold
  // an empty path and 0.
  std::string path = base == 1 ? UpToZero(BoardText(board, 68, 64)) : "";
  FuzzCheck(FolderMessagePath(folder) == path, "MessagePath", where);
  FuzzCheck(FolderTitle(folder) == ExpectedTitle(board), "Title", where);
  FuzzCheck(FolderOriginIndex(folder) == ExpectedOrigin(board, settings), "OriginIndex", where);
  FuzzCheck(FolderBehaviourFlags(folder) == ExpectedFlags(kind, base), "BehaviourFlags", where);
  FuzzCheck(FolderPasswordChecksum(folder) == ExpectedChecksum(board, settings), "PasswordChecksum",
            where);
  // Users 1, 3 and 10 set bits 0, 2 and 9: 1 + 4 + 512 = 0x205.
  FuzzCheck(FolderUserBits(folder) == 0x205u, "UserBits", where);
  FuzzCheck(FolderAddressIndex(folder) == ExpectedAddress(board, settings), "AddressIndex", where);
  FuzzCheck(FolderBoardNumber(folder) == (base == 2 ? board[67] : 0), "BoardNumber", where);
}

void CheckFolders(const std::string& folders, const std::uint8_t* boards, std::size_t count,
                  const ConverterSettings& settings) {
  std::size_t taken = 0;
  for (std::size_t b = 0; b < count; ++b) {
    BoardRecord board;
    std::memcpy(board.bytes, boards + b * kBoardRecordSize, kBoardRecordSize);
    // A board left out does not advance taken: if the second of three is skipped, boards 0 and 2
    // are compared with folders 0 and 1.
    if (!BoardIsConverted(board, settings)) continue;
    // This must come before the copy, which would otherwise read past the end of folders.
    FuzzCheck(folders.size() >= (taken + 1) * kFolderRecordSize, "too few folders",
              std::to_string(folders.size()) + " bytes");
    FolderRecord folder;
    std::memcpy(folder.bytes, folders.data() + taken * kFolderRecordSize, kFolderRecordSize);
    CheckFolder(folder, board.bytes, settings, taken);
    ++taken;
  }
  // Catches folders left over after the last selected board; with none selected the file must be
  // empty.
  FuzzCheck(folders.size() == taken * kFolderRecordSize, "not 122 bytes per selected board",
            std::to_string(folders.size()) + " bytes for " + std::to_string(taken));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there are no switches to read. A single byte is valid: it means an empty
  // MBOARDS.DAT, which has to convert to an empty FOLDER.FD.
  if (size == 0) return 0;
  const std::uint8_t* boards = data + 1;
  std::size_t length = size - 1;
  WriteFuzzFile("MBOARDS.DAT", boards, length);
  // The string's closing zero is left out, so the file compares equal to kPrevious later.
  WriteFuzzFile("FOLDER.FD", reinterpret_cast<const std::uint8_t*>(kPrevious),
                sizeof kPrevious - 1);
  ConverterSettings settings = FuzzSettings(data[0]);
  int code = RunProgramStep([&] { ConvertBoards(TheRun.pass, settings); });
  // Checked before the two outcomes part, so neither a failed nor a finished pass may leave
  // another file behind.
  FuzzCheck(FuzzDirListing() == "FOLDER.FD MBOARDS.DAT", "stray files", FuzzDirListing());

  if (length % kBoardRecordSize != 0) {
    FuzzCheck(code == 1, "a partial record must end the run as failed");
    FuzzCheck(StepMessages() == std::string(kProgress) + "Unable to read MBOARDS.DAT!\n",
              "partial record message", StepMessages());
    // Whole records before the partial one do not count: the old file must still be there byte for
    // byte.
    FuzzCheck(ReadFuzzFile("FOLDER.FD") == kPrevious, "the previous FOLDER.FD was lost");
    return 0;
  }
  FuzzCheck(code == -1, "the pass must succeed on whole records", StepMessages());
  FuzzCheck(StepMessages() == std::string(kProgress) + "Done!\n", "progress line", StepMessages());
  CheckFolders(ReadFuzzFile("FOLDER.FD"), boards, length / kBoardRecordSize, settings);
  return 0;
}
