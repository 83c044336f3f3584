// Fixed-length text: the solver's character fields.
//
// A field has a declared length and is padded on the right with blanks.
// Assignment cuts a longer value and pads a shorter one; comparison treats
// the shorter operand as padded with blanks, so trailing blanks never matter.
//
//   rt::ftext<70> errmes;          // 70 blanks
//   errmes = "E-Bad value";        // padded to 70
//   rt::len_trim(errmes)   == 11
//   errmes == "E-Bad value   "      // true
//
// Routines that take a field of any declared length (the "assumed length" of
// the library's callers) take an `rt::text_ref`: a view of the caller's
// characters that writes through with the same pad-and-cut rule.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace rt {

// Position of the last non-blank character (0 for an all-blank text).
constexpr std::size_t len_trim(std::string_view s) noexcept {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

// As len_trim, but at least 1: the length used where an empty field is still
// printed as one blank.
constexpr std::size_t len_trim1(std::string_view s) noexcept {
  std::size_t n = len_trim(s);
  return n == 0 ? 1 : n;
}

// The text without its trailing blanks.
constexpr std::string_view trim(std::string_view s) noexcept { return s.substr(0, len_trim(s)); }

// The text without its leading and trailing blanks.
constexpr std::string_view strip(std::string_view s) noexcept {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return trim(s.substr(b));
}

// Equality of two texts as if the shorter were padded with blanks.
constexpr bool text_equal(std::string_view a, std::string_view b) noexcept {
  return trim(a) == trim(b);
}

// Ordering with the same padding rule (blank-padded lexical comparison).
constexpr int text_compare(std::string_view a, std::string_view b) noexcept {
  std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// Copies `value` into the field `dst` of `n` characters: cut or blank-padded.
inline void assign_text(char* dst, std::size_t n, std::string_view value) noexcept {
  std::size_t k = std::min(n, value.size());
  if (k) std::memmove(dst, value.data(), k);
  if (n > k) std::memset(dst + k, ' ', n - k);
}

// A writable view of a caller's fixed-length field.
class text_ref {
 public:
  text_ref(char* data, std::size_t length) noexcept : p_(data), n_(length) {}
  text_ref(std::string& s) noexcept : p_(s.data()), n_(s.size()) {}

  text_ref& operator=(std::string_view value) noexcept {
    assign_text(p_, n_, value);
    return *this;
  }
  text_ref& operator=(const std::string& value) noexcept { return *this = std::string_view(value); }
  text_ref& operator=(const char* value) noexcept { return *this = std::string_view(value); }
  text_ref& operator=(const text_ref& other) noexcept {  // copies characters, not the view
    assign_text(p_, n_, other.view());
    return *this;
  }
  text_ref(const text_ref&) = default;

  std::size_t size() const noexcept { return n_; }
  char* data() noexcept { return p_; }
  const char* data() const noexcept { return p_; }
  std::string_view view() const noexcept { return {p_, n_}; }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(p_, n_); }
  std::string_view trimmed() const noexcept { return rt::trim(view()); }
  char& operator[](std::size_t i) noexcept { return p_[i]; }  // 0-based
  char operator[](std::size_t i) const noexcept { return p_[i]; }
  // Characters first..last, 1-based and inclusive, as a view.
  std::string_view sub(std::size_t first, std::size_t last) const noexcept {
    return view().substr(first - 1, last - first + 1);
  }
  // Overwrites characters first..last (1-based, inclusive) with pad-and-cut.
  void set_sub(std::size_t first, std::size_t last, std::string_view value) noexcept {
    assign_text(p_ + first - 1, last - first + 1, value);
  }
  void blank() noexcept { std::memset(p_, ' ', n_); }
  bool starts_with(char c) const noexcept { return n_ > 0 && p_[0] == c; }

 private:
  char* p_;
  std::size_t n_;
};

// A fixed-length field of N characters that owns its storage.
template <std::size_t N>
class ftext {
 public:
  static constexpr std::size_t length = N;

  constexpr ftext() noexcept { buf_.fill(' '); }
  ftext(std::string_view value) noexcept { assign_text(buf_.data(), N, value); }
  ftext(const char* value) noexcept : ftext(std::string_view(value)) {}
  ftext(const std::string& value) noexcept : ftext(std::string_view(value)) {}

  ftext& operator=(std::string_view value) noexcept {
    assign_text(buf_.data(), N, value);
    return *this;
  }
  ftext& operator=(const char* value) noexcept { return *this = std::string_view(value); }
  ftext& operator=(const std::string& value) noexcept { return *this = std::string_view(value); }

  constexpr std::size_t size() const noexcept { return N; }
  char* data() noexcept { return buf_.data(); }
  const char* data() const noexcept { return buf_.data(); }
  std::string_view view() const noexcept { return {buf_.data(), N}; }
  operator std::string_view() const noexcept { return view(); }
  operator text_ref() noexcept { return ref(); }
  text_ref ref() noexcept { return {buf_.data(), N}; }
  std::string str() const { return std::string(buf_.data(), N); }
  std::string_view trimmed() const noexcept { return rt::trim(view()); }
  char& operator[](std::size_t i) noexcept { return buf_[i]; }  // 0-based
  char operator[](std::size_t i) const noexcept { return buf_[i]; }
  std::string_view sub(std::size_t first, std::size_t last) const noexcept {
    return view().substr(first - 1, last - first + 1);
  }
  void set_sub(std::size_t first, std::size_t last, std::string_view value) noexcept {
    assign_text(buf_.data() + first - 1, last - first + 1, value);
  }
  void blank() noexcept { buf_.fill(' '); }
  bool starts_with(char c) const noexcept { return N > 0 && buf_[0] == c; }

 private:
  std::array<char, N> buf_;
};

template <std::size_t N>
bool operator==(const ftext<N>& a, std::string_view b) noexcept { return text_equal(a.view(), b); }
template <std::size_t N, std::size_t M>
bool operator==(const ftext<N>& a, const ftext<M>& b) noexcept { return text_equal(a.view(), b.view()); }
inline bool operator==(const text_ref& a, std::string_view b) noexcept { return text_equal(a.view(), b); }

template <std::size_t N>
std::ostream& operator<<(std::ostream& os, const ftext<N>& t) { return os << t.view(); }
inline std::ostream& operator<<(std::ostream& os, const text_ref& t) { return os << t.view(); }

// The error text that almost every routine takes last: "E..." error, "W..." warning.
using errmes_t = ftext<70>;

}  // namespace rt
