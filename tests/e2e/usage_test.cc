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

const std::string kNoArgument =
    "qorvin: no argument given, one wanted: the directory that holds STATUS.DAT\n";
std::string TooMany(int count) {
  return "qorvin: " + std::to_string(count) +
         " arguments given, one wanted: the directory that holds STATUS.DAT\n";
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  bool exactly_usage;  // else the usage lines begin what is printed, after its first line
  std::string err;     // the line a headless run adds on stderr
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
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "Usage: qorvin [--settle=SECONDS] DIR\n");
    EXPECT_TRUE(HasText(run.out, "\n\n" + kUsage));
  }
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(SnapshotTree(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(
    E2e, UsageTest,
    testing::Values(UsageCase{"NoArgument", {}, 2, true, kNoArgument},
                    UsageCase{"TwoArguments", {"BBS", "FD"}, 2, true, TooMany(2)},
                    UsageCase{"ThreeArguments", {"BBS", "FD", "X"}, 2, true, TooMany(3)},
                    // Blanks alone are no word, as an unset variable gives.
                    UsageCase{"EmptyArgument", {""}, 2, true, kNoArgument},
                    UsageCase{"BlankArgument", {" \t"}, 2, true, kNoArgument},
                    UsageCase{"LongHelp", {"--help"}, 0, false, ""},
                    UsageCase{"ShortHelp", {"-h"}, 0, false, ""},
                    UsageCase{"DosHelp", {"/?"}, 0, false, ""},
                    UsageCase{"HelpAfterADirectory", {"BBS", "--help"}, 0, false, ""},
                    // Blank arguments are no words beside an option either.
                    UsageCase{"HelpBesideABlank", {"", "-h"}, 0, false, ""}),
    ByCaseName());

// An argument that starts with '-' and is no option is refused at once: two
// lines on stderr, nothing on stdout, status 2, no file touched.
TEST(E2eOptions, AnUnknownOptionIsRefusedAtOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the option the message names
  } cases[] = {
      {{"--bogus"}, "--bogus"},           {{"-V"}, "-V"},
      {{"BBS", "-odd-dir"}, "-odd-dir"},  {{"--help=1"}, "--help=1"},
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

// --version in the form GNU programs print it, for both programs.
TEST(E2eVersion, PrintsNameVersionCopyrightAndLicence) {
  ScopedTempDir dir;
  for (bool inspect : {false, true}) {
    const char* program = inspect ? "qorvin-inspect" : "qorvin";
    SCOPED_TRACE(program);
    QorvinRun run = inspect ? RunInspect(dir.path, {"--version"})
                            : RunQorvin(dir.path, {"--version"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < run.out.size();) {
      std::size_t end = run.out.find('\n', at);
      lines.push_back(run.out.substr(at, end - at));
      at = end == std::string::npos ? run.out.size() : end + 1;
    }
    ASSERT_GE(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], std::string(program) + " (QORVIN) 1.0");
    EXPECT_EQ(lines[1].rfind("Copyright (c) ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("License MIT", 0), 0u) << lines[2];
    EXPECT_EQ(run.out.back(), '\n');
  }
  EXPECT_EQ(ListDirectory(dir.path), "");
}

// --help names every option, the exit statuses and where the manual is.
TEST(E2eHelp, ListsTheOptionsTheStatusesAndTheManual) {
  ScopedTempDir dir;
  QorvinRun run = RunQorvin(dir.path, {"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* part : {"--settle=SECONDS", "--help", "--version", "--  ", "Exit status:",
                           "0 FOLDER.FD written", "1 a failure", "2 not", "The manual: "})
    EXPECT_TRUE(HasText(run.out, part)) << part;
}

}  // namespace
