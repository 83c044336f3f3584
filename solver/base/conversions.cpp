/*
 * Turns text into integers and reals and back, on fixed-length texts padded with blanks. Reading
 * takes two roads: kxchti, kxchti8, kxchtr and kxchtdbl accept free-form input, while kxctip2 and
 * the routines built on it accept digits only and hold the value against the "max int" setting.
 * kxctmrdi splits a repeat item and hands its parts to such readers, and kxpli feeds list items
 * one by one to kxctip. Integers are written by positive_to_text, after kxaitc and kxistc have
 * placed a sign. Bad input is answered through flags, faults of the caller through error_stop.
 */
#include "solver/base/conversions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/named_settings.h"

namespace {

constexpr std::string_view kDigits = "1234567890";
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool is_digit(char c) { return kDigits.find(c) != std::string_view::npos; }

// The "max int" text of the named settings, trimmed.
std::string max_int_text() {
  rt::ftext<40> text;
  std::int32_t len = 0;
  rt::errmes_t e;
  kxbnfc("max int", text, len, e);
  return std::string(text.trimmed());
}

// Characters 1 .. max(trimmed length, 1) of a text; an empty text counts as
// one blank.
std::string looked_at(std::string_view s) {
  // Trailing blanks are dropped but leading ones stay: "7  " becomes "7", while " 7" keeps its
  // blank and later fails the digit test. The blank put in for an empty text makes it fail that
  // test too.
  std::string t(s.substr(0, std::min(rt::len_trim1(s), s.size())));
  if (t.empty()) t = " ";
  return t;
}

std::string digits_of(std::uint64_t v, bool usecomma) {
  std::string d = std::to_string(v);
  if (!usecomma) return d;
  std::string out;
  int k = 0;
  // Digits are taken from the right and a comma goes in before the fourth and the seventh, so
  // 1234567 becomes 1,234,567. No digit follows the third in 999, so no comma leads it.
  for (auto it = d.rbegin(); it != d.rend(); ++it, ++k) {
    if (k > 0 && k % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
  }
  return out;
}

// The shared body of kxpitc and kxpi8tc.
void positive_to_text(std::string_view rname, std::int64_t posint, bool usecomma, rt::text_ref chr,
                      std::int32_t& length) {
  if (posint == 0) {
    chr = "0";
    length = 1;
    return;
  }
  if (posint < 0) {
    termination::error_stop(rname, "E-At line __LINE__: Negative integer not allowed in kxpitc", 15300);
    return;
  }
  std::string d = digits_of(static_cast<std::uint64_t>(posint), usecomma);
  // Length and text are set before the size test, so 12345 in a text of 3 leaves "123" and a
  // length of 5 when the stop comes.
  length = static_cast<std::int32_t>(d.size());
  chr = d;
  if (chr.size() < d.size())
    termination::error_stop(rname, "E-At line __LINE__: input character string not long enough", 15300);
}

// Reading of a free-form integer shared by kxchti and kxchti8: false when the
// text holds no integer at all.
bool read_integer(std::string_view text, std::int64_t& v) {
  return rt::free_read_int(text, v) == rt::read_status::ok;
}

}  // namespace

void kxchti8(std::string_view char1, std::int64_t& int8, rt::text_ref errmes) {
  std::int64_t v = -1;
  if (!read_integer(char1, v)) v = -1;  // no integer: reported like a negative value
  int8 = v;
  if (int8 < 0) {
    errmes = "E-Character is not a digit";
    peretm("KXCHTI8", errmes);
  }
}

void kxchti(std::string_view char1, std::int32_t& int1, rt::text_ref errmes) {
  std::int64_t v = -1;
  if (!read_integer(char1, v)) v = -1;
  // The sign is tested on the kept bytes: 4294967297 becomes 1 and passes, 2147483648 turns
  // negative and is reported.
  int1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));  // low 4 bytes
  if (int1 < 0) {
    errmes = "E-Character is not a digit";
    peretm("KXCHTI", errmes);
  }
}

void kxchtr(std::string_view ch, bool& isok, float& value, rt::text_ref) {
  float v = 0;
  isok = rt::free_read_real(ch, v) == rt::read_status::ok;
  if (isok) value = v;
}

void kxchtdbl(std::string_view ch, bool& isok, double& value, rt::text_ref) {
  double v = 0;
  isok = rt::free_read_real(ch, v) == rt::read_status::ok;
  if (isok) value = v;
}

