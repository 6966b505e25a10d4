// Tests that the example QORVIN.CFG files mean what their comments say,
// read by qorvin's own reader: the .deb's for a BBS under DOSBox on Linux,
// the zip's for Windows, whose drives are Windows's own unless a DRIVE_
// line, there only as a comment, is taken up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/converter_settings.h"
#include "host/dos_files.h"
#include "tests/support/test_support.h"

namespace {

struct ExampleCase {
  const char* file;
  std::string config;   // the example as it is, or changed as its comments say
  const char* drive_c;  // "" for none
};

std::string Example(const char* file) {
  return ReadFileBytes(std::string(QORVIN_DOCS_DIR) + "/" + file);
}

// The example with the % in front of its DRIVE_C line removed.
std::string WithDriveTakenUp(std::string config) {
  std::size_t at = config.find("\n%DRIVE_C ");
  if (at != std::string::npos) config.erase(at + 1, 1);
  return config;
}

TEST(ExampleConfig, ReadsAsItsCommentsSay) {
  const ExampleCase cases[] = {
      {"QORVIN.CFG.example", Example("QORVIN.CFG.example"), "/home/sysop/dos"},
      {"QORVIN.CFG-win32.example", Example("QORVIN.CFG-win32.example"), ""},
      {"QORVIN.CFG-win32.example with its DRIVE_C line taken up",
       WithDriveTakenUp(Example("QORVIN.CFG-win32.example")), "D:\\DOSBOX\\C"},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedTempDir dir;
    WriteFileBytes("QORVIN.CFG", c.config);
    ResetProgramForSteps();
    TakeConfigFile();
    ReadDriveMappings();
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      EXPECT_EQ(std::string(DosDriveRoot(letter)), letter == 'C' ? c.drive_c : "") << letter;
    ConverterSettings settings;
    ASSERT_EQ(ExitCodeOf([&] { ReadConfiguration(settings); }), -1);
    EXPECT_EQ(settings.FolderPath.view(), "C:\\FD");
    EXPECT_FALSE(settings.IncludeLocal);
    EXPECT_TRUE(settings.IncludePassword);
  }
}

}  // namespace
