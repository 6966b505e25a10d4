// Tests of the board and folder record codecs: field offsets, text length
// bytes, unsigned words, zero-terminated folder texts.
#include "files/board_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/folder_record.h"
#include "tests/support/test_support.h"

namespace {

std::string S(std::string_view text) { return std::string(text); }

// A record whose every byte differs from its neighbours, so that a field
// read one byte off shows.
BoardRecord NoisyBoard() { return BoardRecordOf(FixtureBoard(), FixtureFill::Noise); }

// Takes the bytes as they lie in the image, ignoring the length byte and its limit, so the
// expected text does not depend on the accessors under test.
std::string Raw(const BoardRecord& board, std::size_t offset, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(board.bytes + offset), size);
}

TEST(BoardRecordTest, FieldsAreReadAtTheirOffsets) {
  // Kind, base type and number differ from one another, as do the four address parts, so an
  // accessor that reads its neighbour's offset fails.
  FixtureBoard fixture = FixtureBoardOf("General Chat", 2, 1);
  fixture.number = 42;
  fixture.message_path = "C:\\MAIL\\GENERAL\\";
  fixture.origin_line = "Our BBS origin";
  fixture.password = "secret";
  fixture.has_address = true;
  fixture.address = {2, 250, 12, 7};
  BoardRecord board = BoardRecordOf(fixture, FixtureFill::Noise);
  EXPECT_EQ(S(BoardName(board)), "General Chat");
  EXPECT_EQ(BoardKind(board), 2);
  EXPECT_EQ(BaseType(board), 1);
  EXPECT_EQ(BoardNumber(board), 42);
  EXPECT_EQ(S(MessagePath(board)), "C:\\MAIL\\GENERAL\\");
  EXPECT_EQ(S(OriginLine(board)), "Our BBS origin");
  EXPECT_EQ(S(BoardPassword(board)), "secret");
  EXPECT_TRUE(HasAddress(board));
  EXPECT_EQ(AddressZone(board), 2);
  EXPECT_EQ(AddressNet(board), 250);
  EXPECT_EQ(AddressNode(board), 12);
  EXPECT_EQ(AddressPoint(board), 7);
}

// These wrappers give the accessors one signature: the accessors return Str types of different
// sizes, which a single function pointer type in the case table could not hold.
std::string NameOf(const BoardRecord& b) { return S(BoardName(b)); }
std::string PathOf(const BoardRecord& b) { return S(MessagePath(b)); }
std::string OriginOf(const BoardRecord& b) { return S(OriginLine(b)); }
std::string PasswordOf(const BoardRecord& b) { return S(BoardPassword(b)); }

TEST(BoardRecordTest, LengthBytesDecideTheTexts) {
  const BoardRecord board = NoisyBoard();
  struct Case {
    const char* field;
    std::size_t offset;
    int length_byte;
    std::size_t used;  // characters that the field yields
    std::string (*read)(const BoardRecord&);
  } cases[] = {
      {"BoardName empty", 0, 0, 0, NameOf},
      {"BoardName full", 0, 64, 64, NameOf},
      {"BoardName too long", 0, 200, 64, NameOf},
      {"MessagePath empty", 68, 0, 0, PathOf},
      {"MessagePath too long", 68, 65, 64, PathOf},
      {"MessagePath 255", 68, 255, 64, PathOf},
      {"OriginLine empty", 133, 0, 0, OriginOf},
      {"OriginLine 70", 133, 70, 70, OriginOf},
      {"OriginLine full", 133, 75, 75, OriginOf},
      {"OriginLine too long", 133, 90, 75, OriginOf},
      {"BoardPassword empty", 209, 0, 0, PasswordOf},
      {"BoardPassword 16", 209, 16, 16, PasswordOf},
      {"BoardPassword 17", 209, 17, 16, PasswordOf},
      {"BoardPassword 255", 209, 255, 16, PasswordOf},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that a length byte set for one field does not carry over to
    // the next.
    BoardRecord b = board;
    b.bytes[c.offset] = static_cast<std::uint8_t>(c.length_byte);
    // The text starts one byte after its length byte. For "BoardPassword 17" the byte at 209 is
    // 17, one above the limit, so the 16 bytes at 210 to 225 are expected.
    EXPECT_EQ(c.read(b), Raw(b, c.offset + 1, c.used)) << c.field;
  }
}

TEST(BoardRecordTest, WordsAreUnsignedLittleEndian) {
  BoardRecord board = NoisyBoard();
  // The values sit on both sides of the byte boundary (255, 256) and of the sign bit (32767,
  // 32768). For 256 the four words become 0x0100, 0x01FF, 0xFE00 and 0xFEFF, so swapped bytes or a
  // mixed-up field show.
  for (std::uint16_t value : {0, 1, 255, 256, 32767, 32768, 65534, 65535}) {
    FixtureBoard fixture;
    fixture.address = {value, static_cast<std::uint16_t>(value ^ 0x00FF),
                       static_cast<std::uint16_t>(value ^ 0xFF00),
                       static_cast<std::uint16_t>(~value)};
    board = BoardRecordOf(fixture, FixtureFill::Noise);
    EXPECT_EQ(AddressZone(board), value);
    EXPECT_EQ(AddressNet(board), value ^ 0x00FF);
    EXPECT_EQ(AddressNode(board), value ^ 0xFF00);
    // The complement is computed as an int, so ~0 is -1; the cast brings it back to 65535, the
    // value the accessor returns.
    EXPECT_EQ(AddressPoint(board), static_cast<std::uint16_t>(~value));
  }
}

