/*
 * Checks that new entries fitted into kept pivots leave arrays a factorisation can use, on a fixed
 * 7 by 7 matrix. The fixture analyses that matrix once per set-up, keeps its pivots on a work file
 * and rebuilds the position tables in iww. A test then picks free places by their class, lays kept
 * and new entries out with arrange, runs ngsim3m through modify and checks the result by
 * refactorising and comparing with a dense solution. The order analyse, arrange, modify matters,
 * because the three share the global arrays of ngmnz and fvinc5 and modify changes them in place.
 */
#include "solver/steps/pivot_modify.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/steps/lhs_memory.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_analysis.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/steps/lu_step_state.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;

// These are bases to which one-based subscripts are added. With order 7 the column starts for
// entries inside the blocks are ikeep1(29) to ikeep1(36), and for entries above them ikeep1(37) to
// ikeep1(44). Block b has its order at ikeep1(42 + 3b) and its triangular mark at ikeep1(43 + 3b).
// The block table follows iww(15).
constexpr i32 kModifyN = 7;
constexpr i32 kIptrd = 4 * kModifyN, kIptro = 5 * kModifyN + 1, kNblock = 6 * kModifyN, kMblock = 6 * kModifyN + 1,
              kBskip = 2 * kModifyN + 1;

// Rows/columns {1,2} and {3,4,7} are irreducible (the second one sparse, so
// it has free places inside), 5 and 6 are single, with couplings between.
const std::vector<std::array<i32, 2>> kModifyPos = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 3}, {3, 4}, {4, 4}, {4, 7},
                                                    {7, 7}, {7, 3}, {5, 5}, {6, 6}, {1, 3}, {3, 5}, {5, 6}, {2, 6}};

// The kept pattern as the step solver analyses it: sorted by column.
std::vector<std::array<i32, 2>> by_column() {
  // The sort is stable, so rows within a column stay in listing order and need not ascend: column
  // 3 holds rows 3, 7, 1.
  auto v = kModifyPos;
  std::stable_sort(v.begin(), v.end(), [](auto& a, auto& b) { return a[1] < b[1]; });
  return v;
}

struct modify_entry {
  i32 row, col;
  float val;
};

// Holds the arguments of one ngsim3m call and the test's own record of what went in: kept_ and
// added_ are what the checks later compare the global arrays with.
class PivotModifyTest : public ::testing::Test {
 protected:
  // The module data outlives a test, so debug switches and step state are cleared here; a switch
  // left on by another test would change which path ngsim3m takes.
  PivotModifyTest() {
    ngdebg::debg.fill(0);
    ngnzbg = {};
    ngpiv2lh2 = {};
    ng48or = {};
    ngstmnz = {};
    ma48i(cntl_.data(), icntl_.data());
    fvinc5::dkeep1 = 10 * kModifyN + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * kModifyN);
    fvinc5::colptr = rt::farray<i32, 1>(kModifyN + 1);
    pwkun_ = run_.new_unit();
    rt::open_spec spec{.name = "pivots.pwk", .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    // An ASSERT cannot stand in a constructor, because it returns from the function with a void
    // value.
    EXPECT_TRUE(rt::open_unit(pwkun_, spec).ok());
    for (auto& v : {&addin_, &addoff_, &newincol_, &wherecol_, &whereoff_, &wherein_, &newin_, &newoff_})
      *v = rt::farray<i32, 1>(kModifyN);
    analyse(400);
  }
  ~PivotModifyTest() override { ngmnz::reset(); }

