// qorvin: writes the mail processor's FOLDER.FD from the BBS's MBOARDS.DAT.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "failure/abort_run.h"
#include "failure/run_failure.h"
#include "files/files_state.h"
#include "host/console_host.h"
#include "host/documents.h"
#include "host/host_text.h"
#include "host/process.h"
#include "host/tree_owner.h"
#include "run/command_line.h"
#include "run/identity.h"
#include "run/run_sequence.h"
#include "screen/console.h"
#include "text/visible_text.h"

namespace {

// The help: the usage screen's lines, the options, the statuses and where
// the manual is.
std::string HelpText() {
  std::string text = "Usage: qorvin [--settle=SECONDS] DIR\n\n";
  for (std::string_view line : kUsageLines) text.append(line).append("\n");
  char settle[256];
  std::snprintf(settle, sizeof settle,
                "  --settle=SECONDS  read STATUS.DAT, SETUP.FD and MBOARDS.DAT only once each\n"
                "                    has stood unchanged that long (0 to %d, default %d;\n"
                "                    0 reads at once)\n",
                kMaxSettleSeconds, kDefaultSettleSeconds);
  text.append(
      "\n"
      "DIR is the directory that holds the BBS's STATUS.DAT (a host path, or a\n"
      "DOS path through the DRIVE_ lines); QORVIN.CFG is read from the current\n"
      "directory. FOLDER.FD is written in its FOLDER_PATH.\n"
      "\n");
  text.append(settle);
  text.append(
      "  -h, --help, /?    show this text\n"
      "  --version         show the version\n"
      "  --                end the options (for a DIR that starts with '-')\n"
      "\n"
      "Exit status: 0 FOLDER.FD written (and --help, --version); 1 a failure,\n"
      "the old FOLDER.FD untouched (a line on stderr says where and why); 2 not\n"
      "one DIR, or a wrong option; 128 and a signal's number when a signal\n"
      "ended the run before the new FOLDER.FD was in place.\n"
      "\n"
      "The manual: ");
  text.append(kManualPlace).append(".\n");
  return text;
}

// --help and --version: a text that cannot be written all is a failure,
// so that a script never takes lost output for success.
int PrintText(const std::string& text) {
  errno = 0;
  bool written = HostWriteText(stdout, text);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) written = false;
  if (written) return kExitSuccess;
  std::fprintf(stderr, "qorvin: write error: %s\n", std::strerror(errno != 0 ? errno : EIO));
  return kExitFailure;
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
    case CommandAction::Help: return PrintText(HelpText());
    case CommandAction::Version: return PrintText(VersionText("qorvin"));
    case CommandAction::UnknownOption:
    case CommandAction::BadValue: return RefuseOption(line.action, line.unknown_option);
    case CommandAction::Run: break;
  }

  TheFiles.settle.seconds = line.settle_seconds;
  // A run started as root works with the rights of the tree's owner.
  HostAllowOwnerIdentity(true);
  InstallEndSignals();
  SetFailureLineUtf8(HostTextTakesUnicode(stderr));
  ConsoleReset(kLightGrey, kBlack);  // DOS's own start colours
  HostConsoleStart(HostStdoutIsTerminal() ? ConsoleHostKind::Terminal : ConsoleHostKind::Headless);
  RunSequence(line.word_count, line.first_word);
}
