// Sends each console operation to the realisation in use.
#include "host/console_host.h"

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

void HostMessageText(std::string_view text) {
  switch (host_kind) {
    case ConsoleHostKind::Memory: MemoryMessageText(text); break;
    case ConsoleHostKind::Headless: HeadlessMessageText(text); break;
    case ConsoleHostKind::Terminal: TerminalMessageText(text); break;
  }
}

void HostBell() {
  switch (host_kind) {
    case ConsoleHostKind::Memory: MemoryBell(); break;
    case ConsoleHostKind::Headless: break;  // a log has no bell
    case ConsoleHostKind::Terminal: TerminalBell(); break;
  }
}

void HostPause(unsigned milliseconds) {
  switch (host_kind) {
    case ConsoleHostKind::Memory: MemoryPause(milliseconds); break;
    case ConsoleHostKind::Headless: break;  // nobody is reading a screen
    case ConsoleHostKind::Terminal: TerminalPause(milliseconds); break;
  }
}

bool HostKeyPending() {
  switch (host_kind) {
    case ConsoleHostKind::Memory: return MemoryKeyPending();
    case ConsoleHostKind::Headless: return false;
    case ConsoleHostKind::Terminal: return TerminalKeyPending();
  }
  return false;
}

int HostReadKey() {
  switch (host_kind) {
    case ConsoleHostKind::Memory: return MemoryReadKey();
    case ConsoleHostKind::Headless: return -1;
    case ConsoleHostKind::Terminal: return TerminalReadKey();
  }
  return -1;
}

void HostCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  switch (host_kind) {
    case ConsoleHostKind::Memory: MemoryCursorShape(start_line, end_line); break;
    case ConsoleHostKind::Headless: break;
    case ConsoleHostKind::Terminal: TerminalCursorShape(start_line, end_line); break;
  }
}
