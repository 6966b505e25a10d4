// qorvin: writes the mail processor's FOLDER.FD from the BBS's MBOARDS.DAT.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "failure/abort_run.h"
#include "failure/run_failure.h"
#include "host/console_host.h"
#include "host/host_text.h"
#include "host/process.h"
#include "run/command_line.h"
#include "run/identity.h"
#include "run/run_sequence.h"
#include "screen/console.h"
#include "text/visible_text.h"

namespace {

void PrintHelp() {
  std::printf(
      "Usage: qorvin [--settle=SECONDS] DIR\n"
      "\n"
      "  --settle=SECONDS  read STATUS.DAT, SETUP.FD and MBOARDS.DAT only once each\n"
      "                    has stood unchanged that long (0 to %d, default %d;\n"
      "                    0 reads at once)\n"
      "\n",
      kMaxSettleSeconds, kDefaultSettleSeconds);
  for (std::string_view line : kUsageLines)
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
}

void PrintVersion() {
  std::printf("%.*s %.*s (%.*s)\n", static_cast<int>(ProgramName.size()),
              ProgramName.data(), static_cast<int>(ProgramVersion.size()),
              ProgramVersion.data(), static_cast<int>(ReleaseDate.size()),
              ReleaseDate.data());
}

// What a wrong option or value gets: two lines on stderr, no screen, no
// file opened. The argument is shown visibly: a script may pass any bytes.
int RefuseOption(CommandAction action, std::string_view argument) {
  static char shown[1024];
  std::size_t used = 0;
  if (!AppendVisible(argument, shown, sizeof shown - 3, &used, HostTextTakesUnicode(stderr)))
    std::strcat(shown, "...");
  static char lines[sizeof shown + 100];  // room for either line around it
  if (action == CommandAction::BadValue)
    std::snprintf(lines, sizeof lines,
                  "qorvin: --settle takes whole seconds from 0 to %d, not '%s'\n"
                  "Try 'qorvin --help'.\n",
                  kMaxSettleSeconds, shown);
  else
    std::snprintf(lines, sizeof lines, "qorvin: unknown option '%s'\nTry 'qorvin --help'.\n",
                  shown);
  HostWriteText(stderr, lines);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  HostSecureStandardDescriptors();
  HostCommandLine(&argc, &argv);
  CommandLine line = ReadCommandLine(argc, argv);
  switch (line.action) {
    case CommandAction::Help: PrintHelp(); return kExitSuccess;
    case CommandAction::Version: PrintVersion(); return kExitSuccess;
    case CommandAction::UnknownOption:
    case CommandAction::BadValue: return RefuseOption(line.action, line.unknown_option);
    case CommandAction::Run: break;
  }

  TheSettle.seconds = line.settle_seconds;
  InstallEndSignals();
  SetFailureLineUtf8(HostTextTakesUnicode(stderr));
  ConsoleReset(kLightGrey, kBlack);  // DOS's own start colours
  HostConsoleStart(HostStdoutIsTerminal() ? ConsoleHostKind::Terminal
                                          : ConsoleHostKind::Headless);
  RunSequence(line.word_count, line.first_word);
}
