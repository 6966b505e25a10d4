// The one failure exit of the program, and its identity texts.
#pragma once

#include <string_view>

inline constexpr std::string_view ProgramName = "QORVIN";
inline constexpr std::string_view ProgramVersion = "1.0";
inline constexpr std::string_view ReleaseDate = "29 September 93";
inline constexpr std::string_view BbsVersion = "2.6f1";

// Three BEL characters, with which most failure messages begin.
inline constexpr std::string_view kBells = "\a\a\a";

// Writes the message as one line in the current window and ends the run as
// failed.
[[noreturn]] void AbortRun(std::string_view message);
// Ends the run as failed after its message line has been written (a failed
// read whose close then worked).
[[noreturn]] void EndFailedRun();
