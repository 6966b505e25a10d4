// Tests of qorvin-inspect's command line.
#include "inspect/options.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// The parse as one line: mode, operand, type, switches; or the error.
std::string Summary(const std::vector<std::string>& arguments) {
  ParsedOptions p = ParseOptions(arguments);
  // Nothing of the options is shown beside an error, so a case that should parse but fails shows
  // its message in the comparison.
  if (!p.error.empty()) return "error: " + p.error;
  const InspectOptions& o = p.options;
  // Indexed by the mode's number, so the words must stand in the order of InspectMode: Tree is 0
  // and gives 'tree', Systemd is 5 and gives 'systemd'.
  const char* modes[] = {"tree", "file", "help", "version", "check", "systemd"};
  std::string s = modes[static_cast<int>(o.mode)];
  if (o.mode == InspectMode::Systemd) s += o.unit == SystemdUnitKind::Path ? " path" : " service";
  if (o.mode == InspectMode::Tree || o.mode == InspectMode::Check || o.mode == InspectMode::Systemd)
    s += " " + o.dir;
  // File is only returned once a type is known, from --type or the name, so the dereference holds;
  // the type is printed to show which of the two counted.
  if (o.mode == InspectMode::File) s += " " + o.file + " " + std::string(DumpTypeWord(*o.type));
  if (o.json) s += " json";
  // An unset character set adds nothing, which tells it apart from a chosen one.
  if (o.charset == OutputCharset::Ascii) s += " ascii";
  if (o.charset == OutputCharset::Utf8) s += " utf8";
  // Only a value other than the default is added, so cases without --settle need not mention it;
  // '--settle=0' adds ' settle 0'.
  if (o.settle_seconds != kDefaultSettleSeconds) s += " settle " + std::to_string(o.settle_seconds);
  return s;
}

// Each line is compared whole, so a switch that Summary shows without being asked for fails its
// case as surely as one that is missed. Switches come out in Summary's order and not the command
// line's: '--ascii --json' is expected as 'json ascii'.
TEST(ParseOptions, ReadsEveryForm) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"BBS"}, "tree BBS"},
      {{"C:\\BBS"}, "tree C:\\BBS"},
      {{"--json", "BBS"}, "tree BBS json"},
      {{"BBS", "--ascii", "--json"}, "tree BBS json ascii"},
      {{"--", "-odd-dir"}, "tree -odd-dir"},
      {{"--help"}, "help"},
      {{"-h", "whatever"}, "help"},
      {{"BBS", "--version"}, "version"},
      {{"--file", "x/mboards.dat"}, "file x/mboards.dat boards"},
      {{"--file", "FD/Folder.Fd", "--json"}, "file FD/Folder.Fd folders json"},
      {{"--file", "STATUS.DAT"}, "file STATUS.DAT status"},
      {{"--file", "/a/setup.fd"}, "file /a/setup.fd setup"},
      {{"--type", "setup", "--file", "copy.bin"}, "file copy.bin setup"},
      {{"--file", "FOLDER.FD", "--type", "boards"}, "file FOLDER.FD boards"},
      // The joined forms of the options that take a value.
      {{"--file=x/mboards.dat"}, "file x/mboards.dat boards"},
      {{"--type=setup", "--file=copy.bin", "--json"}, "file copy.bin setup json"},
      {{"--file=a=b/FOLDER.FD"}, "file a=b/FOLDER.FD folders"},
      // The last of --ascii and --utf8 counts; neither leaves it to the locale.
      {{"--ascii", "--utf8", "BBS"}, "tree BBS utf8"},
      {{"--utf8", "--ascii", "BBS"}, "tree BBS ascii"},
      {{"--check", "BBS"}, "check BBS"},
      {{"BBS", "--check"}, "check BBS"},
      {{"--systemd=path", "C:\\BBS"}, "systemd path C:\\BBS"},
      {{"--systemd", "service", "BBS"}, "systemd service BBS"},
      // Words of blanks or control characters are no words, as for qorvin.
      {{"BBS", ""}, "tree BBS"},
      {{"", "BBS", " \t", "\x01"}, "tree BBS"},
      {{"C:\\My BBS"}, "tree C:\\My BBS"},
      {{"--settle=0", "BBS"}, "tree BBS settle 0"},
      {{"--check", "--settle", "60", "BBS"}, "check BBS settle 60"},
      {{"--settle=5", "--file", "MBOARDS.DAT"}, "file MBOARDS.DAT boards settle 5"},
  };
  // EXPECT_EQ rather than ASSERT_EQ lets the remaining rows run after a failure.
  for (const auto& [arguments, expected] : cases)
    EXPECT_EQ(Summary(arguments), expected) << expected;
}

