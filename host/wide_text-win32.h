// Texts on their way to and from the wide-character
// API: host paths are UTF-8 inside the program, UTF-16 at the system.
#pragma once

#include <cstddef>
#include <string_view>

// Room for the longest path the system takes (with the \\?\ prefix).
constexpr std::size_t kWidePathMax = 32768;

// False when the text does not fit (or is not well-formed UTF-8).
bool Utf8ToWide(std::string_view utf8, wchar_t* out, std::size_t capacity);
bool WideToUtf8(const wchar_t* wide, char* out, std::size_t capacity);
// The path handed to the file API for a UTF-8 host path: made absolute
// against the current directory, with `.`, `..` and slashes settled, and
// always with the prefix that lifts the 260-character limit (\\?\ for a
// drive, \\?\UNC\ for a share), so that no path derived from it (a
// temporary beside it) can reach that limit either. A path already in the
// \\?\ or \\.\ form is kept. False with the last error set.
bool WideFilePath(std::string_view utf8_path, wchar_t* out, std::size_t capacity);
// As much of a UTF-8 text as fits whole in `out`, for a console: each
// character as UTF-16 (a surrogate pair beyond U+FFFF), a line feed as CR
// LF, a byte that is no UTF-8 as U+FFFD. `taken` counts the bytes used;
// returns the UTF-16 units written (not terminated).
std::size_t Utf8ToConsoleText(std::string_view utf8, std::size_t* taken, wchar_t* out,
                              std::size_t capacity);
// As much of a UTF-8 text as `out` surely holds, in code page `page` (a
// console's output code page), cut between two characters: a character
// the page lacks as '?', never a look-alike that would read as another
// name; a byte that is no UTF-8 as '?' too. `taken` counts the bytes used;
// returns the bytes written, 0 (nothing taken) when the page cannot be
// written. `capacity` is at least 8.
std::size_t Utf8ToCodePage(std::string_view utf8, unsigned page, std::size_t* taken, char* out,
                           std::size_t capacity);
// A code page 437 text (a message) as UTF-16, as the screen shows it.
std::size_t Cp437ToWide(std::string_view text, wchar_t* out, std::size_t capacity);
