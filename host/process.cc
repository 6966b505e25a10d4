// The program's end, the same on every host: unfinished files
// dropped and the console given back first, then a thrown end for tests
// or the exit with its last line on stderr.
#include "host/process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/console_host.h"
#include "host/dos_files.h"
#include "host/host_text.h"

namespace {

bool end_by_throw = false;
char end_diagnostic[8192];
char end_notes[8192];

void Keep(char* kept, std::size_t capacity, std::string_view text) {
  std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(kept, text.data(), n);
  kept[n] = 0;
}

}  // namespace

void SetEndByThrow(bool by_throw) { end_by_throw = by_throw; }

void SetEndDiagnostic(std::string_view line) { Keep(end_diagnostic, sizeof end_diagnostic, line); }

void SetEndNotes(std::string_view lines) { Keep(end_notes, sizeof end_notes, lines); }

void EndProgram(int exit_code) {
  DosCloseAll();
  HostConsoleFinish();
  if (end_by_throw) throw ProgramEnded{exit_code};
  std::fflush(stdout);  // after the transcript, also where both are one file
  if (end_notes[0] != 0) HostWriteText(stderr, end_notes);
  if (end_diagnostic[0] != 0) {
    HostWriteText(stderr, end_diagnostic);
    HostWriteText(stderr, "\n");
  }
  std::exit(exit_code);
}
