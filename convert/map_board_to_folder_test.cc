// Tests of the board-to-folder mapping, SetBit and StripColorCodes.
#include "convert/map_board_to_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "host/console_memory.h"
#include "host/host_state.h"
#include "tests/support/test_support.h"

namespace {

// Copies the characters by length into a string of its own, so a comparison covers zeros inside
// the text and does not depend on how long the argument lives; the result of StripColorCodes is a
// temporary.
std::string S(std::string_view text) { return std::string(text); }

// The defaults describe a board of BaseType 1 and kind 2 with an empty origin line, no password
// and no address. A test sets just the fields it is about, and the expected bytes for the rest
// follow from these values: flags 02 00 00 80, index bytes 0, checksum FF FF FF FF.
struct BoardFields {
  std::string name = "Board";
  std::uint8_t kind = 2;
  std::uint8_t base_type = 1;
  std::uint8_t number = 0;
  std::string message_path = "C:\\MSGS\\";
  std::string origin_line;
  std::string password;
  std::uint8_t has_address = 0;
  std::uint16_t zone = 0, net = 0, node = 0, point = 0;
};

// A text longer than its field, patched in over the bytes after it as the
// BBS would leave it: its length byte, then its characters.
void PatchLongText(BoardRecord& board, std::size_t offset, std::size_t field_size,
                   const std::string& text) {
  // The field size counts the length byte, so a 65-byte field holds 64 characters and a text of 65
  // is the first to be patched. Shorter texts are already in the record and are left alone. The
  // length has to fit a byte, which limits a text to 255 characters.
  if (text.size() < field_size) return;
  board.bytes[offset] = static_cast<std::uint8_t>(text.size());
  std::memcpy(board.bytes + offset + 1, text.data(), text.size());
}

// The fixture writer's image of the board; unused bytes are noise.
BoardRecord BoardOf(const BoardFields& fields) {
  // A text that does not fit goes to the fixture as an empty one, and PatchLongText puts the real
  // one in afterwards. Both compare with the same field size, so a text takes exactly one of the
  // two ways; the sizes here and in the patches below must stay equal in pairs.
  auto fitting = [](const std::string& text, std::size_t field_size) {
    return text.size() < field_size ? text : std::string();
  };
  FixtureBoard board;
  board.name = fitting(fields.name, 65);
  board.kind = fields.kind;
  board.base_type = fields.base_type;
  board.number = fields.number;
  board.message_path = fitting(fields.message_path, 65);
  board.origin_line = fitting(fields.origin_line, 76);
  board.password = fitting(fields.password, 17);
  board.has_address = fields.has_address != 0;
  board.address = {fields.zone, fields.net, fields.node, fields.point};
  BoardRecord record = BoardRecordOf(board, FixtureFill::Noise);
  // The patches come after the fixture has written the whole record, and in rising order of
  // offset, because an overlong text runs into the next field. A path of 65 characters starts at
  // 69 and ends at 133, which is the origin line's length byte; an overlong origin line patched
  // afterwards puts its own length back there.
  PatchLongText(record, 0, 65, fields.name);
  PatchLongText(record, 68, 65, fields.message_path);
  PatchLongText(record, 133, 76, fields.origin_line);
  PatchLongText(record, 209, 17, fields.password);
  record.bytes[284] = fields.has_address;  // any byte, as the BBS may hold
  return record;
}

// Filling the folder with 0xAA makes a byte that the mapping leaves alone tell itself apart from
// one it sets to zero.
FolderRecord NoisyFolder() {
  FolderRecord folder;
  std::memset(folder.bytes, 0xAA, sizeof folder.bytes);
  return folder;
}

// Each call starts from a fresh noisy folder and goes through the overload that prepares its own
// tables, so nothing carries over from one case to the next. A test of a reused buffer has to call
// MapBoardToFolder itself.
FolderRecord Map(const BoardRecord& board, const ConverterSettings& settings) {
  FolderRecord folder = NoisyFolder();
  MapBoardToFolder(folder, board, settings);
  return folder;
}

FolderRecord Map(const BoardFields& fields, const ConverterSettings& settings = {}) {
  return Map(BoardOf(fields), settings);
}

// Puts the value together from its bytes, lowest first, so the result does not depend on the
// machine's byte order or on the alignment of the offset: 4A C8 C3 67 gives 0x67C3C84A.
std::uint32_t U32At(const FolderRecord& folder, std::size_t offset) {
  return static_cast<std::uint32_t>(folder.bytes[offset]) |
         static_cast<std::uint32_t>(folder.bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(folder.bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(folder.bytes[offset + 3]) << 24;
}

// The zero-terminated text at offset, read straight from the bytes.
std::string ZeroTerminated(const FolderRecord& folder, std::size_t offset) {
  // Reads up to the first zero, wherever that is. If the mapping left out a text's zero, the
  // result would run on into the bytes that follow and fail the comparison by being too long.
  return std::string(reinterpret_cast<const char*>(folder.bytes + offset));
}

// ---- Message path, board number, flags ----------------------------------

TEST(MapBoardToFolderTest, BaseTypeDecidesPathOrNumberAndTheFlags) {
  // The flags are listed as they lie in the folder, lowest byte first: 02 00 00 80 is 0x80000002,
  // bits 2 and 32 as SetBit counts them. Kind 2 gives those two, kind 1 gives bit 31, and BaseType
  // 2 adds bit 29, which turns 0x80 into 0x90 and 0x40 into 0x50. The path is expected for
  // BaseType 1 alone and the number for BaseType 2 alone, so most rows give the board a value that
  // has to be dropped.
  struct Case {
    std::uint8_t base_type, kind, number;
    std::string path;
    std::string folder_path;
    std::uint8_t number_lo, number_hi;
    std::uint8_t flags[4];
  } cases[] = {
      {1, 2, 7, "C:\\MAIL\\NET\\", "C:\\MAIL\\NET\\", 0, 0, {0x02, 0x00, 0x00, 0x80}},
      {2, 2, 200, "C:\\IGNORED\\", "", 0xC8, 0x00, {0x02, 0x00, 0x00, 0x90}},
      {1, 1, 9, "D:\\LOCAL\\", "D:\\LOCAL\\", 0, 0, {0x00, 0x00, 0x00, 0x40}},
      {2, 1, 255, "", "", 0xFF, 0x00, {0x00, 0x00, 0x00, 0x50}},
      {1, 2, 0, "", "", 0, 0, {0x02, 0x00, 0x00, 0x80}},
      // Kinds and types that the pass never takes still map by the rules.
      {3, 2, 5, "E:\\X\\", "", 0, 0, {0x02, 0x00, 0x00, 0x80}},
      {1, 0, 5, "E:\\X\\", "E:\\X\\", 0, 0, {0x00, 0x00, 0x00, 0x00}},
      {2, 3, 1, "", "", 1, 0, {0x00, 0x00, 0x00, 0x10}},
  };
  for (const Case& c : cases) {
    BoardFields fields;
    fields.base_type = c.base_type;
    fields.kind = c.kind;
    fields.number = c.number;
    fields.message_path = c.path;
    FolderRecord folder = Map(fields);
    std::string label = "base " + std::to_string(c.base_type) + " kind " + std::to_string(c.kind);
    EXPECT_EQ(ZeroTerminated(folder, 0), c.folder_path) << label;
    EXPECT_EQ(folder.bytes[120], c.number_lo) << label;
    EXPECT_EQ(folder.bytes[121], c.number_hi) << label;
    // The flags start at the odd offset 107, so they are compared as bytes and not through a
    // pointer to a 32-bit value.
    EXPECT_EQ(std::memcmp(folder.bytes + 107, c.flags, 4), 0) << label;
  }
}

// 64 characters take offsets 0 to 63, which leaves offset 64, the last before the title, for the
// zero.
TEST(MapBoardToFolderTest, LongestMessagePathFillsItsField) {
  BoardFields fields;
  fields.message_path = std::string(64, 'P');
  FolderRecord folder = Map(fields);
  EXPECT_EQ(ZeroTerminated(folder, 0), fields.message_path);
  EXPECT_EQ(folder.bytes[64], 0);
}

TEST(MapBoardToFolderTest, OverlongLengthBytesGiveTheFirst64Characters) {
  BoardRecord board = BoardOf(BoardFields{});
  // The fixture leaves noise behind its short texts, so all 64 places are filled with known
  // letters before the length bytes are raised. The path gets small letters and the name capitals,
  // which would show a copy taken from the wrong field. The name holds no character 3, so its
  // title is simply its first 40 characters.
  for (std::size_t i = 0; i < 64; ++i) {
    board.bytes[69 + i] = static_cast<std::uint8_t>('a' + i % 26);
    board.bytes[1 + i] = static_cast<std::uint8_t>('A' + i % 26);
  }
  // 65 is the smallest length that does not fit; 200 is well past the field. Both have to count as
  // 64.
  board.bytes[68] = 65;
  board.bytes[0] = 200;
  FolderRecord folder = Map(board, {});
  EXPECT_EQ(ZeroTerminated(folder, 0),
            std::string(reinterpret_cast<const char*>(board.bytes + 69), 64));
  EXPECT_EQ(ZeroTerminated(folder, 65),
            std::string(reinterpret_cast<const char*>(board.bytes + 1), 40));
}

// ---- Title --------------------------------------------------------------

TEST(MapBoardToFolderTest, TitleLosesItsColourCodesBeforeTheCut) {
  // The name with three codes is 46 characters long, with its codes at 0, 12 and 34. Cutting it to
  // 40 first and stripping afterwards would leave 34 characters; stripping first leaves all 40.
  const std::string visible40 = "Forty visible characters of a board name";  // 40
  ASSERT_EQ(visible40.size(), 40u);
  // Literals are split after a code, as in "\x03" "1", because a hexadecimal escape takes in all
  // the hex digits that follow it. The row of codes only ends on a 3 with nothing after it:
  // PutTitle counts 5 characters, plus 1 for the missing partner, less 2 for each of 3 codes,
  // which is 0.
  struct Case {
    const char* what;
    std::string name;
    std::string title;
    // clang-format off
  } cases[] = {
      {"plain", "General Chat", "General Chat"},
      {"three codes in 46 characters",
       "\x03" "1" + visible40.substr(0, 10) + "\x03" "2" + visible40.substr(10, 20) +
           "\x03" "3" + visible40.substr(30),
       visible40},
      {"64 plain characters", std::string(64, 'x'), std::string(40, 'x')},
      {"codes only", "\x03" "1\x03" "2\x03", ""},
      {"empty", "", ""},
      {"code at the end", "Net\x03", "Net"},
      {"other control characters stay", "A\x01" "B\x1B", "A\x01" "B\x1B"},
  };
  // clang-format on
  for (const Case& c : cases) {
    BoardFields fields;
    fields.name = c.name;
    FolderRecord folder = Map(fields);
    EXPECT_EQ(ZeroTerminated(folder, 65), c.title) << c.what;
    EXPECT_EQ(folder.bytes[65 + c.title.size()], 0) << c.what;
  }
}

// The plain rule, for comparison: each 3 removes itself and the next one.
std::string PlainStrip(const std::string& text) {
  std::string stripped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Together with the loop's own step this passes over two characters. The second is not looked
    // at, so a 3 right after a code counts as its partner and starts no code of its own. A 3 at
    // the very end moves i past the size, and the loop stops.
    if (text[i] == 3) ++i;
    else stripped.push_back(text[i]);
  }
  return stripped;
}

// Names from dense to rare colour codes, so that runs of every length
// between them come up.
std::string GeneratedName(std::mt19937& random, std::size_t max_length) {
  // One rate is drawn for the whole name: 40, 10 or 2 codes in a hundred characters on average.
  // The numbers come from the generator by remainder and not through a distribution, whose results
  // differ between libraries, so a seed gives the same names everywhere. Adding or reordering a
  // draw changes the names that follow.
  unsigned code_percent = std::initializer_list<unsigned>{40, 10, 2}.begin()[random() % 3];
  std::string name;
  std::size_t length = random() % (max_length + 1);
  for (std::size_t i = 0; i < length; ++i)
    name.push_back(random() % 100 < code_percent ? '\x03' : "ab7"[random() % 3]);
  return name;
}

// The title is written in place: its field holds the stripped name cut to
// 40 and its zero, and nothing more.
TEST(MapBoardToFolderTest, TitleFieldOverGeneratedNames) {
  // The seed is fixed, so a round number in a failure message leads back to the same name on the
  // next run.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    BoardFields fields;
    fields.name = GeneratedName(random, 64);
    std::string stripped = PlainStrip(fields.name);
    std::string field(41, '\xAA');
    std::size_t kept = std::min<std::size_t>(stripped.size(), 40);
    // Replaces as many bytes as it puts in, so the field stays 41 long: a stripped name of 5
    // characters overwrites 6 bytes and leaves 35 of 0xAA. Those are compared as well, which is
    // how a write past the title's zero would show.
    field.replace(0, kept + 1, stripped.substr(0, kept) + '\0');
    FolderRecord folder = Map(fields);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder.bytes + 65), 41), field)
        << "round " << round;
  }
}