TEST(BoardRecordTest, BytesAreUnsigned) {
  BoardRecord board = NoisyBoard();
  // Written straight into the image at literal offsets, which also pins the offset constants.
  // Values above 127 would come out negative if a byte were read as signed.
  board.bytes[67] = 255;
  board.bytes[65] = 200;
  board.bytes[66] = 128;
  EXPECT_EQ(BoardNumber(board), 255);
  EXPECT_EQ(BoardKind(board), 200);
  EXPECT_EQ(BaseType(board), 128);
  // A flag byte other than 0 counts as set, not just 1. The int cast makes a failure message show
  // a number instead of a raw character.
  for (std::uint8_t has : {0, 1, 2, 128, 255}) {
    board.bytes[284] = has;
    EXPECT_EQ(HasAddress(board), has != 0) << int(has);
  }
}

// ---- Folder record ------------------------------------------------------

FolderRecord NoisyFolder() {
  FolderRecord folder;
  // The fill is non-zero, so a text reader finds no terminator by accident, and a byte that a
  // write should have left alone can be recognised.
  std::memset(folder.bytes, 0xAA, sizeof folder.bytes);
  return folder;
}

TEST(FolderRecordTest, NumbersAreReadLittleEndianAtTheirOffsets) {
  FolderRecord folder = NoisyFolder();
  // Sixteen bytes for offsets 106 to 121: one byte, three 32-bit numbers, one byte and a 16-bit
  // number, low byte first. So 3D BE DB CA must read as 0xCADBBE3D, and the 90 that ends the flags
  // sets their top bit.
  const std::uint8_t fields[] = {/*106*/ 19,
                                 /*107*/ 0x02, 0x00, 0x00, 0x90,
                                 /*111*/ 0x3D, 0xBE, 0xDB, 0xCA,
                                 /*115*/ 0x01, 0x02, 0x00, 0x00,
                                 /*119*/ 10,
                                 /*120*/ 0xC8, 0x00};
  std::memcpy(folder.bytes + 106, fields, sizeof fields);
  EXPECT_EQ(FolderOriginIndex(folder), 19);
  EXPECT_EQ(FolderBehaviourFlags(folder), 0x90000002u);
  EXPECT_EQ(FolderPasswordChecksum(folder), 0xCADBBE3Du);
  EXPECT_EQ(FolderUserBits(folder), 0x00000201u);
  EXPECT_EQ(FolderAddressIndex(folder), 10);
  EXPECT_EQ(FolderBoardNumber(folder), 200);
  folder.bytes[120] = 0xFF;
  folder.bytes[121] = 0xFF;
  EXPECT_EQ(FolderBoardNumber(folder), 65535);
}

TEST(FolderRecordTest, TextsEndAtTheirZeroAndKeepWhatFollows) {
  FolderRecord folder = NoisyFolder();
  // The path's 8 characters fill bytes 0 to 7, so its zero lands at 8 and byte 9 keeps the fill.
  // The empty title writes just its zero at 65 and leaves 66 alone.
  PutZeroTerminated(folder, kFolderMessagePathOffset, "C:\\MAIL\\");
  PutZeroTerminated(folder, kTitleOffset, "");
  EXPECT_EQ(S(FolderMessagePath(folder)), "C:\\MAIL\\");
  EXPECT_EQ(folder.bytes[8], 0);
  EXPECT_EQ(folder.bytes[9], 0xAA);
  EXPECT_EQ(S(FolderTitle(folder)), "");
  EXPECT_EQ(folder.bytes[66], 0xAA);

  // The longest texts that still leave room for a zero: the path ends at 63 with its zero at 64,
  // the title runs from 65 to 104 with its zero at 105. Byte 106, the origin index, must stay
  // untouched.
  std::string path64(64, 'p'), title40(40, 't');
  PutZeroTerminated(folder, kFolderMessagePathOffset, path64);
  PutZeroTerminated(folder, kTitleOffset, title40);
  EXPECT_EQ(folder.bytes[64], 0);
  EXPECT_EQ(folder.bytes[105], 0);
  EXPECT_EQ(folder.bytes[106], 0xAA);
  EXPECT_EQ(S(FolderMessagePath(folder)), path64);
  EXPECT_EQ(S(FolderTitle(folder)), title40);
}

TEST(FolderRecordTest, ATextWithoutItsZeroEndsAtTheFieldsEnd) {
  FolderRecord folder = NoisyFolder();
  // With 0xAA everywhere there is no zero to find, so the field size alone must stop the reader
  // before it runs into the next field.
  EXPECT_EQ(FolderMessagePath(folder).size(), kFolderMessagePathSize);
  EXPECT_EQ(FolderTitle(folder).size(), kTitleSize);
}

}  // namespace
