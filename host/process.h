// HOST LAYER. How the program ends: every end goes through EndProgram, which
// drops unfinished files and gives the terminal back first.
#pragma once

// Thrown by EndProgram instead of leaving the process, for tests and for the
// companion tool, which run the program's steps in-process.
struct ProgramEnded {
  int exit_code;
};

// Exit statuses: a failure must never look like success to a script.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void SetEndByThrow(bool by_throw);
[[noreturn]] void EndProgram(int exit_code);
// Ctrl-C, SIGTERM and SIGHUP end the run cleanly too; a full disk or a file
// size limit is reported by the write instead of killing the process.
void InstallEndSignals();
