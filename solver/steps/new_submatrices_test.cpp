/*
 * Checks ngsim3sm on a four-row LHS with two equations and two condensed variables, small enough
 * to work out by hand. The fixture fills the global model tables and the triplet arrays, call()
 * runs the routine and turns a stop into an exit code, and lhs() and lines() give back the pattern
 * and the printed text for comparison. The cases cover ALL-tied occurrences, occurrences that take
 * the whole block, the transposed layout, arrays without room, an empty list and the two stops.
 */
#include "solver/steps/new_submatrices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"

namespace {

using i32 = std::int32_t;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
namespace t = nbngcom1;
using entry = std::pair<i32, i32>;  // (row, column)

// The extents are exactly the number of values, which matters because the tested code reads
// extents, as for the column map and the triplet room.
template <class T>
rt::farray<T, 1> exact_arr(std::vector<T> v) {
  rt::farray<T, 1> a(static_cast<i32>(v.size()));
  for (std::size_t k = 0; k < v.size(); ++k) a(static_cast<i32>(k) + 1) = v[k];
  return a;
}

// Sets REG (3 elements), COM (2) and ONE (1). Condensed variables x(REG),
// whose second component is exogenous, and z(COM,ONE): component columns
// x 1-3, z 4-5; LHS columns x 1-2, z 3-4. Equations E1(r in REG), rows 1-3,
// holding x(r) and z over summation indices only; E2(s in ONE), row 4,
// holding x twice and sum(c, z(c,s)).
// LHS (row, column): (1,1) (4,2) (2,3) (3,4), or its transpose.
class NewSubmatrices : public ::testing::Test {
 protected:
  NewSubmatrices() {
    // One test turns switch 147 on; left on, it would add a count line to the output of other
    // whole-block cases.
    ngdebg::debg.fill(0);
    t::ssz = exact_arr<i32>({3, 2, 1});
    t::numvc = 2;
    t::vcnam = exact_arr<rt::ftext<15>>({"x", "z"});
    t::vcstat = exact_arr<char>({'c', 'c'});
    t::vcnind = exact_arr<i32>({1, 2, 0});
    t::vcstnp = exact_arr<i32>({1, 2});
    t::vcstn = exact_arr<i32>({1, 2, 3});
    t::numeq = 2;
    t::neq = exact_arr<i32>({3, 1});
    t::eqstat = exact_arr<char>({'c', 'c'});
    t::eqnam = exact_arr<rt::ftext<20>>({"E1", "E2"});
    t::eqnind = exact_arr<i32>({1, 1});
    t::eqstnp = exact_arr<i32>({1, 2});
    t::eqstn = exact_arr<i32>({1, 3});
    t::eqnsubmat = exact_arr<i32>({2, 2});
    // (variable, occurrences, first argument): x(r) and z in E1, x and z(c,s) in E2.
    t::eqoccinfo = exact_arr<i32>({1, 1, 1, 2, 1, 2, 1, 2, 4, 2, 1, 5});
    // Both equations have one ALL index, so 1 means tied to it, and 2 or 3 is an index of a sum.
    t::vcoccinfo = exact_arr<i32>({1, 2, 3, 1, 2, 1});
    t::vcoccsinfo = exact_arr<i32>({1, 2, 3, 1, 2, 3});
    fvinc1::totrow = 4;
    fvinc1::cvcnam = exact_arr<rt::ftext<15>>({"X", "z"});
    fvinc1::endcmp = exact_arr<i32>({2, 2});
    fvinc1::cvcncp = exact_arr<i32>({3, 2});
    fvinc5::lhsmap = exact_arr<i32>({1, 0, 2, 3, 4});
    load(false, 20);
  }
  ~NewSubmatrices() override {
    ngmnz::reset();
    fvinc1b::reset_state();
  }

