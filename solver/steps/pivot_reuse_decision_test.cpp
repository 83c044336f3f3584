/*
 * Runs ngsim3cl on a small 4 by 4 matrix and checks the ways it gives up a pivot reuse, its report
 * and its two program-error stops. The fixture fills the global arrays of ngmnz and fvinc5 as they
 * stand after a scan, and decide() turns a settings value into the long argument list and returns
 * the exit code. A test then looks at gotostring, the rebuilt triplets, the column starts and the
 * captured output. Since a decision rewrites the global arrays, they have to be arranged again
 * before another one whose arrays are checked.
 */
#include "solver/steps/pivot_reuse_decision.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"

namespace {

using i32 = std::int32_t;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr i32 kDecisionN = 4;
constexpr i32 kKept = 6, kOwn = 5, kNew = 2;
// The new entries lie behind the kept and the own ones, so with a base of 11 they start at
// position 12.
constexpr i32 kNewBase = kKept + kOwn;

// The arrangement after a scan: the kept pattern (this step's values in
// it) at 1..6 with its column starts, the step's own 5 entries from 7, two
// stored new entries from 12: (4,1) and (3,2).
struct settings {
  // With these defaults modification is off and new entries are kept, so a plain decide({}) takes
  // the union path.
  bool storednewentriesok = true, keepadding = true, maymodify = false, onlyabove = false, checkperm = false,
       checkall = true, islast = true, nomodify = false;
  i32 above = 0, in = 0, below = 0;
  // decide() also passes this as copyskippos, so changing it shifts the place from which the
  // step's own entries are fetched.
  i32 lhsnzpivot = kKept;
};

class PivotReuseDecision : public ::testing::Test {
 protected:
  PivotReuseDecision() {
    // The switches are global; clearing them keeps a switch set by one test, such as 153, out of
    // the next.
    ngdebg::debg.fill(0);
    arrange();
  }
  void arrange() {
    ngmnz::reset();
    ngmnz::allmnz2("p", 40, 40, 40, errmes_.ref());
    // The kept columns are left at 0 on purpose: the right numbers can then come only from the
    // column starts. The value 0 in third place is position (1,2), which the kept pattern has and
    // the step's own matrix lacks.
    const std::vector<i32> keptrow = {1, 2, 1, 2, 3, 4}, keptcol = {0, 0, 0, 0, 0, 0};
    const std::vector<float> keptval = {1, 2, 0, 4, 5, 6};
    const std::vector<i32> ownrow = {1, 2, 2, 3, 4}, owncol = {1, 1, 2, 3, 4};
    const std::vector<float> ownval = {1, 2, 4, 5, 6};
    for (i32 k = 1; k <= kKept; ++k)
      ngmnz::eqrow(k) = keptrow[k - 1], ngmnz::eqcol(k) = keptcol[k - 1], ngmnz::eqcoef(k) = keptval[k - 1];
    for (i32 k = 1; k <= kOwn; ++k)
      ngmnz::eqrow(kKept + k) = ownrow[k - 1], ngmnz::eqcol(kKept + k) = owncol[k - 1],
                         ngmnz::eqcoef(kKept + k) = ownval[k - 1];
    ngmnz::eqrow(kNewBase + 1) = 4, ngmnz::eqcol(kNewBase + 1) = 1, ngmnz::eqcoef(kNewBase + 1) = 9;
    ngmnz::eqrow(kNewBase + 2) = 3, ngmnz::eqcol(kNewBase + 2) = 2, ngmnz::eqcoef(kNewBase + 2) = 8;
    fvinc5::colptr = rt::farray<i32, 1>(kDecisionN + 1);
    fvinc5::iww = rt::farray<i32, 1>(9 * kDecisionN);
    const std::vector<i32> keptptr = {1, 3, 5, 6, 7}, ownptr = {1, 3, 4, 5, 6};
    for (i32 j = 1; j <= kDecisionN + 1; ++j) fvinc5::colptr(j) = keptptr[j - 1], fvinc5::iww(j) = ownptr[j - 1];
    fvinc5::ikeep1 = rt::farray<i32, 1>(10 * kDecisionN);
  }
  ~PivotReuseDecision() override { ngmnz::reset(); }

