// Writes the byte images of a BBS tree's binary files (STATUS.DAT, SETUP.FD,
// MBOARDS.DAT records) from plain descriptions, for the sample tree, the
// tests and the benchmarks. Kept apart from the program's own readers so
// that tests check those readers against an independent encoding.
#pragma once

#include <cstdint>
#include <string>

struct FixtureStatus {
  std::string board_list_dir;  // e.g. "C:\\BBS\\DFILES\\"
  std::string alt_board_list_dir;
  std::uint8_t use_alt = 0;  // UseAltBoardListDir
};

struct FixtureAddress {
  std::uint16_t zone = 0, net = 0, node = 0, point = 0;
};

struct FixtureSetup {
  std::string origins[20];  // origin lines 1 to 20, zero-padded to 61 bytes
  bool users[10] = {};      // user slots 1 to 10 in use
  FixtureAddress addresses[11];
};

struct FixtureBoard {
  std::string name;            // may hold colour codes (character 3)
  std::uint8_t kind = 2;       // BoardKind: 1 local, 2 network
  std::uint8_t base_type = 1;  // BaseType: 1 path, 2 number
  std::uint8_t number = 0;
  std::string message_path;
  std::string origin_line;
  std::string password;
  bool has_address = false;
  FixtureAddress address;
};

// A board of that name, kind and base type, the rest left empty.
FixtureBoard FixtureBoardOf(std::string name, std::uint8_t kind, std::uint8_t base_type);

// 6253 bytes.
std::string StatusDatImage(const FixtureStatus& status);
// 14699 bytes.
std::string SetupFdImage(const FixtureSetup& setup);
// What fills the bytes of a record that no field uses: zeros, as the BBS
// writes them, or noise that differs from byte to byte, so that a reader
// one byte off shows.
enum class FixtureFill : std::uint8_t { Zeros, Noise };

// 505 bytes; each text's length byte is its length (tests patch odd ones).
std::string BoardImage(const FixtureBoard& board, FixtureFill fill = FixtureFill::Zeros);
