// The orchestrator's matrices: dimension slots, the generic matrix record of one
// to seven dimensions (real, integer, string and Boolean elements) and its
// summary.
//
// Slots. Every matrix has seven slots numbered 1 to 7. Slot 1 is the outermost
// level of the nested storage and slot 7 the innermost, whose elements lie side
// by side. A matrix of n dimensions uses slots 8-n to 7; the slots in front have
// length 1 and take index 1. Header Array files list dimensions the other way
// round: file dimension k is slot 8-k.
//
// Indices run from 1 to the slot's length; every level of the storage has one
// entry more than its length and entry 0 is never used.
//
//   kxdyndim::TKXMatBase<double> m;
//   auto r = m.AllocMat(kxdyndim::TKXMatBase<double>::ToDims({3, 4}));  // 3 rows, 4 columns
//   m.SetValueNx(2.5, kxdyndim::TKXMatBase<double>::ToDims({2, 3}));
//   m.UpdateMatSummary();   // m.MatSum.MatTot == 2.5
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

#include "gui/data/kx_nested_array.h"
#include "gui/data/kxdyndim_deps.h"

namespace kxdyndim {

// ---------------------------------------------------------------------------
// Dimension types

using TDimNo = std::uint8_t;     // a slot number 1..7
using TDimNoCnt = std::uint8_t;  // a number of slots 0..7

// Seven values, one per slot, indexed 1..7: the lengths of a matrix, an index
// into it or (as a mask) -1 for a free slot and anything else for a fixed one.
template <class I>
struct TDimsOf {
  std::array<I, 7> v{};
  I& operator[](std::int64_t k) noexcept { return v[static_cast<std::size_t>(k - 1)]; }
  const I& operator[](std::int64_t k) const noexcept { return v[static_cast<std::size_t>(k - 1)]; }
  I* data() noexcept { return v.data(); }
  const I* data() const noexcept { return v.data(); }
  friend bool operator==(const TDimsOf&, const TDimsOf&) = default;
};
using TDims = TDimsOf<std::int64_t>;
using TDims32 = TDimsOf<std::int32_t>;

// Per slot, the element names of the set that labels that dimension.
using TKXSetElements = std::array<TKXDim1<std::string>, 7>;

// The largest length of one slot that the free memory check accepts.
inline constexpr std::int64_t kMaxDimLen = 268435454;

// ---------------------------------------------------------------------------
// Pointer guards. Each empties the message first and returns true (with the
// message set) when the guarded case holds.

template <class P>
bool is_nil(const P& p) {
  if constexpr (is_kx_array<P>::value) return p.IsEmpty();
  else return p == nullptr;
}
template <class P>
bool PtrIsNil(const P& p, std::string& msg) {
  msg.clear();
  if (!is_nil(p)) return false;
  msg = "Unexpected Nil Pointer";
  return true;
}
template <class P>
bool NamedPtrIsNil(const P& p, const std::string& name, std::string& msg) {
  msg.clear();
  if (!is_nil(p)) return false;
  msg = "Unexpected Nil Pointer " + name;
  return true;
}
template <class P>
bool PtrIsNotNil(const P& p, std::string& msg) {
  msg.clear();
  if (is_nil(p)) return false;
  msg = "Expected Nil Pointer";
  return true;
}

// ---------------------------------------------------------------------------
// Raw zero-filled memory blocks. The pointer variable is null while no block is
// held; the caller passes the size it asked for again when it frees the block.
// A failing SafeGetMem leaves the pointer null and does not free a block that
// it held on entry: it refuses such a pointer instead of overwriting it.

bool SafeGetMem(void*& v, std::int64_t size, std::string& msg);
bool SafeGetMem2(void*& v, std::int32_t count, std::int32_t elem_size, std::string& msg);
bool SafeFreeMem(void*& v, std::int64_t size, std::string& msg);
bool SafeFreeMem2(void*& v, std::int32_t count, std::int32_t elem_size, std::string& msg);

// Test seam: when set, raw block allocations ask it first and fail when it
// returns false (a test makes allocation fail after N calls this way).
inline std::function<bool(std::int64_t)> safe_get_mem_hook;

// ---------------------------------------------------------------------------
// Dimension arrays

bool SameDims(const TDims& a, const TDims& b);
bool CanCopyDims(const TDims& src, const TDims& dest);
bool HasZeroDim(const TDims& d);
void ResetDimIx(TDims& d, std::int64_t value);
void LoadDims(TDims& d, std::span<const std::int64_t> values);
inline void LoadDims(TDims& d, std::initializer_list<std::int64_t> values) {
  LoadDims(d, std::span<const std::int64_t>(values.begin(), values.size()));
}
TDims SetMinDims(const TDims& a, const TDims& b);
bool ReduceDim(const TDims& dims, TDims& out, std::uint8_t slot, std::int64_t fill, std::string& msg);
bool FindMap(const TDims& mask, TDims& out, std::string& msg);
void ReverseIntArray(std::int64_t* a, std::int64_t high);
std::int32_t Har2DelDim(std::int32_t n);
std::int32_t Del2HarDim(std::int32_t n);
std::string DimRep(const TDims& d, std::uint8_t n, char sep);
std::string NumDimRep(const TDims& d, std::uint8_t n, char sep);

// Product of a[start..end] after the range is clamped to 0..high (a negative
// start becomes 0, a negative count means to the end); 0 for an empty range.
std::int64_t ArrayRangeProduct(std::span<const std::int64_t> a, std::int64_t start = -1,
                               std::int64_t count = -1);
inline std::int64_t ArrayRangeProduct(const TDims& d, std::int64_t start = -1, std::int64_t count = -1) {
  return ArrayRangeProduct(std::span<const std::int64_t>(d.data(), 7), start, count);
}

// ---------------------------------------------------------------------------
// Free memory estimate and check, by element kind 0 Real, 1 Integer, 2 String,
// 3 Logical, 4 Double.

std::int64_t MemNeededKXMatKB(const TDims& d, std::int32_t elem_size, std::int64_t& data_kb,
                              std::int64_t& ptr_kb, std::int64_t& overhead_kb);
bool EnoughMem(const TDims& d, int kind, std::string& msg);
bool EnoughMemReal(const TDims& d, std::string& msg);

// ---------------------------------------------------------------------------
// Three-dimensional real arrays of the run engine.

bool AllocMat3(TKXDim3<double>& a, std::int64_t h1, std::int64_t h2, std::int64_t h3, std::string& msg);
bool FreeMat3(TKXDim3<double>& a, std::int64_t h1, std::int64_t h2, std::int64_t h3, std::string& msg);

// ---------------------------------------------------------------------------
// Summary record

// The real value that stands for a value that was not a finite number on file.
inline constexpr double kNaNMarker = 424242.0;

struct TMatSummary {
  std::int64_t ElmCount = 0;
  std::int64_t NSignChange = 0;
  std::int64_t NaNCount = 0;
  std::int64_t NegCount = 0;
  std::int64_t PosCount = 0;
  std::int64_t ZeroCount = 0;
  std::int64_t NonZeroCount = 0;
  std::int64_t NegCountS = 0;
  std::int64_t PosCountS = 0;
  std::int64_t ZeroCountS = 0;
  std::int64_t NonZeroCountS = 0;
  double LargestAbsValue = 0;
  double MaxValue = 0;
  double MinValue = 0;
  double SmallestAbsValue = 0;
  double SmallestNegAbsVal = 0;
  double SmallestPosAbsVal = 0;
  double MatTot = 0;
  double MatTotPos = 0;
  double MatTotNeg = 0;
  double MatTotAbs = 0;

