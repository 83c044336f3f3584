/*
 * Runs ngcuv on a one-coefficient model with four values and checks the counters, the echoed
 * lines, the message text and the two result flags. The fixture's model() writes the restriction
 * text and its descriptor straight into nbngcom1, and test() then makes the call, so model() has
 * to come first. Settings in ngrcw1, ngrcw2, cplog4 and ngdebg are set by the tests that depend on
 * them. The flags live in the fixture and carry over from one call to the next within a test.
 */
#include "solver/sim/ngcuv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/runstate/cplog4.h"
#include "solver/runstate/ngrcw.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace t = nbngcom1;

// Coefficient 1 "SHARE"(REG), REG = (n, s, e, w), with the restrictions
// written in `text` (csvrp as the translator sets it: the offset plus 1,
// negative for two restrictions).
class RangeTest : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  bool rtsiok = true, contsi = false;
  // One real dimension of 4; the other six extents of 1 leave the positions unchanged.
  std::vector<std::int32_t> dims{4, 1, 1, 1, 1, 1, 1};

  void model(const std::string& text, std::int32_t csvrp) {
    t::numst = t::mmnst = 1;
    t::stnam.allocate(1), t::ssz.allocate(1), t::stelst.allocate(1), t::stadd.allocate(1);
    t::stnam(1) = "REG", t::ssz(1) = 4, t::stelst(1) = 'k', t::stadd(1) = 1;
    // model() can run more than once in a test, so the element names are allocated again only when
    // there is no room for four.
    if (fvinc3::stel.size() < 4) fvinc3::allel("p", 4, errmes.ref());
    const char* names[] = {"n", "s", "e", "w"};
    for (std::int32_t e = 1; e <= 4; ++e) fvinc3::stel(e) = names[e - 1];
    t::numcs = 1;
    t::csnam.allocate(1), t::csnind.allocate(1), t::csstnp.allocate(1), t::csstn.allocate(1), t::csvrp.allocate(1);
    t::csnam(1) = "SHARE", t::csnind(1) = 1, t::csstnp(1) = 1, t::csstn(1) = 1, t::csvrp(1) = csvrp;
    // One cell more than the text, so that the empty text of the unrestricted case still gets an
    // array; tpcsvr below holds the true length.
    t::csvrst.allocate(static_cast<std::int64_t>(text.size()) + 1);
    for (std::size_t k = 0; k < text.size(); ++k) t::csvrst(static_cast<std::int64_t>(k + 1)) = text[k];
    t::tpcsvr = static_cast<std::int32_t>(text.size());
  }
  // Passing dims as both extents and sizes tests all four values. The default lengths, 1.0 against
  // 0.5, keep the minimum-length rule out of play.
  void test(char when, std::vector<float> values, double silen = 1.0, float minsil = 0.5f, char minsfl = 's') {
    ngcuv(1, when, dims, values, dims, silen, minsil, minsfl, rtsiok, contsi, errmes.ref());
  }
};

TEST_F(RangeTest, NoRestrictionTestsNothing) {
  model("", 0);
  test('s', {-1, -1, -1, -1});
  EXPECT_TRUE(rtsiok);
  EXPECT_FALSE(contsi);  // left as given
  EXPECT_EQ(run.out(), "");
}

// Initial values: every failing element counts and is echoed up to the
// maximum; the failure clears rtsiok and leaves contsi without automatic
// accuracy.
TEST_F(RangeTest, InitialValuesCountEveryFailure) {
  // Descriptor 1 means one restriction starting at character 1: GE with bound 0, which -2 and -4
  // fail.
  model("GE0", 1);
  ngrcw1.mxinrw = 1;
  test('s', {1, -2, 3, -4});
  EXPECT_EQ(ngrcw1.ninrw, 2);
  EXPECT_FALSE(rtsiok);
  EXPECT_FALSE(contsi);
  EXPECT_EQ(errmes.trimmed(), "W-Initial value out of range");
  // The second failure is past the maximum: counted, not echoed.
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  %% Test that initial values of SHARE GE 0 fails since",
                                           R"(    SHARE("s")=-2.000000)"));
}

