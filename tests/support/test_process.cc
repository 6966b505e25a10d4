// The words of a program's start, the same on every host.
#include "tests/support/test_process.h"

// The build's emulator (CMake's CMAKE_CROSSCOMPILING_EMULATOR, its words
// joined by '|'), empty for a native build.
#ifndef QORVIN_TEST_EMULATOR
#define QORVIN_TEST_EMULATOR ""
#endif

std::vector<std::string> EmulatorWords() {
  std::vector<std::string> words;
  std::string list = QORVIN_TEST_EMULATOR;
  std::size_t at = 0;
  // Empty pieces are skipped, so "a||b|" gives just a and b.
  while (at < list.size()) {
    std::size_t end = list.find('|', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) words.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

std::vector<std::string> ProgramWords(const ProgramStart& start) {
  std::vector<std::string> words = start.prefix;
  if (start.of_this_build) {
    std::vector<std::string> emulator = EmulatorWords();
    words.insert(words.end(), emulator.begin(), emulator.end());
  }
  words.push_back(start.binary);
  // The option stands directly after the binary and before the test's own arguments; before the
  // binary, the emulator or prefix tool would take it as its own.
  if (start.of_this_build && start.settle_at_once) words.push_back("--settle=0");
  words.insert(words.end(), start.args.begin(), start.args.end());
  return words;
}

std::string ShellCommandOf(const ProgramStart& start) {
  std::string line;
  for (const std::string& word : ProgramWords(start)) {
    if (!line.empty()) line += ' ';
    line += '\'';
    // Nothing can be escaped inside single quotes, so a quote closes the quoted part, adds an
    // escaped quote and opens a new part: it's becomes 'it'\''s'.
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

HostProgramRun HostRunTool(const std::string& tool, const std::string& dir,
                           const std::vector<std::string>& args) {
  ProgramStart start;
  start.binary = tool;
  start.args = args;
  start.dir = dir;
  // With this off, ProgramWords adds neither the emulator nor --settle=0, which a host tool would
  // not understand.
  start.of_this_build = false;
  return HostRunProgram(start);
}
