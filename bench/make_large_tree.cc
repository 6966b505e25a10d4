// make-large-tree DIR N [SHAPE]: a BBS tree of N boards for timing the
// conversion, with every SETUP.FD table filled. SHAPE "converting" (the
// default) is a realistic mix in which most boards become folders; "mixed"
// leaves about a third out (kinds and base types that are not converted
// among the network and local boards), so that less is written per board.
// "texts" is for comparing builds rather than timing them: names with a
// colour code at every place of every length, then two codes in a row at
// every place, then codes at random; code page 437 and control characters
// in every text, passwords of any byte, and length bytes past a field's
// room.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/bbs_writer.h"

namespace {

namespace fs = std::filesystem;

// A small fixed generator, so that every tree of one size is the same.
struct Random {
  std::uint64_t state;
  std::uint32_t Next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
  }
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }
  bool Percent(std::uint32_t p) { return Below(100) < p; }
};

constexpr const char* kWords[] = {
    "Fido",  "Net",   "Chat",    "Echo",     "Sysop",  "Files",  "Pascal", "Modem",
    "Games", "Amiga", "Atari",   "Hardware", "Linux",  "OS/2",   "Trade",  "Music",
    "Ham",   "Radio", "Weather", "Science",  "Humour", "Movies", "Books",  "Local",
};

std::string SetupOrigin(int n) {
  std::string origin = "Origin " + std::to_string(n) + " * The Kyr Test Board, Harbour Net";
  // Full 61-character lines for half of them: the longest that compare.
  if (n % 2 == 0) origin.resize(61, '*');
  return origin;
}

FixtureAddress SetupAddress(int k) {
  return {static_cast<std::uint16_t>(1 + k % 4), static_cast<std::uint16_t>(100 + 7 * k),
          static_cast<std::uint16_t>(1 + 31 * k), static_cast<std::uint16_t>(k % 3)};
}

FixtureSetup FullSetup() {
  FixtureSetup setup;
  for (int n = 1; n <= 20; ++n) setup.origins[n - 1] = SetupOrigin(n);
  for (bool& user : setup.users) user = true;
  for (int k = 0; k <= 10; ++k) setup.addresses[k] = SetupAddress(k);
  return setup;
}

// Up to 64 characters, colour codes (character 3 and one more) among them.
std::string BoardNameFor(Random& random, std::uint32_t index) {
  std::string name;
  int words = 1 + static_cast<int>(random.Below(6));
  for (int w = 0; w < words; ++w) {
    if (random.Percent(40)) {
      name += '\x03';
      name += static_cast<char>('0' + random.Below(16));
    }
    if (!name.empty()) name += ' ';
    name += kWords[random.Below(sizeof kWords / sizeof kWords[0])];
  }
  name += ' ';
  name += std::to_string(index);
  if (name.size() > 64) name.resize(64);
  return name;
}

std::string MangleCase(Random& random, std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z' && random.Percent(30)) c = static_cast<char>(c + 32);
  return text;
}

std::string OriginFor(Random& random) {
  std::uint32_t pick = random.Below(10);
  if (pick == 0) return "";
  if (pick <= 2) return "An origin the mail processor does not know";
  std::string origin = MangleCase(random, SetupOrigin(1 + static_cast<int>(random.Below(20))));
  // Text past the 61 compared characters does not stop a match.
  if (origin.size() == 61 && random.Percent(50)) origin += " (long)";
  return origin;
}

std::string PasswordFor(Random& random) {
  if (random.Percent(25)) return "";
  std::string password;
  int length = 1 + static_cast<int>(random.Below(16));
  for (int i = 0; i < length; ++i) password += static_cast<char>('!' + random.Below(94));
  return password;
}

// How often, in percent, each kind and base type comes: network, local,
// then 0 and 3, which are never converted.
struct Shape {
  std::uint32_t network, local, kind_zero;
  std::uint32_t path_base, number_base, base_zero;
};
constexpr Shape kConverting = {62, 30, 4, 55, 40, 3};  // some 87% converted
constexpr Shape kMixed = {45, 30, 13, 50, 38, 6};      // some 66% converted

std::uint8_t KindFor(Random& random, const Shape& shape) {
  std::uint32_t pick = random.Below(100);
  if (pick < shape.network) return 2;
  if (pick < shape.network + shape.local) return 1;
  return pick < shape.network + shape.local + shape.kind_zero ? 0 : 3;
}

