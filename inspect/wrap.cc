// Breaking report lines at 79 columns.
#include "inspect/wrap.h"

#include <algorithm>
#include <cstdint>

#include "inspect/escape.h"
#include "text/cp437.h"

namespace {

// Visible texts hold no control characters (escape.h makes them ^X), so
// two of them can mark what the breaking must respect.
constexpr char kHostStart = '\x02';  // takes no column
constexpr char kHostBlank = '\x01';  // a blank inside a host path

// Every character takes a column but the mark that starts a host path.
std::size_t Columns(std::string_view text) {
  return DisplayWidth(text) -
         static_cast<std::size_t>(std::count(text.begin(), text.end(), kHostStart));
}

// The bytes of the first `columns` characters.
std::size_t BytesOfColumns(std::string_view text, std::size_t columns) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    if (IsUtf8Continuation(static_cast<std::uint8_t>(text[i])) || text[i] == kHostStart) continue;
    if (seen++ == columns) break;
  }
  return i;
}

// Appends the text with its marks made plain: a host blank as a blank,
// the start of a host path as nothing.
void AppendPlain(std::string& out, std::string_view text) {
  if (text.find(kHostStart) == std::string_view::npos &&
      text.find(kHostBlank) == std::string_view::npos) {
    out.append(text);  // most lines of a report hold no mark
    return;
  }
  for (char c : text)
    if (c == kHostBlank) out.push_back(' ');
    else if (c != kHostStart) out.push_back(c);
}

// The words of a text put a word at a time onto lines of the output;
// `line_start` is where the line being filled begins.
struct Breaker {
  std::string& out;
  std::size_t first_line = 0;  // where the output of this text begins
  std::size_t line_start = 0;
  std::size_t column = 0;
  bool has_word = false;
  std::size_t continuation = 0;

  void Emit() {
    out.push_back('\n');
    line_start = out.size();
    out.append(continuation, ' ');
    column = continuation;
    has_word = false;
  }

  // The end of the text: the line begun is given only when it holds a
  // word, or when it is the only one.
  void Finish() {
    if (has_word || line_start == first_line) Emit();
    out.resize(line_start);
  }

  // A word of `width` columns after `gap` blanks; the blanks go out only
  // between the words of a line, never at its start.
  void Put(std::string_view word, std::size_t gap, std::size_t width) {
    if (has_word && column + gap + width <= kReportColumns) {
      out.append(gap, ' ');
      AppendPlain(out, word);
      column += gap + width;
      return;
    }
    if (has_word) Emit();
    if (column + width <= kReportColumns) {
      AppendPlain(out, word);
      column += width;
      has_word = true;
      return;
    }
    if (!word.empty() && word[0] == kHostStart) {
      // Longer than what is left: alone, from the first column.
      out.resize(line_start);
      AppendPlain(out, word);
      Emit();
      return;
    }
    if (word.find(kHostBlank) != std::string_view::npos) {
      // Words kept whole that are wider than a line break at their blanks.
      for (std::size_t gap = 0; !word.empty(); gap = 1) {
        std::size_t end = word.find(kHostBlank);
        std::string_view part = word.substr(0, end);
        Put(part, gap, Columns(part));
        word = end == std::string_view::npos ? std::string_view() : word.substr(end + 1);
      }
      return;
    }
    while (column + width > kReportColumns) {  // no blank to break at: cut
      std::string_view cut = word.substr(0, BytesOfColumns(word, kReportColumns - column));
      AppendPlain(out, cut);
      Emit();
      word.remove_prefix(cut.size());
      width -= Columns(cut);
    }
    AppendPlain(out, word);
    column += width;
    has_word = !word.empty();
  }
};

}  // namespace

std::size_t BeginHostWord(std::string& out) {
  out.push_back(kHostStart);
  return out.size();
}

void EndHostWord(std::string& out, std::size_t begin) {
  for (std::size_t i = begin; i < out.size(); ++i)
    if (out[i] == ' ') out[i] = kHostBlank;
}

std::string HostWord(std::string_view visible) {
  std::string word;
  std::size_t begin = BeginHostWord(word);
  word.append(visible);
  EndHostWord(word, begin);
  return word;
}

void AppendKeptWhole(std::string& out, std::string_view text) {
  for (char c : text) out.push_back(c == ' ' ? kHostBlank : c);
}

std::string KeptWhole(std::string_view text) {
  std::string kept;
  AppendKeptWhole(kept, text);
  return kept;
}

void AppendAside(std::string& out, std::string_view text) {
  out.push_back('(');
  AppendKeptWhole(out, text);
  out.push_back(')');
}

std::string Aside(std::string_view text) {
  std::string aside;
  AppendAside(aside, text);
  return aside;
}

void WrapLineInto(std::string& out, std::string_view text, std::size_t continuation_indent) {
  // A line that fits and ends in a word is its own only line, as most are;
  // one of no more bytes than columns fits, a character being a byte or more.
  if (!text.empty() && text.back() != ' ' &&
      (text.size() <= kReportColumns || Columns(text) <= kReportColumns)) {
    AppendPlain(out, text);
    out.push_back('\n');
    return;
  }
  std::size_t begin = out.size();
  Breaker b{out, begin, begin};
  b.continuation = continuation_indent < kReportColumns / 2 ? continuation_indent : 8;
  std::size_t indent = text.find_first_not_of(' ');
  if (indent == std::string_view::npos) indent = text.size();
  out.append(text.substr(0, indent));
  b.column = indent;
  // Each word, found by the blank after it, then the blanks.
  std::size_t gap = 0;
  for (std::size_t at = indent; at < text.size();) {
    std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    b.Put(word, gap, Columns(word));
    at = std::min(text.find_first_not_of(' ', end), text.size());
    gap = at - end;
  }
  b.Finish();
}

std::string WrapLine(std::string_view text, std::size_t continuation_indent) {
  std::string out;
  WrapLineInto(out, text, continuation_indent);
  return out;
}
