// Unit `kxgenfunc`: result records and generic helpers.
//
// Every operation of the orchestrator that can fail reports through a result
// record instead of raising: it first sets the record to failed with code 0,
// then to its outcome, and the caller tests `OK` (or `Failed()`) and shows or
// logs `Msg`. Messages carry the call path: each routine appends its own name
// in brackets (" [ReadHarFile]").
//
//   TResult<> r;                      // failed, code 0
//   r.SetResult(false, 2, "File exists [CopyIt]");
//   if (r.Failed()) log(r.Msg);
//
// `TResult<T>` carries data of type T (`rtl::Variant` by default),
// `TObjectResult<T>` an object that it may own, and `general::TSysResult`
// (unit `general`) an error code and its message only.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "gui/support/general.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"

namespace kxgenfunc {

using general::TSysResult;
using rtl::FmtArgs;

// ---- Deferred clean-up ---------------------------------------------------------

// Holding an `ICleanupExec` keeps a clean-up action pending; the action runs
// once when the last reference goes.
class ICleanupExec {
 public:
  virtual ~ICleanupExec() = default;
};
using ICleanupExecPtr = std::shared_ptr<ICleanupExec>;

// A parameterless method bound to an object: the code and the object.
struct TMethodProc {
  void (*Code)(rtl::TObject*) = nullptr;
  rtl::TObject* Object = nullptr;
};

class TCleanupExecImp final : public ICleanupExec {
 public:
  explicit TCleanupExecImp(std::function<void()> AProc) : FProc(std::move(AProc)) {}
  explicit TCleanupExecImp(TMethodProc AMethod) : FMethod(AMethod) {}
  // Runs the action once; an exception it raises is dropped.
  ~TCleanupExecImp() override;

 private:
  std::function<void()> FProc;
  TMethodProc FMethod;
};

ICleanupExecPtr GetCleanupExec(TMethodProc AMethod);
ICleanupExecPtr GetCleanupExec(std::function<void()> AProc);
// The object a method is bound to.
inline rtl::TObject* WithObj(const TMethodProc& AMethod) { return AMethod.Object; }

// ---- Object owner ---------------------------------------------------------------------

template <class T>
class IObjMgr {
 public:
  virtual ~IObjMgr() = default;
  virtual T* O() const = 0;
  // Forgets the object without freeing it: the caller takes it over.
  virtual void Clear() = 0;
};

template <class T>
class TObjMgrImp final : public IObjMgr<T> {
 public:
  explicit TObjMgrImp(T* AObj) : FO(AObj) {}
  ~TObjMgrImp() override { delete FO; }
  T* O() const override { return FO; }
  void Clear() override { FO = nullptr; }

 private:
  T* FO;
};

struct TObjMgr {
  // A new owner of AObj; the object is freed with the last reference.
  template <class T>
  static std::shared_ptr<IObjMgr<T>> Manage(T* AObj) {
    return std::make_shared<TObjMgrImp<T>>(AObj);
  }
};

// ---- String dictionary --------------------------------------------------------------

template <class K, class V>
class IDictionary {
 public:
  virtual ~IDictionary() = default;
  virtual std::unordered_map<K, V>& Dict() = 0;
};

template <class K, class V>
class TDictionaryIntf : public IDictionary<K, V> {
 public:
  std::unordered_map<K, V>& Dict() override { return FDict; }

 private:
  std::unordered_map<K, V> FDict;
};

// Keys compared exactly (case counts).
using IStrDictionary = IDictionary<std::string, std::string>;
using IStrDictionaryPtr = std::shared_ptr<IStrDictionary>;
IStrDictionaryPtr GetNewStrDict();

// ---- Generic functions ------------------------------------------------------------

template <class T>
struct TDynArray {
  std::vector<T> A;

