// For Windows tests only: a start that the caller waits for
// itself, for a program that runs while the test goes on.
#pragma once

#include <windows.h>

#include "tests/support/test_process.h"

// Starts the program with standard input, output and error on `in`, `out`
// and `err` (inheritable handles, which the caller closes), in the console
// the start asks for; returns the handle of its process, which the caller
// waits for and closes.
HANDLE StartProgram(const ProgramStart& start, HANDLE in, HANDLE out, HANDLE err);
