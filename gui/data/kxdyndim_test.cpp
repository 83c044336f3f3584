/*
 * Pins down how TKXMatBase and TMatSummary behave for double, 32-bit integer, string and Boolean
 * elements. Typed tests run one body for all four types, while the plain tests cover rules that
 * depend on the type, such as rounding, wrap-around and text conversion. A matrix is addressed
 * through seven index slots, outermost first, with rows in slot 6 and columns in slot 7, and each
 * storage level has an extra entry 0 in front of its elements. The usual course is to allocate,
 * write through SetValueNx or straight into Root, run an operation, and then compare the TResult,
 * the elements and MatSum, since an operation can report through all three.
 */
#include "gui/data/kxdyndim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gui/data/kxdyndim_test_support.h"

namespace kxdyndim {
namespace {

using testkit::D;

// A distinct non-zero value of each element type for a small number k >= 1.
template <class T>
T val(int k);
// The same k gives recognisably different content per type: k = 2 yields 2.5, 20, "s2" and true.
// The added half is exact in binary, so EXPECT_EQ on doubles is reliable.
template <> double val<double>(int k) { return k + 0.5; }
template <> std::int32_t val<std::int32_t>(int k) { return k * 10; }
template <> std::string val<std::string>(int k) { return "s" + std::to_string(k); }
// Each k >= 1 gives true, so a Boolean run can tell a written element from the default false but
// not two written values from each other.
template <> bool val<bool>(int k) { return k > 0; }

// Empty fixture that exists to carry the element type into the TYPED_TEST bodies as TypeParam.
template <class T>
class MatTyped : public ::testing::Test {};
using testkit::ElemTypes;
TYPED_TEST_SUITE(MatTyped, ElemTypes);

// Follows one matrix through its life: allocate, share, reallocate, allocate with a zero length,
// free twice, allocate again. The order matters, because each step checks what the previous state
// leaves behind.
TYPED_TEST(MatTyped, AllocSharesOnCopyAndReleases) {
  using M = TKXMatBase<TypeParam>;
  M m;
  const TResult r = m.AllocMat(D(1, 1, 1, 1, 1, 3, 4));
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Msg, "");
  EXPECT_EQ(m.DimLen, D(1, 1, 1, 1, 1, 3, 4));
  // Lengths passed as a full seven-slot array leave DimCnt at 0; the dimension count is not
  // derived from them.
  EXPECT_EQ(m.DimCnt, 0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 1, i, j)), TypeParam{});

  M copy = m;  // shares the storage
  copy.SetValueNx(val<TypeParam>(1), D(1, 1, 1, 1, 1, 2, 3));
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 1, 2, 3)), val<TypeParam>(1));

  // A stale count is planted so that the next AllocMat has something to clear. Reallocation gives
  // m new storage and an empty summary, and leaves the storage held by the copy alone.
  m.MatSum.ElmCount = 5;
  ASSERT_TRUE(m.AllocMat(D(1, 1, 1, 1, 1, 1, 2)).OK);
  EXPECT_EQ(m.MatSum, TMatSummary{});
  EXPECT_EQ(copy.GetValueNx(D(1, 1, 1, 1, 1, 2, 3)), val<TypeParam>(1));  // the copy keeps the old data

  ASSERT_TRUE(m.AllocMat(D(1, 1, 1, 1, 1, 0, 4)).OK);  // a zero length leaves no element
  EXPECT_TRUE(m.Root[1][1][1][1][1].IsEmpty());

  EXPECT_TRUE(m.FreeMat().OK);
  EXPECT_TRUE(m.Root.IsEmpty());
  EXPECT_EQ(m.DimLen, D(0, 0, 0, 0, 0, 0, 0));
  // Freeing a matrix that has no storage succeeds, so callers may free without testing first.
  EXPECT_TRUE(m.FreeMat().OK);

  ASSERT_TRUE(m.AllocMatSingleElm().OK);
  EXPECT_EQ(m.DimLen, D(1, 1, 1, 1, 1, 1, 1));
  // A length of 1 is stored as two entries, because indices start at 1 and entry 0 is kept in
  // front.
  EXPECT_EQ(m.Root[1][1][1][1][1][1].Length(), 2);
}

