/*
 * Exercises the reload of LHS triplets on small hand-made matrices, with a real unformatted work
 * file behind it. The fixture clears the global arrays and capacities, intake lays entries out
 * partly in the arrays and partly on the file, organise runs the reload, and held reads the arrays
 * back for comparison. A reload test calls them in that order, because the helpers share the state
 * in ngmnz and the one file unit. Stops are observed as exit codes, with -1 expected when the call
 * returns normally.
 */
#include "solver/steps/lhs_memory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::HasSubstr;
using triplet = std::tuple<float, std::int32_t, std::int32_t>;

struct LhsMemory : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  rt::farray<std::int32_t, 1> debg{400};
  std::int32_t e2kun = 0;

  // The routines work on global state, so arrays, shared-memory setting, largest capacities and
  // starting capacities are cleared here; otherwise one test's growth would decide the sizes seen
  // in the next.
  LhsMemory() {
    ngmnz::reset();
    ngmemwf::nzshm = 0;
    ngnzbg = {};
    ngstmnz = {};
    e2kun = kx_testing::file_run::new_unit();
    EXPECT_TRUE(rt::open_unit(e2kun, {.name = run.path("e2k.wk"),
                                      .status = rt::open_status::new_file,
                                      .form = rt::form_kind::unformatted})
                    .ok());
  }
  ~LhsMemory() override { ngmnz::reset(); }

  // Arrays of capacity `cap` holding the first `cap` of `all`; the rest goes
  // to the E2K file as the intake writes it.
  void intake(std::int32_t cap, const std::vector<triplet>& all) {
    ngmnz::allmnz2("p", cap, cap, cap, errmes.ref());
    std::int32_t k = 0;
    for (const auto& [x, r, c] : all) {
      // With a capacity of 3 and five triplets, k = 1 to 3 fill the arrays and k = 4 and 5 become
      // file records.
      if (++k <= cap) {
        ngmnz::eqcoef(k) = x;
        ngmnz::eqrow(k) = r;
        ngmnz::eqcol(k) = c;
      } else {
        // The three 4-byte items form one 12-byte record in the order value, row, column, which is
        // the layout e2k_get expects.
        EXPECT_TRUE(rt::write_record(e2kun, {rt::as_record_bytes(x), rt::as_record_bytes(r), rt::as_record_bytes(c)})
                        .ok());
      }
    }
    // The total covers both places, so it may exceed the capacity: 5 with a capacity of 3 means
    // two entries wait on the file.
    ngmnz::eqnz = k;
  }
  // Call this after organise if entries overflowed, since until then eqnz runs past the end of the
  // arrays.
  std::vector<triplet> held() const {
    std::vector<triplet> v;
    for (std::int32_t k = 1; k <= ngmnz::eqnz; ++k) v.emplace_back(ngmnz::eqcoef(k), ngmnz::eqrow(k), ngmnz::eqcol(k));
    return v;
  }
  void organise(bool pgdsim, std::int32_t totrow = 2) {
    ngcmnz(pgdsim, false, false, 1, true, false, totrow, e2kun, 400, debg, errmes.ref());
  }
};

const std::vector<triplet> kFive = {{1, 1, 1}, {2, 2, 1}, {3, 1, 2}, {4, 2, 2}, {5, 1, 3}};

TEST_F(LhsMemory, OverflowTripletsComeBackFirstThroughTheFile) {
  intake(3, kFive);
  organise(true);
  EXPECT_GE(ngmnz::minmmnz, 2 * 5 + 2);
  // Order matters in this comparison: the two file records take the front, and the three entries
  // already in memory follow them.
  EXPECT_EQ(held(), (std::vector<triplet>{{4, 2, 2}, {5, 1, 3}, {1, 1, 1}, {2, 2, 1}, {3, 1, 2}}));
  EXPECT_THAT(run.out(), HasSubstr("[Organising LHS into memory - are 5 nonzeros.]"));
}

