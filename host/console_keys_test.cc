// Tests of the DOS key codes and of the decoding of escape sequences.
#include "host/console_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConsoleKeysTest, ScanCodesOfKeysWithModifiersAreTheBiosCodes) {
  const struct {
    PcKey key;
    std::uint8_t modifiers;
    std::uint8_t scan;
    // clang-format off
  } cases[] = {
      {PcKey::Home, 0, 0x47},           {PcKey::Up, 0, 0x48},
      {PcKey::PageUp, 0, 0x49},         {PcKey::Left, 0, 0x4B},
      {PcKey::Center, 0, 0x4C},         {PcKey::Right, 0, 0x4D},
      {PcKey::End, 0, 0x4F},            {PcKey::Down, 0, 0x50},
      {PcKey::PageDown, 0, 0x51},       {PcKey::Insert, 0, 0x52},
      {PcKey::Delete, 0, 0x53},         {PcKey::F1, 0, 0x3B},
      {PcKey::F10, 0, 0x44},            {PcKey::F11, 0, 0x85},
      {PcKey::F12, 0, 0x86},
      // Shift leaves the grey keys as they are.
      {PcKey::Left, kShiftKey, 0x4B},   {PcKey::Home, kShiftKey, 0x47},
      {PcKey::Tab, kShiftKey, 0x0F},    {PcKey::F1, kShiftKey, 0x54},
      {PcKey::F12, kShiftKey, 0x88},
      {PcKey::Home, kCtrlKey, 0x77},    {PcKey::Left, kCtrlKey, 0x73},
      {PcKey::Right, kCtrlKey, 0x74},   {PcKey::End, kCtrlKey, 0x75},
      {PcKey::PageUp, kCtrlKey, 0x84},  {PcKey::PageDown, kCtrlKey, 0x76},
      {PcKey::Up, kCtrlKey, 0x8D},      {PcKey::Down, kCtrlKey, 0x91},
      {PcKey::Insert, kCtrlKey, 0x92},  {PcKey::Delete, kCtrlKey, 0x93},
      {PcKey::F1, kCtrlKey, 0x5E},      {PcKey::F11, kCtrlKey, 0x89},
      {PcKey::Tab, kCtrlKey, 0x94},
      {PcKey::Up, kAltKey, 0x98},       {PcKey::Left, kAltKey, 0x9B},
      {PcKey::PageDown, kAltKey, 0xA1}, {PcKey::F1, kAltKey, 0x68},
      {PcKey::F10, kAltKey, 0x71},      {PcKey::F12, kAltKey, 0x8C},
      // Alt before Ctrl before Shift.
      {PcKey::Home, kCtrlKey | kShiftKey, 0x77},
      {PcKey::F2, kAltKey | kShiftKey, 0x69},
      {PcKey::Left, kAltKey | kCtrlKey, 0x9B},
      // Where DOS has no code.
      {PcKey::Tab, 0, 0},               {PcKey::Center, kAltKey, 0},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(DosScanCode(c.key, c.modifiers), c.scan)
        << "key " << static_cast<int>(c.key) << " modifiers " << int{c.modifiers};
}