  void Clear() { *this = TMatSummary{}; }
  // Takes one value in; inline because whole-matrix walks call it per element.
  void IncSummary(double v) {
    ++ElmCount;
    if (v == kNaNMarker) {
      ++NaNCount;
      ++NonZeroCount;
      ++NonZeroCountS;
      MatTotPos += v;
      if (SmallestPosAbsVal > v) SmallestPosAbsVal = v;
      return;
    }
    if (v < 0) {
      ++NegCount;
      ++NonZeroCount;
      MatTotNeg += v;
      if (v > SmallestNegAbsVal) SmallestNegAbsVal = v;
      if (v <= -100.0) ++NSignChange;
    } else if (v > 0) {
      ++PosCount;
      ++NonZeroCount;
      MatTotPos += v;
      if (SmallestPosAbsVal > v) SmallestPosAbsVal = v;
    } else {
      ++ZeroCount;
    }
    if (v > MaxValue) MaxValue = v;
    if (MinValue > v) MinValue = v;
    const float s = static_cast<float>(v);
    if (s < 0) {
      ++NegCountS;
      ++NonZeroCountS;
    } else if (s > 0) {
      ++PosCountS;
      ++NonZeroCountS;
    } else {
      ++ZeroCountS;
    }
  }
    friend bool operator==(const TMatSummary&, const TMatSummary&) = default;
};

// Takes n consecutive values into the summary, the same as n calls of
// IncSummary; the fast path of the whole-matrix summary.
void summary_run(const double* p, std::int64_t n, TMatSummary& s);

// ---------------------------------------------------------------------------
// Enumerations

enum TMatOp : std::int32_t {
  moNone, moAdd, moSub, moAbsDiff, moPercChg, moPercChgSum, moPercChgDiff, moHarDiffMet
};
enum TAllocMatOpt : std::int32_t { amAllocMat, amNoAlloc };
enum TTinyOp : std::int32_t { toZeroToTiny, toTinyToZero };
enum TCompareOp : std::int32_t { coLT, coEQ, coGT };
enum TCompareSign : std::int32_t { csSigned, csAbs };
enum TSortOrder : std::int32_t { soNone, soAsc, soDesc };

// The missing-value marker of the arithmetic between matrices.
inline constexpr float MissingVal = 1.0e10f;

// Name of an element type in messages.
template <class T> inline constexpr const char* kx_type_name = "";
template <> inline constexpr const char* kx_type_name<double> = "Double";
template <> inline constexpr const char* kx_type_name<std::int32_t> = "Integer";
template <> inline constexpr const char* kx_type_name<std::string> = "string";
template <> inline constexpr const char* kx_type_name<bool> = "Boolean";

// ---------------------------------------------------------------------------
// Value holders: a shared reference to a one-, two- or three-dimensional array.

template <class A>
struct TVal1 {
  A Val1;
  void Save(const A& v) { Val1 = v; }
};
template <class A>
struct TVal2 {
  A Val2;
  void Save(const A& v) { Val2 = v; }
};
template <class A>
struct TVal3 {
  A Val3;
  void Save(const A& v) { Val3 = v; }
};

using kxgenfunc::NativeIntAbs;

// ---------------------------------------------------------------------------
// The matrix record. A plain value: copying it copies the lengths, dimension
// count and summary and shares the storage.

template <class T>
class TKXMatBase {
  static_assert(std::is_same_v<T, double> || std::is_same_v<T, std::int32_t> ||
                    std::is_same_v<T, std::string> || std::is_same_v<T, bool>,
                "matrix elements are Double, Integer, string or Boolean");

