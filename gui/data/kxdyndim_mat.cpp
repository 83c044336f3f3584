// The matrix record: allocation and release, conversions of single values, the
// summary and the zero test, fill, scale and tiny-value conversion.
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/data/kxdyndim_internal.h"

namespace kxdyndim {

// ---------------------------------------------------------------------------
// Layout, allocation and release

template <class T>
std::int64_t TKXMatBase<T>::MemNeeded(const TDims& len) {
  // h is 8 when the last dimension has length 1 and 4 otherwise. It weights the slots counted in s
  // and, for strings, the elements too.
  const std::int64_t h = len[7] == 1 ? 8 : 4;
  std::int64_t p = 1, s = 0;
  // p is the product of all seven lengths, while s is a sum over the first six, each plus one. A
  // zero length makes p 0 but leaves s positive, so the estimate is still above zero.
  for (int k = 1; k <= 7; ++k) p *= len[k];
  for (int k = 1; k <= 6; ++k) s += len[k] + 1;
  std::int64_t e = 0;
  // The estimate works from lengths alone, so a string is charged a flat 384 bytes whatever text
  // it will hold.
  if constexpr (std::is_same_v<T, double>) e = 8;
  else if constexpr (std::is_same_v<T, std::int32_t>) e = 4;
  else if constexpr (std::is_same_v<T, bool>) e = 1;
  else e = 32 * 12;
  // Doubles with lengths 1, 1, 1, 1, 1, 10, 20 give p = 200, s = 5 * 2 + 11 = 21 and h = 4, so r =
  // 1600 + 504 + 16 + 84 = 2204 bytes.
  std::int64_t r = p * e + 24 * s + 16 + h * s;
  if constexpr (std::is_same_v<T, std::string>) r += h * p;
  return r;
}

// Compares the estimate in bytes with the free figure, which arrives in whole MiB and is scaled up
// first. A need equal to the free figure still passes; a refusal gives Code -1 and changes nothing
// in the record.
template <class T>
TResult TKXMatBase<T>::EnoughMem(const TDims& len) {
  TResult r;
  r.SetResult(false, 0, "");
  const std::int64_t need = MemNeeded(len);
  const std::int64_t avail = MemFreeMb() * 1048576;
  if (need <= avail) {
    r.OK = true;
    r.Code = 0;
    return r;
  }
  // The divisions drop fractions, so a need below 1 MiB is shown as 0 MB.
  r.SetResult(false, -1,
              std::string("Not enough memory for ") + kx_type_name<T> + " array size (" + NumDimRep(len, 7, '*') +
                  ") \r\nRequired: " + std::to_string(need / 1048576) + " MB, \r\nAvailable: " +
                  std::to_string(avail / 1048576) + " MB. \r\nAlready used: " + std::to_string(WorkingSetMB()) +
                  " MB. \r\n");
  return r;
}

// Storage, lengths, dimension count and summary are reset together, so the record does not go on
// describing rows it has given up.
template <class T>
TResult TKXMatBase<T>::FreeMat() {
  TResult r;
  r.SetResult(true, 0, "");
  Root.Clear();
  ResetDimIx(DimLen, 0);
  DimCnt = 0;
  MatSum.Clear();
  return r;
}

// The old storage goes before the memory test, so a refused allocation leaves the record empty
// instead of with its former contents. FreeMat also zeroes DimLen before new_dims is read, so
// new_dims must not refer to this record's own DimLen. DimCnt stays 0 on success.
template <class T>
TResult TKXMatBase<T>::AllocMat(const TDims& new_dims) {
  TResult r = FreeMat();
  r = EnoughMem(new_dims);
  if (!r.OK) return r;
  DimLen = new_dims;
  TKXArrays<TKXRoot<T>>::KXSetLengthB1(Root, std::span<const std::int64_t>(DimLen.data(), 7));
  return r;
}

template <class T>
TResult TKXMatBase<T>::AllocMatSingleElm() {
  TDims one;
  ResetDimIx(one, 1);
  return AllocMat(one);
}

// Drops the storage but keeps DimLen, DimCnt and the summary, so a caller can't take nonzero
// lengths as proof of allocated rows.
bool FreeRealKXMat(TKXMatBase<double>& m, std::string& msg) {
  m.Root.Clear();
  msg.clear();
  return true;
}

// Unlike AllocMat this makes no memory test and leaves DimCnt and the summary as they were. Since
// the release step keeps DimLen, len may be the record's own lengths.
bool AllocRealKXMat(TKXMatBase<double>& m, const TDims& len, std::string& msg) {
  msg.clear();
  FreeRealKXMat(m, msg);
  m.DimLen = len;
  TKXArrays<TKXRoot<double>>::KXSetLengthB1(m.Root, std::span<const std::int64_t>(m.DimLen.data(), 7));
  return true;
}

// ---------------------------------------------------------------------------
// Conversions of one value

namespace {

// Truncation toward zero into 64 bits; NaN, infinities and values beyond the
// 64-bit range give the smallest 64-bit integer.
std::int64_t trunc64(double v) {
  // The range is tested before the cast because converting an out-of-range double is undefined.
  // The upper test uses >= since 2^63 itself does not fit, while -2^63 does and passes.
  if (std::isnan(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0)
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Keeps the low 32 bits: 4294967297 becomes 1, and the smallest 64-bit integer becomes 0.
std::int32_t low32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

}  // namespace

template <class T>
std::string TKXMatBase<T>::AsString(const T& v) {
  // A true bool is written as "-1", although the numeric conversions below turn it into 1.
  if constexpr (std::is_same_v<T, double>) return detail::real_to_text(v);
  else if constexpr (std::is_same_v<T, std::int32_t>) return std::to_string(v);
  else if constexpr (std::is_same_v<T, bool>) return v ? "-1" : "0";
  else return v;
}

template <class T>
double TKXMatBase<T>::AsDouble(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    // Text that is not a number gives 0, so the caller can't tell it from a real zero.
    double x = 0;
    return detail::text_to_real(v, x) ? x : 0.0;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? 1.0 : 0.0;
  } else {
    return static_cast<double>(v);
  }
}

template <class T>
float TKXMatBase<T>::AsSingle(const T& v) {
  if constexpr (std::is_same_v<T, std::int32_t>) return static_cast<float>(v);
  else return static_cast<float>(AsDouble(v));
}

template <class T>
std::int64_t TKXMatBase<T>::AsInt64(const T& v) {
  if constexpr (std::is_same_v<T, double>) {
    return trunc64(v);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? 1 : 0;
  } else {
    std::int64_t x = 0;
    // The text must be an integer as a whole: "$1F" gives 31, but "2.5" gives 0, not 2.
    return detail::text_to_int(v, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                               x)
               ? x
               : 0;
  }
}

template <class T>
std::int32_t TKXMatBase<T>::AsInteger(const T& v) {
  if constexpr (std::is_same_v<T, double>) {
    // A double outside the 32-bit range wraps instead of being limited: 4294967297.0 gives 1, and
    // NaN gives 0.
    const std::int64_t t = trunc64(v);
    return low32(t);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? 1 : 0;
  } else {
    std::int64_t x = 0;
    // Text is held to the 32-bit range, so "4294967297" gives 0 here where the same value as a
    // double gives 1.
    return detail::text_to_int(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                               x)
               ? static_cast<std::int32_t>(x)
               : 0;
  }
}

// ---------------------------------------------------------------------------
// Summary and zero test

// The running figures go through a local copy: the values are doubles too, so
// figures kept in the caller's record would be stored and reloaded for every
// value.
void summary_run(const double* p, std::int64_t n, TMatSummary& s) {
  // The copy starts from s, not from an empty summary, so successive rows add to the same figures.
  TMatSummary local = s;
  for (std::int64_t j = 0; j < n; ++j) local.IncSummary(p[j]);
  s = local;
}

template <class T>
TResult TKXMatBase<T>::UpdateMatSummary() {
  // The guard is held in a named variable so that it lasts until the method returns; an unnamed
  // result would end with this statement.
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(false, 0, "");
  // Cleared ahead of the checks, so the exits for a nil root or a zero length leave no old figures
  // behind.
  ClearMatSummary();
  if (PtrIsNil(Root, r.Msg)) return r;
  if (HasZeroDim(DimLen)) return r.SetResult(true, 0, "");
  constexpr double kMax = std::numeric_limits<double>::max();
  // Only doubles are walked. For the other types the cleared figures simply pass through the steps
  // below and the result is still OK.
  if constexpr (std::is_same_v<T, double>) {
    // Each figure starts at the far end of the double range; one still there after the walk is
    // turned into 0 below.
    MatSum.MaxValue = -kMax;
    MatSum.SmallestNegAbsVal = -kMax;
    MatSum.MinValue = kMax;
    MatSum.SmallestPosAbsVal = kMax;
    const std::int64_t n = DimLen[7];
    TMatSummary& s = MatSum;
    ForEachRow(DimLen, [&](const Row& row, const TDims&) {
      summary_run(row.Data() + 1, n, s);
      return true;
    });
  }
  TMatSummary& s = MatSum;
  if (s.MaxValue == -kMax) s.MaxValue = 0;
  if (s.MinValue == kMax) s.MinValue = 0;
  // The sign is kept: a maximum of 3 and a minimum of -5 give -5. On a tie, such as 5 and -5, the
  // minimum is taken.
  s.LargestAbsValue = std::fabs(s.MaxValue) > std::fabs(s.MinValue) ? s.MaxValue : s.MinValue;
  if (s.SmallestNegAbsVal == -kMax) s.SmallestNegAbsVal = 0;
  if (s.SmallestPosAbsVal == kMax) s.SmallestPosAbsVal = 0;
  // The nearest value to zero also keeps its sign: 2 and -0.5 give -0.5. With 2 and -2 the strict
  // comparison fails and -2 is taken.
  if (s.SmallestPosAbsVal > 0 &&
      (s.SmallestNegAbsVal == 0 || std::fabs(s.SmallestNegAbsVal) > s.SmallestPosAbsVal))
    s.SmallestAbsValue = s.SmallestPosAbsVal;
  else if (s.SmallestNegAbsVal < 0)
    s.SmallestAbsValue = s.SmallestNegAbsVal;
  else
    s.SmallestAbsValue = 0;
  // The negative total is stored with its sign, so totals of 10 and -4 give 6 here and 14 for the
  // absolute total.
  s.MatTot = s.MatTotPos + s.MatTotNeg;
  s.MatTotAbs = s.MatTotPos + std::fabs(s.MatTotNeg);
  return r.SetResult(true, 0, "");
}

namespace {
template <class T>
bool is_zero(const T& v) {
  // Only an empty string counts as zero; the text "0" does not.
  if constexpr (std::is_same_v<T, std::string>) return v.empty();
  else return v == T{};
}
}  // namespace

// OK is true whether or not the matrix is zero; the answer is in Code. It is 0 when no non-zero
// was found, otherwise the last-dimension index of the first one, with the full position in Msg.
// NaN counts as non-zero.
template <class T>
TResult TKXMatBase<T>::TestZeroMat() const {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(true, 0, "");
  // A record whose storage was released apart from its lengths (the real
  // matrices of the Header Array layer) has nothing to walk.
  if (HasZeroDim(DimLen) || Root.IsEmpty()) return r;
  const std::int64_t n = DimLen[7];
  ForEachRow(DimLen, [&](const Row& row, const TDims& ix) {
    const T* p = row.Data();
    for (std::int64_t j = 1; j <= n; ++j) {
      if (!is_zero(p[j])) {
        TDims at = ix;
        at[7] = j;
        r.Code = j;
        r.Msg = "First non-zero at " + DimRep(at, 7, 'x');
        return false;
      }
    }
    return true;
  });
  return r;
}

// ---------------------------------------------------------------------------
// Fill, scale and tiny values

// The common frame: summary cleared; a nil root fails, a zero length succeeds
// without a visit. Returns true when the walk is to run.
template <class T>
static bool whole_mat_frame(TKXMatBase<T>& m, TResult& r) {
  r.SetResult(false, 0, "");
  // The summary is not rebuilt by the fill, scale and tiny-value methods, so UpdateMatSummary must
  // be called before its figures are used again.
  m.ClearMatSummary();
  if (PtrIsNil(m.Root, r.Msg)) return false;
  if (HasZeroDim(m.DimLen)) {
    r.SetResult(true, 0, "");
    return false;
  }
  return true;
}

template <class T>
TResult TKXMatBase<T>::FillMat(const T& value) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  if (!whole_mat_frame(*this, r)) return r;
  const std::int64_t n = DimLen[7];
  ForEachRow(DimLen, [&](const Row& row, const TDims&) {
    std::fill_n(row.Data() + 1, n, value);
    return true;
  });
  return r.SetResult(true, 0, "");
}

template <class T>
TResult TKXMatBase<T>::ScaleMat(double factor) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  if (!whole_mat_frame(*this, r)) return r;
  // The type is refused after the frame has run, so a string or bool matrix loses its summary, and
  // one with a zero length reports success.
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
    return r.SetResult(false, 1, std::string("Unsupported type ") + kx_type_name<T>);
  } else {
    const std::int64_t n = DimLen[7];
    ForEachRow(DimLen, [&](const Row& row, const TDims&) {
      T* p = row.Data();
      for (std::int64_t j = 1; j <= n; ++j) {
        if constexpr (std::is_same_v<T, double>) {
          p[j] *= factor;
        } else {
          // Halves go to the even neighbour; a product that is not a number
          // stores 0 and one beyond the 32-bit range stores the nearest limit.
          const double x = std::nearbyint(static_cast<double>(p[j]) * factor);
          // NaN is tested first because it fails both range tests and would reach the cast, which
          // is undefined for it.
          if (std::isnan(x)) p[j] = 0;
          else if (x >= 2147483647.0) p[j] = std::numeric_limits<std::int32_t>::max();
          else if (x <= -2147483648.0) p[j] = std::numeric_limits<std::int32_t>::min();
          else p[j] = static_cast<std::int32_t>(x);
        }
      }
      return true;
    });
    return r.SetResult(true, 0, "");
  }
}

