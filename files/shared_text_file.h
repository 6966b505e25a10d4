// A text file read line by line through a 128-byte buffer, opened for
// reading with nothing denied to other programs (QORVIN.CFG).
#pragma once

#include <cstdint>
#include <string_view>

#include "host/dos_files.h"
#include "text/cp437.h"
#include "text/str.h"

enum class TextFileState : std::uint8_t { Closed, Reading };

struct SharedTextFile {
  Str<64> name;
  DosHandle handle = kNoHandle;
  TextFileState state = TextFileState::Closed;
  std::uint8_t buffer[128] = {};
  std::uint8_t end = 0;       // valid bytes in the buffer
  std::uint8_t position = 0;  // next byte to deliver
  bool data_ended = false;    // a fill delivered nothing
  // The last line read was longer than asked for, by more than blanks.
  bool line_cut = false;
  // Every byte read so far, lines cut short and line ends included: what
  // decides the character set of the whole text.
  Utf8Scan scan;
};

// A new, closed file of that name.
void InitSharedTextFile(SharedTextFile& file, std::string_view name);
std::uint16_t OpenForReading(SharedTextFile& file);
// The next line, up to CR, LF or Ctrl-Z, cut to max_length; the rest of the
// line and its line end (CR, LF, or CR LF as one) are skipped, and
// line_cut tells whether that rest held anything but blanks (which a
// trimmed value loses anyway).
std::uint16_t ReadLine(SharedTextFile& file, std::size_t max_length, Text* line);
bool AtEnd(SharedTextFile& file);
std::uint16_t Close(SharedTextFile& file);
