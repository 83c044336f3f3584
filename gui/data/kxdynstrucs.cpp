// Plain vectors and two-dimensional arrays.
#include "gui/data/kxdynstrucs.h"

#include "gui/data/clamp_array_range.h"

namespace kxdynstrucs {

using kxdyndim::TDims;
using kxdyndim::TKXArrays;

namespace {

// Cannot fail, so the result that the callers pass on as ok is true, and an old message in emes is
// removed.
template <class A>
bool release(A& a, std::string& emes) {
  a.Clear();
  emes.clear();
  return true;
}

// Zero-based vector of n+1 elements, empty when n < 0.
template <class E>
bool alloc_b0(TKXDim1<E>& v, std::int64_t n, std::string& emes) {
  const bool ok = release(v, emes);
  // n is the highest index and not a count: 0 gives one element. The release before it ensures
  // that a negative n leaves no old content.
  if (n >= 0) TKXArrays<TKXDim1<E>>::KXSetLengthB0HighDim(v, {n});
  return ok;
}

// Zero-based rectangular array, empty when r or c < 0.
template <class E>
bool alloc_arr_b0(TKXDim2<E>& a, std::int64_t r, std::int64_t c, std::string& emes) {
  const bool ok = release(a, emes);
  // One negative bound is enough to leave the array empty.
  if (r >= 0 && c >= 0) TKXArrays<TKXDim2<E>>::KXSetLengthB0HighDim(a, {r, c});
  return ok;
}

// Places n in slot 7 and 1 in the outer slots, which makes a matrix of one row.
TDims vec_dims(std::int64_t n) { return TKXMatBase<std::string>::ToDims({n}); }

}  // namespace

// The length parameter of the Free functions is unnamed and unused; the whole vector is dropped
// whatever the caller passes.
bool FreeLongIntVec(TKXDim1<std::int32_t>& v, std::int64_t, std::string& emes) { return release(v, emes); }
bool AllocLongIntVec(TKXDim1<std::int32_t>& v, std::int64_t n, std::string& emes) {
  const bool ok = FreeLongIntVec(v, n, emes);
  // Sized through KXSetLengthB1, while AllocIntegerVec below uses the zero-based helper for the
  // same element type. Vectors from the two functions therefore must not be swapped without
  // checking the index base.
  TKXArrays<TKXDim1<std::int32_t>>::KXSetLengthB1(v, {n});
  return ok;
}
bool FreeIntegerVec(TKXDim1<std::int32_t>& v, std::int64_t, std::string& emes) { return release(v, emes); }
bool AllocIntegerVec(TKXDim1<std::int32_t>& v, std::int64_t n, std::string& emes) { return alloc_b0(v, n, emes); }
bool FreeSingleVec(TKXDim1<float>& v, std::int64_t, std::string& emes) { return release(v, emes); }
bool AllocSingleVec(TKXDim1<float>& v, std::int64_t n, std::string& emes) { return alloc_b0(v, n, emes); }
bool FreeDoubleVec(TKXDim1<double>& v, std::int64_t, std::string& emes) { return release(v, emes); }
bool AllocDoubleVec(TKXDim1<double>& v, std::int64_t n, std::string& emes) { return alloc_b0(v, n, emes); }
bool FreeKXRealVec(TKXDim1<double>& v, std::int64_t, std::string& emes) { return release(v, emes); }
bool AllocKXRealVec(TKXDim1<double>& v, std::int64_t n, std::string& emes) { return alloc_b0(v, n, emes); }
bool FreeBoolVec(TKXDim1<bool>& v, std::int64_t, std::string& emes) { return release(v, emes); }
bool AllocBoolVec(TKXDim1<bool>& v, std::int64_t n, std::string& emes) { return alloc_b0(v, n, emes); }
bool FreeCharVec(TKXDim1<char16_t>& v, std::int64_t, std::string& emes) { return release(v, emes); }
bool AllocCharVec(TKXDim1<char16_t>& v, std::int64_t n, std::string& emes) { return alloc_b0(v, n, emes); }
bool FreePStrVec(TKXDim1<std::string>& v, std::int64_t, std::string& emes) { return release(v, emes); }
bool AllocPStrVec(TKXDim1<std::string>& v, std::int64_t n, std::string& emes) { return alloc_b0(v, n, emes); }

bool FreeLongIntArr(TKXDim2<std::int32_t>& a, std::int64_t, std::int64_t, std::string& emes) {
  return release(a, emes);
}
bool AllocLongIntArr(TKXDim2<std::int32_t>& a, std::int64_t r, std::int64_t c, std::string& emes) {
  const bool ok = release(a, emes);
  // As with AllocLongIntVec, this array takes the B1 sizing call, unlike the real and Boolean
  // arrays.
  TKXArrays<TKXDim2<std::int32_t>>::KXSetLengthB1(a, {r, c});
  return ok;
}
bool FreeKXRealArr(TKXDim2<double>& a, std::int64_t, std::int64_t, std::string& emes) { return release(a, emes); }
bool AllocKXRealArr(TKXDim2<double>& a, std::int64_t r, std::int64_t c, std::string& emes) {
  return alloc_arr_b0(a, r, c, emes);
}
bool FreeBoolArr(TKXDim2<bool>& a, std::int64_t, std::int64_t, std::string& emes) { return release(a, emes); }
bool AllocBoolArr(TKXDim2<bool>& a, std::int64_t r, std::int64_t c, std::string& emes) {
  return alloc_arr_b0(a, r, c, emes);
}

// Copies the whole of src whatever n is; n just limits which elements are measured for max_len.
// The length is in bytes and starts at 1, so empty texts also report 1.
bool DupePStrVec(const TKXDim1<std::string>& src, TKXDim1<std::string>& dest, std::int64_t& max_len,
                 std::int64_t n, std::string& emes) {
  emes.clear();
  max_len = 1;
  // Filling a separate vector first lets src and dest be the same object, as dest is not touched
  // until all elements are read.
  TKXDim1<std::string> copy;
  copy.SetLength(src.Length());
  for (std::int64_t i = 0; i < src.Length(); ++i) copy[i] = src[i];
  dest = copy;
  // n is an inclusive index here: with three elements and n = 5 the scan stops at index 2.
  const std::int64_t last = n < dest.High() ? n : dest.High();  // never past the copy
  for (std::int64_t i = 0; i <= last; ++i)
    if (static_cast<std::int64_t>(dest[i].size()) > max_len) max_len = static_cast<std::int64_t>(dest[i].size());
  return true;
}

// --- matrix records -------------------------------------------------------------

bool FreePStrVec(TKXMatBase<std::string>& m, std::int64_t, std::string& emes) {
  const auto r = m.FreeMat();
  emes = r.Msg;
  return r.OK;
}

bool AllocPStrVec(TKXMatBase<std::string>& m, std::int64_t n, std::string& emes) {
  const bool ok = FreePStrVec(m, n, emes);
  // A negative n asks for no storage, so the result of the release is the final one. Otherwise the
  // message of the allocation replaces it.
  if (n < 0) return ok;
  const auto r = m.AllocMat(vec_dims(n));
  emes = r.Msg;
  return r.OK;
}

// Stores s right after position n and lengthens the row by at least one, even when n + 1 lies
// inside it.
bool AddToPStrVec(TKXMatBase<std::string>& m, const std::string& s, std::int64_t n, std::string& emes) {
  TDims lens = m.DimLen;
  // With length 3, n = 3 gives length 4 and n = 5 gives length 6, with s in the last place. With n
  // = 1 the length is 4 and s replaces element 2.
  lens[7] = m.DimLen[7] + 1 > n + 1 ? m.DimLen[7] + 1 : n + 1;
  const auto r = m.ReDimMat(lens);
  emes = r.Msg;
  if (!r.OK) return false;
  if (n >= -1) m.Root[1][1][1][1][1][1][n + 1] = s;
  return true;
}

bool DupePStrVec(const TKXMatBase<std::string>& src, TKXMatBase<std::string>& dest, std::int64_t& max_len,
                 std::int64_t n, std::string& emes) {
  max_len = 1;
  const auto r = src.CopyToNewMat(dest);
  emes = r.Msg;
  if (!r.OK) return false;
  // Without a first row Root[1] down to the strings cannot be followed, so this returns early with
  // max_len at 1.
  if (dest.Root.IsEmpty() || kxdyndim::HasZeroDim(dest.DimLen)) return true;
  const TKXDim1<std::string>& v = dest.Root[1][1][1][1][1][1];
  const std::int64_t last = n < v.High() ? n : v.High();
  // Elements of a matrix row start at index 1, unlike the plain vector version, which scans from
  // 0.
  for (std::int64_t i = 1; i <= last; ++i)
    if (static_cast<std::int64_t>(v[i].size()) > max_len) max_len = static_cast<std::int64_t>(v[i].size());
  return true;
}

bool FreeLongIntArr(TKXMatBase<std::int32_t>& m, std::int64_t, std::int64_t, std::string& emes) {
  const auto r = m.FreeMat();
  emes = r.Msg;
  return r.OK;
}

bool AllocLongIntArr(TKXMatBase<std::int32_t>& m, std::int64_t r, std::int64_t c, std::string& emes) {
  // The old storage goes first, so if AllocMat then fails, the earlier contents are lost. The
  // reported result is that of AllocMat.
  m.FreeMat();
  const auto res = m.AllocMat(TKXMatBase<std::int32_t>::ToDims({r, c}));
  emes = res.Msg;
  return res.OK;
}

// The size parameters are ignored; the copy follows the matrix in src.
bool DupeLongIntArr(const TKXMatBase<std::int32_t>& src, TKXMatBase<std::int32_t>& dest, std::int64_t, std::int64_t,
                    std::string& emes) {
  const auto r = src.CopyToNewMat(dest);
  emes = r.Msg;
  return r.OK;
}

// The old sizes are ignored, since the matrix carries its own lengths in DimLen.
bool ReDimLongIntArr(TKXMatBase<std::int32_t>& m, std::int64_t, std::int64_t, std::int64_t new_r,
                     std::int64_t new_c, std::string& emes) {
  const auto r = m.ReDimMat(TKXMatBase<std::int32_t>::ToDims({new_r, new_c}));
  emes = r.Msg;
  return r.OK;
}

std::int64_t FillCharArrayRange(char16_t* a, std::int64_t high, char16_t value, std::int64_t start,
                                std::int64_t count) {
  // Adjusts start and count in place. From here on count serves as the last index to fill and no
  // longer as a number of elements.
  kxguikit::ClampArrayRange<char16_t>(static_cast<std::int32_t>(high), start, count);
  if (count < start) return -1;
  for (std::int64_t i = start; i <= count; ++i) a[i] = value;
  // One less than the number of elements filled: start 2 and last index 4 write three and return
  // 2. This fits the -1 for an empty range.
  return count - start;
}

}  // namespace kxdynstrucs
