// End to end: the command-line check, the options and --version of the
// built qorvin, none of which touches a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_support.h"

namespace {

const std::string kUsage =
    "The first parameter passed to this program must be the path to the \n"
    "STATUS.DAT file.\n"
    "\n"
    "Please read the documentation for correct usage of this program.\n";

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  bool exactly_usage;  // else the usage lines end what is printed
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageTest : public testing::TestWithParam<UsageCase> {};

// Run inside a complete tree: a usage end must not convert it.
TEST_P(UsageTest, PrintsTheUsageLinesAndConvertsNothing) {
  const UsageCase& c = GetParam();
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  auto before = SnapshotTree(dir.path);

  QorvinRun run = RunQorvin(dir.path, c.args);

  EXPECT_EQ(run.exit_code, c.exit_code);
  if (c.exactly_usage) {
    EXPECT_EQ(run.out, kUsage);
  } else {
    ASSERT_GE(run.out.size(), kUsage.size());
    EXPECT_EQ(run.out.substr(run.out.size() - kUsage.size()), kUsage);
  }
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SnapshotTree(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(
    E2e, UsageTest,
    testing::Values(UsageCase{"NoArgument", {}, 2, true},
                    UsageCase{"TwoArguments", {"BBS", "FD"}, 2, true},
                    UsageCase{"ThreeArguments", {"BBS", "FD", "X"}, 2, true},
                    // Blanks alone are no word, as an unset variable gives.
                    UsageCase{"EmptyArgument", {""}, 2, true},
                    UsageCase{"BlankArgument", {" \t"}, 2, true},
                    UsageCase{"LongHelp", {"--help"}, 0, false},
                    UsageCase{"ShortHelp", {"-h"}, 0, false},
                    UsageCase{"DosHelp", {"/?"}, 0, false},
                    UsageCase{"HelpAfterADirectory", {"BBS", "--help"}, 0, false},
                    // Blank arguments are no words beside an option either.
                    UsageCase{"HelpBesideABlank", {"", "-h"}, 0, false}),
    ByCaseName());

// An argument that starts with '-' and is no option is refused at once: two
// lines on stderr, nothing on stdout, status 2, no file touched.
TEST(E2eOptions, AnUnknownOptionIsRefusedAtOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the option the message names
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-V"}, "-V"},
      {{"BBS", "-odd-dir"}, "-odd-dir"},
      {{"--help=1"}, "--help=1"},
      {{"--bogus", "--help"}, "--bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ScopedTempDir dir;
    WriteTree(dir.path, StandardTree(dir.path));
    auto before = SnapshotTree(dir.path);

    QorvinRun run = RunQorvin(dir.path, c.args);

    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "qorvin: unknown option '" + c.named + "'\nTry 'qorvin --help'.\n");
    EXPECT_EQ(SnapshotTree(dir.path), before);
  }
}

// A settle time that is no whole number of seconds up to a minute is
// refused in the same way, naming the value.
TEST(E2eOptions, AWrongSettleTimeIsRefusedAtOnce) {
  for (const char* value : {"61", "soon", ""}) {
    SCOPED_TRACE(value);
    ScopedTempDir dir;
    WriteTree(dir.path, StandardTree(dir.path));
    auto before = SnapshotTree(dir.path);

    QorvinRun run = RunQorvin(dir.path, {std::string("--settle=") + value, "BBS"});

    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("qorvin: --settle takes whole seconds from 0 to 60, not '") +
                           value + "'\nTry 'qorvin --help'.\n");
    EXPECT_EQ(SnapshotTree(dir.path), before);
  }
}

// After "--" every argument is a directory, dashes and all.
TEST(E2eOptions, DoubleDashEndsTheOptions) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  files["-odd-dir/STATUS.DAT"] = files[kStatusPath];
  files.erase(kStatusPath);
  WriteTree(dir.path, files);

  QorvinRun run = RunQorvin(dir.path, {"--", "-odd-dir"});

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kDone);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(dir.path + "/" + kFolderPath), TreeFolderImage());
}

TEST(E2eVersion, PrintsNameVersionAndDateOnOneLine) {
  ScopedTempDir dir;
  QorvinRun run = RunQorvin(dir.path, {"--version"});

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
  for (const char* part : {"QORVIN", "1.0", "29 September 93"})
    EXPECT_TRUE(HasText(run.out, part)) << part;
  EXPECT_EQ(ListDirectory(dir.path), "");
}

}  // namespace
