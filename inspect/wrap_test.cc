// Tests of fitting report lines to 79 columns.
#include "inspect/wrap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(WrapLine, BreaksAtBlanksAndNeverBreaksAHostPath) {
  // The last blank of the twentieth word shows that blanks at the end of a text are dropped.
  const std::string words = Repeat("word ", 20);  // 100 columns
  // 75 columns: with the continuation's 4, a full line.
  const std::string path = "/srv/bbs/with blanks/" + std::string(54, 'p');
  struct Case {
    const char* what;
    std::string text;
    std::size_t continuation;
    std::string expected;
  };
  // In the third case the indent of 2 and fifteen words with fourteen blanks make 76 columns; a
  // sixteenth word would need 81, so five words go on. In the wide remark the first part ends at
  // column 71 (30 + 41), " owned" brings it to 77, and " by" would make 80.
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
      {"a host path wider than a line stands alone", "  at " + HostWord(path + path) + " (x)",
       4, "  at\n" + path + path + "\n    (x)\n"},
      {"a remark in parentheses moves whole", std::string(70, 'y') + " " + Aside("can be written"), 4,
       std::string(70, 'y') + "\n    (can be written)\n"},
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
      {"columns counted in characters, not bytes",
       Repeat("\xC3\xA9", 60) + " " + Repeat("\xC3\xA9", 30), 2,
       Repeat("\xC3\xA9", 60) + "\n  " + Repeat("\xC3\xA9", 30) + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLine(c.text, c.continuation), c.expected) << c.what;
}

// The plain rule, a word at a time and a byte at a time, against which the
// quicker ways of WrapLine (a line that fits given at once, plain lines
// broken at their last blank) are checked.
std::string WrapByTheRule(std::string_view text, std::size_t continuation) {
  // The same values as the marks private to wrap.cc. HostWord and Aside put them into the texts,
  // so a mark changed there must be changed here too.
  const char kStart = '\x02', kBlank = '\x01';
  // A character counts by its first byte: the two bytes of C3 A9 give one column. A kept blank
  // counts, the start mark does not.
  auto columns = [&](std::string_view t) {
    std::size_t n = 0;
    for (char c : t)
      if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80 && c != kStart) ++n;
    return n;
  };
  std::string out, line;
  std::size_t column = 0;
  bool has_word = false;
  // Half of 79 is 39 in whole numbers, so a continuation of 38 is used as given and 39 or more
  // becomes 8.
  std::size_t indent_after = continuation < kReportColumns / 2 ? continuation : 8;
  // The marks stay in the line until here, as put still needs them to tell the kinds of words
  // apart. The next line begins with its indent already in it, so column and line agree.
  auto emit = [&] {
    for (char c : line)
      if (c == kBlank) out.push_back(' ');
      else if (c != kStart) out.push_back(c);
    out.push_back('\n');
    line.assign(indent_after, ' ');
    column = indent_after;
    has_word = false;
  };
  std::size_t indent = text.find_first_not_of(' ');
  // A text of blanks only is all indent: no word follows, and it comes out as it is with a
  // newline.
  if (indent == std::string_view::npos) indent = text.size();
  line.assign(text.substr(0, indent));
  column = indent;
  text.remove_prefix(indent);
  // A std::function, so that the body can call itself by name for the parts of a remark.
  std::function<void(std::string_view, std::size_t)> put = [&](std::string_view word,
                                                               std::size_t gap) {
    std::size_t width = columns(word);
    if (has_word && column + gap + width <= kReportColumns) {
      line.append(gap, ' ').append(word);
      column += gap + width;
      return;
    }
    // The gap is not carried over: the blanks at a break vanish, and the word starts right at the
    // indent.
    if (has_word) emit();
    if (column + width <= kReportColumns) {
      line.append(word);
      column += width;
      has_word = true;
    } else if (!word.empty() && word[0] == kStart) {
      // Assigning instead of appending drops the indent, so the path starts in the first column.
      // It is put out at once, and the word after it starts a continuation line.
      line.assign(word);
      has_word = true;
      emit();
    } else if (word.find(kBlank) != std::string_view::npos) {
      // A part holds no kept blank any more, so the calls go one level deep. The first part has no
      // gap before it, each later one the single blank it was split at.
      for (std::size_t part_gap = 0; !word.empty(); part_gap = 1) {
        std::size_t cut = word.find(kBlank);
        put(word.substr(0, cut), part_gap);
        word = cut == std::string_view::npos ? std::string_view() : word.substr(cut + 1);
      }
    } else {
      while (column + width > kReportColumns) {
        std::size_t bytes = 0;
        for (std::size_t seen = 0; bytes < word.size(); ++bytes) {
          if ((static_cast<std::uint8_t>(word[bytes]) & 0xC0) == 0x80 || word[bytes] == kStart)
            continue;
          // Stops at the first byte of the character that no longer fits, so a character of
          // several bytes is never split. With 75 columns free, 75 characters pass and the 76th
          // ends the loop.
          if (seen++ == kReportColumns - column) break;
        }
        line.append(word.substr(0, bytes));
        has_word = true;
        emit();
        word.remove_prefix(bytes);
        width = columns(word);
      }
      line.append(word);
      column += width;
      has_word = !word.empty();
    }
  };
  std::size_t gap = 0;
  // The text starts with a word on each pass, since the indent and then the blanks after each word
  // are removed. Those blanks become the gap of the next word; after the last word nobody uses
  // them.
  while (!text.empty()) {
    std::size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    std::size_t next = text.find_first_not_of(' ');
    std::size_t blanks = next == std::string_view::npos ? text.size() : next;
    text.remove_prefix(blanks);
    if (!word.empty()) put(word, gap);
    gap = blanks;
  }
  // A line holding only its indent, as after a path that stood alone, is left out. An empty output
  // still gets one line, so an empty text gives a single newline.
  if (has_word || out.empty()) emit();
  return out;
}

