// Format and the floating-point text forms.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"

namespace rtl {

// ---- Decimal digits of a double ---------------------------------------------------

TFloatRec FloatToDecimal(double value, int precision, int decimals) {
  // The result means value = 0.Digits * 10^Exponent, with no trailing zeros in Digits. Zero, and
  // any value that rounds to nothing, comes back with empty Digits and no minus sign, so callers
  // test for empty Digits before indexing.
  TFloatRec r;
  if (std::isnan(value)) {
    r.Special = true;
    r.Digits = "NAN";
    return r;
  }
  r.Negative = std::signbit(value);
  if (std::isinf(value)) {
    r.Special = true;
    r.Digits = "INF";
    return r;
  }
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  if (value == 0) {
    r.Negative = false;
    return r;
  }
  // 17 significant digits hold every double exactly enough; round from them.
  char buf[64];
  // The sign is already in r.Negative, so only the magnitude is printed: one digit, the point, 16
  // digits, then the exponent. Index 0 and the 16 characters from index 2 are therefore the 17
  // digits.
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(value));
  std::string d;
  d += buf[0];
  d.append(buf + 2, 16);
  int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
  int exponent = exp10 + 1;  // value = 0.d * 10^exponent
  int n = precision;
  // precision limits the significant digits and decimals limits the places after the point; the
  // smaller count wins. 1234.5678 with 3 decimals has exponent 4, so n = min(15, 7) = 7 and the
  // digits become 1234568.
  if (decimals >= 0) n = std::min(n, exponent + decimals);
  // The value lies more than one place below the last decimal kept, so not even rounding up can
  // reach it. 0.0001 with 2 decimals gives n = -3 + 2 = -1.
  if (n < 0) {
    r.Negative = false;
    return r;
  }
  // The digit to be dropped must be looked at before the resize removes it. With n = 0 this tests
  // the first digit, which lets 0.5 round up to 1 at no decimals.
  bool up = n < static_cast<int>(d.size()) && d[static_cast<std::size_t>(n)] >= '5';
  d.resize(static_cast<std::size_t>(n));
  if (up) {
    int k = n - 1;
    while (k >= 0 && d[static_cast<std::size_t>(k)] == '9') d[static_cast<std::size_t>(k--)] = '0';
    if (k >= 0) {
      ++d[static_cast<std::size_t>(k)];
    } else {
      // Every kept digit was 9, so the carry adds a place in front. 0.995 to 2 decimals keeps
      // "99", turns it into "00", then "10" with the exponent raised from 0 to 1, which reads as
      // 1. When no digit was kept, the string is empty after pop_back and becomes "1".
      d.insert(d.begin(), '1');
      d.pop_back();
      if (d.empty()) d = "1";
      ++exponent;
    }
  }
  while (!d.empty() && d.back() == '0') d.pop_back();
  // Nothing is left after rounding, as for -0.001 to 2 decimals; clearing the sign keeps "-0.00"
  // from being printed.
  if (d.empty()) {
    r.Negative = false;
    return r;
  }
  r.Exponent = exponent;
  r.Digits = d;
  return r;
}