template <class T>
TResult TKXMatBase<T>::ConvertTiny(TTinyOp op, const T& tiny) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  if (!whole_mat_frame(*this, r)) return r;
  std::int64_t changed = 0;
  const std::int64_t n = DimLen[7];
  ForEachRow(DimLen, [&](const Row& row, const TDims&) {
    T* p = row.Data();
    for (std::int64_t j = 1; j <= n; ++j) {
      T& e = p[j];
      bool hit = false;
      if (op == toZeroToTiny) {
        // A negative tiny hits no number here, as absolute values are compared with it as it
        // stands. NaN is not hit in either direction.
        if constexpr (std::is_same_v<T, double>) hit = tiny > std::fabs(e);
        else if constexpr (std::is_same_v<T, std::int32_t>)
          hit = std::llabs(static_cast<long long>(e)) < static_cast<long long>(tiny);
        else if constexpr (std::is_same_v<T, std::string>) hit = detail::compare_text_ci(e, tiny) < 0;
        else hit = !e && tiny;
        if (hit) e = tiny;
      } else {
        // Elements that are already zero are passed over so that they are not counted as changed.
        // The integers are widened before taking the absolute value, as that of the smallest
        // 32-bit integer does not fit in 32 bits.
        if constexpr (std::is_same_v<T, double>) hit = e != 0.0 && std::fabs(e) <= std::fabs(tiny);
        else if constexpr (std::is_same_v<T, std::int32_t>)
          hit = e != 0 && std::llabs(static_cast<long long>(e)) <= std::llabs(static_cast<long long>(tiny));
        else if constexpr (std::is_same_v<T, std::string>) hit = !e.empty() && detail::compare_text_ci(e, tiny) <= 0;
        else hit = e && tiny;
        if (hit) e = T{};
      }
      if (hit) ++changed;
    }
    return true;
  });
  return r.SetResult(true, changed, "");
}