  static TDynArray Create(std::int64_t ALen) {
    TDynArray r;
    r.A.resize(ALen < 0 ? 0 : static_cast<std::size_t>(ALen));
    return r;
  }
  void Add(const T& AVal) { A.push_back(AVal); }
  TDynArray AddVal(const T& AVal) {
    A.push_back(AVal);
    return *this;
  }
  // Negative index on a non-empty array: the last element; an index within
  // the array: that element; otherwise appends.
  void SetVal(const T& AVal, std::int64_t AIndex) {
    if (AIndex < 0 && !A.empty()) A.back() = AVal;
    else if (AIndex >= 0 && AIndex < static_cast<std::int64_t>(A.size())) A[static_cast<std::size_t>(AIndex)] = AVal;
    else A.push_back(AVal);
  }
  TDynArray This() const { return *this; }
  std::int64_t Length() const { return static_cast<std::int64_t>(A.size()); }
};

struct TGenFunc {
  // Turns a start and a count into an inclusive index range of an array whose
  // last index is AHigh: a negative start is 0; a negative count runs to
  // AHigh, otherwise the range ends at AStart + ACount (so start 2, count 3
  // covers 2..5); the end is cut to AHigh. AStart returns the first index,
  // ACount the last; the range is empty when the last is below the first.
  static void ClampRange(std::int64_t AHigh, std::int64_t& AStart, std::int64_t& ACount) {
    if (AStart < 0) AStart = 0;
    std::int64_t last = ACount < 0 ? AHigh : AStart + ACount;
    if (last > AHigh) last = AHigh;
    ACount = last;
  }

  template <class T>
  static void FillArray(std::span<T> AArray, const T& AValue, std::int64_t AStart, std::int64_t ACount) {
    ClampRange(static_cast<std::int64_t>(AArray.size()) - 1, AStart, ACount);
    for (std::int64_t i = AStart; i <= ACount; ++i) AArray[static_cast<std::size_t>(i)] = AValue;
  }

  // First index in the range whose element equals AValue (exactly), or -1.
  template <class T>
  static std::int64_t IndexOf(std::span<const T> AArray, const T& AValue, std::int64_t AStart,
                              std::int64_t ACount) {
    ClampRange(static_cast<std::int64_t>(AArray.size()) - 1, AStart, ACount);
    for (std::int64_t i = AStart; i <= ACount; ++i)
      if (AArray[static_cast<std::size_t>(i)] == AValue) return i;
    return -1;
  }

  template <class T, class V>
  static T ConvertValue(const V& AValue) {
    if constexpr (std::is_same_v<T, std::string> && std::is_pointer_v<V>) {
      return AValue ? std::string(AValue) : std::string();
    } else {
      return static_cast<T>(AValue);
    }
  }
  template <class T, class V>
  static T CastValue(const V& AValue) {
    return ConvertValue<T>(AValue);
  }

  static std::string ValueToStr(const rtl::Variant& AValue, const std::string& ADefault) {
    return rtl::VarToStrDef(AValue, ADefault);
  }

  // Kinds of value that convert to and from text directly (without calling a
  // method of an object named by text): whole numbers, reals, strings,
  // Booleans and enumerations.
  template <class T>
  static constexpr bool IsDirectType1() {
    return std::is_integral_v<T> && !std::is_same_v<T, bool>;
  }
  template <class T>
  static constexpr bool IsDirectType2() {
    return std::is_floating_point_v<T>;
  }
  template <class T>
  static constexpr bool IsDirectType3() {
    return std::is_same_v<T, std::string>;
  }
  template <class T>
  static constexpr bool IsDirectType4() {
    return std::is_same_v<T, bool> || std::is_enum_v<T>;
  }
};

// ---- TResult ------------------------------------------------------------------------

namespace detail {

template <class T>
bool data_is_empty(const T& d) {
  if constexpr (std::is_same_v<T, rtl::Variant>) {
    return d.IsClear();
  } else if constexpr (std::is_pointer_v<T>) {
    return d == nullptr;
  } else if constexpr (std::equality_comparable<T>) {
    return d == T{};
  } else {
    return false;
  }
}

template <class T>
std::string data_text(const T& d) {
  if constexpr (std::is_same_v<T, rtl::Variant>) {
    return TGenFunc::ValueToStr(d, "");
  } else if constexpr (std::is_same_v<T, std::string>) {
    return d;
  } else if constexpr (std::is_same_v<T, bool>) {
    return d ? "True" : "False";
  } else if constexpr (std::is_integral_v<T>) {
    return rtl::IntToStr(static_cast<std::int64_t>(d));
  } else if constexpr (std::is_floating_point_v<T>) {
    return rtl::FloatToStr(static_cast<double>(d));
  } else {
    return {};
  }
}

// Msg in double quotes, inner quotes doubled.
std::string quoted_msg(const std::string& s);

}  // namespace detail

template <class T = rtl::Variant>
struct TResult {
  bool OK = false;
  std::int64_t Code = 0;
  std::string Msg;
  T Data{};