// Tests the digits first and the size second, so alldigits and okbuttoolarge both true mean a
// well-formed number above the limit. ival stays -1 in both refusals, and errmes is set here only
// when the limit itself can't be read.
void kxctip2(std::string_view chstr, bool& alldigits, bool& okbuttoolarge, rt::text_ref mess, std::int32_t& ival,
             rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCTIP2");
  ival = -1;
  okbuttoolarge = false;
  mess.blank();
  const std::string t = looked_at(chstr);
  for (char c : t) {
    if (!is_digit(c)) {
      alldigits = false;
      mess = "found " + std::string(1, c) + " which is not a digit";
      return;
    }
  }
  alldigits = true;
  const std::string maxint = max_int_text();
  std::int64_t maxv = 0;
  if (!rt::parse_int_item(maxint, maxv)) {
    errmes = "E-Error converting MaxInt to real";
    termination::error_stop("KXCTIP2", errmes, 15300);
    return;
  }
  // Compare as digit strings so that no length of input can overflow.
  std::size_t first = t.find_first_not_of('0');
  // Leading zeros go first, since the length comparison needs significant digits: "007" becomes
  // "7" and "000" becomes "0".
  std::string_view sig = first == std::string::npos ? std::string_view("0") : std::string_view(t).substr(first);
  const std::string maxdigits = std::to_string(maxv);
  // Without leading zeros the longer number is the larger, and at equal length text order is
  // number order: 2147483648 against 2147483647 differs in the last digit and is too large.
  bool too_large = sig.size() > maxdigits.size() || (sig.size() == maxdigits.size() && sig > maxdigits);
  if (too_large) {
    okbuttoolarge = true;
    mess = "largest integer allowed is " + maxint;
    return;
  }
  std::int64_t v = 0;
  for (char c : sig) v = v * 10 + (c - '0');
  ival = static_cast<std::int32_t>(v);
}

void kxctip(std::string_view chstr, bool& isint, std::int32_t& ival, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCTIP");
  rt::ftext<128> mess;
  bool alldigits = false, toolarge = false;
  std::int32_t v = -1;
  kxctip2(chstr, alldigits, toolarge, mess, v, errmes);
  isint = alldigits && !toolarge;
  ival = isint ? v : -1;
}

void kxcti8p(std::string_view chstr, bool& isinti8, std::int64_t& inti8, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCTI8P");
  inti8 = 0;
  isinti8 = false;
  bool all = false;
  kxalldg(chstr, all, errmes);
  if (!all) return;
  // Digits beyond the 8-byte range are no 8-byte integer.
  std::int64_t v = 0;
  if (!rt::parse_int_item(rt::trim(chstr), v)) return;
  inti8 = v;
  isinti8 = true;
}

// Strips one leading "-" and leaves the rest to kxctip, so "+5" and "--5" are refused. A lone "-"
// returns with ival unwritten. As the part after the sign may not exceed "max int", a limit of
// 2147483647 also refuses -2147483648.
void kxctai(std::string_view chstr, bool& isint, std::int32_t& ival, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCTAI");
  if (chstr.empty() || chstr[0] != '-') {
    kxctip(chstr, isint, ival, errmes);
    return;
  }
  if (chstr.size() < 2) {
    isint = false;
    return;
  }
  std::int32_t v = -1;
  kxctip(chstr.substr(1), isint, v, errmes);
  ival = isint ? -v : v;
}

void kxctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok, std::int64_t& number,
              float& singlevalue, double& doublevalue, std::int32_t& intvalue, rt::text_ref mes,
              std::int32_t& errpos, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCTMRDI");
  isok = false;
  // The last used position counted from 1, and at least 1 for a blank or empty text. Trailing
  // blanks are out, so "3*  " ends at its star and is reported as lacking a value.
  const std::size_t tend = std::min(rt::len_trim1(charst), std::max<std::size_t>(charst.size(), 1));
  const std::size_t star = charst.find('*');
  const std::size_t posst = star == std::string_view::npos ? 0 : star + 1;  // 1-based, 0: none
  std::size_t valst = 1;
  if (posst == 0) {
    number = 1;
  } else if (posst == 1) {
    mes = R"(Expecting a (positive) integer before the "*".)";
    errpos = 1;
    return;
  } else if (posst == tend) {
    mes = R"(Expecting a real number after the "*".)";
    errpos = static_cast<std::int32_t>(tend);
    return;
  } else {
    // For "3*0.5" the star is at 2: the count is the one character before it and the value starts
    // at 3. Reading the count with kxcti8p allows 0 and counts beyond 4 bytes, but no sign.
    std::string_view count = charst.substr(0, posst - 1);
    bool ok = false;
    std::int64_t n = 0;
    kxcti8p(count, ok, n, errmes);
    if (!ok) {
      mes = R"(Expecting a (positive) integer before "*" but found ")" + std::string(count) + R"(".)";
      errpos = 1;
      return;
    }
    number = n;
    valst = posst + 1;
  }
  std::string_view value = valst <= tend && valst <= charst.size() ? charst.substr(valst - 1, tend - valst + 1)
                                                                    : std::string_view();
  std::string_view what;
  // needinteger wins if both flags are set. Just one of the three value outputs is passed to a
  // reader; the other two stay as they were.
  if (needinteger) {
    kxctai(value, isok, intvalue, errmes);
    what = "Expecting an integer but found ";
  } else if (needsingle) {
    kxchtr(value, isok, singlevalue, errmes);
    what = "Expecting a single precision real number but found ";
  } else {
    kxchtdbl(value, isok, doublevalue, errmes);
    what = "Expecting a double precision real number but found ";
  }
  if (!isok) {
    errpos = static_cast<std::int32_t>(valst);
    mes = std::string(what) + '"' + std::string(value) + "\".";
  }
}

void kxctmr(std::string_view charst, bool& isok, std::int64_t& number, float& value, rt::text_ref mes,
            std::int32_t& errpos, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCTMR");
  double d = 0;
  std::int32_t i = 0;
  kxctmrdi(charst, true, false, isok, number, value, d, i, mes, errpos, errmes);
}

void kxpli(std::string_view inputstring, std::int32_t maxnumvalues, std::int32_t& numvalues,
           rt::farray_view<std::int32_t, 1> values, bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXPLI");
  constexpr std::size_t kWork = 128;
  numvalues = 0;
  doneok = false;
  if (rt::len_trim(inputstring) > kWork) {
    errmes = "E-TempString is not long enough";
    termination::error_stop("KXPLI", errmes, 15300);
    return;
  }
  rt::ftext<kWork> work(inputstring);
  for (;;) {
    std::string_view w = work.view();
    const std::size_t comma = w.find(',');
    // An empty item ends the list before it is counted, so "2,,6" returns with numvalues 1. A
    // comma at the end differs: the rest is blank, which is counted as a failed item, so "2,"
    // returns 2 with -1 stored.
    if (comma == 0) return;  // a leading comma, or an empty item
    std::string_view item = comma == std::string_view::npos ? w.substr(0, rt::len_trim1(w)) : w.substr(0, comma);
    ++numvalues;
    // Tested before the store, so that no item is written past the end of values, whatever
    // maxnumvalues says.
    if (numvalues > maxnumvalues || numvalues > values.size()) {
      errmes = "E-MaxNumValues is not large enough";
      termination::error_stop("KXPLI", errmes, 15300);
      return;
    }
    bool isint = false;
    std::int32_t v = -1;
    kxctip(item, isint, v, errmes);
    values(numvalues) = v;
    if (!isint) return;
    if (comma == std::string_view::npos) {
      doneok = true;
      return;
    }
    // w points into work, so the rest is copied to a string before work is overwritten.
    work = std::string(w.substr(comma + 1));
  }
}

void kxcmn(std::string_view mmm, std::int32_t& month, bool& isok, rt::text_ref) {
  kx_callinfo::scope ci("KXCMN");
  isok = true;
  for (int k = 0; k < 12; ++k) {
    if (mmm == kMonths[k]) {
      month = k + 1;
      return;
    }
  }
  isok = false;
}

void kxisdg(char ch, bool& answer, rt::text_ref) {
  kx_callinfo::scope ci("KXSIDG", 4);
  answer = is_digit(ch);
}

void kxislt(char ch, bool& answer, rt::text_ref) {
  kx_callinfo::scope ci("KXSILT");
  answer = kLetters.find(ch) != std::string_view::npos;
}

