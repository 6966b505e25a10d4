// The program's identity texts, shown by the banner, the exit screen and
// --version.
#pragma once

#include <string_view>

inline constexpr std::string_view ProgramName = "QORVIN";
inline constexpr std::string_view ProgramVersion = "1.0";
inline constexpr std::string_view ReleaseDate = "29 September 93";
inline constexpr std::string_view BbsVersion = "2.6f1";