 public:
  using Elem = T;
  using Row = TKXDim1<T>;

  TKXRoot<T> Root;
  TDims DimLen{};
  TDimNoCnt DimCnt = 0;
  TMatSummary MatSum;

  // Callables of the updates and slice processing.
  using TUpdateMatFunc = std::function<T(const TDims&, T)>;
  using TUpdateMatLastDimFunc = std::function<T(const TDims&, std::int64_t, T)>;
  using TProcessMatDim2Proc = std::function<void(const TDims&, const TKXDim2<T>&)>;
  using TProcessMatLastDimProc = std::function<void(const TDims&, TKXDim1<T>&)>;
  using TProcessMatLastDimValProc = std::function<void(const TDims&, std::int64_t, T)>;

  // --- layout, allocation and release -------------------------------------
  static std::int64_t MemNeeded(const TDims& len);
  static TResult EnoughMem(const TDims& len);
  TResult AllocMat(const TDims& new_dims);
  TResult AllocMatSingleElm();
  TResult FreeMat();

  // --- element access by index (unchecked) --------------------------------
  T& ElemNx(const TDims& ix) const noexcept {
    return Root[ix[1]][ix[2]][ix[3]][ix[4]][ix[5]][ix[6]][ix[7]];
  }
  T& ElemNx(const TDims32& ix) const noexcept {
    return Root[ix[1]][ix[2]][ix[3]][ix[4]][ix[5]][ix[6]][ix[7]];
  }
  T& ElemRx(const TDims& ix) const noexcept {
    return Root[ix[7]][ix[6]][ix[5]][ix[4]][ix[3]][ix[2]][ix[1]];
  }
  T& ElemRx(const TDims32& ix) const noexcept {
    return Root[ix[7]][ix[6]][ix[5]][ix[4]][ix[3]][ix[2]][ix[1]];
  }
  T& ElemSkip(const TDims& ix, TDimNo skip) const {
    if (skip < 1 || skip > 7) RaiseGeneral("Unsupported SkipDimNo " + std::to_string(skip));
    TDims p;
    p[1] = 1;
    int j = 2;
    for (int k = 1; k <= 7; ++k)
      if (k != skip) p[j++] = ix[k];
    return ElemNx(p);
  }
  T& ElemExt(const TDims& ix, TDimNo ext, std::int64_t ext_ix) const {
    if (ext < 1 || ext > 7) RaiseGeneral("Unsupported DimNo " + std::to_string(ext));
    TDims p = ix;
    p[ext] = ext_ix;
    return ElemNx(p);
  }

