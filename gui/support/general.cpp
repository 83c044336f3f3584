/*
 * Implements the result record, the name and value pair, and the conversions between numbers and
 * text. The Val overloads share one pattern: a check of the first character, a conversion into a
 * local variable, and a store only when the code is 0, so a failed conversion leaves the caller's
 * value alone. The display functions format with a fixed number of decimals and let
 * RemoveTrailingZero shorten the result.
 */
#include "gui/support/general.h"

#include "platform/rtl/sysutils.h"

namespace general {

void TSysResult::Clear(bool AOK) {
  OK = AOK;
  Code = 0;
  Msg.clear();
}

// Changes this record and returns a copy of it. A further call chained onto the result therefore
// changes the copy, not this record.
TSysResult TSysResult::SetResult(bool AOK) {
  OK = AOK;
  return *this;
}

TSysResult TSysResult::SetResult(const TSysResult& ANewResult) {
  *this = ANewResult;
  return *this;
}

TSysResult TSysResult::SetResult(bool AOK, std::int64_t ACode, const std::string& AMsg) {
  OK = AOK;
  Code = ACode;
  Msg = AMsg;
  return *this;
}

// Starting from an OK record with code 0, adding (false, 5, "a") and then (true, 7, "b") gives not
// OK, code 5 and "a", CR LF, "b".
TSysResult TSysResult::AddResult(bool AOK, std::int64_t ACode, const std::string& AMsg) {
  OK = OK && AOK;
  if (Code == 0) Code = ACode;
  if (!AMsg.empty()) {
    if (!Msg.empty()) Msg += "\r\n";
    Msg += AMsg;
  }
  return *this;
}

bool TSysResult::IsOK(std::string& AEmes) const {
  AEmes = OK ? std::string() : Msg;
  return OK;
}

bool TSysResult::IsNotOK(std::string& AEmes) const { return !IsOK(AEmes); }

TNameVal TNameVal::Extract(std::string_view AParam, char ASep, std::string_view ARemNamePfx,
                           bool ATrimName, bool ATrimValue) {
  // Only the first separator splits: "a=b=c" gives the name "a" and the value "b=c".
  std::size_t p = AParam.find(ASep);
  if (p == std::string_view::npos) {
    Name = std::string(AParam);
    Value.clear();
  } else {
    Name = std::string(AParam.substr(0, p));
    Value = std::string(AParam.substr(p + 1));
  }
  if (ATrimName) Name = rtl::Trim(Name);
  if (ATrimValue) Value = rtl::Trim(Value);
  // Runs after the trim, so " -x" loses its dash when ATrimName is set but keeps it otherwise, the
  // blank being its first character then. Just one character goes: "--x" becomes "-x".
  if (!ARemNamePfx.empty() && !Name.empty() && ARemNamePfx.find(Name[0]) != std::string_view::npos) {
    Name.erase(0, 1);
    if (ATrimName) Name = rtl::Trim(Name);
  }
  return *this;
}

}  // namespace general

#include <cmath>
#include <fstream>

#include "platform/rtl/exceptions.h"