std::uint8_t BaseTypeFor(Random& random, const Shape& shape) {
  std::uint32_t pick = random.Below(100);
  if (pick < shape.path_base) return 1;
  if (pick < shape.path_base + shape.number_base) return 2;
  return pick < shape.path_base + shape.number_base + shape.base_zero ? 0 : 3;
}

FixtureBoard BoardFor(Random& random, std::uint32_t index, const Shape& shape) {
  FixtureBoard board;
  board.name = BoardNameFor(random, index);
  board.kind = KindFor(random, shape);
  board.base_type = BaseTypeFor(random, shape);
  board.number = static_cast<std::uint8_t>(random.Below(256));
  char path[65];
  std::snprintf(path, sizeof path, "C:\\BBS\\MSG\\AREA%07u\\", index);
  board.message_path = path;
  board.origin_line = OriginFor(random);
  board.password = PasswordFor(random);
  board.has_address = random.Percent(80);
  if (random.Percent(70)) board.address = SetupAddress(static_cast<int>(random.Below(11)));
  else board.address = {2, 280, static_cast<std::uint16_t>(random.Below(65536)), 0};
  return board;
}

// Any byte but the colour code's: code page 437's letters and lines, and
// now and then a control character.
char TextByte(Random& random) {
  std::uint32_t byte = random.Percent(10) ? 1 + random.Below(31) : 32 + random.Below(224);
  return static_cast<char>(byte == 3 ? 4 : byte);
}

std::string TextOf(Random& random, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += TextByte(random);
  return text;
}

// The name of board `index` of the texts shape: the first 2080 have one
// code at each place of each length from 1 to 64, the next 2016 two codes
// in a row at each place of each length from 2 to 64, the rest codes at
// random, as often as one character in six up to every character.
std::string TextsNameFor(Random& random, std::uint32_t index) {
  std::uint32_t at = index;
  for (std::uint32_t codes = 1; codes <= 2; ++codes) {
    for (std::uint32_t length = codes; length <= 64; ++length) {
      std::uint32_t places = length - codes + 1;
      if (at < places) {
        std::string name = TextOf(random, length);
        for (std::uint32_t c = 0; c < codes; ++c) name[at + c] = '\x03';
        return name;
      }
      at -= places;
    }
  }
  std::string name = TextOf(random, random.Below(65));
  std::uint32_t density = 1 + random.Below(6);
  for (char& c : name)
    if (random.Below(density) == 0) c = '\x03';
  return name;
}

std::string TextsOrigin(int n) {
  // Mixed case, letters of code page 437 beyond ASCII, some 61 long.
  std::string origin = "Origin " + std::to_string(n) +
                       " \x8e\x99\x9a * Kyr \xe1oard \x81"
                       "ber";
  if (n % 3 == 0) origin.resize(61, static_cast<char>(0xb0 + n));
  return origin;
}

FixtureSetup TextsSetup() {
  FixtureSetup setup = FullSetup();
  for (int n = 1; n <= 20; ++n) setup.origins[n - 1] = n % 7 == 0 ? "" : TextsOrigin(n);
  setup.users[3] = setup.users[8] = false;
  setup.addresses[4] = {65535, 65535, 65535, 65535};
  return setup;
}

// One board of the texts shape as its record image.
std::string TextsBoardImage(Random& random, std::uint32_t index) {
  FixtureBoard board;
  board.name = TextsNameFor(random, index);
  board.kind = static_cast<std::uint8_t>(random.Percent(90) ? 1 + random.Below(2)
                                                            : random.Below(4));
  board.base_type = static_cast<std::uint8_t>(random.Percent(90) ? 1 + random.Below(2)
                                                                 : random.Below(4));
  board.number = static_cast<std::uint8_t>(random.Below(256));
  board.message_path = TextOf(random, random.Below(65));
  if (random.Percent(60)) {
    std::string origin = MangleCase(random, TextsOrigin(1 + static_cast<int>(random.Below(20))));
    if (random.Percent(40)) origin += TextOf(random, random.Below(76 - origin.size()));
    board.origin_line = origin;
  } else {
    board.origin_line = TextOf(random, random.Below(76));
  }
  std::string password;
  for (std::uint32_t n = random.Below(17); n > 0; --n)
    password += static_cast<char>(1 + random.Below(255));
  board.password = password;
  board.has_address = random.Percent(70);
  board.address = random.Percent(50) ? SetupAddress(static_cast<int>(random.Below(11)))
                                     : FixtureAddress{static_cast<std::uint16_t>(random.Next()),
                                                      static_cast<std::uint16_t>(random.Next()),
                                                      static_cast<std::uint16_t>(random.Next()),
                                                      static_cast<std::uint16_t>(random.Next())};
  std::string image = BoardImage(board,
                                 random.Percent(50) ? FixtureFill::Noise : FixtureFill::Zeros);
  // Now and then a length byte past the field's room: the name's, the
  // path's, the origin's or the password's.
  if (random.Percent(3)) {
    static constexpr std::size_t kTexts[] = {0, 68, 133, 209};
    image[kTexts[random.Below(4)]] = static_cast<char>(65 + random.Below(191));
  }
  return image;
}

