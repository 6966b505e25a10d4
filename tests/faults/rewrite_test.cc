// MBOARDS.DAT rewritten by another process while the pass reads it: no
// crash and no hang, and every run leaves either the previous FOLDER.FD
// (after its one message) or a complete new one, never a mixture of
// broken records, and no stray file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "tests/support/fault_support.h"
#include "tools/bbs_writer.h"

namespace {

constexpr int kRuns = 12;          // qorvin runs per case
constexpr int kRewrites = 100000;  // the writer's bound; it is stopped sooner

// Two versions of the board file whose folders differ only in their
// board numbers, so that every record of any FOLDER.FD is one of two.
std::string VersionBoards(int count, std::uint8_t number) {
  return VersionOfBoards(count, number,
                         "\x03"
                         "4Rewritten Board");
}

// In place (emptied, then written), renamed over it whole, or in place and
// then cut inside a record and completed again.
enum class Rewrite { InPlace, Renamed, TruncatedMidRecord };

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The writer: a bounded loop that alternates the versions in the chosen way.
[[noreturn]] void RunWriter(const std::string& path, const std::string& a, const std::string& b,
                            Rewrite how) {
  std::string temporary = path + ".new";
  for (int i = 0; i < kRewrites; ++i) {
    const std::string& version = i % 2 == 0 ? a : b;
    if (how == Rewrite::Renamed) {
      int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || !WriteAll(fd, version) || close(fd) != 0 ||
          rename(temporary.c_str(), path.c_str()) != 0)
        _exit(1);
      continue;
    }
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || !WriteAll(fd, version)) _exit(1);
    // A cut inside a record, then the rest written again (not extended
    // with a hole: a reader would take its zeros for boards).
    off_t cut = static_cast<off_t>(version.size() / 2 + 7);
    if (how == Rewrite::TruncatedMidRecord &&
        (ftruncate(fd, cut) != 0 || lseek(fd, cut, SEEK_SET) != cut ||
         !WriteAll(fd, version.substr(static_cast<std::size_t>(cut)))))
      _exit(1);
    close(fd);
  }
  _exit(0);
}

struct RewriteCase {
  const char* name;
  Rewrite how;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class RewriteTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTest, EachRunLeavesOldOrWholeNewFolder) {
  const RewriteCase& c = GetParam();
  std::string a = VersionBoards(4000, 11), b = VersionBoards(6000, 22);
  std::string folder_a = ReferenceFolder(a), folder_b = ReferenceFolder(b);
  std::set<std::string> records = {folder_a.substr(0, 122), folder_b.substr(0, 122)};
  FaultTree tree(a);
  std::string path = tree.Path(kBoards);
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) RunWriter(path, a, b, c.how);

  int successes = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    tree.Write(kFolder, kPreviousFolder);
    RunOptions options;
    options.deadline_ms = 30000;
    RunResult run = RunQorvinIn(tree, {"BBS"}, options);
    ASSERT_FALSE(run.timed_out) << "the run hung";
    ASSERT_EQ(run.signal, 0) << "the run crashed";
    EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
    std::string folder = tree.Read(kFolder);
    if (run.exit_code != 0) {
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.out, kProgress + "Unable to read MBOARDS.DAT!\n");
      // The line names the file and says why: it kept changing through
      // every reading, or a record was caught half written and the file
      // looked whole again by the end ("shorter than one record (505
      // bytes)", "ends in a partial record (N of 505 bytes)").
      EXPECT_EQ(run.err.rfind("qorvin: " + path + ": ", 0), 0u) << run.err;
      bool kept_changing = run.err.ends_with(": changed while it was read\n");
      bool half_written = run.err.find("record (") != std::string::npos &&
                          run.err.ends_with("505 bytes)\n");
      EXPECT_TRUE(kept_changing || half_written) << run.err;
      EXPECT_TRUE(SameBytes(folder, kPreviousFolder));
      continue;
    }
    ++successes;
    EXPECT_EQ(run.out, kDone);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(folder.size() % 122, 0u);
    for (std::size_t at = 0; at < folder.size(); at += 122)
      ASSERT_EQ(records.count(folder.substr(at, 122)), 1u) << "a broken record at " << at;
    // A file renamed into place is read whole, one version or the other.
    if (c.how == Rewrite::Renamed) {
      EXPECT_TRUE(folder == folder_a || folder == folder_b);
    }
  }
  kill(writer, SIGKILL);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped early, status " << status;
  if (c.how == Rewrite::Renamed) {
    EXPECT_EQ(successes, kRuns);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, RewriteTest,
                         testing::Values(RewriteCase{"TruncatedAndWrittenAgain", Rewrite::InPlace},
                                         RewriteCase{"RenamedIntoPlace", Rewrite::Renamed},
                                         RewriteCase{"CutInsideARecord",
                                                     Rewrite::TruncatedMidRecord}),
                         ByCaseName());

}  // namespace
