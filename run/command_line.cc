// Reading qorvin's command line. Its options are a few words, so a plain
// loop reads them; it also names a wrong option exactly as it was typed,
// which getopt cannot do for a letter inside a cluster such as -xh.
#include "run/command_line.h"

namespace {

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

constexpr std::string_view kSettle = "--settle";

}  // namespace

bool ReadSettleSeconds(std::string_view text, int* seconds) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxSettleSeconds) return false;
  *seconds = value;
  return true;
}

bool IsWord(std::string_view argument) {
  for (char c : argument)
    if (static_cast<unsigned char>(c) > ' ') return true;
  return false;
}

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine line;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && IsOption(argument)) {
      if (argument == "--help" || argument == "-h") line.action = CommandAction::Help;
      else if (argument == "--version") line.action = CommandAction::Version;
      else if (argument == kSettle || argument.starts_with("--settle=")) {
        std::string_view value = argument.substr(kSettle.size());
        if (value.empty() && i + 1 < argc) value = argv[++i];
        else if (!value.empty()) value.remove_prefix(1);
        if (ReadSettleSeconds(value, &line.settle_seconds)) continue;
        line.action = CommandAction::BadValue;
        line.unknown_option = value;
      } else {
        line.action = CommandAction::UnknownOption;
        line.unknown_option = argument;
      }
      return line;
    } else if (IsWord(argument) && line.word_count++ == 0) {
      line.first_word = argument;
    }
  }
  if (line.word_count == 1 && line.first_word == "/?") line.action = CommandAction::Help;
  return line;
}