namespace {

// min_digits pads with zeros after the sign: -5 with 4 digits gives "E-0005". A longer exponent is
// never cut.
std::string exponent_text(int e, int min_digits, bool plus_sign) {
  std::string r = "E";
  if (e < 0) r += '-';
  else if (plus_sign) r += '+';
  std::string digits = std::to_string(e < 0 ? -e : e);
  while (static_cast<int>(digits.size()) < min_digits) digits.insert(digits.begin(), '0');
  return r + digits;
}

std::string group_thousands(const std::string& int_part, char sep) {
  if (!sep) return int_part;
  std::string r;
  int n = static_cast<int>(int_part.size());
  for (int i = 0; i < n; ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three. In "1234567"
    // that is before index 1 (6 left) and index 4 (3 left), giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) r += sep;
    r += int_part[static_cast<std::size_t>(i)];
  }
  return r;
}

std::string special_text(const TFloatRec& f) {
  if (f.Digits == "NAN") return "NAN";
  return f.Negative ? "-INF" : "INF";
}

// Expects digits already rounded to `decimals`, because it only lays them out and drops whatever
// lies beyond.
std::string fixed_text(const TFloatRec& f, int decimals, bool thousands, const TFormatSettings& fs) {
  std::string int_part, frac;
  const std::string& d = f.Digits;
  int e = f.Exponent;
  if (d.empty() || e <= 0) {
    int_part = "0";
  } else {
    for (int i = 0; i < e; ++i) int_part += i < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(i)] : '0';
  }
  for (int i = 0; i < decimals; ++i) {
    // A negative k is a zero between the point and the first digit. 0.05 has digits "5" and
    // exponent -1, so k runs -1, 0 and the fraction is "05".
    int k = e + i;  // index into digits of this decimal
    frac += (!d.empty() && k >= 0 && k < static_cast<int>(d.size())) ? d[static_cast<std::size_t>(k)] : '0';
  }
  std::string r = f.Negative ? "-" : "";
  r += thousands ? group_thousands(int_part, fs.ThousandSeparator) : int_part;
  if (decimals > 0) {
    r += fs.DecimalSeparator;
    r += frac;
  }
  return r;
}

std::string general_text(const TFloatRec& f, int precision, int exp_digits, const TFormatSettings& fs) {
  if (f.Digits.empty()) return "0";
  std::string r = f.Negative ? "-" : "";
  const std::string& d = f.Digits;
  int e = f.Exponent;
  // Plain notation holds while the exponent is between -3 and the precision. 0.0001 has exponent
  // -3 and stays plain; 0.00001 has -4 and becomes 1E-5.
  if (e > precision || e < -3) {
    r += d[0];
    if (d.size() > 1) {
      r += fs.DecimalSeparator;
      r += d.substr(1);
    }
    if (exp_digits > 4) exp_digits = 4;
    // The stored exponent belongs to 0.d, while the text shows d.ddd, hence the minus one. With
    // exp_digits at 0 there is neither padding nor a plus sign: 1E20, against 1E+020 for 3.
    r += exponent_text(e - 1, exp_digits, exp_digits > 0);
    return r;
  }
  if (e <= 0) {
    r += '0';
    r += fs.DecimalSeparator;
    r.append(static_cast<std::size_t>(-e), '0');
    r += d;
    return r;
  }
  for (int i = 0; i < e; ++i) r += i < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(i)] : '0';
  if (static_cast<int>(d.size()) > e) {
    r += fs.DecimalSeparator;
    r += d.substr(static_cast<std::size_t>(e));
  }
  return r;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
  // The range 1 to 15 also guarantees that the exponent form below has a first digit to print.
  if (precision > 15) precision = 15;
  if (precision < 1) precision = 1;
  switch (format) {
    case TFloatFormat::ffGeneral: {
      TFloatRec f = FloatToDecimal(value, precision);
      if (f.Special) return special_text(f);
      return general_text(f, precision, digits, fs);
    }
    case TFloatFormat::ffExponent: {
      TFloatRec f = FloatToDecimal(value, precision);
      if (f.Special) return special_text(f);
      std::string d = f.Digits;
      // Zero has no digits; an exponent of 1 makes the printed one 0, and the resize supplies the
      // zeros, as in 0.00E+00.
      int e = d.empty() ? 1 : f.Exponent;
      d.resize(static_cast<std::size_t>(precision), '0');
      if (digits > 4) digits = 4;
      std::string r = f.Negative ? "-" : "";
      r += d[0];
      if (precision > 1) {
        r += fs.DecimalSeparator;
        r += d.substr(1);
      }
      r += exponent_text(e - 1, digits, true);
      return r;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      if (digits < 0) digits = 0;
      if (digits > 18) digits = 18;
      // Rounded first without a decimals limit, to learn how many integer digits there are. 1e20
      // has exponent 21, above 15, and leaves in scientific form.
      TFloatRec whole = FloatToDecimal(value, precision);
      if (whole.Special) return special_text(whole);
      // Too many digits before the decimal point for the precision: the
      // scientific form, as the run-time library does.
      if (whole.Exponent > precision) return general_text(whole, precision, 0, fs);
      TFloatRec f = FloatToDecimal(value, precision, digits);
      // ffNumber and ffCurrency both come out with thousands separators and no currency sign.
      return fixed_text(f, digits, format != TFloatFormat::ffFixed, fs);
    }
  }
  return {};
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