  // The LHS on entry, column-sorted, in arrays of `room` entries.
  void load(bool transposed, i32 room) {
    ngmnz::eqrow = rt::farray<i32, 1>(room);
    ngmnz::eqcol = rt::farray<i32, 1>(room);
    ngmnz::eqcoef = rt::farray<float, 1>(room);
    std::vector<entry> lhs = {{1, 1}, {4, 2}, {2, 3}, {3, 4}};
    if (transposed) lhs = {{1, 1}, {3, 2}, {4, 3}, {2, 4}};
    for (i32 k = 1; k <= 4; ++k) {
      ngmnz::eqrow(k) = lhs[k - 1].first;
      ngmnz::eqcol(k) = lhs[k - 1].second;
      // Nonzero values 2 to 5, so that an added zero can be told from an entry that was there.
      ngmnz::eqcoef(k) = 1.0F + static_cast<float>(k);
    }
    // Both layouts have one entry per column, so the same starts serve both.
    fvinc5::colptr = exact_arr<i32>({1, 2, 3, 4, 5});
    lhsnz_ = 4;
  }

  // Pairs are (equation, condensed variable), the reverse of the argument order of ngsim3sm. A
  // normal return gives -1, a stop its exit code. The 99s show up in messages; the limit that
  // counts is the room given to load().
  int call(std::vector<std::pair<i32, i32>> submats, bool transposed = false) {
    rt::farray<i32, 1> eqno(600), cvcno(600);
    for (std::size_t k = 0; k < submats.size(); ++k) {
      eqno(static_cast<i32>(k) + 1) = submats[k].first;
      cvcno(static_cast<i32>(k) + 1) = submats[k].second;
    }
    return kx_testing::exit_code_of([&] {
      ngsim3sm(600, static_cast<i32>(submats.size()), cvcno, eqno, transposed, lhsnz_, 99, 99, 99, ok_,
               errmes_.ref());
    });
  }