  // The kept pivots: analysed once and saved to the pivot work file.
  void analyse(i32 cap) {
    // Starts from new arrays of the given capacity, since an earlier modify may have enlarged or
    // rearranged the old ones.
    ngmnz::reset();
    ngmnz::allmnz2("p", cap, cap, cap, errmes_.ref());
    const auto pos = by_column();
    const i32 ne = static_cast<i32>(pos.size());
    for (i32 k = 1; k <= ne; ++k) {
      // The diagonal of 10 outweighs the at most two ones beside it in a row, so the matrix is
      // nonsingular whatever pivots are chosen.
      ngmnz::eqcoef(k) = pos[k - 1][0] == pos[k - 1][1] ? 10.0F : 1.0F;
      ngmnz::eqrow(k) = pos[k - 1][0];
      ngmnz::eqcol(k) = pos[k - 1][1];
    }
    ngdebg::debg(53) = 1;
    i32 job = 1, nwmnz = 0, nwmnz1 = 0, luno = 0, nkeep1 = 0, minnz = 0, minnz1 = 0, minnz2 = 0, info3 = 0;
    bool realnz = false, us48a = false, ikeep1read = false;
    float rinfo = 0, x1 = 0, x2 = 0;
    std::array<i32, 12> info{};
    ngsim5(true, false, true, kModifyN, kModifyN, ne, job, "ng", false, 1, false, pwkun_, 1, 7, realnz, us48a, nwmnz1,
           nwmnz, 0, 0, 0, x1, x2, 2026, 1, 0, luno, nb_, nkeep1, fvinc5::dkeep1, fvinc5::ikeep1, pivath_.ref(),
           cntl_.data(), rinfo, icntl_.data(), info.data(), fvinc5::iww.data(), minnz, minnz1, minnz2, info3, false,
           false, ikeep1read, errmes_.ref());
    ngdebg::debg(53) = 0;
    // A failure here leaves only analyse; the calling test carries on.
    ASSERT_EQ(info[0], 0);
    nkeep1_ = nkeep1;
    saved_rows_ = luno;
    // Permuted position of each column and the block table.
    fvinc5::iww.fill(0);
    // Inverts the column permutation: if ikeep1(7 + 2) is 5, original column 5 sits at permuted
    // position 2 and iww(8 + 5) becomes 2.
    for (i32 j = 1; j <= kModifyN; ++j) fvinc5::iww(kModifyN + 1 + fvinc5::ikeep1(kModifyN + j)) = j;
    // Blocks follow each other along the permuted diagonal, so a running first row is enough. A
    // block of order 3 starting at row 3 gives rows 3 to 5 the start 3 and the end 5, and the next
    // block starts at 6.
    i32 first = 1;
    for (i32 b = 1; b <= nb_; ++b) {
      const i32 order = fvinc5::ikeep1(kNblock + 3 * b);
      const bool tri = fvinc5::ikeep1(kMblock + 3 * b) < 0;
      for (i32 p = first; p < first + order; ++p) {
        // The sign of the stored start carries the triangular mark, so users of the row number
        // must take the sign off first.
        fvinc5::iww(kBskip + p) = tri ? -first : first;
        fvinc5::iww(kBskip + kModifyN + p) = first + order - 1;
        fvinc5::iww(kBskip + 2 * kModifyN + p) = b;
        fvinc5::iww(kBskip + 3 * kModifyN + p) = order;
      }
      first += order;
    }
  }

  i32 perm_row(i32 r) const { return fvinc5::ikeep1(r); }
  i32 perm_col(i32 c) const { return fvinc5::iww(kModifyN + 1 + c); }
  // Both indices are unpermuted; they are permuted here because ngsim3pm2 classifies permuted
  // positions. It reads the table analyse fills, so it is valid only after that.
  std::string cls(i32 r, i32 c) {
    rt::ftext<20> pos;
    i32 b = 0, o = 0;
    ngsim3pm2(perm_row(r), perm_col(c), kModifyN, kBskip, pos.ref(), b, o, errmes_.ref());
    return std::string(pos.trimmed());
  }
  bool in_pattern(i32 r, i32 c) const {
    return std::any_of(kModifyPos.begin(), kModifyPos.end(), [&](auto& p) { return p[0] == r && p[1] == c; });
  }
  // Free places of the given class, in column order.
  std::vector<modify_entry> free_places(const std::string& want, const std::function<bool(i32, i32)>& also = nullptr) {
    // Scans column by column and by ascending row within a column, so front() lies in the lowest
    // column that has such a place and back() in the highest. The optional predicate narrows the
    // choice further.
    std::vector<modify_entry> v;
    for (i32 c = 1; c <= kModifyN; ++c)
      for (i32 r = 1; r <= kModifyN; ++r)
        if (!in_pattern(r, c) && cls(r, c) == want && (!also || also(r, c))) v.push_back({r, c, 0.5F});
    return v;
  }
  bool triangular_block_of(i32 r) const { return fvinc5::iww(kBskip + perm_row(r)) < 0; }

