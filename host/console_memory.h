// The console realised in memory for tests: a virtual clock
// that pauses advance, keys scripted to arrive at given times, and a record
// of pauses, bells, cursor shapes and the message text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct MemoryConsole {
  std::uint64_t now_ms = 0;
  // Past this the clock is taken to be stuck in a wait that never ends.
  std::uint64_t limit_ms = 24ull * 3600 * 1000;

  struct ScriptedKey {
    std::uint64_t at_ms;
    std::uint8_t code;
  };
  static constexpr int kMaxKeys = 64;
  ScriptedKey keys[kMaxKeys] = {};
  int key_count = 0;
  int next_key = 0;  // keys before it have been read

  static constexpr int kMaxPauses = 8192;  // the longest wait in checks of 50 ms
  unsigned pauses[kMaxPauses] = {};
  int pause_count = 0;
  int bells = 0;
  int keys_read = 0;

  static constexpr int kMaxShapes = 1024;  // one per second of a long wait
  std::uint8_t shapes[kMaxShapes][2] = {};
  int shape_count = 0;

  std::string messages;  // what a headless run would print

  // Test observers: on_pause runs after each pause has advanced the clock,
  // on_message before a message's characters reach the cells, so that a
  // test can look at the screen at those moments.
  void (*on_pause)(unsigned milliseconds) = nullptr;
  void (*on_message)(std::string_view text) = nullptr;
};

// The memory console is TheHost.memory (host_state.h).
// A fresh memory console (and a fresh screen, light grey on black).
void MemoryConsoleReset();
// A key with a character code, pending from at_ms on.
void MemoryConsoleAddKey(std::uint64_t at_ms, std::uint8_t code);
// A key without one (function or cursor key): reads as 0, then scan_code.
void MemoryConsoleAddScanKey(std::uint64_t at_ms, std::uint8_t scan_code);
// Keys scripted but never read.
int MemoryConsoleUnreadKeys();

// The realisation's side of the console operations (console_host.cc).
void MemoryMessageText(std::string_view text);
void MemoryBell();
void MemoryPause(unsigned milliseconds);
bool MemoryKeyPending();
int MemoryReadKey();
void MemoryCursorShape(std::uint8_t start_line, std::uint8_t end_line);

// The headless rendering of message text: BEL, CR and backspace left out,
// each line feed a newline.
void AppendPlainText(std::string_view text, std::string& out);
