// Where the console model meets the outside: a terminal, a
// plain log of the messages when there is no terminal, or memory for tests.
#pragma once

#include <cstdint>
#include <string_view>

enum class ConsoleHostKind : std::uint8_t {
  Memory,    // tests: a virtual clock and scripted keys (console_memory.h)
  Headless,  // no terminal: messages go to standard output as plain lines
  Terminal,  // the full screen: a terminal (console-posix.cc) or a Windows
             // console (console-win32.cc)
};

// Whether standard output is a terminal, so that the full screen can be
// drawn there.
bool HostStdoutIsTerminal();
// Picks the realisation and starts it on the screen model as it stands, so
// the caller resets the model first. Until then messages are plain lines.
void HostConsoleStart(ConsoleHostKind kind);
ConsoleHostKind HostConsoleKind();
// Whether anybody can see the screen's art: not in a headless run, whose
// plain lines hold only the messages.
bool HostConsoleShowsScreen();
// Gives the terminal back and flushes what is pending; safe to call twice.
void HostConsoleFinish();
// For signal handlers: only what is async-signal-safe. Once the run's
// result is in place, a noted result word not yet written is written
// first, so that the run's transcript says it succeeded.
void HostConsoleFinishFromSignal(bool result_in_place);

// The word that ends the open line once the run's result is in place
// ("Done!", plain characters, at most 15), noted before it is put in place.
void HostConsoleNoteResultWord(std::string_view word);
// Writes the noted word and the line's end as one message and forgets it,
// with the end signals held: a signal meanwhile would write it twice or
// not at all.
void HostMessageResultWord();

// Called by the console model.
void HostMessageText(std::string_view text);  // a message's characters
void HostBell();
void HostPause(unsigned milliseconds);
// Shows the screen as it stands now, without waiting (a terminal paints
// otherwise only when the program waits or reads a key).
void HostRefresh();
bool HostKeyPending();
int HostReadKey();  // a character code, or -1 when no key will ever come
void HostCursorShape(std::uint8_t start_line, std::uint8_t end_line);
