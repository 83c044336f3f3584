/*
 * Checks the sizing routines of the step driver on small index lists whose products can be worked
 * out by hand. The fixture supplies set sizes 2, 3 and 4, captured output and a message buffer.
 * arr and vec convert between vectors and the 1-based arrays the routines take. Calls that may
 * stop run inside exit_code_of, which yields -1 when no stop occurs, and the message is then read
 * from errmes.
 */
#include "solver/lu/step_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

template <class T>
rt::farray<T, 1> arr(std::vector<T> v) {
  // The extent is at least 1, so an empty vector still gives an array with one element, which the
  // loop leaves unassigned.
  rt::farray<T, 1> a(static_cast<std::int64_t>(std::max<std::size_t>(v.size(), 1)));
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<std::int64_t>(i + 1)) = v[i];
  return a;
}
// Copies the first n elements back for matching; n must not exceed the extent of a.
template <class T>
std::vector<T> vec(const rt::farray<T, 1>& a, std::int64_t n) {
  return std::vector<T>(a.begin(), a.begin() + n);
}

// Sets 1..3 of sizes 2, 3, 4.
struct Setup : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({2, 3, 4});
};

// With set sizes 2, 3, 4 the expected sizes are 2*3=6, 1 for the empty product, 0 for 'n' and
// 3*4=12. The 12 comes out only if the uncounted third object still uses up its entry in stn.
TEST_F(Setup, ObjectSizesByInclusionCharacter) {
  // Objects: (1,2) counted, () counted, (3) not counted, (2,3) counted; the
  // position in the set list advances for every object.
  auto nind = arr<std::int32_t>({2, 0, 1, 2});
  auto stn = arr<std::int32_t>({1, 2, 3, 2, 3});
  auto inch = arr<char>({'y', 'y', 'n', 'y'});
  rt::farray<std::int32_t, 1> sz(4);
  ngobsz(4, 4, nind, 5, stn, inch, 3, ssz, sz, errmes.ref());
  EXPECT_THAT(vec(sz, 4), ElementsAre(6, 1, 0, 12));

  // The bad character sits on the object without sets, so the check may not depend on there being
  // sets to multiply.
  inch(2) = 'x';
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngobsz(4, 4, nind, 5, stn, inch, 3, ssz, sz, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected OBINCH");
}

// An offset is the sum of the condensed sizes before the object: 0, 2, 2, 2+3=5 for columns.
// Uncondensed objects still get an offset but add nothing.
TEST_F(Setup, OffsetsCountOnlyCondensedObjects) {
  auto ncp = arr<std::int32_t>({2, 5, 3, 4});
  auto neq = arr<std::int32_t>({3, 1, 6});
  rt::farray<std::int32_t, 1> colbf(4), rowbf(3);
  std::int32_t totcol = -1, totrow = -1;
  // The last variable is not condensed: the total stops after variable 3.
  ngrcbf(4, ncp, arr<char>({'c', 'b', 'c', 'o'}), 3, neq, arr<char>({'c', 'c', 'n'}), colbf, rowbf, totcol, totrow,
         errmes.ref());
  EXPECT_THAT(vec(colbf, 4), ElementsAre(0, 2, 2, 5));
  EXPECT_EQ(totcol, 5);
  EXPECT_THAT(vec(rowbf, 3), ElementsAre(0, 3, 4));
  EXPECT_EQ(totrow, 4);
}

TEST_F(Setup, EmptyCondensedSystemStops) {
  struct Case {
    std::vector<char> vcstat, eqstat;
    const char* message;
  };
  for (const Case& c : {Case{{'b'}, {'c'}, "E-No vectors in condensed system"},
                        Case{{'b', 'o', 'b'}, {'c'}, "E-No vectors in condensed system"},
                        Case{{'c'}, {'n', 'n'}, "E-No equations in condensed system"}}) {
    auto ncp = arr<std::int32_t>(std::vector<std::int32_t>(c.vcstat.size(), 2));
    auto neq = arr<std::int32_t>(std::vector<std::int32_t>(c.eqstat.size(), 2));
    rt::farray<std::int32_t, 1> colbf(3), rowbf(3);
    std::int32_t totcol = 0, totrow = 0;
    const auto nv = static_cast<std::int32_t>(c.vcstat.size()), ne = static_cast<std::int32_t>(c.eqstat.size());
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                ngrcbf(nv, ncp, arr(c.vcstat), ne, neq, arr(c.eqstat), colbf, rowbf, totcol, totrow, errmes.ref());
              }),
              4);
    EXPECT_EQ(errmes.trimmed(), c.message);
  }
}

TEST_F(Setup, CapacityChecksBothRunThenOneStop) {
  // Variables x(1) [2], y(1,2) [6]; equation blocks e(2) [3], f(3) [4].
  auto vcnind = arr<std::int32_t>({1, 2});
  auto vcstn = arr<std::int32_t>({1, 1, 2});
  auto eqnind = arr<std::int32_t>({1, 1});
  auto eqstn = arr<std::int32_t>({2, 3});
  auto yy = arr<char>({'y', 'y'});
  auto cc = arr<char>({'c', 'c'});
  rt::farray<std::int32_t, 1> ncp(2), neq(2), colbf(2), rowbf(2);
  std::int32_t totcol = 0, totrow = 0;
  auto call = [&](std::int32_t mmncol, std::int32_t mmnrow) {
    return kx_testing::exit_code_of([&] {
      ngpreq(2, vcnind, yy, ncp, cc, 3, vcstn, 2, eqnind, yy, neq, cc, 2, eqstn, 3, ssz, mmncol, mmnrow, colbf,
             totcol, rowbf, totrow, errmes.ref());
    });
  };
  // The needs are 2+2*3=8 columns and 3+4=7 rows, so capacities of exactly 8 and 7 must pass.
  EXPECT_EQ(call(8, 7), -1);
  EXPECT_EQ(totcol, 8);
  EXPECT_EQ(totrow, 7);
  EXPECT_THAT(vec(ncp, 2), ElementsAre(2, 6));
  EXPECT_THAT(vec(rowbf, 2), ElementsAre(0, 3));

  // MMNROW too small, MMNCOL large enough: one report, the common line, one stop.
  EXPECT_EQ(call(8, 6), 1);
  EXPECT_EQ(errmes.trimmed(), "E-At least one of MMNROW,MMNCOL is too small");
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr("(Parameter problem with 'MMNROW'.)"));
  EXPECT_THAT(out, HasSubstr("(Current value is 6 but should be at least 7.)"));
  EXPECT_EQ(out.find("'MMNCOL'"), std::string::npos);
  EXPECT_THAT(out, HasSubstr(" %% At least one of the parameters MMNROW,MMNCOL has a value which is too small."));

  // Without clearing, the MMNROW report of the previous call would satisfy the second check below.
  run.clear();
  EXPECT_EQ(call(7, 6), 1);
  EXPECT_THAT(run.out(), HasSubstr("(Parameter problem with 'MMNCOL'.)"));
  EXPECT_THAT(run.out(), HasSubstr("(Parameter problem with 'MMNROW'.)"));
}

}  // namespace
