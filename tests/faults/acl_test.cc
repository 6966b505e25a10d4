// Access ACLs across the replace: the new FOLDER.FD ends with exactly the
// old one's access ACL and mode (none when it had none, whatever the
// directory's default ACL would give), and a first FOLDER.FD gets what a
// plain create gets under the directory's default ACL. Skipped where the
// file system keeps no ACLs or setfacl is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/fault_support.h"

namespace {

struct AclCase {
  const char* name;
  bool as_nobody;
  const char* file_acl;     // setfacl -m on the old FOLDER.FD; "" for none
  const char* default_acl;  // setfacl -d -m on its directory; "" for none
  bool first_file;          // no FOLDER.FD before the run
};

void PrintTo(const AclCase& c, std::ostream* os) { *os << c.name; }

const AclCase kCases[] = {
    // The mail processor's user reads FOLDER.FD through an ACL entry.
    {"AccessAclKept", true, "u:4302:rw-", "", false},
    {"AccessAclKeptUnderADefaultAcl", true, "u:4302:rw-,g:4303:r--", "u:4304:r--", false},
    // The directory would give nobody a way in: an old file without an
    // ACL must not gain one.
    {"NoAclGainedFromTheDirectory", false, "", "u:nobody:rw-", false},
    {"FirstFileUnderADefaultAcl", true, "", "u:4302:rw-,m::rwx", true},
};

class AclTest : public testing::TestWithParam<AclCase> {};

TEST_P(AclTest, TheNewFileHasTheOldFilesAccess) {
  const AclCase& c = GetParam();
  FaultTree tree(FaultBoards(40));
  std::string dir = tree.Path("FD"), folder = tree.Path(kFolder);
  if (!SetAcl("-m u:4302:r--", dir) || !SetAcl("-b", dir))
    GTEST_SKIP() << "no ACLs on this file system, or no setfacl";
  if (!c.as_nobody) {
    tree.GiveStatusToRoot();
    ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);
  }
  ASSERT_EQ(chmod(folder.c_str(), 0640), 0);
  if (*c.file_acl) {
    ASSERT_TRUE(SetAcl(std::string("-m ") + c.file_acl, folder));
  }
  if (*c.default_acl) {
    ASSERT_TRUE(SetAcl(std::string("-d -m ") + c.default_acl, dir));
  }
  std::string expected = AccessOf(folder);
  if (c.first_file) {
    std::filesystem::remove(folder);
    // What a plain create there gives, made by the runner.
    std::string reference = tree.Path("FD/reference");
    int fd = open(reference.c_str(), O_CREAT | O_WRONLY, 0666);
    ASSERT_GE(fd, 0);
    close(fd);
    tree.HandOver("FD/reference");
    expected = AccessOf(reference);
  }
  RunOptions options;
  options.as_nobody = c.as_nobody;

  RunResult run = RunQorvinIn(tree, {"BBS"}, options);

  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(AccessOf(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, AclTest, testing::ValuesIn(kCases), ByCaseName());

}  // namespace