// The texts are copied in pieces of 16, 8 and 4 bytes and the colour codes
// found 16 at a time: every length of the name and every place of a code,
// at the ends too, against the plain rule; the field's bytes after the
// zero keep what was there.
TEST(MapBoardToFolderTest, TitleOfEveryLengthAndEveryPlaceOfACode) {
  // For each length there is the plain name and, for each place in it, up to three variants: one
  // code there, two 3s in a row, and a code there with another 3 as the last character. Lengths
  // over 40 bring in the cut, and places around 16, 32 and 48 the borders between the pieces that
  // ColorCodesOfName looks at.
  for (std::size_t length = 0; length <= 64; ++length) {
    std::string plain;
    for (std::size_t i = 0; i < length; ++i) plain.push_back(static_cast<char>('A' + i % 26));
    std::vector<std::string> names = {plain};
    for (std::size_t at = 0; at < length; ++at) {
      std::string one = plain, two = plain;
      one[at] = '\x03';
      two[at] = '\x03';
      // The second 3 belongs to the first and must not start a code: "ABCDE" with 3s at places 1
      // and 2 strips to "ADE".
      if (at + 1 < length) two[at + 1] = '\x03';  // a code whose character is a 3
      names.push_back(one);
      names.push_back(two);
      if (at + 1 < length) {
        std::string ends = one;
        // The last 3 has two meanings, depending on the place of the first. With five characters
        // and a code at 1 it is a code without a partner, and "AD" is left; with the code at 3 it
        // is that code's partner, and "ABC" is left.
        ends[length - 1] = '\x03';
        names.push_back(ends);
      }
    }
    for (const std::string& name : names) {
      BoardFields fields;
      fields.name = name;
      std::string stripped = PlainStrip(name).substr(0, 40);
      std::string field = stripped + '\0' + std::string(40 - stripped.size(), '\xAA');
      FolderRecord folder = Map(fields);
      // ASSERT_EQ leaves the test at the first mismatch, so one fault does not print a message for
      // thousands of names.
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(folder.bytes + 65), 41), field)
          << "name of " << length << ": " << name;
    }
  }
}

