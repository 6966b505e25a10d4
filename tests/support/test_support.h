// Helpers for tests that run the program's steps in-process: a temporary
// current directory, files as byte strings, and steps that end the program.
#pragma once

#include <functional>
#include <string>

// Makes a fresh directory and makes it the current one until destroyed.
struct ScopedTempDir {
  std::string path;
  std::string previous;
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
};

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);
// The names in a directory, sorted, without "." and "..".
std::string ListDirectory(const std::string& path);

// A clean slate, the program's own reset: memory console, no faults, no
// drives, OpenMode 2, no failure recorded, and the program's end turned
// into a ProgramEnded exception.
void ResetProgramState();

// Runs `step`; returns the exit code it ended the program with, or -1 when
// it returned normally.
int ExitCodeOf(const std::function<void()>& step);
