// Tests that the installed example QORVIN.CFG means what its comments say,
// read by qorvin's own reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/converter_settings.h"
#include "host/dos_files.h"
#include "tests/support/test_support.h"

namespace {

TEST(ExampleConfig, ReadsAsItsCommentsSay) {
  ScopedTempDir dir;
  std::filesystem::copy_file(std::string(QORVIN_DOCS_DIR) + "/QORVIN.CFG.example",
                             dir.path + "/QORVIN.CFG");
  ResetProgramState();
  ReadDriveMappings();
  EXPECT_EQ(DosDriveRoot('C'), "/home/sysop/dos");
  ConverterSettings settings;
  ASSERT_EQ(ExitCodeOf([&] { ReadConfiguration(settings); }), -1);
  EXPECT_EQ(settings.FolderPath.view(), "C:\\FD");
  EXPECT_FALSE(settings.IncludeLocal);
  EXPECT_TRUE(settings.IncludePassword);
}

}  // namespace
