// The one failure exit of the program.
#pragma once

#include <string_view>

// Three BEL characters, with which most failure messages begin.
inline constexpr std::string_view kBells = "\a\a\a";

// Writes the message as one line in the current window and ends the run as
// failed.
[[noreturn]] void AbortRun(std::string_view message);
// Ends the run as failed after its message line has been written (a failed
// read whose close then worked).
[[noreturn]] void EndFailedRun();
