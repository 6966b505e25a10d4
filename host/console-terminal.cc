// HOST LAYER. Placeholder until the terminal realisation lands: reports the
// terminal as not drivable, so every run takes the headless realisation.
#include "host/console_terminal.h"

bool TerminalStart() { return false; }
void TerminalFinish() {}
void TerminalFinishFromSignal() {}
void TerminalMessageText(std::string_view) {}
void TerminalBell() {}
void TerminalPause(unsigned) {}
bool TerminalKeyPending() { return false; }
int TerminalReadKey() { return -1; }
void TerminalCursorShape(std::uint8_t, std::uint8_t) {}