  T GetValueNx(const TDims& ix) const { return ElemNx(ix); }
  T GetValueNx(const TDims& ix, TDimNo skip) const { return ElemSkip(ix, skip); }
  T GetValueNx(const TDims& ix, TDimNo ext, std::int64_t ext_ix) const { return ElemExt(ix, ext, ext_ix); }
  T GetValueNx(const TDims32& ix) const { return ElemNx(ix); }
  void SetValueNx(const T& v, const TDims& ix) const { ElemNx(ix) = v; }
  void SetValueNx(const T& v, const TDims& ix, TDimNo skip) const { ElemSkip(ix, skip) = v; }
  void SetValueNx(const T& v, const TDims& ix, TDimNo ext, std::int64_t ext_ix) const {
    ElemExt(ix, ext, ext_ix) = v;
  }
  void SetValueNx(const T& v, const TDims32& ix) const { ElemNx(ix) = v; }
  void AddValueNx(const T& v, const TDims& ix) const { AddTo(ElemNx(ix), v); }
  void AddValueNx(const T& v, const TDims& ix, TDimNo skip) const { AddTo(ElemSkip(ix, skip), v); }
  void AddValueNx(const T& v, const TDims& ix, TDimNo ext, std::int64_t ext_ix) const {
    AddTo(ElemExt(ix, ext, ext_ix), v);
  }
  T GetValueRx(const TDims& ix) const { return ElemRx(ix); }
  T GetValueRx(const TDims32& ix) const { return ElemRx(ix); }
  void SetValueRx(const T& v, const TDims& ix) const { ElemRx(ix) = v; }
  void SetValueRx(const T& v, const TDims32& ix) const { ElemRx(ix) = v; }

  template <class D>
  TKXDim1<T> GetD1Nx(const D& ix) const { return Root[ix[1]][ix[2]][ix[3]][ix[4]][ix[5]][ix[6]]; }
  TKXDim1<T> GetD1Nx(const TDims& ix, TDimNo ext, std::int64_t ext_ix) const {
    if (ext > 6) RaiseGeneral("Unsupported DimNoExt " + std::to_string(ext));
    if (ext == 0) return GetD1Nx(ix);
    TDims p = ix;
    p[ext] = ext_ix;
    return GetD1Nx(p);
  }
  template <class D>
  TKXDim2<T> GetD2Nx(const D& ix) const { return Root[ix[1]][ix[2]][ix[3]][ix[4]][ix[5]]; }
  template <class D>
  TKXDim3<T> GetD3Nx(const D& ix) const { return Root[ix[1]][ix[2]][ix[3]][ix[4]]; }
  template <class D>
  TKXDim4<T> GetD4Nx(const D& ix) const { return Root[ix[1]][ix[2]][ix[3]]; }
  template <class D>
  TKXDim5<T> GetD5Nx(const D& ix) const { return Root[ix[1]][ix[2]]; }
  template <class D>
  TKXDim6<T> GetD6Nx(const D& ix) const { return Root[ix[1]]; }
  template <class D>
  TKXDim7<T> GetD7Nx(const D&) const { return Root; }

  // Guarded forms: a matrix without storage reads the default and ignores
  // writes.
  T GetValue(const TDims& ix) const { return Root.IsEmpty() ? T{} : ElemNx(ix); }
  void SetValue(const T& v, const TDims& ix) const {
    if (!Root.IsEmpty()) ElemNx(ix) = v;
  }
  void AddValue(const T& v, const TDims& ix) const {
    if (!Root.IsEmpty()) AddTo(ElemNx(ix), v);
  }

  // Lengths placed right-aligned into seven slots of 1; a negative entry keeps
  // its slot at 1.
  static TDims ToDims(std::initializer_list<std::int64_t> lens) {
    return ToDims(std::span<const std::int64_t>(lens.begin(), lens.size()));
  }
  static TDims ToDims(std::span<const std::int64_t> lens) {
    TDims d;
    LoadDims(d, lens);
    return d;
  }

