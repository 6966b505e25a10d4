// How a step ends the run as failed: AbortRun with its message, or
// EndFailedRun once the step has written its lines itself. Both end through
// EndFailedRun, the one place that ends a failed run.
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