  // The arrangement a scan leaves: kept pattern by column with this step's
  // values, the new entries stored behind, and the scan's counts.
  void arrange(const std::vector<modify_entry>& added, i32 skip = -1) {
    // The values differ from those analysed, so a solution that still used the old numbers would
    // show: entry (3,3) becomes 13, and (4,7) becomes 0.25.
    kept_.clear();
    for (auto& p : by_column()) kept_.push_back({p[0], p[1], p[0] == p[1] ? 10.0F + p[1] : 1.0F / static_cast<float>(p[0])});
    const i32 l = static_cast<i32>(kept_.size());
    i32 k = 0;
    for (i32 c = 1; c <= kModifyN; ++c) {
      // The start is recorded before the column's entries are counted in. With 16 kept entries the
      // starts run 1, 3, 5, 8, 10, 12, 15, and the closing one is 17.
      fvinc5::colptr(c) = k + 1;
      for (auto& e : kept_)
        if (e.col == c) {
          ++k;
          ngmnz::eqrow(k) = e.row;
          ngmnz::eqcoef(k) = e.val;
        }
    }
    fvinc5::colptr(kModifyN + 1) = l + 1;
    // By default the new entries start behind twice the kept count, at 33 for 16 kept entries,
    // which leaves a gap after the pattern. A test with short arrays passes its own skip.
    skip_ = skip < 0 ? 2 * l : skip;
    // The counts are added up below and would otherwise carry over from an earlier arrange.
    for (auto* v : {&addin_, &addoff_, &newincol_, &wherecol_, &whereoff_, &wherein_, &newin_, &newoff_}) v->fill(0);
    numnewindiag_ = 0;
    allabove_ = true;
    for (std::size_t i = 0; i < added.size(); ++i) {
      const auto& e = added[i];
      const i32 at = skip_ + static_cast<i32>(i) + 1;
      ngmnz::eqcoef(at) = e.val;
      ngmnz::eqrow(at) = e.row;
      ngmnz::eqcol(at) = e.col;
      // This count goes by original column, while the two below go by permuted column; mixing them
      // up would open the gaps in the wrong columns.
      ++newincol_(e.col);
      if (cls(e.row, e.col) == "in") {
        ++newin_(perm_col(e.col));
        ++numnewindiag_;
        // One entry inside a block is enough to clear this, and ngsim3m is then told that the
        // entries are not all above the blocks.
        allabove_ = false;
      } else {
        ++newoff_(perm_col(e.col));
      }
    }
    added_ = added;
  }

  void modify() {
    // ngsim3m takes the kept count in and hands the enlarged count back through the same variable,
    // so it is set again before each call.
    lhsnzpivot_ = static_cast<i32>(kept_.size());
    ngsim3m(nb_, nkeep1_, "PIV1", false, pwkun_, kIptrd, kIptro, kMblock, kBskip, static_cast<i32>(added_.size()),
            lhsnzpivot_, numnewindiag_, allabove_, kModifyN, addin_, addoff_, newincol_, wherecol_, whereoff_, wherein_,
            newin_, newoff_, skip_, skip_, skip_, es_, goto_.ref(), errmes_.ref());
  }

