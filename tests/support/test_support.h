// Helpers for tests that run the program's steps in-process: a temporary
// current directory, files as byte strings, steps that end the program,
// and files made through the DOS layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/board_record.h"
#include "run/program_state.h"
#include "tools/bbs_writer.h"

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

// What a headless run prints while the pass goes on, and once it is done.
inline const std::string kProgress = "Converting MBOARDS.DAT to FOLDER.FD ... ";
inline const std::string kDone = kProgress + "Done!\n";

// Whether `text` holds `part`, for EXPECT_TRUE and EXPECT_FALSE: a failure
// shows both texts, where a comparison of find() with npos shows two
// numbers.
testing::AssertionResult HasText(std::string_view text, std::string_view part);

// Runs `step`; returns the exit code it ended the program with, or -1 when
// it returned normally.
int ExitCodeOf(const std::function<void()>& step);

// A test that starts and ends on a clean slate, in a fresh current
// directory of its own.
// A clean slate is the program's own reset (run/program_state.h).
class CleanSlateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramForSteps(); }
  void TearDown() override { ResetProgramForSteps(); }

  ScopedTempDir dir;
};
template <class Param>
class CleanSlateTestWithParam : public CleanSlateTest,
                                public ::testing::WithParamInterface<Param> {};

// Names each case of a parameterised test by its parameter's `name`.
struct ByCaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return std::string(info.param.name);
  }
};

// A board record from the fixture writer's image of it.
BoardRecord BoardRecordOf(const FixtureBoard& board, FixtureFill fill = FixtureFill::Zeros);

// Writes `bytes` into a new file through the DOS layer and closes it; the
// first failing call's status, else 0.
std::uint16_t CreateWithBytes(std::string_view path, const std::string& bytes);
