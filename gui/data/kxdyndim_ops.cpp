// The matrix record: conditional and callback updates, slice processing,
// element-wise arithmetic between matrices, transpose and row sort.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "gui/data/kxdyndim_internal.h"

namespace kxdyndim {

// ---------------------------------------------------------------------------
// Conditional and callback updates, slice processing

namespace {

// The common frame of the six walks; true when the walk is to run.
template <class T>
bool update_frame(TKXMatBase<T>& m, TResult& r, bool clear_summary) {
  r.SetResult(false, 0, "");
  // Optional because the value-by-value ProcessMat keeps the summary; the other five walks drop it
  // even when they then fail on a nil root.
  if (clear_summary) m.ClearMatSummary();
  if (PtrIsNil(m.Root, r.Msg)) return false;
  if (HasZeroDim(m.DimLen)) {
    r.SetResult(true, 0, "");
    return false;
  }
  return true;
}

// Runs a walk; an EAbort from anywhere in it ends the walk quietly.
template <class F>
void abortable(F&& walk) {
  // Only EAbort is swallowed; other exceptions pass to the caller. Elements changed before the
  // abort stay changed, as nothing is rolled back.
  try {
    walk();
  } catch (const EAbort&) {
  }
}

template <class T>
bool compare_hit(const T& e, TCompareOp cmp, TCompareSign sign, const T& c) {
  if constexpr (std::is_same_v<T, double>) {
    // csAbs strips the sign from the element but not from c: -5 against 3 is a hit for greater,
    // while a negative c can't match for less or equal. An operator other than coLT and coEQ means
    // greater.
    const double v = sign == csAbs ? std::fabs(e) : e;
    return cmp == coLT ? v < c : (cmp == coEQ ? v == c : v > c);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    std::int32_t v = e;
    // The smallest 32-bit integer has no positive counterpart, so it stays negative and compares
    // as less than other values.
    if (sign == csAbs && v != std::numeric_limits<std::int32_t>::min()) v = v < 0 ? -v : v;
    return cmp == coLT ? v < c : (cmp == coEQ ? v == c : v > c);
  } else if constexpr (std::is_same_v<T, std::string>) {
    // For text, csAbs raises the element to upper case. Equality is then exact, so element "abc"
    // matches "ABC" but not "abc".
    const std::string v = sign == csAbs ? detail::upper_ascii(e) : e;
    if (cmp == coEQ) return v == c;
    // The order ignores case while equality does not. Without csAbs, "a" against "A" is therefore
    // neither less, equal nor greater.
    const int k = detail::compare_text_ci(v, c);
    return cmp == coLT ? k < 0 : k > 0;
  } else {
    // false ranks below true.
    return cmp == coLT ? (!e && c) : (cmp == coEQ ? e == c : (e && !c));
  }
}

}  // namespace

// Both values are read again for each element, so they must not refer to an element of this matrix
// that the walk may overwrite.
template <class T>
TResult TKXMatBase<T>::UpdateMat(TCompareOp cmp, TCompareSign sign, const T& cmp_val, const T& new_val) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  if (!update_frame(*this, r, true)) return r;
  std::int64_t count = 0;
  const std::int64_t n = DimLen[7];
  ForEachRow(DimLen, [&](const Row& row, const TDims&) {
    T* p = row.Data();
    for (std::int64_t k = 1; k <= n; ++k) {
      if (compare_hit(p[k], cmp, sign, cmp_val)) {
        p[k] = new_val;
        ++count;
      }
    }
    return true;
  });
  // Code carries the number of replaced elements. The summary stays cleared here, whereas the
  // callback versions rebuild it.
  return r.SetResult(true, count, "");
}

