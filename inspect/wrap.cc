// Breaking report lines at 79 columns.
#include "inspect/wrap.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/byte_vectors.h"

namespace {

// Visible texts hold no control characters (escape.h makes them ^X), so
// two of them can mark what the breaking must respect.
constexpr char kHostStart = '\x02';  // takes no column
constexpr char kHostBlank = '\x01';  // a blank inside a host path

bool Continues(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// Bit i set where the byte at place i of the sixteen is a mark or no
// ASCII: below 3 or above 127, which as signed bytes are those below 3.
std::uint32_t SpecialMask(const char* at) {
  Signed16 v = (Signed16)LoadBytes16(at);
  return MaskOf((Bytes16)(v < Signed16{} + 3));
}

// The bytes from the start that are plain ASCII and no mark, sixteen at a
// time, the last sixteen read once more for the rest; report lines are
// mostly such.
std::size_t PlainPrefix(std::string_view text) {
  std::size_t i = 0;
  for (; i + 16 <= text.size(); i += 16)
    if (std::uint32_t special = SpecialMask(text.data() + i))
      return i + static_cast<std::size_t>(std::countr_zero(special));
  if (i == text.size()) return i;
  if (text.size() >= 16) {
    std::size_t from = text.size() - 16;
    std::uint32_t special = SpecialMask(text.data() + from) >> (i - from);
    return special == 0 ? text.size() : i + static_cast<std::size_t>(std::countr_zero(special));
  }
  while (i < text.size() && static_cast<std::uint8_t>(text[i]) - 3u < 125u) ++i;
  return i;
}

// The bytes of sixteen that are 0xFF, counted.
std::size_t CountMarked(Bytes16 marked) {
  Words16 ones = (Words16)(marked & SplatBytes16(1));
  return static_cast<std::size_t>(((ones[0] + ones[1]) * 0x0101010101010101ull) >> 56);
}

// 0xFF where a byte is a UTF-8 continuation or the start of a host path.
Bytes16 Uncounted(Bytes16 v) {
  return BytesEqual(v & SplatBytes16(0xC0), 0x80) | BytesEqual(v, kHostStart);
}

// Every byte is a column but a UTF-8 continuation and the start of a host
// path: those are counted out sixteen at a time.
std::size_t Columns(std::string_view text) {
  std::size_t columns = text.size();
  std::size_t i = 0;
  for (; i + 16 <= text.size(); i += 16)
    columns -= CountMarked(Uncounted(LoadBytes16(text.data() + i)));
  if (i == text.size()) return columns;
  if (text.size() >= 16) {
    std::size_t from = text.size() - 16;
    Bytes16 rest = Uncounted(LoadBytes16(text.data() + from)) & PlacesFrom(0, i - from);
    return columns - CountMarked(rest);
  }
  for (; i < text.size(); ++i) columns -= Continues(text[i]) || text[i] == kHostStart;
  return columns;
}

// The set bits of a mask of sixteen places, counted (std::popcount is a
// library call where the build may not assume the POPCNT instruction).
std::size_t BitCount16(std::uint32_t x) {
  x -= (x >> 1) & 0x5555;
  x = (x & 0x3333) + ((x >> 2) & 0x3333);
  x = (x + (x >> 4)) & 0x0F0F;
  return (x + (x >> 8)) & 0x1F;
}

// Where the word at `at` ends (its first blank, or `end`), and its columns
// in *width: a word of fewer than sixteen bytes found and measured at once,
// as most are.
const char* WordEnd(const char* at, const char* end, std::size_t* width) {
  if (end - at >= 16) {
    Bytes16 v = LoadBytes16(at);
    if (std::uint32_t blanks = MaskOf(BytesEqual(v, ' '))) {
      int bytes = std::countr_zero(blanks);
      std::uint32_t uncounted = MaskOf(Uncounted(v)) & ((1u << bytes) - 1);
      *width = static_cast<std::size_t>(bytes) - BitCount16(uncounted);
      return at + bytes;
    }
  }
  auto blank = static_cast<const char*>(std::memchr(at, ' ', static_cast<std::size_t>(end - at)));
  const char* stop = blank == nullptr ? end : blank;
  *width = Columns(std::string_view(at, static_cast<std::size_t>(stop - at)));
  return stop;
}

// Appends the text with its marks made plain: a host blank as a blank,
// the start of a host path as nothing.
void AppendPlain(std::string& out, std::string_view text) {
  while (!text.empty()) {
    std::size_t plain = PlainPrefix(text);
    out.append(text.data(), plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    if (text[0] == kHostBlank) out.push_back(' ');
    else if (text[0] != kHostStart) out.push_back(text[0]);
    text.remove_prefix(1);
  }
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

// The words of a line are taken as one piece of the text, from the first
// to the last with the blanks between them, and put out whole, their marks
// made plain, when the line ends; `line_start` is where the line being
// filled begins in the output.
struct Breaker {
  std::string& out;
  std::size_t first_line = 0;  // where the output of this text begins
  std::size_t line_start = 0;
  std::size_t column = 0;
  bool has_word = false;
  std::size_t continuation = 0;
  std::size_t pending_gap = 0;  // blanks before the next word
  const char* taken = nullptr;  // the piece of the text the line holds
  const char* taken_end = nullptr;
  bool plain = false;  // the text is plain ASCII without marks

  // `piece` follows what was taken, with only blanks between; nothing is
  // taken of an empty piece (the end of a word cut), so that the blanks
  // after it never start a line.
  void Take(std::string_view piece) {
    if (piece.empty()) return;
    if (taken == nullptr) taken = piece.data();
    taken_end = piece.data() + piece.size();
  }

  void Emit() {
    if (taken != nullptr) {
      std::string_view piece(taken, static_cast<std::size_t>(taken_end - taken));
      if (plain) out.append(piece);
      else AppendPlain(out, piece);
    }
    taken = taken_end = nullptr;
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

  // A word of `width` columns after `gap` blanks.
  void Put(std::string_view word, std::size_t gap, std::size_t width) {
    if (has_word && column + gap + width <= kReportColumns) {
      Take(word);
      column += gap + width;
      return;
    }
    if (has_word) Emit();
    if (column + width <= kReportColumns) {
      Take(word);
      column += width;
      has_word = true;
      return;
    }
    if (!word.empty() && word[0] == kHostStart) {
      // Longer than what is left: alone, from the first column.
      out.resize(line_start);
      Take(word);
      has_word = true;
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
      std::size_t bytes = BytesOfColumns(word, kReportColumns - column);
      Take(word.substr(0, bytes));
      has_word = true;
      Emit();
      word.remove_prefix(bytes);
      width = Columns(word);
    }
    Take(word);
    column += width;
    has_word = !word.empty();
  }
};

// A text of plain ASCII, where a character is a byte: every line but the
// last found at once, broken at the last blank that leaves its words within
// the columns, as putting a word at a time would break it. Gives where the
// rest begins: the end once the last line is taken too, else a first word
// too long for its line, which the word-at-a-time breaking then puts.
const char* PutPlainLines(Breaker& b, const char* at, const char* end) {
  const char* last = end;  // the end of the text's last word
  while (last != at && last[-1] == ' ') --last;
  while (at != last && b.column < kReportColumns) {
    std::size_t room = kReportColumns - b.column;
    if (static_cast<std::size_t>(last - at) <= room) {  // the rest fits
      b.Take(std::string_view(at, static_cast<std::size_t>(last - at)));
      b.has_word = true;
      return end;
    }
    const char* blank = at + room;  // a blank here still ends a word in time
    while (blank != at && *blank != ' ') --blank;
    if (blank == at) break;
    const char* word_end = blank;
    while (word_end[-1] == ' ') --word_end;
    b.Take(std::string_view(at, static_cast<std::size_t>(word_end - at)));
    b.has_word = true;
    b.Emit();
    at = blank;
    while (at != end && *at == ' ') ++at;
  }
  return at;
}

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

namespace {

// A line that fits as it is, ending in a word: the breaking would give it
// back unchanged (its marks made plain), so it is put out so at once; most
// lines of a report are such. False, with nothing put out, for any other.
bool PutIfItFits(std::string& out, std::string_view text, bool plain) {
  if (text.empty() || text.back() == ' ' || text.size() > 4 * kReportColumns) return false;
  if (plain) {
    if (text.size() > kReportColumns) return false;
    out.append(text);
  } else {
    if (Columns(text) > kReportColumns) return false;
    AppendPlain(out, text);
  }
  out.push_back('\n');
  return true;
}

}  // namespace

void WrapLineInto(std::string& out, std::string_view text, std::size_t continuation_indent) {
  bool plain = PlainPrefix(text) == text.size();
  if (PutIfItFits(out, text, plain)) return;
  std::size_t begin = out.size();
  Breaker b{out, begin, begin};
  b.plain = plain;
  b.continuation = continuation_indent < kReportColumns / 2 ? continuation_indent : 8;
  std::size_t indent = text.find_first_not_of(' ');
  if (indent == std::string_view::npos) indent = text.size();
  out.append(text.substr(0, indent));
  b.column = indent;
  text.remove_prefix(indent);
  const char* at = text.data();
  const char* end = at + text.size();
  if (plain) at = PutPlainLines(b, at, end);
  // One pass: each word, found by the blank after it, with its columns;
  // then the blanks.
  while (at != end) {
    const char* word = at;
    std::size_t width = 0;
    at = WordEnd(at, end, &width);
    std::string_view piece(word, static_cast<std::size_t>(at - word));
    if (!piece.empty()) b.Put(piece, b.pending_gap, width);
    const char* blanks = at;
    while (at != end && *at == ' ') ++at;
    b.pending_gap = static_cast<std::size_t>(at - blanks);
  }
  b.Finish();
}

std::string WrapLine(std::string_view text, std::size_t continuation_indent) {
  std::string out;
  WrapLineInto(out, text, continuation_indent);
  return out;
}
