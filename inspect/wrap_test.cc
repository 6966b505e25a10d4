// Tests of fitting report lines to 79 columns.
#include "inspect/wrap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pieces are joined with nothing between or trimmed, so a piece ending in a blank leaves one at
// the end; expected lines therefore add their last "word" separately.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(WrapLine, BreaksAtBlanksAndNeverBreaksAHostPath) {
  // The blank at the end keeps this text off WrapLineInto's one-line shortcut. After an indent of
  // 2, fifteen words reach column 76 and a sixteenth would need 81, so five move down.
  const std::string words = Repeat("word ", 20);  // 100 columns
  // 75 columns: with the continuation's 4, a full line.
  const std::string path = "/srv/bbs/with blanks/" + std::string(54, 'p');
  struct Case {
    const char* what;
    // Host paths and asides must come through HostWord and Aside: their marks, not the characters,
    // keep the blanks from being broken at.
    std::string text;
    // Used as given below 39, half of 79 rounded down; from there on 8 replaces it.
    std::size_t continuation;
    // Holds plain blanks where the input had marks, and none before a newline, since a gap is
    // written only when another word follows on the same line.
    std::string expected;
  };
  // Cut pieces shrink after the first line: 200 columns at indent 4 give 79, then 75, and the 46
  // left still have room for " y".
  const Case cases[] = {
      {"short line as it is", "  label   value", 10, "  label   value\n"},
      {"empty line", "", 4, "\n"},
      {"broken at the last blank that fits", "  " + words, 6,
       "  " + Repeat("word ", 14) + "word\n      word word word word word\n"},
      {"alignment blanks kept on the first line", "  a" + std::string(20, ' ') + words, 23,
       "  a" + std::string(20, ' ') + Repeat("word ", 10) + "word\n" + std::string(23, ' ') +
           "word word word word word word word word word\n"},
      {"a host path moves whole, blanks and all", "  see " + HostWord(path) + " here", 4,
       "  see\n    " + path + "\n    here\n"},
      {"a host path wider than a line stands alone", "  at " + HostWord(path + path) + " (x)", 4,
       "  at\n" + path + path + "\n    (x)\n"},
      {"a remark in parentheses moves whole", std::string(70, 'y') + " " + Aside("can be written"),
       4, std::string(70, 'y') + "\n    (can be written)\n"},
      {"a remark wider than a line breaks at its blanks after all",
       std::string(30, 'y') + " " + Aside(std::string(40, 'r') + " owned by another user"), 30,
       std::string(30, 'y') + "\n" + std::string(30, ' ') + "(" + std::string(40, 'r') +
           " owned\n" + std::string(30, ' ') + "by another user)\n"},
      {"79 columns are one line", std::string(40, 'a') + " " + std::string(38, 'b'), 4,
       std::string(40, 'a') + " " + std::string(38, 'b') + "\n"},
      {"80 columns are two: a console that wraps at 80 would add a blank row",
       std::string(40, 'a') + " " + std::string(39, 'b'), 4,
       std::string(40, 'a') + "\n    " + std::string(39, 'b') + "\n"},
      {"a blank-less word wider than a line is cut", std::string(100, 'x'), 4,
       std::string(79, 'x') + "\n    " + std::string(21, 'x') + "\n"},
      {"and cut again where it is wider than two", std::string(200, 'x') + " y", 4,
       std::string(79, 'x') + "\n    " + std::string(75, 'x') + "\n    " + std::string(46, 'x') +
           " y\n"},
      {"columns counted in characters, not bytes",
       Repeat("\xC3\xA9", 60) + " " + Repeat("\xC3\xA9", 30), 2,
       Repeat("\xC3\xA9", 60) + "\n  " + Repeat("\xC3\xA9", 30) + "\n"},
      {"a word is cut between characters, not inside one", Repeat("\xC3\xA9", 100), 4,
       Repeat("\xC3\xA9", 79) + "\n    " + Repeat("\xC3\xA9", 21) + "\n"},
      {"blanks at the end are dropped", "  label   ", 4, "  label\n"},
      {"a continuation indent of half a line or more becomes 8", Repeat("word ", 20), 40,
       Repeat("word ", 15) + "word\n" + std::string(8, ' ') + "word word word word\n"},
  };
  // EXPECT_EQ lets the remaining cases run after a mismatch, and `what` tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(WrapLine(c.text, c.continuation), c.expected) << c.what;
}

}  // namespace
