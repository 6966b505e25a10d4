// Where a Windows host path's last name begins: after either slash, or
// after a drive letter's colon.
#include "host/host_text.h"

#include <gtest/gtest.h>

namespace {

TEST(HostFileName, IsWhatFollowsTheLastSeparatorOfEitherKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\FD\\FOLDER.FD", "FOLDER.FD"},
      {"C:/FD/folder.fd", "folder.fd"},
      {"FD\\sub/FOLDER.FD", "FOLDER.FD"},
      {"FD/sub\\FOLDER.FD", "FOLDER.FD"},
      {"\\\\server\\share\\MBOARDS.DAT", "MBOARDS.DAT"},
      {"\\\\?\\C:\\FD\\FOLDER.FD", "FOLDER.FD"},
      {"C:FOLDER.FD", "FOLDER.FD"},
      {"FOLDER.FD", "FOLDER.FD"},
      {"C:\\FD\\", ""},
      {"", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(HostFileName(path), name) << path;
}

}  // namespace
