// The block runners: order, echo lines, do flags and pass conditions, the
// library's statements, memory control, the equations of submatrix blocks
// and the backsolve walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/program/frame/blocks.h"
#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::ElementsAre;

// One log shared by the routines below and the observer, so a single ElementsAre checks the order
// across both: a routine's own entry must fall between its "call" and its "mem>" entry. Tests that
// run a second block clear it by hand in between.
std::vector<std::string> calls;

void r1(frame::formula_context&) { calls.push_back("r1"); }
void r2(frame::formula_context&) { calls.push_back("r2"); }
void r3(frame::formula_context&) { calls.push_back("r3"); }
void r4(frame::formula_context&) { calls.push_back("r4"); }
// Records the call-info stack depth at the moment the routine runs: depth 1 means the equation's
// name is pushed around its routines. The " newt" suffix appears only if the flag is still set on
// entry, so the entry for s01917 without it shows that the value s01916 left behind did not reach
// the next routine.
void sm(frame::submatrix_context& ctx) {
  calls.push_back("sm depth " + std::to_string(kx_callinfo::cinfo.stack_ptr) + (ctx.calcnewterrsubmatrix ? " newt" : ""));
  ctx.calcnewterrsubmatrix = true;  // the block sets it again before each routine
}
void bs(frame::backsolve_context&) { calls.push_back("bs"); }

// The tests cut this table by position: subspan(5) starts at allocation(273) and subspan(7) at
// formula 24. A step added or moved here shifts those cuts. The assertion has an empty text, so it
// is named by its line, 270.
inline constexpr frame::formula_step steps[] = {
    frame::read_write_display(6),
    frame::formula(20, "s00001", &r1, "VFP"),
    frame::set_formula(21, "s00002", &r2, "ENDWM"),
    frame::set_statement(22),
    frame::assertion(23, "s00003", &r3, "", 270),
    frame::allocation(273),
    frame::zero_divide_default(0.5f, 0.25f),
    frame::formula(24, "s00004", &r4, "EP", frame::pass_condition::first_or_preliminary),
    frame::membership_function(25),
    frame::mapping_check(31, frame::pass_condition::not_post_simulation_2_or_3),
};

struct listener : frame::observer {
  void calling(std::string_view name) override { calls.push_back("call " + std::string(name)); }
  // The reason is 'd' when the do flag stops a routine and 'p' when its pass condition does.
  void step_skipped(std::string_view name, char why) override {
    calls.push_back("skip " + std::string(name) + " " + why);
  }
  bool library_statement(frame::library_action what, std::int32_t n) override {
    // The action is logged as its enumerator's integer value, so the expected "lib 0 6" or "lib 4
    // 273" depends on the order of library_action.
    calls.push_back("lib " + std::to_string(static_cast<int>(what)) + " " + std::to_string(n));
    return true;
  }
  bool memory_control(std::int32_t igno, bool before) override {
    calls.push_back((before ? "mem< " : "mem> ") + std::to_string(igno));
    return true;
  }
  bool library_submatrix(std::int32_t n) override {
    calls.push_back("csm " + std::to_string(n));
    return true;
  }
  void zero_divide_defaults(float, float) override { calls.push_back("zdef"); }
};

class BlockRunner : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  listener seen;
  // The settings, tables and pass flags are module globals that outlive a test, so they are reset
  // on both sides of it. The observer is installed last, once the state is in place.
  void SetUp() override {
    calls.clear();
    fvinc1::reset_settings();
    frame::tables::reset();
    fvinc1::prelim = false;
    psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
    frame::seam::current = &seen;
  }
  void TearDown() override {
    // `seen` is a member of the fixture and dies with it, so the global pointer must be cleared
    // before that.
    frame::seam::current = nullptr;
    frame::tables::reset();
    fvinc1::reset_settings();
    psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
  }
};

// Flag 'y' runs and echoes, 'x' runs silently, 'n' skips. Hence r2 is in the log but 'ENDWM' is
// not in the output. The allocation step leaves no entry, since postsimpass2 is false.
TEST_F(BlockRunner, FormulaBlockWalksItsStepsWithEchoAndDoFlags) {
  frame::tables::statement_flag(20, 'y');
  frame::tables::statement_flag(21, 'x');  // runs without echo
  frame::tables::statement_flag(23, 'y');
  frame::tables::statement_flag(24, 'n');
  fvinc1::echo1 = true;
  frame::formula_context ctx(errmes);
  // Meets the first_or_preliminary condition of formula 24 and of the membership function, so that
  // s00004 is skipped for its do flag ('d') and not for the pass ('p').
  ctx.fstpas = true;
  frame::run_formula_block(ctx, steps);
  EXPECT_THAT(calls, ElementsAre("lib 0 6", "mem< 20", "call s00001", "r1", "mem> 20", "mem< 21", "call s00002", "r2",
                                 "mem> 21", "lib 1 22", "mem< 23", "call s00003", "r3", "mem> 23", "zdef",
                                 "skip s00004 d", "lib 5 25", "lib 3 31"));
  EXPECT_THAT(run.out_lines(), ElementsAre("  Formula for 'VFP'", "  Assertion at line number 270"));
  EXPECT_EQ(fvinc1::zdzval, 0.5f);
  EXPECT_EQ(fvinc1::ndzval, 0.25f);
}