namespace general {

std::string CharRange(char A, char B) {
  auto a = static_cast<unsigned char>(A), b = static_cast<unsigned char>(B);
  if (a > b) std::swap(a, b);
  std::string r;
  // The counter is wider than a character on purpose: with B at 255 an unsigned char would wrap to
  // 0 and the loop would not end.
  for (unsigned c = a; c <= b; ++c) r += static_cast<char>(c);
  return r;
}

namespace {

bool starts_number(std::string_view s) { return !s.empty() && CharInSet(s[0], NumberStartChars); }

// The 32-bit signed conversion; Code as Val.
int val32(std::string_view s, std::int32_t& v) {
  bool neg;
  std::uint64_t mag = 0;
  int code = rtl::ParseIntegerText(s, neg, mag, 0x7FFFFFFFu, 0x80000000u);
  // Negated in 64 bits, because the magnitude 2147483648 of the smallest value does not fit a
  // positive 32-bit integer.
  if (code == 0) v = neg ? static_cast<std::int32_t>(-static_cast<std::int64_t>(mag)) : static_cast<std::int32_t>(mag);
  return code;
}

int val64(std::string_view s, std::int64_t& v) {
  bool neg;
  std::uint64_t mag = 0;
  int code = rtl::ParseIntegerText(s, neg, mag, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull);
  // Subtracting in unsigned arithmetic gives the right bit pattern for the smallest value too,
  // where negating a signed number would overflow.
  if (code == 0) v = neg ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
  return code;
}

template <class T>
void val_low_bits(std::string_view S, T& Value, int& Code) {
  if (!starts_number(S)) {
    Code = 1;
    return;
  }
  // A 32-bit conversion whose low bits are kept (hexadecimal texts of 8
  // digits count as unsigned).
  bool neg;
  std::uint64_t mag = 0;
  Code = rtl::ParseIntegerText(S, neg, mag, 0xFFFFFFFFu, 0x80000000u);
  if (Code == 0) {
    // Wraps instead of failing: "300" stored in an unsigned 8-bit value gives 300 - 256 = 44, and
    // "-1" in an unsigned 16-bit value gives 65535.
    auto v32 = static_cast<std::uint32_t>(neg ? 0 - mag : mag);
    Value = static_cast<T>(v32);
  }
}

}  // namespace

void Val(std::string_view S, std::int8_t& Value, int& Code) { val_low_bits(S, Value, Code); }
void Val(std::string_view S, std::uint8_t& Value, int& Code) { val_low_bits(S, Value, Code); }
void Val(std::string_view S, std::int16_t& Value, int& Code) { val_low_bits(S, Value, Code); }
void Val(std::string_view S, std::uint16_t& Value, int& Code) { val_low_bits(S, Value, Code); }

void Val(std::string_view S, std::int32_t& Value, int& Code) {
  if (!starts_number(S)) {
    Code = 1;
    return;
  }
  std::int32_t v;
  Code = val32(S, v);
  if (Code == 0) Value = v;
}

void Val(std::string_view S, std::uint32_t& Value, int& Code) {
  if (!starts_number(S)) {
    Code = 1;
    return;
  }
  // Converted in 64 bits so that "-1" and "4294967296" are recognised as numbers and raise the
  // range error; only text beyond 64 bits ends with a non-zero code.
  std::int64_t v;
  Code = val64(S, v);
  if (Code == 0) {
    if (v < 0 || v > 0xFFFFFFFFll) throw rtl::ERangeError("Range check error");
    Value = static_cast<std::uint32_t>(v);
  }
}

void Val(std::string_view S, std::int64_t& Value, int& Code) {
  if (!starts_number(S)) {
    Code = 1;
    return;
  }
  std::int64_t v;
  Code = val64(S, v);
  if (Code == 0) Value = v;
}

void Val(std::string_view S, std::uint64_t& Value, int& Code) {
  if (!starts_number(S)) {
    Code = 1;
    return;
  }
  bool neg;
  std::uint64_t mag = 0;
  // A minus sign is taken only before zero; before any other number it
  // fails at the first character.
  Code = rtl::ParseIntegerText(S, neg, mag, ~0ull, ~0ull);
  // "-0" is accepted as 0, "-5" gives code 1.
  if (Code == 0 && neg && mag != 0) Code = 1;
  if (Code == 0) Value = mag;
}

void Val(std::string_view S, double& Value, int& Code) {
  if (!starts_number(S)) {
    Code = 1;
    return;
  }
  double v;
  rtl::Val(S, v, Code);
  if (Code == 0) Value = v;
}

void Val(std::string_view S, float& Value, int& Code) {
  double d = 0;
  Val(S, d, Code);
  if (Code == 0) Value = static_cast<float>(d);
}

bool IsInt(std::string_view S, std::int32_t& Value) {
  int code;
  Val(S, Value, code);
  return code == 0;
}

std::string RemoveTrailingZero(std::string_view S) {
  std::size_t p = S.find('.');
  if (p == std::string_view::npos) return std::string(S);
  std::size_t e = S.find_last_not_of('0');
  if (e == std::string_view::npos) return std::string(S);
  // Zeros at the end of an exponent carry value, so "1.5E+10" is returned whole. Without an
  // exponent "1.500" is cut to "1.5".
  if (e + 1 < S.size()) {
    for (std::size_t k = p; k <= e; ++k)
      if (S[k] == 'E' || S[k] == 'e') return std::string(S);
  }
  // Nothing but zeros followed the point: "2.000" becomes "2", and ".000", with no digit before
  // the point, becomes empty.
  if (e == p) {
    while (e > 0 && S[e] == '.') --e;  // drop the point(s) too
    if (S[e] == '.') return std::string();
  }
  return std::string(S.substr(0, e + 1));
}

std::string Trim(std::string_view S) { return rtl::Trim(S); }

std::string NumRep(double X) {
  if (std::isnan(X)) return "Nan";
  if (std::isinf(X)) return X > 0 ? "+Inf" : "-Inf";
  double a = std::fabs(X);
  if (a == 0) return "0";
  std::string s;
  if (a < 0.01 || a > 1e8) {
    s = rtl::FloatToStrF(X, rtl::TFloatFormat::ffExponent, 15, 4);
    if (X >= 0) s = " " + s;
  } else {
    // Fewer decimals as the number grows, which keeps the count of significant digits about level:
    // 123.456 gets 8 decimals, "123.45600000", and ends as "123.456".
    int dec = a < 0.1 ? 12 : a < 1 ? 11 : a < 10 ? 10 : a < 100 ? 9 : a < 1000 ? 8 : a < 1e4 ? 7
            : a < 1e5 ? 6 : a < 1e6 ? 5 : a < 1e7 ? 4 : 3;
    s = rtl::FloatToStrF(X, rtl::TFloatFormat::ffFixed, 15, dec);
  }
  return Trim(RemoveTrailingZero(s));
}

std::string DigitalSizeString(std::int64_t N) {
  float k = static_cast<float>(N) / 1024.0f;
  float m = k / 1024.0f;
  float g = m / 1024.0f;
  double v;
  std::string unit;
  // The first unit in which the value stays below 1024 is used: 1536 bytes are 1.5 KB, formatted
  // "1.50" and shortened to "1.5KB". A negative count is shown in bytes.
  if (k < 1) { v = static_cast<double>(N); unit = " bytes"; }
  else if (m < 1) { v = k; unit = "KB"; }
  else if (g < 1) { v = m; unit = "MB"; }
  else { v = g; unit = "GB"; }
  // Above 100 no decimals are written; the text then has no point, so RemoveTrailingZero leaves
  // the zeros of "200" in place.
  int dec = v > 100 ? 0 : v > 10 ? 1 : 2;
  return RemoveTrailingZero(rtl::FloatToStrF(v, rtl::TFloatFormat::ffFixed, 15, dec)) + unit;
}

bool InIDE() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line)) {
    // Linux gives the process number of the tracer after this 10-character label, and 0 when there
    // is none. If the file cannot be read, the answer is false.
    if (line.rfind("TracerPid:", 0) == 0) return rtl::Trim(line.substr(10)) != "0";
  }
  return false;
}

}  // namespace general
