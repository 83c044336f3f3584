#include "solver/closure/chsvs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/closure/component_listing.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Sets COM (1) and REG (2); variables p(COM) of 4, q and r without
// arguments (1 each), x(COM,REG) of 8, y(REG) of 2. Every component is in the
// before set except r's.
struct choice_run : kx_testing::fresh_run {
  choice_run() {
    const char* names[] = {"p", "q", "r", "x", "y"};
    for (std::int32_t k = 1; k <= 5; ++k) var(k) = names[k - 1];
    stnam(1) = "COM";
    stnam(2) = "REG";
    std::int32_t at = 0;
    for (std::int32_t k = 1; k <= 5; ++k) {
      colbf(k) = at;
      at += vectle[static_cast<std::size_t>(k - 1)];
    }
    bset = std::string(16, 'y');
    bset[4 + 1] = 'n';  // r
  }
  rt::farray<rt::ftext<15>, 1> var{5};
  rt::farray<rt::ftext<12>, 1> stnam{2};
  std::vector<std::int32_t> vectle{4, 1, 1, 8, 2}, oldcom{4, 1, 0, 8, 2}, newcom = std::vector<std::int32_t>(5, 0);
  std::vector<std::int32_t> vcnind{1, 0, 0, 2, 1}, vcstn{1, 1, 2, 2};
  rt::farray<std::int32_t, 1> colbf{5}, vord{2};
  std::string bset, sset = std::string(16, 'n');
  std::int32_t nvch = 0, nfound = -1;

  static rt::farray_view<std::int32_t, 1> v(std::vector<std::int32_t>& x) {
    return rt::farray_view<std::int32_t, 1>(x.data(), static_cast<std::int64_t>(x.size()));
  }
  static rt::farray_view<char, 1> c(std::string& s) {
    return rt::farray_view<char, 1>(s.data(), static_cast<std::int64_t>(s.size()));
  }
  int choose(std::vector<std::int32_t> arg, bool remord = true) {
    rt::errmes_t e;
    const auto narg = static_cast<std::int32_t>(arg.size());
    arg.push_back(0);
    return kx_testing::exit_code_of([&] {
      chsvs("exogenous", "shocked", 5, var, v(vectle), colbf, 2, stnam, v(oldcom), v(newcom), 79, 16, 0, c(bset), 16, 0,
            c(sset), v(vcnind), 4, v(vcstn), 7, narg, v(arg), nfound, remord, 2, vord, nvch, true, 'y', e);
    });
  }
};

TEST(ChoiceByArgumentForm, ChoosesTheVariablesOfTheForm) {
  struct row {
    const char* name;
    std::vector<std::int32_t> arg;
    std::int32_t nfound;
    std::string sset;
    std::vector<std::int32_t> newcom;
  } const rows[] = {
      // r has no components in the before set
      {"macro variables", {}, 1, "nnnnynnnnnnnnnnn", {0, 1, 0, 0, 0}},
      {"(COM)", {1}, 1, "yyyynnnnnnnnnnnn", {4, 0, 0, 0, 0}},
      {"(COM,REG)", {1, 2}, 1, "nnnnnnyyyyyyyynn", {0, 0, 0, 8, 0}},
      {"(REG)", {2}, 1, "nnnnnnnnnnnnnnyy", {0, 0, 0, 0, 2}},
  };
  for (const row& r : rows) {
    choice_run run;
    ASSERT_EQ(run.choose(r.arg), -1) << r.name << run.out();
    EXPECT_EQ(run.nfound, r.nfound) << r.name;
    EXPECT_EQ(run.sset, r.sset) << r.name;
    EXPECT_EQ(run.newcom, r.newcom) << r.name;
  }
}

TEST(ChoiceByArgumentForm, NothingOfTheForm) {
  {
    choice_run run;
    ASSERT_EQ(run.choose({2, 1}), -1);
    EXPECT_EQ(run.nfound, 0);
    EXPECT_THAT(run.out_lines(), Contains("  There are no variables of the form"));
    EXPECT_THAT(run.out_lines(), Contains("  '(REG,COM)'"));
    EXPECT_THAT(run.out_lines(), Contains("  available for selection."));
  }
  {
    choice_run run;
    run.oldcom = {4, 0, 0, 8, 2};
    ASSERT_EQ(run.choose({}), -1);
    EXPECT_THAT(run.out_lines(), Contains("  There are no macro variables available for selection."));
  }
}

TEST(ChoiceByArgumentForm, OrderOfChoiceKeptOnce) {
  choice_run run;
  ASSERT_EQ(run.choose({1}), -1);
  ASSERT_EQ(run.choose({1}), -1);
  EXPECT_EQ(run.nvch, 1);
  EXPECT_EQ(run.vord(1), 1);
  ASSERT_EQ(run.choose({2}), -1);
  EXPECT_EQ(run.vord(2), 5);
  EXPECT_EQ(run.choose({1, 2}), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-DVORD is too small"));
}

TEST(ComponentListing, LettersAndPointerLists) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::farray<rt::ftext<15>, 1> var(3);
  var(1) = "p";
  var(2) = "q";
  var(3) = "xtrd";
  std::vector<std::int32_t> ncomp{4, 1, 9}, scomp{4, 0, 5};
  const std::string sset = "##yyyyn" "ynynyyynn";
  chwch(0, 3, var, rt::farray_view<const std::int32_t, 1>(ncomp.data(), 3),
        rt::farray_view<const std::int32_t, 1>(scomp.data(), 3), 15, 2,
        rt::farray_view<const char, 1>(sset.data(), 15), "shocked ", 'y', 79, e);
  const std::vector<std::string> want{" ",
                                      "   TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 9.",
                                      "     THEY ARE AS FOLLOWS:",
                                      "  ",
                                      "  All 4 components of 'p'",
                                      "  Just 5 of the 9 components of 'xtrd' -- namely components:"};
  const auto lines = run.out_lines();
  ASSERT_GE(lines.size(), want.size() + 1);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(want.size())),
              ElementsAreArray(want));
  EXPECT_THAT(lines[want.size()], HasSubstr("1, 3, 5-7"));

  run.clear();
  std::vector<std::int32_t> numcom{0, 1, 3}, list{2, 8, 9};
  whichc(0, 3, var, rt::farray_view<const std::int32_t, 1>(ncomp.data(), 3),
         rt::farray_view<const std::int32_t, 1>(numcom.data(), 3), 3, 3, rt::farray_view<std::int32_t, 1>(list.data(), 3),
         "exogenous", 79, e);
  const auto lines2 = run.out_lines();
  EXPECT_THAT(lines2, Contains("   TOTAL NUMBER OF exogenous VARIABLES IS 4."));
  EXPECT_THAT(lines2, Contains("  All 1 components of 'q'"));
  EXPECT_THAT(lines2, Contains("  Just 3 of the 9 components of 'xtrd' -- namely components:"));
  EXPECT_THAT(run.out(), HasSubstr("2"));
}

TEST(ComponentListing, CountAboveTheSizeIsAnInternalError) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::farray<rt::ftext<15>, 1> var(1);
  var(1) = "p";
  std::vector<std::int32_t> ncomp{2}, scomp{3};
  const std::string sset = "yy";
  const int code = kx_testing::exit_code_of([&] {
    chwch(0, 1, var, rt::farray_view<const std::int32_t, 1>(ncomp.data(), 1),
          rt::farray_view<const std::int32_t, 1>(scomp.data(), 1), 2, 0, rt::farray_view<const char, 1>(sset.data(), 2),
          "shocked", 'y', 79, e);
  });
  EXPECT_EQ(code, 4);
}

}  // namespace
