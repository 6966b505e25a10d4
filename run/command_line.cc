// Reading qorvin's command line. Its options are three words, so a plain
// loop reads them; it also names a wrong option exactly as it was typed,
// which getopt cannot do for a letter inside a cluster such as -xh.
#include "run/command_line.h"

namespace {

bool IsOption(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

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
      else {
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
