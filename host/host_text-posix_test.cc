// Where a POSIX host path's last name begins: only '/' separates, so a
// backslash or a colon is part of a name.
#include "host/host_text.h"

#include <gtest/gtest.h>

namespace {

TEST(HostFileName, IsWhatFollowsTheLastSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"/srv/bbs/FD/FOLDER.FD", "FOLDER.FD"},
      {"FD/folder.fd", "folder.fd"},
      {"FOLDER.FD", "FOLDER.FD"},
      {"FD/", ""},
      {"C:\\FD\\FOLDER.FD", "C:\\FD\\FOLDER.FD"},
      {"C:FOLDER.FD", "C:FOLDER.FD"},
      {"", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(HostFileName(path), name) << path;
}

}  // namespace