  // Gives -1 when ngsim3cl returns normally and a positive code when it stops the run. The offsets
  // follow the layout set by ngsim3pr, for example nblock 24 and mblock 25 for N = 4. One array w_
  // can serve eight parameters because they go only to ngsim3m, which no settings used here reach.
  int decide(const settings& s) {
    lhsnz_ = kOwn;
    lhsnzpivot_ = s.lhsnzpivot;
    return kx_testing::exit_code_of([&] {
      ngsim3cl(kDecisionN, lhsnz_, lhsnzpivot_, kNew, 1, 2, 2 * kDecisionN + 1, 5 * kDecisionN + 1, 4 * kDecisionN, 0,
               6 * kDecisionN, 6 * kDecisionN + 1, 1, found_, s.keepadding, false, "PIV2", 6 * kDecisionN + 5, kOwn,
               s.checkall, 600, 0, sub_, sub_, false, subok_, false, s.storednewentriesok, s.maymodify, s.nomodify,
               s.onlyabove, s.checkperm, s.islast, modify_, allabove_, s.above, s.in, s.below, 40, s.lhsnzpivot,
               kNewBase, kNewBase, kNewBase, w_, w_, w_, w_, w_, w_, w_, w_, skip_, goto_.ref(), errmes_.ref());
    });
  }

  static std::vector<i32> ints(const rt::farray<i32, 1>& a, i32 from, i32 to) {
    std::vector<i32> v;
    for (i32 k = from; k <= to; ++k) v.push_back(a(k));
    return v;
  }
  static std::vector<float> reals(i32 to) {
    std::vector<float> v;
    for (i32 k = 1; k <= to; ++k) v.push_back(ngmnz::eqcoef(k));
    return v;
  }