// Asks for 100000 cubed, that is 1e15 elements. Even at one byte each that is about a petabyte, so
// the memory check has to refuse it for all element types.
TYPED_TEST(MatTyped, AllocRefusedByMemoryCheck) {
  TKXMatBase<TypeParam> m;
  ASSERT_TRUE(m.AllocMatSingleElm().OK);
  const TResult r = m.AllocMat(D(1, 1, 1, 1, 100000, 100000, 100000));
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, -1);
  // The message lists the lengths innermost first, the reverse of the order in which D takes them.
  // The amounts after "Required: " depend on type and machine, so the fixed text around them is
  // what gets compared.
  const std::string head = std::string("Not enough memory for ") + kx_type_name<TypeParam> +
                           " array size (100000*100000*100000*1*1*1*1) \r\nRequired: ";
  EXPECT_EQ(r.Msg.substr(0, head.size()), head);
  EXPECT_NE(r.Msg.find(" MB, \r\nAvailable: "), std::string::npos);
  EXPECT_NE(r.Msg.find(" MB. \r\nAlready used: "), std::string::npos);
  // A refused allocation does not bring the earlier single element back: the matrix ends up
  // without storage and with zero lengths.
  EXPECT_TRUE(m.Root.IsEmpty());
  EXPECT_EQ(m.DimLen, D(0, 0, 0, 0, 0, 0, 0));
}

TEST(MatAllocTest, MemNeeded) {
  const TDims ones = D(1, 1, 1, 1, 1, 1, 1);
  // With one element the numeric types share a part of 400 bytes and add their element size: 400 +
  // 8, 400 + 4 and 400 + 1. Strings start from a much larger figure.
  EXPECT_EQ(TKXMatBase<double>::MemNeeded(ones), 408);
  EXPECT_EQ(TKXMatBase<std::int32_t>::MemNeeded(ones), 404);
  EXPECT_EQ(TKXMatBase<bool>::MemNeeded(ones), 401);
  EXPECT_EQ(TKXMatBase<std::string>::MemNeeded(ones), 792);
  EXPECT_EQ(TKXMatBase<double>::MemNeeded(D(1, 1, 1, 1, 1, 2, 3)), 428);
}

// Unlike AllocMat and FreeMat, this pair replaces just the storage. DimCnt and MatSum survive the
// allocation, and DimLen survives the release, which produces the state of lengths without storage
// used at the end.
TEST(MatAllocTest, RealKXMatKeepsCountAndSummary) {
  TKXMatBase<double> m;
  m.DimCnt = 3;
  m.MatSum.ElmCount = 9;
  std::string msg = "x";
  EXPECT_TRUE(AllocRealKXMat(m, D(1, 1, 1, 1, 2, 2, 2), msg));
  EXPECT_EQ(msg, "");
  EXPECT_EQ(m.DimCnt, 3);
  EXPECT_EQ(m.MatSum.ElmCount, 9);
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 2, 2, 2)), 0.0);
  EXPECT_TRUE(FreeRealKXMat(m, msg));
  EXPECT_TRUE(m.Root.IsEmpty());
  EXPECT_EQ(m.DimLen, D(1, 1, 1, 1, 2, 2, 2));
  // Lengths without storage: the walks find nothing instead of failing.
  EXPECT_EQ(m.TestZeroMat().Code, 0);
  TKXMatBase<double> dest;
  EXPECT_TRUE(m.CopyToMat(dest).OK);
  EXPECT_EQ(dest.GetValueNx(D(1, 1, 1, 1, 2, 2, 2)), 0.0);
}

