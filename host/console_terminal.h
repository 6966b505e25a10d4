// The console on a real screen: a terminal through ncursesw on POSIX, a
// Windows console on Windows (console-posix.cc, console-win32.cc).
#pragma once

#include <cstdint>
#include <string_view>

// False when the terminal cannot be driven (TERM unset or dumb, no tty).
bool TerminalStart();
void TerminalFinish();
void TerminalFinishFromSignal();
void TerminalMessageText(std::string_view text);
void TerminalBell();
void TerminalPause(unsigned milliseconds);
void TerminalRefresh();
bool TerminalKeyPending();
int TerminalReadKey();
void TerminalCursorShape(std::uint8_t start_line, std::uint8_t end_line);
