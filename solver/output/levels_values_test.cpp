// Levels values of variables: flags, original and final values, and the
// cumulative solution copied into the results array.
#include "solver/output/levels_values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/components/test_arrays.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

using ::testing::HasSubstr;

namespace {

using components_test::arr;

// Takes the first `n` elements, counted from 1, so a test can leave out trailing elements that
// were not set.
std::vector<float> values(const rt::farray<float, 1>& a, std::int32_t n) {
  std::vector<float> v;
  for (std::int32_t i = 1; i <= n; ++i) v.push_back(a(i));
  return v;
}

// Variables a (c, 2 comps, no levels), b (B, 3, levels), c (b, 2, levels,
// change), d (o, 1, levels), e (c, 3, levels, percentage change).
struct levels_model {
  // `numbvc` counts a, c and e only. `bvctp` has one entry for each of these three, not one per
  // variable, so its second entry belongs to c.
  std::int32_t numvc = 5, numbvc = 3;
  rt::farray<char, 1> vcstat = arr<char>({'c', 'B', 'b', 'o', 'c'});
  rt::farray<std::int32_t, 1> ncp = arr<std::int32_t>({2, 3, 2, 1, 3});
  rt::farray<std::int32_t, 1> vclev = arr<std::int32_t>({0, -1, 4, -1, 7});
  rt::farray<char, 1> bvctp = arr<char>({'p', 'c', 'p'});
};

TEST(LevelsValues, FlagsCountOnlyCondensedAndBacksolvedVariablesWithLevels) {
  kx_testing::fresh_run run;
  levels_model m;
  rt::farray<char, 1> flags(3);
  // Starting from -1 shows that `nglevc` sets the total itself; the second call starts from 5 and
  // must come back to 0.
  std::int32_t tlval = -1;
  rt::errmes_t e;
  nglevc(m.numvc, m.numvc, m.vcstat, m.ncp, m.vclev, 3, m.numbvc, flags, tlval, e);
  EXPECT_EQ(std::string(flags.data(), 3), "nyy");
  // c and e give 2 + 3 = 5. b and d have levels too, but their statuses 'B' and 'o' keep them out
  // of both the flags and the total.
  EXPECT_EQ(tlval, 5);
  m.vclev = arr<std::int32_t>({0, 0, 0, 0, 0});
  nglevc(m.numvc, m.numvc, m.vcstat, m.ncp, m.vclev, 3, m.numbvc, flags, tlval, e);
  EXPECT_EQ(std::string(flags.data(), 3), "nnn");
  EXPECT_EQ(tlval, 0);
  // A count other than the expected one stops, also before the flags overflow.
  for (std::int32_t expected : {2, 4}) {
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of(
                  [&] { nglevc(m.numvc, m.numvc, m.vcstat, m.ncp, m.vclev, expected, expected, flags, tlval, e); }),
              4);
    EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected KBVC)"));
    EXPECT_THAT(run.out(), HasSubstr("NGLVEC"));
  }
}

TEST(LevelsValues, FinalValuesByTypeReadTheirResultsPastVariablesWithoutLevels) {
  kx_testing::fresh_run run;
  levels_model m;
  // endsol: a (2 values), c (2), e (3); the levels arrays: c (2), e (3).
  auto endsol = arr<float>({99.0F, 99.0F, 2.5F, -1.0F, -100.0F, 0.0F, 10.0F});
  auto prelev = arr<float>({10.0F, 0.1F, 4.0F, 0.3F, 2.0F});
  rt::farray<float, 1> pstlev(5);
  rt::errmes_t e;
  // c takes 10 + 2.5 and 0.1 - 1. e takes 4 * (-100 / 100 + 1) = 0, then 0.3 unchanged, then 2
  // raised by 10 percent. The values 99 belong to a, and would spoil the results if its two places
  // were not skipped.
  ngfnlv(true, "post", m.numvc, m.numvc, m.ncp, m.vcstat, m.vclev, 3, m.bvctp, endsol, 5, prelev, pstlev, e);
  // Follows the routine's own steps, in double with one rounding to float, because the comparison
  // is exact.
  const float p3 = static_cast<float>((10.0 / 100.0 + 1.0) * static_cast<double>(2.0F));
  EXPECT_EQ(values(pstlev, 5), (std::vector<float>{12.5F, 0.1F + -1.0F, 0.0F, 0.3F, p3}));
}

