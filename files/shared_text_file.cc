// The share-aware text file and the lines of a text.
#include "files/shared_text_file.h"

#include <cstring>

#include "files/files_state.h"
#include "files/share_mode.h"

namespace {

// Reads a text file whole, then splits the bytes held in memory into lines. A SharedTextFile goes
// through InitSharedTextFile, OpenForReading, ReadWholeText and Close; the filled buffer then goes
// to BeginTextLines, and ReadLine is called until AtEnd. Opening and closing both leave the
// process-wide open mode at ReadWriteCompatible.
constexpr char kCtrlZ = 26;

// The next character without taking it; Ctrl-Z once the text has ended.
char Peek(const TextLines& lines) {
  if (lines.position >= lines.size) return kCtrlZ;
  return static_cast<char>(lines.text[lines.position]);
}

// The index is not checked here, so the caller must first have seen through Peek that a byte is
// left.
void Take(TextLines& lines) { ScanUtf8(lines.scan, lines.text[lines.position++]); }

}  // namespace

void InitSharedTextFile(SharedTextFile& file, std::string_view name) {
  file = SharedTextFile();
  file.name.assign(name);
}

std::uint16_t OpenForReading(SharedTextFile& file) {
  SetShareMode(ReadDenyNone);
  // Cleared first, since the status below may come from this field and must not carry an older
  // error.
  TheFiles.last_dos_error = 0;
  DosHandle handle = kNoHandle;
  std::uint16_t error = DosOpen(file.name, TheFiles.open_mode, &handle);
  if (error != 0) TheFiles.last_dos_error = error;
  file.handle = handle;
  std::uint16_t status = file.handle != kNoHandle ? 0 : TheFiles.last_dos_error;
  file.state = status == 0 ? TextFileState::Reading : TextFileState::Closed;
  SetShareMode(ReadWriteCompatible);
  return status;
}

std::uint16_t ReadWholeText(SharedTextFile& file, std::uint8_t* bytes, std::size_t capacity,
                            std::size_t* size, bool* too_large) {
  *size = 0;
  *too_large = false;
  if (file.state != TextFileState::Reading) return kDosInvalidHandle;
  if (std::uint16_t status = DosRead(file.handle, bytes, capacity, size)) return status;
  // A short read means the file has ended, so there is nothing to probe for.
  if (*size < capacity) return 0;
  // Full: one byte more tells whether the file goes on.
  std::uint8_t more = 0;
  std::size_t got = 0;
  if (std::uint16_t status = DosRead(file.handle, &more, 1, &got)) return status;
  *too_large = got != 0 && std::memchr(bytes, kCtrlZ, *size) == nullptr;
  return 0;
}

std::uint16_t Close(SharedTextFile& file) {
  if (file.handle != kNoHandle) DosClose(file.handle);
  file.handle = kNoHandle;
  SetShareMode(ReadWriteCompatible);
  file.state = TextFileState::Closed;
  return 0;
}

void BeginTextLines(TextLines& lines, const std::uint8_t* text, std::size_t size) {
  lines = TextLines();
  // The bytes are borrowed, not copied: the buffer must outlive the lines.
  lines.text = text;
  lines.size = size;
}

Text ReadLine(TextLines& lines, std::size_t max_length) {
  Text line;
  lines.line_cut = false;
  char c = Peek(lines);
  for (; c != '\r' && c != '\n' && c != kCtrlZ; c = Peek(lines)) {
    if (line.size() < max_length) line.push_back(c);
    else if (c != ' ') lines.line_cut = true;
    Take(lines);
  }
  // CR, LF or CR LF end a line: DOS editors write CR LF, others LF alone.
  if (c == '\r') {
    Take(lines);
    if (Peek(lines) == '\n') Take(lines);
  } else if (c == '\n') {
    Take(lines);
  }
  // A Ctrl-Z is left untaken, so AtEnd stays true and further calls give empty lines.
  return line;
}

bool AtEnd(const TextLines& lines) { return Peek(lines) == kCtrlZ; }
