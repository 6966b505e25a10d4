// UTF-8, UTF-16 and code page 437 conversions.
#include "host/wide_text-win32.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "text/cp437.h"

namespace {

// Steps through the text by the length DecodeUtf8 returns; a length of 0 means no character could
// be read there and ends the walk with false. An empty text passes.
bool WellFormedUtf8(std::string_view text) {
  char32_t u = 0;
  for (std::size_t at = 0, n = 0; at < text.size(); at += n)
    if ((n = DecodeUtf8(text, at, &u)) == 0) return false;
  return true;
}

}  // namespace

bool Utf8ToWide(std::string_view utf8, wchar_t* out, std::size_t capacity) {
  if (capacity == 0) return false;
  // MultiByteToWideChar fails on a length of 0, so the empty text is settled here.
  if (utf8.empty()) {
    out[0] = 0;
    return true;
  }
  // A UTF-8 byte gives at most one UTF-16 unit, so fewer bytes than `capacity` fit with their
  // terminator. This is stricter than the units alone demand: two 2-byte characters are refused at
  // capacity 4, though they make two units. With flags of 0 the system would replace bad bytes
  // instead of failing, hence the check beforehand.
  if (!WellFormedUtf8(utf8) || utf8.size() >= capacity) return false;
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out,
                              static_cast<int>(capacity - 1));
  if (n <= 0) return false;
  out[n] = 0;
  return true;
}

bool WideToUtf8(const wchar_t* wide, char* out, std::size_t capacity) {
  if (capacity == 0) return false;
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(capacity), nullptr,
                              nullptr);
  // The length of -1 takes the terminator along, so a text that fits only without it fails too.
  if (n <= 0) {
    out[0] = 0;
    return false;
  }
  return true;
}

namespace {

constexpr std::wstring_view kLongForm = L"\\\\?\\", kDeviceForm = L"\\\\.\\";
constexpr std::wstring_view kLongShare = L"\\\\?\\UNC\\";

bool InSystemForm(std::wstring_view path) {
  return path.substr(0, 4) == kLongForm || path.substr(0, 4) == kDeviceForm;
}

// `prefix` and `path` into `out`; false with the last error set when they
// do not fit.
bool Joined(std::wstring_view prefix, std::wstring_view path, wchar_t* out, std::size_t capacity) {
  // The >= keeps a place for the terminator, which copy() does not write.
  if (prefix.size() + path.size() >= capacity) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  prefix.copy(out, prefix.size());
  path.copy(out + prefix.size(), path.size());
  out[prefix.size() + path.size()] = 0;
  return true;
}

}  // namespace

bool WideFilePath(std::string_view utf8_path, wchar_t* out, std::size_t capacity) {
  // All calls share these buffers, so only one thread may be in here at a time.
  static wchar_t given[kWidePathMax], full[kWidePathMax];
  if (utf8_path.empty() || !Utf8ToWide(utf8_path, given, kWidePathMax)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  // The system takes these as they are, without settling anything.
  if (InSystemForm(given)) return Joined(L"", given, out, capacity);
  DWORD n = GetFullPathNameW(given, kWidePathMax, full, nullptr);
  // For a buffer that is too small the result is the size needed, not a length.
  if (n == 0 || n >= kWidePathMax) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  // NUL, for one, settles as \\.\NUL; the test below sees that form and hands on the name as
  // given.
  std::wstring_view settled(full, n);
  // A device's name (NUL, CON) is the device wherever it stands.
  if (InSystemForm(settled)) return Joined(L"", given, out, capacity);
  if (settled.substr(0, 2) == L"\\\\") return Joined(kLongShare, settled.substr(2), out, capacity);
  return Joined(kLongForm, settled, out, capacity);
}

std::size_t Utf8ToConsoleText(std::string_view utf8, std::size_t* taken, wchar_t* out,
                              std::size_t capacity) {
  std::size_t n = 0, at = 0;
  while (at < utf8.size()) {
    char32_t u = 0xFFFD;
    std::size_t length = DecodeUtf8(utf8, at, &u);
    if (length == 0) {
      u = 0xFFFD;
      length = 1;
    }
    // Counted before anything is written, so a pair or CR LF goes in whole or waits for the next
    // call. At capacity 1 a line feed takes nothing, so a caller that loops needs room for 2.
    std::size_t units = u == '\n' || u > 0xFFFF ? 2 : 1;
    if (n + units > capacity) break;
    if (u == '\n') {
      out[n++] = L'\r';
      out[n++] = L'\n';
    } else if (u > 0xFFFF) {
      // U+1F600 less 0x10000 is 0xF600: the upper bits, 0x3D, give D83D and the lower ten, 0x200,
      // give DE00.
      out[n++] = static_cast<wchar_t>(0xD800 + ((u - 0x10000) >> 10));
      out[n++] = static_cast<wchar_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
      out[n++] = static_cast<wchar_t>(u);
    }
    at += length;
  }
  *taken = at;
  return n;
}

std::size_t Utf8ToCodePage(std::string_view utf8, unsigned page, std::size_t* taken, char* out,
                           std::size_t capacity) {
  // A UTF-8 byte gives at most one UTF-16 unit, and what comes of it in
  // any code page at most two bytes.
  constexpr std::size_t kPiece = 4096;
  static wchar_t wide[kPiece];
  std::size_t n = utf8.size();
  // At capacity 8 four bytes are tried. If byte 4 continues a character, the cut moves back to
  // that character's first byte: one ASCII letter and three 2-byte characters give a piece of 3
  // bytes.
  if (n > capacity / 2) n = capacity / 2;
  if (n > kPiece) n = kPiece;
  auto continues = [&](std::size_t at) {
    return (static_cast<std::uint8_t>(utf8[at]) & 0xC0) == 0x80;
  };
  std::size_t cut = n;
  while (cut > 0 && cut < utf8.size() && continues(cut)) --cut;
  // A cut of 0 means continuation bytes all the way back; the piece then stays uncut, so that the
  // caller still gets on.
  if (cut > 0) n = cut;
  *taken = 0;
  if (n == 0) return 0;
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(n), wide, kPiece);
  if (units <= 0) return 0;
  int length = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide, units, out,
                                   static_cast<int>(capacity), nullptr, nullptr);
  if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS)  // pages that take no flags
    length = WideCharToMultiByte(page, 0, wide, units, out, static_cast<int>(capacity), nullptr,
                                 nullptr);
  if (length <= 0) return 0;
  *taken = n;
  return static_cast<std::size_t>(length);
}

std::size_t Cp437ToWide(std::string_view text, wchar_t* out, std::size_t capacity) {
  std::size_t n = 0;
  for (char c : text) {
    if (n + 1 >= capacity) break;
    // Unsigned first: where char is signed, 0x94 would be negative and pass for ASCII.
    auto code = static_cast<std::uint8_t>(c);
    out[n++] = code < 0x80 ? static_cast<wchar_t>(code)
                           : static_cast<wchar_t>(Cp437ToUnicode(code));
  }
  // The loop stops one short of `capacity`, so the terminator has its place; a result below the
  // text's size means it was cut.
  if (capacity > 0) out[n] = 0;
  return n;
}