void kxalldg(std::string_view thisstring, bool& arealldigits, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXALLDG");
  arealldigits = true;
  for (char c : looked_at(thisstring)) {
    bool d = false;
    kxisdg(c, d, errmes);
    if (!d) {
      arealldigits = false;
      return;
    }
  }
}

void kxpitc(std::int32_t posint, rt::text_ref chr, std::int32_t& length, rt::text_ref) {
  positive_to_text("KXPITC", posint, false, chr, length);
}

void kxpi8tc(std::int64_t posint, bool usecomma, rt::text_ref chr, std::int32_t& length, rt::text_ref) {
  positive_to_text("KXPI8TC", posint, usecomma, chr, length);
}

void kxaitc(std::int32_t ival, rt::text_ref chr, std::int32_t& length, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXAITC");
  if (ival >= 0 || chr.size() == 0) {
    kxpitc(ival, chr, length, errmes);
    return;
  }
  chr.blank();
  chr[0] = '-';
  // The most negative value has no absolute value in 4 bytes: it stays
  // negative and kxpitc stops the run.
  const auto mag = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(ival));
  // A window on chr from its second character: kxpitc writes the digits straight behind the sign,
  // and n + 1 counts the sign too.
  rt::text_ref rest(chr.data() + 1, chr.size() - 1);
  std::int32_t n = 0;
  kxpitc(mag, rest, n, errmes);
  length = n + 1;
}

void kxistc(std::int32_t ival, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXISTC");
  if (chr.size() == 0) return;
  chr.blank();
  chr[0] = ival < 0 ? '-' : '+';
  const auto mag = ival < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(ival)) : ival;
  rt::text_ref rest(chr.data() + 1, chr.size() - 1);
  std::int32_t n = 0;
  kxpitc(mag, rest, n, errmes);
  lchar = n + 1;
}

void rtoch(float real, std::int32_t ndec, rt::text_ref chr, rt::text_ref errmes) {
  chr.blank();
  const auto len = static_cast<std::int64_t>(chr.size());
  // With the last position set aside there must be room for one digit, the point and ndec
  // decimals. The test also keeps the powers of ten used below at 0 or more.
  if (len <= static_cast<std::int64_t>(ndec) + 2 || ndec < 0) {
    errmes = ndec < 0 ? "E-NDEC too small" : "E-NDEC too large";
    termination::error_stop("RTOCH", errmes, 15500);
    return;
  }
  const int w = static_cast<int>(len - 1);
  // -0.0f equals 0.0f, so a negative zero comes here too and is written without its sign.
  if (real == 0.0f) {
    // An exact zero, marked so that it is told apart from a small value
    // whose fixed form shows only zeros.
    chr = rt::fmt_f(0.0, w, ndec) + "*";
    return;
  }
  // The limits in single precision, as the fixed form must round below the
  // next power of ten; one position less for a negative value's sign.
  auto power10 = [](int k) {
    float p = 1.0f;
    for (int i = 0; i < k; ++i) p *= 10.0f;
    return p;
  };
  // For len 9 and ndec 2, w is 8 and the limits are 95000 and 9500: 94999 stays fixed and 95000
  // gets an exponent.
  const float pos_limit = 0.95f * power10(w - ndec - 1);
  const float neg_limit = 0.95f * power10(w - ndec - 2);
  const bool fixed = real > 0 ? real < pos_limit : -real < neg_limit;
  std::string text = fixed ? rt::fmt_f(real, w, ndec) : rt::fmt_e(real, w, ndec);
  chr = text;
}

void kxi8toi4(std::int64_t inti8, std::int32_t& inti4, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXI8ToI4", 4);
  std::int32_t m = 0;
  kxchti(max_int_text(), m, errmes);
  // The range is the same on both sides of zero, so -2147483648 is refused at a limit of
  // 2147483647 although 4 bytes could hold it.
  if (inti8 < -static_cast<std::int64_t>(m)) {
    errmes = "E-IntI8 is too small";
    termination::error_stop("KXI8ToI4", errmes, 15300);
    return;
  }
  if (inti8 > m) {
    errmes = "E-IntI8 is too large";
    termination::error_stop("KXI8ToI4", errmes, 15300);
    return;
  }
  inti4 = static_cast<std::int32_t>(inti8);
}

std::int64_t kxinti8(std::int32_t inti4) { return inti4; }
