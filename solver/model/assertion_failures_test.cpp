// Failed assertions: element lines and their limits, the statement lines,
// the values written and the stop or warning.
#include "solver/model/assertion_failures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/warning_count.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/model_formula.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using strings = std::vector<std::string>;
namespace t = nbngcom1;

// The tables of model_formula (coefficients X A B C, sets REG and COM), a
// variable p_x, and statement 7 an assertion at line 5556 whose list names
// A, C and p_x. The values file is full unless a test empties it.
struct AssertionFailures : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<std::int32_t, 1> args{rt::farray<std::int32_t, 1>(2)}, sets{rt::farray<std::int32_t, 1>(2)};
  bool assok = true;

  AssertionFailures() {
    model_formula::install_tables();
    t::numvc = t::mmnvc = 1;
    t::vcnam(1) = "p_x";
    t::iglno(7) = 5556;
    t::ncsrig.allocate(7);
    t::ncsrig.fill(0);
    t::ncsrig(2) = 1;  // a statement before it
    t::ncsrig(7) = 4;
    t::csrig.allocate(5);
    const std::int32_t list[] = {1, -100, 2, 4, -1};
    for (std::int64_t k = 1; k <= 5; ++k) t::csrig(k) = list[k - 1];
    aritherror::state.currentigno = 7;
    ngbas1::nrofilename = "model.nro";
    ngbas1::assertfailfilename = "model-assert-arith-fail.har";
    ngbas1::numheadassertfailwritten = 9999;
    sets(1) = 1, sets(2) = 2;
  }

  // One failing element (south, food).
  void fail_once(std::string_view label) {
    args(1) = 2, args(2) = 1;
    ngasf1(assok, 2, label, args, sets, t::mmnst, t::stadd, fvinc3::stel, fvinc3::mmel, errmes);
  }
  // A failed assertion: `n` failing elements, then its end.
  int assertion(std::string_view label, int n) {
    ngbas1::numassfailpos = 0;
    assok = true;
    for (int k = 0; k < n; ++k) fail_once(label);
    return kx_testing::exit_code_of([&] { ngasf2("ng", label, assok, errmes); });
  }
  static std::int64_t count_of(const strings& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
  }
};

TEST_F(AssertionFailures, FatalByDefaultWithTwentyElementLines) {
  EXPECT_EQ(assertion("SHARE_OK", 25), 1);
  EXPECT_FALSE(assok);
  const auto lines = run.out_lines();
  EXPECT_EQ(count_of(lines, R"(  %% Assertion "SHARE_OK" does not hold)"), 20);
  EXPECT_EQ(count_of(lines, "   when quantifiers are (south,food)."), 20);
  const strings tail = {
      " ",
      "  [Suppressed another 5 positions where assertion failed.]",
      " ",
      R"(  Assertion "SHARE_OK" does not hold.)",
      R"(  This Assertion is at line number 5556 in the NRO file  "model.nro".)",
      R"(  [Sorry unable to write values of "A" - have run out of headers])",
      " ",
      " (ERROR RETURN FROM ROUTINE:NGASF2)",
      " (E-Assertion does not hold)",
      " ",
      "  (The program terminated with an error.)",
  };
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_EQ(strings(lines.end() - static_cast<std::ptrdiff_t>(tail.size()), lines.end()), tail);
}

TEST_F(AssertionFailures, WithoutALabelTheLineNumberNamesIt) {
  EXPECT_EQ(assertion("", 1), 1);
  const auto lines = run.out_lines();
  const strings head = {" ", "  %% The assertion at line number 5556 does not hold",
                        "   when quantifiers are (south,food).", " ",
                        R"(  Assertion at line number 5556 does not hold. NRO file is  "model.nro".)"};
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(strings(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
  // One quantifier.
  run.clear();
  args(1) = 3;
  ngasf1(assok, 1, "", args, sets, t::mmnst, t::stadd, fvinc3::stel, fvinc3::mmel, errmes);
  EXPECT_THAT(run.out(), HasSubstr("  when quantifier is east.\n"));
}

TEST_F(AssertionFailures, UnderWarnTheRunGoesOnAndElementLinesStopAfterFiveWarnings) {
  ngbas1::doasch = 'w';
  for (int a = 1; a <= 7; ++a) {
    SCOPED_TRACE(a);
    run.clear();
    EXPECT_EQ(assertion("POSITIVE", 3), -1);
    EXPECT_TRUE(assok);
    EXPECT_EQ(ngbas1::naswn, a);
    const auto lines = run.out_lines();
    // Element lines while at most five warnings were given before.
    EXPECT_EQ(count_of(lines, R"(  %% Assertion "POSITIVE" does not hold)"), a <= 6 ? 3 : 0);
    EXPECT_EQ(count_of(lines, R"(  Assertion "POSITIVE" does not hold.)"), 1);
    EXPECT_THAT(run.out(), HasSubstr("Sorry unable to write values"));
  }
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "failed assertion", 0), 7);
  // Suppressed elements are not summed once the element lines have stopped.
  run.clear();
  EXPECT_EQ(assertion("POSITIVE", 25), -1);
  EXPECT_THAT(run.out(), Not(HasSubstr("Suppressed")));
}

TEST_F(AssertionFailures, ValuesNeedAnAssertionsList) {
  t::csrig(2) = 3;  // no assertion marker
  ngasfcv("ng", 7, "SHARE_OK", errmes);
  EXPECT_EQ(run.out_lines(), (strings{"  %%  [Unable to write values - the formula is NOT",
                                      "      an assertion OR no information yet in csrig()]"}));
  // Lists outside the pool and entries outside the tables stop.
  t::csrig(2) = -100;
  const struct {
    std::int32_t igno, count, entry;
    const char* message;
  } cases[] = {{8, 4, 2, "E-Unexpected statement number 8"},
               {7, 5, 2, "E-Statement list outside CSRIG"},
               {7, 4, 0, "E-Unexpected ThisCVNO=0"},
               {7, 4, -2, "E-Unexpected ThisCVNO=-2"},
               {7, 4, 5, "E-Unexpected ThisCVNO=5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    t::ncsrig(7) = c.count;
    t::csrig(3) = c.entry;
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngasfcv("ng", c.igno, "L", errmes); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(std::string("(") + c.message + ")"));
  }
}

}  // namespace
