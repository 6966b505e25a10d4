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

}  // namespace

void SetEndByThrow(bool by_throw) { end_by_throw = by_throw; }

void SetEndDiagnostic(std::string_view line) {
  std::size_t n = line.size() < sizeof end_diagnostic - 1 ? line.size() : sizeof end_diagnostic - 1;
  std::memcpy(end_diagnostic, line.data(), n);
  end_diagnostic[n] = 0;
}

void EndProgram(int exit_code) {
  DosCloseAll();
  HostConsoleFinish();
  if (end_by_throw) throw ProgramEnded{exit_code};
  if (end_diagnostic[0] != 0) {
    std::fflush(stdout);  // after the transcript, also where both are one file
    HostWriteText(stderr, end_diagnostic);
    HostWriteText(stderr, "\n");
  }
  std::exit(exit_code);
}
