// HOST LAYER (Windows). UTF-8, UTF-16 and code page 437 conversions.
#include "host/wide_text-win32.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "text/cp437.h"

namespace {

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none
// (stray continuation, overlong form, surrogate, past U+10FFFF, cut short).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (n == 0 || at + n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  std::uint8_t second = byte(at + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // past U+10FFFF
  return n;
}

bool WellFormedUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t n = SequenceLength(text, at);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

}  // namespace

bool Utf8ToWide(std::string_view utf8, wchar_t* out, std::size_t capacity) {
  if (capacity == 0) return false;
  if (utf8.empty()) {
    out[0] = 0;
    return true;
  }
  if (!WellFormedUtf8(utf8) || utf8.size() >= capacity) return false;
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                              out, static_cast<int>(capacity - 1));
  if (n <= 0) return false;
  out[n] = 0;
  return true;
}

bool WideToUtf8(const wchar_t* wide, char* out, std::size_t capacity) {
  if (capacity == 0) return false;
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(capacity),
                              nullptr, nullptr);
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
bool Joined(std::wstring_view prefix, std::wstring_view path, wchar_t* out,
            std::size_t capacity) {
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
  static wchar_t given[kWidePathMax], full[kWidePathMax];
  if (utf8_path.empty() || !Utf8ToWide(utf8_path, given, kWidePathMax)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  // The system takes these as they are, without settling anything.
  if (InSystemForm(given)) return Joined(L"", given, out, capacity);
  DWORD n = GetFullPathNameW(given, kWidePathMax, full, nullptr);
  if (n == 0 || n >= kWidePathMax) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  std::wstring_view settled(full, n);
  // A device's name (NUL, CON) is the device wherever it stands.
  if (InSystemForm(settled)) return Joined(L"", given, out, capacity);
  if (settled.substr(0, 2) == L"\\\\") return Joined(kLongShare, settled.substr(2), out, capacity);
  return Joined(kLongForm, settled, out, capacity);
}

std::size_t Cp437ToWide(std::string_view text, wchar_t* out, std::size_t capacity) {
  std::size_t n = 0;
  for (char c : text) {
    if (n + 1 >= capacity) break;
    auto code = static_cast<std::uint8_t>(c);
    out[n++] = code < 0x80 ? static_cast<wchar_t>(code)
                           : static_cast<wchar_t>(Cp437ToUnicode(code));
  }
  if (capacity > 0) out[n] = 0;
  return n;
}