  kx_testing::fresh_run run_;
  rt::errmes_t errmes_;
  // Starts with a text that is no valid outcome, so a check for "6499" proves that the call wrote
  // it.
  rt::ftext<4> goto_{"xxxx"};
  rt::farray<i32, 1> found_{1}, sub_{600}, w_{kDecisionN};
  bool subok_ = true, modify_ = false, allabove_ = false;
  i32 lhsnz_ = 0, lhsnzpivot_ = 0, skip_ = 0;
};

TEST_F(PivotReuseDecision, GivingUpAnalysesTheUnionOfKeptAndNewEntries) {
  ASSERT_EQ(decide({}), -1) << run_.out();
  EXPECT_EQ(goto_.trimmed(), "6499");
  EXPECT_FALSE(modify_);
  EXPECT_EQ(lhsnz_, kKept + kNew);
  EXPECT_EQ(lhsnzpivot_, kKept);
  // Columns 1 and 2 grow from two entries to three, which moves the starts from 1, 3, 5, 6, 7 to
  // 1, 4, 7, 8, 9.
  EXPECT_THAT(ints(fvinc5::colptr, 1, 5), ElementsAreArray(std::vector<i32>{1, 4, 7, 8, 9}));
  EXPECT_THAT(ints(ngmnz::eqrow, 1, 8), ElementsAreArray(std::vector<i32>{1, 2, 4, 1, 2, 3, 3, 4}));
  EXPECT_THAT(ints(ngmnz::eqcol, 1, 8), ElementsAreArray(std::vector<i32>{1, 1, 1, 2, 2, 2, 3, 4}));
  EXPECT_THAT(reals(8), ElementsAreArray(std::vector<float>{1, 2, 9, 0, 4, 8, 5, 6}));
  EXPECT_THAT(run_.out(), HasSubstr("(Unable to reuse pivots - one entry in new position)"));
}

TEST_F(PivotReuseDecision, GivingUpWithoutKeptNewEntriesPutsTheStepsMatrixBack) {
  struct restore_case {
    const char* what;
    settings s;
    const char* message;
  };
  settings stored_failed;
  stored_failed.storednewentriesok = false;
  settings not_adding;
  not_adding.keepadding = false;
  not_adding.checkall = false;
  // 4 kept positions against 5 own entries selects the other message.
  settings fewer_kept = stored_failed;
  fewer_kept.lhsnzpivot = 4;
  // A new entry below the blocks forbids the modification whatever else.
  settings below = not_adding;
  // Modification is allowed and 3 entries lie above, so the single entry below is what blocks it.
  below.maymodify = true;
  below.above = 3;
  below.below = 1;
  const std::vector<restore_case> cases = {
      {"stored entries outgrew the arrays", stored_failed, "one entry in new position"},
      {"new entries not kept", not_adding, "one entry in new position"},
      {"more entries than the kept pattern", fewer_kept, "more LHS entries this time"},
      {"entry below the blocks", below, "one entry in new position"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case has overwritten the arrays and left its message in the output; both must
    // be renewed or a check could pass on old data.
    arrange();
    run_.clear();
    ASSERT_EQ(decide(c.s), -1) << run_.out();
    EXPECT_EQ(goto_.trimmed(), "6499");
    EXPECT_FALSE(modify_);
    EXPECT_EQ(lhsnz_, kOwn);
    // With 4 kept, the copy starts at position 5 while arrange() put the own entries at 7, so the
    // triplets are not compared. The starts come from iww and hold in every case.
    if (c.s.lhsnzpivot == kKept) {
      EXPECT_THAT(ints(ngmnz::eqrow, 1, 5), ElementsAreArray(std::vector<i32>{1, 2, 2, 3, 4}));
      EXPECT_THAT(ints(ngmnz::eqcol, 1, 5), ElementsAreArray(std::vector<i32>{1, 1, 2, 3, 4}));
      EXPECT_THAT(reals(5), ElementsAreArray(std::vector<float>{1, 2, 4, 5, 6}));
    }
    // All N+1 starts, the last one included.
    EXPECT_THAT(ints(fvinc5::colptr, 1, 5), ElementsAreArray(std::vector<i32>{1, 3, 4, 5, 6}));
    EXPECT_THAT(run_.out(), HasSubstr(std::string("(Unable to reuse pivots - ") + c.message + ")"));
  }
}

TEST_F(PivotReuseDecision, OnlyAboveSettingRefusesEntriesInsideTheBlocks) {
  settings s;
  s.maymodify = true;
  s.onlyabove = true;
  s.in = 1;
  ASSERT_EQ(decide(s), -1) << run_.out();
  EXPECT_EQ(goto_.trimmed(), "6499");
  EXPECT_FALSE(modify_);
  EXPECT_THAT(run_.out(), HasSubstr(R"([Not reusing pivots since are "new" entries in)"));
  EXPECT_THAT(run_.out(), HasSubstr("[TopicID:kxd9.5.2]"));
  // The refusal still keeps the new entries, so the result is the union of 8 and not the step's
  // own 5.
  EXPECT_EQ(lhsnz_, kKept + kNew);
}

TEST_F(PivotReuseDecision, ReportAndImpossibleStates) {
  settings s;
  s.checkperm = true;
  s.above = 2;
  s.in = 1;
  s.below = 4;
  ngdebg::debg(153) = 1;
  found_(1) = 1;
  // Block 1 gets order 4 at index 27 and a positive kind at 28, hence non-triangular: the summary
  // must show 1 block of total size 4.
  fvinc5::ikeep1(6 * kDecisionN + 3) = kDecisionN;
  fvinc5::ikeep1(6 * kDecisionN + 4) = 5;
  ASSERT_EQ(decide(s), -1) << run_.out();
  EXPECT_THAT(run_.out(), HasSubstr(R"(Are 2 "new" entries above the diagonal blocks.)"));
  EXPECT_THAT(run_.out(), HasSubstr(R"(Are 1 "new" entries in the diagonal blocks.)"));
  EXPECT_THAT(run_.out(), HasSubstr(R"(Are 4 "new" entries below the diagonal blocks.)"));
  EXPECT_THAT(run_.out(), HasSubstr(R"([Found 1 "new" entries in non-triangular block number 1 size )"));
  EXPECT_THAT(run_.out(), HasSubstr(R"(Found "new" entries in 1 non-triangluar blocks of total size 4)"));

  // The stop comes before any array is touched, so no new arrange() is needed.
  s.islast = false;
  EXPECT_GT(decide(s), 0);
  EXPECT_EQ(errmes_.trimmed(), "E-Expect IsLastLHSEntry to be true");

  // Nothing stored, checkall on by default and the scan not at its end: neither give-up branch
  // applies.
  settings t;
  t.storednewentriesok = false;
  t.islast = false;
  EXPECT_GT(decide(t), 0);
  EXPECT_EQ(errmes_.trimmed(), "E-Should not get here");
}

}  // namespace
