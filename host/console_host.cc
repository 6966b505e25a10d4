// Sends each console operation to the realisation in use.
#include "host/console_host.h"

#include <cstdint>
#include <string_view>

#include "host/console_headless.h"
#include "host/console_memory.h"
#include "host/console_terminal.h"

namespace {
ConsoleHostKind host_kind = ConsoleHostKind::Headless;
bool started = false;
}  // namespace

void HostConsoleStart(ConsoleHostKind kind) {
  if (kind == ConsoleHostKind::Terminal && !TerminalStart())
    kind = ConsoleHostKind::Headless;
  host_kind = kind;
  started = true;
}

ConsoleHostKind HostConsoleKind() { return host_kind; }

bool HostConsoleShowsScreen() { return host_kind != ConsoleHostKind::Headless; }

void HostConsoleFinish() {
  if (!started) return;
  started = false;
  if (host_kind == ConsoleHostKind::Terminal) TerminalFinish();
}

void HostConsoleFinishFromSignal() {
  if (started && host_kind == ConsoleHostKind::Terminal) TerminalFinishFromSignal();
  if (started && host_kind == ConsoleHostKind::Headless) HeadlessFinishFromSignal();
}

namespace {

// What the console model asks of the realisation in use.
enum class ConsoleOp : std::uint8_t {
  MessageText, Bell, Pause, KeyPending, ReadKey, CursorShape, Refresh
};

struct ConsoleCall {
  ConsoleOp op;
  std::string_view text = {};                 // MessageText
  unsigned milliseconds = 0;                  // Pause
  std::uint8_t start_line = 0, end_line = 0;  // CursorShape
};

constexpr int Route(ConsoleHostKind kind, ConsoleOp op) {
  return static_cast<int>(kind) * 8 + static_cast<int>(op);
}

// The one choice of realisation, by the realisation in use and the
// operation. A headless run has no bell, no screen to pause on and no
// keys: what is not listed does nothing, and no key ever comes.
int Realise(const ConsoleCall& c) {
  using K = ConsoleHostKind;
  using Op = ConsoleOp;
  switch (Route(host_kind, c.op)) {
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
    case Route(K::Terminal, Op::CursorShape):
      TerminalCursorShape(c.start_line, c.end_line);
      break;
    case Route(K::Terminal, Op::Refresh): TerminalRefresh(); break;
    default: return c.op == Op::ReadKey ? -1 : 0;
  }
  return 0;
}

}  // namespace

void HostMessageText(std::string_view text) { Realise({ConsoleOp::MessageText, text}); }

void HostBell() { Realise({ConsoleOp::Bell}); }

void HostPause(unsigned milliseconds) { Realise({ConsoleOp::Pause, {}, milliseconds}); }

void HostRefresh() { Realise({ConsoleOp::Refresh}); }

bool HostKeyPending() { return Realise({ConsoleOp::KeyPending}) != 0; }

int HostReadKey() { return Realise({ConsoleOp::ReadKey}); }

void HostCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  Realise({ConsoleOp::CursorShape, {}, 0, start_line, end_line});
}