// Checks that the various ways to address an element reach the same storage. Nx forms take the
// indices outermost first, Rx forms innermost first, so (1,1,1,1,1,2,3) and (3,2,1,1,1,1,1) are
// one element.
TYPED_TEST(MatTyped, ElementAccessOrdersAndSlices) {
  using M = TKXMatBase<TypeParam>;
  M m;
  ASSERT_TRUE(m.AllocMat(M::ToDims({3, 4})).OK);
  m.SetValueNx(val<TypeParam>(7), D(1, 1, 1, 1, 1, 2, 3));
  EXPECT_EQ(m.GetValueRx(D(3, 2, 1, 1, 1, 1, 1)), val<TypeParam>(7));
  TDims32 n32, r32;
  n32.v = {1, 1, 1, 1, 1, 2, 3};
  r32.v = {3, 2, 1, 1, 1, 1, 1};
  EXPECT_EQ(m.GetValueNx(n32), val<TypeParam>(7));
  EXPECT_EQ(m.GetValueRx(r32), val<TypeParam>(7));
  m.SetValueRx(val<TypeParam>(2), r32);
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 1, 2, 3)), val<TypeParam>(2));

  // A slice is the matrix's own row, whatever the index of slot 7.
  TKXDim1<TypeParam> row = m.GetD1Nx(D(1, 1, 1, 1, 1, 2, 9));
  row[4] = val<TypeParam>(3);
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 1, 2, 4)), val<TypeParam>(3));
  // A slice that spans a slot ignores the index given for it. The seven-dimensional slice spans
  // them all, so even nines are accepted and the result is Root itself.
  EXPECT_TRUE(m.GetD7Nx(D(9, 9, 9, 9, 9, 9, 9)).SameStorage(m.Root));
  // The pair after the index array replaces one slot: 0 means that nothing is replaced, so the 5
  // is ignored, while 6, 3 selects row 3.
  EXPECT_TRUE(m.GetD1Nx(D(1, 1, 1, 1, 1, 1, 1), 0, 5).SameStorage(m.GetD1Nx(D(1, 1, 1, 1, 1, 1, 1))));
  EXPECT_TRUE(m.GetD1Nx(D(1, 1, 1, 1, 1, 1, 1), 6, 3).SameStorage(m.GetD1Nx(D(1, 1, 1, 1, 1, 3, 1))));
  EXPECT_TRUE(m.GetD2Nx(D(1, 1, 1, 1, 1, 5, 5)).SameStorage(m.FirstD2Val().Val2));
  EXPECT_EQ(m.GetD1Val(D(1, 1, 1, 1, 1, 2, 9)).Val1[4], val<TypeParam>(3));

  // Replaced index and skipped slot.
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 1, 1, 3), 6, 2), val<TypeParam>(2));
  M v;  // a 1-dimensional matrix of length 4: skipping slot 6 reaches element j
  ASSERT_TRUE(v.AllocMat(M::ToDims({4})).OK);
  v.SetValueNx(val<TypeParam>(5), D(1, 1, 1, 1, 1, 1, 4));
  // Three arguments skip a slot: the other six indices move towards the inner end and a 1 fills
  // the front. Dropping the 3 in slot 6 leaves 4 as the innermost index.
  EXPECT_EQ(v.GetValueNx(D(1, 1, 1, 1, 1, 3, 4), 6), val<TypeParam>(5));
  v.SetValueNx(val<TypeParam>(6), D(1, 1, 1, 1, 1, 4, 2), 7);  // skipping slot 7 reaches element i
  EXPECT_EQ(v.GetValueNx(D(1, 1, 1, 1, 1, 1, 4)), val<TypeParam>(6));

  // Guarded forms on a matrix without storage.
  M none;
  // GetValue, SetValue and AddValue tolerate missing storage: the read gives the default value and
  // the writes do nothing, without allocating.
  EXPECT_EQ(none.GetValue(D(1, 1, 1, 1, 1, 1, 1)), TypeParam{});
  none.SetValue(val<TypeParam>(1), D(1, 1, 1, 1, 1, 1, 1));
  none.AddValue(val<TypeParam>(1), D(1, 1, 1, 1, 1, 1, 1));
  EXPECT_TRUE(none.Root.IsEmpty());
}

// The holders wrap a slice of the matrix and not a copy of it, so a write through Val1 shows up in
// the matrix. An index beyond the rows, or a matrix without storage, gives an empty holder instead
// of an error.
TEST(MatSliceTest, ValueHolders) {
  using M = TKXMatBase<double>;
  M v;
  ASSERT_TRUE(v.AllocMat(M::ToDims({4})).OK);
  auto h = v.FirstD1Val();
  // Four elements plus entry 0 make a length of 5.
  ASSERT_EQ(h.Val1.Length(), 5);
  h.Val1[2] = 7.0;
  EXPECT_EQ(v.GetValueNx(D(1, 1, 1, 1, 1, 1, 2)), 7.0);
  auto h2 = v.FirstD2Val();
  ASSERT_EQ(h2.Val2.Length(), 2);
  EXPECT_TRUE(h2.Val2[1].SameStorage(h.Val1));
  EXPECT_TRUE(M::GetD1Val(1, h2.Val2).Val1.SameStorage(h.Val1));
  EXPECT_TRUE(M::GetD1Val(9, h2.Val2).Val1.IsEmpty());
  M g;
  ASSERT_TRUE(g.AllocMat(M::ToDims({3, 4})).OK);
  EXPECT_EQ(g.FirstD2Val().Val2.Length(), 4);
  EXPECT_EQ(g.FirstD3Val().Val3.Length(), 2);
  EXPECT_TRUE(g.GetD1Val(D(1, 1, 1, 1, 1, 2, 9)).Val1.SameStorage(g.GetD1Nx(D(1, 1, 1, 1, 1, 2, 1))));
  EXPECT_TRUE(g.GetD1Val(D(1, 1, 1, 1, 1, 5, 1)).Val1.IsEmpty());  // beyond the rows
  M none;
  EXPECT_TRUE(none.FirstD1Val().Val1.IsEmpty());
  EXPECT_TRUE(none.GetD3Val(D(1, 1, 1, 1, 1, 1, 1)).Val3.IsEmpty());
}

