// Helpers for tests that run the program's steps in-process: a temporary
// current directory, files as byte strings, steps that end the program,
// and files made through the DOS layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// A test that starts and ends on a clean slate, in a fresh current
// directory of its own.
class CleanSlateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  ScopedTempDir dir;
};

// Writes `bytes` into a new file through the DOS layer and closes it; the
// first failing call's status, else 0.
std::uint16_t CreateWithBytes(std::string_view path, const std::string& bytes);
