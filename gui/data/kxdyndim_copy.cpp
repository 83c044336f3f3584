// The matrix record: copying, re-dimensioning and vector conversion, reduction
// over dimensions and masked sub-matrix edits.
#include <algorithm>

#include "gui/data/clamp_array_range.h"
#include "gui/data/kxdyndim_internal.h"

namespace kxdyndim {


namespace {

// Copies positions 1..n of one row into another: one block copy for numbers and
// flags, one string value at a time for texts.
template <class T>
void copy_row(const T* from, T* to, std::int64_t n) {
  // Data() points at entry 0, which holds no element, so both sides start one entry further on;
  // with n = 4, entries 1 to 4 are copied.
  std::copy_n(from + 1, n, to + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Copying and re-dimensioning

template <class T>
TResult TKXMatBase<T>::CopyAttrToMat(TKXMatBase& dest) const {
  // Storage is not touched here. The caller must see to it that dest's arrays have these lengths,
  // or DimLen no longer describes what the unchecked accessors index into.
  TResult r;
  r.SetResult(true, 0, "");
  dest.DimLen = DimLen;
  dest.DimCnt = DimCnt;
  dest.MatSum = MatSum;
  return r;
}

// An empty dest is allocated with the source's lengths and takes over its dimension count and
// summary. A dest with storage keeps its own lengths, count and summary, and its elements beyond
// the source's lengths keep their values, so MatSum needs an UpdateMatSummary afterwards.
template <class T>
TResult TKXMatBase<T>::CopyToMat(TKXMatBase& dest) const {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(true, 0, "");
  const TKXMatBase src = *this;  // holds the source's storage whatever dest is
  if (dest.Root.IsEmpty()) {
    r = dest.AllocMat(src.DimLen);
    if (r.OK) src.CopyAttrToMat(dest);
  } else if (!CanCopyDims(src.DimLen, dest.DimLen)) {
    r.SetResult(false, -1, "Cannot copy matrix because destination is smaller than source");
  }
  // A source whose storage was released apart from its lengths has no rows.
  if (!r.OK || HasZeroDim(src.DimLen) || src.Root.IsEmpty()) return r;
  const std::int64_t n = src.DimLen[7];
  src.ForEachRow(src.DimLen, [&](const Row& row, const TDims& ix) {
    copy_row(row.Data(), dest.GetD1Nx(ix).Data(), n);
    return true;
  });
  return r;
}

// Allocates dest whatever it held before, so the result has exactly the source's lengths, where
// CopyToMat would accept a larger dest. CopyToMat then finds storage in place and has just the
// rows to copy.
template <class T>
TResult TKXMatBase<T>::CopyToNewMat(TKXMatBase& dest) const {
  const TKXMatBase src = *this;  // dest may be this very record
  TResult r = dest.AllocMat(src.DimLen);
  if (r.OK) {
    src.CopyAttrToMat(dest);
    r = src.CopyToMat(dest);
  }
  return r;
}

// Stores the source as one entry of a dimension added in front of it: with src_dim_cnt = 2 the
// source fills slots 6 and 7, and dest_dim_ix is the index in slot 5. Calling it with successive
// indices stacks several matrices in one dest.
template <class T>
TResult TKXMatBase<T>::PartCopyToMat(TKXMatBase& dest, TDimNoCnt src_dim_cnt, std::int64_t dest_dim_ix) const {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(true, 0, "");
  const int a = src_dim_cnt;
  if (a >= 7) {
    r.SetResult(false, "Cannot copy matrix SrcDimCnt (%d) is greater than maximum %d.", {a, 6});
    return r;
  }
  const int e = 7 - a;
  if (dest_dim_ix < 1) {
    // Index 0 would address the unused entry of a level; refused instead.
    r.SetResult(false, "Cannot copy matrix because specified index %d is less than %d", {dest_dim_ix, 1});
    return r;
  }
  const TKXMatBase src = *this;
  // The first call on an empty dest fixes the length of the added slot. A 3x4 source stored at
  // index 2 gives 2x3x4 with DimCnt 3, and a later call with index 3 is then refused, so a dest
  // meant for more entries has to be allocated beforehand or filled from the highest index down.
  if (dest.Root.IsEmpty()) {
    TDims lens = src.DimLen;
    if (lens[e] < dest_dim_ix) lens[e] = dest_dim_ix;
    r = dest.AllocMat(lens);
    if (r.OK) dest.DimCnt = static_cast<TDimNoCnt>(a + 1);
  } else if (!CanCopyDims(src.DimLen, dest.DimLen)) {
    const std::string dest_rep = DimRep(dest.DimLen, 7, 'x'), src_rep = DimRep(src.DimLen, 7, 'x');
    r.SetResult(false, "Cannot copy matrix because destination (%s) is smaller than source (%s)", {dest_rep, src_rep});
  }
  if (!r.OK || HasZeroDim(src.DimLen) || src.Root.IsEmpty()) return r;
  if (dest.DimLen[e] < dest_dim_ix) {
    r.SetResult(false, "Cannot copy matrix because destination dim %d is smaller than specified index %d",
                {e, dest_dim_ix});
    return r;
  }
  // A source without dimensions is a single value, and the added dimension is slot 7 itself.
  // GetD1Nx raises an error for a slot above 6, so the value goes in by element instead of by row.
  if (a == 0) {
    TDims one;
    ResetDimIx(one, 1);
    dest.SetValueNx(src.ElemNx(one), one, 7, dest_dim_ix);
    return r;
  }
  const std::int64_t n = src.DimLen[7];
  src.ForEachRow(src.DimLen, [&](const Row& row, const TDims& ix) {
    copy_row(row.Data(), dest.GetD1Nx(ix, static_cast<TDimNo>(e), dest_dim_ix).Data(), n);
    return true;
  });
  return r;
}

// Keeps the elements whose indices exist in both shapes: going from 3x4 to 2x6 carries over rows 1
// and 2 with columns 1 to 4. The other cells stay as AllocMat left them.
template <class T>
TResult TKXMatBase<T>::ReDimMat(const TDims& new_dims) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(false, 0, "");
  if (Root.IsEmpty()) return r.SetResult(false, 1, "Unexpected nil source root");
  if (SameDims(DimLen, new_dims)) return r.SetResult(true, 0, "");
  TKXMatBase fresh;
  r = fresh.AllocMat(new_dims);
  if (!r.OK) return r;
  const TDims common = SetMinDims(new_dims, DimLen);
  if (!HasZeroDim(common)) {
    const std::int64_t n = common[7];
    ForEachRow(common, [&](const Row& row, const TDims& ix) {
      copy_row(row.Data(), fresh.GetD1Nx(ix).Data(), n);
      return true;
    });
  }
  // The old storage goes once the new one is allocated and filled, so a refused allocation leaves
  // the record as it was. Assigning Root shares the storage of fresh, which therefore outlives
  // that local.
  FreeMat();
  Root = fresh.Root;
  DimLen = new_dims;
  return r.SetResult(true, 0, "");
}

// Fills the matrix in row order from vec[start] on; the vector counts from 0, the rows from 1. A
// vector that runs out early is no failure: the remaining cells keep their values and the result
// is still OK.
template <class T>
TResult TKXMatBase<T>::Vec2Mat(const TKXDim1<T>& vec, std::int64_t start) {
  TResult r;
  r.SetResult(true, 0, "");
  // A negative start would read before the vector: nothing is copied then.
  if (vec.IsEmpty() || HasZeroDim(DimLen) || Root.IsEmpty() || start < 0) return r;
  std::int64_t p = start;
  const std::int64_t len = vec.Length();
  const T* v = vec.Data();
  ForEachRow(DimLen, [&](const Row& row, const TDims&) {
    // For a 2x3 matrix, a vector of length 5 and start 1, the first row takes entries 1 to 3, the
    // second takes entry 4 into its first cell, and the walk ends with p = 5.
    std::int64_t k = std::min(DimLen[7], len - p);
    if (k <= 0) return false;
    std::copy_n(v + p, k, row.Data() + 1);
    p += k;
    return p < len;
  });
  return r;
}

// Writes the elements in row order to vec[start] onwards. The vector must be allocated already,
// and its size is checked before anything is written.
template <class T>
TResult TKXMatBase<T>::Mat2Vec(TKXDim1<T>& vec, std::int64_t start) const {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(false, 0, "");
  if (vec.IsEmpty()) return r.SetResult(false, -1, "Unexpected Nil dest vector Pointer");
  if (Root.IsEmpty()) return r.SetResult(false, -1, "Unexpected Nil src root Pointer");
  if (start < 0) {
    // A negative start would write before the vector's first element.
    r.SetResult(false, "Vector start %d is less than %d", {start, 0});
    return r;
  }
  // The required length counts the skipped front part too: a 2x3 matrix with start 2 needs 8
  // entries and fills positions 2 to 7.
  const std::int64_t need = ArrayRangeProduct(DimLen) + start;
  if (need <= 0) return r.SetResult(true, 0, "");
  if (vec.Length() < need) {
    r.SetResult(false, "Buffer size %d is too small, require %d.", {vec.Length(), need});
    return r;
  }
  std::int64_t p = start;
  if (!HasZeroDim(DimLen)) {
    const std::int64_t n = DimLen[7];
    T* v = vec.Data();
    ForEachRow(DimLen, [&](const Row& row, const TDims&) {
      std::copy_n(row.Data() + 1, n, v + p);
      p += n;
      return true;
    });
  }
  if (p < need) {
    r.SetResult(false, "Size miscount programming error (%d vs %d)", {p, need});
    return r;
  }
  return r.SetResult(true, 0, "");
}

// ---------------------------------------------------------------------------
// Reduction

namespace {

// Integers are added as unsigned values so that an overflow wraps round instead of being
// undefined: 2147483647 + 1 gives -2147483648. For strings += appends, so the order of the calls
// decides the result.
template <class T>
void combine(T& acc, const T& v) {
  if constexpr (std::is_same_v<T, std::int32_t>)
    acc = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc) + static_cast<std::uint32_t>(v));
  else if constexpr (std::is_same_v<T, bool>)
    acc = acc || v;
  else
    acc += v;
}

}  // namespace

template <class T>
T SumArrayRange(const TKXDim1<T>& a, std::int64_t start, std::int64_t count) {
  // The call turns count from a number of entries into the index of the last one. For a row of
  // length 4 the array has 5 entries, so start 1 and count -1 become the range 1 to 4.
  kxguikit::ClampArrayRange<T>(static_cast<std::int32_t>(a.Length() - 1), start, count);
  T acc{};
  for (std::int64_t i = start; i <= count; ++i) combine(acc, a[i]);
  return acc;
}

// Removes slot dn: sel of 1 or more picks that index, anything lower combines all indices of the
// slot. dest must already have the reduced lengths and, when combining, hold zero values, because
// the results are accumulated in place.
template <class T>
TResult TKXMatBase<T>::ReduceMatOneDim(TDimNo dn, std::int64_t sel, TKXMatBase& dest) const {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(true, 0, "");
  // The walk visits index 1 of the slots before it compares any length, so a matrix with a zero
  // length has to leave here.
  if (HasZeroDim(DimLen)) return r;
  if (dn < 1 || dn > 7) {
    if (sel <= 0 && dn > 7) RaiseGeneral("Unsupported SkipDimNo " + std::to_string(dn));
    RaiseGeneral("Unsupported DimNo " + std::to_string(dn));
  }
  TDims ix;
  ResetDimIx(ix, 1);
  const std::int64_t len_d = DimLen[dn];
  const std::int64_t n7 = DimLen[7];
  // Walk every combination of the six other indices, innermost fastest.
  for (;;) {
    if (dn == 7) {
      const TKXDim1<T>& row = Root[ix[1]][ix[2]][ix[3]][ix[4]][ix[5]][ix[6]];
      // ElemSkip moves indices 1 to 6 up to slots 2 to 7, which matches the layout of dest. The
      // sum starts at 1 to pass over the unused entry 0.
      dest.ElemSkip(ix, 7) = sel >= 1 ? row[sel] : SumArrayRange(row, 1, -1);
    } else {
      // Along a dimension other than 7 a whole row of results comes at once.
      TDims at = ix;
      at[7] = 1;
      TDims to;
      std::string msg;
      ReduceDim(at, to, dn, 1, msg);
      const TKXDim1<T> out = dest.GetD1Nx(to);
      T* po = out.Data();
      if (sel >= 1) {
        at[dn] = sel;
        copy_row(GetD1Nx(at).Data(), po, n7);
      } else {
        for (std::int64_t i = 1; i <= len_d; ++i) {
          at[dn] = i;
          const T* ps = GetD1Nx(at).Data();
          for (std::int64_t k = 1; k <= n7; ++k) combine(po[k], ps[k]);
        }
      }
    }
    // Advance over slots 6..1, skipping dn.
    int k = 6;
    // Counts like an odometer: with lengths 2 and 3 in slots 5 and 6, index (1,3) is followed by
    // (2,1). When slot 1 wraps too, k reaches 0 and the walk is over. ix[dn] stays 1 throughout.
    for (; k >= 1; --k) {
      if (k == dn) continue;
      if (++ix[k] <= DimLen[k]) break;
      ix[k] = 1;
    }
    if (k < 1) break;
  }
  return r;
}

// An entry of condense is -1 to keep the slot, 1 or more to pick that index, and any other value
// to sum over the slot. One slot is removed per round, the longest first, which shrinks the
// intermediate matrices fastest. Take 2x3x4 with entries 0, -1, 2 in slots 5 to 7: picking index 2
// of slot 7 leaves 2x3, then summing the slot of length 2 leaves a vector of 3.
template <class T>
TResult TKXMatBase<T>::ReduceMat(const TDims& condense, TKXMatBase& out) const {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(false, 0, "");
  if (Root.IsEmpty()) return r.SetResult(false, 1, "Unexpected Nil source root Pointer");
  const TKXMatBase src = *this;  // out may be this very record
  r = out.FreeMat();
  TKXMatBase w = src;
  TDims plan = condense;
  int steps = 0;
  std::string msg;
  for (;;) {
    // Slots of length 1 at the front are padding and count as kept. Without this the plan would
    // ask for their removal again and again, since each removal puts another such slot in front.
    for (int k = 1; k <= 7 && w.DimLen[k] == 1; ++k) plan[k] = -1;
    int dn = 0;
    for (int k = 1; k <= 7; ++k)
      if (plan[k] != -1 && (dn == 0 || w.DimLen[k] > w.DimLen[dn])) dn = k;
    if (dn == 0) break;
    ++steps;
    const std::int64_t e = plan[dn];
    if (e >= 1 && e > w.DimLen[dn]) {
      // A slice beyond the dimension would read past its storage.
      r.SetResult(false, "ThisElm > %d", {w.DimLen[dn]});
      return r;
    }
    TDims lens;
    ReduceDim(w.DimLen, lens, static_cast<std::uint8_t>(dn), 1, msg);
    // Removing a slot shifts those before it up by one, so the plan must shift with the lengths.
    // The -1 marks the new front slot as kept.
    ReduceDim(plan, plan, static_cast<std::uint8_t>(dn), -1, msg);
    r.SetResult(true, 0, "");
    TKXMatBase x;
    r = x.AllocMat(lens);
    if (!r.OK) return r;
    r = w.ReduceMatOneDim(static_cast<TDimNo>(dn), e, x);
    if (!r.OK) return r;
    // In the first round w still shares the source's storage, which must survive; from the second
    // round on it is an intermediate result that can go.
    if (steps > 1) r = w.FreeMat();
    w = x;
  }
  out = w;  // with no step taken, the source record itself
  return r.SetResult(true, 0, "");
}

// Picks one index of one slot and cannot sum. Unlike ReduceMat it refuses an out that holds
// storage, which also excludes this very record.
template <class T>
TResult TKXMatBase<T>::ReduceMatDim(TDimNo slice_dim, std::int64_t slice_elem, TKXMatBase& out) const {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(false, 0, "");
  if (Root.IsEmpty()) return r.SetResult(false, -1, "Unexpected Nil source root Pointer");
  if (!out.Root.IsEmpty()) return r.SetResult(false, -1, "Unexpected Non-Nil dest root Pointer");
  if (slice_elem < 1) {
    r.SetResult(false, "SliceElm < %d", {1});
    return r;
  }
  if (slice_dim >= 1 && slice_dim <= 7 && slice_elem > DimLen[slice_dim]) {
    r.SetResult(false, "ThisElm > %d", {DimLen[slice_dim]});
    return r;
  }
  TDims lens;
  std::string msg;
  ReduceDim(DimLen, lens, slice_dim, 1, msg);
  r = out.AllocMat(lens);
  if (!r.OK) return r;
  return ReduceMatOneDim(slice_dim, slice_elem, out);
}

// ---------------------------------------------------------------------------
// Masked sub-matrix edits

namespace {

// Checks the mask and finds the slice's row and column slots; false (with the
// failure set) when the mask or the counts do not fit the matrix.
bool slice_of_mask(const TDims& len, const TDims& mask, std::int64_t row_cnt, std::int64_t col_cnt, TDims& work,
                   std::int64_t& row_dim, std::int64_t& col_dim, TResult& r) {
  for (int k = 1; k <= 7; ++k) {
    const std::int64_t m = mask[k];
    // Free slots get index 1 as a placeholder until the caller sets the row and column; fixed
    // slots take their mask value. Padding slots must be fixed at 1, as 0 is refused.
    work[k] = 1;
    if (m == -1) continue;
    if (m == 0) {
      r.SetResult(false, "Unexpected 0 in mask at index %d", {k});
      return false;
    }
    if (m < -1) {
      r.SetResult(false, "Mask value < -1 at index %d", {k});
      return false;
    }
    // ElemNx does not check indices, so a fixed index beyond its length has to be stopped here.
    if (m > len[k]) {
      r.SetResult(false, "Mask value (%d) > DimLen (%d) as index %d", {m, len[k], k});
      return false;
    }
    work[k] = m;
  }
  TDims map;
  std::string msg;
  FindMap(mask, map, msg);
  row_dim = map[7];
  col_dim = map[6];
  if (row_dim < 1) {
    r.SetResult(false, "Row Dim (%d) < %d", {row_dim, 1});
    return false;
  }
  if (col_dim < 1) {
    r.SetResult(false, "Col Dim (%d) < %d", {col_dim, 1});
    return false;
  }
  if (len[row_dim] != row_cnt) {
    r.SetResult(false, "DimLen[%d](%d) <> ANewRow(%d)", {row_dim, len[row_dim], row_cnt});
    return false;
  }
  if (len[col_dim] != col_cnt) {
    r.SetResult(false, "DimLen[%d](%d) <> ANewCol(%d)", {col_dim, len[col_dim], col_cnt});
    return false;
  }
  return true;
}

}  // namespace

// Overwrites a whole two-dimensional slice. values is read as values[row][column], both from 1,
// and must have at least row_cnt rows and col_cnt columns, which is not checked here. MatSum is
// not brought up to date.
template <class T>
TResult TKXMatBase<T>::AlterSubMat(const TDims& mask, const TKXDim2<T>& values, std::int64_t row_cnt,
                                   std::int64_t col_cnt) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(true, 0, "");
  if (Root.IsEmpty()) return r.SetResult(false, 0, "Unexpected Nil Pointer");
  TDims work;
  std::int64_t rd = 0, cd = 0;
  if (!slice_of_mask(DimLen, mask, row_cnt, col_cnt, work, rd, cd, r)) return r;
  for (std::int64_t j = 1; j <= col_cnt; ++j) {
    TDims ix = work;
    ix[cd] = j;
    for (std::int64_t i = 1; i <= row_cnt; ++i) {
      ix[rd] = i;
      ElemNx(ix) = values[i][j];
    }
  }
  return r;
}