template <class T>
TResult TKXMatBase<T>::UpdateMat(const TUpdateMatFunc& f) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  if (!update_frame(*this, r, true)) return r;
  const std::int64_t n = DimLen[7];
  abortable([&] {
    ForEachRow(DimLen, [&](const Row& row, const TDims& at) {
      TDims ix = at;
      for (std::int64_t k = 1; k <= n; ++k) {
        // The row position comes without a running last index, so a copy is completed with k
        // before each call.
        ix[7] = k;
        // The element is written after f returns, so an abort raised in f leaves the current
        // element as it was.
        row[k] = f(ix, row[k]);
      }
      return true;
    });
  });
  // The summary is rebuilt after an abort as well, and its result is what the caller gets, so an
  // aborted walk is not reported as such.
  return UpdateMatSummary();
}

template <class T>
TResult TKXMatBase<T>::UpdateMat(const TUpdateMatLastDimFunc& f) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  if (!update_frame(*this, r, true)) return r;
  const std::int64_t n = DimLen[7];
  abortable([&] {
    ForEachRow(DimLen, [&](const Row& row, const TDims& ix) {
      // The last index is passed separately as k; ix is handed on as the walk supplies it.
      for (std::int64_t k = 1; k <= n; ++k) row[k] = f(ix, k, row[k]);
      return true;
    });
  });
  return UpdateMatSummary();
}

// The procedure is called once for each combination of the first five indices and gets the
// two-dimensional slice below it. Lengths 1, 1, 1, 2, 3 in those dimensions make 6 calls.
template <class T>
TResult TKXMatBase<T>::ProcessMat(const TProcessMatDim2Proc& proc) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  if (!update_frame(*this, r, true)) return r;
  abortable([&] {
    TDims ix;
    ResetDimIx(ix, 1);
    for (ix[1] = 1; ix[1] <= DimLen[1]; ++ix[1])
      for (ix[2] = 1; ix[2] <= DimLen[2]; ++ix[2])
        for (ix[3] = 1; ix[3] <= DimLen[3]; ++ix[3])
          for (ix[4] = 1; ix[4] <= DimLen[4]; ++ix[4])
            for (ix[5] = 1; ix[5] <= DimLen[5]; ++ix[5]) {
              // The procedure is given a copy, so the loop counters can't be altered through its
              // argument. Indices 6 and 7 stay at 1.
              const TDims at = ix;
              proc(at, GetD2Nx(at));
            }
  });
  return UpdateMatSummary();
}

template <class T>
TResult TKXMatBase<T>::ProcessMat(const TProcessMatLastDimProc& proc) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  if (!update_frame(*this, r, true)) return r;
  abortable([&] {
    ForEachRow(DimLen, [&](const Row& row, const TDims& ix) {
      TKXDim1<T> var = row;  // the procedure may repoint its variable; the matrix keeps its row
      proc(ix, var);
      return true;
    });
  });
  return UpdateMatSummary();
}

template <class T>
TResult TKXMatBase<T>::ProcessMat(const TProcessMatLastDimValProc& proc) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  // The summary is neither cleared here nor rebuilt at the end, so earlier figures remain in
  // place.
  if (!update_frame(*this, r, false)) return r;
  const std::int64_t n = DimLen[7];
  abortable([&] {
    ForEachRow(DimLen, [&](const Row& row, const TDims& ix) {
      for (std::int64_t k = 1; k <= n; ++k) proc(ix, k, row[k]);
      return true;
    });
  });
  return r.SetResult(true, 0, "");
}

// ---------------------------------------------------------------------------
// Element-wise arithmetic

namespace {

// The marker is compared with == on doubles, so it is converted once here and used unchanged
// throughout the arithmetic.
constexpr double kMissing = static_cast<double>(MissingVal);

template <class T>
double as_real(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    // Unreadable text becomes the missing marker here, while AsDouble turns it into 0.
    double x = 0;
    return detail::text_to_real(v, x) ? x : kMissing;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? 1.0 : 0.0;
  } else {
    return static_cast<double>(v);
  }
}

