// End to end: names from STATUS.DAT, the command line and the directories
// that hold control characters, escape sequences or stray bytes reach
// stderr visibly, on one line, so they can neither break a log's one line
// per failure nor drive the user's terminal.
// (POSIX: host paths there are the bytes as given, joined with "/"; on
// Windows the same bytes of a BBS file are code page 437 characters.)
#include <locale.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bbs_tree.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_support.h"

namespace {

struct HostileCase {
  const char* name;
  std::string board_dir;               // STATUS.DAT's BoardListDir
  std::vector<std::string> args;       // qorvin's arguments
  std::vector<std::string> make_dirs;  // made under the root first
  std::string expected_out;
  std::string expected_err;        // "ROOT" stands for the root
  std::string locale = "C.UTF-8";  // LC_ALL of the run
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileTextTest : public testing::TestWithParam<HostileCase> {};

// Whether the system has the locale, asked without changing the test's own.
bool HasLocale(const std::string& name) {
  locale_t probe = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
  if (probe == static_cast<locale_t>(0)) return false;
  freelocale(probe);
  return true;
}

TEST_P(HostileTextTest, ReachesStderrVisiblyOnOneLine) {
  const HostileCase& c = GetParam();
  if (!HasLocale(c.locale)) GTEST_SKIP() << "no locale " << c.locale;
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  FixtureStatus status = TreeStatus();
  status.board_list_dir = c.board_dir;
  files[kStatusPath] = StatusDatImage(status);
  WriteTree(dir.path, files);
  for (const std::string& sub : c.make_dirs)
    std::filesystem::create_directories(std::filesystem::path(dir.path) / sub);
  std::string expected_err = c.expected_err;
  for (std::size_t at; (at = expected_err.find("ROOT")) != std::string::npos;)
    expected_err.replace(at, 4, dir.path);

  ProgramStart start = QorvinStart(dir.path, c.args);
  start.env = {"LC_ALL=" + c.locale};
  QorvinRun run = HostRunProgram(start);

  EXPECT_EQ(run.exit_code, c.expected_out.empty() ? 2 : 1);
  EXPECT_EQ(run.out, c.expected_out);
  EXPECT_EQ(run.err, expected_err);
}

const std::string kNoBoards = "Unable to access MBOARDS.DAT!\n";
const std::string kNoStatus = "Unable to access STATUS.DAT!\n";
const std::string kMissing = ": No such file or directory\n";

INSTANTIATE_TEST_SUITE_P(
    E2e, HostileTextTest,
    testing::Values(
        // A title, a clear screen, a line feed and a carriage return that
        // would start a forged line.
        HostileCase{"EscapeSequencesAndLineEndsInStatusDat",
                    "C:\\BBS\\D\n\x1b]0;owned\a\x1b[2J\rqorvin: fine\\",
                    {"BBS"},
                    {},
                    kNoBoards,
                    "qorvin: ROOT/BBS/D^J^[]0;owned^G^[[2J^Mqorvin: fine" + kMissing},
        // Code page 437 bytes are no UTF-8: 0x9B would be a CSI on a
        // terminal that takes 8-bit controls.
        HostileCase{"StrayBytesInStatusDat",
                    "C:\\BBS\\\x9B"
                    "31m\xFF\x80\\",
                    {"BBS"},
                    {},
                    kNoBoards,
                    "qorvin: ROOT/BBS/\\x9B31m\\xFF\\x80" + kMissing},
        // A C1 control in UTF-8 form, DEL and a tab; a letter of UTF-8 stays.
        HostileCase{"C1DelAndTabBesideUtf8",
                    "C:\\BBS\\caf\xC3\xA9\xC2\x9B\x7F\t\\",
                    {"BBS"},
                    {},
                    kNoBoards,
                    "qorvin: ROOT/BBS/caf\xC3\xA9\\u009B^?^I" + kMissing},
        // Outside a UTF-8 locale no byte above 127 goes out: a terminal
        // of 8-bit characters takes the 0x9B inside U+00DB for a CSI.
        HostileCase{"Utf8OutsideAUtf8Locale",
                    "C:\\BBS\\\xC3\x9B"
                    "2J\xC3\xA9\\",
                    {"BBS"},
                    {},
                    kNoBoards,
                    "qorvin: ROOT/BBS/\\xC3\\x9B2J\\xC3\\xA9" + kMissing,
                    "C"},
        // The bidirectional override and isolates, which would make the
        // line read otherwise than it is; STATUS.DAT's bytes are the
        // host's own here.
        HostileCase{"BidiOverrideInStatusDat",
                    "C:\\BBS\\gpj.\xE2\x80\xAE"
                    "exe\\",
                    {"BBS"},
                    {},
                    kNoBoards,
                    "qorvin: ROOT/BBS/gpj.\\u202Eexe" + kMissing},
        HostileCase{"BidiIsolatesInTheArgument",
                    "C:\\BBS\\DFILES\\",
                    {"BBS\xE2\x81\xA7"
                     "evil\xE2\x81\xA9"},
                    {},
                    kNoStatus,
                    "qorvin: BBS\\u2067evil\\u2069" + kMissing},
        HostileCase{"ControlsInTheArgument",
                    "C:\\BBS\\DFILES\\",
                    {"BBS\r\x1b[1A\x1b[K"},
                    {},
                    kNoStatus,
                    "qorvin: BBS^M^[[1A^[[K" + kMissing},
        // The names that a case-blind lookup found are shown the same way.
        HostileCase{"ControlsInAmbiguousNames",
                    "C:\\BBS\\Ab\x1b[5m\\",
                    {"BBS"},
                    {"BBS/ab\x1b[5m", "BBS/AB\x1b[5m"},
                    kNoBoards,
                    "qorvin: ROOT/BBS/Ab^[[5m: ambiguous: ab^[[5m, AB^[[5m\n"},
        // Refused before anything is read, the option is shown the same way.
        HostileCase{"ControlsInAnUnknownOption",
                    "C:\\BBS\\DFILES\\",
                    {"-\x1b[2J\nx"},
                    {},
                    "",
                    "qorvin: unknown option '-^[[2J^Jx'\nTry 'qorvin --help'.\n"}),
    ByCaseName());

}  // namespace
