// Text and number services of the orchestrator's run-time layer.
//
// Strings are UTF-8 `std::string`. Positions in these routines count bytes,
// except where a routine says it counts characters (code points).
//
// Case-insensitive comparisons and case conversions are "locale-aware" as the
// orchestrator's routines expect: they fold case for the whole of Unicode
// (simple case mapping), not only for ASCII. The ASCII-only forms
// (`UpperCase`, `SameText`, `CompareText`) exist as well, as in the
// run-time library the orchestrator was written against.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace rtl {

class Variant;

// Number and date settings. The Linux port writes "." and "," whatever the
// user's locale, so that files written by one user read the same for another.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::vector<std::string> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::string> LongMonthNames{"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
  std::vector<std::string> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::vector<std::string> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};

  // Settings with "." and "," whatever the process-wide ones say: for numbers
  // written into files that other programs read (SQL texts, JSON).
  static TFormatSettings Invariant() { return TFormatSettings{}; }
};

// The process-wide settings (the user's defaults).
TFormatSettings& FormatSettings();

// ---- Format -------------------------------------------------------------

// One value of a `Format` argument list. Holds a view of string arguments:
// build it only inside a call's argument list.
class FmtArg {
 public:
  enum class Kind { Int, UInt, Float, Str, Char, Ptr, Var };

  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  FmtArg(I v) noexcept {
    if constexpr (std::is_signed_v<I>) {
      kind_ = Kind::Int;
      i_ = v;
    } else {
      kind_ = Kind::UInt;
      u_ = v;
    }
  }
  FmtArg(bool) = delete;  // the run-time library refuses Booleans in Format
  FmtArg(char c) noexcept : kind_(Kind::Char), c_(c) {}
  FmtArg(double v) noexcept : kind_(Kind::Float), d_(v) {}
  FmtArg(float v) noexcept : kind_(Kind::Float), d_(v) {}
  FmtArg(long double v) noexcept : kind_(Kind::Float), d_(static_cast<double>(v)) {}
  FmtArg(const char* s) noexcept : kind_(Kind::Str), s_(s ? s : "") {}
  FmtArg(const std::string& s) noexcept : kind_(Kind::Str), s_(s) {}
  FmtArg(std::string_view s) noexcept : kind_(Kind::Str), s_(s) {}
  FmtArg(const void* p) noexcept : kind_(Kind::Ptr), p_(p) {}
  FmtArg(const Variant& v) noexcept : kind_(Kind::Var), v_(&v) {}

  Kind kind() const noexcept { return kind_; }
  std::int64_t as_int() const noexcept { return i_; }
  std::uint64_t as_uint() const noexcept { return u_; }
  double as_float() const noexcept { return d_; }
  std::string_view as_str() const noexcept { return s_; }
  char as_char() const noexcept { return c_; }
  const void* as_ptr() const noexcept { return p_; }
  const Variant& as_var() const noexcept { return *v_; }

 private:
  Kind kind_;
  std::int64_t i_ = 0;
  std::uint64_t u_ = 0;
  double d_ = 0;
  std::string_view s_;
  char c_ = 0;
  const void* p_ = nullptr;
  const Variant* v_ = nullptr;
};

using FmtArgs = std::initializer_list<FmtArg>;

// Format(fmt, args): the run-time library's format function. A specifier is
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with index, width and precision written as digits or "*" (taken from the
// next argument). Types: d (decimal; precision = least digits), u
// (unsigned), x (upper-case hexadecimal), s (text; precision = most
// characters), e (scientific, precision = significant digits, default 15,
// exponent "E+ddd"), f (fixed, precision = decimals, default 2), g (general,
// default 15 significant digits), n (fixed with thousands separators), m (as
// n), p (pointer). "%%" writes "%". Width pads with blanks on the left, or on
// the right after "-".
// Throws EConvertError "Format '<fmt>' invalid or incompatible with argument"
// for a bad specifier or a value of the wrong kind, and "No argument for
// format '<fmt>'" when the list runs out.
std::string Format(std::string_view fmt, FmtArgs args);
std::string Format(std::string_view fmt, FmtArgs args, const TFormatSettings& fs);

// ---- Floating point to text -----------------------------------------------

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// FloatToStrF: `precision` significant digits (at most 15 are meaningful for
// a double); `digits` is the least number of exponent digits (general and
// exponent forms) or the number of decimals (fixed and number forms).
// Infinities and NaN give "INF", "-INF" and "NAN".
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs);

// FloatToStr: the general form with 15 significant digits: fixed notation
// when the decimal exponent lies in -4 .. 14 ("0.0001", "123.5"), otherwise
// scientific with the least exponent digits ("1E20", "1.5E-5").
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& fs);

// The decimal digits of a value: Digits holds at most `precision` significant
// digits without trailing zeros ("" for zero), and the value is
// 0.Digits * 10^Exponent. `decimals` >= 0 limits the digits to that many
// after the decimal point (the fixed forms). Rounding is half away from zero.
struct TFloatRec {
  bool Negative = false;
  bool Special = false;  // infinity or NaN: Digits holds "INF" or "NAN"
  int Exponent = 0;
  std::string Digits;
};
TFloatRec FloatToDecimal(double value, int precision, int decimals = -1);

// ---- Integers -------------------------------------------------------------

std::string IntToStr(std::int64_t value);
std::string UIntToStr(std::uint64_t value);
// Upper-case hexadecimal with at least `digits` digits.
std::string IntToHex(std::uint64_t value, int digits);

