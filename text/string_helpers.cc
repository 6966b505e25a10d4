// The shared text helpers.
#include "text/string_helpers.h"

#include "host/dos_files.h"

Text TrimLeft(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return Text(text);
}

Text TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return Text(text);
}

Text UpperCase(std::string_view text) {
  Text result(text);
  for (std::size_t i = 0; i < result.len; ++i) result.chars[i] = UpperCaseChar(result.chars[i]);
  return result;
}

Text PadString(std::string_view text, std::size_t width, bool padLeft) {
  Text result;
  std::size_t pad = text.size() < width ? width - text.size() : 0;
  if (!padLeft) result.append(text);
  for (std::size_t i = 0; i < pad; ++i) result.push_back(' ');
  if (padLeft) result.append(text);
  return result;
}

Text CenterString(std::string_view text, std::size_t width, bool startLeft) {
  if (text.size() > width) return Text(text);
  std::size_t spaces = width - text.size() + 1;
  std::size_t first_side = (spaces + 1) / 2;  // the side that gets the first
  std::size_t front = startLeft ? first_side : spaces - first_side;
  Text result;
  for (std::size_t i = 0; i < front; ++i) result.push_back(' ');
  result.append(text);
  for (std::size_t i = front; i < spaces; ++i) result.push_back(' ');
  return result;
}

Text IntToStr(std::int32_t value) {
  char digits[12];
  std::size_t n = 0;
  // Work on the magnitude as unsigned so that INT32_MIN needs no special case.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  Text result;
  if (value < 0) result.push_back('-');
  while (n > 0) result.push_back(digits[--n]);
  return result;
}

Text FormatAddress(std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint16_t point) {
  Text result = IntToStr(zone);
  result.push_back(':');
  result.append(IntToStr(net));
  result.push_back('/');
  result.append(IntToStr(node));
  result.push_back('.');
  result.append(IntToStr(point));
  return result;
}

bool FileExists(std::string_view path, DosCharset charset) {
  if (path.empty()) return false;
  // Read access denying nothing: a read-only file, or one that the BBS holds
  // open, still counts as present.
  DosHandle handle = kNoHandle;
  // A link that may not be followed names a file all the same: the caller
  // then fails at its open, rather than going quietly somewhere else.
  if (DosOpen(path, kOpenReadDenyNone, &handle, charset) != 0)
    return DosLastFailureKind() == DosFailureKind::RefusedLink;
  return DosClose(handle) == 0;
}