  // 1: OK := AOK, Code := ACode, Msg and Data empty.
  void Clear(bool AOK, std::int64_t ACode = 0) {
    OK = AOK;
    Code = ACode;
    Msg.clear();
    Data = T{};
  }
  // 2: OK := AOK with the code rule (OK gives 0; failed with code 0 gives -1;
  // a failed record keeps its own non-zero code).
  TResult SetResult(bool AOK) {
    OK = AOK;
    if (AOK) Code = 0;
    else if (Code == 0) Code = -1;
    return *this;
  }
  // 3
  TResult SetResult(const TResult& ANewResult) {
    *this = ANewResult;
    return *this;
  }
  // 4
  TResult SetResult(const TSysResult& ANewResult) {
    OK = ANewResult.OK;
    Code = ANewResult.Code;
    Msg = ANewResult.Msg;
    Data = T{};
    return *this;
  }
  // 5
  TResult SetResult(bool AOK, const std::string& AMsg) {
    Msg = AMsg;
    return SetResult(AOK);
  }
  // 6
  TResult SetResult(bool AOK, std::string_view AMsgFmt, FmtArgs AFmt) {
    std::string text = rtl::Format(AMsgFmt, AFmt);
    Msg = std::move(text);
    return SetResult(AOK);
  }
  // 7
  TResult SetResult(bool AOK, std::int64_t ACode, const std::string& AMsg) {
    return SetResult(AOK, ACode, AMsg, T{});
  }
  // 8: the four values, stored unchanged.
  TResult SetResult(bool AOK, std::int64_t ACode, const std::string& AMsg, const T& AData) {
    OK = AOK;
    Code = ACode;
    Msg = AMsg;
    Data = AData;
    return *this;
  }
  // 9
  TResult SetResult(bool AOK, std::int64_t ACode, std::string_view AMsgFmt, FmtArgs AFmt) {
    return SetResult(AOK, ACode, rtl::Format(AMsgFmt, AFmt), T{});
  }
  // 10
  TResult SetResult(bool AOK, std::int64_t ACode, std::string_view AMsgFmt, FmtArgs AFmt, const T& AData) {
    return SetResult(AOK, ACode, rtl::Format(AMsgFmt, AFmt), AData);
  }

  // The merge rule: OK turns false with a failed outcome and never back; a
  // non-zero ACode replaces Code; AMsg is appended after ";" (or becomes Msg
  // when Msg is empty); AData is taken only when Data is empty.
  // 11
  TResult AddResult(bool AOK, std::int64_t ACode, const std::string& AMsg, const T& AData) {
    merge(AOK, ACode, AMsg);
    if (detail::data_is_empty(Data)) Data = AData;
    return *this;
  }
  // 12
  TResult AddResult(bool AOK, std::int64_t ACode, const std::string& AMsg) {
    merge(AOK, ACode, AMsg);
    return *this;
  }
  // 13
  TResult AddResult(bool AOK, const std::string& AMsg) {
    merge(AOK, 0, AMsg);
    return *this;
  }
  // 14
  TResult AddResult(const TResult& ANewResult) {
    return AddResult(ANewResult.OK, ANewResult.Code, ANewResult.Msg, ANewResult.Data);
  }
  // 15
  TResult AddResult(const TSysResult& ANewResult) {
    return AddResult(ANewResult.OK, ANewResult.Code, ANewResult.Msg);
  }
  // 16
  TResult AddResult(bool AOK, std::int64_t ACode, std::string_view AMsgFmt, FmtArgs AFmt, const T& AData) {
    return AddResult(AOK, ACode, rtl::Format(AMsgFmt, AFmt), AData);
  }
  // 17
  TResult AddResult(bool AOK, std::int64_t ACode, std::string_view AMsgFmt, FmtArgs AFmt) {
    return AddResult(AOK, ACode, rtl::Format(AMsgFmt, AFmt));
  }

