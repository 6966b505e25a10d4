// Board lists that a 32-bit build (armhf) reads only with 64-bit file
// offsets and times: one past 2 GiB, one past 4 GiB whose count of
// records passes 2^32 / 505, and one written after 2038. The large ones
// begin with a sparse run of records of zeros, which no board converts,
// and end with the tree's boards, so their FOLDER.FD is the tree's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/bbs_tree.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_process.h"
#include "tests/support/test_support.h"

namespace {

struct LargeListCase {
  const char* name;
  std::uint64_t zero_records;  // before the tree's boards
  std::int64_t written_at;     // seconds since 1970; 0: now
};

void PrintTo(const LargeListCase& c, std::ostream* os) { *os << c.name; }

constexpr std::uint64_t kTwoGiB = std::uint64_t{1} << 31;
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

// The board list as the case wants it; false (with why) where the file
// system cannot hold it: no sparse files, or no times past 2038. Written
// by the 64-bit calls and a tool of the host, so that the list is the same
// whatever offsets and times this build has.
bool WriteBoardList(const std::string& path, const LargeListCase& c, std::string* why) {
  std::string boards = TreeBoards();
  std::uint64_t zeros = c.zero_records * 505;
  int fd = open64(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  struct stat64 st {};
  bool sparse = ftruncate64(fd, static_cast<off64_t>(zeros)) == 0 &&
                pwrite64(fd, boards.data(), boards.size(), static_cast<off64_t>(zeros)) ==
                    static_cast<ssize_t>(boards.size()) &&
                fstat64(fd, &st) == 0 &&
                static_cast<std::uint64_t>(st.st_blocks) * 512 < (1u << 20);
  close(fd);
  if (!sparse) {
    *why = "the file system holds no sparse file of this size";
    return false;
  }
  if (c.written_at == 0) return true;
  std::string at = std::to_string(c.written_at);
  HostRunTool("touch", ".", {"-d", "@" + at, path});
  if (HostRunTool("stat", ".", {"-c", "%Y", path}).out != at + "\n") {
    *why = "the file system holds no time past 2038";
    return false;
  }
  return true;
}

class LargeBoardListTest : public testing::TestWithParam<LargeListCase> {};

TEST_P(LargeBoardListTest, ConvertsToTheFoldersOfItsBoards) {
  const LargeListCase& c = GetParam();
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files[kBoardsPath] = "";
  WriteTree(dir.path, files);
  std::string why;
  if (!WriteBoardList(dir.path + "/" + kBoardsPath, c, &why)) GTEST_SKIP() << why;

  QorvinRun run = RunQorvin(dir.path, {"BBS"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, kDone);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(ReadFileBytes(kFolderPath) == TreeFolderImage()) << "FOLDER.FD differs";
  // The forecast reads the same list and finds nothing to change.
  QorvinRun check = RunInspect(dir.path, {"--check", "BBS"});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
}

INSTANTIATE_TEST_SUITE_P(E2e, LargeBoardListTest,
                         testing::Values(LargeListCase{"PastTwoGiB", kTwoGiB / 505 + 1, 0},
                                         LargeListCase{"PastFourGiB", kFourGiB / 505 + 1, 0},
                                         // 2040: past the end of a 32-bit time_t.
                                         LargeListCase{"WrittenAfter2038", 0, 2'208'988'800}),
                         ByCaseName());

}  // namespace
