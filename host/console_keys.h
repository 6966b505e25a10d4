// Keys as DOS reads them: the second code of a key without a
// character code, by key and modifiers as the PC BIOS gives it, and the
// escape sequences by which terminals send such keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The keys of a PC keyboard that have no character code of their own.
enum class PcKey : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  Center,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Tab,  // has a character code; only Shift, Ctrl and Alt with it have none
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// Modifier bits, as terminals count them: their escape sequences carry
// 1 plus these bits as a parameter.
constexpr std::uint8_t kShiftKey = 1;
constexpr std::uint8_t kAltKey = 2;
constexpr std::uint8_t kCtrlKey = 4;

// What one key reads as: its character code, or 0 and then `scan`.
struct DosKey {
  std::uint8_t code;
  std::uint8_t scan;  // only when code is 0; 0 where DOS has none
};

// The scan code of a key with modifiers; Alt counts before Ctrl before
// Shift, as on the BIOS; 0 where DOS has none.
std::uint8_t DosScanCode(PcKey key, std::uint8_t modifiers);
// Alt with a character key (ASCII), Alt+X reads as 0 then 0x2D; 0 where
// DOS has none.
std::uint8_t DosAltScanCode(std::uint32_t character);

// The DOS character of a key of the Windows console by its virtual key:
// Esc, Enter, Tab and Backspace, whose virtual keys are their character
// codes; 0 for any other. Some consoles report these keys with no
// character, and DOS still reads them as one.
std::uint8_t DosCharacterOfVirtualKey(std::uint16_t virtual_key);

// Of bytes that begin with ESC [ or ESC O: the length of the whole
// sequence up to its final byte, or 0 while it may still go on.
std::size_t EscapeSequenceLength(std::string_view bytes);
// The key a sequence stands for: a cursor, editing or function key with
// the modifiers the sequence carries, a key of the keypad, or no key DOS
// knows (0 then 0). A sequence cut after ESC [ or ESC O is Alt with that
// letter.
DosKey DosKeyOfSequence(std::string_view bytes);
