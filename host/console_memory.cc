// The in-memory console of the tests.
#include "host/console_memory.h"

#include <stdexcept>

#include "host/console_cells.h"
#include "host/console_host.h"
#include "host/host_state.h"

// Plays the console for tests out of one shared record, TheHost.memory: scripted keys are read
// from it, and message text, bells, pauses and cursor shapes are noted in it. Time is virtual,
// moved on by pauses and by reads of keys not yet due, so no wait takes real time. The reset comes
// first, since it replaces the record, dropping earlier keys and observers.
void MemoryConsoleReset() {
  TheHost.memory = MemoryConsole();
  ResetConsoleCells(7, 0);  // DOS's own start colours: light grey on black
  HostConsoleStart(ConsoleHostKind::Memory);
}

void AppendPlainText(std::string_view text, std::string& out) {
  for (char c : text) {
    if (c == 7 || c == 8 || c == 13) continue;
    out.push_back(c == 10 ? '\n' : c);
  }
}

void MemoryConsoleAddKey(std::uint64_t at_ms, std::uint8_t code) {
  MemoryConsole& m = TheHost.memory;
  // Keys are read in the order added, not by time, and one past the 64th is dropped silently.
  if (m.key_count < MemoryConsole::kMaxKeys) m.keys[m.key_count++] = {at_ms, code};
}

void MemoryConsoleAddScanKey(std::uint64_t at_ms, std::uint8_t scan_code) {
  MemoryConsoleAddKey(at_ms, 0);
  MemoryConsoleAddKey(at_ms, scan_code);
}

int MemoryConsoleUnreadKeys() { return TheHost.memory.key_count - TheHost.memory.next_key; }

void MemoryMessageText(std::string_view text) {
  AppendPlainText(text, TheHost.memory.messages);
  if (TheHost.memory.on_message) TheHost.memory.on_message(text);
}

void MemoryBell() { ++TheHost.memory.bells; }

void MemoryPause(unsigned milliseconds) {
  MemoryConsole& m = TheHost.memory;
  // The count runs on past the array, so it can exceed the number of pauses stored.
  if (m.pause_count < MemoryConsole::kMaxPauses) m.pauses[m.pause_count] = milliseconds;
  ++m.pause_count;
  m.now_ms += milliseconds;
  if (m.now_ms > m.limit_ms)
    throw std::runtime_error("virtual clock ran past its limit: a wait never ends");
  if (m.on_pause) m.on_pause(milliseconds);
}

bool MemoryKeyPending() {
  const MemoryConsole& m = TheHost.memory;
  return m.next_key < m.key_count && m.keys[m.next_key].at_ms <= m.now_ms;
}

int MemoryReadKey() {
  MemoryConsole& m = TheHost.memory;
  if (m.next_key >= m.key_count) throw std::runtime_error("a key was read but none is scripted");
  const MemoryConsole::ScriptedKey& key = m.keys[m.next_key++];
  // With the clock at 200, a key due at 500 moves it to 500; one due at 100 leaves it.
  if (key.at_ms > m.now_ms) m.now_ms = key.at_ms;  // waiting for it
  ++m.keys_read;
  return key.code;
}

void MemoryCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  MemoryConsole& m = TheHost.memory;
  // Shapes past the 1024th are counted but not stored.
  if (m.shape_count < MemoryConsole::kMaxShapes) {
    m.shapes[m.shape_count][0] = start_line;
    m.shapes[m.shape_count][1] = end_line;
  }
  ++m.shape_count;
}