// Every length of a message path, and length bytes past the 64 that fit.
TEST(MapBoardToFolderTest, MessagePathOfEveryLength) {
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string path;
    for (std::size_t i = 0; i < length; ++i) path.push_back(static_cast<char>('a' + i % 26));
    BoardFields fields;
    // The path is cut to 64 before it goes through BoardOf, so PatchLongText does not act and the
    // origin line stays whole. The length byte alone is then raised on the finished record.
    fields.message_path = path.substr(0, 64);
    BoardRecord board = BoardOf(fields);
    board.bytes[68] = static_cast<std::uint8_t>(length);  // beyond 64: the record's next bytes
    FolderRecord folder = Map(board, ConverterSettings());
    std::size_t kept = std::min<std::size_t>(length, 64);
    // The expected text is read from the record itself, with the length held to 64. For lengths 65
    // to 70 the result must therefore equal that for 64.
    std::string expected(reinterpret_cast<const char*>(board.bytes + 69), kept);
    expected += '\0';
    expected += std::string(64 - kept, '\xAA');
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(folder.bytes), 65), expected)
        << "length " << length;
    // The default name is "Board", so offset 65 holds its first letter once the mapping is done. A
    // path that ran past its field and was written after the title would spoil it.
    ASSERT_EQ(folder.bytes[65], 'B') << "length " << length;  // the title's own
  }
}