// Updated values: only the first failing element of a call counts; both
// restrictions are tested; a value that is not a number fails none.
TEST_F(RangeTest, UpdatedValuesCountTheFirstFailure) {
  model("GT0LE10", -1);
  // 0 fails GT 0 and is counted. 11 would fail LE 10, but that pass comes after the first failure
  // and stays silent.
  test('u', {5, 0, 11, std::numeric_limits<float>::quiet_NaN()});
  EXPECT_EQ(ngrcw1.nudrw, 1);
  EXPECT_FALSE(rtsiok);
  EXPECT_THAT(run.out(), HasSubstr("%% Test that updated values of SHARE GT 0 fails since"));
  EXPECT_EQ(run.out().find("LE 10"), std::string::npos);

  run.clear();
  ngdebg::debg(76) = 1;  // every failure counted and echoed
  test('u', {5, 0, 11, 1});
  // The counter still holds 1 from the first call; 0 against GT 0 and 11 against LE 10 add two
  // more.
  EXPECT_EQ(ngrcw1.nudrw, 3);
  EXPECT_THAT(run.out(), HasSubstr("%% Test that updated values of SHARE LE 10 fails since"));
}

TEST_F(RangeTest, Verdicts) {
  // One row gives the settings, then the two flags expected and a line the output must contain; a
  // null line leaves the output unchecked.
  struct verdict {
    const char* name;
    char when, inrtst, udrtst;
    bool autacc;
    float minsil;
    char minsfl;
    bool rtsiok, contsi;
    const char* line;
  };
  // A minsil of 1.0 equals the length that test() is given, so those rows reach the minimum; it
  // matters only with 'c', automatic accuracy and values that are not initial.
  const std::vector<verdict> cases = {
      {"warn initial", 's', 'w', 'b', false, 0.5f, 's', true, false, nullptr},
      {"updated, extrapolated only", 'u', 'y', 'e', false, 0.5f, 's', true, false, nullptr},
      {"extrapolated, updated only", 'e', 'y', 'u', false, 0.5f, 's', true, false, nullptr},
      {"redo updated", 'u', 'y', 'b', true, 0.5f, 's', false, false, " Redoing this subinterval."},
      {"redo extrapolated", 'e', 'y', 'b', true, 0.5f, 's', false, false, " (Will redo this subinterval.)"},
      {"at the minimum length", 'u', 'y', 'b', true, 1.0f, 'c', false, true,
       "(But continuing since subinterval length is minimum.)"},
      {"minimum but stop asked", 'u', 'y', 'b', true, 1.0f, 's', false, false, " Redoing this subinterval."},
      {"initial with automatic accuracy", 's', 'y', 'b', true, 1.0f, 'c', false, false, nullptr},
  };
  model("GE0", 1);
  for (const auto& c : cases) {
    run.clear();
    ngrcw2.inrtst = c.inrtst, ngrcw2.udrtst = c.udrtst;
    cplog4.autac0 = c.autacc;
    // Reset for each row, because ngcuv leaves a flag as given on some paths and the previous
    // row's verdict would show through.
    rtsiok = true, contsi = false;
    test(c.when, {-1, 1, 1, 1}, 1.0, c.minsil, c.minsfl);
    EXPECT_EQ(rtsiok, c.rtsiok) << c.name;
    EXPECT_EQ(contsi, c.contsi) << c.name;
    if (c.line != nullptr) {
      EXPECT_THAT(run.out(), HasSubstr(c.line)) << c.name;
    }
  }
  // No failure: the subinterval may continue.
  rtsiok = true, contsi = false;
  // Runs under the last row's settings, with automatic accuracy still on.
  test('u', {1, 1, 1, 1});
  EXPECT_TRUE(contsi);
}

TEST_F(RangeTest, DamagedRestrictionsStop) {
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {"XX0", "E-Unexpected RSTOP"}, {"GEabc", "E-Not a real"}}) {
    model(text, 1);
    // All four values would pass GE 0, so the stop can come only from the restriction text: "XX"
    // is no operator, and "abc" is no number.
    EXPECT_EQ(exit_code_of([&] { test('s', {1, 1, 1, 1}); }), 4) << text;
    EXPECT_EQ(errmes.trimmed(), message);
  }
}

}  // namespace