template <class T>
TResult TKXMatBase<T>::AlterSubMatElem(std::int64_t row, std::int64_t col, const TDims& mask, const T& value,
                                       std::int64_t row_cnt, std::int64_t col_cnt) {
  const auto guard = SetMathExceptMask(exAllArithmeticExceptions);
  TResult r;
  r.SetResult(true, 0, "");
  if (Root.IsEmpty()) return r.SetResult(false, 0, "Unexpected Nil Pointer");
  if (row < 1) {
    r.SetResult(false, "Row (%d) < %d", {row, 1});
    return r;
  }
  if (row > row_cnt) {
    r.SetResult(false, "Row(%d) > NewRowCnt(%d)", {row, row_cnt});
    return r;
  }
  if (col < 1) {
    r.SetResult(false, "Col (%d) < %d", {col, 1});
    return r;
  }
  if (col > col_cnt) {
    r.SetResult(false, "Col(%d) > NewColCnt(%d)", {col, col_cnt});
    return r;
  }
  TDims work;
  std::int64_t rd = 0, cd = 0;
  // Row and column were compared with the caller's counts; this call requires those counts to
  // equal the real lengths. The two checks together keep the write inside the storage.
  if (!slice_of_mask(DimLen, mask, row_cnt, col_cnt, work, rd, cd, r)) return r;
  work[rd] = row;
  work[cd] = col;
  ElemNx(work) = value;
  return r;
}