template <class T>
T from_real(double x) {
  if constexpr (std::is_same_v<T, double>) {
    return x;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    // Truncated toward zero; beyond the 64-bit range or not a number gives the
    // smallest 64-bit integer, whose low 32 bits are kept as for any result.
    std::int64_t t = std::numeric_limits<std::int64_t>::min();
    if (!std::isnan(x) && x < 9223372036854775808.0 && x >= -9223372036854775808.0) t = static_cast<std::int64_t>(x);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return detail::real_to_text(x);
  } else {
    // Any non-zero result is true: true + true = 2 gives true, and false - true = -1 gives true as
    // well.
    return x != 0.0;
  }
}

bool missing(double a, double b) { return a == kMissing || b == kMissing; }

// A missing operand makes the result missing, so the marker is not mixed into a sum as if it were
// a number.
double f_add(double a, double b) { return missing(a, b) ? kMissing : a + b; }
double f_sub(double a, double b) { return missing(a, b) ? kMissing : a - b; }
double f_absdiff(double a, double b) { return missing(a, b) ? kMissing : std::fabs(a - b); }
// The change is measured from b: 110 against 100 gives 10. A zero base gives 0, not the missing
// marker.
double f_percchg(double a, double b) {
  if (missing(a, b)) return kMissing;
  return b == 0 ? 0.0 : (a - b) * 100 / b;
}
// Compounds two percentage changes: 10 and 20 give 30 + 2 = 32, as 1.1 * 1.2 = 1.32. Results are
// limited to 1e9 either way.
double f_percchgsum(double a, double b) {
  if (missing(a, b)) return kMissing;
  const double r = (a + b) + (a * 0.01) * b;
  if (r < -1000000000.0) return -1000000000.0;
  if (r > 1000000000.0) return 1000000000.0;
  return r;
}
// The difference is taken relative to the smaller magnitude: 50 and 40 give 10 / 40 = 0.25. Below
// magnitude 1 the plain difference is used, which also avoids dividing by zero. The equality test
// comes first, so two equal infinities give 0.
double f_diffmet(double a, double b) {
  if (a == b) return 0.0;
  const double m = std::fabs(a) < std::fabs(b) ? std::fabs(a) : std::fabs(b);
  return m < 1 ? std::fabs(a - b) : std::fabs(a - b) / m;
}
// Removes change b from the compounded change a: 21 and 10 give 1100 / 110 = 10, the reverse of
// f_percchgsum(10, 10) = 21. At b = -100 there is nothing to divide by, and the missing marker is
// returned.
double f_percchgdiff_mat(double a, double b) {
  const double m = b + 100;
  return m == 0 ? kMissing : (a - b) * 100 / m;
}

}  // namespace

// Numbers are tested by range, so this relies on moNone and moHarDiffMet being the ends of the
// enumeration. Text is added by value, not joined.
template <class T>
bool TKXMatBase<T>::MatOpSupported(TMatOp op) {
  if constexpr (std::is_same_v<T, std::string>) return op == moAdd;
  else if constexpr (std::is_same_v<T, bool>) return op == moAdd || op == moSub || op == moAbsDiff;
  else return op >= moNone && op <= moHarDiffMet;
}

template <class T>
std::string TKXMatBase<T>::MatOpName(TMatOp op) {
  switch (op) {
    case moAdd: return "Add";
    case moSub: return "Subtract";
    case moAbsDiff: return "Absolute difference";
    case moPercChg: return "Percent change";
    case moPercChgSum: return "Cummulative percent change";
    case moPercChgDiff: return "Ppercent change difference";
    case moHarDiffMet: return "Difference metric";
    // moNone has no name of its own and falls in here too.
    default: return "Unknown";
  }
}

