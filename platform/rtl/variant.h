// Variant: a value of one of a few kinds, empty or null, as the orchestrator's
// result records and settings carry them.
//
// Conversions follow the run-time library the orchestrator was written
// against: text of a number converts to that number, True is -1 as an integer,
// reals round to the nearest integer (halves to even), and a failed
// conversion raises EVariantTypeCastError "Could not convert variant of type
// (<from>) into type (<to>)". `VarToStr` gives "" for empty and null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace rtl {

enum TVarType : std::uint16_t {
  varEmpty = 0,
  varNull = 1,
  varInteger = 3,
  varDouble = 5,
  varDate = 7,
  varBoolean = 11,
  varInt64 = 20,
  varString = 0x0102,
};

// Days since 1899-12-30 with the time of day as fraction.
using TDateTime = double;

class Variant {
 public:
  Variant() = default;
  Variant(bool v) : type_(varBoolean), v_(v) {}
  Variant(std::int32_t v) : type_(varInteger), v_(static_cast<std::int64_t>(v)) {}
  Variant(std::int64_t v) : type_(varInt64), v_(v) {}
  Variant(long long v) : type_(varInt64), v_(static_cast<std::int64_t>(v)) {}
  Variant(std::uint32_t v) : type_(varInt64), v_(static_cast<std::int64_t>(v)) {}
  Variant(unsigned long v) : type_(varInt64), v_(static_cast<std::int64_t>(v)) {}
  Variant(double v) : type_(varDouble), v_(v) {}
  Variant(const char* v) : type_(varString), v_(std::string(v ? v : "")) {}
  Variant(std::string v) : type_(varString), v_(std::move(v)) {}
  Variant(std::string_view v) : type_(varString), v_(std::string(v)) {}

  static Variant Null() {
    Variant v;
    v.type_ = varNull;
    return v;
  }
  static Variant FromDate(TDateTime d) {
    Variant v(d);
    v.type_ = varDate;
    return v;
  }

  TVarType VarType() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == varEmpty; }
  bool IsNull() const noexcept { return type_ == varNull; }
  // Empty or null: no value.
  bool IsClear() const noexcept { return type_ == varEmpty || type_ == varNull; }

  std::string AsString() const;  // "" for empty; raises for null
  std::int64_t AsInt64() const;
  std::int32_t AsInteger() const;
  double AsDouble() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  // Same kind of value and the same value; numbers of different kinds compare
  // by value, texts exactly.
  bool operator==(const Variant& other) const;

 private:
  TVarType type_ = varEmpty;
  std::variant<std::monostate, bool, std::int64_t, double, std::string> v_;
};

// The run-time value of a method called by name: held as a Variant.
using TValue = Variant;

// The name of a variant kind as the conversion errors show it.
std::string VarTypeName(TVarType t);

// Text of a variant; "" (or `def`) for empty and null.
std::string VarToStr(const Variant& v);
std::string VarToStrDef(const Variant& v, const std::string& def);
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsClear(const Variant& v) { return v.IsClear(); }

// The text form of a date-time variant; set by the date-time unit.
std::string VariantDateToStr(TDateTime d);

}  // namespace rtl
