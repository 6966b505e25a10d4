// Tests of qorvin-inspect's command line.
#include "inspect/options.h"

#include <gtest/gtest.h>

namespace {

// The parse as one line: mode, operand, type, switches; or the error.
std::string Summary(const std::vector<std::string>& arguments) {
  ParsedOptions p = ParseOptions(arguments);
  if (!p.error.empty()) return "error: " + p.error;
  const InspectOptions& o = p.options;
  const char* modes[] = {"tree", "file", "help", "version"};
  std::string s = modes[static_cast<int>(o.mode)];
  if (o.mode == InspectMode::Tree) s += " " + o.dir;
  if (o.mode == InspectMode::File)
    s += " " + o.file + " " + std::string(DumpTypeWord(*o.type));
  if (o.json) s += " json";
  if (o.charset == OutputCharset::Ascii) s += " ascii";
  return s;
}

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
  };
  for (const auto& [arguments, expected] : cases)
    EXPECT_EQ(Summary(arguments), expected) << expected;
}

TEST(ParseOptions, RefusesWhatItCannotDo) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "give exactly one DIR"},
      {{"A", "B"}, "give exactly one DIR"},
      {{"  "}, "DIR is blank"},
      {{"--bogus", "BBS"}, "unknown option '--bogus'"},
      {{"--file"}, "--file needs a value"},
      {{"--file", "notes.txt"}, "cannot tell the type"},
      {{"--file", "a.bin", "--type", "mail"}, "unknown --type 'mail'"},
      {{"--file", "STATUS.DAT", "BBS"}, "--file takes no DIR"},
      {{"--file", "A/STATUS.DAT", "--file", "B/STATUS.DAT"}, "--file given twice"},
      {{"--type", "boards", "BBS"}, "--type goes with --file"},
      {{"--file", "STATUS.DAT.bak"}, "cannot tell the type"},
  };
  for (const auto& [arguments, expected] : cases) {
    ParsedOptions p = ParseOptions(arguments);
    EXPECT_NE(p.error.find(expected), std::string::npos) << expected << " / " << p.error;
  }
}

}  // namespace