TEST(MatAccessTest, BadDimNumbersRaise) {
  TKXMatBase<double> m;
  ASSERT_TRUE(m.AllocMatSingleElm().OK);
  const TDims one = D(1, 1, 1, 1, 1, 1, 1);
  // 0 and 8 lie just outside the valid slots 1 to 7. The wording tells which overload refused:
  // SkipDimNo for the three-argument read, DimNo for the four-argument write.
  for (int s : {0, 8}) {
    try {
      m.GetValueNx(one, static_cast<TDimNo>(s));
      FAIL() << s;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Unsupported SkipDimNo " + std::to_string(s));
    }
    try {
      m.SetValueNx(1.0, one, static_cast<TDimNo>(s), 1);
      FAIL() << s;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Unsupported DimNo " + std::to_string(s));
    }
  }
  try {
    // A one-dimensional slice already spans slot 7, so that slot cannot be replaced as well.
    m.GetD1Nx(one, 7, 1);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Unsupported DimNoExt 7");
  }
}

// Adding means something different per type: integers wrap from the largest to the smallest value,
// strings append, and Booleans combine as a logical or, so adding false does not clear true.
TEST(MatAccessTest, AddRules) {
  TKXMatBase<std::int32_t> i;
  ASSERT_TRUE(i.AllocMatSingleElm().OK);
  const TDims one = D(1, 1, 1, 1, 1, 1, 1);
  i.SetValueNx(std::numeric_limits<std::int32_t>::max(), one);
  i.AddValueNx(1, one);
  EXPECT_EQ(i.GetValueNx(one), std::numeric_limits<std::int32_t>::min());
  TKXMatBase<std::string> s;
  ASSERT_TRUE(s.AllocMatSingleElm().OK);
  s.SetValueNx("ab", one);
  s.AddValue("c", one);
  EXPECT_EQ(s.GetValueNx(one), "abc");
  TKXMatBase<bool> b;
  ASSERT_TRUE(b.AllocMatSingleElm().OK);
  b.AddValueNx(true, one);
  EXPECT_TRUE(b.GetValueNx(one));
  b.AddValueNx(false, one);
  EXPECT_TRUE(b.GetValueNx(one));
  TKXMatBase<double> d;
  ASSERT_TRUE(d.AllocMatSingleElm().OK);
  d.AddValueNx(1.5, one, 7);
  // With all indices 1, skipping slot 7 and replacing slot 3 by 1 both land on the single element,
  // hence 1.5 + 1.0.
  d.AddValueNx(1.0, one, 3, 1);
  EXPECT_EQ(d.GetValueNx(one), 2.5);
}

// --- conversions -----------------------------------------------------------------