// The member templates are defined in a source file, so other sources can link just to what is
// instantiated here. A new public method in this file needs its own line; ReduceMatOneDim needs
// none, because its callers here instantiate it.
#define KX_INST_COPY(T)                                                                        \
  template TResult TKXMatBase<T>::CopyAttrToMat(TKXMatBase&) const;                          \
  template TResult TKXMatBase<T>::CopyToMat(TKXMatBase&) const;                              \
  template TResult TKXMatBase<T>::CopyToNewMat(TKXMatBase&) const;                           \
  template TResult TKXMatBase<T>::PartCopyToMat(TKXMatBase&, TDimNoCnt, std::int64_t) const; \
  template TResult TKXMatBase<T>::ReDimMat(const TDims&);                                    \
  template TResult TKXMatBase<T>::Vec2Mat(const TKXDim1<T>&, std::int64_t);                  \
  template TResult TKXMatBase<T>::Mat2Vec(TKXDim1<T>&, std::int64_t) const;                  \
  template T SumArrayRange<T>(const TKXDim1<T>&, std::int64_t, std::int64_t);               \
  template TResult TKXMatBase<T>::ReduceMat(const TDims&, TKXMatBase&) const;                \
  template TResult TKXMatBase<T>::ReduceMatDim(TDimNo, std::int64_t, TKXMatBase&) const;     \
  template TResult TKXMatBase<T>::AlterSubMat(const TDims&, const TKXDim2<T>&, std::int64_t, std::int64_t); \
  template TResult TKXMatBase<T>::AlterSubMatElem(std::int64_t, std::int64_t, const TDims&, const T&,      \
                                                  std::int64_t, std::int64_t);
KX_FOR_EACH_ELEM(KX_INST_COPY)

}  // namespace kxdyndim
