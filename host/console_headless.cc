// The console with no screen: the characters of the messages go
// to standard output as plain lines; art, pauses and keys do nothing.
#include <unistd.h>

#include <csignal>
#include <string>

#include "host/console_headless.h"
#include "host/console_memory.h"
#include "host/host_state.h"

namespace {

// Whether the last line written may lack its end
// (TheHost.console.headless_line_open) is marked open before a text's first
// byte is written, so that a signal during the write still ends the line;
// at worst that adds an empty line, never loses an end.

void WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(STDOUT_FILENO, data, size);
    if (n <= 0) return;  // nowhere to report it: the run itself goes on
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void HeadlessMessageText(std::string_view text) {
  // Unbuffered, so that a message stands in the log even if the run dies.
  std::string plain;
  AppendPlainText(text, plain);
  if (plain.empty()) return;
  if (plain.find_first_not_of('\n') != std::string::npos) TheHost.console.headless_line_open = 1;
  WriteAll(plain.data(), plain.size());
  TheHost.console.headless_line_open = plain.back() != '\n';
}

void HeadlessTextFromSignal(std::string_view text) {
  TheHost.console.headless_line_open = 1;
  WriteAll(text.data(), text.size());
}

void HeadlessStart() { TheHost.console.headless_line_open = 0; }

void HeadlessFinishFromSignal() {
  if (TheHost.console.headless_line_open) WriteAll("\n", 1);
  TheHost.console.headless_line_open = 0;
}