TEST(LevelsValues, FinalValuesRefuseUnexpectedCallsAndTypes) {
  struct Case {
    bool jstpst;
    const char* which;
    char type;
    const char* message;
  };
  // The trailing blank in "pre " is trimmed before the comparison, so this case fails for its word
  // and not for its padding.
  for (const Case& c : {Case{false, "post", 'c', "(E-Unexpected call to NGFNLV)"},
                        Case{true, "change", 'c', "(E-Unexpected call to NGFNLV)"},
                        Case{true, "pre ", 'c', "(E-Unexpected WHICH)"},
                        Case{true, "post", 'x', "(E-Unexpected TYPE,VCLEV)"}}) {
    kx_testing::fresh_run run;
    levels_model m;
    // Entry 2 is c, the first variable with levels values. A bad type in entry 1 would go
    // unnoticed, since a has none and its type is not looked at.
    m.bvctp(2) = c.type;
    auto endsol = arr<float>({0, 0, 0, 0, 0, 0, 0});
    auto prelev = arr<float>({0, 0, 0, 0, 0});
    rt::farray<float, 1> pstlev(5);
    rt::errmes_t e;
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                ngfnlv(c.jstpst, c.which, 5, 5, m.ncp, m.vcstat, m.vclev, 3, m.bvctp, endsol, 5, prelev, pstlev, e);
              }),
              4);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    EXPECT_THAT(run.out(), HasSubstr("NGFNLV"));
  }
}

// The model tables with scalar variables: x (c, literal "1"), y (B), z (b,
// literal "2.5"), w (c, no levels).
void scalar_tables(const char* xlevel) {
  // Replaces the global tables, so a test that calls this has to reset them when it is done.
  rt::errmes_t e;
  nbngcom1::reset_state();
  nbngcom1::allvc(4, e);
  nbngcom1::numvc = 4;
  const char* names[] = {"x", "y", "z", "w"};
  const char status[] = {'c', 'B', 'b', 'c'};
  const std::int32_t lev[] = {-1, -1, -1, 0};
  const char* lit[] = {xlevel, "7", "2.5", ""};
  for (std::int32_t i = 1; i <= 4; ++i) {
    nbngcom1::vcnam(i) = names[i - 1];
    nbngcom1::vcnind(i) = 0;
    nbngcom1::vcstat(i) = status[i - 1];
    nbngcom1::ncp(i) = 1;
    nbngcom1::vclev(i) = lev[i - 1];
    nbngcom1::vclevc(i) = lit[i - 1];
    // Every variable has one component and takes a place in the results, y included, so the starts
    // are simply 1 to 4.
    nbngcom1::vcwkst(i) = i;
  }
}

TEST(LevelsValues, OriginalValuesFromLiterals) {
  kx_testing::fresh_run run;
  ASSERT_EQ(kx_testing::exit_code_of([] { scalar_tables("1"); }), -1) << run.out();
  // x now fills places 1 to 3 and z follows at 4. The "7" of y must not appear, because status 'B'
  // has no place in `prelev`.
  nbngcom1::ncp(1) = 3;  // "1" for three components
  rt::farray<float, 1> prelev(5);
  rt::errmes_t e;
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngorlv(5, prelev, e); }), -1) << run.out();
  EXPECT_EQ(values(prelev, 4), (std::vector<float>{1.0F, 1.0F, 1.0F, 2.5F}));
  nbngcom1::vclevc(1) = "one";
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngorlv(5, prelev, e); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-VCLEVC conversion error)"));
  nbngcom1::reset_state();
}

TEST(LevelsValues, CumulativeSolutionIntoTheResultsArray) {
  kx_testing::fresh_run run;
  scalar_tables("1");
  // This flag makes the routine write zero for y. The nines in `simres` show that each place
  // really is written, the zero included.
  ngbas1::isfalvor = true;
  auto endsol = arr<float>({1.5F, 2.5F, 3.5F});  // x, z, w
  auto simres = arr<float>({9, 9, 9, 9});
  rt::errmes_t e;
  ngetsp(4, 4, nbngcom1::vcstat, nbngcom1::vcwkst, 3, endsol, 4, simres, e);
  EXPECT_EQ(values(simres, 4), (std::vector<float>{1.5F, 0.0F, 2.5F, 3.5F}));
  // After x and y the running position is 3, so a recorded start of 4 for z must stop the run.
  nbngcom1::vcwkst(3) = 4;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngetsp(4, 4, nbngcom1::vcstat, nbngcom1::vcwkst, 3, endsol, 4, simres, e); }),
            4);
  EXPECT_THAT(run.out(), HasSubstr("(E-VCWKST/SimResStart problem)"));
  ngbas1::isfalvor = false;
  nbngcom1::reset_state();
}

}  // namespace
