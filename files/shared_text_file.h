// A text file opened for reading with nothing denied to other programs and
// read whole into memory (QORVIN.CFG), and the lines of such a text.
#pragma once

#include <cstddef>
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
};

// A new, closed file of that name.
void InitSharedTextFile(SharedTextFile& file, std::string_view name);
std::uint16_t OpenForReading(SharedTextFile& file);
// Reads the open file from where it stands to its end into `bytes`; `*size`
// the bytes held. `*too_large` when the file goes on past `capacity` bytes
// and no Ctrl-Z among them ends its text first (the rest would count). The
// status of a failed read, else 0.
std::uint16_t ReadWholeText(SharedTextFile& file, std::uint8_t* bytes, std::size_t capacity,
                            std::size_t* size, bool* too_large);
std::uint16_t Close(SharedTextFile& file);

// The lines of a text held in memory, read one after another.
struct TextLines {
  const std::uint8_t* text = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;  // next byte to deliver
  // The last line read was longer than asked for, by more than blanks.
  bool line_cut = false;
  // Every byte read so far, lines cut short and line ends included: what
  // decides the character set of the whole text.
  Utf8Scan scan;
};

void BeginTextLines(TextLines& lines, const std::uint8_t* text, std::size_t size);
// The next line, up to CR, LF or Ctrl-Z, cut to max_length; the rest of the
// line and its line end (CR, LF, or CR LF as one) are skipped, and
// line_cut tells whether that rest held anything but blanks (which a
// trimmed value loses anyway).
Text ReadLine(TextLines& lines, std::size_t max_length);
// True at a Ctrl-Z or the text's end: nothing after the first Ctrl-Z is read.
bool AtEnd(const TextLines& lines);