TEST(MatConvertTest, AsStringAndNumbers) {
  using MD = TKXMatBase<double>;
  struct Case {
    double v;
    const char* text;
  };
  // Doubles are shown with up to 15 significant digits. The plain form ends where a sixteenth
  // digit would be needed, so 123456789012345 is plain but 1e15 is not; on the small side 0.0001
  // is plain and 0.00001 turns into 1E-5.
  for (const Case& c : {Case{0.5, "0.5"}, Case{0, "0"}, Case{1e20, "1E20"}, Case{0.00001, "1E-5"},
                        Case{2.75, "2.75"}, Case{1e10, "10000000000"}, Case{-1.5e-7, "-1.5E-7"},
                        Case{0.0001, "0.0001"}, Case{123456789012345.0, "123456789012345"},
                        Case{1e15, "1E15"}, Case{1.0 / 3, "0.333333333333333"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MD::AsString(c.v), c.text);
  }
  // True is "-1" as text but 1.0 as a number, so text and numeric conversions of a Boolean must
  // not be mixed.
  EXPECT_EQ(TKXMatBase<bool>::AsString(true), "-1");
  EXPECT_EQ(TKXMatBase<bool>::AsString(false), "0");
  EXPECT_EQ(TKXMatBase<std::int32_t>::AsString(-42), "-42");
  EXPECT_EQ(TKXMatBase<std::string>::AsString("x y"), "x y");

  // Conversion cuts towards zero. The next two results equal the low 32 bits of the 64-bit
  // conversion: 2147483648 has just bit 31 set, which is the smallest integer, and NaN becomes the
  // smallest 64-bit value, whose low half is 0.
  EXPECT_EQ(MD::AsInteger(-2.7), -2);
  EXPECT_EQ(MD::AsInteger(2147483648.0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(MD::AsInteger(std::nan("")), 0);
  EXPECT_EQ(MD::AsInt64(std::nan("")), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(MD::AsInt64(1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(TKXMatBase<std::int32_t>::AsInt64(-1), -1);
  EXPECT_EQ(TKXMatBase<bool>::AsDouble(true), 1.0);
  // 16777217 is 2^24 + 1, the first whole number that single precision cannot hold, so it rounds
  // to its even neighbour.
  EXPECT_EQ(TKXMatBase<std::int32_t>::AsSingle(16777217), 16777216.0f);

  using MS = TKXMatBase<std::string>;
  struct IntCase {
    const char* text;
    std::int32_t value;
  };
  // Text that cannot be read as a whole gives 0 rather than an error. Leading blanks are accepted
  // and trailing ones are not; "2147483648" fails here for its range and succeeds below as a
  // 64-bit value.
  for (const IntCase& c : {IntCase{"255", 255}, IntCase{"$FF", 255}, IntCase{"0xff", 255}, IntCase{" 255", 255},
                           IntCase{"255 ", 0}, IntCase{"25a", 0}, IntCase{"", 0}, IntCase{"-12", -12},
                           IntCase{"2147483648", 0}, IntCase{"x10", 16}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MS::AsInteger(c.text), c.value);
  }
  EXPECT_EQ(MS::AsInt64("2147483648"), 2147483648LL);
  struct RealCase {
    const char* text;
    double value;
  };
  // Real numbers accept blanks on both sides, unlike integers. The decimal sign is a point, so
  // "1,5" is unreadable and gives 0.
  for (const RealCase& c : {RealCase{" -1.5e2 ", -150.0}, RealCase{"1,5", 0.0}, RealCase{"", 0.0},
                            RealCase{".5", 0.5}, RealCase{"1e", 0.0}, RealCase{"abc", 0.0}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MS::AsDouble(c.text), c.value);
  }
  EXPECT_EQ(MS::AsSingle("0.1"), 0.1f);
}

// --- summary ---------------------------------------------------------------------

TKXMatBase<double> real_vec(std::initializer_list<double> values) {
  TKXMatBase<double> m;
  m.AllocMat(TKXMatBase<double>::ToDims({static_cast<std::int64_t>(values.size())}));
  std::int64_t j = 1;
  for (double v : values) m.Root[1][1][1][1][1][1][j++] = v;
  return m;
}

TEST(MatSummaryTest, IncSummaryRecord) {
  TMatSummary s;
  s.IncSummary(5.0);
  EXPECT_EQ(s.ElmCount, 1);
  EXPECT_EQ(s.PosCount, 1);
  EXPECT_EQ(s.NonZeroCount, 1);
  EXPECT_EQ(s.PosCountS, 1);
  EXPECT_EQ(s.NonZeroCountS, 1);
  EXPECT_EQ(s.MatTotPos, 5.0);
  EXPECT_EQ(s.MaxValue, 5.0);
  // The limits of a cleared record start at 0, so 5.0 raises the maximum but does not lower the
  // minimum.
  EXPECT_EQ(s.MinValue, 0.0);
  EXPECT_EQ(s.SmallestPosAbsVal, 0.0);
  s.Clear();
  EXPECT_EQ(s, TMatSummary{});
  // The marker counts as a value of its own kind: it enters NaNCount and the non-zero count, but
  // neither the positive count nor the maximum.
  s.IncSummary(kNaNMarker);
  EXPECT_EQ(s.NaNCount, 1);
  EXPECT_EQ(s.NonZeroCountS, 1);
  EXPECT_EQ(s.PosCount, 0);
  EXPECT_EQ(s.MaxValue, 0.0);
  s.Clear();
  s.IncSummary(-100.0);
  s.IncSummary(-99.999);
  EXPECT_EQ(s.NSignChange, 1);
  EXPECT_EQ(s.NegCount, 2);
  s.Clear();
  // A real NaN is treated differently from kNaNMarker: it is counted as a zero and stays out of
  // the totals.
  s.IncSummary(std::nan(""));
  EXPECT_EQ(s.ElmCount, 1);
  EXPECT_EQ(s.ZeroCount, 1);
  EXPECT_EQ(s.ZeroCountS, 1);
  EXPECT_EQ(s.MatTotPos, 0.0);
}

TEST(MatSummaryTest, UpdateMatSummaryCases) {
  {
    auto m = real_vec({kNaNMarker});
    ASSERT_TRUE(m.UpdateMatSummary().OK);
    const TMatSummary& s = m.MatSum;
    EXPECT_EQ(s.ElmCount, 1);
    EXPECT_EQ(s.NaNCount, 1);
    EXPECT_EQ(s.NonZeroCount, 1);
    EXPECT_EQ(s.NonZeroCountS, 1);
    // When the marker is the sole value, the totals and smallest values carry it on, while the
    // extremes stay 0.
    for (double x : {s.MatTotPos, s.MatTot, s.MatTotAbs, s.SmallestPosAbsVal, s.SmallestAbsValue})
      EXPECT_EQ(x, kNaNMarker);
    EXPECT_EQ(s.PosCount, 0);
    EXPECT_EQ(s.MaxValue, 0.0);
    EXPECT_EQ(s.MinValue, 0.0);
    EXPECT_EQ(s.LargestAbsValue, 0.0);
  }
  {
    auto m = real_vec({0.0, 0.0, -0.0});
    ASSERT_TRUE(m.UpdateMatSummary().OK);
    EXPECT_EQ(m.MatSum.ElmCount, 3);
    EXPECT_EQ(m.MatSum.ZeroCount, 3);
    EXPECT_EQ(m.MatSum.ZeroCountS, 3);
    EXPECT_EQ(m.MatSum.MaxValue, 0.0);
  }
  {
    // The counts ending in S match the values as seen in single precision: 1e-50 vanishes to zero
    // there, while 1e39 lies beyond the range but still counts as positive.
    auto m = real_vec({1.0e-50, 1.0e39});
    ASSERT_TRUE(m.UpdateMatSummary().OK);
    EXPECT_EQ(m.MatSum.PosCount, 2);
    EXPECT_EQ(m.MatSum.ZeroCountS, 1);
    EXPECT_EQ(m.MatSum.PosCountS, 1);
  }
  struct Ext {
    std::initializer_list<double> v;
    double largest, smallest;
  };
  // Extremes are chosen by magnitude but keep their sign, so {-3, -7} gives -7 as largest and -3
  // as smallest. On equal magnitudes the negative value, first in these lists, is returned for
  // both.
  for (const Ext& c : {Ext{{-5.0, 5.0}, -5.0, -5.0}, Ext{{-2.0, 2.0}, -2.0, -2.0}, Ext{{3.0, 7.0}, 7.0, 3.0},
                       Ext{{-3.0, -7.0}, -7.0, -3.0}}) {
    auto m = real_vec(c.v);
    ASSERT_TRUE(m.UpdateMatSummary().OK);
    EXPECT_EQ(m.MatSum.LargestAbsValue, c.largest);
    EXPECT_EQ(m.MatSum.SmallestAbsValue, c.smallest);
  }
  auto m = real_vec({3.0, 7.0});
  ASSERT_TRUE(m.UpdateMatSummary().OK);
  EXPECT_EQ(m.MatSum.SmallestNegAbsVal, 0.0);
  // The whole-matrix pass finds 3.0 as the smallest positive value, although a cleared record
  // starts at 0. IncMatSummary then continues from the stored summary instead of starting over.
  EXPECT_EQ(m.MatSum.SmallestPosAbsVal, 3.0);
  EXPECT_EQ(m.MatSum.MatTotNeg, 0.0);
  EXPECT_EQ(m.MatSum.MatTotAbs, 10.0);
  m.IncMatSummary(1.0);
  EXPECT_EQ(m.MatSum.ElmCount, 3);
}

// Missing storage is an error for UpdateMatSummary but a plain "all zero" for TestZeroMat. The
// failure carries Code 0, so callers must look at OK and not at Code.
TYPED_TEST(MatTyped, SummaryAndZeroTest) {
  TKXMatBase<TypeParam> m;
  TResult r = m.UpdateMatSummary();
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Msg, "Unexpected Nil Pointer");
  r = m.TestZeroMat();
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Code, 0);

  ASSERT_TRUE(m.AllocMat(D(1, 1, 1, 1, 1, 2, 3)).OK);
  r = m.TestZeroMat();
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Msg, "");
  m.SetValueNx(val<TypeParam>(1), D(1, 1, 1, 1, 1, 2, 3));
  r = m.TestZeroMat();
  EXPECT_TRUE(r.OK);
  // Code is the innermost index of the first non-zero element, here column 3, and not its running
  // position, which would be 6. Msg holds the full address.
  EXPECT_EQ(r.Code, 3);
  EXPECT_EQ(r.Msg, "First non-zero at 1x1x1x1x1x2x3");
  r = m.UpdateMatSummary();
  EXPECT_TRUE(r.OK);
  if constexpr (std::is_same_v<TypeParam, double>) {
    EXPECT_EQ(m.MatSum.ElmCount, 6);
    EXPECT_EQ(m.MatSum.ZeroCount, 5);
  } else {
    // For types other than double the update succeeds but leaves the summary empty.
    EXPECT_EQ(m.MatSum, TMatSummary{});
  }
  ASSERT_TRUE(m.AllocMat(D(1, 1, 1, 1, 1, 0, 3)).OK);
  EXPECT_TRUE(m.UpdateMatSummary().OK);
  EXPECT_EQ(m.MatSum, TMatSummary{});
}

// The zero test compares by value, so -0.0 passes as zero. NaN does not, although IncSummary
// counts it among the zeros.
TEST(MatSummaryTest, MinusZeroIsZero) {
  auto m = real_vec({0.0, -0.0});
  EXPECT_EQ(m.TestZeroMat().Code, 0);
  auto n = real_vec({0.0, std::nan("")});
  EXPECT_EQ(n.TestZeroMat().Code, 2);
}

// --- fill, scale and tiny values ---------------------------------------------------

TYPED_TEST(MatTyped, FillMatAndFrame) {
  TKXMatBase<TypeParam> m;
  TResult r = m.FillMat(val<TypeParam>(1));
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg, "Unexpected Nil Pointer");
  // The length of 2 in slot 4 makes sure that the fill also walks the outer dimensions.
  ASSERT_TRUE(m.AllocMat(D(1, 1, 1, 2, 1, 2, 3)).OK);
  m.MatSum.ElmCount = 7;
  r = m.FillMat(val<TypeParam>(2));
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(m.MatSum, TMatSummary{});
  for (int a = 1; a <= 2; ++a)
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(m.GetValueNx(D(1, 1, 1, a, 1, i, j)), val<TypeParam>(2));
  EXPECT_EQ(m.Root[1][1][1][1][1][1][0], TypeParam{});  // entry 0 stays unused

  ASSERT_TRUE(m.AllocMat(D(1, 1, 1, 1, 1, 0, 3)).OK);
  // The stale count shows that operations on a matrix with a zero length still clear the summary,
  // even though there is no element to change.
  m.MatSum.ElmCount = 7;
  for (const TResult& z : {m.FillMat(val<TypeParam>(1)), m.ScaleMat(2.0), m.ConvertTiny(toZeroToTiny, val<TypeParam>(1))}) {
    EXPECT_TRUE(z.OK);
    EXPECT_EQ(z.Code, 0);
  }
  EXPECT_EQ(m.MatSum, TMatSummary{});
}

TEST(MatFillTest, ScaleMat) {
  TKXMatBase<std::int32_t> i;
  ASSERT_TRUE(i.AllocMat(i.ToDims({4})).OK);
  const std::int32_t in[] = {5, 7, -5, 3};
  for (int k = 0; k < 4; ++k) i.Root[1][1][1][1][1][1][k + 1] = in[k];
  ASSERT_TRUE(i.ScaleMat(0.5).OK);
  // Integers are rounded to the nearest even number on a half: 2.5 gives 2, 3.5 gives 4, -2.5
  // gives -2 and 1.5 gives 2.
  const std::int32_t out[] = {2, 4, -2, 2};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(i.Root[1][1][1][1][1][1][k + 1], out[k]);

  auto d = real_vec({1.5, 1e308});
  ASSERT_TRUE(d.ScaleMat(10).OK);
  EXPECT_EQ(d.Root[1][1][1][1][1][1][1], 15.0);
  // Overflow in a double becomes infinity and is not reported as an error.
  EXPECT_TRUE(std::isinf(d.Root[1][1][1][1][1][1][2]));

  TKXMatBase<std::string> s;
  ASSERT_TRUE(s.AllocMat(s.ToDims({2, 2})).OK);
  s.SetValueNx("a", D(1, 1, 1, 1, 1, 1, 1));
  TResult r = s.ScaleMat(2);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Msg, "Unsupported type string");
  EXPECT_EQ(s.GetValueNx(D(1, 1, 1, 1, 1, 1, 1)), "a");
  TKXMatBase<bool> b;
  ASSERT_TRUE(b.AllocMatSingleElm().OK);
  EXPECT_EQ(b.ScaleMat(2).Msg, "Unsupported type Boolean");
}

TEST(MatFillTest, ConvertTiny) {
  auto row = [](const TKXMatBase<double>& m, int k) { return m.Root[1][1][1][1][1][1][k]; };
  auto m = real_vec({0.0, -1.0e-12, 5.0e-11, 1.0e-10, -3.0});
  TResult r = m.ConvertTiny(toZeroToTiny, 1.0e-10);
  // Code counts changed elements. The first three lie below the limit in magnitude and are raised
  // to it, losing their sign; the fourth equals the limit already and is not counted.
  EXPECT_EQ(r.Code, 3);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(row(m, k), 1.0e-10);
  EXPECT_EQ(row(m, 5), -3.0);

  m = real_vec({0.0, -1.0e-12, 5.0e-11, 1.0e-10, -3.0});
  // Towards zero the sign of the limit does not matter and the limit itself is included: the
  // second to fourth elements change, and the first was zero before.
  r = m.ConvertTiny(toTinyToZero, -1.0e-10);
  EXPECT_EQ(r.Code, 3);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(row(m, k), 0.0);
  EXPECT_EQ(row(m, 5), -3.0);

  m = real_vec({0.0, -1.0});
  // Towards the tiny value a negative limit is not made positive, so nothing falls below it.
  EXPECT_EQ(m.ConvertTiny(toZeroToTiny, -1.0e-10).Code, 0);

  TKXMatBase<std::string> s;
  auto load = [&] {
    s.AllocMat(s.ToDims({4}));
    const char* in[] = {"apple", "", "M", "Zebra"};
    for (int k = 0; k < 4; ++k) s.Root[1][1][1][1][1][1][k + 1] = in[k];
  };
  load();
  // Strings are compared without regard to case, so "M" equals the limit: it is kept on the way up
  // but emptied on the way down. The empty string plays the part of zero.
  EXPECT_EQ(s.ConvertTiny(toZeroToTiny, "m").Code, 2);
  const char* up[] = {"m", "m", "M", "Zebra"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.Root[1][1][1][1][1][1][k + 1], up[k]);
  load();
  EXPECT_EQ(s.ConvertTiny(toTinyToZero, "m").Code, 2);
  const char* down[] = {"", "", "", "Zebra"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.Root[1][1][1][1][1][1][k + 1], down[k]);

  TKXMatBase<bool> b;
  ASSERT_TRUE(b.AllocMat(b.ToDims({3})).OK);
  b.Root[1][1][1][1][1][1][2] = true;
  // These calls build on each other: false changes nothing, true then sets the two false elements,
  // and the last call finds three true elements to clear.
  EXPECT_EQ(b.ConvertTiny(toZeroToTiny, false).Code, 0);
  EXPECT_EQ(b.ConvertTiny(toZeroToTiny, true).Code, 2);
  EXPECT_EQ(b.ConvertTiny(toTinyToZero, false).Code, 0);
  EXPECT_EQ(b.ConvertTiny(toTinyToZero, true).Code, 3);

  TKXMatBase<std::int32_t> i;
  ASSERT_TRUE(i.AllocMat(i.ToDims({3})).OK);
  i.Root[1][1][1][1][1][1][2] = -2;
  i.Root[1][1][1][1][1][1][3] = 5;
  // The 0 and the -2 are both smaller than 3 in magnitude and become 3, while 5 stays.
  EXPECT_EQ(i.ConvertTiny(toZeroToTiny, 3).Code, 2);
  EXPECT_EQ(i.Root[1][1][1][1][1][1][2], 3);
}

}  // namespace
}  // namespace kxdyndim
