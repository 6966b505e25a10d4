// The share-aware text file.
#include "files/shared_text_file.h"

#include "files/share_mode.h"

namespace {

constexpr char kCtrlZ = 26;

// The next character without taking it; Ctrl-Z once the data has ended.
char Peek(SharedTextFile& file) {
  if (file.data_ended) return kCtrlZ;
  if (file.position >= file.end) {
    std::size_t got = 0;
    // A failed read ends the data, as a fill has no way to report it.
    if (file.state != TextFileState::Reading ||
        DosRead(file.handle, file.buffer, sizeof file.buffer, &got) != 0)
      got = 0;
    file.end = static_cast<std::uint8_t>(got);
    file.position = 0;
    if (got == 0) {
      file.data_ended = true;
      return kCtrlZ;
    }
  }
  return static_cast<char>(file.buffer[file.position]);
}

void Take(SharedTextFile& file) { ScanUtf8(file.scan, file.buffer[file.position++]); }

void EmptyBuffer(SharedTextFile& file) {
  file.end = 0;
  file.position = 0;
  file.data_ended = false;
}

}  // namespace

void InitSharedTextFile(SharedTextFile& file, std::string_view name) {
  file = SharedTextFile();
  file.name.assign(name);
}

std::uint16_t OpenForReading(SharedTextFile& file) {
  SetShareMode(ReadDenyNone);
  LastDosError = 0;
  DosHandle handle = kNoHandle;
  std::uint16_t error = DosOpen(file.name, OpenMode, &handle);
  if (error != 0) LastDosError = error;
  file.handle = handle;
  EmptyBuffer(file);
  file.scan = Utf8Scan();
  std::uint16_t status = file.handle != kNoHandle ? 0 : LastDosError;
  file.state = status == 0 ? TextFileState::Reading : TextFileState::Closed;
  SetShareMode(ReadWriteCompatible);
  return status;
}

std::uint16_t ReadLine(SharedTextFile& file, std::size_t max_length, Text* line) {
  line->clear();
  file.line_cut = false;
  if (file.state != TextFileState::Reading) return kDosInvalidHandle;
  char c = Peek(file);
  for (; c != '\r' && c != '\n' && c != kCtrlZ; c = Peek(file)) {
    if (line->size() < max_length) line->push_back(c);
    else if (c != ' ') file.line_cut = true;
    Take(file);
  }
  // CR, LF or CR LF end a line: DOS editors write CR LF, others LF alone.
  if (c == '\r') {
    Take(file);
    if (Peek(file) == '\n') Take(file);
  } else if (c == '\n') {
    Take(file);
  }
  return 0;
}

bool AtEnd(SharedTextFile& file) { return Peek(file) == kCtrlZ; }

std::uint16_t Close(SharedTextFile& file) {
  if (file.handle != kNoHandle) DosClose(file.handle);
  file.handle = kNoHandle;
  EmptyBuffer(file);
  SetShareMode(ReadWriteCompatible);
  file.state = TextFileState::Closed;
  return 0;
}
