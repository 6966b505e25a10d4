// qorvin: writes the mail processor's FOLDER.FD from the BBS's MBOARDS.DAT.
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "host/console_host.h"
#include "host/process.h"
#include "run/abort_run.h"
#include "run/run_sequence.h"

namespace {

bool AsksForHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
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
  HostConsoleStart(isatty(STDOUT_FILENO) ? ConsoleHostKind::Terminal
                                         : ConsoleHostKind::Headless);
  RunSequence(argc - 1, argc > 1 ? argv[1] : "");
}