bool Converted(std::uint8_t kind, std::uint8_t base_type) {
  // The tree's QORVIN.CFG has INCLUDE_LOCAL on.
  return (base_type == 1 || base_type == 2) && (kind == 1 || kind == 2);
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make-large-tree: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

// Boards go out in large blocks: one write per few thousand records. No
// shape (texts) is the boards of TextsBoardImage.
std::uint64_t WriteBoards(const fs::path& path, std::uint64_t count, const Shape* shape) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "make-large-tree: cannot create %s\n", path.string().c_str());
    std::exit(1);
  }
  constexpr std::size_t kBlock = 4u << 20;
  std::string block;
  block.reserve(kBlock + 505);
  Random random{12345};
  std::uint64_t converted = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint32_t index = static_cast<std::uint32_t>(i);
    std::string image = shape ? BoardImage(BoardFor(random, index, *shape))
                              : TextsBoardImage(random, index);
    converted += Converted(static_cast<std::uint8_t>(image[65]),
                           static_cast<std::uint8_t>(image[66]));
    block += image;
    if (block.size() >= kBlock || i + 1 == count) {
      if (std::fwrite(block.data(), 1, block.size(), file) != block.size()) {
        std::fprintf(stderr, "make-large-tree: %s: %s\n", path.string().c_str(),
                     std::strerror(errno));
        std::exit(1);
      }
      block.clear();
    }
  }
  if (std::fclose(file) != 0) {
    std::fprintf(stderr, "make-large-tree: cannot close %s\n", path.string().c_str());
    std::exit(1);
  }
  return converted;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "Usage: make-large-tree DIR N [converting|mixed|texts]\n");
    return 2;
  }
  std::string shape_name = argc == 4 ? argv[3] : "converting";
  if (shape_name != "converting" && shape_name != "mixed" && shape_name != "texts") {
    std::fprintf(stderr, "make-large-tree: SHAPE is converting, mixed or texts\n");
    return 2;
  }
  const Shape* shape = shape_name == "mixed"        ? &kMixed
                       : shape_name == "converting" ? &kConverting
                                                    : nullptr;
  char* end = nullptr;
  unsigned long long count = std::strtoull(argv[2], &end, 10);
  if (*end != 0 || count > 10'000'000ull) {
    std::fprintf(stderr, "make-large-tree: N must be a number up to 10000000\n");
    return 2;
  }
  fs::path root = fs::absolute(argv[1]).lexically_normal();
  if (!root.has_filename()) root = root.parent_path();
  fs::create_directories(root / "BBS" / "DFILES");
  fs::create_directories(root / "FD");
  fs::remove(root / "FD" / "FOLDER.FD");

  WriteWhole(root / "QORVIN.CFG", "DRIVE_C " + root.string() +
                                      "\r\nFOLDER_PATH C:\\FD\r\nINCLUDE_LOCAL\r\n"
                                      "INCLUDE_PASSWORD\r\n");
  FixtureStatus status;
  status.board_list_dir = "C:\\BBS\\DFILES\\";
  WriteWhole(root / "BBS" / "STATUS.DAT", StatusDatImage(status));
  WriteWhole(root / "FD" / "SETUP.FD", SetupFdImage(shape ? FullSetup() : TextsSetup()));
  std::uint64_t converted = WriteBoards(root / "BBS" / "DFILES" / "MBOARDS.DAT", count, shape);
  // The one line the benchmark script reads: how many folders to expect.
  std::printf("%llu\n", static_cast<unsigned long long>(converted));
  return 0;
}
