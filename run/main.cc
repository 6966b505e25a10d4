// qorvin: writes the mail processor's FOLDER.FD from the BBS's MBOARDS.DAT.
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "host/console_host.h"
#include "host/process.h"
#include "run/abort_run.h"
#include "run/run_sequence.h"
#include "screen/console.h"

namespace {

bool AsksForHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
}

// A word holds at least one character above the blank; an argument of blanks
// only (an unset variable in a script) is no word, as on the DOS command
// line. The shell has already split the words, so a quoted path with spaces
// stays one.
bool IsWord(std::string_view argument) {
  for (char c : argument)
    if (static_cast<unsigned char>(c) > ' ') return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && AsksForHelp(argv[1])) {
    std::printf("Usage: qorvin DIR\n\n");
    for (std::string_view line : kUsageLines)
      std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    return kExitSuccess;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("%.*s %.*s (%.*s)\n", static_cast<int>(ProgramName.size()),
                ProgramName.data(), static_cast<int>(ProgramVersion.size()),
                ProgramVersion.data(), static_cast<int>(ReleaseDate.size()),
                ReleaseDate.data());
    return kExitSuccess;
  }

  InstallEndSignals();
  ConsoleReset(kLightGrey, kBlack);  // DOS's own start colours
  HostConsoleStart(isatty(STDOUT_FILENO) ? ConsoleHostKind::Terminal
                                         : ConsoleHostKind::Headless);
  int words = 0;
  std::string_view first;
  for (int i = 1; i < argc; ++i) {
    if (!IsWord(argv[i])) continue;
    if (words++ == 0) first = argv[i];
  }
  RunSequence(words, first);
}