// The member bodies are in this source file, so other files link against these instantiations. A
// new member defined here needs its own line in the list.
#define KX_INST_MAT(T)                                                         \
  template std::int64_t TKXMatBase<T>::MemNeeded(const TDims&);              \
  template TResult TKXMatBase<T>::EnoughMem(const TDims&);                   \
  template TResult TKXMatBase<T>::FreeMat();                                 \
  template TResult TKXMatBase<T>::AllocMat(const TDims&);                    \
  template TResult TKXMatBase<T>::AllocMatSingleElm();                       \
  template std::string TKXMatBase<T>::AsString(const T&);                    \
  template double TKXMatBase<T>::AsDouble(const T&);                         \
  template float TKXMatBase<T>::AsSingle(const T&);                          \
  template std::int32_t TKXMatBase<T>::AsInteger(const T&);                  \
  template std::int64_t TKXMatBase<T>::AsInt64(const T&);                    \
  template TResult TKXMatBase<T>::UpdateMatSummary();                        \
  template TResult TKXMatBase<T>::TestZeroMat() const;                       \
  template TResult TKXMatBase<T>::FillMat(const T&);                         \
  template TResult TKXMatBase<T>::ScaleMat(double);                          \
  template TResult TKXMatBase<T>::ConvertTiny(TTinyOp, const T&);
KX_FOR_EACH_ELEM(KX_INST_MAT)

}  // namespace kxdyndim
