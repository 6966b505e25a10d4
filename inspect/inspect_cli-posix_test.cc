// Tests of the built qorvin-inspect under a POSIX shell: output lost on a
// full device is an error, and the locale decides the character set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspect/escape.h"
#include "tests/support/inspect_support.h"
#include "tests/support/run_programs.h"

namespace {

// The program under a shell: environment settings in front, a redirection
// of standard output behind.
QorvinRun RunInspectInShell(const std::string& dir, const std::string& env,
                            const std::vector<std::string>& args,
                            const std::string& redirect = "") {
  // `exec` and `env` each put the next program in their own place, so the status that comes back
  // is that of qorvin-inspect itself. `env` takes options too, so a case can pass `-u LANG` here;
  // an empty string leaves the environment as it is.
  std::string line = "exec env " + env + " " + ShellCommandOf(InspectStart(dir, args)) + " " +
                     redirect;
  return HostRunTool("/bin/sh", dir, {"-c", line});
}

TEST(InspectOutput, AFailedWriteIsAnErrorNotSuccess) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  const std::vector<std::string> forms[] = {
      {"BBS"},    {"--json", "BBS"}, {"--file", kBoardsPath}, {"--json", "--file", kStatusPath},
      {"--help"}, {"--version"},
  };
  for (const std::vector<std::string>& args : forms) {
    // Opening /dev/full succeeds, but a write to it fails with ENOSPC. Output as short as that of
    // --version can sit in a buffer until the last flush, so the status must be settled after it.
    QorvinRun full = RunInspectInShell(dir.path, "", args, ">/dev/full");
    EXPECT_EQ(full.exit_code, 1) << args[0];
    EXPECT_EQ(full.err, "qorvin-inspect: write error: No space left on device\n") << args[0];
    // The same command with a device that takes everything shows that the status 1 above comes
    // from the lost output, not from the arguments.
    QorvinRun null = RunInspectInShell(dir.path, "", args, ">/dev/null");
    EXPECT_EQ(null.exit_code, 0) << args[0] << ": " << null.err;
    EXPECT_EQ(null.err, "") << args[0];
  }
}

TEST(InspectOutput, FollowsTheLocalesCharacterSetUnlessTold) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  FixtureBoard board = NetOneBoard();
  board.name = "Caf\x82 \xC4\xC4";  // é and two box lines in code page 437
  files[kBoardsPath] = Boards({board});
  WriteTree(dir.path, files);
  const std::string utf8_title = "Caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80";
  const std::string ascii_title = VisibleCp437(board.name, OutputCharset::Ascii);
  // Were both forms equal, the cases below could not tell which character set was chosen.
  ASSERT_NE(ascii_title, utf8_title);

  struct Case {
    std::string env;
    std::vector<std::string> args;
    bool utf8;
  };
  // LC_ALL outranks LC_CTYPE, which outranks LANG, so LANG counts only with both others unset. The
  // options --utf8 and --ascii win over the locale.
  const Case cases[] = {
      {"LC_ALL=C", {"BBS"}, false},
      {"-u LC_ALL -u LC_CTYPE LANG=C.UTF-8", {"BBS"}, true},
      {"LC_ALL=C.UTF-8", {"BBS"}, true},
      {"-u LC_ALL -u LC_CTYPE -u LANG", {"BBS"}, false},
      {"LC_ALL=C", {"--utf8", "BBS"}, true},
      {"LC_ALL=C.UTF-8", {"--ascii", "BBS"}, false},
      {"LC_ALL=C", {"--file", kBoardsPath}, false},
      {"LC_ALL=C.UTF-8", {"--file", kBoardsPath}, true},
  };
  for (const Case& c : cases) {
    QorvinRun run = RunInspectInShell(dir.path, c.env, c.args);
    std::string what = c.env + " " + c.args[0];
    ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
    EXPECT_TRUE(HasText(run.out, c.utf8 ? utf8_title : ascii_title)) << what;
    bool all_ascii = true;
    // Without the cast, a byte such as 0xC3 is negative where char is signed, and would pass as
    // ASCII.
    for (char ch : run.out) all_ascii &= static_cast<unsigned char>(ch) < 0x80;
    EXPECT_EQ(all_ascii, !c.utf8) << what;
  }
  // JSON is UTF-8 whatever the locale.
  QorvinRun json = RunInspectInShell(dir.path, "LC_ALL=C", {"--json", "BBS"});
  EXPECT_TRUE(HasText(json.out, utf8_title));
}

}  // namespace