  // The enlarged pattern must be what a factorisation with the kept pivots
  // takes: each entry's stored place holds its permuted row, and
  // refactorising and solving gives the dense solution.
  void expect_consistent_and_solvable() {
    const i32 lp = lhsnzpivot_;
    // The enlarged pattern occupies eqcol twice over: stored places in 1 to lp, and unpermuted
    // rows from es_ + 1 on, with es_ equal to lp.
    ASSERT_EQ(lp, static_cast<i32>(kept_.size() + added_.size()));
    ASSERT_EQ(es_, lp);
    std::vector<modify_entry> all = kept_;
    all.insert(all.end(), added_.begin(), added_.end());
    std::vector<std::vector<modify_entry>> bycol(kModifyN + 1);
    for (auto& e : kept_) bycol[e.col].push_back(e);
    for (auto& e : added_) bycol[e.col].push_back(e);  // new ones last, in order
    std::set<i32> places;
    for (i32 c = 1; c <= kModifyN; ++c) {
      ASSERT_EQ(fvinc5::colptr(c + 1) - fvinc5::colptr(c), static_cast<i32>(bycol[c].size())) << c;
      for (i32 k = fvinc5::colptr(c), t = 0; k < fvinc5::colptr(c + 1); ++k, ++t) {
        // Row and value are compared by position, so this also proves that the kept entries of a
        // column keep their order and the new ones follow them.
        EXPECT_EQ(ngmnz::eqcol(es_ + k), bycol[c][t].row) << k;
        EXPECT_EQ(ngmnz::eqcoef(k), bycol[c][t].val) << k;
        const i32 place = ngmnz::eqcol(k);
        places.insert(place);
        EXPECT_EQ(ngmnz::eqrow(place), perm_row(bycol[c][t].row)) << k;
        const i32 j = perm_col(c);
        // Places inside the blocks come before those above them. The start one past the last
        // inside column therefore separates the two parts and decides which set of column starts
        // bounds this place.
        const bool inside = place < fvinc5::ikeep1(kIptrd + kModifyN + 1);
        const i32 base = inside ? kIptrd : kIptro;
        EXPECT_GE(place, fvinc5::ikeep1(base + j)) << k;
        EXPECT_LT(place, fvinc5::ikeep1(base + j + 1)) << k;
      }
    }
    // lp distinct places with smallest 1 and largest lp can only be a permutation of 1 to lp; a
    // place used twice or left out would fail one of these three checks.
    EXPECT_EQ(places.size(), static_cast<std::size_t>(lp));
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), lp);

    // Refactorise with the kept pivot sequence and solve.
    const i32 la = std::max(ngmnz::mmnz, 400);
    std::vector<float> a(static_cast<std::size_t>(la), 0.0F);
    std::vector<i32> irn(static_cast<std::size_t>(la), 0), jcn(static_cast<std::size_t>(lp));
    // Values go in pattern order, and jcn carries the stored place of each, so ma48b can put them
    // where the kept pivots expect them.
    for (i32 k = 1; k <= lp; ++k) a[k - 1] = ngmnz::eqcoef(k), jcn[k - 1] = ngmnz::eqcol(k);
    // The whole of eqrow is copied, not just lp entries, because the factor tail lies behind the
    // permuted rows.
    for (i32 k = 1; k <= ngmnz::mmnz; ++k) irn[k - 1] = ngmnz::eqrow(k);
    std::vector<i32> keep(fvinc5::ikeep1.begin(), fvinc5::ikeep1.end());
    std::vector<float> w(4 * kModifyN + 2 * kModifyN + 8);
    std::vector<i32> iw(6 * kModifyN + 8), info(12);
    float rinfo = 0;
    ma48b(kModifyN, kModifyN, lp, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl_.data(), icntl_.data(),
          w.data(), iw.data(), info.data(), rinfo);
    ASSERT_EQ(info[0], 0);
    std::vector<float> rhs(kModifyN), x(kModifyN), err(3);
    kx_testing::dense_matrix d(kModifyN, std::vector<double>(kModifyN, 0.0));
    // Assigning rather than adding is enough, as the new entries come from free places and so do
    // not repeat a kept one.
    for (auto& e : all) d[e.row - 1][e.col - 1] = e.val;
    std::vector<double> b(kModifyN);
    for (i32 i = 0; i < kModifyN; ++i) rhs[i] = static_cast<float>(i + 1), b[i] = i + 1;
    ma48c(kModifyN, kModifyN, false, 1, la, a.data(), irn.data(), keep.data(), cntl_.data(), icntl_.data(), rhs.data(),
          x.data(), err.data(), w.data(), iw.data(), info.data());
    const auto ref = kx_testing::dense_solve(d, b);
    // The bound is relative for large components and absolute for those below 1, which suits a
    // single precision solve held against a double precision one.
    for (i32 i = 0; i < kModifyN; ++i) EXPECT_NEAR(x[i], ref[i], 1e-5 * std::max(1.0, std::fabs(ref[i]))) << i;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  rt::ftext<4> pivath_, goto_;
  std::array<float, 5> cntl_{};
  std::array<i32, 9> icntl_{};
  i32 pwkun_ = 0, nb_ = 0, nkeep1_ = 0, saved_rows_ = 0, skip_ = 0, lhsnzpivot_ = 0, es_ = 0, numnewindiag_ = 0;
  bool allabove_ = true;
  std::vector<modify_entry> kept_, added_;
  rt::farray<i32, 1> addin_, addoff_, newincol_, wherecol_, whereoff_, wherein_, newin_, newoff_;
};

