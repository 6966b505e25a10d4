// Keys of the Windows console as DOS reads them: the virtual key and the
// modifiers decide, since the console's scan code is the key's make code.
#include "host/console-win32.h"

#include <gtest/gtest.h>

namespace {

// Feeds made-up key events straight to ConsoleKeyToDos, so no console needs to be open. One table
// pairs events with the character code and scan code expected of them; a second test covers keys
// that must be refused.
constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED;
// Both bits are needed: with a character present they clear the modifiers, so AltGr+Q gives '@'
// and not the scan code of Alt+Q.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

TEST(ConsoleKeyToDos, ReadsAsTheBiosGivesTheKey) {
  struct Case {
    const char* name;
    WORD virtual_key;
    DWORD state;
    wchar_t character;
    int code, scan;
  } cases[] = {
      {"a", 'A', 0, L'a', 'a', 0},
      {"Shift+A", 'A', kShift, L'A', 'A', 0},
      {"Ctrl+C as a key", 'C', kCtrl, 3, 3, 0},
      {"Esc", VK_ESCAPE, 0, 27, 27, 0},
      {"Enter", VK_RETURN, 0, 13, 13, 0},
      {"Backspace", VK_BACK, 0, 8, 8, 0},
      {"Tab", VK_TAB, 0, 9, 9, 0},
      {"Shift+Tab", VK_TAB, kShift, 9, 0, 15},
      {"e acute in code page 437", 0, 0, L'\u00E9', 0x82, 0},
      {"a character code page 437 lacks", 0, 0, L'\u20AC', '?', 0},
      {"F1", VK_F1, 0, 0, 0, 0x3B},
      {"Shift+F1", VK_F1, kShift, 0, 0, 0x54},
      {"Ctrl+F10", VK_F10, kCtrl, 0, 0, 0x67},
      {"Alt+F12", VK_F12, kAlt, 0, 0, 0x8C},
      {"Home", VK_HOME, 0, 0, 0, 0x47},
      {"Ctrl+Home", VK_HOME, kCtrl, 0, 0, 0x77},
      {"Shift+Left", VK_LEFT, kShift, 0, 0, 0x4B},
      {"Ctrl+Right", VK_RIGHT, RIGHT_CTRL_PRESSED, 0, 0, 0x74},
      {"Delete", VK_DELETE, 0, 0, 0, 0x53},
      {"Alt+X", 'X', kAlt, L'x', 0, 0x2D},
      {"Alt+1", '1', RIGHT_ALT_PRESSED, L'1', 0, 0x78},
      {"AltGr+Q types @", 'Q', kAltGr, L'@', '@', 0},
      {"a key without any DOS code", VK_APPS, 0, 0, 0, 0},
      // As Wine's console under tmux reports them: no character.
      {"Esc without its character", VK_ESCAPE, 0, 0, 27, 0},
      {"Enter without its character", VK_RETURN, 0, 0, 13, 0},
      {"Tab without its character", VK_TAB, 0, 0, 9, 0},
      {"Backspace without its character", VK_BACK, 0, 0, 8, 0},
      {"Shift+Tab without its character", VK_TAB, kShift, 0, 0, 15},
      {"Alt+Esc", VK_ESCAPE, kAlt, 0, 0, 0x01},
      {"Alt+Backspace", VK_BACK, kAlt, 8, 0, 0x0E},
  };
  for (const Case& c : cases) {
    // No case expects 0xFF, so a call that returns true without filling the key fails the
    // comparison.
    DosKey key{0xFF, 0xFF};
    // A refused key leaves nothing to compare, so this ends the test, while the EXPECT checks let
    // later cases run.
    ASSERT_TRUE(ConsoleKeyToDos(c.virtual_key, c.state, c.character, &key)) << c.name;
    EXPECT_EQ(key.code, c.code) << c.name;
    // The scan code counts only when the character code is 0, as in KeyOf.
    if (c.code == 0) {
      EXPECT_EQ(key.scan, c.scan) << c.name;
    }
  }
}

TEST(ConsoleKeyToDos, AModifierAloneIsNoKey) {
  DosKey key{};
  // Past the modifier check every path returns true, so without it a lone Shift would end a wait
  // for a key.
  for (WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_CAPITAL, VK_NUMLOCK})
    EXPECT_FALSE(ConsoleKeyToDos(modifier, kShift, 0, &key)) << modifier;
}

}  // namespace