// The expected texts are parts of messages, so wording outside them can change freely. Several
// rows pin which error comes first: '--check' alone asks for a DIR, and '--check --file
// STATUS.DAT' complains of --check. '--settle=' reaches the range check with an empty value, while
// a bare '--settle' at the end lacks one.
TEST(ParseOptions, RefusesWhatItCannotDo) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "give exactly one DIR"},
      {{"A", "B"}, "give exactly one DIR"},
      {{"  "}, "give exactly one DIR"},
      {{"", "\t"}, "give exactly one DIR"},
      {{"--bogus", "BBS"}, "unknown option '--bogus'"},
      {{"BBS", "--bogus=1"}, "unknown option '--bogus'"},
      {{"-x", "BBS"}, "unknown option '-x'"},
      {{"-V"}, "unknown option '-V'"},
      {{"--json=yes", "BBS"}, "option '--json' takes no value"},
      {{"--file"}, "--file needs a value"},
      {{"BBS", "--type"}, "--type needs a value"},
      {{"--check", "--file", "STATUS.DAT"}, "--check goes with DIR"},
      {{"--check"}, "give exactly one DIR"},
      {{"--check", "--json", "BBS"}, "--check answers by its exit status alone"},
      {{"BBS", "--json", "--check"}, "--check answers by its exit status alone"},
      {{"--file", "notes.txt"}, "cannot tell the type"},
      {{"--file", "a.bin", "--type", "mail"}, "unknown --type 'mail'"},
      {{"--file", "STATUS.DAT", "BBS"}, "--file takes no DIR"},
      {{"--file", "A/STATUS.DAT", "--file", "B/STATUS.DAT"}, "--file given twice"},
      {{"--type", "boards", "BBS"}, "--type goes with --file"},
      {{"--file", "STATUS.DAT.bak"}, "cannot tell the type"},
      {{"--systemd=timer", "BBS"}, "unknown --systemd 'timer' (path, service)"},
      {{"--systemd", "BBS"}, "unknown --systemd 'BBS' (path, service)"},
      {{"--systemd=path", "--check", "BBS"}, "--systemd goes alone with DIR"},
      {{"--systemd=path", "--systemd=service", "BBS"}, "--systemd given twice"},
      {{"--systemd=path", "--file", "FOLDER.FD"}, "--systemd goes with DIR"},
      {{"--settle=61", "BBS"}, "--settle takes whole seconds from 0 to 60, not '61'"},
      {{"--settle=-1", "BBS"}, "not '-1'"},
      {{"--settle=2s", "BBS"}, "not '2s'"},
      {{"--settle=", "BBS"}, "not ''"},
      {{"BBS", "--settle"}, "--settle needs a value"},
  };
  for (const auto& [arguments, expected] : cases) {
    // A line wrongly accepted leaves the error empty and so fails the check below too.
    ParsedOptions p = ParseOptions(arguments);
    // The error is printed beside the expected text, as EXPECT_TRUE by itself would only say
    // false.
    EXPECT_TRUE(HasText(p.error, expected)) << expected << " / " << p.error;
  }
}

}  // namespace