std::string FloatToStr(double value, const TFormatSettings& fs) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

// ---- Format -------------------------------------------------------------------------

namespace {

[[noreturn]] void invalid_format(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

[[noreturn]] void missing_argument(std::string_view fmt) {
  throw EConvertError("No argument for format '" + std::string(fmt) + "'");
}

// A Variant argument converted by `get`; false for an empty or null one and
// for one that does not convert.
template <class T, class Get>
bool var_arg(const FmtArg& a, T& v, Get get) {
  const Variant& var = a.as_var();
  if (var.VarType() == varEmpty || var.VarType() == varNull) return false;
  // v is assigned only when `get` succeeds. Exceptions that do not derive from Exception pass
  // through to the caller of Format.
  try {
    v = get(var);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool arg_int(const FmtArg& a, std::int64_t& v) {
  switch (a.kind()) {
    case FmtArg::Kind::Int: v = a.as_int(); return true;
    // An unsigned value above the signed range turns negative here; the %u and %x branches cast
    // back to unsigned and recover the same bits.
    case FmtArg::Kind::UInt: v = static_cast<std::int64_t>(a.as_uint()); return true;
    case FmtArg::Kind::Var: return var_arg(a, v, [](const Variant& var) { return var.AsInt64(); });
    default: return false;
  }
}

// Integer kinds are refused, so a plain integer given to %f ends in the invalid-format error.
bool arg_float(const FmtArg& a, double& v) {
  switch (a.kind()) {
    case FmtArg::Kind::Float: v = a.as_float(); return true;
    case FmtArg::Kind::Var: return var_arg(a, v, [](const Variant& var) { return var.AsDouble(); });
    default: return false;
  }
}

// A prec of -1, meaning none was given, adds nothing. The caller puts the sign on afterwards, so
// the zeros land between sign and digits: -005.
std::string pad_digits(std::string digits, int prec) {
  while (static_cast<int>(digits.size()) < prec) digits.insert(digits.begin(), '0');
  return digits;
}

// Characters (not bytes) of UTF-8 text up to `count`.
std::string_view first_chars(std::string_view s, std::size_t count) {
  std::size_t i = 0, n = 0;
  while (i < s.size() && n < count) {
    // One character is a lead byte plus the 10xxxxxx bytes that follow it, so the cut never splits
    // a sequence.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  return s.substr(0, i);
}

}  // namespace

// A specifier is read left to right as %, optional index and colon, optional minus, optional
// width, optional point and precision, then the type letter. Arguments given as "*" are taken in
// that same order, before the value itself: "%*d" with 4 and 7 takes 4 as the width.
std::string Format(std::string_view fmt, FmtArgs args, const TFormatSettings& fs) {
  std::string out;
  out.reserve(fmt.size() + 16);
  const FmtArg* argv = args.begin();
  const std::size_t argc = args.size();
  std::size_t next = 0;
  std::size_t i = 0;
  auto take_arg = [&]() -> const FmtArg& {
    if (next >= argc) missing_argument(fmt);
    return argv[next++];
  };
  // digits or "*" at i; returns -1 when neither is there
  auto read_num = [&]() -> std::int64_t {
    if (i < fmt.size() && fmt[i] == '*') {
      ++i;
      std::int64_t v;
      if (!arg_int(take_arg(), v)) invalid_format(fmt);
      return v;
    }
    if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9') return -1;
    std::int64_t v = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      v = v * 10 + (fmt[i] - '0');
      // Checked after each digit, so a long run of digits throws before v can overflow.
      if (v > 1000000) invalid_format(fmt);
      ++i;
    }
    return v;
  };
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i >= fmt.size()) invalid_format(fmt);
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // This number is an index if a colon follows and the width otherwise, which is known only
    // after reading it.
    std::int64_t n1 = read_num();
    if (i < fmt.size() && fmt[i] == ':') {
      if (n1 < 0) invalid_format(fmt);
      // The index moves the shared counter, so later specifiers go on from there: "%1:s %0:s %s"
      // with a and b gives "b a b". A bad index is caught when take_arg is called.
      next = static_cast<std::size_t>(n1);
      ++i;
      n1 = -1;
    }
    bool left = false;
    if (i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    if (n1 < 0) n1 = read_num();
    std::int64_t width = n1 < 0 ? 0 : n1;
    std::int64_t prec = -1;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      prec = read_num();
      if (prec < 0) prec = 0;
    }
    if (i >= fmt.size()) invalid_format(fmt);
    // Setting bit 0x20 turns an upper-case letter into lower case, so %D works as %d.
    char type = static_cast<char>(fmt[i] | 0x20);
    ++i;
    std::string item;
    switch (type) {
      case 'd': {
        std::int64_t v;
        if (!arg_int(take_arg(), v)) invalid_format(fmt);
        // The subtraction is done unsigned because negating the lowest 64-bit integer as a signed
        // value would overflow.
        std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        item = (v < 0 ? "-" : "") + pad_digits(std::to_string(mag), static_cast<int>(prec));
        break;
      }
      case 'u': {
        std::int64_t v;
        if (!arg_int(take_arg(), v)) invalid_format(fmt);
        item = pad_digits(std::to_string(static_cast<std::uint64_t>(v)), static_cast<int>(prec));
        break;
      }
      case 'x': {
        std::int64_t v;
        if (!arg_int(take_arg(), v)) invalid_format(fmt);
        item = IntToHex(static_cast<std::uint64_t>(v), static_cast<int>(prec));
        break;
      }
      case 'p': {
        const FmtArg& a = take_arg();
        if (a.kind() != FmtArg::Kind::Ptr) invalid_format(fmt);
        item = IntToHex(reinterpret_cast<std::uintptr_t>(a.as_ptr()), 16);
        break;
      }
      case 's': {
        const FmtArg& a = take_arg();
        std::string s;
        if (a.kind() == FmtArg::Kind::Str) s = a.as_str();
        else if (a.kind() == FmtArg::Kind::Char) s = std::string(1, a.as_char());
        else if (a.kind() == FmtArg::Kind::Var) s = VarToStr(a.as_var());
        else invalid_format(fmt);
        if (prec >= 0) s = std::string(first_chars(s, static_cast<std::size_t>(prec)));
        item = std::move(s);
        break;
      }
      case 'e': case 'f': case 'g': case 'n': case 'm': {
        double v;
        if (!arg_float(take_arg(), v)) invalid_format(fmt);
        if (type == 'e') {
          // Here the precision counts significant digits, not decimals: -12345 with %.3e gives
          // -1.23E+004. For f, n and m below it counts decimals.
          item = FloatToStrF(v, TFloatFormat::ffExponent, prec < 0 ? 15 : static_cast<int>(prec), 3, fs);
        } else if (type == 'g') {
          item = FloatToStrF(v, TFloatFormat::ffGeneral, prec < 0 ? 15 : static_cast<int>(prec), 3, fs);
        } else {
          TFloatFormat ff = type == 'f' ? TFloatFormat::ffFixed : TFloatFormat::ffNumber;
          item = FloatToStrF(v, ff, 15, prec < 0 ? 2 : static_cast<int>(prec), fs);
        }
        break;
      }
      default:
        invalid_format(fmt);
    }
    std::size_t len = Utf8Length(item);
    // Width is a minimum measured in characters, so an item that is already longer is left whole.
    if (static_cast<std::int64_t>(len) < width) {
      std::string pad(static_cast<std::size_t>(width) - len, ' ');
      item = left ? item + pad : pad + item;
    }
    out += item;
  }
  return out;
}

std::string Format(std::string_view fmt, FmtArgs args) { return Format(fmt, args, FormatSettings()); }

}  // namespace rtl