  // --- slices, value holders and conversions ------------------------------
  // The holders share the matrix's arrays. A path through a level without
  // storage, or an index outside its array, gives an empty holder instead of
  // reading outside the storage.
  TVal1<TKXDim1<T>> FirstD1Val() const { return Hold1(Path<1>(Ones())); }
  TVal2<TKXDim2<T>> FirstD2Val() const { return Hold2(Path<2>(Ones())); }
  TVal3<TKXDim3<T>> FirstD3Val() const { return Hold3(Path<3>(Ones())); }
  TVal1<TKXDim1<T>> GetD1Val(const TDims& ix) const { return Hold1(Path<1>(ix)); }
  TVal2<TKXDim2<T>> GetD2Val(const TDims& ix) const { return Hold2(Path<2>(ix)); }
  TVal3<TKXDim3<T>> GetD3Val(const TDims& ix) const { return Hold3(Path<3>(ix)); }
  static TVal1<TKXDim1<T>> GetD1Val(NativeIntAbs i, const TKXDim2<T>& a) { return Hold1(Entry(a, i)); }
  static TVal2<TKXDim2<T>> GetD2Val(NativeIntAbs i, const TKXDim3<T>& a) { return Hold2(Entry(a, i)); }
  static TVal3<TKXDim3<T>> GetD3Val(NativeIntAbs i, const TKXDim4<T>& a) { return Hold3(Entry(a, i)); }

  static std::string AsString(const T& v);
  static double AsKXReal(const T& v) { return AsDouble(v); }
  static double AsDouble(const T& v);
  static float AsSingle(const T& v);
  static std::int32_t AsInteger(const T& v);
  static std::int64_t AsInt64(const T& v);

  // --- summary and zero test ----------------------------------------------
  void ClearMatSummary() { MatSum.Clear(); }
  void IncMatSummary(double v) { MatSum.IncSummary(v); }
  TResult UpdateMatSummary();
  TResult TestZeroMat() const;

  // --- fill, scale and tiny values ----------------------------------------
  TResult FillMat(const T& value);
  TResult ScaleMat(double factor);
  TResult ConvertTiny(TTinyOp op, const T& tiny);

  // --- conditional and callback updates, slice processing -----------------
  TResult UpdateMat(TCompareOp cmp, TCompareSign sign, const T& cmp_val, const T& new_val);
  TResult UpdateMat(const TUpdateMatFunc& f);
  TResult UpdateMat(const TUpdateMatLastDimFunc& f);
  TResult ProcessMat(const TProcessMatDim2Proc& p);
  TResult ProcessMat(const TProcessMatLastDimProc& p);
  TResult ProcessMat(const TProcessMatLastDimValProc& p);

  // --- element-wise arithmetic --------------------------------------------
  static bool MatOpSupported(TMatOp op);
  static std::string MatOpName(TMatOp op);
  static double AddFunc(const T& a, const T& b);
  static double MinusFunc(const T& a, const T& b);
  static double AbsDiffFunc(const T& a, const T& b);
  static double PercChange(const T& a, const T& b);
  static double PercChangeSum(const T& a, const T& b);
  static double PercChangeDiff(const T& a, const T& b);
  static double DiffMetric(const T& a, const T& b);
  TResult ArithMat(const TKXMatBase& with, TKXMatBase& to, TAllocMatOpt alloc, TMatOp op) const;

  // --- transpose and row sort ---------------------------------------------
  static TResult TransposeMat(TKXDim2<T>& a, std::int64_t& row_cnt, std::int64_t& col_cnt);
  static TResult TransposeMat(TKXDim2<T>& a);
  static void QuickSortMatRows(TKXDim2<T>& a, TDimNo col, std::int64_t l, std::int64_t r, TSortOrder order);
  static TKXDim2<T> SortMatRows(const TKXDim2<T>& a, TDimNo col, TSortOrder order);

  // --- copying, re-dimensioning and vector conversion ---------------------
  TResult CopyAttrToMat(TKXMatBase& dest) const;
  TResult CopyToMat(TKXMatBase& dest) const;
  TResult CopyToNewMat(TKXMatBase& dest) const;
  TResult PartCopyToMat(TKXMatBase& dest, TDimNoCnt src_dim_cnt, std::int64_t dest_dim_ix) const;
  TResult ReDimMat(const TDims& new_dims);
  TResult Vec2Mat(const TKXDim1<T>& vec, std::int64_t start);
  TResult Mat2Vec(TKXDim1<T>& vec, std::int64_t start) const;

