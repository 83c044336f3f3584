/*
 * Checks the printed text of both listings on one small three-variable model, and the stop on a
 * count that exceeds a size. Each test starts a fresh run, builds its own listing and writes to
 * unit 0. The text is then searched for the expected lines, or the exit code and message are
 * compared.
 */
#include "solver/closure/component_listings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The view is built on the vector's own storage, so the vector has to stay alive and keep its size
// during the call.
rt::farray_view<std::int32_t, 1> v(std::vector<std::int32_t>& a) {
  return rt::farray_view<std::int32_t, 1>(a.data(), static_cast<std::int64_t>(a.size()));
}

// Variables a (3 components), p (10) and q (2).
struct listing {
  listing() {
    var(1) = "a";
    var(2) = "p";
    var(3) = "q";
  }
  rt::farray<rt::ftext<15>, 1> var{3};
  std::vector<std::int32_t> sizes{3, 10, 2};
  rt::errmes_t errmes;
};

TEST(ComponentListings, PointerListWithAllAndJustLines) {
  kx_testing::fresh_run run;
  listing l;
  // Variable a is complete and has no list entries: 1, 2, 3, 5 belong to p and the final 2 to q.
  std::vector<std::int32_t> numcom{3, 4, 1}, list{1, 2, 3, 5, 2};
  whichc(0, 3, l.var, v(l.sizes), v(numcom), 5, 5, v(list), "exogenous  ", 79, l.errmes.ref());
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr("   TOTAL NUMBER OF exogenous VARIABLES IS 8.\n     THEY ARE AS FOLLOWS:\n  \n"));
  EXPECT_THAT(out, HasSubstr("  All 3 components of 'a'\n"));
  EXPECT_THAT(out, HasSubstr("  Just 4 of the 10 components of 'p' -- namely components:\n  1 - 3, 5\n"));
  EXPECT_THAT(out, HasSubstr("  Just 1 of the 2 components of 'q' -- namely components:\n  2\n"));
}

TEST(ComponentListings, LettersListedAsCompactRanges) {
  kx_testing::fresh_run run;
  listing l;
  std::vector<std::int32_t> scomp{3, 4, 0};
  // There are 15 letters, but sksset is 1, so letter k sits at k + 1 and 16 elements are needed.
  rt::farray<char, 1> sset{16};
  const std::string letters = "yyy" "yyynynnnnn" "nn";
  for (std::int32_t k = 1; k <= 15; ++k) sset(k + 1) = letters[k - 1];
  chwch(0, 3, l.var, v(l.sizes), v(scomp), 16, 1, sset, "shocked", 'y', 79, l.errmes.ref());
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr("   TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 7.\n"));
  EXPECT_THAT(out, HasSubstr("  All 3 components of 'a'\n"));
  EXPECT_THAT(out, HasSubstr("  Just 4 of the 10 components of 'p' -- namely components:\n  1-3, 5\n"));
  EXPECT_THAT(out, Not(HasSubstr("'q'")));
}

TEST(ComponentListings, EmptySetListsATotalOfZero) {
  kx_testing::fresh_run run;
  listing l;
  std::vector<std::int32_t> scomp{0, 0, 0};
  // The letters can stay unset because zero counts skip a variable before its letters are read.
  rt::farray<char, 1> sset{15};
  chwch(0, 3, l.var, v(l.sizes), v(scomp), 15, 0, sset, "shocked", 'y', 79, l.errmes.ref());
  EXPECT_THAT(run.out(), HasSubstr("(SO FAR) IS 0.\n     THEY ARE AS FOLLOWS:\n  \n"));
  EXPECT_THAT(run.out(), Not(HasSubstr("components of")));
}

TEST(ComponentListings, CountAboveTheSizeStops) {
  kx_testing::fresh_run run;
  listing l;
  // A count of 4 for a, which has 3 components, fails the upper check before the list is used.
  std::vector<std::int32_t> numcom{4, 0, 0}, list{1};
  const int code = kx_testing::exit_code_of(
      [&] { whichc(0, 3, l.var, v(l.sizes), v(numcom), 1, 0, v(list), "exogenous", 79, l.errmes.ref()); });
  EXPECT_EQ(code, 4);
  EXPECT_EQ(l.errmes.trimmed(), "E--TYPE: 1  POSITION: 120");
}

}  // namespace