TEST(ConsoleKeysTest, AltWithACharacterGivesTheScanCodeOfItsKey) {
  const struct {
    std::uint32_t character;
    std::uint8_t scan;
    // clang-format off
  } cases[] = {
      {'x', 0x2D}, {'X', 0x2D}, {'q', 0x10}, {'a', 0x1E}, {'z', 0x2C}, {'m', 0x32},
      {'p', 0x19}, {'l', 0x26}, {'1', 0x78}, {'0', 0x81}, {'-', 0x82}, {'=', 0x83},
      {27, 0x01},  {127, 0x0E}, {13, 0x1C},
      // None in DOS: a blank, control characters, anything beyond ASCII.
      {' ', 0},    {1, 0},      {0xE9, 0},   {0x263A, 0},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(DosAltScanCode(c.character), c.scan) << c.character;
}

// Consoles that report Esc, Enter, Tab or Backspace without a character
// still give DOS that key's character; other keys have none to give.
TEST(ConsoleKeysTest, VirtualKeysOfControlCharactersGiveTheirCharacter) {
  const struct {
    std::uint16_t virtual_key;
    std::uint8_t character;
    // clang-format off
  } cases[] = {
      {0x1B, 27}, {0x0D, 13}, {0x09, 9}, {0x08, 8},
      // F1, Home, the letter A, the space bar, Delete and the Apps key.
      {0x70, 0},  {0x24, 0},  {0x41, 0}, {0x20, 0}, {0x2E, 0}, {0x5D, 0}, {0, 0},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(DosCharacterOfVirtualKey(c.virtual_key), c.character) << c.virtual_key;
}

TEST(ConsoleKeysTest, EscapeSequencesEndAtTheirFinalByte) {
  const struct {
    const char* bytes;
    std::size_t length;  // 0: may still go on
    // clang-format off
  } cases[] = {
      {"\033[", 0},          {"\033[1", 0},       {"\033[1;", 0},     {"\033[1;5", 0},
      {"\033[1;5H", 6},      {"\033[A", 3},       {"\033[15~", 5},    {"\033[15~x", 5},
      {"\033[Ax", 3},        {"\033[2$", 4},      {"\033[2^", 4},     {"\033[[", 0},
      {"\033[[A", 4},        {"\033O", 0},        {"\033OA", 3},      {"\033O5", 0},
      {"\033O5A", 4},        {"\033Ox", 3},
      // Broken off by a byte that cannot be in it: it ends before that byte.
      {"\033[1\033", 3},     {"\033[\r", 2},      {"\033O\033", 2},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(EscapeSequenceLength(c.bytes), c.length) << &c.bytes[1];
}

TEST(ConsoleKeysTest, SequencesDecodeToTheKeysTheyStandFor) {
  const struct {
    const char* bytes;
    std::uint8_t code, scan;
    // clang-format off
  } cases[] = {
      // xterm and most others, modifiers as 1 plus the bits.
      {"\033[A", 0, 0x48},     {"\033OA", 0, 0x48},       {"\033[1;2D", 0, 0x4B},
      {"\033[1;5D", 0, 0x73},  {"\033[1;5C", 0, 0x74},    {"\033[1;5H", 0, 0x77},
      {"\033[1;5F", 0, 0x75},  {"\033[5;5~", 0, 0x84},    {"\033[6;5~", 0, 0x76},
      {"\033[1;3A", 0, 0x98},  {"\033[1;6H", 0, 0x77},    {"\033[1;7D", 0, 0x9B},
      {"\033[3~", 0, 0x53},    {"\033[2;5~", 0, 0x92},    {"\033[15~", 0, 0x3F},
      {"\033[24;2~", 0, 0x88}, {"\033[1;2P", 0, 0x54},    {"\033OP", 0, 0x3B},
      {"\033O2P", 0, 0x54},    {"\033O5D", 0, 0x73},      {"\033[E", 0, 0x4C},
      {"\033[Z", 0, 0x0F},     {"\033[1~", 0, 0x47},      {"\033[4~", 0, 0x4F},
      // rxvt.
      {"\033[d", 0, 0x4B},     {"\033Od", 0, 0x73},       {"\033[7^", 0, 0x77},
      {"\033[2$", 0, 0x52},    {"\033[8@", 0, 0x75},
      // The Linux console.
      {"\033[[A", 0, 0x3B},    {"\033[[E", 0, 0x3F},
      // The keypad in application mode: characters.
      {"\033Oq", '1', 0},      {"\033OM", 13, 0},         {"\033Ok", '+', 0},
      // Sequences of no key DOS knows: 0 then 0.
      {"\033[99~", 0, 0},      {"\033[200~", 0, 0},       {"\033[~", 0, 0},
      {"\033[1;5", 0, 0},      {"\033[?1;2c", 0, 0},      {"\033[[1", 0, 0},
      {"\033O5q", 0, 0},       {"\033[1;5A\033", 0, 0},
      // Cut right after ESC [ or ESC O: Alt with that key.
      {"\033[", 0, 0x1A},      {"\033O", 0, 0x18},
  };
  // clang-format on
  for (const auto& c : cases) {
    DosKey key = DosKeyOfSequence(c.bytes);
    EXPECT_EQ(key.code, c.code) << &c.bytes[1];
    EXPECT_EQ(key.scan, c.scan) << &c.bytes[1];
  }
}

}  // namespace
