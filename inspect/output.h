// Where a report goes: standard output, written as it is made, or a text
// for the tests. A write that fails ends the program with a clear message,
// so lost output never passes for success.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct Output {
  std::FILE* file = nullptr;   // written through, checked on every write
  std::string* text = nullptr; // appended to; with neither, discarded
};

Output OutputToFile(std::FILE* file);
Output OutputToText(std::string* text);
Output OutputDiscarded();

void OutputWrite(Output& out, std::string_view bytes);
// Flushes and closes the file; the last chance for a write to fail.
void OutputFinish(Output& out);
