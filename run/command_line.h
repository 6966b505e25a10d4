// The command line of qorvin: its options, and which arguments are words.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/settle.h"

// A word holds at least one character above the blank. An argument of
// blanks or control characters only (an unset variable in a script) is no
// word, as on the DOS command line; the shell has already split the words,
// so a quoted path with spaces stays one. Both programs' command lines
// follow this rule.
bool IsWord(std::string_view argument);

enum class CommandAction : std::uint8_t {
  Run,            // convert: the words decide what the run does
  Help,           // --help, -h, or /? as the only word
  Version,        // --version
  UnknownOption,  // an argument that starts with '-' and is no option
  BadValue,       // an option whose value is wrong (--settle=x)
};

// The seconds of a --settle value: a decimal number from 0 to
// kMaxSettleSeconds; false for anything else.
bool ReadSettleSeconds(std::string_view text, int* seconds);

struct CommandLine {
  CommandAction action = CommandAction::Run;
  int word_count = 0;                          // words among the operands
  std::string_view first_word;                 // the first of them
  std::string_view unknown_option;             // the argument as given (also a bad value's)
  int settle_seconds = kDefaultSettleSeconds;  // --settle=SECONDS
};

// Reads the options (anywhere before a "--") and the words among the other
// arguments. The first of --help, --version, an unknown option and a bad
// value decides. --settle takes its value as --settle=N or --settle N.
CommandLine ReadCommandLine(int argc, char** argv);
