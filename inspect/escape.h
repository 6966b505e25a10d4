// Text from the BBS's files and from the host, made safe to show: code page
// 437 to UTF-8, control characters visible, never a raw byte to a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Which characters the terminal output may use.
enum class OutputCharset : unsigned char {
  Utf8,   // code page 437's own glyphs
  Ascii,  // printable ASCII stand-ins only
};

// A CP437 text for the terminal: printable ASCII as it is, control codes in
// caret form (^C for 3, ^[ for ESC, ^@ for 0, ^? for 127), the upper half as
// its CP437 glyph. A colour code therefore reads as ^C and its character.
std::string VisibleCp437(std::string_view bytes, OutputCharset charset);
void AppendVisibleCp437(std::string& out, std::string_view bytes, OutputCharset charset);

// A host text (a path: UTF-8 as a rule, but any bytes): valid UTF-8 kept,
// control characters (C0, DEL, C1) and the bidirectional overrides and
// isolates in caret or \u form, stray bytes as \xNN.
std::string VisibleHost(std::string_view bytes, OutputCharset charset);
void AppendVisibleHost(std::string& out, std::string_view bytes, OutputCharset charset);

// A CP437 text as exact UTF-8 for JSON: codes 0 to 127 as themselves (the
// JSON writer escapes the controls), 128 to 255 as their CP437 characters.
std::string Cp437ToUtf8Text(std::string_view bytes);

// A host text as valid UTF-8: each byte that is not part of a valid
// sequence becomes U+FFFD.
std::string HostToUtf8Text(std::string_view bytes);

// Columns that a text made by the functions above takes on a terminal:
// every character of theirs is one column wide.
std::size_t DisplayWidth(std::string_view utf8);
// The text followed by blanks up to width columns (never cut).
std::string PadToWidth(std::string_view utf8, std::size_t width);
// The same in place: what `out` holds from `start` padded to width columns.
void PadFrom(std::string& out, std::size_t start, std::size_t width);
// A number in decimal, as std::to_string writes it, made in place.
void AppendDecimal(std::string& out, long long value);
