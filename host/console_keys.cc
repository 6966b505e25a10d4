// The DOS codes of keys and the decoding of terminal escape
// sequences into them.
#include "host/console_keys.h"

namespace {

constexpr char kEsc = 27;

// Per key, the scan code alone and with Shift, Ctrl and Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr ScanCodes kScanCodes[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4C, 0x00, 0x8F, 0x00},  // Center (keypad 5)
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PageUp
    {0x51, 0x51, 0x76, 0xA1},  // PageDown
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x00, 0x0F, 0x94, 0xA5},  // Tab
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
};
static_assert(sizeof kScanCodes / sizeof kScanCodes[0] == static_cast<int>(PcKey::F12) + 1);

// Alt with a letter gives the scan code of the letter's key.
constexpr std::uint8_t kAltLetter[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

struct AltCharacter {
  char character;
  std::uint8_t scan;
};
constexpr AltCharacter kAltOthers[] = {
    {'1', 0x78},  {'2', 0x79},  {'3', 0x7A}, {'4', 0x7B},  {'5', 0x7C}, {'6', 0x7D}, {'7', 0x7E},
    {'8', 0x7F},  {'9', 0x80},  {'0', 0x81}, {'-', 0x82},  {'=', 0x83}, {'[', 0x1A}, {']', 0x1B},
    {';', 0x27},  {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35},
    {kEsc, 0x01}, {8, 0x0E},    {127, 0x0E}, {13, 0x1C},   {10, 0x1C},  {9, 0xA5},
};

// The keys that type a control character of their own, by virtual key
// (VK_BACK, VK_TAB, VK_RETURN, VK_ESCAPE): the same numbers.
constexpr std::uint8_t kVirtualKeyCharacters[] = {8, 9, 13, kEsc};

// The key of a CSI sequence ending in "~" (and in rxvt's "^", "$", "@"),
// by its first parameter.
struct NumberedKey {
  int number;
  PcKey key;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, PcKey::Home},   {2, PcKey::Insert},   {3, PcKey::Delete}, {4, PcKey::End},
    {5, PcKey::PageUp}, {6, PcKey::PageDown}, {7, PcKey::Home},   {8, PcKey::End},
    {11, PcKey::F1},    {12, PcKey::F2},      {13, PcKey::F3},    {14, PcKey::F4},
    {15, PcKey::F5},    {17, PcKey::F6},      {18, PcKey::F7},    {19, PcKey::F8},
    {20, PcKey::F9},    {21, PcKey::F10},     {23, PcKey::F11},   {24, PcKey::F12},
};

// The key of a sequence that ends in a letter (ESC [ 1;5 H, ESC O A).
struct LetterKey {
  char letter;
  PcKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', PcKey::Up},     {'B', PcKey::Down}, {'C', PcKey::Right}, {'D', PcKey::Left},
    {'E', PcKey::Center}, {'F', PcKey::End},  {'H', PcKey::Home},  {'P', PcKey::F1},
    {'Q', PcKey::F2},     {'R', PcKey::F3},   {'S', PcKey::F4},
};

// The keypad in application mode sends ESC O and a letter for a character.
constexpr std::string_view kKeypadLetters = "jklmnopqrstuvwxyMX";
constexpr std::string_view kKeypadCharacters = "*+,-./0123456789\r=";

bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }
bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

DosKey Scan(std::uint8_t scan) { return DosKey{0, scan}; }
DosKey Scan(PcKey key, std::uint8_t modifiers) { return Scan(DosScanCode(key, modifiers)); }

// The parameters of a sequence: its first two numbers, 0 when absent.
struct Parameters {
  int first = 0;
  int second = 0;
  bool any = false;
};

Parameters ParametersOf(std::string_view text) {
  Parameters p;
  int* into = &p.first;
  for (char c : text) {
    if (IsDigit(c)) {
      p.any = true;
      if (*into < 1000) *into = *into * 10 + (c - '0');
    } else if (c == ';' && into == &p.first) {
      into = &p.second;
    }
  }
  return p;
}

// A modifier parameter counts 1 plus the modifier bits.
std::uint8_t ModifiersOf(int parameter) {
  return parameter > 1 ? static_cast<std::uint8_t>((parameter - 1) & 7) : 0;
}

bool LetterKeyOf(char letter, PcKey& key) {
  for (const LetterKey& k : kLetterKeys)
    if (k.letter == letter) {
      key = k.key;
      return true;
    }
  return false;
}