// ---- Origin index -------------------------------------------------------

TEST(MapBoardToFolderTest, OriginIsTheLastEntryEqualIgnoringCase) {
  // The look-up takes at most 61 characters of the line. That is why this text still matches with
  // 9 or 14 characters added, the latter making the longest line of 75, while its first 60
  // characters match nothing.
  const std::string x61 = "X" + std::string(59, 'o') + "Z";  // 61 characters
  ConverterSettings settings;
  settings.Origins[1].assign("First origin");
  settings.Origins[3].assign("Shared origin");
  settings.Origins[5].assign(x61);
  settings.Origins[7].assign("SHARED ORIGIN");
  settings.Origins[9].assign("MiXeD Case");
  settings.Origins[12].assign("ABCD");
  // The length is given because a string made from a plain literal would end at the zero inside
  // it. The matching row spells its line the same way, and shows that the comparison goes by
  // length and does not stop at a zero.
  settings.Origins[14].assign(std::string("In\0ner", 6));
  settings.Origins[16].assign("\x84xyz");  // a with diaeresis in code page 437
  settings.Origins[20].assign("Last slot");
  // Whether the line is in SETUP.FD at all, which index 0 cannot say.
  struct Case {
    std::string origin_line;
    std::uint8_t index;
    bool in_setup;
  } cases[] = {
      {"First origin", 0, true},
      {"Shared origin", 6, true},
      {"mixed case", 8, true},
      {"MIXED CASE", 8, true},
      {x61, 4, true},
      {x61 + "123456789", 4, true},
      {x61 + std::string(14, '!'), 4, true},
      {x61.substr(0, 60), 0, false},
      {"ABC", 0, false},
      {"ABCDE", 0, false},
      {std::string("IN\0NER", 6), 13, true},
      {"\x84XYZ", 15, true},
      {"\x8EXYZ", 0, false},  // the capital A with diaeresis is another letter
      {"last slot", 19, true},
      {"", 0, false},
      {"No such origin", 0, false},
  };
  // These tables serve OriginLineInSetup; Map prepares its own from the same settings. The origin
  // slots count from 1 and the folder's index from 0, so a match in slot 9 gives 8. "Shared
  // origin" stands in slots 3 and 7, and the later one wins with 6.
  MappingTables tables;
  PrepareMapping(settings, tables);
  for (const Case& c : cases) {
    BoardFields fields;
    fields.origin_line = c.origin_line;
    EXPECT_EQ(Map(fields, settings).bytes[106], c.index) << c.origin_line;
    EXPECT_EQ(OriginLineInSetup(BoardOf(fields), tables), c.in_setup) << c.origin_line;
  }
}

