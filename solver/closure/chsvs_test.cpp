#include "solver/closure/chsvs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"

namespace {

using ::testing::HasSubstr;

// Until the closure-and-shocks layer is built, a choice by argument form is
// a program defect of this build: the run ends with the internal-error
// stop naming the routine, and reports nothing as found.
TEST(ChoiceByArgumentForm, StopsNamingItselfUntilBuilt) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<rt::ftext<15>, 1> var(1);
  rt::farray<rt::ftext<12>, 1> stnam(1);
  rt::farray<std::int32_t, 1> ints(1);
  rt::farray<char, 1> bset(1), sset(1);
  std::int32_t nfound = 7, nvch = 0;
  const int code = kx_testing::exit_code_of([&] {
    chsvs("exogenous", "shocked", 1, var, ints, ints, 1, stnam, ints, ints, 79, 1, 0, bset, 1, 0, sset, ints, 1, ints,
          1, 0, ints, nfound, false, 1, ints, nvch, true, 'y', errmes.ref());
  });
  EXPECT_EQ(code, 4);
  EXPECT_EQ(errmes.trimmed(), "E-Routine not built yet: CHSVS");
  EXPECT_EQ(nfound, 0);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("CHSVS"));
}

}  // namespace