// These single-pair functions return the real result without converting it back to T, so true +
// true gives 2. An operation the type does not support gives the missing marker.
template <class T>
double TKXMatBase<T>::AddFunc(const T& a, const T& b) {
  return MatOpSupported(moAdd) ? f_add(as_real(a), as_real(b)) : kMissing;
}
template <class T>
double TKXMatBase<T>::MinusFunc(const T& a, const T& b) {
  return MatOpSupported(moSub) ? f_sub(as_real(a), as_real(b)) : kMissing;
}
template <class T>
double TKXMatBase<T>::AbsDiffFunc(const T& a, const T& b) {
  return MatOpSupported(moAbsDiff) ? f_absdiff(as_real(a), as_real(b)) : kMissing;
}
template <class T>
double TKXMatBase<T>::PercChange(const T& a, const T& b) {
  return MatOpSupported(moPercChg) ? f_percchg(as_real(a), as_real(b)) : kMissing;
}
template <class T>
double TKXMatBase<T>::PercChangeSum(const T& a, const T& b) {
  return MatOpSupported(moPercChgSum) ? f_percchgsum(as_real(a), as_real(b)) : kMissing;
}
// Gives the plain absolute difference, while ArithMat runs f_percchgdiff_mat for the same
// operation: 21 and 10 give 11 here and 10 there.
template <class T>
double TKXMatBase<T>::PercChangeDiff(const T& a, const T& b) {
  return MatOpSupported(moPercChgDiff) ? f_absdiff(as_real(a), as_real(b)) : kMissing;
}
template <class T>
double TKXMatBase<T>::DiffMetric(const T& a, const T& b) {
  return MatOpSupported(moHarDiffMet) ? f_diffmet(as_real(a), as_real(b)) : kMissing;
}

template <class T>
TResult TKXMatBase<T>::ArithMat(const TKXMatBase& with, TKXMatBase& to, TAllocMatOpt alloc, TMatOp op) const {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(false, 0, "");
  if (NamedPtrIsNil(Root, "First array", r.Msg)) return r;
  if (NamedPtrIsNil(with.Root, "Second array", r.Msg)) return r;
  if (!SameDims(DimLen, with.DimLen))
    return r.SetResult(false, -1, "First and second array do not have same dimensions");
  // Hold the operands' storage before the result is (re)allocated: when the
  // result record is one of the operands, its old elements are still what the
  // operation computes from.
  const TKXMatBase a = *this;
  const TKXMatBase b = with;
  if (alloc == amAllocMat) {
    // The lengths must come from the copy: AllocMat first zeroes those of the result, which may be
    // this very record. If memory is short, the result is left empty.
    r = to.AllocMat(a.DimLen);
    if (!r.OK) return r;
  } else {
    // Without allocation the result must already have matching lengths, because the walk indexes
    // its rows with the operand's indices.
    if (to.Root.IsEmpty()) return r.SetResult(false, -1, "Result array not allocated");
    if (!SameDims(to.DimLen, a.DimLen))
      return r.SetResult(false, -1, "First and result array do not have same dimensions");
  }
  // Comes before the operation test, so an empty matrix reports success even for an unsupported
  // operation.
  if (HasZeroDim(a.DimLen)) return r.SetResult(true, 0, "");
  // By now the result may have been reallocated, so a refusal here does not bring its old contents
  // back.
  if (!MatOpSupported(op))
    return r.SetResult(false, -1,
                       "Unsupported operation " + MatOpName(op) + " for type " + std::string(kx_type_name<T>));
  if (op == moNone) return r.SetResult(true, 0, "");
  const std::int64_t n = a.DimLen[7];
  // One walk serves all operations; fn is the pair function chosen in the switch below.
  auto run = [&](auto fn) {
    a.ForEachRow(a.DimLen, [&](const Row& ra, const TDims& ix) {
      const TKXDim1<T>& rb = b.Root[ix[1]][ix[2]][ix[3]][ix[4]][ix[5]][ix[6]];
      const TKXDim1<T>& rt = to.Root[ix[1]][ix[2]][ix[3]][ix[4]][ix[5]][ix[6]];
      const T* pa = ra.Data();
      const T* pb = rb.Data();
      T* pt = rt.Data();
      // The work is done in doubles and then converted back: integers 7 and 3 under moPercChg give
      // 133.33, stored as 133. Both operands are read before the write, so the result may share a
      // row with either.
      for (std::int64_t k = 1; k <= n; ++k) pt[k] = from_real<T>(fn(as_real(pa[k]), as_real(pb[k])));
      return true;
    });
  };
  switch (op) {
    case moAdd: run(f_add); break;
    case moSub: run(f_sub); break;
    case moAbsDiff: run(f_absdiff); break;
    case moPercChg: run(f_percchg); break;
    case moPercChgSum: run(f_percchgsum); break;
    case moPercChgDiff: run(f_percchgdiff_mat); break;
    case moHarDiffMet: run(f_diffmet); break;
    default: break;
  }
  // The result's summary is not rebuilt; with an existing result array it still holds the figures
  // from before.
  return r.SetResult(true, 0, "");
}

