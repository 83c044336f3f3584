/*
 * Converts a dynamically typed value to text, integer, real, date or boolean, and compares two
 * such values. Each conversion switches on the type tag, which also tells which alternative of v_
 * may be fetched: both integer kinds are held as int64, dates as double. AsInteger narrows the
 * result of AsInt64, and AsDateTime passes on that of AsDouble. A refused conversion ends in
 * cast_error, which throws.
 */
#include "platform/rtl/variant.h"

#include <cmath>

#include "platform/rtl/sysutils.h"

namespace rtl {

std::string VarTypeName(TVarType t) {
  switch (t) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varDate: return "Date";
    case varBoolean: return "Boolean";
    case varInt64: return "Int64";
    case varString: return "UnicodeString";
  }
  return "Unknown";
}

namespace {

// Being noreturn, it lets the varNull cases in the switches below stand without a break: control
// cannot fall into the next case.
[[noreturn]] void cast_error(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(from) +
                              ") into type (" + VarTypeName(to) + ")");
}

// Round half to even, as the run-time library's Round.
std::int64_t round_even(double d, TVarType from, TVarType to) {
  // NaN, infinities and magnitudes from 9.2e18 up are refused before the cast, because converting
  // a double outside the int64 range (about 9.223e18) is undefined.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) cast_error(from, to);
  return static_cast<std::int64_t>(std::nearbyint(d));
}

}  // namespace

std::string Variant::AsString() const {
  switch (type_) {
    case varEmpty: return {};
    case varNull: cast_error(type_, varString);
    case varBoolean: return std::get<bool>(v_) ? "True" : "False";
    case varInteger:
    case varInt64: return IntToStr(std::get<std::int64_t>(v_));
    case varDouble: return FloatToStr(std::get<double>(v_));
    case varDate: return VariantDateToStr(std::get<double>(v_));
    case varString: return std::get<std::string>(v_);
  }
  return {};
}

std::int64_t Variant::AsInt64() const {
  switch (type_) {
    case varEmpty: return 0;
    case varNull: cast_error(type_, varInt64);
    case varBoolean: return std::get<bool>(v_) ? -1 : 0;
    case varInteger:
    case varInt64: return std::get<std::int64_t>(v_);
    case varDouble:
    case varDate: return round_even(std::get<double>(v_), type_, varInt64);
    case varString: {
      const std::string& s = std::get<std::string>(v_);
      std::int64_t i;
      // The integer parse comes first so that long numbers keep all their digits; a double is
      // exact only up to 2^53. "2.5" falls through to the real parse and rounds to 2, and "true"
      // reaches the boolean parse and gives -1.
      if (TryStrToInt64(s, i)) return i;
      double d;
      if (TryStrToFloat(s, d)) return round_even(d, type_, varInt64);
      bool b;
      if (TryStrToBool(s, b)) return b ? -1 : 0;
      cast_error(type_, varInt64);
    }
  }
  return 0;
}

std::int32_t Variant::AsInteger() const {
  std::int64_t v = AsInt64();
  // An out-of-range value is reported as a failed cast to Integer, while a failure inside AsInt64
  // names Int64 as the target.
  if (v < INT32_MIN || v > INT32_MAX) cast_error(type_, varInteger);
  return static_cast<std::int32_t>(v);
}

double Variant::AsDouble() const {
  switch (type_) {
    case varEmpty: return 0;
    case varNull: cast_error(type_, varDouble);
    case varBoolean: return std::get<bool>(v_) ? -1 : 0;
    case varInteger:
    case varInt64: return static_cast<double>(std::get<std::int64_t>(v_));
    case varDouble:
    case varDate: return std::get<double>(v_);
    case varString: {
      double d;
      if (TryStrToFloat(std::get<std::string>(v_), d)) return d;
      cast_error(type_, varDouble);
    }
  }
  return 0;
}

TDateTime Variant::AsDateTime() const {
  // Text is refused here even when it spells a number that AsDouble would accept.
  if (type_ == varString) cast_error(type_, varDate);
  return AsDouble();
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty: return false;
    case varNull: cast_error(type_, varBoolean);
    case varBoolean: return std::get<bool>(v_);
    case varInteger:
    case varInt64: return std::get<std::int64_t>(v_) != 0;
    case varDouble:
    case varDate: return std::get<double>(v_) != 0;
    case varString: {
      bool b;
      if (TryStrToBool(std::get<std::string>(v_), b)) return b;
      cast_error(type_, varBoolean);
    }
  }
  return false;
}

bool Variant::operator==(const Variant& other) const {
  // Empty equals only empty and null only null. Settling this first keeps null away from the
  // conversions below, which would raise.
  if (IsClear() || other.IsClear()) return type_ == other.type_;
  if (type_ == varString || other.type_ == varString) {
    // The type test must come before the fetches: std::get throws when the other side holds no
    // string.
    return type_ == other.type_ && std::get<std::string>(v_) == std::get<std::string>(other.v_);
  }
  // A boolean takes part as -1 or 0, so true equals the integer -1 and not 1.
  if (type_ == varBoolean || other.type_ == varBoolean) return AsInt64() == other.AsInt64();
  // Integers are compared as int64, since as doubles 2^53 and 2^53 + 1 would look equal.
  if (std::holds_alternative<std::int64_t>(v_) && std::holds_alternative<std::int64_t>(other.v_))
    return std::get<std::int64_t>(v_) == std::get<std::int64_t>(other.v_);
  return AsDouble() == other.AsDouble();
}

std::string VarToStr(const Variant& v) { return VarToStrDef(v, {}); }

std::string VarToStrDef(const Variant& v, const std::string& def) {
  if (v.IsClear()) return def;
  return v.AsString();
}

}  // namespace rtl

