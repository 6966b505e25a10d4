// make-fuzz-seeds DIR: writes the seed inputs of the binary fuzz targets
// (status, setup, convert) into DIR/<target>/, from the fixture writer, so
// that no binary seed is kept in the repository.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/bbs_writer.h"

namespace {

namespace fs = std::filesystem;

void Seed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers both opening
  // and writing.
  if (!out) {
    std::fprintf(stderr, "make-fuzz-seeds: cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
}

void StatusSeeds(const fs::path& dir) {
  FixtureStatus status;
  status.board_list_dir = "C:\\BBS\\DFILES\\";
  Seed(dir, "plain", StatusDatImage(status));
  // The same status is changed step by step: this seed keeps the board directory set above, and
  // later seeds keep whatever they do not replace.
  status.alt_board_list_dir = "D:\\ALT\\";
  status.use_alt = 1;
  Seed(dir, "alternate", StatusDatImage(status));
  status.board_list_dir = std::string(43, 'B');
  // Nonzero but not 1, for code that tells the flag's values apart.
  status.use_alt = 255;
  // The text after the image makes the file longer than one record, which must still be read as a
  // whole one.
  Seed(dir, "long-dirs", StatusDatImage(status) + "second record");
  // One byte less than the 6253 of a whole record, the longest input that must be refused.
  Seed(dir, "short", StatusDatImage(status).substr(0, 6252));
}

void SetupSeeds(const fs::path& dir) {
  FixtureSetup setup;
  Seed(dir, "empty", SetupFdImage(setup));
  setup.origins[0] = "Kyr Test BBS";
  // The length is given because a string built from the literal alone would stop at the zero,
  // after "ab".
  setup.origins[4] = std::string("ab\0cd", 5);
  // Fills all 61 bytes of a line, so no zero marks its end.
  setup.origins[19] = std::string(61, 'Z');
  setup.users[0] = setup.users[9] = true;
  setup.addresses[0] = {2, 280, 1, 0};
  // The highest value of a 16-bit word in all four parts, which gives the longest address text.
  setup.addresses[10] = {65535, 65535, 65535, 65535};
  Seed(dir, "full", SetupFdImage(setup));
  Seed(dir, "short", SetupFdImage(setup).substr(0, 14698));
}

void ConvertSeeds(const fs::path& dir) {
  // The literals are split because a hex escape takes in every hex digit after it: unsplit, "1F"
  // would become part of the escape.
  FixtureBoard net = FixtureBoardOf(
      "\x03"
      "1Fido \x03"
      "2Chat",
      2, 1);
  net.message_path = "C:\\MSG\\CHAT\\";
  net.origin_line = "KYR TEST BBS";
  net.password = "secret";
  net.has_address = true;
  net.address = {2, 280, 1, 7};
  FixtureBoard local = FixtureBoardOf("Local", 1, 2);
  local.number = 200;
  local.origin_line = "far shore";
  FixtureBoard skipped = FixtureBoardOf("Retired", 3, 1);
  FixtureBoard colour_only = FixtureBoardOf(
      "\x03"
      "1\x03"
      "2\x03",
      2, 2);
  std::string boards = BoardImage(net) + BoardImage(local) + BoardImage(skipped) +
                       BoardImage(colour_only);
  // One byte of switches goes ahead of the board images. It is built by count, as a "\0" literal
  // would convert to an empty string.
  Seed(dir, "mixed-switches-off", std::string(1, '\0') + boards);
  Seed(dir, "mixed-switches-on", std::string(1, '\3') + boards);
  // The 100 bytes after the last whole image leave a tail that is not a board image.
  Seed(dir, "partial", std::string(1, '\3') + boards + std::string(100, 'x'));
  Seed(dir, "empty", std::string(1, '\1'));
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage gives 2, while a seed that cannot be written ends the program with 1 from inside
  // Seed.
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make-fuzz-seeds DIR\n");
    return 2;
  }
  fs::path root = argv[1];
  StatusSeeds(root / "status");
  SetupSeeds(root / "setup");
  ConvertSeeds(root / "convert");
  return 0;
}