// ---------------------------------------------------------------------------
// Transpose and row sort

template <class T>
TResult TKXMatBase<T>::TransposeMat(TKXDim2<T>& a, std::int64_t& row_cnt, std::int64_t& col_cnt) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(false, 0, "");
  // Lengths include slot 0, hence the -1. A 2 by 3 array has lengths 3 and 4, giving m = 2 and n =
  // 3. Row 1 alone decides the number of columns.
  const std::int64_t m = a.Length() > 0 ? a.Length() - 1 : 0;
  const std::int64_t n = m >= 1 && a[1].Length() > 0 ? a[1].Length() - 1 : 0;
  TKXDim2<T> t;
  TKXArrays<TKXDim2<T>>::KXSetLengthB1(t, {n, m});
  for (std::int64_t i = m; i >= 1; --i) {
    // A row longer than row 1 has no place in the new array: its extra
    // positions are left out instead of being written past the end.
    std::int64_t cnt = a[i].Length() - 1;
    if (cnt > n) cnt = n;
    // Where a row is shorter than row 1, the missing positions keep what KXSetLengthB1 put there.
    // An empty row gives cnt = -1 and is skipped.
    for (std::int64_t j = cnt; j >= 1; --j) t[j][i] = a[i][j];
  }
  a = t;
  // The counts describe the array after the exchange, so row_cnt is the former number of columns.
  // Both are 0 when there was nothing to transpose.
  row_cnt = a.Length() > 0 ? a.Length() - 1 : 0;
  col_cnt = row_cnt >= 1 && a[1].Length() > 0 ? a[1].Length() - 1 : 0;
  return r.SetResult(true, 0, "");
}

template <class T>
TResult TKXMatBase<T>::TransposeMat(TKXDim2<T>& a) {
  std::int64_t rows = 0, cols = 0;
  return TransposeMat(a, rows, cols);
}