// Guards the other tests: they call front() and back() on these lists, which would be undefined
// for an empty list.
TEST_F(PivotModifyTest, TheKeptPivotsHaveFreePlacesAboveAndInsideTheBlocks) {
  EXPECT_GE(nb_, 3);
  EXPECT_FALSE(free_places("above").empty());
  EXPECT_FALSE(free_places("in", [&](i32 r, i32 c) { return !triangular_block_of(r) && r != c; }).empty());
}

// With no new entries the call still has to leave the stored places and rows in the layout a
// refactorisation takes, while the pivot information stays the same value for value.
TEST_F(PivotModifyTest, NoNewEntriesLeavesEverythingAsReadBack) {
  arrange({});
  const std::vector<i32> keep_before(fvinc5::ikeep1.begin(), fvinc5::ikeep1.end());
  modify();
  EXPECT_EQ(goto_.trimmed(), "");
  EXPECT_EQ(std::vector<i32>(fvinc5::ikeep1.begin(), fvinc5::ikeep1.end()), keep_before);
  expect_consistent_and_solvable();
}

TEST_F(PivotModifyTest, NewEntriesAboveTheBlocksCarryTheFactorTail) {
  auto above = free_places("above");
  // Two in one column keep their order; the last column gets one too.
  std::vector<modify_entry> added;
  for (auto& e : above)
    if (added.empty() || e.col == added[0].col) added.push_back(e);
  ASSERT_GE(added.size(), 1U);
  for (auto& e : above)
    if (e.col == kModifyN) {
      added.push_back({e.row, e.col, 0.25F});
      break;
    }
  // Distinct values (0.5, 0.625, 0.75 and so on) let the later comparison notice two new entries
  // of one column that changed places.
  for (std::size_t i = 0; i < added.size(); ++i) added[i].val = 0.5F + 0.125F * static_cast<float>(i);
  arrange(added);
  ASSERT_TRUE(allabove_);
  const i32 m = static_cast<i32>(added.size());
  const i32 l = static_cast<i32>(kept_.size());
  std::vector<i32> tail;
  std::vector<i32> inside_starts;
  for (i32 j = 1; j <= kModifyN + 1; ++j) inside_starts.push_back(fvinc5::ikeep1(kIptrd + j));
  // The tail as it stands on the file.
  {
    i32 nk = 0, nb = 0, s = 0;
    // Reads the stored arrangement straight from the file; what lies beyond the kept entries,
    // positions l + 1 to s, is the tail. This overwrites eqrow, so arrange has to be run again
    // before modify.
    ngsim5a(pwkun_, kModifyN, l, false, "PIV1", false, nk, nb, s, errmes_.ref());
    for (i32 k = l + 1; k <= s; ++k) tail.push_back(ngmnz::eqrow(k));
    arrange(added);
  }
  modify();
  EXPECT_EQ(goto_.trimmed(), "");
  // The tail must move up by exactly the number of new entries, so its first element goes from l +
  // 1 to l + m + 1.
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(ngmnz::eqrow(l + m + 1 + static_cast<i32>(i)), tail[i]);
  // Entries above the blocks are stored behind those inside them, so adding only the former must
  // not shift any inside column start.
  for (i32 j = 1; j <= kModifyN; ++j) EXPECT_EQ(fvinc5::ikeep1(kIptrd + j), inside_starts[j - 1]);
  EXPECT_EQ(fvinc5::colptr(kModifyN + 1), l + m + 1);
  expect_consistent_and_solvable();
}

