// Dynamic strings: the pieces every message of the solver is built from.
//
//   auto s = m_str::str_from_line_char("Unit ") + m_str::str_from_int(unit) + " is closed";
//   kx_output::kx_to_out_1('t', 0, s);
//
// A `m_str::str` is a counted run of bytes (no terminator; blanks, also
// trailing ones, count). A default-constructed string is *unset*: it has no
// storage and cannot be concatenated. Every constructor, assignment and
// operation yields a *set* string, the empty string included. Values are
// copied, never shared; sharing one heap string among several holders goes
// through `str_retain` / `str_release` and the string's `ref_count`.
//
// Equality ignores the case of the letters A to Z and does not pad with
// blanks; ordering compares unsigned byte codes with case. So "ABC" equals
// "abc", and yet "ABC" is lesser than "abc".
//
// Text arguments (`std::string_view`) are fixed-length text taken whole,
// trailing blanks included. Internal errors end the run through
// `mstr_error_stop` with exit code 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace m_str {

class str {
 public:
  str() = default;  // unset
  str(const str&) = default;
  str(str&&) noexcept = default;
  str& operator=(const str&) = default;
  str& operator=(str&&) noexcept = default;

  // A set string holding exactly `chars`.
  explicit str(std::string_view chars) : ch_vec_(chars), set_(true) {}

  bool is_set() const noexcept { return set_; }
  std::int32_t length() const noexcept { return static_cast<std::int32_t>(ch_vec_.size()); }
  std::string_view view() const noexcept { return ch_vec_; }
  const std::string& chars() const noexcept { return ch_vec_; }
  // Characters by position from 1.
  char at(std::int32_t pos) const noexcept { return ch_vec_[static_cast<std::size_t>(pos - 1)]; }

  // Back to the unset state: no storage, length 0.
  void reset() noexcept {
    ch_vec_.clear();
    ch_vec_.shrink_to_fit();
    set_ = false;
  }

  // Number of holders of a heap string shared through str_retain/str_release.
  std::int32_t ref_count = 1;

 private:
  std::string ch_vec_;
  bool set_ = false;
};

// Case-folding tables: only the 52 ASCII letters fold.
extern const std::array<std::int32_t, 256> lower_map;
extern const std::array<std::int32_t, 256> upper_map;

// Internal error of this module: prints the report and ends the run (exit 1).
[[noreturn]] void mstr_error_stop(std::string_view mess);

// ---- Constructors ---------------------------------------------------------

// All characters of `line`, trailing blanks kept.
str str_from_line_char(std::string_view line);
// The first `count` characters of `line` (fewer when `line` is shorter; none
// when `count` is 0 or less).
str str_from_line_char(std::string_view line, std::int32_t count);
str str_from_str(const str& str1);

// Decimal text of `i`. `asc_form` is an integer format: the letter I, a width
// w and optionally a separator and a minimum digit count m ("I4.4" turns 7
// into "0007"; "I10" right-aligns in ten characters). A lone `ucs_form` is
// refused ("NYI"); given with `asc_form` it is not used.
str str_from_int(std::int32_t i, std::optional<std::string_view> asc_form = std::nullopt,
                 std::optional<std::string_view> ucs_form = std::nullopt);
