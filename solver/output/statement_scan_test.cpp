// The scan of the stored Command-file statements for a closure, shocks,
// shocks that need levels values, and subtotals.
#include "solver/output/statement_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"

namespace {

// Defaulted equality compares the three answers together, so one EXPECT_EQ covers a whole scan.
struct flags {
  bool doclos = false, doshck = false, isfnlv = false;
  bool operator==(const flags&) const = default;
};

// Copies the start entry of each stored statement. A taken statement is marked by a negative
// start, so comparing two copies shows one that was left taken or wrongly given back.
std::vector<std::int32_t> starts() {
  std::vector<std::int32_t> v;
  for (std::int32_t k = 1; k <= kxcm::ncm; ++k) v.push_back(kxcm::cmst(k));
  return v;
}

flags scan() {
  flags f;
  rt::errmes_t e;
  ngclos(f.doclos, f.doshck, f.isfnlv, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, e);
  return f;
}

struct StatementScanCase {
  const char* name;
  std::vector<std::string> lines;
  flags expected;
};

// Each case is scanned twice. The first scan must give the expected flags and leave the starts
// unchanged, and the second must agree, which it could not do if statements taken by the first
// were still marked.
TEST(ClosureShockScan, AnswersTheThreeQuestionsAndLeavesTheStoreAsItWas) {
  const std::vector<std::string> closure = {"exogenous x ;", "rest endogenous ;"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> l = closure;
    l.insert(l.end(), more.begin(), more.end());
    return l;
  };
  // The near misses fix where the search stops. In "1 = coefficient" the word after the first
  // equals sign is "1", so the scan answers no without reading on. After "select" one word is
  // skipped, so "select from file" is judged on "file". The rate test reads the four characters
  // before the percent sign and takes "shock" statements only.
  const std::vector<StatementScanCase> cases = {
      {"shocks without closure", {"shock x = 1 ;", "change y = 2 ;"}, {false, false, false}},
      {"closure without shocks", closure, {true, false, false}},
      {"closure statement other than exogenous", {"swap x = y ;", "shock x = 1 ;"}, {true, true, false}},
      {"plain shock", with({"shock x = uniform 1 ;"}), {true, true, false}},
      {"change", with({"change x = 1 ;"}), {true, true, true}},
      {"achange alone", with({"achange x = 1 ;"}), {true, true, true}},
      {"tpercent_change", with({"tpercent_change x = 1 ;"}), {true, true, true}},
      {"final_level", with({"final_level x = 1 ;"}), {true, true, true}},
      {"rate percent", with({"shock x = 1 ;", "shock y = 3 rate% ;"}), {true, true, true}},
      {"rate percent in capitals", with({"shock y = 3 RATE% ;"}), {true, true, true}},
      {"rate percent in an ashock is not looked at", with({"ashock y = 3 rate% ;"}), {true, true, false}},
      {"percent without rate", with({"shock y = 3 % ;"}), {true, true, false}},
      {"from a coefficient", with({"shock x = 1 ;", "shock y = coefficient C ;"}), {true, true, true}},
      {"select from coefficient in a tshock", with({"tshock y = select from coefficient C ;"}), {true, true, true}},
      {"select from file", with({"shock y = select from file f header \"ABCD\" ;"}), {true, true, false}},
      {"only the first equals sign", with({"ashock y(\"a\") = 1 = coefficient ;"}), {true, true, false}},
  };
  for (const StatementScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    ASSERT_TRUE(cmf_testing::read_cmf(c.lines));
    const auto before = starts();
    EXPECT_EQ(scan(), c.expected);
    EXPECT_EQ(starts(), before);
    // A second scan finds the same statements.
    EXPECT_EQ(scan(), c.expected);
  }
}

// There is no closure statement here, so the statements alone would give three false answers. The
// override at the end of ngclos turns them all true.
TEST(ClosureShockScan, AutomaticHomogeneitySimulationSetsAllThree) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(cmf_testing::read_cmf({"shock x = 1 ;"}));
  ngbas1::autohomosimtodo = 'r';
  const flags f = scan();
  // The setting is global and a blank means nothing is to be done, so it is put back before the
  // result is checked.
  ngbas1::autohomosimtodo = ' ';
  EXPECT_EQ(f, (flags{true, true, true}));
}

TEST(ClosureShockScan, StatementTakenByAnotherReaderStaysTaken) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(cmf_testing::read_cmf({"exogenous x ;", "shock x = 1 ;"}));
  // Negating the start marks statement 2 as taken before the scan begins. ngclos then finds the
  // closure but no shock, and because it gives back just the statements it took itself, this one
  // must still be negative afterwards.
  kxcm::cmst(2) = -kxcm::cmst(2);
  const auto before = starts();
  EXPECT_EQ(scan(), (flags{true, false, false}));
  EXPECT_EQ(starts(), before);
}

std::int32_t subtotals(bool iscmdf, bool pgdsim) {
  // Starts at -1, a value no count can have, so the zeros expected below prove that ngcsbt set the
  // result.
  std::int32_t n = -1;
  rt::errmes_t e;
  ngcsbt(iscmdf, pgdsim, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, n, 400,
         ngdebg::debg, e);
  return n;
}

TEST(SubtotalCount, CountsUntakenSubtotalStatementsOfASimulation) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(cmf_testing::read_cmf({"shock x = 1 ;", "subtotal x = first part ;", "Subtotal y = second ;",
                                     "subtotal x y = third ;"}));
  // Drops whatever reading the statements printed, so that the output checks below see the output
  // of ngcsbt alone.
  run.clear();
  EXPECT_EQ(subtotals(true, true), 3);
  EXPECT_EQ(subtotals(false, true), 0);
  EXPECT_EQ(subtotals(true, false), 0);
  // Statement 3 is "Subtotal y", counted above despite its capital. With a negative start it is
  // passed over, and the count falls from 3 to 2.
  kxcm::cmst(3) = -kxcm::cmst(3);  // taken by another reader
  EXPECT_EQ(subtotals(true, true), 2);
  EXPECT_EQ(run.out(), "");
  // The count is printed only when this option is nonzero and the option table has at least 81
  // entries, which the 400 passed by the helper satisfies.
  ngdebg::debg(81) = 1;
  const std::int32_t n = subtotals(true, true);
  ngdebg::debg(81) = 0;
  EXPECT_EQ(n, 2);
  EXPECT_EQ(run.out(), "  NSUBTO=2\n");
}

}  // namespace
