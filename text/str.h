// Str<N>: a text of at most N characters that cuts whatever is stored into
// it, the in-memory form of the length-prefixed strings of the BBS files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <std::size_t N>
struct Str {
  static_assert(N <= 4095, "texts are small fixed buffers");

  std::uint16_t len = 0;
  char chars[N] = {};

  Str() = default;
  Str(std::string_view text) { assign(text); }  // NOLINT: cuts like a store

  void assign(std::string_view text) {
    len = static_cast<std::uint16_t>(text.size() < N ? text.size() : N);
    std::memcpy(chars, text.data(), len);
  }
  void append(std::string_view text) {
    std::size_t room = N - len;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(chars + len, text.data(), n);
    len = static_cast<std::uint16_t>(len + n);
  }
  void push_back(char c) {
    if (len < N) chars[len++] = c;
  }
  void pop_back() {
    if (len > 0) --len;
  }
  void clear() { len = 0; }

  std::string_view view() const { return {chars, len}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::size_t size() const { return len; }
  bool empty() const { return len == 0; }
  char back() const { return chars[len - 1]; }
  char operator[](std::size_t i) const { return chars[i]; }

  static constexpr std::size_t capacity = N;
};

// The program's general text: at most 255 characters, like a Pascal string.
using Text = Str<255>;

template <std::size_t N, std::size_t M>
bool operator==(const Str<N>& a, const Str<M>& b) {
  return a.view() == b.view();
}
template <std::size_t N>
bool operator==(const Str<N>& a, std::string_view b) {
  return a.view() == b;
}