TEST_F(BlockRunner, PassConditionsDecideBeforeTheDoFlag) {
  fvinc1::echo1 = true;
  // The flag would let s00004 run, so the "p" in the log can come only from the pass condition.
  // Library steps whose condition fails leave no entry: membership function 25 and mapping check
  // 31 are absent.
  frame::tables::statement_flag(24, 'y');
  psimmod1::postsimpass2 = true;  // allocation made; zero-divide default and mapping check not
  frame::formula_context ctx(errmes);
  frame::run_formula_block(ctx, std::span(steps).subspan(5));
  EXPECT_THAT(calls, ElementsAre("lib 4 273", "skip s00004 p"));
  // Still the value from the reset in SetUp: the default of 0.5 was not applied in this pass.
  EXPECT_EQ(fvinc1::zdzval, 0.0f);
  EXPECT_THAT(run.out_lines(), ElementsAre());  // not echoed when its pass condition fails
  // In the preliminary pass the first-pass formula and the membership function run.
  calls.clear();
  psimmod1::postsimpass2 = false;
  fvinc1::prelim = true;
  // Starts at formula 24, past the allocation and the zero-divide default. fstpas is still false,
  // so prelim alone meets the condition; mapping check 31 returns because postsimpass2 is off
  // again.
  frame::run_formula_block(ctx, std::span(steps).subspan(7));
  EXPECT_THAT(calls, ElementsAre("mem< 24", "call s00004", "r4", "mem> 24", "lib 5 25", "lib 3 31"));
}

inline constexpr frame::submatrix_step sm_steps[] = {
    frame::equation("E_WEV_ALT"), frame::library_submatrix(1914), frame::library_submatrix(1915),
    frame::equation("E_CNTdpar"), frame::submatrix(1916, "s01916", &sm), frame::submatrix(1917, "s01917", &sm),
};

TEST_F(BlockRunner, SubmatrixBlockNamesEachEquationAndKeepsTheOrder) {
  fvinc1::echo1 = true;
  frame::submatrix_context ctx(errmes);
  frame::run_submatrix_block(ctx, sm_steps);
  // Each submatrix is logged at depth 1, not 2 for the second, so the equation's name is pushed
  // once for its whole group. The zero stack pointer checked below shows that the last equation is
  // popped too, though no equation follows it.
  EXPECT_THAT(calls, ElementsAre("csm 1914", "csm 1915", "call s01916", "sm depth 1", "call s01917", "sm depth 1"));
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  Equation 'E_WEV_ALT'", " ", "  Equation 'E_CNTdpar'"));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
  // doeq false: no echo, every call still made.
  calls.clear();
  run.clear();
  ctx.doeq = false;
  frame::run_submatrix_block(ctx, sm_steps);
  // Two library submatrices plus a "call" and an "sm" entry for each of the two routines.
  EXPECT_EQ(calls.size(), 6u);
  EXPECT_EQ(run.out(), "");
}

inline constexpr frame::backsolve_step bs_steps[] = {
    frame::backsolve(900, "s02294", &bs, "apm", "E_apm"),
    frame::backsolve(901, "s02295", &bs, "qo", "E_qo"),
};

TEST_F(BlockRunner, BacksolveBlockEchoesRunsAndControlsMemoryAfter) {
  fvinc1::echo1 = true;
  frame::backsolve_context ctx(errmes);
  frame::run_backsolve_block(ctx, bs_steps);
  // Only "mem>" entries: unlike a formula routine, a backsolve has no memory control before it.
  EXPECT_THAT(calls, ElementsAre("call s02294", "bs", "mem> 900", "call s02295", "bs", "mem> 901"));
  EXPECT_THAT(run.out_lines(), ElementsAre("  Backsolving for variable 'apm' using equation 'E_apm'",
                                           "  Backsolving for variable 'qo' using equation 'E_qo'"));
}

}  // namespace