TEST(MapBoardToFolderTest, EqualOriginsLeaveTheLastOneMatched) {
  ConverterSettings settings;
  // With all 20 slots equal, the index is 19 for slot 20; a search that stopped at its first match
  // would give 0.
  for (int i = 1; i <= 20; ++i) settings.Origins[i].assign("same");
  BoardFields fields;
  fields.origin_line = "Same";
  EXPECT_EQ(Map(fields, settings).bytes[106], 19);
}

// ---- Address index ------------------------------------------------------

TEST(MapBoardToFolderTest, AddressIsTheLastEntryWithTheSameText) {
  // Address slots count from 0 and the index is the slot itself, unlike the origins. 2:250/12.0 is
  // in slots 2 and 9 and gives 9. The board's address is compared as full text with its point, so
  // 1:2/3.0 matches neither "1:2/3" nor the entry with a space at its end. Rows without an address
  // use ones that are in the list, to show that the match is dropped.
  ConverterSettings settings;
  settings.Addresses[0].assign("0:0/0.0");
  settings.Addresses[2].assign("2:250/12.0");
  settings.Addresses[4].assign("65535:65535/65535.65535");
  settings.Addresses[5].assign("1:2/3");
  settings.Addresses[6].assign("3:712/5.1");
  settings.Addresses[7].assign("1:2/3.0 ");
  settings.Addresses[9].assign("2:250/12.0");
  settings.Addresses[10].assign("4:4/4.4");
  struct Case {
    std::uint8_t has_address;
    std::uint16_t zone, net, node, point;
    std::uint8_t index;
  } cases[] = {
      {1, 2, 250, 12, 0, 9},   {1, 65535, 65535, 65535, 65535, 4},
      {1, 3, 712, 5, 1, 6},    {1, 4, 4, 4, 4, 10},
      {0x80, 3, 712, 5, 1, 6},  // any non-zero byte means it has one
      {1, 1, 2, 3, 0, 0},       // only near matches: "1:2/3", "1:2/3.0 "
      {1, 7, 7, 7, 7, 0},      {0, 3, 712, 5, 1, 0},
      {0, 4, 4, 4, 4, 0},
  };
  for (const Case& c : cases) {
    BoardFields fields;
    fields.has_address = c.has_address;
    fields.zone = c.zone;
    fields.net = c.net;
    fields.node = c.node;
    fields.point = c.point;
    EXPECT_EQ(Map(fields, settings).bytes[119], c.index)
        << int(c.has_address) << " " << c.zone << ":" << c.net << "/" << c.node << "." << c.point;
  }
}

