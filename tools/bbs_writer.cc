// Byte images of STATUS.DAT, SETUP.FD and MBOARDS.DAT records, laid out
// field by field from the BBS's and the mail processor's record layouts.
#include "tools/bbs_writer.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t kStatusSize = 6253;
constexpr std::size_t kSetupSize = 14699;
constexpr std::size_t kBoardSize = 505;

void PutByte(std::string& image, std::size_t offset, std::uint8_t value) {
  image.at(offset) = static_cast<char>(value);
}

void PutWord(std::string& image, std::size_t offset, std::uint16_t value) {
  PutByte(image, offset, static_cast<std::uint8_t>(value & 0xFF));
  PutByte(image, offset + 1, static_cast<std::uint8_t>(value >> 8));
}

// A length byte and the characters. A fixture text that does not fit its
// field is a mistake in the fixture, not something to cut quietly.
void PutLengthPrefixed(std::string& image, std::size_t offset, std::size_t field_size,
                       const std::string& text) {
  if (text.size() + 1 > field_size)
    throw std::invalid_argument("fixture text too long for its field: " + text);
  PutByte(image, offset, static_cast<std::uint8_t>(text.size()));
  image.replace(offset + 1, text.size(), text);
}

void PutAddress(std::string& image, std::size_t offset, const FixtureAddress& address) {
  PutWord(image, offset, address.zone);
  PutWord(image, offset + 2, address.net);
  PutWord(image, offset + 4, address.node);
  PutWord(image, offset + 6, address.point);
}

}  // namespace

std::string StatusDatImage(const FixtureStatus& status) {
  std::string image(kStatusSize, '\0');
  PutLengthPrefixed(image, 762, 52, status.alt_board_list_dir);
  PutLengthPrefixed(image, 814, 44, status.board_list_dir);
  PutByte(image, 3636, status.use_alt);
  return image;
}

std::string SetupFdImage(const FixtureSetup& setup) {
  std::string image(kSetupSize, '\0');
  for (int n = 1; n <= 20; ++n) {
    const std::string& origin = setup.origins[n - 1];
    if (origin.size() > 61)
      throw std::invalid_argument("origin line longer than 61 bytes: " + origin);
    image.replace(6499 + 61 * n, origin.size(), origin);  // the rest stays zero
  }
  for (int k = 0; k <= 10; ++k) PutAddress(image, 9976 + 8 * k, setup.addresses[k]);
  // Only the first byte of a user entry says whether the slot is in use.
  for (int n = 1; n <= 10; ++n)
    if (setup.users[n - 1]) PutByte(image, 10024 + 45 * n, 1);
  return image;
}

std::string BoardImage(const FixtureBoard& board, FixtureFill fill) {
  std::string image(kBoardSize, '\0');
  if (fill == FixtureFill::Noise)
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>('#' + i % 80);
  PutLengthPrefixed(image, 0, 65, board.name);
  PutByte(image, 65, board.kind);
  PutByte(image, 66, board.base_type);
  PutByte(image, 67, board.number);
  PutLengthPrefixed(image, 68, 65, board.message_path);
  PutLengthPrefixed(image, 133, 76, board.origin_line);
  PutLengthPrefixed(image, 209, 17, board.password);
  PutByte(image, 284, board.has_address ? 1 : 0);
  PutAddress(image, 464, board.address);
  return image;
}

FixtureBoard FixtureBoardOf(std::string name, std::uint8_t kind, std::uint8_t base_type) {
  FixtureBoard board;
  board.name = std::move(name);
  board.kind = kind;
  board.base_type = base_type;
  return board;
}