// The one integer parser of the orchestrator: blanks before the number are
// skipped, "+" or "-" may lead, then "$", "0x" or "0X" reads hexadecimal.
// The magnitude may reach max_pos, or max_neg after a minus. Returns 0, or
// the 1-based position where the text stops being such an integer (its
// length + 1 when it ends too early).
int ParseIntegerText(std::string_view s, bool& negative, std::uint64_t& magnitude, std::uint64_t max_pos,
                     std::uint64_t max_neg);

// Integer from text: blanks before the number are skipped; a leading "$",
// "0x" or "0X" reads hexadecimal; "+" or "-" may lead. Anything else in the
// text fails. StrToInt raises EConvertError "'<s>' is not a valid integer
// value".
bool TryStrToInt(std::string_view s, std::int32_t& value);
bool TryStrToInt64(std::string_view s, std::int64_t& value);
std::int32_t StrToInt(std::string_view s);
std::int64_t StrToInt64(std::string_view s);
std::int32_t StrToIntDef(std::string_view s, std::int32_t def);
std::int64_t StrToInt64Def(std::string_view s, std::int64_t def);

// Val(s, value, code): the Pascal conversion. code is 0 when the whole text is
// a number, else the 1-based position of the first character that is not part
// of one (value is then 0). No blanks are skipped at either end except
// leading ones.
void Val(std::string_view s, std::int64_t& value, int& code);
void Val(std::string_view s, std::uint64_t& value, int& code);
void Val(std::string_view s, double& value, int& code);

// ---- Floating point from text ---------------------------------------------

// Real from text with the settings' decimal separator: optional blanks,
// sign, digits with at most one separator, optional exponent "E"/"e" with
// sign and digits, optional trailing blanks. StrToFloat raises EConvertError
// "'<s>' is not a valid floating point value".
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs);
double StrToFloat(std::string_view s);
double StrToFloat(std::string_view s, const TFormatSettings& fs);
double StrToFloatDef(std::string_view s, double def);

// Boolean text forms: "True"/"False"; reading accepts those words in any
// case, and numbers (0 false, other true).
std::string BoolToStr(bool value, bool use_bool_strs = true);
bool TryStrToBool(std::string_view s, bool& value);
bool StrToBool(std::string_view s);

// ---- Strings --------------------------------------------------------------

// Trim: characters of codes 0 to 32 removed at both ends (or one end).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII-only case conversion and comparison.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool SameStr(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// Locale-aware (Unicode) case conversion and comparison.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
int AnsiCompareText(std::string_view a, std::string_view b);
// Case-sensitive, but in the collating order of people: letters first by their
// folded form, so "a" < "B" < "b"; lower case before upper case on a tie.
int AnsiCompareStr(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// The code points AnsiCompareText compares (each folded to lower case, an
// invalid byte as its own value): two texts are AnsiSameText exactly when
// their keys are equal, so the key can index texts compared that way.
std::u32string AnsiTextKey(std::string_view s);
// A hash of the text's key, made without building the key: texts that are
// AnsiSameText hash alike.
std::uint64_t AnsiTextHash(std::string_view s);
// The same hash of the bytes as they stand (for case-sensitive names).
std::uint64_t TextHash(std::string_view s);
bool AnsiSameStr(std::string_view a, std::string_view b);
// True when `s` begins with `prefix`, case ignored (locale-aware).
bool AnsiStartsText(std::string_view prefix, std::string_view s);
bool AnsiEndsText(std::string_view suffix, std::string_view s);
bool StartsStr(std::string_view prefix, std::string_view s);
bool EndsStr(std::string_view suffix, std::string_view s);
// 0-based byte position of `sub` in `s` with case ignored, or npos.
std::size_t AnsiPosText(std::string_view sub, std::string_view s);

// Quoting: the text enclosed in `quote` with inner quotes doubled.
std::string QuotedStr(std::string_view s);  // single quote
std::string AnsiQuotedStr(std::string_view s, char quote);
// Reads a quoted text starting at `pos` (which must be at the quote):
// doubled quotes are halved, the text ends at the single closing quote (or at
// the end). `pos` ends after the closing quote. When s[pos] is not the quote
// the result is empty and pos unchanged.
std::string AnsiExtractQuotedStr(std::string_view s, std::size_t& pos, char quote);
// The text without its enclosing quotes when it is quoted, else unchanged.
std::string AnsiDequotedStr(std::string_view s, char quote);

enum TReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(std::string_view s, std::string_view old_pattern,
                          std::string_view new_pattern, unsigned flags);

// Character (code point) count of UTF-8 text; invalid bytes count one each.
std::size_t Utf8Length(std::string_view s);

// ---- File names (POSIX) -----------------------------------------------------

inline constexpr char PathDelim = '/';
inline constexpr char DriveDelim = '\0';  // no drives on Linux
inline constexpr char PathSep = ':';

std::string IncludeTrailingPathDelimiter(std::string_view s);
std::string ExcludeTrailingPathDelimiter(std::string_view s);
// Path part up to and including the last "/" ("" when none).
std::string ExtractFilePath(std::string_view s);
// Folder part without the final "/" (except for the root).
std::string ExtractFileDir(std::string_view s);
std::string ExtractFileName(std::string_view s);
// Extension with its dot ("" when the name part has none).
std::string ExtractFileExt(std::string_view s);
std::string ChangeFileExt(std::string_view s, std::string_view ext);
bool IsPathDelimiter(std::string_view s, std::size_t index);

}  // namespace rtl