// ---- Password checksum --------------------------------------------------

TEST(MapBoardToFolderTest, PasswordChecksumOnlyWhenIncluded) {
  // The checksum is listed lowest byte first: "abc" gives 0xCADBBE3D, the complement of its usual
  // CRC-32, 0x352441C2, because the last inversion is not done. An empty password therefore keeps
  // the start value 0xFFFFFFFF, the same as a password that is not included. The long text has 20
  // characters, and its length byte says so.
  struct Case {
    bool include_password;
    std::string password;
    std::uint8_t bytes[4];
  } cases[] = {
      {true, "abc", {0x3D, 0xBE, 0xDB, 0xCA}},
      {true, "Secret", {0x2C, 0x12, 0xF1, 0xA4}},
      {true, "0123456789ABCDEFGHIJ", {0x4A, 0xC8, 0xC3, 0x67}},  // first 16 used
      {true, "", {0xFF, 0xFF, 0xFF, 0xFF}},
      {false, "abc", {0xFF, 0xFF, 0xFF, 0xFF}},
      {false, "", {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    ConverterSettings settings;
    settings.IncludePassword = c.include_password;
    BoardFields fields;
    fields.password = c.password;
    FolderRecord folder = Map(fields, settings);
    EXPECT_EQ(std::memcmp(folder.bytes + 111, c.bytes, 4), 0)
        << c.include_password << " " << c.password << " " << std::hex << U32At(folder, 111);
  }
}

TEST(MapBoardToFolderTest, APasswordLengthByteBeyond16UsesTheFirst16) {
  ConverterSettings settings;
  settings.IncludePassword = true;
  BoardRecord board = BoardOf(BoardFields{});
  std::memcpy(board.bytes + 210, "0123456789ABCDEF", 16);
  // 17 is the smallest length past the field and 255 the largest a byte holds. Both give the value
  // expected for the 20-character password in the test above, which starts with the same 16
  // characters.
  for (std::uint8_t length : {17, 255}) {
    board.bytes[209] = length;
    EXPECT_EQ(U32At(Map(board, settings), 111), 0x67C3C84Au) << int(length);
  }
}

// ---- User bits ----------------------------------------------------------

TEST(MapBoardToFolderTest, UserBitsFollowTheSlotsInUse) {
  // Slot n sets the bit worth 1 << (n - 1), so slots 1 and 10 give 0x001 + 0x200 = 0x201. The slot
  // lists refer to arrays that live as long as `cases`; a Case copied out of it would not keep its
  // numbers alive.
  struct Case {
    std::initializer_list<int> slots;
    std::uint32_t bits;
  } cases[] = {
      {{}, 0},
      {{1, 10}, 0x00000201},
      {{5}, 0x00000010},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0x000003FF},
  };
  for (const Case& c : cases) {
    ConverterSettings settings;
    for (int slot : c.slots) settings.UserPresent[slot] = true;
    EXPECT_EQ(U32At(Map(BoardFields{}, settings), 115), c.bits) << std::hex << c.bits;
  }
}

// ---- The buffer as a whole ----------------------------------------------

TEST(MapBoardToFolderTest, OnlyTheWrittenFieldsChange) {
  BoardFields fields;
  fields.message_path = "AB";
  fields.name = "Tt";
  FolderRecord folder = Map(fields);
  EXPECT_EQ(ZeroTerminated(folder, 0), "AB");
  EXPECT_EQ(ZeroTerminated(folder, 65), "Tt");
  // The path "AB" and its zero take offsets 0 to 2, the title "Tt" and its zero 65 to 67.
  // Everything between them and up to 105 has to keep the 0xAA.
  for (std::size_t i = 3; i < 65; ++i) EXPECT_EQ(folder.bytes[i], 0xAA) << i;
  for (std::size_t i = 68; i < 106; ++i) EXPECT_EQ(folder.bytes[i], 0xAA) << i;
  // In order from offset 106: origin index, four bytes of flags, four of checksum, four of user
  // bits, address index and two bytes of board number.
  const std::uint8_t tail[16] = {0,    0x02, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0x00, 0x00, 0x00, 0x00, 0,    0x00, 0x00};
  EXPECT_EQ(std::memcmp(folder.bytes + 106, tail, 16), 0);

  fields.base_type = 2;
  fields.name = "";
  folder = Map(fields);
  EXPECT_EQ(folder.bytes[0], 0);
  EXPECT_EQ(folder.bytes[65], 0);
  // The first and last byte after each zero. The path is still "AB" here, but with BaseType 2 it
  // is copied aside, so offset 1 must not hold its "B".
  for (std::size_t i : {1u, 64u, 66u, 105u}) EXPECT_EQ(folder.bytes[i], 0xAA) << i;
}

TEST(MapBoardToFolderTest, AReusedBufferKeepsOnlyWhatFollowsTheZeros) {
  ConverterSettings settings;
  settings.IncludePassword = true;
  settings.Origins[4].assign("Origin");
  settings.Addresses[3].assign("1:1/1.1");
  settings.UserPresent[2] = true;
  // The first board sets values that the second must not inherit: origin index 3, address index 3,
  // a checksum and a longer title. The second has none of these, so its fields have to be written
  // back to their empty values, not skipped.
  BoardFields first;
  first.message_path = "C:\\A\\LONG\\PATH\\";
  first.name = "A long board title";
  first.origin_line = "Origin";
  first.password = "abc";
  first.has_address = 1;
  first.zone = first.net = first.node = first.point = 1;
  BoardFields second;
  second.base_type = 2;
  second.kind = 1;
  second.number = 3;
  second.message_path = "C:\\B\\";
  second.name = "Short";

  FolderRecord folder = NoisyFolder();
  MapBoardToFolder(folder, BoardOf(first), settings);
  FolderRecord after_first = folder;
  MapBoardToFolder(folder, BoardOf(second), settings);
  EXPECT_EQ(folder.bytes[0], 0);
  EXPECT_EQ(std::memcmp(folder.bytes + 1, after_first.bytes + 1, 64), 0);
  EXPECT_EQ(ZeroTerminated(folder, 65), "Short");
  // "Short" and its zero end at offset 70, so the 35 bytes from 71 to 105 still hold what the
  // first mapping left, including the end of the longer title.
  EXPECT_EQ(std::memcmp(folder.bytes + 71, after_first.bytes + 71, 35), 0);
  const std::uint8_t tail[16] = {0,    0x00, 0x00, 0x00, 0x50, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0x02, 0x00, 0x00, 0x00, 0,    0x03, 0x00};
  EXPECT_EQ(std::memcmp(folder.bytes + 106, tail, 16), 0);
}

// ---- SetBit -------------------------------------------------------------

class SetBitTest : public CleanSlateTest {};

TEST_F(SetBitTest, SetsAndClearsWithinTheFieldsWidth) {
  // Clearing a bit past the width changes nothing because the inverted mask has ones in all the
  // places the field has: for bit 17 of two bytes, 0xFFFF & 0xFFFEFFFF is 0xFFFF.
  struct Case {
    int size, n;
    bool on;
    std::uint32_t before, after;
  } cases[] = {
      {4, 1, true, 0, 0x00000001},
      {4, 32, true, 0, 0x80000000},
      {4, 29, true, 0x00000002, 0x10000002},
      {4, 2, true, 0x00000002, 0x00000002},
      {4, 32, false, 0xFFFFFFFF, 0x7FFFFFFF},
      {4, 1, false, 0x00000000, 0x00000000},
      {2, 16, true, 0, 0x8000},
      {2, 1, false, 0xFFFF, 0xFFFE},
      {2, 17, false, 0xFFFF, 0xFFFF},  // clearing beyond the field: no change
      {2, 32, false, 0xFFFF, 0xFFFF},
      {1, 8, true, 0, 0x80},
      {1, 3, false, 0xFF, 0xFB},
      {1, 9, false, 0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    // The field sits in a larger buffer whose other bytes must stay.
    std::uint8_t buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    // The field is laid out lowest byte first at offset 2, which leaves two guard bytes before it
    // and at least two after it. SetBit reads it in the machine's own order, so the expected
    // values hold on a little-endian machine.
    for (int i = 0; i < c.size; ++i) buffer[2 + i] = static_cast<std::uint8_t>(c.before >> (8 * i));
    SetBit(c.n, c.on, c.size, buffer + 2);
    std::uint32_t after = 0;
    for (int i = 0; i < c.size; ++i) after |= static_cast<std::uint32_t>(buffer[2 + i]) << (8 * i);
    std::string label = "size " + std::to_string(c.size) + " bit " + std::to_string(c.n) +
                        (c.on ? " on" : " off");
    EXPECT_EQ(after, c.after) << label;
    for (int i = 0; i < 8; ++i) {
      bool outside = i < 2 || i >= 2 + c.size;
      if (outside) {
        EXPECT_EQ(buffer[i], 0xEE) << label << " byte " << i;
      }
    }
  }
  // None of the sizes above is refused, so no line may have been written. This needs the messages
  // to be empty when the test starts.
  EXPECT_EQ(TheHost.memory.messages, "");
}

TEST_F(SetBitTest, OtherSizesAreRefusedWithALine) {
  // The two texts differ in the capital S and the exclamation mark, depending on whether the bit
  // was to be set or cleared. The line end comes from ConsoleWriteLine.
  struct Case {
    int size;
    bool on;
    const char* message;
  } cases[] = {
      {3, true, "Invalid size\n"},
      {0, true, "Invalid size\n"},
      {8, false, "Invalid Size!\n"},
      {-1, false, "Invalid Size!\n"},
  };
  for (const Case& c : cases) {
    // The host's messages outlive a case, so they are emptied before each call; otherwise the
    // second row would see two lines.
    TheHost.memory.messages.clear();
    std::uint8_t field[8];
    std::memset(field, 0x5A, sizeof field);
    SetBit(3, c.on, c.size, field);
    EXPECT_EQ(TheHost.memory.messages, c.message) << c.size;
    for (std::uint8_t byte : field) EXPECT_EQ(byte, 0x5A) << c.size;
  }
  EXPECT_EQ(TheHost.memory.bells, 0);
}

// ---- StripColorCodes ----------------------------------------------------

TEST(StripColorCodesTest, EachCodeTakesTheCharacterAfterIt) {
  // Codes are paired from the left. Of three 3s before "Z" the second goes with the first and the
  // "Z" with the third, so nothing is left. 255 of them make 127 pairs and a single one at the
  // end; 254 make 127 pairs, and the "k" after them stays.
  struct Case {
    std::string text, stripped;
    // clang-format off
  } cases[] = {
      {"", ""},
      {"Plain", "Plain"},
      {"\x03" "1Hello", "Hello"},
      {"Hel\x03" "4lo", "Hello"},
      {"A\x03\x03" "B", "AB"},  // the second 3 is the first one's code
      {"\x03\x03\x03" "Z", ""},
      {"End\x03", "End"},
      {"\x03", ""},
      {"\x03" "a\x03" "b", ""},
      {"\x01\x02\x04\x1B", "\x01\x02\x04\x1B"},
      {std::string(255, '\x03'), ""},
      {std::string(254, '\x03') + "k", "k"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(S(StripColorCodes(c.text)), c.stripped) << c.text;
}

TEST(StripColorCodesTest, AgreesWithThePlainRuleOverGeneratedTexts) {
  // Texts here run up to 255 characters and are compared whole, without the title's cut to 40.
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    std::string text = GeneratedName(random, 255);
    EXPECT_EQ(S(StripColorCodes(text)), PlainStrip(text)) << "round " << round;
  }
}

}  // namespace
