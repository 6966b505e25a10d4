// How the program ends: every end goes through EndProgram, which
// drops unfinished files and gives the terminal back first.
#pragma once

#include <string_view>

// Thrown by EndProgram instead of leaving the process, for tests and for the
// companion tool, which run the program's steps in-process.
struct ProgramEnded {
  int exit_code;
};

// Exit statuses: a failure must never look like success to a script.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Puts /dev/null on each of the standard descriptors 0, 1 and 2 that is
// closed, before anything else is opened: else the first file opened
// would take its number, and the messages would be written into it.
void HostSecureStandardDescriptors();
// The program's arguments as UTF-8 texts: as given on POSIX, made from the
// UTF-16 command line on Windows.
void HostCommandLine(int* argc, char*** argv);

void SetEndByThrow(bool by_throw);
// A line that the end of the process prints on stderr after the terminal is
// given back (not an end thrown in-process); an empty one clears it.
void SetEndDiagnostic(std::string_view line);
// Lines, each ending in a line feed, that the end of the process prints on
// stderr before that line (a step's warnings), at every end but a signal's;
// an empty text clears them.
void SetEndNotes(std::string_view lines);
[[noreturn]] void EndProgram(int exit_code);
// SIGINT, SIGTERM, SIGHUP, SIGQUIT and every other signal that would end
// the process without a crash (USR1, ALRM, the real-time ones...) end the
// run cleanly too, with the terminal given back: as the signal's status
// (128 + its number) while the old files stand, with success once the
// run's result is in place. A full disk or a file size limit is reported
// by the write instead of killing the process.
void InstallEndSignals();
// The run's result (its created file) is in place: a signal from now on
// ends the run as a success.
void NoteResultInPlace();
// No result in place again, for a run begun again in-process.
void ForgetResultInPlace();
// Delays the end signals over a step that must not be cut in two.
void HoldEndSignals();
void ReleaseEndSignals();
