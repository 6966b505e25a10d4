// The program's identity texts, shown by the banner, the exit screen and
// --version.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view ProgramName = "QORVIN";
inline constexpr std::string_view ProgramVersion = "1.0";
inline constexpr std::string_view ReleaseDate = "29 September 93";
inline constexpr std::string_view BbsVersion = "2.6f1";

// --version of both programs, in the form GNU programs print it: the
// program, the package and its version, the copyright and the licence.
inline std::string VersionText(std::string_view program) {
  return std::string(program) + " (" + std::string(ProgramName) + ") " +
         std::string(ProgramVersion) +
         "\nCopyright (c) 2026 QORVIN developers\n"
         "License MIT <https://opensource.org/license/mit>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
