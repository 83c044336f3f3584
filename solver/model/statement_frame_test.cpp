// The frame of a generated statement routine, through a formula written as
// the translator writes one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

#include "solver/base/clock.h"
#include "solver/base/test_support.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/file_test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/model_formula.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// The settings, the error state and the clocks are shared by the whole process, so they are put
// back around each test.
class StatementFrame : public ::testing::Test {
 protected:
  kx_testing::file_run run;  // a folder of its own for the report's files
  rt::farray<float, 2> x{3, 2}, a{3, 2};
  rt::farray<float, 1> b{2}, c{3};
  // Built from the four arrays and so declared after them, since members are initialised in the
  // order of their declaration.
  model_formula::arrays v{x, a, b, c};
  // Start at -1, so a count of 0 or 1 can only have been stored by the routine.
  std::int32_t nzdz = -1, nndz = -1;

  void SetUp() override {
    fvinc1::reset_settings();
    aritherror::state = {};
    std::feclearexcept(FE_ALL_EXCEPT);
    // a = [1 2 0; 4 0 6]^T by columns, b = (2, 3), c = (1, 0, 4)
    const float av[] = {1, 2, 0, 4, 0, 6};
    // Fills by columns: the first three values become a(1..3, 1), the next three a(1..3, 2).
    for (int k = 0; k < 6; ++k) a.flat(k) = av[k];
    b(1) = 2, b(2) = 3;
    c(1) = 1, c(2) = 0, c(3) = 4;
    // Marks the elements as not computed. The skipped run later relies on finding this value
    // again.
    x.fill(-9.0f);
  }
  void TearDown() override {
    fvinc1::reset_settings();
    ngrun1::rcpueachact = false;
    // The timing test installs a clock that refers to one of its local variables, so it must not
    // outlive that test.
    rt::reset_clocks();
    std::feclearexcept(FE_ALL_EXCEPT);
  }
};

TEST_F(StatementFrame, ComputesCountsAndFillsTheCurrentAction) {
  fvinc1::ndzval = 7.0f;
  fvinc1::echo1 = true;
  model_formula::formula_x(v, 'y', 0, nzdz, nndz);
  // 1 * 2 / 1. The other column is scaled by b(2) = 3, so x(3, 2) is 6 * 3 / 4 = 4.5.
  EXPECT_EQ(x(1, 1), 2.0f);
  EXPECT_EQ(x(2, 1), 7.0f);  // 4 / 0
  EXPECT_EQ(x(3, 1), 0.0f);  // 0 / 4
  EXPECT_EQ(x(2, 2), 0.0f);  // 0 / 0 gets zdzval
  EXPECT_EQ(x(3, 2), 4.5f);
  EXPECT_EQ(nzdz, 1);
  EXPECT_EQ(nndz, 1);
  EXPECT_THAT(run.out_lines(),
              ElementsAre("  (Number of ZERO DIVIDED BY ZERO operations was 1.)",
                          "    ( Default value used was 0.000000. )",
                          "   < Number of NONZERO DIVIDED BY ZERO operations was 1. >   < Default value used was 7.000000. >"));
  const auto& e = aritherror::state;
  EXPECT_EQ(e.currentaction.trimmed(), R"(formula for coefficient "X")");
  EXPECT_EQ(e.currentigtp.view(), "fm");
  EXPECT_EQ(e.currentigno, 7);
  EXPECT_EQ(e.currentactno1, 3);
  // The frame has taken its own entry off the call stack again.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(StatementFrame, TimedWithEchoAndSkippedByItsDoFlag) {
  t::numig = t::mmnig = 7;
  t::igtp.allocate(7);
  t::igtbn.allocate(7);
  t::iglno.allocate(7);
  t::igtp(7) = "fm", t::igtbn(7) = 3, t::iglno(7) = 12;
  t::numfm = t::mmnfm = 3;
  t::fmlscn.allocate(3);
  t::fmtp.allocate(3);
  t::fmcputime.allocate(3);
  t::fmlscn(3) = 1, t::fmtp(3) = 'u';
  t::numcs = t::mmncs = 1;
  t::csnam.allocate(1);
  t::csnam(1) = "X";
  double cpu = 3.0;
  // Each reading moves the clock on by 0.25, so the reported 0.2500 means exactly one step between
  // start and stop. A further reading in between would show up as a larger time.
  rt::clocks().cpu_seconds = [&cpu] { return cpu += 0.25; };
  fvinc1::echo1 = true;
  ngrun1::rcpueachact = true;
  c(2) = 1;  // no divisions by zero: no counts to report
  a(2, 2) = 1;
  model_formula::formula_x(v, 'y', 0, nzdz, nndz);
  EXPECT_THAT(run.out_lines(), ElementsAre(R"(  [CPU 0.2500 sec. Formula for "X" at line number 12.])"));
  EXPECT_EQ(t::fmcputime(3), 0.25f);
  run.clear();
  x.fill(-9.0f);
  model_formula::formula_x(v, 'n', 0, nzdz, nndz);  // timing started, never stopped or echoed
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(x(1, 1), -9.0f);
  // A skipped statement also has to leave the call stack as it found it.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(StatementFrame, ArithmeticProblemAfterComputingEndsInTheReport) {
  // The report reads the statement from the table file. The values file is
  // full, so the report names no values and goes on to its end.
  model_formula::install_tables();
  const auto statement = model_formula::statement_records();
  const std::int32_t axtun = kx_testing::file_run::new_unit();
  // The record's name carries the formula number 3, the same number the frame sets as the current
  // action.
  kx_testing::write_token_file("model.axt", axtun, {{"FM3", &statement}});
  ngbas1::numheadassertfailwritten = 9999;
  kxbas1_variables::state.arithmeticproblemfatal = true;
  // The largest float times 4, divided by c(1) = 1, does not fit in a float, and this raises the
  // overflow the report describes.
  a(1, 1) = std::numeric_limits<float>::max();
  b(1) = 4;  // overflows
  const int code = exit_code_of([&] { model_formula::formula_x(v, 'y', axtun, nzdz, nndz); });
  EXPECT_EQ(code, 1);
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr("Arithmetic error report"));
  EXPECT_THAT(out, HasSubstr("arithmetic overflow"));
  EXPECT_THAT(out, HasSubstr(R"(This occurred doing formula for coefficient "X",)"));
  EXPECT_THAT(out, HasSubstr("at line 12 in the NRO file."));
  EXPECT_THAT(out, HasSubstr("(ALL,i,REG) (ALL,j,COM) X(i,j) = A(i,j) * B(j) / C(i)"));
  EXPECT_THAT(out, HasSubstr("(E-Arithmetic error)"));
}

}  // namespace
