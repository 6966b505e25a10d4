// Where a report goes: standard output, written as it is made, or a text
// for the tests. A write that fails ends the program with a clear message,
// so lost output never passes for success.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct Output {
  std::FILE* file = nullptr;    // written through, checked on every write
  std::string* text = nullptr;  // appended to; with neither, discarded
  // For a file: whole pieces gathered up to 64 KiB before they are
  // written, as a report is made of many short lines.
  std::string pending;
  // UTF-8 for a program to read (JSON), never put in a console's code page.
  bool utf8_data = false;
};

Output OutputToFile(std::FILE* file);
Output OutputToText(std::string* text);
Output OutputDiscarded();

// Each piece is written whole, never split, in the order given.
void OutputWrite(Output& out, std::string_view bytes);
// Writes what is gathered, flushes and closes the file; the last chance
// for a write to fail.
void OutputFinish(Output& out);
