// The run from start to end, in its fixed order of steps.
#pragma once

#include <string_view>

// The lines of the usage screen, also printed by --help.
inline constexpr std::string_view kUsageLines[] = {
    "The first parameter passed to this program must be the path to the ",
    "STATUS.DAT file.",
    "",
    "Please read the documentation for correct usage of this program.",
};

// The usage screen under its banner for `argument_count` words; waits 10
// seconds and ends the run. Without a screen, a line on stderr also says
// what was wrong.
[[noreturn]] void ShowUsage(int argument_count);

// The whole conversion: `argument_count` words on the command line, the
// first of them `first_argument`. Never returns: every end goes through
// EndProgram with the run's exit status.
[[noreturn]] void RunSequence(int argument_count, std::string_view first_argument);
