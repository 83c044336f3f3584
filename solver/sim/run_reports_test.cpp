#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/sim/equation_warnings.h"
#include "solver/sim/newton_errors.h"
#include "solver/sim/newtrptlog.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(EquationWarnings, SummaryAndTheTenPercentLimit) {
  struct Case {
    std::int32_t nwens;
    bool autacc;
    std::int32_t nwensok;
    std::int32_t nsint;
    bool fatal;
  };
  // 20 equations, solutions of 2 and 4 steps: 6 solves per subinterval, so
  // 12 warnings per subinterval are allowed.
  for (const Case& c : std::vector<Case>{{12, false, 0, 1, false},
                                         {13, false, 0, 1, true},
                                         {13, false, 0, 2, false},
                                         {40, true, 12, 1, false},
                                         {40, true, 13, 1, true}}) {
    kx_testing::fresh_run run;
    rt::errmes_t e;
    rt::farray<std::int32_t, 1> mstsl(3);
    mstsl(1) = 2, mstsl(2) = 4;
    const int code = exit_code_of([&] { zbrens(c.nwens, c.autacc, c.nwensok, c.nsint, 3, 2, mstsl, 20, e.ref()); });
    EXPECT_EQ(code, c.fatal ? 1 : -1) << c.nwens << " " << c.nsint;
    EXPECT_THAT(run.out(), HasSubstr(" %% Warnings were given about " + std::to_string(c.nwens) +
                                     " equations not satisfied accurately in the solves of this run."));
    if (c.fatal) {
      EXPECT_EQ(e.trimmed(), "E-Too many equations not satisfied accurately");
    }
    if (c.autacc) {
      EXPECT_THAT(run.out(), HasSubstr("(" + std::to_string(c.nwensok) + " of them in the subintervals"));
    }
  }
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::farray<std::int32_t, 1> mstsl(3);
  zbrens(0, false, 0, 1, 3, 1, mstsl, 20, e.ref());
  EXPECT_EQ(run.out(), "");
}

TEST(NewtonErrors, RowsAboveTheLimitAreListed) {
  kx_testing::fresh_run run;
  nbngcom1::reset_state();
  rt::farray<float, 1> err(4), ecoef(1);
  rt::farray<std::int32_t, 1> colptr(2), ncp(1), erow(1);
  rt::farray<rt::ftext<15>, 1> names(1);
  err(1) = 0.5F, err(2) = -3.0F, err(3) = 0.001F, err(4) = 777;  // entry 4 is beyond the rows
  newtr.nwtres = 0.01F;
  ngrele(2, 1, 1, 'c', 1, ecoef, 1, colptr, 1, 1, names, ncp, erow, 1, 4, err, 3);
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr(" Newton error terms at step 2 of subinterval 1 (Newton correction 1, pass kind c)."));
  EXPECT_THAT(out, HasSubstr("2 of 3 equations have a Newton error above"));
  EXPECT_THAT(out, HasSubstr("the largest is")) << out;
  EXPECT_EQ(out.find("777"), std::string::npos) << out;
  run.clear();
  newtr.nwtres = 5.0F;
  ngrele(2, 1, 1, 'c', 1, ecoef, 1, colptr, 1, 1, names, ncp, erow, 1, 4, err, 3);
  EXPECT_THAT(run.out(), HasSubstr("No equation has a Newton error above"));
  newtr = {};
}

}  // namespace
