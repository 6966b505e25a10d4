// Tests of the one rule that says whose tree it is (the identity change
// itself is tried by the fault tests, on the built programs).
#include "host/tree_owner-posix.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

namespace {

struct stat Owned(uid_t uid, gid_t gid, nlink_t names = 1) {
  struct stat st = {};
  st.st_uid = uid;
  st.st_gid = gid;
  st.st_nlink = names;
  return st;
}

TEST(TreeOwnerTest, TheFilesOwnerOrWhereTheFileIsRootsItsDirectorys) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody here";
  const uid_t n = nobody->pw_uid;
  const gid_t own_group = nobody->pw_gid;
  struct Case {
    const char* name;
    struct stat file, directory;
    uid_t uid;
    gid_t gid;
    bool by_directory;
    std::string user;
  } cases[] = {
      {"the file's owner", Owned(n, 4401), Owned(0, 0), n, own_group, false, "nobody"},
      {"the file's, whoever owns the directory", Owned(n, 4401), Owned(4402, 4402), n, own_group,
       false, "nobody"},
      {"root's file in a user's directory", Owned(0, 0), Owned(n, 4403), n, own_group, true,
       "nobody"},
      {"root's file in root's directory", Owned(0, 0), Owned(0, 0), 0, 0, false, "root"},
      // A second name of another user's file in a user's directory: the
      // directory's owner may have linked it there.
      {"a hard link in a user's directory", Owned(4410, 4411, 2), Owned(n, 4403), n, own_group,
       true, "nobody"},
      {"a hard link of the directory's owner", Owned(n, 4401, 2), Owned(n, 4403), n, own_group,
       false, "nobody"},
      {"a hard link in root's directory", Owned(n, 4401, 2), Owned(0, 0), n, own_group, false,
       "nobody"},
      // No password entry: named by its number, with the file's group.
      {"a user without an entry", Owned(4404, 4405), Owned(0, 0), 4404, 4405, false, "4404"},
      {"a directory's owner without an entry", Owned(0, 0), Owned(4406, 4407), 4406, 4407, true,
       "4406"},
  };
  for (const Case& c : cases) {
    TreeOwner owner = TreeOwnerOf(c.file, c.directory);
    EXPECT_TRUE(owner.known) << c.name;
    EXPECT_EQ(owner.uid, c.uid) << c.name;
    EXPECT_EQ(owner.gid, c.gid) << c.name;
    EXPECT_EQ(owner.by_directory, c.by_directory) << c.name;
    EXPECT_EQ(owner.name, c.user) << c.name;
    EXPECT_EQ(owner.has_entry, c.user == "nobody" || c.user == "root") << c.name;
  }
}

// The steps that tests run in-process find the owner but never take its
// identity: only the programs allow that.
TEST(TreeOwnerTest, WithoutLeaveTheOwnerIsNotedAndTheIdentityKept) {
  uid_t before = geteuid();
  ASSERT_EQ(TakeTreeOwner(Owned(4408, 4409), Owned(4408, 4409)), 0);
  EXPECT_EQ(geteuid(), before);
  EXPECT_FALSE(HostActsAsTreeOwner());
  EXPECT_STREQ(HostOwnerIdentityText(), "");
  EXPECT_EQ(HostTreeOwner().uid, 4408u);
  HostForgetTreeOwner();
  EXPECT_FALSE(HostTreeOwner().known);
}

}  // namespace
