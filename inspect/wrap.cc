// Breaking report lines at 79 columns.
#include "inspect/wrap.h"

#include <cstdint>
#include <vector>

namespace {

// Visible texts hold no control characters (escape.h makes them ^X), so
// two of them can mark what the breaking must respect.
constexpr char kHostStart = '\x02';  // takes no column
constexpr char kHostBlank = '\x01';  // a blank inside a host path

bool Continues(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (char c : text)
    if (!Continues(c) && c != kHostStart) ++columns;
  return columns;
}

// The bytes of the first `columns` characters.
std::size_t BytesOfColumns(std::string_view text, std::size_t columns) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    if (Continues(text[i]) || text[i] == kHostStart) continue;
    if (seen++ == columns) break;
  }
  return i;
}

struct Breaker {
  std::string out;
  std::string line;
  std::size_t column = 0;
  bool has_word = false;
  std::size_t continuation = 0;
  std::size_t pending_gap = 0;  // blanks before the next word

  void Emit() {
    for (char c : line)
      if (c == kHostBlank) out.push_back(' ');
      else if (c != kHostStart) out.push_back(c);
    out.push_back('\n');
    line.assign(continuation, ' ');
    column = continuation;
    has_word = false;
  }

  void Put(std::string_view word, std::size_t gap) {
    std::size_t width = Columns(word);
    if (has_word && column + gap + width <= kReportColumns) {
      line.append(gap, ' ');
      line.append(word);
      column += gap + width;
      return;
    }
    if (has_word) Emit();
    if (column + width <= kReportColumns) {
      line.append(word);
      column += width;
      has_word = true;
      return;
    }
    if (!word.empty() && word[0] == kHostStart) {
      // Longer than what is left: alone, from the first column.
      line.clear();
      line.append(word);
      has_word = true;
      Emit();
      return;
    }
    if (word.find(kHostBlank) != std::string_view::npos) {
      // Words kept whole that are wider than a line break at their blanks.
      for (std::size_t gap = 0; !word.empty(); gap = 1) {
        std::size_t end = word.find(kHostBlank);
        Put(word.substr(0, end), gap);
        word = end == std::string_view::npos ? std::string_view() : word.substr(end + 1);
      }
      return;
    }
    while (column + width > kReportColumns) {  // no blank to break at: cut
      std::size_t bytes = BytesOfColumns(word, kReportColumns - column);
      line.append(word.substr(0, bytes));
      has_word = true;
      Emit();
      word.remove_prefix(bytes);
      width = Columns(word);
    }
    line.append(word);
    column += width;
    has_word = !word.empty();
  }
};

}  // namespace

std::string HostWord(std::string_view visible) {
  std::string word(1, kHostStart);
  for (char c : visible) word.push_back(c == ' ' ? kHostBlank : c);
  return word;
}

std::string KeptWhole(std::string_view text) {
  std::string kept;
  for (char c : text) kept.push_back(c == ' ' ? kHostBlank : c);
  return kept;
}

std::string Aside(std::string_view text) {
  std::string aside(1, '(');
  aside.append(KeptWhole(text)).push_back(')');
  return aside;
}

namespace {

// A line that fits as it is, ending in a word: the breaking would give it
// back unchanged (its marks made plain), so it is given so at once; most
// lines of a report are such.
bool FitsAsItIs(std::string_view text) {
  if (text.empty() || text.back() == ' ' || text.size() > 4 * kReportColumns) return false;
  return Columns(text) <= kReportColumns;
}

std::string Plain(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (char c : text)
    if (c == kHostBlank) out.push_back(' ');
    else if (c != kHostStart) out.push_back(c);
  out.push_back('\n');
  return out;
}

}  // namespace

std::string WrapLine(std::string_view text, std::size_t continuation_indent) {
  if (FitsAsItIs(text)) return Plain(text);
  Breaker b;
  b.continuation = continuation_indent < kReportColumns / 2 ? continuation_indent : 8;
  std::size_t indent = text.find_first_not_of(' ');
  if (indent == std::string_view::npos) indent = text.size();
  b.line.assign(text.substr(0, indent));
  b.column = indent;
  text.remove_prefix(indent);
  while (!text.empty()) {
    std::size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    std::size_t next = text.find_first_not_of(' ');
    std::size_t gap = next == std::string_view::npos ? text.size() : next;
    if (!word.empty()) b.Put(word, b.pending_gap);
    b.pending_gap = gap;
    text.remove_prefix(gap);
  }
  if (b.has_word || b.out.empty()) b.Emit();
  return b.out;
}
