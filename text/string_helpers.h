// The text operations every subsystem uses: trimming, upper-casing,
// padding and centring, decimal numbers, network addresses, FileExists.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/dos_files.h"
#include "text/str.h"

// Only the space (32) counts as a blank; tabs are ordinary characters.
Text TrimLeft(std::string_view text);
Text TrimRight(std::string_view text);
// Upper-cases a to z only; code page 437 letters stay as they are.
Text UpperCase(std::string_view text);
inline char UpperCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
// Adds spaces in front (padLeft) or behind up to width; never cuts.
Text PadString(std::string_view text, std::size_t width, bool padLeft);
// Adds width - length + 1 spaces, alternating sides, the first in front when
// startLeft; a text longer than width comes back unchanged.
Text CenterString(std::string_view text, std::size_t width, bool startLeft);
Text IntToStr(std::int32_t value);
// zone:net/node.point, the point always written.
Text FormatAddress(std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint16_t point);
// True when the file can be opened for reading and closed again, or is
// behind a symbolic link that the host layer refuses to follow; `charset`
// is that of the path's text.
bool FileExists(std::string_view path, DosCharset charset = DosCharset::Host);
