// Tests of qorvin's command line: the word rule and the options.
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// IsWord compares each byte as unsigned char. Where char is signed, 0xb0 would otherwise be
// negative and fall below the blank.
TEST(IsWordTest, OnlyCharactersAboveTheBlankMakeAWord) {
  struct Case {
    std::string argument;
    bool word;
  } cases[] = {
      {"", false},    {" ", false},    {" \t\r\n", false}, {"\x01\x1f", false},
      {"BBS", true},  {" BBS ", true}, {"my bbs", true},   {"\t!", true},
      {"\x7f", true}, {"\xb0", true},  // a code page 437 glyph is a character like any
  };
  for (const Case& c : cases) EXPECT_EQ(IsWord(c.argument), c.word) << "[" << c.argument << "]";
}

// Builds an argument vector as main gets it and reads it. The strings are static because the
// returned CommandLine holds views into them: they must outlive this call, and they hold good only
// until the next Read overwrites them.
CommandLine Read(std::vector<std::string> arguments) {
  static std::vector<std::string> words;
  static std::vector<char*> argv;
  words = {"qorvin"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  argv.clear();
  // Pointers are taken only once words has its final size, since growing it can move the strings.
  // The closing null is not counted in argc.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(ReadCommandLineTest, OptionsAndWords) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    CommandAction action;
    int words;
    std::string first;  // the first word, or the unknown option
  } cases[] = {
      {"one directory", {"BBS"}, CommandAction::Run, 1, "BBS"},
      {"none", {}, CommandAction::Run, 0, ""},
      {"blank arguments are no words", {"", "BBS", " \t"}, CommandAction::Run, 1, "BBS"},
      {"two words", {"BBS", "FD"}, CommandAction::Run, 2, "BBS"},
      {"a DOS path", {"C:\\BBS"}, CommandAction::Run, 1, "C:\\BBS"},
      {"a lone dash is a word", {"-"}, CommandAction::Run, 1, "-"},
      {"-- ends the options", {"--", "-odd-dir"}, CommandAction::Run, 1, "-odd-dir"},
      {"-- then --help is a word", {"--", "--help"}, CommandAction::Run, 1, "--help"},
      {"--help", {"--help"}, CommandAction::Help, 0, ""},
      {"-h", {"-h"}, CommandAction::Help, 0, ""},
      {"/? alone", {"/?"}, CommandAction::Help, 0, ""},
      {"/? beside a directory is a word", {"BBS", "/?"}, CommandAction::Run, 2, "BBS"},
      {"--help after the directory", {"BBS", "--help"}, CommandAction::Help, 0, ""},
      {"--version", {"--version"}, CommandAction::Version, 0, ""},
      {"unknown long option", {"--bogus"}, CommandAction::UnknownOption, 0, "--bogus"},
      {"unknown long option with a value",
       {"--bogus=1"},
       CommandAction::UnknownOption,
       0,
       "--bogus=1"},
      {"a value for --help", {"--help=yes"}, CommandAction::UnknownOption, 0, "--help=yes"},
      {"unknown short option", {"-V"}, CommandAction::UnknownOption, 0, "-V"},
      {"unknown letter before h", {"-xh"}, CommandAction::UnknownOption, 0, "-xh"},
      {"no abbreviations", {"--he"}, CommandAction::UnknownOption, 0, "--he"},
      {"three dashes", {"---"}, CommandAction::UnknownOption, 0, "---"},
      {"unknown option after the directory",
       {"BBS", "-odd-dir"},
       CommandAction::UnknownOption,
       0,
       "-odd-dir"},
      {"the first of them decides", {"--version", "--bogus"}, CommandAction::Version, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandLine line = Read(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // Reading stops at the deciding option, but words seen before it stay counted: BBS then --help
    // leaves word_count at 1, not the row's 0. So for Help and Version only the action is
    // compared.
    if (c.action == CommandAction::UnknownOption) {
      EXPECT_EQ(line.unknown_option, c.first);
    } else if (c.action == CommandAction::Run) {
      // The count also decides what /? means: alone it gives 1 and Help, beside BBS it gives 2 and
      // stays a word.
      EXPECT_EQ(line.word_count, c.words);
      EXPECT_EQ(line.first_word, c.first);
    }
  }
}

// Values are refused on different grounds: 100 and 1.5 for having three characters, -1 for a
// character that is no digit, 61 for being over the limit. A good value lets reading go on, so of
// =1 and =3 the later wins, and --help after =0 still decides.
TEST(ReadCommandLineTest, SettleTakesWholeSecondsUpToAMinute) {
  struct Case {
    std::vector<std::string> arguments;
    CommandAction action;
    int seconds;          // the settle time of a run
    std::string refused;  // the value of a refused one
  } cases[] = {
      {{"BBS"}, CommandAction::Run, kDefaultSettleSeconds, ""},
      {{"--settle=0", "BBS"}, CommandAction::Run, 0, ""},
      {{"BBS", "--settle", "60"}, CommandAction::Run, 60, ""},
      {{"--settle=07", "BBS"}, CommandAction::Run, 7, ""},
      {{"--settle=1", "--settle=3", "BBS"}, CommandAction::Run, 3, ""},
      {{"--settle=61", "BBS"}, CommandAction::BadValue, 0, "61"},
      {{"--settle=-1", "BBS"}, CommandAction::BadValue, 0, "-1"},
      {{"--settle=1.5", "BBS"}, CommandAction::BadValue, 0, "1.5"},
      {{"--settle=", "BBS"}, CommandAction::BadValue, 0, ""},
      {{"--settle=100", "BBS"}, CommandAction::BadValue, 0, "100"},
      {{"BBS", "--settle"}, CommandAction::BadValue, 0, ""},
      {{"--settle", "BBS"}, CommandAction::BadValue, 0, "BBS"},
      {{"--settle=0", "--help"}, CommandAction::Help, 0, ""},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& argument : c.arguments) what += "[" + argument + "]";
    SCOPED_TRACE(what);
    CommandLine line = Read(c.arguments);
    EXPECT_EQ(line.action, c.action);
    if (c.action == CommandAction::Run) {
      EXPECT_EQ(line.settle_seconds, c.seconds);
      // One word, also for --settle 60: the value is consumed with its option and not counted
      // beside BBS.
      EXPECT_EQ(line.word_count, 1);
    }
    if (c.action == CommandAction::BadValue) {
      // The value alone, without its option. It is empty both for a bare --settle= and for
      // --settle as the last argument, while --settle BBS takes the directory as its value.
      EXPECT_EQ(line.unknown_option, c.refused);
    }
  }
}

// ReadCommandLine fills a new CommandLine and keeps nothing between calls, so the option refused
// first leaves no trace in the second result.
TEST(ReadCommandLineTest, ALineCanBeReadAgain) {
  EXPECT_EQ(Read({"--bogus"}).action, CommandAction::UnknownOption);
  CommandLine line = Read({"BBS"});
  EXPECT_EQ(line.action, CommandAction::Run);
  EXPECT_EQ(line.first_word, "BBS");
}

}  // namespace