// The file still carries the first step's records 4 and 5 when the second step writes its own. The
// second reload has to pick up the new ones.
TEST_F(LhsMemory, TheNextStepsOverflowIsReadNotThisOnes) {
  intake(3, kFive);
  organise(true);
  // The next step has more entries than the grown arrays hold: those past
  // the capacity go to the file as the intake writes them.
  const std::int32_t cap = ngmnz::minmmnz;
  std::vector<triplet> next;
  // Values start at 101, so a stale 4 or 5 from the first step could not pass for one of these
  // entries.
  for (std::int32_t k = 1; k <= cap + 4; ++k) next.emplace_back(100.0f + k, 1 + k % 2, 1 + k % 3);
  for (std::int32_t k = 1; k <= cap + 4; ++k) {
    const auto& [x, r, c] = next[static_cast<std::size_t>(k - 1)];
    if (k <= cap) {
      ngmnz::eqcoef(k) = x, ngmnz::eqrow(k) = r, ngmnz::eqcol(k) = c;
    } else {
      ASSERT_TRUE(rt::write_record(e2kun, {rt::as_record_bytes(x), rt::as_record_bytes(r), rt::as_record_bytes(c)})
                      .ok());
    }
  }
  ngmnz::eqnz = cap + 4;
  organise(true);
  auto got = held();
  // Both sides are sorted because a reload through the file changes the order; only the set of
  // triplets is compared.
  std::sort(got.begin(), got.end());
  std::sort(next.begin(), next.end());
  EXPECT_EQ(got, next);
}

TEST_F(LhsMemory, TemporaryArraysKeepTheOrder) {
  // This switch bypasses the file for the held entries, so they keep positions 1 to 3, ahead of
  // the overflow.
  debg(125) = 1;
  intake(3, kFive);
  organise(true);
  EXPECT_EQ(held(), kFive);
}

TEST_F(LhsMemory, WithoutSolvingArraysFitTheEntriesExactly) {
  intake(3, kFive);
  // Called directly because organise fixes the third argument to false, and this case needs it
  // true with pgdsim false.
  ngcmnz(false, false, true, 1, true, false, 2, e2kun, 400, debg, errmes.ref());
  EXPECT_EQ(ngmnz::mmnz, 5);
  EXPECT_EQ(ngmnz::mmnz1, 5);
  EXPECT_EQ(held().size(), 5u);
  EXPECT_THAT(run.out(), HasSubstr("[Organising the 5 nonzeros on Equations file into memory.]"));

  // All in memory and not solving: nothing happens.
  organise(false);
  EXPECT_EQ(ngmnz::mmnz, 5);
}

TEST_F(LhsMemory, AllInMemoryGrowsOnlyWithoutRoomForFillIn) {
  // 2*5 + 2 = 12 entries of room are enough.
  intake(12, kFive);
  ngmnz::eqnz = 5;
  organise(true);
  EXPECT_EQ(ngmnz::mmnz, 12);
  EXPECT_EQ(ngmnz::numnwalnz, 0);
  ngmnz::reset();
  // One less and the arrays grow, the triplets kept.
  intake(11, kFive);
  organise(true);
  EXPECT_GE(ngmnz::minmmnz, 12);
  // The counter moves only when arrays are reallocated: 0 in the case above, 1 here, where 11 is
  // short of 12.
  EXPECT_EQ(ngmnz::numnwalnz, 1);
  EXPECT_EQ(held(), kFive);
}