// Text of a number written with an edit descriptor (default "I0" for the
// 8-byte integer, "1PG15.7E2" for the reals), surrounding blanks removed.
str str_from_int8(std::int64_t i, std::optional<std::string_view> asc_form = std::nullopt,
                  std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_re(float r, std::optional<std::string_view> asc_form = std::nullopt,
                std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_re8(double r, std::optional<std::string_view> asc_form = std::nullopt,
                 std::optional<std::string_view> ucs_form = std::nullopt);
// "True" or "False".
str str_from_bool(bool b);

// ---- Assignments (target first) -------------------------------------------

void str_to_str(str& str1, const str& str2);
void char_to_str(str& str1, std::string_view ch_left);
// Text from string: blank-filled, then the first min(length, declared length)
// characters copied.
void str_to_char(rt::text_ref ch_left, const str& str1);
// Array of one-character elements from a string: the i-th character goes to
// the i-th element; elements past the string's end are blank.
void str_to_char_vec(std::span<char> ch_left, const str& str1);
// Array of text elements: every element is blank-filled; the i-th character
// goes to the start of the i-th element.
template <std::size_t N>
void str_to_char_vec(std::span<rt::ftext<N>> ch_left, const str& str1) {
  std::size_t k = 0;
  for (auto& e : ch_left) {
    e.blank();
    if (N > 0 && k < static_cast<std::size_t>(str1.length())) e[0] = str1.view()[k];
    ++k;
  }
}
// String of all elements' characters in order, each element whole.
void char_vec_to_str(str& str1, std::span<const char> ch_left);
template <std::size_t N>
void char_vec_to_str(str& str1, std::span<const rt::ftext<N>> ch_left) {
  std::string s;
  s.reserve(N * ch_left.size());
  for (const auto& e : ch_left) s.append(e.view());
  str1 = str(s);
}
void str_vec_to_str(str& str1, std::span<const str> str2);
// Every element is reset; an array of exactly one element then receives the
// value. Larger arrays are left with every element unset.
void str_to_str_vec(std::span<str> str1, const str& str2);
void char_to_str_vec(std::span<str> str1, std::string_view ch_left);

// ---- Operators ------------------------------------------------------------

str concat_str_str(const str& a, const str& b);
str concat_str_char(const str& a, std::string_view b);
str concat_char_str(std::string_view a, const str& b);
inline str operator+(const str& a, const str& b) { return concat_str_str(a, b); }
inline str operator+(const str& a, std::string_view b) { return concat_str_char(a, b); }
inline str operator+(std::string_view a, const str& b) { return concat_char_str(a, b); }

bool equals(const str& a, const str& b) noexcept;
bool equals_str_char(const str& a, std::string_view b) noexcept;
bool equals_char_str(std::string_view a, const str& b) noexcept;
inline bool nequals(const str& a, const str& b) noexcept { return !equals(a, b); }
inline bool nequals_str_char(const str& a, std::string_view b) noexcept { return !equals_str_char(a, b); }
inline bool nequals_char_str(std::string_view a, const str& b) noexcept { return !equals_char_str(a, b); }
inline bool operator==(const str& a, const str& b) noexcept { return equals(a, b); }
inline bool operator==(const str& a, std::string_view b) noexcept { return equals_str_char(a, b); }

bool lesser(const str& a, const str& b) noexcept;
bool lesser_eq(const str& a, const str& b) noexcept;
inline bool greater(const str& a, const str& b) noexcept { return !lesser_eq(a, b); }
inline bool greater_eq(const str& a, const str& b) noexcept { return !lesser(a, b); }
inline bool operator<(const str& a, const str& b) noexcept { return lesser(a, b); }
inline bool operator<=(const str& a, const str& b) noexcept { return lesser_eq(a, b); }
inline bool operator>(const str& a, const str& b) noexcept { return greater(a, b); }
inline bool operator>=(const str& a, const str& b) noexcept { return greater_eq(a, b); }

// The string repeated `i1` times; a count of 0 or less gives the empty string.
str repeat_str_int(const str& s1, std::int32_t i1);
inline str repeat_int_str(std::int32_t i1, const str& s1) { return repeat_str_int(s1, i1); }

// ---- Queries --------------------------------------------------------------

inline std::int32_t ilen(const str& s) noexcept { return s.length(); }
std::int32_t ilen_str_vec(std::span<const str> v) noexcept;
std::int32_t ilen_trim(const str& s) noexcept;
// Text whose declared length is the string's length.
inline std::string s2c(const str& s) { return s.chars(); }
// Jenkins one-at-a-time hash of the case-folded characters, 0..4294967295.
std::int64_t joaat_hash_str(const str& key) noexcept;
// The one-at-a-time mixing over any sequence; `unit(e)` gives the value of
// each element that is mixed in, taken as an unsigned 32-bit number.
template <class Range, class Unit>
std::int64_t joaat_hash_of(const Range& elems, Unit unit) noexcept {
  std::uint32_t h = 0;
  for (const auto& e : elems) {
    h += static_cast<std::uint32_t>(unit(e));
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return static_cast<std::int64_t>(h);
}

// ---- Transformations ------------------------------------------------------

str str_trim(const str& s);
str lower(const str& s);
str upper(const str& s);
// Characters istart, istart+stride, ... not passing iend; positions outside
// 1..length give blanks. `stride` must not be 0.
str slice(const str& s, std::int32_t istart, std::optional<std::int32_t> iend = std::nullopt,
          std::optional<std::int32_t> stride = std::nullopt);
void unquote_string(const str& str_in, str& str_out);
// A string of `str1`'s characters with its leading blanks moved to the end.
str adj_l(const str& str1);

// ---- Search (Boyer-Moore-Horspool); positions from 1, -1 when not found --

std::int32_t lindex_str(const str& s, const str& pat, std::optional<std::int32_t> start_pos = std::nullopt,
                        std::optional<bool> ic = std::nullopt);
std::int32_t lindex_char(const str& s, std::string_view pat, std::optional<std::int32_t> start_pos = std::nullopt,
                         std::optional<bool> ic = std::nullopt);
std::int32_t rindex_str(const str& s, const str& pat, std::optional<std::int32_t> start_pos = std::nullopt,
                        std::optional<bool> ic = std::nullopt);
std::int32_t rindex_char(const str& s, std::string_view pat, std::optional<std::int32_t> start_pos = std::nullopt,
                         std::optional<bool> ic = std::nullopt);

// Replaces up to `max_rep` (default 1) occurrences of `pat` by `subs`, searching
// forwards from `start` (default 1) or, with `reverse`, backwards from `start`
// (default the length). Occurrences do not overlap; replaced text is not
// searched again. `ic` is accepted and does not change the comparison.
str replace_str_str(const str& s, const str& pat, const str& subs, std::optional<std::int32_t> max_rep = std::nullopt,
                    std::optional<bool> reverse = std::nullopt, std::optional<std::int32_t> start = std::nullopt,
                    std::optional<bool> ic = std::nullopt);
str replace_str_char(const str& s, const str& pat, std::string_view subs,
                     std::optional<std::int32_t> max_rep = std::nullopt, std::optional<bool> reverse = std::nullopt,
                     std::optional<std::int32_t> start = std::nullopt, std::optional<bool> ic = std::nullopt);
str replace_char_str(const str& s, std::string_view pat, const str& subs,
                     std::optional<std::int32_t> max_rep = std::nullopt, std::optional<bool> reverse = std::nullopt,
                     std::optional<std::int32_t> start = std::nullopt, std::optional<bool> ic = std::nullopt);
str replace_char_char(const str& s, std::string_view pat, std::string_view subs,
                      std::optional<std::int32_t> max_rep = std::nullopt, std::optional<bool> reverse = std::nullopt,
                      std::optional<std::int32_t> start = std::nullopt, std::optional<bool> ic = std::nullopt);

// ---- Lifetime -------------------------------------------------------------

// Length 0, storage released: the string is unset.
inline void str_destroy(str& s) noexcept { s.reset(); }
// `str1` and `str2` refer to heap strings (made with `new str(...)`). Releases
// what `str1` referred to, then shares `str2`'s string with one more holder.
void str_retain(str*& str1, str* str2);
// Drops one holder; the last holder frees the string and is cleared.
void str_release(str*& string);

}  // namespace m_str