TEST_F(PivotModifyTest, NewEntriesInsideAndAboveTogether) {
  auto in = free_places("in", [&](i32 r, i32 c) { return !triangular_block_of(r) && r != c; });
  auto above = free_places("above");
  // The new entries are deliberately out of column order, since ngsim3m has to place them by their
  // column and not by their turn.
  std::vector<modify_entry> added = {above.back(), in.front(), above.front()};
  if (in.size() > 1) added.push_back(in.back());
  arrange(added);
  ASSERT_FALSE(allabove_);
  modify();
  EXPECT_EQ(goto_.trimmed(), "");
  expect_consistent_and_solvable();
}

TEST_F(PivotModifyTest, EntryBelowTheDiagonalOfATriangularBlock) {
  // A block of order 1 has no place below its diagonal, so this needs a triangular block of at
  // least two rows. A new entry there makes the block a full one.
  auto below_tri = free_places("in", [&](i32 r, i32 c) { return triangular_block_of(r) && perm_row(r) > perm_col(c); });
  ASSERT_FALSE(below_tri.empty());
  const modify_entry e = below_tri.front();
  const i32 b = fvinc5::iww(kBskip + 2 * kModifyN + perm_row(e.row));
  const i32 order = fvinc5::iww(kBskip + 3 * kModifyN + perm_row(e.row));

  arrange({e});
  // Without switch 169 the call ends the run, so it is made where the exit can be caught and its
  // code examined.
  const int code = kx_testing::exit_code_of([&] { modify(); });
  EXPECT_GT(code, 0);
  EXPECT_EQ(errmes_.trimmed(), "E-Should not get here unless DEBG 169 is set");
  EXPECT_THAT(run_.out_lines(), Contains(" Block number " + std::to_string(b) + " no longer triangular [2]"));
  EXPECT_THAT(run_.out_lines(),
              Contains("  [Setting number rows in packed storage to " + std::to_string(order) + ".]"));

  // With the switch the block is factorised as a full one.
  analyse(400);
  ngdebg::debg(169) = 1;
  arrange({e});
  modify();
  // The negative triangular mark has been replaced by the order of the block, matching the number
  // in the message above.
  EXPECT_EQ(fvinc5::ikeep1(kMblock + 3 * b), order);
  expect_consistent_and_solvable();
}

TEST_F(PivotModifyTest, ShortArraysGrowFirst) {
  // Room for the kept pattern and the new entries only: eqcol is shorter
  // than twice the enlarged pattern.
  const i32 l = static_cast<i32>(kModifyPos.size());
  auto added = free_places("above");
  added.resize(std::min<std::size_t>(added.size(), 3));
  const i32 m = static_cast<i32>(added.size());
  // Cuts the three arrays to the enlarged pattern exactly: with three new entries that is 16 + 3 =
  // 19, and the new ones, stored from 17 on, just fit.
  ngmnz::allmnz2("d", l + m, l + m, l + m, errmes_.ref());
  arrange(added, l);
  ngdebg::debg(94) = 1;
  modify();
  EXPECT_EQ(goto_.trimmed(), "");
  // eqcol needs places and rows side by side, hence twice the enlarged pattern, 38 for 19 entries.
  EXPECT_EQ(ngmnz::mmnz2, 2 * (l + m));
  EXPECT_EQ(ngmnz::minmmnz, std::min({ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2}));
  EXPECT_THAT(run_.out_lines(), Contains("  [Reallocated EQCOL to have size " + std::to_string(2 * (l + m)) + ".]"));
  EXPECT_THAT(run_.out_lines(), Contains(" Checking new EQCOL values are a permutation"));
  expect_consistent_and_solvable();
}

