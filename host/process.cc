// The program's end, the same on every host: unfinished files
// dropped and the console given back first, then a thrown end for tests
// or the exit with its last line on stderr.
#include "host/process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/console_host.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "host/host_text.h"

namespace {

void Keep(char* kept, std::size_t capacity, std::string_view text) {
  std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(kept, text.data(), n);
  kept[n] = 0;
}

}  // namespace

void SetEndByThrow(bool by_throw) { TheHost.end.by_throw = by_throw; }

void SetEndDiagnostic(std::string_view line) {
  Keep(TheHost.end.diagnostic, sizeof TheHost.end.diagnostic, line);
}

void SetEndNotes(std::string_view lines) {
  Keep(TheHost.end.notes, sizeof TheHost.end.notes, lines);
}

void EndProgram(int exit_code) {
  DosCloseAll();
  HostConsoleFinish();
  const ProgramEndState& end = TheHost.end;
  if (end.by_throw) throw ProgramEnded{exit_code};
  std::fflush(stdout);  // after the transcript, also where both are one file
  if (end.notes[0] != 0) HostWriteText(stderr, end.notes);
  if (end.diagnostic[0] != 0) {
    HostWriteText(stderr, end.diagnostic);
    HostWriteText(stderr, "\n");
  }
  std::exit(exit_code);
}
