/*
 * Builds small matrices with known contents, runs the whole-matrix operations on them and checks
 * the elements, the shape and the TResult that come back. The helpers at the top fill and read the
 * last two of seven dimensions, with 1-based indexes, so a 2 x 3 matrix has the lengths
 * 1,1,1,1,1,2,3. Typed tests run the same body for several element types, while the plain tests
 * pin down arithmetic, ordering and error texts of one type. Many tests reuse a matrix from one
 * check to the next, so the order of the calls within a test matters. The decimal separator is
 * process-wide state, which the test that changes it must put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/data/kxdyndim.h"
#include "gui/data/kxdyndim_test_support.h"
#include "gui/support/commonfunc_wrappers.h"
#include "platform/rtl/sysutils.h"

namespace kxdyndim {
namespace {

using testkit::D;

// A rows x cols matrix with a(i, j) = f(i, j).
template <class T, class F>
TKXMatBase<T> grid(std::int64_t rows, std::int64_t cols, F f) {
  // The allocation result is not checked here, so callers should pass lengths that can be
  // allocated. ToDims puts the two lengths in dimensions 6 and 7, which is why the writes below
  // use 1 for the first five indexes.
  TKXMatBase<T> m;
  m.AllocMat(TKXMatBase<T>::ToDims({rows, cols}));
  for (std::int64_t i = 1; i <= rows; ++i)
    for (std::int64_t j = 1; j <= cols; ++j) m.SetValueNx(f(i, j), D(1, 1, 1, 1, 1, i, j));
  return m;
}
template <class T>
T at(const TKXMatBase<T>& m, std::int64_t i, std::int64_t j) {
  return m.GetValueNx(D(1, 1, 1, 1, 1, i, j));
}
// The trailing space keeps the names apart once a string reduction joins them, so the order of
// joining can be read from the result.
std::string name(std::int64_t i, std::int64_t j) { return std::to_string(i) + std::to_string(j) + " "; }

// Declared without a body, so a new element type needs its own specialization before the typed
// tests can link. For k of 1 or more the numeric and string values differ from TypeParam{}. For
// bool only odd k does, so an even k cannot tell a written element from an untouched one.
template <class T>
T value_for(int k);
template <>
double value_for<double>(int k) {
  return k + 0.5;
}
template <>
std::int32_t value_for<std::int32_t>(int k) {
  return k * 10;
}
template <>
std::string value_for<std::string>(int k) {
  return "s" + std::to_string(k);
}
template <>
bool value_for<bool>(int k) {
  return k % 2 == 1;
}

// The bodies can use only value_for, TypeParam{} and equality for their data, because the same
// code must compile for double, integer, string and bool elements.
template <class T>
class OpsTyped : public ::testing::Test {};
using testkit::ElemTypes;
TYPED_TEST_SUITE(OpsTyped, ElemTypes);

// --- conditional and callback updates ----------------------------------------------

TYPED_TEST(OpsTyped, WalkOrderAndFrame) {
  using M = TKXMatBase<TypeParam>;
  // A default-constructed matrix has no root array, so the walk must fail before it calls the
  // function.
  M none;
  TResult r = none.UpdateMat(typename M::TUpdateMatFunc([](const TDims&, TypeParam v) { return v; }));
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg, "Unexpected Nil Pointer");

  M m = grid<TypeParam>(2, 3, [](std::int64_t, std::int64_t) { return TypeParam{}; });
  std::vector<std::int64_t> seen;
  r = m.UpdateMat(typename M::TUpdateMatFunc([&](const TDims& ix, TypeParam) {
    EXPECT_EQ(ix[5], 1);
    seen.push_back(ix[6] * 10 + ix[7]);
    // The size is read after the push, so the n-th visited element receives value_for(n). Element
    // (2, 1) is visited fourth and must therefore hold value_for(4), which ties each returned
    // value to the index it was computed for.
    return value_for<TypeParam>(static_cast<int>(seen.size()));
  }));
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{11, 12, 13, 21, 22, 23}));
  EXPECT_EQ(at(m, 2, 1), value_for<TypeParam>(4));

  seen.clear();
  // In this form the index frame stays at 1 in its last slot and the running last index arrives
  // separately as k. Code that reads ix[7] here would see 1 for each element.
  m.ProcessMat(typename M::TProcessMatLastDimValProc([&](const TDims& ix, std::int64_t k, TypeParam) {
    EXPECT_EQ(ix[7], 1);
    seen.push_back(ix[6] * 10 + k);
  }));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{11, 12, 13, 21, 22, 23}));

  // An EAbort at the third element ends the walk quietly.
  M n = grid<TypeParam>(2, 3, [](std::int64_t, std::int64_t) { return TypeParam{}; });
  int calls = 0;
  r = n.UpdateMat(typename M::TUpdateMatLastDimFunc([&](const TDims&, std::int64_t, TypeParam v) {
    // Throwing on the third call leaves the first two results in place: (1, 1) and (1, 2) are
    // written and (1, 3) keeps its default. The walk still reports OK with code 0, so a caller
    // cannot learn from the result that it ended early.
    if (++calls == 3) throw EAbort();
    (void)v;
    return value_for<TypeParam>(1);
  }));
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(at(n, 1, 2), value_for<TypeParam>(1));
  EXPECT_EQ(at(n, 1, 3), TypeParam{});

  M z;
  // A zero length is a valid shape, unlike a missing root: the walk succeeds and has no row to
  // visit.
  z.AllocMat(M::ToDims({0, 3}));
  calls = 0;
  r = z.ProcessMat(typename M::TProcessMatLastDimProc([&](const TDims&, TKXDim1<TypeParam>&) { ++calls; }));
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(calls, 0);
}

TEST(UpdateMatTest, SlicesAndVectors) {
  using M = TKXMatBase<double>;
  M m;
  ASSERT_TRUE(m.AllocMat(M::ToDims({2, 3, 4})).OK);
  int d2 = 0, d1 = 0, v = 0;
  // The lengths 2, 3, 4 land in dimensions 5, 6 and 7, so there are 2 slices, 2 * 3 = 6 rows and
  // 24 values. Array lengths are one more than the dimension because slot 0 is allocated but not
  // part of the matrix, hence 4 and 5 below.
  m.ProcessMat(M::TProcessMatDim2Proc([&](const TDims& ix, const TKXDim2<double>& s) {
    ++d2;
    EXPECT_EQ(ix[5], d2);
    EXPECT_EQ(s.Length(), 4);
    EXPECT_EQ(s[1].Length(), 5);
    // The slice is a const reference, yet the write reaches the matrix, because const covers the
    // handle and not the elements it shares. One positive element in each of the two slices gives
    // the PosCount of 2 checked below.
    s[1][1] = 1.0;
  }));
  m.ProcessMat(M::TProcessMatLastDimProc([&](const TDims&, TKXDim1<double>&) { ++d1; }));
  m.ProcessMat(M::TProcessMatLastDimValProc([&](const TDims&, std::int64_t, double) { ++v; }));
  EXPECT_EQ(d2, 2);
  EXPECT_EQ(d1, 6);
  EXPECT_EQ(v, 24);
  EXPECT_EQ(m.MatSum.PosCount, 2);  // recomputed after the slice walk

  // A procedure that repoints its variable leaves the matrix its own row.
  M r = grid<double>(1, 3, [](std::int64_t, std::int64_t) { return 0.0; });
  // The two writes go through the shared row and so reach the matrix. Assigning to row afterwards
  // changes only the handle given to the procedure, so the stored row keeps length 4, that is
  // three columns plus slot 0, and not 9.
  r.ProcessMat(M::TProcessMatLastDimProc([&](const TDims&, TKXDim1<double>& row) {
    row[1] = 7;
    row[2] = 8;
    TKXDim1<double> other;
    other.SetLength(9);
    row = other;
  }));
  EXPECT_EQ(r.Root[1][1][1][1][1][1].Length(), 4);
  EXPECT_EQ(at(r, 1, 1), 7.0);
  EXPECT_EQ(at(r, 1, 2), 8.0);
}

TEST(UpdateMatTest, ComparisonTable) {
  {
    auto m = grid<double>(1, 5, [](std::int64_t, std::int64_t j) {
      const double v[] = {2, -2, 0, -0.0, std::nan("")};
      return v[j - 1];
    });
    // Each call edits the same matrix, so the later counts depend on this one: both 2 and -2 match
    // by absolute value and become 9.
    EXPECT_EQ(m.UpdateMat(coEQ, csAbs, 2.0, 9.0).Code, 2);
    // Zero and negative zero compare equal, so both count as matches.
    EXPECT_EQ(m.UpdateMat(coEQ, csSigned, 0.0, 0.0).Code, 2);
    EXPECT_EQ(m.UpdateMat(coLT, csSigned, std::nan(""), 1.0).Code, 0);
    // Only the elements are made absolute, not the comparison value. The elements are now 9, 9, 0,
    // -0 and NaN, and four of them exceed -1. Had -1 been turned into 1, only the two nines would
    // count.
    EXPECT_EQ(m.UpdateMat(coGT, csAbs, -1.0, 1.0).Code, 4);  // the NaN is never replaced
    EXPECT_TRUE(std::isnan(at(m, 1, 5)));
  }
  {
    auto m = grid<std::int32_t>(1, 4, [](std::int64_t, std::int64_t j) {
      const std::int32_t v[] = {-3, 4, -7, std::numeric_limits<std::int32_t>::min()};
      return v[j - 1];
    });
    // The absolute values 3 and 4 are below 5, and 7 is not. The smallest int32 has no positive
    // counterpart in its type and still counts as below 5, which makes the third match.
    EXPECT_EQ(m.UpdateMat(coLT, csAbs, 5, 0).Code, 3);
    EXPECT_EQ(at(m, 1, 3), -7);
  }
  struct SCase {
    TCompareOp op;
    TCompareSign sign;
    const char* cmp;
    int count;
  };
  // Signed equality respects case, while csAbs compares the upper-cased element with the text as
  // given: "ABC" matches both ABC and abc, but "abc" matches nothing. Ordering is not by byte
  // value, since ABC and ABD count as greater than "ab" although their bytes sort lower.
  for (const SCase& c : {SCase{coLT, csSigned, "abd", 3}, SCase{coEQ, csSigned, "ABC", 1},
                         SCase{coEQ, csAbs, "ABC", 2}, SCase{coEQ, csAbs, "abc", 0}, SCase{coGT, csSigned, "ab", 4}}) {
    SCOPED_TRACE(c.cmp);
    auto m = grid<std::string>(1, 5, [](std::int64_t, std::int64_t j) {
      const char* v[] = {"ABC", "ab", "abd", "ABD", "abc"};
      return std::string(v[j - 1]);
    });
    EXPECT_EQ(m.UpdateMat(c.op, c.sign, c.cmp, "x").Code, c.count);
  }
  auto b = grid<bool>(1, 3, [](std::int64_t, std::int64_t j) { return j == 2; });
  // Nothing is greater than true, so the count is 0 and the matrix is unchanged for the next call,
  // which finds the two false elements.
  EXPECT_EQ(b.UpdateMat(coGT, csAbs, true, false).Code, 0);
  EXPECT_EQ(b.UpdateMat(coLT, csSigned, true, true).Code, 2);
}

// --- arithmetic ----------------------------------------------------------------------

TEST(ArithTest, FormulaTable) {
  using MD = TKXMatBase<double>;
  struct Case {
    TMatOp op;
    double a, b, want;
  };
  // A percent change against 0 gives 0. The sum compounds: 1.1 * 1.1 = 1.21, hence 21, and it is
  // limited to plus or minus 1e9. The difference undoes it: (21 - 10) * 100 / 110 = 10, with 1e10
  // when the divisor is 0. An operand of 1e10 passes unchanged through moPercChg and moAdd, but
  // moPercChgDiff calculates with it. For moHarDiffMet, 10 and 4 give 6 / 4 = 1.5, while 0.5 and
  // 0.25 keep their plain difference.
  for (const Case& c : {Case{moPercChg, 110, 100, 10}, Case{moPercChg, 5, 0, 0}, Case{moPercChg, 1e10, 3, 1e10},
                        Case{moPercChgSum, 10, 10, 21}, Case{moPercChgSum, 1e6, 1e6, 1e9},
                        Case{moPercChgSum, -1e6, 1e6, -1e9}, Case{moPercChgDiff, 21, 10, 10},
                        Case{moPercChgDiff, 1, -100, 1e10}, Case{moPercChgDiff, 1e10, 10, (1e10 - 10) * 100 / 110},
                        Case{moHarDiffMet, 0.5, 0.25, 0.25}, Case{moHarDiffMet, 10, 4, 1.5},
                        Case{moHarDiffMet, -3, -3, 0}, Case{moHarDiffMet, 3, -3, 2}, Case{moAdd, 1e10, 1, 1e10},
                        Case{moAbsDiff, 1, 4, 3}}) {
    SCOPED_TRACE(MD::MatOpName(c.op) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    MD a = grid<double>(1, 1, [&](auto, auto) { return c.a; });
    MD b = grid<double>(1, 1, [&](auto, auto) { return c.b; });
    MD to;
    ASSERT_TRUE(a.ArithMat(b, to, amAllocMat, c.op).OK);
    EXPECT_DOUBLE_EQ(at(to, 1, 1), c.want);
  }
  // The static function returns the plain difference, 21 - 10 = 11, whereas the matrix operation
  // moPercChgDiff yields 10 for the same operands. The two are not interchangeable.
  EXPECT_EQ(MD::PercChangeDiff(21, 10), 11);
  EXPECT_EQ(TKXMatBase<bool>::PercChange(true, false), 1e10);
  EXPECT_EQ(MD::MatOpName(moPercChgSum), "Cummulative percent change");
  EXPECT_EQ(MD::MatOpName(moPercChgDiff), "Ppercent change difference");

  auto i1 = grid<std::int32_t>(1, 1, [](auto, auto) { return 1; });
  auto i3 = grid<std::int32_t>(1, 1, [](auto, auto) { return 3; });
  TKXMatBase<std::int32_t> it;
  ASSERT_TRUE(i1.ArithMat(i3, it, amAllocMat, moPercChg).OK);
  // (1 - 3) * 100 / 3 is about -66.67, and the integer result drops the fraction toward zero
  // instead of rounding to -67.
  EXPECT_EQ(at(it, 1, 1), -66);
}

TEST(ArithTest, StringsBooleansAndFailures) {
  using MS = TKXMatBase<std::string>;
  struct Case {
    const char *a, *b, *want;
  };
  // Strings are added as numbers and written back as text, without the binary rounding tail that
  // 0.1 + 0.2 has as a double. A text that is not a number counts as 1e10, which addition then
  // passes through.
  for (const Case& c : {Case{"1.5", "2", "3.5"}, Case{"0.1", "0.2", "0.3"}, Case{"abc", "1", "10000000000"}}) {
    MS a = grid<std::string>(1, 1, [&](auto, auto) { return std::string(c.a); });
    MS b = grid<std::string>(1, 1, [&](auto, auto) { return std::string(c.b); });
    MS to;
    ASSERT_TRUE(a.ArithMat(b, to, amAllocMat, moAdd).OK);
    EXPECT_EQ(at(to, 1, 1), c.want);
  }
  {
    // The process-wide decimal separator reads and writes the texts.
    const char saved = rtl::FormatSettings().DecimalSeparator;
    rtl::FormatSettings().DecimalSeparator = ',';
    MS a = grid<std::string>(1, 1, [](auto, auto) { return std::string("1,5"); });
    MS b = grid<std::string>(1, 1, [](auto, auto) { return std::string("2"); });
    MS to;
    // Only the outcome is kept here. A failing ASSERT returns from the test at once, so asserting
    // before the separator is restored would leave the comma in force for the tests that follow.
    const bool ok = a.ArithMat(b, to, amAllocMat, moAdd).OK;
    rtl::FormatSettings().DecimalSeparator = saved;
    ASSERT_TRUE(ok);
    EXPECT_EQ(at(to, 1, 1), "3,5");
  }
  MS a = grid<std::string>(1, 1, [](auto, auto) { return std::string("1"); });
  MS to;
  TResult r = a.ArithMat(a, to, amAllocMat, moSub);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, -1);
  EXPECT_EQ(r.Msg, "Unsupported operation Subtract for type string");
  EXPECT_FALSE(to.Root.IsEmpty());  // freshly allocated all the same
  EXPECT_EQ(a.ArithMat(a, to, amNoAlloc, moNone).Msg, "Unsupported operation Unknown for type string");

  auto t = grid<bool>(1, 2, [](auto, std::int64_t j) { return j == 1; });
  auto f = grid<bool>(1, 2, [](auto, auto) { return true; });
  TKXMatBase<bool> bt;
  ASSERT_TRUE(t.ArithMat(f, bt, amAllocMat, moSub).OK);
  // For booleans subtraction gives false for equal operands and true for false minus true, while
  // addition behaves like a logical or.
  EXPECT_FALSE(at(bt, 1, 1));
  EXPECT_TRUE(at(bt, 1, 2));
  ASSERT_TRUE(t.ArithMat(f, bt, amAllocMat, moAdd).OK);
  EXPECT_TRUE(at(bt, 1, 1) && at(bt, 1, 2));
  EXPECT_EQ(t.ArithMat(f, bt, amAllocMat, moPercChg).Msg, "Unsupported operation Percent change for type Boolean");

  TKXMatBase<double> none, d = grid<double>(1, 2, [](auto, auto) { return 1.0; }), dt;
  // This failure carries code 0, whereas the unsupported operation above carries -1. Callers have
  // to test OK, because the code alone does not reveal an error.
  r = none.ArithMat(d, dt, amAllocMat, moAdd);
  EXPECT_EQ(r.Msg, "Unexpected Nil Pointer First array");
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(d.ArithMat(none, dt, amAllocMat, moAdd).Msg, "Unexpected Nil Pointer Second array");
  auto d3 = grid<double>(1, 3, [](auto, auto) { return 1.0; });
  EXPECT_EQ(d.ArithMat(d3, dt, amAllocMat, moAdd).Msg, "First and second array do not have same dimensions");
  // This relies on the refused calls before it: the operands are checked before the destination is
  // allocated, so dt is still empty despite amAllocMat.
  EXPECT_EQ(d.ArithMat(d, dt, amNoAlloc, moAdd).Msg, "Result array not allocated");
  EXPECT_EQ(d.ArithMat(d, d3, amNoAlloc, moAdd).Msg, "First and result array do not have same dimensions");
  EXPECT_TRUE(d.ArithMat(d, d3, amNoAlloc, moNone).OK == false);
}

TEST(ArithTest, DestinationIsAnOperand) {
  using MD = TKXMatBase<double>;
  for (TAllocMatOpt opt : {amAllocMat, amNoAlloc}) {
    MD a = grid<double>(2, 2, [](std::int64_t i, std::int64_t j) { return static_cast<double>(i * 10 + j); });
    MD b = grid<double>(2, 2, [](auto, auto) { return 1.0; });
    // The result overwrites an operand, so each element must be read before its storage is
    // replaced or written. Both allocation modes are tried because one replaces the destination's
    // storage and the other writes into it: 21 + 1 = 22 at (2, 1).
    ASSERT_TRUE(a.ArithMat(b, a, opt, moAdd).OK);
    EXPECT_EQ(at(a, 2, 1), 22.0);
    ASSERT_TRUE(a.ArithMat(b, b, opt, moSub).OK);
    EXPECT_EQ(at(b, 1, 2), 12.0);  // a(1,2) = 13 after the add, minus 1
  }
}

// --- transpose and sort ------------------------------------------------------------

template <class T>
TKXDim2<T> rows_of(std::vector<std::vector<T>> rows) {
  // Both levels get one extra slot so that the data starts at index 1, as in a matrix. Inner
  // arrays take their own lengths, which is how the ragged inputs are made.
  TKXDim2<T> a;
  a.SetLength(static_cast<std::int64_t>(rows.size()) + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    a[i + 1].SetLength(static_cast<std::int64_t>(rows[i].size()) + 1);
    for (std::size_t j = 0; j < rows[i].size(); ++j) a[i + 1][j + 1] = rows[i][j];
  }
  return a;
}

TEST(TransposeTest, SquareAndRagged) {
  auto a = rows_of<double>({{1, 2, 3}, {4, 5, 6}});
  // The starting value 99 shows that the counts are outputs: they must be overwritten with the
  // shape after the transpose, here 3 by 2.
  std::int64_t rc = 99, cc = 99;
  ASSERT_TRUE(TKXMatBase<double>::TransposeMat(a, rc, cc).OK);
  EXPECT_EQ(rc, 3);
  EXPECT_EQ(cc, 2);
  EXPECT_EQ(a[3][1], 3.0);
  EXPECT_EQ(a[3][2], 6.0);

  auto s = rows_of<std::string>({{"a", "b", "c"}, {"d"}});
  // The first inner array sets the width. The second has only one entry, so its missing places
  // become default values, here empty strings.
  ASSERT_TRUE(TKXMatBase<std::string>::TransposeMat(s).OK);
  EXPECT_EQ(s[1][2], "d");
  EXPECT_EQ(s[2][2], "");
  // A row longer than the first stays in range: its surplus has no place.
  auto g = rows_of<std::int32_t>({{1}, {2, 3, 4}});
  ASSERT_TRUE(TKXMatBase<std::int32_t>::TransposeMat(g, rc, cc).OK);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(cc, 2);
  // The first inner array has one entry, so only one output row exists: 2 moves to (1, 2), and 3
  // and 4 are dropped.
  EXPECT_EQ(g[1][2], 2);
  TKXDim2<bool> e;
  ASSERT_TRUE(TKXMatBase<bool>::TransposeMat(e, rc, cc).OK);
  EXPECT_EQ(rc, 0);
}

TEST(SortTest, RowsByKeyColumn) {
  using MS = TKXMatBase<std::string>;
  struct Case {
    std::vector<std::string> keys, other;
    TSortOrder order;
    std::vector<std::string> keys_out, other_out;
  };
  // The sort is not stable: three equal keys come back with their companions reversed, from a, b,
  // c to c, b, a. String keys sort with upper case before lower case, so B precedes a, unlike the
  // ordering used by the conditional update.
  for (const Case& c : {Case{{"3", "1", "2"}, {"a", "b", "c"}, soAsc, {"1", "2", "3"}, {"b", "c", "a"}},
                        Case{{"1", "2", "3", "4"}, {"a", "b", "c", "d"}, soDesc, {"4", "3", "2", "1"}, {"d", "c", "b", "a"}},
                        Case{{"5", "5", "5"}, {"a", "b", "c"}, soNone, {"5", "5", "5"}, {"c", "b", "a"}},
                        Case{{"a", "B", "abc", "ab"}, {"1", "2", "3", "4"}, soAsc, {"B", "a", "ab", "abc"}, {"2", "1", "4", "3"}}}) {
    // Columns are the inner arrays: column 1 the keys, column 2 the others.
    auto a = rows_of<std::string>({c.keys, c.other});
    auto res = MS::SortMatRows(a, 1, c.order);
    // Sorting works in place, and the returned handle refers to the same array. A caller that
    // still needs the old order must copy first.
    EXPECT_TRUE(res.SameStorage(a));
    for (std::size_t r = 0; r < c.keys.size(); ++r) {
      EXPECT_EQ(a[1][r + 1], c.keys_out[r]);
      EXPECT_EQ(a[2][r + 1], c.other_out[r]);
    }
  }
  auto one = rows_of<std::int32_t>({{2, 1}});
  // The range from row 2 to row 2 holds a single row, so nothing moves and the keys stay 2, 1.
  TKXMatBase<std::int32_t>::QuickSortMatRows(one, 1, 2, 2, soAsc);
  EXPECT_EQ(one[1][1], 2);
}

TEST(SortTest, NaNKeysStayInRange) {
  const double nan = std::nan("");
  for (TSortOrder order : {soAsc, soDesc}) {
    // NaN compares false with every number, so a scan that waits for a comparison to stop it could
    // run past the ends. The checks ask that no key is lost and that the real numbers are in order
    // among themselves. Where the NaNs land is left open.
    auto a = rows_of<double>({{nan, 3, nan, 1, 2, nan}, {1, 2, 3, 4, 5, 6}});
    TKXMatBase<double>::SortMatRows(a, 1, order);
    std::vector<double> nums;
    int nans = 0;
    for (int r = 1; r <= 6; ++r) {
      if (std::isnan(a[1][r])) ++nans;
      else nums.push_back(a[1][r]);
    }
    EXPECT_EQ(nans, 3);
    EXPECT_EQ(nums, order == soAsc ? (std::vector<double>{1, 2, 3}) : (std::vector<double>{3, 2, 1}));
  }
  auto b = rows_of<bool>({{true, false, true}});
  TKXMatBase<bool>::SortMatRows(b, 1, soAsc);
  EXPECT_FALSE(b[1][1]);
}

// --- copying, re-dimensioning and vectors -------------------------------------------

TYPED_TEST(OpsTyped, CopyRedimAndVectors) {
  using M = TKXMatBase<TypeParam>;
  // The values run from value_for(4) at (1, 1) to value_for(9) at (2, 3), so each position gets
  // its own k.
  M src = grid<TypeParam>(
      2, 3, [](std::int64_t i, std::int64_t j) { return value_for<TypeParam>(static_cast<int>(i * 3 + j)); });
  src.DimCnt = 2;
  M fresh;
  // An empty destination takes over the source's shape and DimCnt, but gets storage of its own.
  ASSERT_TRUE(src.CopyToMat(fresh).OK);
  EXPECT_EQ(fresh.DimLen, src.DimLen);
  EXPECT_EQ(fresh.DimCnt, 2);
  EXPECT_FALSE(fresh.Root.SameStorage(src.Root));
  EXPECT_EQ(at(fresh, 2, 3), at(src, 2, 3));

  M big = grid<TypeParam>(3, 4, [](auto, auto) { return TypeParam{}; });
  big.DimCnt = 5;
  // An existing destination that is large enough keeps its own lengths and DimCnt. Only the
  // overlapping 2 x 3 corner is written.
  ASSERT_TRUE(src.CopyToMat(big).OK);
  EXPECT_EQ(big.DimLen, D(1, 1, 1, 1, 1, 3, 4));
  EXPECT_EQ(big.DimCnt, 5);
  EXPECT_EQ(at(big, 2, 3), at(src, 2, 3));
  EXPECT_EQ(at(big, 3, 4), TypeParam{});
  // Being longer in dimension 6 does not help: with two columns against three the copy is refused,
  // because every dimension has to fit.
  M small = grid<TypeParam>(3, 2, [](auto, auto) { return TypeParam{}; });
  TResult r = src.CopyToMat(small);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, -1);
  EXPECT_EQ(r.Msg, "Cannot copy matrix because destination is smaller than source");

  // Here the destination's old shape does not matter, since it is replaced. The same matrix that
  // was just refused is accepted.
  ASSERT_TRUE(src.CopyToNewMat(small).OK);
  EXPECT_EQ(small.DimLen, src.DimLen);
  ASSERT_TRUE(small.CopyToNewMat(small).OK);  // onto itself: still the data
  EXPECT_EQ(at(small, 2, 3), at(src, 2, 3));

  M re = src;
  ASSERT_TRUE(re.CopyToNewMat(re).OK);
  // Elements keep their indexes, not their position in the sequence. Going from 2 x 3 to 3 x 2
  // keeps (2, 2), drops column 3 and gives row 3 default values. DimCnt is reset to 0 and has to
  // be set again if it is needed.
  ASSERT_TRUE(re.ReDimMat(D(1, 1, 1, 1, 1, 3, 2)).OK);
  EXPECT_EQ(re.DimCnt, 0);
  EXPECT_EQ(at(re, 2, 2), at(src, 2, 2));
  EXPECT_EQ(at(re, 3, 1), TypeParam{});
  EXPECT_EQ(at(src, 2, 3), value_for<TypeParam>(9));  // the old storage is untouched
  M none;
  EXPECT_EQ(none.ReDimMat(D(1, 1, 1, 1, 1, 1, 1)).Code, 1);

  TKXDim1<TypeParam> vec;
  // The plain vector is 0-based, so the second argument is an offset into it. Six elements after
  // an offset of 1 need exactly 7 slots, and (2, 1) lands at 1 + 3 = 4. With an offset of 2 the
  // same data needs 8 slots and is refused.
  vec.SetLength(7);
  ASSERT_TRUE(src.Mat2Vec(vec, 1).OK);
  EXPECT_EQ(vec[0], TypeParam{});
  EXPECT_EQ(vec[1], at(src, 1, 1));
  EXPECT_EQ(vec[4], at(src, 2, 1));
  EXPECT_EQ(vec[6], at(src, 2, 3));
  r = src.Mat2Vec(vec, 2);
  EXPECT_EQ(r.Msg, "Buffer size 7 is too small, require 8.");
  TKXDim1<TypeParam> empty;
  // Both sides are empty here, and the destination is the one reported, so it is checked first.
  EXPECT_EQ(none.Mat2Vec(empty, 0).Msg, "Unexpected Nil dest vector Pointer");
  EXPECT_EQ(none.Mat2Vec(vec, 0).Msg, "Unexpected Nil src root Pointer");

  M target = grid<TypeParam>(2, 3, [](auto, auto) { return TypeParam{}; });
  TKXDim1<TypeParam> four;
  four.SetLength(4);
  for (int k = 0; k < 4; ++k) four[k] = value_for<TypeParam>(k + 1);
  // A vector shorter than the matrix is not an error: filling stops after four elements and the
  // rest keep their values. An offset equal to the vector length leaves nothing to copy and also
  // succeeds.
  ASSERT_TRUE(target.Vec2Mat(four, 0).OK);
  EXPECT_EQ(at(target, 1, 3), value_for<TypeParam>(3));
  EXPECT_EQ(at(target, 2, 1), value_for<TypeParam>(4));
  EXPECT_EQ(at(target, 2, 2), TypeParam{});
  EXPECT_TRUE(target.Vec2Mat(four, 4).OK);
}

TEST(CopyTest, PartCopy) {
  using M = TKXMatBase<double>;
  M src = grid<double>(3, 4, [](std::int64_t i, std::int64_t j) { return static_cast<double>(i * 10 + j); });
  M dest;
  // The last two dimensions are copied as a block to index 5 of the dimension before them. The
  // empty destination is allocated just large enough to hold that index, so blocks 1 to 4 exist
  // with default values.
  ASSERT_TRUE(src.PartCopyToMat(dest, 2, 5).OK);
  EXPECT_EQ(dest.DimLen, D(1, 1, 1, 1, 5, 3, 4));
  EXPECT_EQ(dest.DimCnt, 3);
  EXPECT_EQ(dest.GetValueNx(D(1, 1, 1, 1, 5, 2, 3)), 23.0);
  EXPECT_EQ(dest.GetValueNx(D(1, 1, 1, 1, 4, 2, 3)), 0.0);

  M one;
  // With a count of 0 a single element is copied: source (1, 1), which is 11, goes to column 3.
  // The new matrix still takes the full 3 x 4 shape of the source.
  ASSERT_TRUE(src.PartCopyToMat(one, 0, 3).OK);
  EXPECT_EQ(one.DimLen, D(1, 1, 1, 1, 1, 3, 4));
  EXPECT_EQ(one.GetValueNx(D(1, 1, 1, 1, 1, 1, 3)), 11.0);

  // One of the seven dimensions must remain for the destination index, so at most six can be
  // copied.
  TResult r = src.PartCopyToMat(dest, 7, 1);
  EXPECT_EQ(r.Msg, "Cannot copy matrix SrcDimCnt (7) is greater than maximum 6.");
  EXPECT_EQ(r.Code, -1);

  M row = grid<double>(1, 4, [](auto, std::int64_t j) { return 100.0 + j; });
  M t = grid<double>(3, 4, [](auto, auto) { return 1.0; });
  // One trailing dimension is copied, so the four values replace row 2 and leave rows 1 and 3
  // alone. Index 4 fails below because dimension 6 has only three rows.
  ASSERT_TRUE(row.PartCopyToMat(t, 1, 2).OK);
  EXPECT_EQ(at(t, 2, 4), 104.0);
  EXPECT_EQ(at(t, 1, 4), 1.0);
  EXPECT_EQ(at(t, 3, 1), 1.0);
  EXPECT_EQ(row.PartCopyToMat(t, 1, 4).Msg, "Cannot copy matrix because destination dim 6 is smaller than specified index 4");
  M tiny = grid<double>(1, 2, [](auto, auto) { return 1.0; });
  EXPECT_EQ(src.PartCopyToMat(tiny, 1, 1).Msg,
            "Cannot copy matrix because destination (1x1x1x1x1x1x2) is smaller than source (1x1x1x1x1x3x4)");
  EXPECT_FALSE(row.PartCopyToMat(t, 1, 0).OK);  // index 0 is refused, nothing written
}

// --- reduction ---------------------------------------------------------------------------

TDims plan(std::int64_t d6, std::int64_t d7) { return D(-1, -1, -1, -1, -1, d6, d7); }

TEST(ReduceTest, CondenseAndSliceDoubles) {
  using M = TKXMatBase<double>;
  M m = grid<double>(3, 4, [](std::int64_t i, std::int64_t j) { return static_cast<double>(i * 10 + j); });
  M out;
  ASSERT_TRUE(m.ReduceMat(plan(-1, 0), out).OK);
  EXPECT_EQ(out.DimLen, D(1, 1, 1, 1, 1, 1, 3));
  EXPECT_EQ(out.GetValueNx(D(1, 1, 1, 1, 1, 1, 2)), 21.0 + 22 + 23 + 24);
  ASSERT_TRUE(m.ReduceMat(plan(0, -1), out).OK);
  EXPECT_EQ(out.DimLen, D(1, 1, 1, 1, 1, 1, 4));
  EXPECT_EQ(out.GetValueNx(D(1, 1, 1, 1, 1, 1, 4)), 14.0 + 24 + 34);
  // Leading dimensions of length 1 are skipped, so the out-of-range 7 and 9 there do no harm.
  // Picking row 2 and summing its columns leaves one value, 90.
  ASSERT_TRUE(m.ReduceMat(D(7, 0, 0, 9, -3, 2, 0), out).OK);
  EXPECT_EQ(out.DimLen, D(1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(out.GetValueNx(D(1, 1, 1, 1, 1, 1, 1)), 21.0 + 22 + 23 + 24);
  ASSERT_TRUE(m.ReduceMat(plan(-2, -1), out).OK);
  EXPECT_EQ(out.DimLen, D(1, 1, 1, 1, 1, 1, 4));

  // All kept: the result shares the source's storage.
  ASSERT_TRUE(m.ReduceMat(plan(-1, -1), out).OK);
  EXPECT_TRUE(out.Root.SameStorage(m.Root));

  // A slice index beyond its dimension is refused.
  TResult r = m.ReduceMat(plan(4, -1), out);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, -1);
  EXPECT_EQ(r.Msg, "ThisElm > 3");

  M n = m;
  ASSERT_TRUE(n.ReduceMat(plan(-1, 0), n).OK);  // the destination is the source record
  EXPECT_EQ(n.GetValueNx(D(1, 1, 1, 1, 1, 1, 1)), 11.0 + 12 + 13 + 14);

  // A non-leading dimension of length 1 is processed like any other.
  M q;
  ASSERT_TRUE(q.AllocMat(M::ToDims({4, 1, 3})).OK);
  q.SetValueNx(5.0, D(1, 1, 1, 1, 4, 1, 3));
  // The lengths 4, 1, 3 sit in dimensions 5 to 7. Summing over the middle one removes it, and the
  // 4 moves from dimension 5 to 6, so (4, 1, 3) is read back as (4, 3).
  ASSERT_TRUE(q.ReduceMat(D(-1, -1, -1, -1, -1, 0, -1), out).OK);
  EXPECT_EQ(out.DimLen, D(1, 1, 1, 1, 1, 4, 3));
  EXPECT_EQ(out.GetValueNx(D(1, 1, 1, 1, 1, 4, 3)), 5.0);

  M big = grid<double>(1, 2, [](auto, auto) { return 1e308; });
  // The sum exceeds the range of double and becomes infinity, with no error and no limit applied.
  ASSERT_TRUE(big.ReduceMat(plan(-1, 0), out).OK);
  EXPECT_TRUE(std::isinf(out.GetValueNx(D(1, 1, 1, 1, 1, 1, 1))));
}

TEST(ReduceTest, StringOrderFollowsLengths) {
  using M = TKXMatBase<std::string>;
  struct Case {
    std::int64_t rows, cols;
    std::string want;
  };
  // Joining strings depends on order, which shows that the longer dimension is reduced first. With
  // 2 x 3 the columns are joined first, giving whole rows; with 3 x 2 the rows are joined first.
  // On equal lengths dimension 6 goes first.
  for (const Case& c : {Case{2, 3, "11 12 13 21 22 23 "}, Case{3, 2, "11 21 31 12 22 32 "},
                        Case{3, 3, "11 21 31 12 22 32 13 23 33 "}}) {
    M m = grid<std::string>(c.rows, c.cols, name);
    M out;
    ASSERT_TRUE(m.ReduceMat(plan(0, 0), out).OK);
    EXPECT_EQ(out.GetValueNx(D(1, 1, 1, 1, 1, 1, 1)), c.want);
  }
}

TYPED_TEST(OpsTyped, ReduceTypedAndErrors) {
  using M = TKXMatBase<TypeParam>;
  M m = grid<TypeParam>(3, 4,
                        [](std::int64_t i, std::int64_t j) { return value_for<TypeParam>(static_cast<int>(i + j)); });
  M out;
  TResult r = m.ReduceMatDim(6, 3, out);
  ASSERT_TRUE(r.OK);
  EXPECT_EQ(out.DimLen, D(1, 1, 1, 1, 1, 1, 4));
  EXPECT_EQ(out.GetValueNx(D(1, 1, 1, 1, 1, 1, 2)), at(m, 3, 2));
  // This call takes only an empty destination, so the result just filled is refused. ReduceMat
  // accepts a filled one and replaces it.
  EXPECT_EQ(m.ReduceMatDim(6, 3, out).Msg, "Unexpected Non-Nil dest root Pointer");
  M o2;
  EXPECT_EQ(m.ReduceMatDim(7, 5, o2).Msg, "ThisElm > 4");
  EXPECT_EQ(m.ReduceMatDim(7, 0, o2).Msg, "SliceElm < 1");
  EXPECT_TRUE(o2.Root.IsEmpty());
  M none;
  r = none.ReduceMatDim(7, 1, o2);
  // For a missing source this function returns -1, while ReduceMat below returns 1.
  EXPECT_EQ(r.Code, -1);
  EXPECT_EQ(r.Msg, "Unexpected Nil source root Pointer");
  r = none.ReduceMat(plan(0, 0), out);
  EXPECT_EQ(r.Code, 1);
  EXPECT_FALSE(out.Root.IsEmpty());  // untouched

  M z;
  z.AllocMat(M::ToDims({0, 2}));
  // Summing over a dimension of length 0 still yields the two columns, each holding the type's
  // default as an empty sum.
  ASSERT_TRUE(z.ReduceMat(plan(0, -1), o2).OK);
  EXPECT_EQ(o2.DimLen, D(1, 1, 1, 1, 1, 1, 2));
  EXPECT_EQ(o2.GetValueNx(D(1, 1, 1, 1, 1, 1, 2)), TypeParam{});
  EXPECT_EQ(SumArrayRange(TKXDim1<TypeParam>()), TypeParam{});
}

TEST(ReduceTest, CombineRules) {
  auto i = grid<std::int32_t>(1, 2, [](auto, std::int64_t j) { return j == 1 ? 2147483647 : 1; });
  TKXMatBase<std::int32_t> io;
  ASSERT_TRUE(i.ReduceMat(plan(-1, 0), io).OK);
  // Adding 1 to the largest int32 wraps round to the smallest, and the reduction still reports
  // success.
  EXPECT_EQ(io.GetValueNx(D(1, 1, 1, 1, 1, 1, 1)), std::numeric_limits<std::int32_t>::min());
  auto b = grid<bool>(2, 2, [](std::int64_t r, std::int64_t c) { return r == 2 && c == 1; });
  TKXMatBase<bool> bo;
  // Booleans combine as a logical or, so row 2 becomes true from its single true element.
  ASSERT_TRUE(b.ReduceMat(plan(-1, 0), bo).OK);
  EXPECT_FALSE(bo.GetValueNx(D(1, 1, 1, 1, 1, 1, 1)));
  EXPECT_TRUE(bo.GetValueNx(D(1, 1, 1, 1, 1, 1, 2)));
  TKXDim1<double> v;
  v.SetLength(4);
  for (int k = 0; k < 4; ++k) v[k] = k + 1;
  // The vector holds 1, 2, 3, 4 from index 0. Start 1 with 1 covers indexes 1 to 2, so 2 + 3 = 5.
  // The pair -1, -1 takes everything, an end that is too far is cut to the array, and a start past
  // it gives 0.
  EXPECT_EQ(SumArrayRange(v, 1, 1), 5.0);
  EXPECT_EQ(SumArrayRange(v, -1, -1), 10.0);
  EXPECT_EQ(SumArrayRange(v, 2, 10), 7.0);
  EXPECT_EQ(SumArrayRange(v, 5, -1), 0.0);
}

// --- masked edits -------------------------------------------------------------------------

TYPED_TEST(OpsTyped, AlterSubMat) {
  using M = TKXMatBase<TypeParam>;
  M m;
  ASSERT_TRUE(m.AllocMat(D(1, 1, 1, 1, 2, 3, 4)).OK);
  TKXDim2<TypeParam> vals;
  TKXArrays<TKXDim2<TypeParam>>::KXSetLengthB1(vals, {4, 3});
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j) vals[i][j] = value_for<TypeParam>(i * 3 + j);
  // The two -1 entries mark the free dimensions: value rows run along dimension 7 and value
  // columns along dimension 6. So vals[4][3] goes to (3, 4), and the 2 in slot 5 confines the edit
  // to the second slice.
  ASSERT_TRUE(m.AlterSubMat(D(1, 1, 1, 1, 2, -1, -1), vals, 4, 3).OK);
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 2, 3, 4)), vals[4][3]);
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 2, 1, 2)), vals[2][1]);
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 1, 1, 2)), TypeParam{});
  ASSERT_TRUE(m.AlterSubMatElem(4, 1, D(1, 1, 1, 1, 1, -1, -1), value_for<TypeParam>(1), 4, 3).OK);
  EXPECT_EQ(m.GetValueNx(D(1, 1, 1, 1, 1, 1, 4)), value_for<TypeParam>(1));
  // Masked edits do not refresh the summary, unlike the slice walk, so MatSum still has its
  // default content after both calls.
  EXPECT_EQ(m.MatSum, TMatSummary{});
}

TEST(AlterSubMatTest, Refusals) {
  using M = TKXMatBase<double>;
  M m;
  ASSERT_TRUE(m.AllocMat(D(1, 1, 1, 5, 2, 3, 4)).OK);
  // The values stay empty on purpose: each of these cases has to be refused before the values are
  // read.
  TKXDim2<double> vals;
  struct Case {
    TDims mask;
    std::int64_t rows, cols;
    const char* msg;
  };
  // A mask needs a free slot for rows and another for columns, and their lengths must equal the
  // given counts. The mask is examined from index 1 upward, so the case with both a 0 at index 3
  // and a 9 at index 5 reports index 3.
  for (const Case& c : {
           Case{D(1, 1, 1, 1, 2, -1, -1), 3, 4, "DimLen[7](4) <> ANewRow(3)"},
           Case{D(1, 1, 1, 1, 2, -1, -1), 4, 2, "DimLen[6](3) <> ANewCol(2)"},
           Case{D(1, 1, 1, 1, 1, 1, 1), 4, 3, "Row Dim (-1) < 1"},
           Case{D(1, 1, 1, -1, 1, 1, 1), 4, 3, "Col Dim (-1) < 1"},
           Case{D(-1, 1, 1, 1, 1, 1, 1), 4, 3, "Col Dim (-2) < 1"},
           Case{D(1, 1, 0, 1, 9, -1, -1), 4, 3, "Unexpected 0 in mask at index 3"},
           Case{D(1, -5, 1, 1, 1, -1, -1), 4, 3, "Mask value < -1 at index 2"},
           Case{D(1, 1, 1, 9, 1, -1, -1), 4, 3, "Mask value (9) > DimLen (5) as index 4"},
       }) {
    SCOPED_TRACE(c.msg);
    TResult r = m.AlterSubMat(c.mask, vals, c.rows, c.cols);
    EXPECT_FALSE(r.OK);
    EXPECT_EQ(r.Code, -1);
    EXPECT_EQ(r.Msg, c.msg);
  }
  // The mask is all zeros, yet the row is what gets reported, so the row and column bounds are
  // checked before the mask.
  EXPECT_EQ(m.AlterSubMatElem(0, 1, D(0, 0, 0, 0, 0, 0, 0), 1.0, 4, 3).Msg, "Row (0) < 1");
  EXPECT_EQ(m.AlterSubMatElem(5, 1, D(0, 0, 0, 0, 0, 0, 0), 1.0, 4, 3).Msg, "Row(5) > NewRowCnt(4)");
  EXPECT_EQ(m.AlterSubMatElem(1, 0, D(0, 0, 0, 0, 0, 0, 0), 1.0, 4, 3).Msg, "Col (0) < 1");
  EXPECT_EQ(m.AlterSubMatElem(1, 4, D(0, 0, 0, 0, 0, 0, 0), 1.0, 4, 3).Msg, "Col(4) > NewColCnt(3)");
  // Three free slots: rows along 7, columns along 5, slot 3 at index 1.
  M w;
  ASSERT_TRUE(w.AllocMat(D(1, 1, 2, 1, 3, 1, 4)).OK);
  ASSERT_TRUE(w.AlterSubMatElem(4, 3, D(1, 1, -1, 1, -1, 1, -1), 9.0, 4, 3).OK);
  EXPECT_EQ(w.GetValueNx(D(1, 1, 1, 1, 3, 1, 4)), 9.0);
  M none;
  TResult r = none.AlterSubMat(D(1, 1, 1, 1, 1, -1, -1), vals, 1, 1);
  EXPECT_EQ(r.Msg, "Unexpected Nil Pointer");
  EXPECT_EQ(r.Code, 0);
}

}  // namespace
}  // namespace kxdyndim

namespace kxdyndim {
namespace {

TEST(MathMaskTest, WalksMaskAllAndRestore) {
  const auto outer = commonfunc::SetMathExceptMask(commonfunc::exAllArithmeticExceptions & ~4u);  // division by zero unmasked
  // The full mask is 63, as the check inside the walk shows, and clearing the bit 4 leaves 59.
  ASSERT_EQ(commonfunc::GetExceptionMask(), 59);
  TKXMatBase<double> m;
  ASSERT_TRUE(m.AllocMat(m.ToDims({2})).OK);
  std::uint32_t inside = 0;
  m.UpdateMat(TKXMatBase<double>::TUpdateMatFunc([&](const TDims&, double v) {
    inside = commonfunc::GetExceptionMask();
    // Volatile makes the division happen at run time, where the exception mask matters, instead of
    // being worked out by the compiler. The elements are still 0, so the quotient is NaN and
    // adding 1 keeps it so.
    volatile double zero = 0.0;
    return v / zero + 1.0;  // masked: an infinity, no trap
  }));
  EXPECT_EQ(inside, 63);
  EXPECT_TRUE(std::isnan(m.GetValueNx(TKXMatBase<double>::ToDims({1}))));  // 0/0
  EXPECT_EQ(commonfunc::GetExceptionMask(), 59);
  try {
    // Unlike EAbort, an ordinary exception is not swallowed by the walk's quiet ending. The mask
    // must be put back on this path too, or the caller would go on with the walk's setting.
    m.UpdateMat(TKXMatBase<double>::TUpdateMatFunc([](const TDims&, double) -> double { throw rtl::Exception("x"); }));
  } catch (const rtl::Exception&) {
  }
  EXPECT_EQ(commonfunc::GetExceptionMask(), 59);
}

}  // namespace
}  // namespace kxdyndim