TEST(WrapLine, GivesWhatTheWordAtATimeRuleGives) {
  // The fixed seed lets a failing round come up again in the next run of the same build.
  std::mt19937 random(17);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 20000; ++round) {
    // One text in four may start with up to 89 blanks, more than a whole line; the others have at
    // most 11.
    std::string text(static_cast<std::size_t>(pick(4) == 0 ? pick(90) : pick(12)), ' ');
    int words = pick(30);
    for (int w = 0; w < words; ++w) {
      std::string word;
      switch (pick(10)) {
        // The path has 13 to 102 columns, so some fit on a line and some must stand alone.
        case 0: word = HostWord("/srv/bbs/a b/" + std::string(static_cast<std::size_t>(pick(90)), 'p')); break;
        case 1: word = Aside("can be written"); break;
        case 2: word = Repeat("\xC3\xA9", 1 + pick(12)); break;
        case 3: word = std::string(static_cast<std::size_t>(1 + pick(120)), 'x'); break;
        // Six draws in ten land here. Texts made only of these and the x words are plain ASCII and
        // take the quicker way through PutPlainLines when they do not fit at once.
        default: word = std::string(static_cast<std::size_t>(1 + pick(12)), static_cast<char>('a' + pick(26)));
      }
      text += word;
      // The last word is followed by blanks one time in three, which keeps PutIfItFits from taking
      // the line.
      if (w + 1 < words || pick(3) == 0) text += std::string(static_cast<std::size_t>(1 + pick(3)), ' ');
    }
    // Runs from 0 to 49, on both sides of the limit at 39.
    std::size_t continuation = static_cast<std::size_t>(pick(50));
    ASSERT_EQ(WrapLine(text, continuation), WrapByTheRule(text, continuation))
        << "round " << round << ": \"" << text << "\", continuation " << continuation;
  }
}

}  // namespace
