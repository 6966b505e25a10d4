// Two trees converted in one process: the second run ends by a signal as
// the first run of a fresh process does, whatever the first one left.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "host/dos_files.h"
#include "host/host_state.h"
#include "host/process.h"
#include "run/program_state.h"
#include "run/run_sequence.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A tree of its own under the current directory, its boards `boards`.
std::string MakeTree(const std::string& name, const std::string& boards) {
  std::string root = (fs::current_path() / name).string();
  TreeFiles files = StandardTree(root);
  files[kBoardsPath] = boards;
  WriteTree(root, files);
  return root;
}

// Runs qorvin on the tree in-process, from the tree's root as the
// programs are run, `before_rename` run before its FOLDER.FD is put in
// place; the end the run threw.
int RunTree(const std::string& root, void (*before_rename)() = nullptr) {
  fs::current_path(root);
  ResetProgramForSteps();
  TheHost.faults.before_rename = before_rename;
  return ExitCodeOf([] { RunSequence(1, "C:\\BBS"); });
}

TEST(ProgramStateDeathTest, ASignalEndsTheSecondTreesRunAsInAFreshProcess) {
  ScopedTempDir dir;
  std::string first = MakeTree("first", TreeBoards());
  std::string second = MakeTree("second", Boards({NetOneBoard(), NetTwoBoard()}));
  // The runs are made in a child process, which the signal ends; the
  // trees are the test's own.
  EXPECT_EXIT(
      {
        InstallEndSignals();
        // The first tree's FOLDER.FD is put in place: its run succeeded.
        if (RunTree(first) != kExitSuccess) std::_Exit(90);
        if (ReadFileBytes(first + "/" + kFolderPath) != TreeFolderImage()) std::_Exit(91);
        // The second is ended by a signal with its new file written, just
        // before that file takes FOLDER.FD's name.
        RunTree(second, [] { std::raise(SIGTERM); });
        std::_Exit(92);
      },
      testing::KilledBySignal(SIGTERM), "");
  // The second tree is as it was: no FOLDER.FD, and no temporary beside it.
  EXPECT_EQ(ListDirectory(second + "/FD"), "SETUP.FD");
}

}  // namespace