TEST_F(LhsMemory, SharedMemoryKeepsTheLargestCapacities) {
  // With the arrays shared, they are brought to the largest capacities of
  // the run even when the step itself would fit, exactly.
  ngmemwf::nzshm = 1;
  ngnzbg.mmnzbig = ngnzbg.mmnz1big = ngnzbg.mmnz2big = 30;
  intake(12, kFive);
  organise(true);
  EXPECT_EQ(ngmnz::mmnz, 30);
  EXPECT_EQ(ngmnz::mmnz1, 30);
  EXPECT_EQ(ngmnz::mmnz2, 30);
  EXPECT_EQ(ngmnz::numnwalnz, 1);
  EXPECT_EQ(held(), kFive);
  // A step that needs more raises the largest capacities.
  ngmnz::reset();
  // Now 8 lies below the 12 entries needed, so the step's own need decides the size and the
  // recorded maximum must rise with it.
  ngnzbg.mmnzbig = ngnzbg.mmnz1big = ngnzbg.mmnz2big = 8;
  intake(3, kFive);
  organise(true);
  EXPECT_GE(ngnzbg.mmnzbig, 12);
  EXPECT_EQ(ngnzbg.mmnzbig, ngmnz::mmnz);
  ngmemwf::nzshm = 0;
}

TEST_F(LhsMemory, ShortRecordOnTheFileStops) {
  intake(3, {{1, 1, 1}, {2, 2, 1}, {3, 1, 2}});
  // All three triplets fit in the arrays, so the file is empty and the reload asks for a record
  // that is not there.
  ngmnz::eqnz = 4;  // one more than the file holds
  EXPECT_EQ(kx_testing::exit_code_of([&] { organise(true); }), 1);
}

TEST_F(LhsMemory, SizeOverflowStops) {
  intake(3, kFive);
  // This is 2^30; doubling it gives 2147483648, one more than a 32-bit integer holds, even before
  // totrow is added.
  ngmnz::eqnz = 1073741824;
  EXPECT_EQ(kx_testing::exit_code_of([&] { organise(true); }), 1);
  EXPECT_EQ(errmes.trimmed(), "E-integer overflow");
  EXPECT_THAT(run.out(), HasSubstr("%% Integer overflow while calculating MMNZUSE."));
  EXPECT_THAT(run.out(), HasSubstr("EQNZ=1073741824 and TOTROW=2.]"));
}

TEST_F(LhsMemory, Mmnz1AtLeastMmnz) {
  // Equal capacities are accepted; 9 against 10 stops with code 4.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngtzz1("ngeqb", 10, 10, false, errmes.ref()); }), -1);
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngtzz1("ngeqb", 9, 10, false, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-MMNZ1 less than MMNZ");
}

TEST_F(LhsMemory, AdviceWhenNonzerosDoNotFit) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbinz("eq", 0, false, 0, "fv", 10, "MMNZ", 10, true, errmes.ref()); }),
            -1);
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbinz("eq", 0, false, 0, "fv", 10, "MMNZ", 25, true, errmes.ref()); }),
            1);
  EXPECT_EQ(errmes.trimmed(), "E-Must increase MMNZ");
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr(" ** There are 25 nonzeros in the Equations file."));
  EXPECT_THAT(out, HasSubstr("To rectify this, you must change the PARAMETER 'MMNZ"));
  EXPECT_THAT(out, HasSubstr("  declared in Falvor Include file FVINC from"));
  EXPECT_THAT(out, HasSubstr("    its present value of 10 to at least 25."));
  EXPECT_THAT(out, HasSubstr("(Use a text editor to edit Include file FVINC."));
  // Forgets the first report, so the checks below can match only the second call's text.
  run.clear();
  // The place name selects the advice: "fv" gives the Include file wording, "ngmain" the
  // subroutine wording.
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbinz("eq", 0, false, 0, "ngmain", 10, "MMNZ", 25, true, errmes.ref()); }),
            1);
  EXPECT_THAT(run.out(), HasSubstr("  declared in subroutine 'ngmain' (in the program you are now running) from"));
  EXPECT_THAT(run.out(), HasSubstr("or rerun Nimro and choose Code option CDM."));
  // Only the kind "eq" is known, even when the counts fit.
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbinz("lhs", 0, false, 0, "fv", 10, "MMNZ", 1, true, errmes.ref()); }),
            4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected type");
}

}  // namespace
