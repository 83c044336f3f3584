// Number formats of the solver's text output and the free-form reading and
// writing of numbers.
//
// Formatted output follows the edit descriptors of formatted Fortran output,
// which the solver's messages, reports and files are laid out with:
//
//   rt::fmt_i(42, 5)          == "   42"      (I5)
//   rt::fmt_i(7, 4, 4)        == "0007"       (I4.4)
//   rt::fmt_i(-12, 0)         == "-12"        (I0: as wide as needed)
//   rt::fmt_f(3.14159, 8, 2)  == "    3.14"   (F8.2)
//   rt::fmt_g(1.0, 15, 7, 2, 1) == "   1.000000    "   (1PG15.7E2)
//   rt::fmt_i(123456, 3)      == "***"        (does not fit: asterisks)
//
// Reals are converted from their exact binary value and rounded to the nearest
// decimal, ties to even (an exact tie such as 0.125 to two decimals gives
// 0.12). A negative value, negative zero included, keeps its minus sign even
// when it rounds to zero ("-0.00"). A value that does not fit its field gives
// a field of asterisks. Infinities are written "Infinity" or "Inf" (with a
// sign when negative) and NaN as "NaN", right-aligned, as room allows.
//
// Free-form (list-directed) output, as used by diagnostic lines:
//
//   rt::free_line() << "Count is" << 5   ->  " Count is           5"
//
// Free-form input reads one value from a text: leading blanks are skipped, the
// value ends at a blank, comma or slash; reals take an exponent with E or D.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace rt {

// ---------------------------------------------------------------------------
// Edit descriptors.

// I: integer; F: fixed; E/D: exponent form (D writes the letter D);
// ES: scientific (one non-zero digit before the point); G: general.
enum class edit_kind { I, F, E, D, ES, G };

// One numeric edit descriptor with its scale factor, e.g. "1PG15.7E2":
// kind G, scale 1, w 15, d 7, e 2. `d` is -1 when not given (I without .m);
// `e` is 0 when no exponent width is given. `exp_letter` is 'E', or 'D' for a
// D descriptor or an exponent part written with D ("1PG20.15D3").
struct edit_desc {
  edit_kind kind = edit_kind::I;
  int scale = 0;
  int w = 0;
  int d = -1;
  int e = 0;
  char exp_letter = 'E';
};

// Parses one numeric edit descriptor such as "I5", "I4.4", "I0", "F12.2",
// "E20.12", "1PE12.4", "1P,E12.4", "1PG15.7E2" or "ES12.4", with or without
// surrounding parentheses and blanks, letters in either case. Anything else
// (several descriptors, a missing width, "F12") gives no value.
[[nodiscard]] std::optional<edit_desc> parse_edit(std::string_view text);

// Iw.m: the integer right-aligned in w characters with at least m digits
// (m < 0: no minimum, i.e. Iw). w = 0 writes as many characters as needed.
// m = 0 writes a zero value as w blanks.
std::string fmt_i(std::int64_t value, int w, int m = -1);

// Fw.d: fixed notation with d decimals right-aligned in w characters. The
// zero before the point of a value below 1 is dropped when only it would not
// fit. w = 0 writes as many characters as needed.
std::string fmt_f(double value, int w, int d);

// kPEw.dEe (letter 'E') or kPDw.d (letter 'D'): exponent form with scale
// factor k. k = 0 gives 0.ddd; 0 < k < d+2 gives k digits before the point
// and d-k+1 after; -d < k < 0 gives |k| zeros after the point. e = 0 means
// no exponent width: two digits with the letter, or three without it for
// exponents from 100 to 999.
std::string fmt_e(double value, int w, int d, int e = 0, int scale = 0, char letter = 'E');

// Ew.0Ee: the exponent form without digits, "0.E+08" for 12345678 (the
// exponent of the value rounded to one digit; "0." alone when only that fits
// without the zero: ".E+08"). fmt_e gives asterisks for d = 0.
std::string fmt_e_nodigits(double value, int w, int e = 0, char letter = 'E');

// ESw.dEe: one non-zero digit before the point, d after.
std::string fmt_es(double value, int w, int d, int e = 0, char letter = 'E');

// kPGw.dEe: general editing. The value is rounded to d significant digits;
// when it then lies from 0.1 up to (not including) 10**d, it is written as
// F(w-n).(d-s) followed by n blanks (n = e+2, or 4 when e = 0; s the number of
// digits before the point; zero counts as s = 1) and the scale factor has no
// effect; otherwise it is written as kPEw.dEe.
std::string fmt_g(double value, int w, int d, int e = 0, int scale = 0, char letter = 'E');

// Writes a value under a parsed descriptor. An integer under G is written as
// Iw; an integer under F, E, D or ES and a real under I are refused (no
// value), as the run-time refuses them.
[[nodiscard]] std::optional<std::string> format_int(const edit_desc& desc, std::int64_t value);
[[nodiscard]] std::optional<std::string> format_real(const edit_desc& desc, double value);

