// Range tests of coefficient values and the warning summary.
#include "solver/model/range_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "solver/base/kx_dict.h"
#include "solver/base/test_support.h"
#include "solver/base/warning_count.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbngcom1_counts.h"
#include "solver/model/nbngcom1_lists.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/fake_storage.h"
#include "solver/runstate/ngrcw.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// The counters that ngerwa reads are globals, so the tests set them directly and compare the
// printed lines and the general warning count.
struct WarningSummary : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // Warnings counted so far (none before the first count makes the table).
  std::int32_t general() const {
    // The table has no entries until something is counted, so the lookup is skipped and the count
    // taken as 0.
    if (!termination::warning_count.hash_entries) return 0;
    return kx_dict_str_int::dict_str_int_get(termination::warning_count, "general", 0);
  }
};

TEST_F(WarningSummary, StartOfTheRun) {
  // Nonzero values everywhere, so a counter or limit that ngirwa failed to set would show.
  ngrcw1 = {true, 1, 2, 3, 4, 5, 6};
  ngbas1::naswn = 7, ngbas1::mxaswn = 8, ngbas1::mxassfailpos = 9;
  ngirwa(errmes);
  EXPECT_EQ(ngrcw1.ninrw + ngrcw1.nudrw + ngrcw1.nexrw, 0);
  EXPECT_EQ(ngrcw1.mxinrw, 5);
  EXPECT_EQ(ngrcw1.mxudrw, 5);
  EXPECT_EQ(ngrcw1.mxexrw, 5);
  EXPECT_EQ(ngbas1::naswn, 0);
  EXPECT_EQ(ngbas1::mxaswn, 5);
  EXPECT_EQ(ngbas1::mxassfailpos, 20);
}

TEST_F(WarningSummary, RangeChecksByKind) {
  ngirwa(errmes);
  ngerwa(errmes);
  // With zero counters the summary prints nothing and leaves the general count alone.
  EXPECT_TRUE(run.out().empty());  // nothing to say
  EXPECT_EQ(general(), 0);
  // The updated counter stays 0, so the total is 3 + 0 + 2 = 5 and "Updated" must be missing from
  // the list of kinds.
  ngrcw1.ninrw = 3, ngrcw1.nexrw = 2;
  ngerwa(errmes);
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  %%WARNING. There have been 5 range-check warnings.",
                          "   [Search for '%% Test that ' in your log ",
                          "     file to see the first few of each type of these warnings.]",
                          "   These warnings relate to the following types of values:", "  Initial Extrapolated"));
  // Five range-check warnings, but one general warning.
  EXPECT_EQ(general(), 1);
}

TEST_F(WarningSummary, FailedAssertions) {
  // The range counters are left at zero, so the lines compared below come from the assertion half
  // alone.
  ngbas1::naswn = 4;
  ngbas1::assertfailfilename = "run-assert-arith-fail.har";
  ngerwa(errmes);
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  %%WARNING. There have been 4 warnings that an assertion failed.",
                          R"(   [Search for "%% Assertion " or "%% This assertion")",
                          "  in your log file to see the first few of these warnings.]",
                          "  The values of the Coefficients and Variables involved in  these assertion failures are "
                          "in Header Array file",
                          R"(   "run-assert-arith-fail.har".)"));
  EXPECT_EQ(general(), 0);  // counted where they were given
}

// Range tests of one coefficient: when a test is due, once per pass, and
// the table faults that stop. V(3) real, N(2) integer.
struct RangeTest : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model m;
  bool rtsiok = true, contsi = false;
  RangeTest() {
    m.coefficient("V", 'r', {3});
    m.coefficient("N", 'i', {2});
    t::csisallocated.allocate(2);
    m.install();
    m.describe_sets();
    t::csow.allocate(2), t::csrangecheckedthisstep.allocate(2), t::csvrp.allocate(2);
    // A neutral start: neither coefficient is excluded from initial tests, tested in this pass, or
    // has a range restriction (csvrp 0). Each test then changes just what it is about.
    for (std::int32_t c = 1; c <= 2; ++c) t::csow(c) = false, t::csrangecheckedthisstep(c) = 'n', t::csvrp(c) = 0;
  }
  // The defaults describe a call whose test is due: first step, solution and subinterval, with
  // initial and updated tests on. A case therefore names only the argument that matters to it.
  void test(std::int32_t cs, const char* when, std::int32_t kstep = 1, bool pass3 = false, char udrtst = 'b',
            char inrtst = 'y') {
    // Cleared before the call, so a true value afterwards was set by ngpcuv.
    contsi = false;
    ngpcuv(cs, when, kstep, 1, 1, false, pass3, 1.0, 0.1f, 's', udrtst, inrtst, rtsiok, contsi, errmes);
  }
};