  // 18: OK=<1|0>,Code=<n>,Msg="<msg>",Data=<text>
  std::string AsString() const {
    return "OK=" + std::string(OK ? "1" : "0") + ",Code=" + std::to_string(Code) +
           ",Msg=" + detail::quoted_msg(Msg) + ",Data=" + detail::data_text(Data);
  }
  // 19: sets the entries OK, Code, Msg and Data of a name=value list (an
  // empty value removes its entry). Nothing for nil.
  void ToStrings(rtl::TStrings* AStrings) const {
    if (!AStrings) return;
    AStrings->SetValue("OK", OK ? "1" : "0");
    AStrings->SetValue("Code", std::to_string(Code));
    AStrings->SetValue("Msg", Msg);
    AStrings->SetValue("Data", detail::data_text(Data));
  }
  // 20, 21
  bool IsOK(std::string& AEmes) const {
    AEmes = OK ? std::string() : Msg;
    return OK;
  }
  bool IsNotOK(std::string& AEmes) const { return !IsOK(AEmes); }
  // 22
  TResult ThisResult() const { return *this; }
  bool Failed() const noexcept { return !OK; }

 private:
  void merge(bool AOK, std::int64_t ACode, const std::string& AMsg) {
    if (!AOK) OK = false;
    if (ACode != 0) Code = ACode;
    if (Msg.empty()) Msg = AMsg;
    else if (!AMsg.empty()) Msg += ";" + AMsg;
  }
};

// ---- TObjectResult ---------------------------------------------------------------------

// A result record that carries an object and may own it. All copies of one
// record share one clean-up action: when the last copy goes, an owned object
// that was neither extracted nor freed is freed (an exception of its
// destructor is dropped).
template <class T>
struct TObjectResult {
  bool OK = false;
  std::int64_t Code = 0;
  std::string Msg;
  T* Data = nullptr;