TEST_F(PivotModifyTest, EqrowThatCannotGrowGivesUpTheReuseUntouched) {
  auto added = free_places("above");
  ASSERT_GE(added.size(), 2U);
  arrange({added[0], added[1]});
  // A factor tail too long for any eqrow (as damaged pivot data could say).
  fvinc5::ikeep1(6 * kModifyN + 2) = std::numeric_limits<i32>::max();
  // The arrays are copied after the count has been damaged and before the call, so the comparison
  // covers whatever modify itself might change.
  std::vector<i32> rows(ngmnz::eqrow.begin(), ngmnz::eqrow.end()), cols(ngmnz::eqcol.begin(), ngmnz::eqcol.end());
  std::vector<i32> ptr(fvinc5::colptr.begin(), fvinc5::colptr.end());
  modify();
  EXPECT_EQ(goto_.trimmed(), "6499");
  EXPECT_EQ(lhsnzpivot_, static_cast<i32>(kept_.size()));
  EXPECT_THAT(run_.out_lines(), Contains(" [Could not increase EQROW, so not modifying pivots for reuse.]"));
  EXPECT_EQ(std::vector<i32>(ngmnz::eqrow.begin(), ngmnz::eqrow.end()), rows);
  EXPECT_EQ(std::vector<i32>(ngmnz::eqcol.begin(), ngmnz::eqcol.end()), cols);
  EXPECT_EQ(std::vector<i32>(fvinc5::colptr.begin(), fvinc5::colptr.end()), ptr);
}

// Compares the fast insertion with the slow one (switch 108) and with the checking mode (switch
// 90) for entries above, inside and below the diagonal of a triangular block.
TEST_F(PivotModifyTest, OneAtATimeGivesTheSameArrays) {
  auto in = free_places("in", [&](i32 r, i32 c) { return !triangular_block_of(r) && r != c; });
  auto above = free_places("above");
  auto below_tri = free_places("in", [&](i32 r, i32 c) { return triangular_block_of(r) && perm_row(r) > perm_col(c); });
  const std::vector<std::vector<modify_entry>> sets = {{above.front(), above.back()},
                                                       {above.back(), in.front(), above.front(), in.back()},
                                                       {below_tri.front(), above.front()}};
  struct snapshot {
    std::vector<float> coef;
    std::vector<i32> row, col, rows, ptr, keep;
    i32 lp;
    bool operator==(const snapshot&) const = default;
  };
  const auto run_with = [&](const std::vector<modify_entry>& added, std::vector<i32> switches) {
    // Each run starts from newly analysed pivots, because the previous one has already enlarged
    // the arrays and changed ikeep1.
    analyse(400);
    // The third set has an entry below the diagonal of a triangular block, which ends the run
    // unless this switch is on.
    ngdebg::debg(169) = 1;
    for (i32 d : switches) ngdebg::debg(d) = 1;
    arrange(added);
    modify();
    for (i32 d : switches) ngdebg::debg(d) = 0;
    const i32 lp = lhsnzpivot_;
    // Two pointers in braces select the range constructor of the vector, so each member copies lp
    // elements. What lies behind them is left out of the comparison.
    snapshot s{{&ngmnz::eqcoef(1), &ngmnz::eqcoef(1) + lp}, {&ngmnz::eqrow(1), &ngmnz::eqrow(1) + lp},
               {&ngmnz::eqcol(1), &ngmnz::eqcol(1) + lp}, {&ngmnz::eqcol(es_ + 1), &ngmnz::eqcol(es_ + 1) + lp},
               {fvinc5::colptr.begin(), fvinc5::colptr.end()}, {fvinc5::ikeep1.begin(), fvinc5::ikeep1.end()}, lp};
    return s;
  };
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const snapshot fast = run_with(sets[i], {});
    EXPECT_TRUE(run_with(sets[i], {108}) == fast) << i;
    expect_consistent_and_solvable();
    EXPECT_TRUE(run_with(sets[i], {90}) == fast) << i;
  }
  // The fast insertion ends its own message in [2], so this line shows that another place noticed
  // the block too.
  EXPECT_THAT(run_.out_lines(), Contains(HasSubstr("no longer triangular [1]")));
}

}  // namespace