namespace {

// Order of a key element against the pivot. NaN keys sort after all numbers
// and equal to each other, so the order is total and the scans of the sort
// always stop inside the range.
template <class T>
int key_compare(const T& x, const T& p) {
  if constexpr (std::is_same_v<T, double>) {
    const bool xn = std::isnan(x), pn = std::isnan(p);
    if (xn || pn) return xn == pn ? 0 : (xn ? 1 : -1);
    return x == p ? 0 : (x < p ? -1 : 1);
  } else if constexpr (std::is_same_v<T, std::string>) {
    // Text keys are ordered by character value, so "B" comes before "a", unlike the case-blind
    // order used by UpdateMat.
    const int c = x.compare(p);
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
  } else {
    return x == p ? 0 : (x < p ? -1 : 1);
  }
}

template <class T>
void quick_sort(TKXDim2<T>& a, TDimNo col, std::int64_t l, std::int64_t r, TSortOrder order) {
  // The first index is the column and the second the row, so moving a row means swapping one
  // element in every column.
  const std::int64_t cols = a.Length() - 1;
  const bool desc = order == soDesc;
  do {
    std::int64_t i = l, j = r;
    // The pivot is a copy because the swaps below may move the element it came from.
    const T p = a[col][(l + r) / 2];
    do {
      if (!desc) {
        while (key_compare(a[col][i], p) < 0) ++i;
        while (key_compare(a[col][j], p) > 0) --j;
      } else {
        while (key_compare(a[col][i], p) > 0) ++i;
        while (key_compare(a[col][j], p) < 0) --j;
      }
      // When i equals j the swap does nothing, but both indices must still step past each other or
      // the loop would not end. Rows with equal keys may change their relative order.
      if (i <= j) {
        for (std::int64_t c = 1; c <= cols; ++c) std::swap(a[c][i], a[c][j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is sorted by recursion and the right part by going round the loop again with l
    // moved up to i.
    if (l < j) quick_sort(a, col, l, j, order);
    l = i;
  } while (l < r);
}

}  // namespace

template <class T>
void TKXMatBase<T>::QuickSortMatRows(TKXDim2<T>& a, TDimNo col, std::int64_t l, std::int64_t r, TSortOrder order) {
  // A range outside some column, or a key column that does not exist, is left
  // alone rather than read past.
  const std::int64_t cols = a.Length() - 1;
  // With l >= r there are fewer than two rows, so nothing needs sorting.
  if (col < 1 || col > cols || l < 1 || l >= r) return;
  for (std::int64_t c = 1; c <= cols; ++c)
    if (a[c].Length() - 1 < r) return;
  quick_sort(a, col, l, r, order);
}

template <class T>
TKXDim2<T> TKXMatBase<T>::SortMatRows(const TKXDim2<T>& a, TDimNo col, TSortOrder order) {
  TKXDim2<T> res = a;
  // An unknown key column gives the rows back unsorted and without an error. The upper limit is
  // the key column's length less slot 0.
  if (col >= 1 && col < res.Length()) QuickSortMatRows(res, col, 1, res[col].Length() - 1, order);
  return res;
}

// The bodies are in this source file, so a new member defined here must be added to the list
// before other files can link to it.
#define KX_INST_OPS(T)                                                                                       \
  template TResult TKXMatBase<T>::UpdateMat(TCompareOp, TCompareSign, const T&, const T&);                \
  template TResult TKXMatBase<T>::UpdateMat(const TUpdateMatFunc&);                                       \
  template TResult TKXMatBase<T>::UpdateMat(const TUpdateMatLastDimFunc&);                                \
  template TResult TKXMatBase<T>::ProcessMat(const TProcessMatDim2Proc&);                                 \
  template TResult TKXMatBase<T>::ProcessMat(const TProcessMatLastDimProc&);                              \
  template TResult TKXMatBase<T>::ProcessMat(const TProcessMatLastDimValProc&);                           \
  template bool TKXMatBase<T>::MatOpSupported(TMatOp);                                                    \
  template std::string TKXMatBase<T>::MatOpName(TMatOp);                                                  \
  template double TKXMatBase<T>::AddFunc(const T&, const T&);                                             \
  template double TKXMatBase<T>::MinusFunc(const T&, const T&);                                           \
  template double TKXMatBase<T>::AbsDiffFunc(const T&, const T&);                                         \
  template double TKXMatBase<T>::PercChange(const T&, const T&);                                          \
  template double TKXMatBase<T>::PercChangeSum(const T&, const T&);                                       \
  template double TKXMatBase<T>::PercChangeDiff(const T&, const T&);                                      \
  template double TKXMatBase<T>::DiffMetric(const T&, const T&);                                          \
  template TResult TKXMatBase<T>::ArithMat(const TKXMatBase&, TKXMatBase&, TAllocMatOpt, TMatOp) const;   \
  template TResult TKXMatBase<T>::TransposeMat(TKXDim2<T>&, std::int64_t&, std::int64_t&);                \
  template TResult TKXMatBase<T>::TransposeMat(TKXDim2<T>&);                                              \
  template void TKXMatBase<T>::QuickSortMatRows(TKXDim2<T>&, TDimNo, std::int64_t, std::int64_t, TSortOrder); \
  template TKXDim2<T> TKXMatBase<T>::SortMatRows(const TKXDim2<T>&, TDimNo, TSortOrder);
KX_FOR_EACH_ELEM(KX_INST_OPS)

}  // namespace kxdyndim