DosKey CsiKey(std::string_view body, char final_byte) {
  Parameters p = ParametersOf(body);
  PcKey key;
  if (!body.empty() && body[0] == '[') {
    // The Linux console: ESC [ [ A to E are F1 to F5.
    if (final_byte >= 'A' && final_byte <= 'E')
      return Scan(static_cast<PcKey>(static_cast<int>(PcKey::F1) + (final_byte - 'A')), 0);
    return DosKey{0, 0};
  }
  if (LetterKeyOf(final_byte, key)) return Scan(key, ModifiersOf(p.second));
  if (final_byte == 'Z') return Scan(PcKey::Tab, kShiftKey);
  // rxvt: lower-case letters are the arrows with Shift.
  if (!p.any && final_byte >= 'a' && final_byte <= 'd') {
    if (LetterKeyOf(static_cast<char>(final_byte - 'a' + 'A'), key)) return Scan(key, kShiftKey);
  }
  std::uint8_t modifiers;
  switch (final_byte) {
    case '~': modifiers = ModifiersOf(p.second); break;
    case '$': modifiers = kShiftKey; break;  // rxvt
    case '^': modifiers = kCtrlKey; break;
    case '@': modifiers = kCtrlKey | kShiftKey; break;
    default: return DosKey{0, 0};
  }
  for (const NumberedKey& k : kNumberedKeys)
    if (k.number == p.first) return Scan(k.key, modifiers);
  return DosKey{0, 0};
}

DosKey Ss3Key(std::string_view body, char final_byte) {
  std::size_t at = kKeypadLetters.find(final_byte);
  if (at != std::string_view::npos && body.empty())
    return DosKey{static_cast<std::uint8_t>(kKeypadCharacters[at]), 0};
  PcKey key;
  // Some send the modifier as ESC O 5 A.
  std::uint8_t modifiers = ModifiersOf(ParametersOf(body).first);
  if (LetterKeyOf(final_byte, key)) return Scan(key, modifiers);
  // rxvt: lower-case letters are the arrows with Ctrl.
  if (body.empty() && final_byte >= 'a' && final_byte <= 'd') {
    if (LetterKeyOf(static_cast<char>(final_byte - 'a' + 'A'), key)) return Scan(key, kCtrlKey);
  }
  return DosKey{0, 0};
}

}  // namespace

std::uint8_t DosScanCode(PcKey key, std::uint8_t modifiers) {
  const ScanCodes& codes = kScanCodes[static_cast<int>(key)];
  if (modifiers & kAltKey) return codes.alt;
  if (modifiers & kCtrlKey) return codes.ctrl;
  if (modifiers & kShiftKey) return codes.shift;
  return codes.plain;
}

std::uint8_t DosAltScanCode(std::uint32_t character) {
  if (character >= 'a' && character <= 'z') return kAltLetter[character - 'a'];
  if (character >= 'A' && character <= 'Z') return kAltLetter[character - 'A'];
  for (const AltCharacter& a : kAltOthers)
    if (static_cast<std::uint8_t>(a.character) == character) return a.scan;
  return 0;
}

std::uint8_t DosCharacterOfVirtualKey(std::uint16_t virtual_key) {
  for (std::uint8_t character : kVirtualKeyCharacters)
    if (virtual_key == character) return character;
  return 0;
}

std::size_t EscapeSequenceLength(std::string_view bytes) {
  if (bytes.size() < 3) return 0;
  if (bytes[1] == 'O') {
    // ESC O, an optional modifier, one final byte.
    for (std::size_t i = 2; i < bytes.size(); ++i) {
      if (IsFinal(bytes[i])) return i + 1;
      if (!IsDigit(bytes[i]) && bytes[i] != ';') return i;  // broken off
    }
    return 0;
  }
  // The Linux console's ESC [ [ and one letter.
  if (bytes[2] == '[') return bytes.size() >= 4 ? 4 : 0;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (IsFinal(c)) return i + 1;
    // rxvt ends Shift+key with "$" right after the number.
    if (c == '$' && IsDigit(bytes[i - 1])) return i + 1;
    if (!IsParameter(c) && !IsIntermediate(c)) return i;  // broken off
  }
  return 0;
}

DosKey DosKeyOfSequence(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return DosKey{0, 0};
  char introducer = bytes[1];
  if (bytes.size() == 2) return Scan(DosAltScanCode(static_cast<std::uint8_t>(introducer)));
  char final_byte = bytes.back();
  std::string_view body = bytes.substr(2, bytes.size() - 3);
  if (EscapeSequenceLength(bytes) != bytes.size()) return DosKey{0, 0};
  if (introducer == '[') return CsiKey(body, final_byte);
  if (introducer == 'O') return Ss3Key(body, final_byte);
  return DosKey{0, 0};
}
