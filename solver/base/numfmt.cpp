/*
 * Turns numbers into fixed-width text and text back into numbers. For output, parse_edit reads a
 * descriptor and format_int or format_real picks a fmt_ routine; these build sign and digits apart
 * and leave padding and asterisks to shared helpers. free_line appends such fields to one line.
 * Input is cut into items by first_item or, across lines, by free_scanner, whose position and owed
 * repeats last between calls; the item parsers then check the syntax and write the result only on
 * success.
 */
#include "solver/base/numfmt.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace rt {
namespace {

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

std::string right(const std::string& s, int w) {
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// printf-style conversion into a std::string of whatever length it needs.
template <class... A>
std::string print(const char* fmt, A... args) {
  // The first call only measures. The count excludes the closing null, hence size() + 1 in the
  // second call, whose null lands on the string's own terminator.
  int n = std::snprintf(nullptr, 0, fmt, args...);
  std::string s(static_cast<std::size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, fmt, args...);
  return s;
}

// Infinity and NaN, right-aligned in w (w = 0: as wide as needed).
std::string special(double v, int w) {
  if (std::isnan(v)) {
    if (w == 0) return "NaN";
    return w < 3 ? stars(w) : right("NaN", w);
  }
  std::string sign = v < 0 ? "-" : "";
  if (w == 0) return sign + "Infinity";
  int ns = static_cast<int>(sign.size());
  // The sign takes a place too: minus infinity is "-Infinity" from w = 9, "-Inf" for 4 to 8, and
  // asterisks for 1 to 3.
  if (w >= 8 + ns) return right(sign + "Infinity", w);
  if (w >= 3 + ns) return right(sign + "Inf", w);
  return stars(w);
}

// The n significant digits of a >= 0, correctly rounded (ties to even on the
// exact binary value), and the decimal exponent X with a = d.ddd * 10**X.
void sci_digits(double a, int n, std::string& digits, int& exp10) {
  // Rounding happens here, so the exponent belongs to the rounded value: 9.99 with n = 2 prints as
  // 1.0e+01 and gives digits "10" and exponent 1. n must be at least 1.
  std::string t = print("%.*e", n - 1, a);
  std::size_t epos = t.find('e');
  digits.clear();
  for (std::size_t i = 0; i < epos; ++i)
    if (t[i] != '.') digits += t[i];
  exp10 = std::atoi(t.c_str() + epos + 1);
}

// Puts `sign + body` into w characters (w = 0: as wide as needed). With
// `optional_zero` the "0" that begins `body` is dropped when only it would not
// fit; otherwise a text too wide for the field gives w asterisks.
std::string fit(const std::string& sign, std::string body, int w, bool optional_zero) {
  std::string s = sign + body;
  if (w == 0) return s;
  if (static_cast<int>(s.size()) <= w) return right(s, w);
  if (optional_zero && static_cast<int>(s.size()) - 1 <= w) return right(sign + body.substr(1), w);
  return stars(w);
}

// The exponent part of an E form: the letter, the sign and e digits (e = 0:
// two digits, or the sign and three digits without the letter beyond 99).
// False when the exponent does not fit.
bool exponent_part(int ex, int e, char letter, std::string& exs) {
  int mag = ex < 0 ? -ex : ex;
  char esign = ex < 0 ? '-' : '+';
  if (e > 0) {
    // With e = 2 an exponent of 100 is refused. From e = 10 on no int has too many digits, so the
    // power is not computed and cannot overflow the cast.
    if (e < 10 && mag >= static_cast<int>(std::pow(10, e))) return false;
    std::string ed = std::to_string(mag);
    if (static_cast<int>(ed.size()) < e) ed.insert(0, static_cast<std::size_t>(e) - ed.size(), '0');
    exs = std::string(1, letter) + esign + ed;
  } else if (mag <= 99) {
    exs = std::string(1, letter) + esign + (mag < 10 ? "0" : "") + std::to_string(mag);
  } else if (mag <= 999) {
    exs = std::string(1, esign) + std::to_string(mag);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string fmt_i(std::int64_t value, int w, int m) {
  bool neg = value < 0;
  // The magnitude is taken unsigned because the most negative value has no positive counterpart.
  std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Zero with m = 0 has no digits at all, which the padding turns into blanks; with w = 0 there is
  // nothing to pad, so one blank is returned.
  std::string digits = (m == 0 && mag == 0) ? std::string() : std::to_string(mag);
  if (m > static_cast<int>(digits.size())) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  std::string s = neg ? "-" + digits : digits;
  if (w == 0) return s.empty() ? std::string(" ") : s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  return right(s, w);
}

std::string fmt_f(double value, int w, int d) {
  if (!std::isfinite(value)) return special(value, w);
  if (d < 0) d = 0;
  std::string t = print("%.*f", d, std::fabs(value));
  std::string body = d == 0 ? t + "." : t;
  // With d = 0 the zero is the only digit, so it may not be dropped.
  bool zero_lead = body.size() > 1 && body[0] == '0' && body[1] == '.' && d > 0;
  return fit(std::signbit(value) ? "-" : "", body, w, zero_lead);
}

// Example: 12345.678 with d = 4. Scale 0 asks for 4 digits, gets 1235 and x = 4, and writes
// 0.1235E+05; scale 1 asks for 5 digits, gets 12346 and writes 1.2346E+04.
std::string fmt_e(double value, int w, int d, int e, int scale, char letter) {
  if (!std::isfinite(value)) return special(value, w);
  if (d < 0) d = 0;
  int k = scale;
  int n;  // significant digits written
  if (k <= 0) {
    if (k <= -d) return stars(w);
    n = d + k;
  } else {
    if (k >= d + 2) return stars(w);
    n = d + 1;
  }
  std::string digits;
  int x = 0;
  sci_digits(std::fabs(value), n, digits, x);
  // The digits stand for d.ddd, so placing the point after k digits changes the exponent by 1 - k.
  // Zero keeps exponent 0 at any scale.
  int ex = value == 0 ? 0 : x + 1 - k;

  std::string mant;
  if (k <= 0) {
    mant = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
  } else {
    mant = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
  }

  std::string exs;
  if (!exponent_part(ex, e, letter, exs)) return stars(w);
  return fit(std::signbit(value) ? "-" : "", mant + exs, w, k <= 0);
}

std::string fmt_e_nodigits(double value, int w, int e, char letter) {
  if (!std::isfinite(value)) return special(value, w);
  int ex = 0;
  if (value != 0) {
    std::string digits;
    int x = 0;
    sci_digits(std::fabs(value), 1, digits, x);
    ex = x + 1;
  }
  std::string exs;
  if (!exponent_part(ex, e, letter, exs)) return stars(w);
  return fit(std::signbit(value) ? "-" : "", "0." + exs, w, true);
}

std::string fmt_es(double value, int w, int d, int e, char letter) {
  return fmt_e(value, w, d < 0 ? 0 : d, e, 1, letter);
}

// For 1.0 with w = 15, d = 7 and e = 2, n is 4 and s is 1, so F11.6 gives "   1.000000" and four
// blanks follow where the exponent would stand.
std::string fmt_g(double value, int w, int d, int e, int scale, char letter) {
  if (!std::isfinite(value)) return special(value, w);
  if (d <= 0) return fmt_e(value, w, 0, e, scale, letter);
  int n = e > 0 ? e + 2 : 4;
  int s = 1;
  if (value != 0) {
    std::string digits;
    int x = 0;
    sci_digits(std::fabs(value), d, digits, x);
    // s comes from the rounded value, so the choice of form agrees with what is printed: 9.99 with
    // d = 2 rounds to 10, giving s = 2 and no decimals.
    s = x + 1;
  }
  if (s < 0 || s > d) return fmt_e(value, w, d, e, scale, letter);
  if (w == 0) return fmt_f(value, 0, d - s);
  if (w - n <= 0) return stars(w);
  std::string f = fmt_f(value, w - n, d - s);
  // These asterisks fill only w - n characters, so the whole field is built again.
  if (f[0] == '*') return stars(w);
  return f + std::string(static_cast<std::size_t>(n), ' ');
}

// ---------------------------------------------------------------------------

std::optional<edit_desc> parse_edit(std::string_view t) {
  // "1PG15.7E2" leaves scale 1, kind G, w 15, d 7 and e 2. One cursor, i, moves over the text, and
  // each part consumes what it recognises.
  std::size_t i = 0, n = t.size();
  auto blanks = [&] {
    while (i < n && (t[i] == ' ' || t[i] == '\t')) ++i;
  };
  auto upper = [&](std::size_t k) {
    char c = t[k];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  };
  auto numfmt_is_digit = [&](std::size_t k) { return k < n && t[k] >= '0' && t[k] <= '9'; };
  auto number = [&](int& v) {
    if (!numfmt_is_digit(i)) return false;
    long long acc = 0;
    while (numfmt_is_digit(i)) {
      acc = acc * 10 + (t[i] - '0');
      // The limit is tested at each digit, before acc can overflow. On this failure i stays inside
      // the digits, so a caller that goes on must restore it.
      if (acc > 100000) return false;
      ++i;
    }
    v = static_cast<int>(acc);
    return true;
  };

  edit_desc ed;
  blanks();
  bool paren = i < n && t[i] == '(';
  if (paren) ++i;
  blanks();

  // Optional scale factor: [sign] digits P [,]
  std::size_t save = i;
  int sign = 1;
  if (i < n && (t[i] == '+' || t[i] == '-')) {
    sign = t[i] == '-' ? -1 : 1;
    ++i;
  }
  int k = 0;
  if (number(k) && i < n && upper(i) == 'P') {
    ++i;
    ed.scale = sign * k;
    blanks();
    if (i < n && t[i] == ',') ++i;
    blanks();
  } else {
    // Digits without a P are no scale factor. The cursor goes back, and the letter check below
    // then refuses the digit or sign.
    i = save;
  }

  if (i >= n) return std::nullopt;
  char c = upper(i++);
  switch (c) {
    case 'I': ed.kind = edit_kind::I; break;
    case 'F': ed.kind = edit_kind::F; break;
    case 'D': ed.kind = edit_kind::D; ed.exp_letter = 'D'; break;
    case 'G': ed.kind = edit_kind::G; break;
    case 'E':
      if (i < n && upper(i) == 'S') {
        ed.kind = edit_kind::ES;
        ++i;
      } else {
        ed.kind = edit_kind::E;
      }
      break;
    default: return std::nullopt;
  }
  if (!number(ed.w)) return std::nullopt;
  if (i < n && t[i] == '.') {
    ++i;
    if (!number(ed.d)) return std::nullopt;
  }
  if (i < n && (upper(i) == 'E' || upper(i) == 'D')) {
    char letter = upper(i++);
    // I, F and D take no exponent part. A width of 0 is refused next, because e = 0 in edit_desc
    // means that none was given.
    if (ed.kind == edit_kind::I || ed.kind == edit_kind::F || ed.kind == edit_kind::D) return std::nullopt;
    if (!number(ed.e) || ed.e == 0) return std::nullopt;
    ed.exp_letter = letter;
  }
  blanks();
  if (paren) {
    if (i >= n || t[i] != ')') return std::nullopt;
    ++i;
    blanks();
  }
  if (i != n) return std::nullopt;

  switch (ed.kind) {
    case edit_kind::I:
      if (ed.scale != 0) return std::nullopt;
      // I4.5 asks for more digits than the field holds; I0.5 passes, since its width grows.
      if (ed.d >= 0 && ed.w != 0 && ed.d > ed.w) return std::nullopt;
      break;
    case edit_kind::F:
      if (ed.d < 0 || ed.scale != 0) return std::nullopt;
      break;
    default:
      if (ed.d < 0) return std::nullopt;
      break;
  }
  return ed;
}

std::optional<std::string> format_int(const edit_desc& desc, std::int64_t value) {
  // Under G the decimals are not a minimum digit count, so -1 is passed in place of d.
  if (desc.kind == edit_kind::I || desc.kind == edit_kind::G)
    return fmt_i(value, desc.w, desc.kind == edit_kind::I ? desc.d : -1);
  return std::nullopt;
}

std::optional<std::string> format_real(const edit_desc& desc, double value) {
  switch (desc.kind) {
    case edit_kind::I: return std::nullopt;
    case edit_kind::F: return fmt_f(value, desc.w, desc.d);
    case edit_kind::E:
    case edit_kind::D: return fmt_e(value, desc.w, desc.d, desc.e, desc.scale, desc.exp_letter);
    case edit_kind::ES: return fmt_es(value, desc.w, desc.d, desc.e, desc.exp_letter);
    case edit_kind::G: return fmt_g(value, desc.w, desc.d, desc.e, desc.scale, desc.exp_letter);
  }
  return std::nullopt;
}

std::optional<std::string> format_int(std::string_view desc, std::int64_t value) {
  auto ed = parse_edit(desc);
  if (!ed) return std::nullopt;
  return format_int(*ed, value);
}

std::optional<std::string> format_real(std::string_view desc, double value) {
  auto ed = parse_edit(desc);
  if (!ed) return std::nullopt;
  return format_real(*ed, value);
}

// ---------------------------------------------------------------------------
// Free-form output.

free_line& free_line::text(std::string_view s) {
  if (last_was_number_) line_ += ' ';
  line_.append(s);
  last_was_number_ = false;
  return *this;
}

void free_line::number_field(const std::string& field) {
  // The line's opening blank already separates a first number; only later fields need another one.
  if (line_.size() > 1 || last_was_number_) line_ += ' ';
  line_ += field;
  last_was_number_ = true;
}

free_line& free_line::i4(std::int32_t v) {
  // Eleven characters hold the longest value, -2147483648; the 20 of i8 likewise hold a sign and
  // 19 digits.
  number_field(fmt_i(v, 11));
  return *this;
}
free_line& free_line::i8(std::int64_t v) {
  number_field(fmt_i(v, 20));
  return *this;
}
free_line& free_line::r4(float v) {
  // In exponent form a negative value fills the 16 characters exactly: sign, digit, point, nine
  // decimals and E+dd. The 25 of r8 work out the same way with 17 decimals and a three-digit
  // exponent.
  number_field(fmt_g(v, 16, 9, 2, 1));
  return *this;
}
free_line& free_line::r8(double v) {
  number_field(fmt_g(v, 25, 17, 3, 1));
  return *this;
}
free_line& free_line::logical(bool v) {
  number_field(v ? "T" : "F");
  return *this;
}

// ---------------------------------------------------------------------------
// Free-form input.

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_sep(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool numfmt_is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view strip_blanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A repeat prefix "r*" with r a positive integer; returns r, or 0 if none.
std::int64_t repeat_count(std::string_view item, std::size_t& star) {
  star = item.find('*');
  if (star == std::string_view::npos || star == 0) return 0;
  std::int64_t r = 0;
  for (std::size_t i = 0; i < star; ++i) {
    if (!numfmt_is_digit(item[i])) return 0;
    r = r * 10 + (item[i] - '0');
    // The cap of 2**40 stops the count before it can overflow. A count of 0, as in "0*5", returns
    // 0 and so is taken as no prefix; star is meaningful only with a positive result.
    if (r > (std::int64_t{1} << 40)) return 0;
  }
  return r;
}

// The first item of free-form input; false when the text holds no value.
bool first_item(std::string_view text, std::string_view& item) {
  std::size_t i = 0, n = text.size();
  while (i < n && is_blank(text[i])) ++i;
  if (i == n || text[i] == ',' || text[i] == '/') return false;
  std::size_t j = i;
  while (j < n && !is_sep(text[j])) ++j;
  item = text.substr(i, j - i);
  std::size_t star = 0;
  if (repeat_count(item, star) > 0) {
    item = item.substr(star + 1);
    if (item.empty()) return false;  // "r*": null values
  }
  return true;
}

// Checks the syntax of a real and gives it in the form strtod reads:
// the exponent letter D becomes e and a bare exponent sign gets its e.
bool normal_real(std::string_view s, std::string& out, bool& special) {
  // The syntax is checked by hand since strtod accepts more, such as hexadecimal "0x10", which is
  // refused here at the x.
  special = false;
  std::size_t i = 0, n = s.size();
  out.clear();
  if (i < n && (s[i] == '+' || s[i] == '-')) out += s[i++];
  std::string_view rest = s.substr(i);
  if (iequal(rest, "inf") || iequal(rest, "infinity") || iequal(rest, "nan")) {
    out.append(rest);
    special = true;
    return true;
  }
  std::size_t mant_digits = 0;
  while (i < n && numfmt_is_digit(s[i])) {
    out += s[i++];
    ++mant_digits;
  }
  if (i < n && s[i] == '.') {
    out += s[i++];
    while (i < n && numfmt_is_digit(s[i])) {
      out += s[i++];
      ++mant_digits;
    }
  }
  if (mant_digits == 0) return false;
  if (i == n) return true;
  char c = s[i];
  if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
    ++i;
  } else if (c != '+' && c != '-') {
    return false;
  }
  // "1.5+3" becomes 1.5e+3 and "1D5" becomes 1e5.
  out += 'e';
  if (i < n && (s[i] == '+' || s[i] == '-')) out += s[i++];
  std::size_t exp_digits = 0;
  while (i < n && numfmt_is_digit(s[i])) {
    out += s[i++];
    ++exp_digits;
  }
  return exp_digits > 0 && i == n;
}

template <class T>
bool parse_real_as(std::string_view item, T& value) {
  std::string norm;
  bool special = false;
  if (!normal_real(strip_blanks(item), norm, special)) return false;
  errno = 0;
  char* end = nullptr;
  T v;
  // strtof rounds the text straight to float; going through double could round twice.
  if constexpr (std::is_same_v<T, float>) v = std::strtof(norm.c_str(), &end);
  else v = std::strtod(norm.c_str(), &end);
  if (end != norm.c_str() + norm.size()) return false;
  // The conversion returns infinity for a number such as 1e999, so infinity counts only when the
  // text itself spells it.
  if (!special && std::isinf(v)) return false;  // overflow
  value = v;
  return true;
}

}  // namespace

bool parse_int_item(std::string_view item, std::int64_t& value) {
  std::string_view s = strip_blanks(item);
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i == s.size()) return false;
  std::uint64_t acc = 0;
  const std::uint64_t limit = neg ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  for (; i < s.size(); ++i) {
    if (!numfmt_is_digit(s[i])) return false;
    std::uint64_t d = static_cast<std::uint64_t>(s[i] - '0');
    // Tests acc * 10 + d against the limit without computing it. For 9223372036854775808 the last
    // step has acc = 922337203685477580 and d = 8, one above the bound, so it is refused; with a
    // minus sign the limit is one higher and it passes.
    if (acc > (limit - d) / 10) return false;
    acc = acc * 10 + d;
  }
  value = neg ? static_cast<std::int64_t>(0 - acc) : static_cast<std::int64_t>(acc);
  return true;
}

bool parse_real_item(std::string_view item, double& value) { return parse_real_as(item, value); }
bool parse_real_item(std::string_view item, float& value) { return parse_real_as(item, value); }

read_status free_read_int(std::string_view text, std::int64_t& value) {
  std::string_view item;
  if (!first_item(text, item)) return read_status::empty;
  return parse_int_item(item, value) ? read_status::ok : read_status::error;
}

// "10,5" stops at the comma with i = 2 of 4 and gives false. A blank word runs to its end and
// gives true, so the result does not show that a value is present.
bool free_value_is_whole(std::string_view word) {
  std::size_t i = 0, n = word.size();
  while (i < n && is_blank(word[i])) ++i;
  while (i < n && !is_sep(word[i])) ++i;
  while (i < n && is_blank(word[i])) ++i;
  return i == n;
}

read_status free_read_real(std::string_view text, double& value) {
  std::string_view item;
  if (!first_item(text, item)) return read_status::empty;
  return parse_real_item(item, value) ? read_status::ok : read_status::error;
}

read_status free_read_real(std::string_view text, float& value) {
  std::string_view item;
  if (!first_item(text, item)) return read_status::empty;
  return parse_real_item(item, value) ? read_status::ok : read_status::error;
}

void free_scanner::reset(std::string_view line) {
  line_ = line;
  pos_ = 0;
  repeat_left_ = 0;
  slashed_ = false;
  after_value_ = false;
}

// after_value_ also stays, so a comma that opens the new line closes the last value of the line
// before and makes no null item.
void free_scanner::next_line(std::string_view line) {
  line_ = line;
  pos_ = 0;
}

free_scanner::item free_scanner::next() {
  if (slashed_) return {kind::slash, {}};
  if (repeat_left_ > 0) {
    --repeat_left_;
    return {repeat_kind_, repeat_kind_ == kind::value ? std::string_view(repeat_text_) : std::string_view()};
  }
  std::size_t n = line_.size();
  for (;;) {
    while (pos_ < n && is_blank(line_[pos_])) ++pos_;
    if (pos_ >= n) return {kind::end_of_line, {}};
    char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      // In "1,,2" the first comma closes the 1 and the second, with no value since, yields the
      // null. A comma at the very start yields one too.
      if (!after_value_) return {kind::null, {}};
      after_value_ = false;
      continue;
    }
    if (c == '/') {
      ++pos_;
      slashed_ = true;
      return {kind::slash, {}};
    }
    break;
  }
  // A value, possibly quoted, possibly with a repeat count.
  std::size_t start = pos_;
  std::size_t star = 0;
  std::size_t j = pos_;
  while (j < n && !is_sep(line_[j]) && line_[j] != '\'' && line_[j] != '"') ++j;
  std::string_view head = line_.substr(start, j - start);
  std::int64_t r = repeat_count(head, star);
  std::size_t vstart = r > 0 ? start + star + 1 : start;
  std::size_t vend = vstart;
  if (vstart < n && (line_[vstart] == '\'' || line_[vstart] == '"')) {
    char q = line_[vstart];
    vend = vstart + 1;
    for (;;) {
      while (vend < n && line_[vend] != q) ++vend;
      if (vend >= n) break;                 // unterminated: the rest of the line
      if (vend + 1 < n && line_[vend + 1] == q) {
        vend += 2;                          // doubled quote inside
        continue;
      }
      ++vend;                               // past the closing quote
      break;
    }
  } else {
    while (vend < n && !is_sep(line_[vend])) ++vend;
  }
  pos_ = vend;
  // Set for "r*" as well, so in "2*,5" the comma ends the nulls and adds no third.
  after_value_ = true;
  std::string_view text = line_.substr(vstart, vend - vstart);
  kind k = (r > 0 && text.empty()) ? kind::null : kind::value;
  // The first copy is returned now, leaving r - 1. The text is copied because the line's
  // characters may be gone when the later copies are asked for.
  if (r > 1) {
    repeat_left_ = r - 1;
    repeat_kind_ = k;
    repeat_text_.assign(text);
  }
  return {k, k == kind::value ? text : std::string_view()};
}

std::string free_unquote(std::string_view item) {
  if (item.size() < 2 || (item[0] != '\'' && item[0] != '"') || item.back() != item[0]) return std::string(item);
  char q = item[0];
  std::string out;
  for (std::size_t i = 1; i + 1 < item.size(); ++i) {
    out += item[i];
    // Skips the second of two inner quotes: 'it''s' gives it's. The bound keeps the closing quote
    // from being taken as the second half of a pair.
    if (item[i] == q && i + 2 < item.size() && item[i + 1] == q) ++i;
  }
  return out;
}

}  // namespace rt