// Each case has a single reason for skipping the test. Skipping counts as success: contsi comes
// back true, rtsiok stays true and nothing is printed.
TEST_F(RangeTest, NotDue) {
  const struct {
    const char* what;
    std::function<void()> set;
    const char* when;
    std::int32_t kstep;
    char udrtst, inrtst;
  } cases[] = {
      {"initial tests off", [] {}, "s", 1, 'b', 'n'},
      {"not tested at the start", [] { t::csow(1) = true; }, "s", 1, 'b', 'y'},
      {"second step", [] {}, "s", 2, 'b', 'y'},
      {"post-simulation before pass 3", [] { t::cspostsim(1) = 'y'; }, "s", 1, 'b', 'y'},
      {"updated tests off", [] {}, "u", 1, 'n', 'y'},
      {"tested already in this pass", [] { t::csrangecheckedthisstep(1) = 'y'; }, "s", 1, 'b', 'y'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    test(1, c.when, c.kstep, false, c.udrtst, c.inrtst);
    EXPECT_TRUE(contsi);
    EXPECT_TRUE(rtsiok);
    EXPECT_TRUE(run.out().empty());
    // Undoes what the case may have set, so that the next one has just its own reason to skip.
    t::csow(1) = false, t::cspostsim(1) = 'n';
    // A skipped test does not mark the coefficient as tested. The marker is 'y' just in the
    // "tested already" case, picked out by its first two letters, because that case set it
    // beforehand.
    EXPECT_EQ(t::csrangecheckedthisstep(1), c.what[0] == 't' && c.what[1] == 'e' ? 'y' : 'n');
    t::csrangecheckedthisstep(1) = 'n';
  }
}

// Each case breaks one table entry or argument and expects an internal stop with its own message.
// The last one uses N, the integer coefficient, with usedoublec on.
TEST_F(RangeTest, Stops) {
  const struct {
    std::function<void()> set;
    std::int32_t cs;
    const char* when;
    const char* text;
  } cases[] = {
      {[] { t::cspostsim(1) = 'x'; }, 1, "s", "E-Unexpected CSPOSTSIM value:x"},
      {[] {}, 1, "z", "E-Unexpected WHEN"},
      {[] { t::csrangecheckedthisstep(1) = 'q'; }, 1, "u", "E-Unexpected value for csRangeCheckedThisStep: q"},
      {[] { t::csisallocated(1) = false; }, 1, "u", "E-Expect CSNO to be allocated"},
      {[] { t::csnind(1) = 8; }, 1, "u", "E-Not implemented NIND>7 here"},
      {[] { ngbas1::usedoublec = true; }, 2, "s", "E-Expect real values here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    run.clear();
    c.set();
    EXPECT_EQ(kx_testing::exit_code_of([&] { test(c.cs, c.when); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.text));
    // Puts back every table entry that a case may have changed; a leftover fault could stop the
    // next case with the wrong message.
    t::cspostsim(1) = 'n', t::csrangecheckedthisstep(1) = 'n', t::csisallocated(1) = true, t::csnind(1) = 1;
    ngbas1::usedoublec = false;
  }
}

// With the range test itself: V = (1, -1, 2) must be at least 0. Initial
// values fail unless the settings say "warn"; updated values fail with
// "updated" or "both" and are only warned of with "extrapolated".
TEST_F(RangeTest, FailuresAndWarnings) {
  // The restriction is stored as characters in csvrst, with csvrp(1) = 1 giving where V's text
  // begins and tpcsvr = 3 the last position in use.
  const std::string r = "GE0";
  t::csvrst.allocate(static_cast<std::int64_t>(r.size()));
  // The store counts from 1, the string from 0, hence k + 1.
  for (std::size_t k = 0; k < r.size(); ++k) t::csvrst(static_cast<std::int64_t>(k + 1)) = r[k];
  t::tpcsvr = static_cast<std::int32_t>(r.size());
  t::csvrp(1) = 1;
  m.cs(1).r = {1, -1, 2};
  m.give_update(1);
  // The updated values equal the current ones, so "s" and "u" meet the same failing -1 and the
  // outcomes differ only through the settings.
  m.cs(1).ur = {1, -1, 2};
  const struct {
    const char* when;
    char udrtst, inrtst;
    bool ok;
  } cases[] = {{"s", 'b', 'y', false}, {"s", 'b', 'w', true}, {"u", 'b', 'y', false},
               {"u", 'u', 'y', false}, {"u", 'e', 'y', true},  {"u", 'w', 'y', true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.when) + c.udrtst + c.inrtst);
    run.clear();
    // An earlier case may have left rtsiok false, and the marker at 'y'; without the reset of the
    // marker the test would be skipped as already done.
    rtsiok = true;
    t::csrangecheckedthisstep(1) = 'n';
    test(1, c.when, 1, false, c.udrtst, c.inrtst);
    EXPECT_EQ(rtsiok, c.ok);
    // The coefficient is marked as tested whether its values failed or were just warned of.
    EXPECT_EQ(t::csrangecheckedthisstep(1), 'y');
    // The message that announces the check belongs to the initial test; for updated values it must
    // not appear.
    EXPECT_EQ(run.out().find("(Checking that values of 'V' are in the required range.)") != std::string::npos,
              c.when[0] == 's');
  }
}

// Only coefficients with a range restriction are passed on.
TEST_F(RangeTest, AllWithARange) {
  t::csrangecheckedthisstep(1) = 'q';  // would stop if V were tested
  // N has a restriction and is passed on, but its marker makes ngpcuv return at once, so no range
  // text is needed for it here.
  t::csrangecheckedthisstep(2) = 'y';
  t::csvrp(2) = 1;
  bool ovok = true;
  ngcaiv(1, 1, 1, false, false, 1.0, 0.1f, 's', 'b', 'y', ovok, contsi, errmes);
  // contsi starts false in the fixture, so the call itself must have set it.
  EXPECT_TRUE(contsi);
  EXPECT_TRUE(ovok);
}

}  // namespace
