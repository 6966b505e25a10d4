// Tests of the password checksum: the table, the update step, the 16-character
// cut, and known CRC-32 values without their final complement, by every way
// the processor offers.
#include "convert/password_crc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The ways of the checksum that this processor offers: the tables always.
std::vector<Crc32Way> AvailableWays() {
  std::vector<Crc32Way> ways;
  for (Crc32Way way : {Crc32Way::SliceTables, Crc32Way::CarrylessProducts})
    if (Crc32WayAvailable(way)) ways.push_back(way);
  return ways;
}

// The reflected CRC-32 bit by bit, without the final complement: a second
// way to the same numbers that shares no code with the table.
std::uint32_t BitwiseCrc(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc;
}

TEST(Crc32TableTest, KnownEntries) {
  EXPECT_EQ(Crc32Table[0], 0u);
  EXPECT_EQ(Crc32Table[1], 0x77073096u);
  EXPECT_EQ(Crc32Table[128], 0xEDB88320u);
  EXPECT_EQ(Crc32Table[255], 0x2D02EF8Du);
}

TEST(Crc32TableTest, EveryEntryIsTheChecksumStepOfItsIndex) {
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t entry = i;
    for (int bit = 0; bit < 8; ++bit) entry = (entry >> 1) ^ (0xEDB88320u & (0u - (entry & 1)));
    EXPECT_EQ(Crc32Table[i], entry) << i;
  }
}

TEST(PasswordCrcTest, KnownValuesAreTheComplementOfTheStandardCrc) {
  struct Case {
    std::string password;
    std::uint32_t checksum;
  } cases[] = {
      {"abc", 0xCADBBE3D},        // standard CRC-32 0x352441C2
      {"123456789", 0x340BC6D9},  // the catalogue's check value 0xCBF43926
      {"a", 0x174841BC},
      {"ABC", 0x5C7CFCB7},                               // no case folding
      {" abc", 0xB4EC170D},                              // no trimming
      {std::string("\xFF\x80\x01\x00", 4), 0xF8900CD3},  // bytes above 127, a zero
      {"", 0xFFFFFFFF},                                  // none: the starting value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PasswordCrc(c.password), c.checksum) << c.password;
    for (Crc32Way way : AvailableWays())
      EXPECT_EQ(PasswordCrc(c.password, way), c.checksum)
          << "way " << static_cast<int>(way) << ": " << c.password;
  }
}

TEST(PasswordCrcTest, AgreesWithTheBitwiseChecksum) {
  for (Crc32Way way : AvailableWays())
    for (std::string_view password : {"x", "Secret", "pass word", "0123456789ABCDEF", "\x7F\xE0"})
      EXPECT_EQ(PasswordCrc(password, way), BitwiseCrc(password))
          << "way " << static_cast<int>(way) << ": " << password;
}

// Every length up to the 16 that count, and past them, over bytes of
// every value, by every way.
TEST(PasswordCrcTest, EveryLengthAgreesWithTheBitwiseChecksum) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<char>((i * 97 + 13) & 0xFF));
  for (Crc32Way way : AvailableWays())
    for (int start = 0; start < 20; ++start)
      for (std::size_t length = 0; length <= 20; ++length) {
        std::string password = bytes.substr(start, length);
        ASSERT_EQ(PasswordCrc(password, way), BitwiseCrc(password.substr(0, 16)))
            << "way " << static_cast<int>(way) << ", length " << length << " from " << start;
      }
}

// Entry i of slice table k is byte i's step followed by k zero bytes.
TEST(Crc32TableTest, SliceTablesAreStepsFollowedByZeroBytes) {
  const std::uint8_t zeros[16] = {};
  for (std::size_t k = 0; k < 16; ++k)
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t crc = 0;
      const std::uint8_t byte = static_cast<std::uint8_t>(i);
      Crc32Update(&byte, crc, 1);
      if (k > 0) Crc32Update(zeros, crc, k);
      ASSERT_EQ(Crc32SliceTables[k][i], crc) << "table " << k << " entry " << i;
    }
}

// Both ways of sixteen steps against sixteen single steps: blocks of
// every kind of byte from every kind of running value, the ones with all
// bits set or none among them.
TEST(Crc32SixteenStepsTest, EveryWayAgreesWithSixteenSingleSteps) {
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (Crc32Way way : AvailableWays()) {
    for (int round = 0; round < 3000; ++round) {
      std::uint8_t bytes[16];
      for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(round < 2 ? round * 0xFF : next() >> 16);
      std::uint32_t start = round % 3 == 0 ? 0xFFFFFFFFu : round % 3 == 1 ? 0u : next();
      std::uint32_t expected = start;
      Crc32Update(bytes, expected, 16);
      ASSERT_EQ(Crc32SixteenSteps(way, start, bytes), expected)
          << "way " << static_cast<int>(way) << " round " << round;
    }
  }
}

TEST(PasswordCrcTest, OnlyTheFirst16CharactersCount) {
  const std::string sixteen = "0123456789ABCDEF";
  for (Crc32Way way : AvailableWays()) {
    EXPECT_EQ(PasswordCrc(sixteen + "G", way), PasswordCrc(sixteen, way));
    EXPECT_EQ(PasswordCrc(sixteen + std::string(200, 'z'), way), PasswordCrc(sixteen, way));
    EXPECT_EQ(PasswordCrc(sixteen + "G", way), BitwiseCrc(sixteen));
    EXPECT_NE(PasswordCrc(sixteen, way), PasswordCrc(sixteen.substr(0, 15), way));
  }
}

TEST(Crc32UpdateTest, RunsInPiecesEqualOneRun) {
  const std::string bytes = "The quick brown fox";
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::uint32_t whole = 0xFFFFFFFF;
  Crc32Update(data, whole, bytes.size());
  std::uint32_t pieces = 0xFFFFFFFF;
  Crc32Update(data, pieces, 1);
  Crc32Update(data + 1, pieces, 9);
  Crc32Update(data + 10, pieces, bytes.size() - 10);
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(whole, BitwiseCrc(bytes));
}

TEST(Crc32UpdateTest, ConsumesExactlyTheCount) {
  const std::uint8_t bytes[] = {'a', 'b', 'c', 'd'};
  std::uint32_t crc = 0xFFFFFFFF;
  Crc32Update(bytes, crc, 3);
  EXPECT_EQ(crc, 0xCADBBE3Du);
}

}  // namespace