// The same with the descriptor given as text; no value for a text that is
// not a numeric edit descriptor.
[[nodiscard]] std::optional<std::string> format_int(std::string_view desc, std::int64_t value);
[[nodiscard]] std::optional<std::string> format_real(std::string_view desc, double value);

// ---------------------------------------------------------------------------
// Free-form output.

// One line of free-form output. The line begins with one blank; text items
// follow one another directly; a number follows any item after one blank and
// a text item follows a number after one blank. Field forms: a 4-byte integer
// right-aligned in 11 characters, an 8-byte integer in 20, a logical as "T"
// or "F", a single-precision real as 1PG16.9E2 and a double-precision real as
// 1PG25.17E3 (enough digits to read the value back exactly).
class free_line {
 public:
  free_line() : line_(" ") {}

  free_line& text(std::string_view s);
  free_line& i4(std::int32_t v);
  free_line& i8(std::int64_t v);
  free_line& r4(float v);
  free_line& r8(double v);
  free_line& logical(bool v);

  free_line& operator<<(std::string_view s) { return text(s); }
  free_line& operator<<(const char* s) { return text(s); }
  free_line& operator<<(const std::string& s) { return text(s); }
  free_line& operator<<(char c) { return text(std::string_view(&c, 1)); }
  free_line& operator<<(bool v) { return logical(v); }
  free_line& operator<<(float v) { return r4(v); }
  free_line& operator<<(double v) { return r8(v); }
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          !std::is_same_v<T, char>, int> = 0>
  free_line& operator<<(T v) {
    if constexpr (sizeof(T) <= 4 && std::is_signed_v<T>) return i4(static_cast<std::int32_t>(v));
    else return i8(static_cast<std::int64_t>(v));
  }

  const std::string& str() const noexcept { return line_; }
  operator const std::string&() const noexcept { return line_; }

 private:
  void number_field(const std::string& field);
  std::string line_;
  bool last_was_number_ = false;
};

// ---------------------------------------------------------------------------
// Free-form input.

enum class read_status {
  ok,     // a value was read
  empty,  // the text holds no value (blank, a null value, or it starts with "," or "/")
  error,  // the item is not a number of the wanted type, or out of range
};

// Reads the first value of free-form input from `text` into `value`. Leading
// blanks are skipped; the value ends at the first blank, comma or slash or at
// the end of the text, and whatever follows is not looked at. A repeat item
// "r*c" gives its value c ("r*" alone is a null value). Integers: an optional
// sign and digits. Reals: an optional sign, digits with an optional decimal
// point, and an optional exponent: E or D (either case) and a signed or
// unsigned integer, or a bare sign and integer ("1.5+3"); "Inf", "Infinity"
// and "NaN" are accepted in either case. `value` is left unchanged unless ok.
[[nodiscard]] read_status free_read_int(std::string_view text, std::int64_t& value);
[[nodiscard]] read_status free_read_real(std::string_view text, double& value);
[[nodiscard]] read_status free_read_real(std::string_view text, float& value);

// Whether `word` holds its first free-form value and nothing after it
// (surrounding blanks aside): "10.5" and "3*2.5" do, "10,5" and "1,5e1" do
// not, since the reading above stops at their comma. A value word of a
// statement is one number, so what the reading would leave unread there is a
// mistake (a decimal comma), never a second value to drop without a word.
[[nodiscard]] bool free_value_is_whole(std::string_view word);

// The same for one item already cut out (no separators inside): the whole of
// `item` must be the number, surrounding blanks aside.
[[nodiscard]] bool parse_int_item(std::string_view item, std::int64_t& value);
[[nodiscard]] bool parse_real_item(std::string_view item, double& value);
[[nodiscard]] bool parse_real_item(std::string_view item, float& value);

// Walks the items of free-form input, one line at a time: items are separated
// by blanks, tabs or one comma (with blanks around it); two commas in a row
// leave a null item; "r*c" stands for r copies of c and "r*" for r null items;
// a slash ends the input. Quoted items ('...' or "...", the quote doubled
// inside) are returned with their quotes and may hold separators.
class free_scanner {
 public:
  enum class kind { value, null, slash, end_of_line };
  struct item {
    kind what = kind::end_of_line;
    std::string_view text;  // the value's characters (kind::value only)
  };

  explicit free_scanner(std::string_view line = {}) { reset(line); }
  // The text of a returned item stays valid until the next call of next().
  // Starts on a new line of the same input; repeats still owed carry over.
  void next_line(std::string_view line);
  void reset(std::string_view line);
  item next();
  bool ended() const noexcept { return slashed_; }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
  std::int64_t repeat_left_ = 0;
  kind repeat_kind_ = kind::null;
  std::string repeat_text_;  // owned, so a repeat may outlive its line
  bool slashed_ = false;
  bool after_value_ = false;  // a value was read since the last comma
};

// Removes the quotes of a quoted free-form item and undoubles inner quotes.
std::string free_unquote(std::string_view item);

}  // namespace rt
