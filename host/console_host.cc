// Sends each console operation to the realisation in use.
#include "host/console_host.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/console_headless.h"
#include "host/console_memory.h"
#include "host/console_terminal.h"
#include "host/host_state.h"
#include "host/process.h"

namespace {

// The result word until it is written; its length is set after its bytes,
// for a signal handler.
std::string_view ResultWord() {
  const ConsoleHostState& console = TheHost.console;
  return {console.result_word, static_cast<std::size_t>(console.result_word_length)};
}

}  // namespace

// A terminal that cannot be started falls back to Headless, so the stored kind may differ from the
// one asked for. The started flag is set last: until then both finish functions return without
// acting on the kind.
void HostConsoleStart(ConsoleHostKind kind) {
  if (kind == ConsoleHostKind::Terminal && !TerminalStart()) kind = ConsoleHostKind::Headless;
  TheHost.console.kind = kind;
  TheHost.console.result_word_length = 0;
  HeadlessStart();
  TheHost.console.started = true;
}

ConsoleHostKind HostConsoleKind() { return TheHost.console.kind; }

// Memory counts as showing a screen too, though nothing is painted on a terminal.
bool HostConsoleShowsScreen() { return TheHost.console.kind != ConsoleHostKind::Headless; }

void HostConsoleFinish() {
  if (!TheHost.console.started) return;
  // Cleared before the terminal is given back, so a further finish call returns at once.
  TheHost.console.started = false;
  if (TheHost.console.kind == ConsoleHostKind::Terminal) TerminalFinish();
}

// With result_in_place, a result word noted but not yet written goes out before the console ends.
// In a headless run the word leaves its line open, and the finish call after it ends that line.
void HostConsoleFinishFromSignal(bool result_in_place) {
  if (!TheHost.console.started) return;
  std::string_view word = result_in_place ? ResultWord() : std::string_view();
  if (TheHost.console.kind == ConsoleHostKind::Terminal) {
    if (!word.empty()) TerminalMessageText(word);  // the transcript after the screen
    TerminalFinishFromSignal();
  }
  if (TheHost.console.kind == ConsoleHostKind::Headless) {
    if (!word.empty()) HeadlessTextFromSignal(word);
    HeadlessFinishFromSignal();
  }
}

void HostConsoleNoteResultWord(std::string_view word) {
  // One byte of the array stays unused, and a longer word is cut to fit. No terminator is stored;
  // the length alone marks the end.
  std::size_t room = sizeof TheHost.console.result_word - 1;
  std::size_t n = word.size() < room ? word.size() : room;
  // Zero while the bytes are replaced, so the old length is not paired with the new word.
  TheHost.console.result_word_length = 0;
  std::memcpy(TheHost.console.result_word, word.data(), n);
  std::atomic_signal_fence(std::memory_order_release);  // the bytes before the length
  TheHost.console.result_word_length = static_cast<std::sig_atomic_t>(n);
}

namespace {

// What the console model asks of the realisation in use.
enum class ConsoleOp : std::uint8_t {
  MessageText,
  Bell,
  Pause,
  KeyPending,
  ReadKey,
  CursorShape,
  Refresh
};

// Callers fill this by position, as in {CursorShape, {}, 0, 6, 7}, so the order of the fields
// matters.
struct ConsoleCall {
  ConsoleOp op;
  std::string_view text = {};                 // MessageText
  unsigned milliseconds = 0;                  // Pause
  std::uint8_t start_line = 0, end_line = 0;  // CursorShape
};

// Packs both choices into one number that can serve as a case label: kind 1 with Pause (2) gives
// 10. The factor 8 leaves room for operations 0 to 7; an operation numbered 8 would collide with
// operation 0 of the next kind.
constexpr int Route(ConsoleHostKind kind, ConsoleOp op) {
  return static_cast<int>(kind) * 8 + static_cast<int>(op);
}

// The one choice of realisation, by the realisation in use and the
// operation. A headless run has no bell, no screen to pause on and no
// keys: what is not listed does nothing, and no key ever comes.
int Realise(const ConsoleCall& c) {
  using K = ConsoleHostKind;
  using Op = ConsoleOp;
  switch (Route(TheHost.console.kind, c.op)) {
    case Route(K::Memory, Op::MessageText): MemoryMessageText(c.text); break;
    case Route(K::Memory, Op::Bell): MemoryBell(); break;
    case Route(K::Memory, Op::Pause): MemoryPause(c.milliseconds); break;
    case Route(K::Memory, Op::KeyPending): return MemoryKeyPending();
    case Route(K::Memory, Op::ReadKey): return MemoryReadKey();
    case Route(K::Memory, Op::CursorShape): MemoryCursorShape(c.start_line, c.end_line); break;
    case Route(K::Headless, Op::MessageText): HeadlessMessageText(c.text); break;
    case Route(K::Terminal, Op::MessageText): TerminalMessageText(c.text); break;
    case Route(K::Terminal, Op::Bell): TerminalBell(); break;
    case Route(K::Terminal, Op::Pause): TerminalPause(c.milliseconds); break;
    case Route(K::Terminal, Op::KeyPending): return TerminalKeyPending();
    case Route(K::Terminal, Op::ReadKey): return TerminalReadKey();
    case Route(K::Terminal, Op::CursorShape): TerminalCursorShape(c.start_line, c.end_line); break;
    case Route(K::Terminal, Op::Refresh): TerminalRefresh(); break;
    // No key must be -1, because 0 is a valid read: a key without a character code. For
    // KeyPending, 0 means none waits.
    default: return c.op == Op::ReadKey ? -1 : 0;
  }
  return 0;
}

}  // namespace

void HostMessageText(std::string_view text) { Realise({ConsoleOp::MessageText, text}); }

void HostMessageResultWord() {
  // The noted word is at most one byte shorter than its array, so the two extra bytes always hold
  // the line end.
  char line[sizeof TheHost.console.result_word + 2];
  std::string_view word = ResultWord();
  std::memcpy(line, word.data(), word.size());
  std::memcpy(line + word.size(), "\r\n", 2);
  // End signals are held until the length is cleared; otherwise a handler running between the
  // write and the clearing would write the word a second time.
  HoldEndSignals();
  HostMessageText({line, word.size() + 2});
  TheHost.console.result_word_length = 0;
  ReleaseEndSignals();
}

void HostBell() { Realise({ConsoleOp::Bell}); }

void HostPause(unsigned milliseconds) { Realise({ConsoleOp::Pause, {}, milliseconds}); }

// Only the Terminal kind has a case for this; elsewhere it does nothing.
void HostRefresh() { Realise({ConsoleOp::Refresh}); }

bool HostKeyPending() { return Realise({ConsoleOp::KeyPending}) != 0; }

int HostReadKey() { return Realise({ConsoleOp::ReadKey}); }

void HostCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  Realise({ConsoleOp::CursorShape, {}, 0, start_line, end_line});
}
