// The text console: the operations on the screen's cells (host/
// console_cells.h) by which every screen of the program is drawn; the host
// layer (host/console_host.h) shows the result on a terminal, in a log, or
// nowhere.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/console_cells.h"

// The colours of the 16-colour text palette that the screens use by name.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kGreen = 2;
constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kLightGrey = 7;
constexpr std::uint8_t kDarkGrey = 8;
constexpr std::uint8_t kLightGreen = 10;
constexpr std::uint8_t kWhite = 15;

// A fresh screen in the colours that the program starts with.
void ConsoleReset(std::uint8_t text_color, std::uint8_t background);

// Refuses, without a word, a rectangle that is not inside the screen.
void ConsoleSetWindow(int x1, int y1, int x2, int y2);
void ConsoleSetTextColor(std::uint8_t color);   // 0 to 15
void ConsoleSetBackground(std::uint8_t color);  // 0 to 7
void ConsoleClear();
// Writes a message: wraps at the window's right edge, scrolls at its bottom;
// BEL rings, 8 backspaces, 10 feeds a line, 13 returns.
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);  // text, then 13 and 10
// The word that ends the open line once the run's result is in place
// ("Done!"; a literal), noted before it is put in place: a signal that
// ends the run after that, before the word is written, writes it itself.
void ConsoleNoteResultWord(std::string_view word);
// Writes the noted word as ConsoleWriteLine writes a text.
void ConsoleWriteResultWord();
// Writes screen art (boxes, banners) exactly as ConsoleWrite does; only a
// realisation without a screen tells the two apart, and leaves art out.
void ConsoleDraw(std::string_view text);
void ConsolePause(unsigned milliseconds);
// Shows the screen as it stands now, without waiting: a terminal paints
// otherwise only when the program waits or reads a key, so a line written
// before a long step would stay unseen until the step ends.
void ConsoleShow();
// A note for the moment, no message: painted at the cursor in the current
// colours and shown at once, cut at the window's right edge, the cursor
// left where it stands; a headless run never prints it. ConsoleEraseNote
// puts back what it covered. One note at a time.
void ConsoleShowNote(std::string_view text);
void ConsoleEraseNote();
bool ConsoleKeyPending();
// A key without a character code reads as 0, its scan code on the next read.
std::uint8_t ConsoleReadKey();
void ConsoleSetCursorShape(std::uint8_t start_line, std::uint8_t end_line);

// The glyphs of one screen row, for tests and diagnostics.
std::string_view ConsoleRowText(int row);
