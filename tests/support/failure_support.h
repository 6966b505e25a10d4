// What every failure of the built qorvin must do, shared by the tests of
// every host and those of POSIX hosts alone: print its message, then one
// line on stderr that names the host path and the reason, exit with 1, and
// leave the tree, an earlier FOLDER.FD included, as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_support.h"

inline const std::string kEarlierFolder = FolderImages({kNetTwoFolder, kNetTwoFolder});

// "qorvin: " and `expected_err`, its path ("ROOT" standing for the root,
// "/" for the host's separator) before the first ": ", and "ROOT" for the
// root in the reason after it.
inline std::string ExpectedDiagnostic(const std::string& root, std::string expected_err) {
  std::size_t end = expected_err.find(": ");
  std::string path = HostPath(expected_err.substr(0, end));
  if (expected_err.rfind("ROOT", 0) == 0) path.replace(0, 4, root);
  std::string reason = expected_err.substr(end);
  for (std::size_t at; (at = reason.find("ROOT")) != std::string::npos;)
    reason.replace(at, 4, root);
  return "qorvin: " + path + reason + "\n";
}

// Runs qorvin and checks that it failed with `expected_out`, said on
// stderr what ExpectedDiagnostic makes of `expected_err`, and changed
// nothing under the tree's root.
inline void ExpectFailureLeavesTree(const std::string& root, const std::vector<std::string>& args,
                                    const QorvinLimits& limits, const std::string& expected_out,
                                    const std::string& expected_err) {
  auto before = SnapshotTree(root);
  QorvinRun run = RunQorvin(root, args, limits);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, expected_out);
  EXPECT_EQ(run.err, ExpectedDiagnostic(root, expected_err));
  EXPECT_EQ(SnapshotTree(root), before) << "the failed run changed the tree";
}

// The standard tree with one file replaced or removed.
struct FailureCase {
  const char* name;
  std::string file;                  // the file that the case changes, "" for none
  std::optional<std::string> bytes;  // its new contents; none removes it
  std::string expected_out;
  std::string expected_err;  // after "qorvin: "
  std::vector<std::string> args = {"BBS"};
  std::uint64_t file_size_limit = 0;
};

inline void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The case, with and without an earlier FOLDER.FD.
inline void RunFailureCase(const FailureCase& c) {
  for (bool earlier_folder : {true, false}) {
    SCOPED_TRACE(earlier_folder ? "with an earlier FOLDER.FD" : "without FOLDER.FD");
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    if (earlier_folder) files[kFolderPath] = kEarlierFolder;
    if (!c.file.empty()) {
      if (c.bytes) files[c.file] = *c.bytes;
      else files.erase(c.file);
    }
    WriteTree(dir.path, files);
    std::filesystem::create_directories(std::filesystem::path(dir.path) / "FD");

    ExpectFailureLeavesTree(dir.path, c.args, {c.file_size_limit}, c.expected_out, c.expected_err);
  }
}

inline std::string WithoutLastByte(const std::string& bytes) {
  return bytes.substr(0, bytes.size() - 1);
}

inline std::string NoFile(const std::string& path) { return path + ": No such file or directory"; }