  // The LHS as (row, column) in storage order, checked against colptr.
  std::vector<entry> lhs() const {
    std::vector<entry> v;
    for (i32 j = 1; j <= 4; ++j)
      for (i32 q = fvinc5::colptr(j); q < fvinc5::colptr(j + 1); ++q) {
        EXPECT_EQ(ngmnz::eqcol(q), j);
        v.emplace_back(ngmnz::eqrow(q), j);
      }
    EXPECT_EQ(fvinc5::colptr(5), lhsnz_ + 1);
    return v;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    // Drops the first character of each output line; a blank at the front of an expected text
    // belongs to the text.
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::fresh_run run_;
  rt::errmes_t errmes_;
  i32 lhsnz_ = 0;
  bool ok_ = false;
};

// Row 1 leads to (1,1), which is there; row 2 to component 2, without a column; row 3 to component
// 3 and so to (3,2), the one new entry.
TEST_F(NewSubmatrices, TiedArgumentsReachTheirComponentsColumnThroughTheColumnMap) {
  // x(r): one position per row; x's second component is exogenous and has
  // no column, its third lies in LHS column 2.
  ASSERT_EQ(call({{1, 1}}), -1);
  EXPECT_TRUE(ok_);
  EXPECT_THAT(lines(), ElementsAre("[New submatrix is of size 3 by 2.]", " [Eq: E1. Var: x.]",
                                   " [SpecialCase1. New submatrix entry zero in row=3, col=2.]",
                                   "NumberNewEntries2=1"));
  EXPECT_EQ(lhsnz_, 5);
  // Within a column the added entry comes after the old one, so rows are not ascending. Storage
  // position 3 is therefore the new (3,2), whose value is checked next.
  EXPECT_THAT(lhs(), ElementsAre(entry{1, 1}, entry{4, 2}, entry{3, 2}, entry{2, 3}, entry{3, 4}));
  EXPECT_EQ(ngmnz::eqcoef(3), 0.0F);
  EXPECT_EQ(fvinc1b::neqall, 1);
}

// The argument s is tied and has one element, c is free with two. Components 4 and 5 in the full
// numbering map to columns 3 and 4, both in row 3+1.
TEST_F(NewSubmatrices, SummationArgumentRangesOverItsWholeSetForEveryRow) {
  ASSERT_EQ(call({{2, 2}}), -1);
  EXPECT_THAT(lines(), ElementsAre("[New submatrix is of size 1 by 2.]", " [Eq: E2. Var: z.]",
                                   " [SpecialCase1. New submatrix entry zero in row=4, col=3.]",
                                   " [SpecialCase1. New submatrix entry zero in row=4, col=4.]",
                                   "NumberNewEntries2=2"));
  EXPECT_THAT(lhs(), ElementsAre(entry{1, 1}, entry{4, 2}, entry{2, 3}, entry{4, 3}, entry{3, 4}, entry{4, 4}));
}

// The block of E1 and x has 3*2=6 positions and holds (1,1) alone, so 5 zeros are added whichever
// condition rules the special case out.
TEST_F(NewSubmatrices, OccurrencesThatAreNotTheSpecialCaseTakeTheWholeBlock) {
  struct Case {
    const char* name;
    void (*change)();
    const char* why;
  };
  const Case cases[] = {
      {"twice", [] { t::eqoccinfo(2) = 2; }, "[NOCC=2 so not SpecialCase.]"},
      {"no ALL index", [] { t::eqnind(1) = 0; }, "[NEQALL=0 so not SpecialCase.]"},
      {"other set", [] { t::vcoccsinfo(1) = 2; }, "[Set AllArgsOk false due to arg number 1, so not SpecialCase.]"},
      {"untied", [] { t::vcoccinfo(1) = 2; }, "[No EQALLs found in variable so not SpecialCase.]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_.clear();
    load(false, 20);
    // The change made by the previous case is still in the global tables and has to be undone.
    t::eqoccinfo = exact_arr<i32>({1, 1, 1, 2, 1, 2, 1, 2, 4, 2, 1, 5});
    t::eqnind = exact_arr<i32>({1, 1});
    t::vcoccinfo = exact_arr<i32>({1, 2, 3, 1, 2, 1});
    t::vcoccsinfo = exact_arr<i32>({1, 2, 3, 1, 2, 3});
    c.change();
    ASSERT_EQ(call({{1, 1}}), -1);
    EXPECT_THAT(lines(), ElementsAre("[New submatrix is of size 3 by 2.]", " [Eq: E1. Var: x.]", c.why,
                                     "NumberNewEntries2=5"));
    EXPECT_THAT(lhs(), ElementsAre(entry{1, 1}, entry{2, 1}, entry{3, 1}, entry{4, 2}, entry{1, 2}, entry{2, 2},
                                   entry{3, 2}, entry{2, 3}, entry{3, 4}));
  }
}

// E2 is row 4 and x has columns 1 and 2; (4,2) is present and (4,1) missing, so a block adds one
// entry.
TEST_F(NewSubmatrices, WholeBlockCountsItsEntriesUnderDebugAndAddsNothingWhenFull) {
  ngdebg::debg(147) = 1;
  ASSERT_EQ(call({{2, 1}, {2, 1}}), -1);
  EXPECT_THAT(lines(), ElementsAre("[New submatrix is of size 1 by 2.]", " [Eq: E2. Var: x.]",
                                   "[NOCC=2 so not SpecialCase.]", " [Added an extra 1 entries from this submatrix.]",
                                   // Entries added by this call are not looked at: the same block
                                   // listed twice adds its missing entry twice.
                                   "[New submatrix is of size 1 by 2.]", " [Eq: E2. Var: x.]",
                                   "[NOCC=2 so not SpecialCase.]", " [Added an extra 1 entries from this submatrix.]",
                                   "NumberNewEntries2=2"));
  run_.clear();
  load(false, 20);
  // With (4,1) in place the block is full: nothing added, no count line.
  std::vector<entry> lhs0 = {{1, 1}, {4, 1}, {4, 2}, {2, 3}, {3, 4}};
  for (i32 k = 1; k <= 5; ++k) ngmnz::eqrow(k) = lhs0[k - 1].first, ngmnz::eqcol(k) = lhs0[k - 1].second;
  // Column 1 holds two entries now, so the starts after it move up by one.
  fvinc5::colptr = exact_arr<i32>({1, 3, 4, 5, 6});
  lhsnz_ = 5;
  ASSERT_EQ(call({{2, 1}}), -1);
  EXPECT_THAT(lines(), ElementsAre("[New submatrix is of size 1 by 2.]", " [Eq: E2. Var: x.]",
                                   "[NOCC=2 so not SpecialCase.]", "NumberNewEntries2=0"));
  EXPECT_EQ(lhs(), lhs0);
}

// With equations as columns, E1's third row and x's LHS column 2 give (2,3). E2 is column 4, where
// row 2 is present and row 1 gets added.
TEST_F(NewSubmatrices, TransposedEntriesHaveTheVariablesComponentsAsRows) {
  load(true, 20);
  ASSERT_EQ(call({{1, 1}, {2, 1}}, true), -1);
  EXPECT_THAT(lines(), ElementsAre("[New submatrix is of size 2 by 3.]", " [Eq: E1. Var: x.]",
                                   " [SpecialCase1. New submatrix entry zero in row=2, col=3.]",
                                   "[New submatrix is of size 2 by 1.]", " [Eq: E2. Var: x.]",
                                   "[NOCC=2 so not SpecialCase.]", "NumberNewEntries2=2"));
  EXPECT_THAT(lhs(), ElementsAre(entry{1, 1}, entry{3, 2}, entry{4, 3}, entry{2, 3}, entry{2, 4}, entry{1, 4}));
}

// Room for 5 leaves one free position: (4,3) takes it and (4,4) asks for position 6. The second
// pair then finds the flag false and tries no addition, hence no DoFullSubmatrix message.
TEST_F(NewSubmatrices, FullArraysKeepTheEntriesThatFitted) {
  load(false, 5);
  ASSERT_EQ(call({{2, 2}, {2, 1}}), -1);
  EXPECT_FALSE(ok_);
  const auto out = lines();
  EXPECT_THAT(out, ::testing::Contains("SpecialCase1. Setting StoredSubmatEntriesOk false. ThisEqCoefPos=6, "
                                       "MaxEqCoefPosUse=99."));
  EXPECT_THAT(run_.out(), Not(HasSubstr("DoFullSubmatrix.")));
  EXPECT_EQ(out.back(), "NumberNewEntries2=1");
  EXPECT_EQ(lhsnz_, 5);
  EXPECT_THAT(lhs(), ElementsAre(entry{1, 1}, entry{4, 2}, entry{2, 3}, entry{4, 3}, entry{3, 4}));

  run_.clear();
  load(false, 5);
  // Two occurrences send E1 and x to the whole block: (2,1) fits, (3,1) does not.
  t::eqoccinfo(2) = 2;
  ASSERT_EQ(call({{1, 1}}), -1);
  EXPECT_FALSE(ok_);
  EXPECT_THAT(lines(), ::testing::Contains("DoFullSubmatrix. Setting StoredSubmatEntriesOk false. ThisEqCoefPos=6, "
                                           "MaxEqCoefPosUse=99."));
  EXPECT_EQ(lines().back(), "NumberNewEntries2=1");
}

// The sort runs even when there is nothing to add.
TEST_F(NewSubmatrices, NoSubmatricesSortsTheLhsUnchanged) {
  ASSERT_EQ(call({}), -1);
  EXPECT_TRUE(ok_);
  EXPECT_THAT(lines(), ElementsAre("NumberNewEntries2=0"));
  EXPECT_THAT(lhs(), ElementsAre(entry{1, 1}, entry{4, 2}, entry{2, 3}, entry{3, 4}));
}

TEST_F(NewSubmatrices, UnknownVariableOrMissingSubmatrixStops) {
  fvinc1::cvcnam(1) = "q";
  EXPECT_EQ(call({{1, 1}}), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-NewEntryVCNO problem");
  fvinc1::cvcnam(1) = "x";
  // Shortens E2's list to its x record, so the search for z runs out.
  t::eqnsubmat(2) = 1;
  EXPECT_EQ(call({{2, 2}}), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Did not find submatrix");
}

}  // namespace