  // --- reduction ------------------------------------------------------------
  TResult ReduceMat(const TDims& condense, TKXMatBase& out) const;
  TResult ReduceMatDim(TDimNo slice_dim, std::int64_t slice_elem, TKXMatBase& out) const;

  // --- masked sub-matrix edits ----------------------------------------------
  TResult AlterSubMat(const TDims& mask, const TKXDim2<T>& values, std::int64_t row_cnt, std::int64_t col_cnt);
  TResult AlterSubMatElem(std::int64_t row, std::int64_t col, const TDims& mask, const T& value,
                          std::int64_t row_cnt, std::int64_t col_cnt);

  // --- row walk ---------------------------------------------------------------
  // Calls f(row, ix) for every innermost row within the limits, in row order:
  // slot 6 fastest, slot 1 slowest; ix[1..6] hold the row's indices and ix[7]
  // is 1. Each level is descended once per visit, not once per row.
  template <class F>
  void ForEachRow(const TDims& lim, F&& f) const {
    TDims ix;
    ResetDimIx(ix, 1);
    for (ix[1] = 1; ix[1] <= lim[1]; ++ix[1]) {
      const auto& a2 = Root[ix[1]];
      for (ix[2] = 1; ix[2] <= lim[2]; ++ix[2]) {
        const auto& a3 = a2[ix[2]];
        for (ix[3] = 1; ix[3] <= lim[3]; ++ix[3]) {
          const auto& a4 = a3[ix[3]];
          for (ix[4] = 1; ix[4] <= lim[4]; ++ix[4]) {
            const auto& a5 = a4[ix[4]];
            for (ix[5] = 1; ix[5] <= lim[5]; ++ix[5]) {
              const auto& a6 = a5[ix[5]];
              for (ix[6] = 1; ix[6] <= lim[6]; ++ix[6]) {
                if (!f(a6[ix[6]], static_cast<const TDims&>(ix))) return;
              }
            }
          }
        }
      }
    }
  }

 private:
  static void AddTo(T& e, const T& v) {
    if constexpr (std::is_same_v<T, std::int32_t>)
      e = static_cast<std::int32_t>(static_cast<std::uint32_t>(e) + static_cast<std::uint32_t>(v));
    else if constexpr (std::is_same_v<T, bool>)
      e = e || v;
    else
      e += v;
  }
  static TVal1<TKXDim1<T>> Hold1(const TKXDim1<T>& a) {
    TVal1<TKXDim1<T>> h;
    h.Save(a);
    return h;
  }
  static TVal2<TKXDim2<T>> Hold2(const TKXDim2<T>& a) {
    TVal2<TKXDim2<T>> h;
    h.Save(a);
    return h;
  }
  static TVal3<TKXDim3<T>> Hold3(const TKXDim3<T>& a) {
    TVal3<TKXDim3<T>> h;
    h.Save(a);
    return h;
  }
  TResult ReduceMatOneDim(TDimNo d, std::int64_t sel, TKXMatBase& dest) const;

  static TDims Ones() {
    TDims d;
    d.v.fill(1);
    return d;
  }
  template <class A>
  static typename A::value_type Entry(const A& a, std::int64_t i) {
    if (i < 0 || i >= a.Length()) return {};
    return a[i];
  }
  // The array of n dimensions at the path ix[1..7-n], checked level by level.
  template <int N>
  auto Path(const TDims& ix) const {
    if constexpr (N == 7) {
      return Root;
    } else {
      const auto up = Path<N + 1>(ix);
      return Entry(up, ix[7 - N]);
    }
  }
};

// Combination of a[start..end] after the range is clamped as ArrayRangeProduct
// does: sum for numbers, concatenation for strings, or for Booleans; the zero
// value for an empty range.
template <class T>
T SumArrayRange(const TKXDim1<T>& a, std::int64_t start = -1, std::int64_t count = -1);

// Storage of a real matrix for the Header Array layer: no memory check; the
// dimension count and summary stay as they were.
bool AllocRealKXMat(TKXMatBase<double>& m, const TDims& len, std::string& msg);
bool FreeRealKXMat(TKXMatBase<double>& m, std::string& msg);

}  // namespace kxdyndim