  // 1: hands the object over; no copy frees it any more.
  T* ExtractData() {
    T* obj = Data;
    if (FState && FState->object == obj) FState->object = nullptr;
    Data = nullptr;
    return obj;
  }
  // 2: frees the object, owned or not.
  void FreeData() {
    T* obj = Data;
    if (FState && FState->object == obj) FState->object = nullptr;
    Data = nullptr;
    delete_quietly(obj);
  }
  // 3
  void Clear(bool AOK, bool AOwnsData) { Clear(AOK, 0, std::string(), nullptr, AOwnsData); }
  // 4: lets go of this record's share of the previous action (an owned object
  // no other copy shares is freed now) and starts a new action of its own.
  void Clear(bool AOK, std::int64_t ACode, const std::string& AMsg, T* AData, bool AOwnsData) {
    OK = AOK;
    Code = ACode;
    Msg = AMsg;
    FCleanup.reset();
    FState = std::make_shared<State>();
    std::shared_ptr<State> state = FState;
    FCleanup = GetCleanupExec([state]() {
      if (state->owns && state->object) {
        T* obj = state->object;
        state->object = nullptr;
        delete_quietly(obj);
      }
    });
    Data = AData;
    FOwnsData = AOwnsData;
    FState->owns = AOwnsData;
    FState->object = AData;
  }
  // 5
  void Clear(bool AOK, std::int64_t ACode, std::string_view AMsgFmt, FmtArgs AFmt, T* AData, bool AOwnsData) {
    std::string text = rtl::Format(AMsgFmt, AFmt);
    Clear(AOK, ACode, text, AData, AOwnsData);
  }
  // 6
  void LoadResult(const TSysResult& AResult) { SetResult(AResult.OK, AResult.Code, AResult.Msg, nullptr); }
  // 7: takes the outcome and object of AResult; when AResult owns its object
  // it lets go of it. Nothing happens for an unchanged copy of this record
  // (same shared clean-up action and the same fields).
  void SetResult(TObjectResult& AResult) {
    if (same_as(AResult)) return;
    T* obj = AResult.Data;
    if (AResult.FOwnsData) AResult.ExtractData();
    SetResult(AResult.OK, AResult.Code, AResult.Msg, obj);
  }
  // 8
  void SetResult(bool AOK, std::int64_t ACode, const std::string& AMsg) { SetResult(AOK, ACode, AMsg, Data); }
  // 9: a different object replaces Data; the replaced one is freed when owned.
  void SetResult(bool AOK, std::int64_t ACode, const std::string& AMsg, T* AData) {
    OK = AOK;
    Code = ACode;
    Msg = AMsg;
    if (AData != Data) {
      T* old = Data;
      if (FOwnsData) {
        if (FState && FState->object == old) FState->object = nullptr;
        delete_quietly(old);
      }
      Data = AData;
      if (FState) FState->object = FOwnsData ? AData : nullptr;
    }
  }
  // 10
  void SetResult(bool AOK, std::int64_t ACode, std::string_view AMsgFmt, FmtArgs AFmt, T* AData) {
    std::string text = rtl::Format(AMsgFmt, AFmt);
    SetResult(AOK, ACode, text, AData);
  }
  // 11
  void SetResult(bool AOK, std::int64_t ACode, std::string_view AMsgFmt, FmtArgs AFmt) {
    std::string text = rtl::Format(AMsgFmt, AFmt);
    SetResult(AOK, ACode, text);
  }
  // 12
  void AddResult(TObjectResult& AResult) {
    if (same_as(AResult)) return;
    T* obj = AResult.Data;
    if (AResult.FOwnsData) AResult.ExtractData();
    AddResult(AResult.OK, AResult.Code, AResult.Msg, obj);
  }
  // 13: the merge rule of TResult; Data taken only when nil; nothing freed.
  void AddResult(bool AOK, std::int64_t ACode, const std::string& AMsg, T* AData) {
    if (!AOK) OK = false;
    if (ACode != 0) Code = ACode;
    if (Msg.empty()) Msg = AMsg;
    else if (!AMsg.empty()) Msg += ";" + AMsg;
    if (!Data) {
      Data = AData;
      if (FState && FOwnsData) FState->object = AData;
    }
  }
  // 14
  void AddResult(bool AOK, std::int64_t ACode, std::string_view AMsgFmt, FmtArgs AFmt, T* AData) {
    std::string text = rtl::Format(AMsgFmt, AFmt);
    AddResult(AOK, ACode, text, AData);
  }
  // 15: OK=..,Code=..,Msg="..",Data="<object text>" ("nil" without object).
  std::string AsString() const {
    std::string data = "nil";
    if (Data) {
      if constexpr (requires(const T* p) { p->ToString(); }) data = Data->ToString();
      else data = "TObject";
    }
    return "OK=" + std::string(OK ? "1" : "0") + ",Code=" + std::to_string(Code) +
           ",Msg=" + detail::quoted_msg(Msg) + ",Data=" + detail::quoted_msg(data);
  }
  bool IsOK(std::string& AEmes) const {
    AEmes = OK ? std::string() : Msg;
    return OK;
  }
  bool IsNotOK(std::string& AEmes) const { return !IsOK(AEmes); }
  bool Failed() const noexcept { return !OK; }
  bool OwnsData() const noexcept { return FOwnsData; }

 private:
  struct State {
    T* object = nullptr;  // the owned object still to free, nil when none
    bool owns = false;
  };

  static void delete_quietly(T* obj) {
    try {
      delete obj;
    } catch (...) {
    }
  }

  bool same_as(const TObjectResult& o) const {
    return &o == this || (o.OK == OK && o.Code == Code && o.Msg == Msg && o.Data == Data &&
                          o.FCleanup == FCleanup && o.FOwnsData == FOwnsData);
  }

  bool FOwnsData = false;
  std::shared_ptr<State> FState;
  ICleanupExecPtr FCleanup;
};

}  // namespace kxgenfunc
