// The routine runner on a small model of its own: results against
// hand-derived bit patterns, the records of a stop, blocks, and refused
// cases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/program/frame/blocks.h"
#include "model/program/frame/registry.h"
#include "model/program/frame/rows.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "solver/base/test_support.h"
#include "solver/base/run_control.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Q(c, r) = A(c, r) / B(r): nonzero by zero allowed, zero by zero refused.
inline constexpr auto quotient_id = frame::formula_identity("Q", 10, 1, 100, frame::divides::zero_divide_mode);
// ev.quotient works in binary64 and r32 rounds once, when the value is stored. The argument 1 is
// the division's number, which an error record repeats as divno. The lambda supplies name,
// position and set for each index, so a refusal at c = 2, r = 1 is recorded as `ind c 2 2 r 1 1`.
void s00001(frame::formula_context& ctx) {
  frame::run_formula(quotient_id, ctx, [&](frame::eval& ev) {
    const auto a = frame::coefficient<2>(1, {2, 1});
    const auto b = frame::coefficient<1>(2, {1});
    const auto q = frame::coefficient<2>(3, {2, 1});
    for (std::int32_t r = 1; r <= frame::size(1); ++r)
      for (std::int32_t c = 1; c <= frame::size(2); ++c)
        q(c, r) = frame::r32(ev.quotient(a(c, r), b(r), frame::ndz_mode, 1,
                                         [&] { return frame::where{{"c", c, 2}, {"r", r, 1}}; }));
  });
}

// S(r) = SUM(c in set 2, A(c, r)) - 1.
inline constexpr auto sum_id = frame::formula_identity("S", 11, 2, 101);
void s00002(frame::formula_context& ctx) {
  frame::run_formula(sum_id, ctx, [&](frame::eval&) {
    const auto a = frame::coefficient<2>(1, {2, 1});
    const auto s = frame::coefficient<1>(4, {1});
    for (std::int32_t r = 1; r <= frame::size(1); ++r) {
      // The running sum is kept in binary64, so two terms of 7f7fffff add up to about 6.8e38
      // without overflowing. It is r32 below that turns such a sum into infinity (7f800000),
      // because binary32 has no finite value that large.
      frame::sum64 t;
      for (std::int32_t c = 1; c <= frame::size(2); ++c) t.add(a(c, r));
      s(r) = frame::r32(frame::sub64(t.value(), 1.0));
    }
  });
}

// Submatrix of variable p (VCNO 3, over set 2 x set 1) in equation E_q
// (equation 5, rows over set 2 x set 1): row (a, b) takes p(a, b) : A(a, b),
// then for k in set 2: p(k, b) : A(k, b), merged.
inline constexpr auto sub_id = frame::submatrix_identity("p", 3, "E_q", 5, 40);
// The merging style fits the body of s00003, which names one column twice in a row: for row (i, b)
// the first term and the loop's k = i fall on the same column, and their values have to be added.
inline constexpr frame::submatrix_counts sub_at{2, 1, frame::row_style::merging};
void s00003(frame::submatrix_context& ctx) {
  frame::run_submatrix(sub_id, sub_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto a = frame::coefficient<2>(1, {2, 1});
    const std::int32_t n2 = static_cast<std::int32_t>(frame::size(2));
    for (std::int32_t b = 1; b <= frame::size(1); ++b) {
      for (std::int32_t i = 1; i <= n2; ++i) {
        // Row and column positions run over set 2 fastest, as in the arrays. With n2 = 2, the pair
        // (i = 1, b = 2) is position 1 + 2 * 1 = 3. The offset n2 * (b - 1) keeps each row inside
        // the columns of its own b.
        rw.add_first(i + n2 * (b - 1), a(i, b));
        // A column already in the row gets the value added, a new one is appended. With A = (1, 2)
        // and i = 2, add_first puts 2 in column 2, k = 1 appends 1 in column 1, and k = 2 raises
        // column 2 to 4.
        for (std::int32_t k = 1; k <= n2; ++k) rw.merge(k + n2 * (b - 1), a(k, b));
        // Closes the row inside the loop over i, once for each pair (i, b), so the next add_first
        // starts a new row.
        rw.hand_over();
      }
    }
  });
}

// The order of the steps matters: the default of 0.5 and 0.25 is set after s00001, so that formula
// runs before it and only s00002 follows it. The numbers 10 and 11 are the statement numbers that
// a case's `do` record refers to.
inline constexpr frame::formula_step m00001_steps[] = {
    frame::set_statement(9),
    frame::formula(10, "s00001", &s00001, "Q"),
    frame::zero_divide_default(0.5f, 0.25f),
    frame::formula(11, "s00002", &s00002, "S"),
};
void m00001(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00001_steps); }

// The library submatrix has no routine in this model; when the block runs it leaves only the
// record `lib 7`, ahead of the records of s00003.
inline constexpr frame::submatrix_step m00002_steps[] = {
    frame::equation("E_q"),
    frame::library_submatrix(7),
    frame::submatrix(8, "s00003", &s00003),
};
void m00002(frame::submatrix_context& ctx) { frame::run_submatrix_block(ctx, m00002_steps); }

// csno names the coefficient a formula computes, and the runner writes that array after the
// routine has run. The submatrix routine has vcno, eqno and counts instead; its output is row and
// count records.
inline constexpr frame::routine_info routines[] = {
    {.name = "s00001", .id = &quotient_id, .run = &s00001, .csno = 3, .divisions = 1},
    {.name = "s00002", .id = &sum_id, .run = &s00002, .csno = 4},
    {.name = "s00003", .id = &sub_id, .run = &s00003, .vcno = 3, .eqno = 5, .counts = &sub_at},
};
inline constexpr frame::block_info blocks[] = {
    {.name = "m00001", .formula_steps = m00001_steps, .run = &m00001},
    {.name = "m00002", .submatrix_steps = m00002_steps, .run = &m00002},
};
// Each entry gives the array's letter and number, its kind, its rank and the sets it is indexed
// by. Cases are checked against these: c00001 with set 2 of size 2 and set 1 of size 1 must have
// extents 2 1, not 1 2.
inline constexpr frame::array_shape shapes[] = {
    {'c', 1, 'r', 2, {2, 1}},
    {'c', 2, 'r', 1, {1}},
    {'c', 3, 'r', 2, {2, 1}},
    {'c', 4, 'r', 1, {1}},
};
const frame::model_routines model{routines, blocks, shapes};

// The same model with a storage layout: the runner places the arrays in
// the storage engine, where the routines find them.
const model_program::layout& test_layout() {
  // Built once, on the first call, and kept for the life of the program, so the address that
  // stored_model holds stays valid.
  static const model_program::layout l = [] {
    using namespace model_program;
    layout l;
    l.coefficients = 4;
    l.coefficient_rows = {{real(S(2), S(1)), numbers("1, 3")}, {real(S(1)), numbers("2, 4")}};
    l.variables = 3;
    // Of the three variable numbers only 3 has an array. Numbers 1 and 2 are within the count but
    // have no row, which is why a case that gives v00001 is refused.
    l.variable_rows = {{real(S(2), S(1)), numbers("3")}};
    return l;
  }();
  return l;
}
// The list of shapes is empty here; kinds, ranks and sets come from the layout. Routines and
// blocks are the same objects as in `model`, so both models must give the same records for the
// same case.
const frame::model_routines stored_model{routines, blocks, {}, &test_layout()};

class RoutineRunner : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  // Parses the text and runs it on the model without a layout. A case_error from either step
  // passes through to the caller, so a test can't tell from the type alone whether reading or
  // running refused the case.
  std::vector<std::string> result(const std::string& text) {
    std::istringstream in(text);
    return runner::run_case(runner::read_case(in), model);
  }
};

// Hand-derived: 1/3 in binary64 rounded once is 3eaaaaab; 2/3 is 3f2aaaab.
TEST_F(RoutineRunner, AFormulaRoutineGivesItsValuesAndCounts) {
  // Values are listed with the first index fastest, so A is (1, 2) for r = 1 and (5, 4) for r = 2.
  // B(2) is 0, so 5/0 and 4/0 both take ndzval, 0.25 (3e800000), and nndz counts 2.
  const auto r = result(
      "fxcase 1\nroutine s00001\n"
      "set 1 2\nset 2 2\n"
      "real ndzval 3e800000\n"
      "array c00001 r 2 2 2 : 3f800000 40000000 40a00000 40800000\n"
      "array c00002 r 1 2 : 40400000 00000000\n"
      "array c00003 r 2 2 2 : 00000000 00000000 00000000 00000000\n");
  EXPECT_THAT(r, ElementsAre("fxresult 1", "routine s00001 ier 0 nzdz 0 nndz 2",
                             "array c00003 r 2 2 2 : 3eaaaaab 3f2aaaab 3e800000 3e800000"));
}

TEST_F(RoutineRunner, ArraysGoThroughTheStorageEngineWhereTheModelHasALayout) {
  std::istringstream in(
      "fxcase 1\nroutine s00001\n"
      "set 1 2\nset 2 2\n"
      "real ndzval 3e800000\n"
      "array c00001 r 2 2 2 : 3f800000 40000000 40a00000 40800000\n"
      "array c00002 r 1 2 : 40400000 00000000\n"
      "array c00003 r 2 2 2 : 00000000 00000000 00000000 00000000\n");
  const auto r = runner::run_case(runner::read_case(in), stored_model);
  EXPECT_THAT(r, ElementsAre("fxresult 1", "routine s00001 ier 0 nzdz 0 nndz 2",
                             "array c00003 r 2 2 2 : 3eaaaaab 3f2aaaab 3e800000 3e800000"));
  // The engine keeps its arrays after run_case returns, so the result can be read from storage
  // directly. Element (2, 2) is the replaced quotient 4/0, hence 0.25.
  const auto stored = model_program::coefficient_view<float, 2>(3);
  EXPECT_EQ(stored(2, 2), 0.25f);
  // A number the layout has no array for, and a wrong rank, are refused.
  std::istringstream bad("fxcase 1\nroutine s00001\nset 1 2\narray v00001 r 1 2 : 00000000 00000000\n");
  EXPECT_THROW(runner::run_case(runner::read_case(bad), stored_model), runner::case_error);
  // c00002 is laid out over set 1 alone. The two values given would fill it, but rank 2 does not
  // match and the case is refused.
  std::istringstream rank("fxcase 1\nroutine s00001\nset 1 2\narray c00002 r 2 2 1 : 00000000 00000000\n");
  EXPECT_THROW(runner::run_case(runner::read_case(rank), stored_model), runner::case_error);
  // The engine's state is shared by the whole program; without this reset the arrays and layout of
  // this test would still be there for the next one.
  model_program::storage::reset_state();
}

// With `flag lookups 1` each array a routine looks up is recorded before
// the routine's own records end, with the sets it is indexed by.
TEST_F(RoutineRunner, TheLookUpsOfARoutineAreRecordedWhenTheCaseAsks) {
  // One element is enough here: the sum is 1 and S is 1 - 1 = 0. c00004 is listed although its
  // bits do not change, because the result gives the arrays of routines that ran, not those that
  // differ.
  const std::string state =
      "set 1 1\nset 2 1\n"
      "array c00001 r 2 1 1 : 3f800000\n"
      "array c00004 r 1 1 : 00000000\n";
  EXPECT_THAT(result("fxcase 1\nroutine s00002\nflag lookups 1\n" + state),
              ElementsAre("fxresult 1", "routine s00002 ier 0 nzdz 0 nndz 0", "look s00002 c00001 r 2 1",
                          "look s00002 c00004 r 1", "array c00004 r 1 1 : 00000000"));
  EXPECT_THAT(result("fxcase 1\nroutine s00002\n" + state),
              ElementsAre("fxresult 1", "routine s00002 ier 0 nzdz 0 nndz 0", "array c00004 r 1 1 : 00000000"));
}

TEST_F(RoutineRunner, ARefusedDivisionEndsInTheErrorAndStopRecords) {
  // 1 / -0 is nonzero by zero: nndz becomes 1 and, with no ndzval in the case, the element is 0.
  // At c = 2, 0 / -0 is refused. The loop still runs to its end, leaving 1 in elements 2 and 3,
  // but only the first refusal is recorded. rval2 keeps the sign bit of the divisor, 80000000.
  const auto r = result(
      "fxcase 1\nroutine s00001\n"
      "set 1 1\nset 2 3\n"
      "array c00001 r 2 3 1 : 3f800000 00000000 00000000\n"
      "array c00002 r 1 1 : 80000000\n"
      "array c00003 r 2 3 1 : 00000000 00000000 00000000\n");
  EXPECT_THAT(r, ElementsAre("fxresult 1", "routine s00001 ier 3 nzdz 0 nndz 1",
                             "error s00001 code 3 divno 1 rval1 00000000 rval2 80000000 ind c 2 2 r 1 1",
                             "stop s00001 3", "array c00003 r 2 3 1 : 00000000 3f800000 3f800000"));
}

TEST_F(RoutineRunner, AFormulaBlockRunsItsStepsInOrder) {
  // `do 10 n` switches off statement 10, which is s00001. It leaves a skip record, and c00003 is
  // missing from the result although the case gives it, since nothing computed it. The step that
  // sets the zero-divide default still runs.
  const auto r = result(
      "fxcase 1\nblock m00001\n"
      "set 1 1\nset 2 2\n"
      "do 10 n\n"
      "array c00001 r 2 2 1 : 3f800000 40000000\n"
      "array c00002 r 1 1 : 40000000\n"
      "array c00003 r 2 2 1 : 00000000 00000000\n"
      "array c00004 r 1 1 : 00000000\n");
  // 1 + 2 - 1 = 2 (40000000).
  EXPECT_THAT(r, ElementsAre("fxresult 1", "skip s00001 do", "zdef 3f000000 3e800000",
                             "routine s00002 ier 0 nzdz 0 nndz 0", "array c00004 r 1 1 : 40000000"));
}

TEST_F(RoutineRunner, ASubmatrixBlockHandsOverMergedRowsAndTheCount) {
  // colbf and ncp reach up to entry 3, the variable's number in sub_id, and rowbf up to entry 5,
  // the equation's number. Shorter arrays would be refused for lacking the entry that s00003
  // needs.
  const auto r = result(
      "fxcase 1\nblock m00002\n"
      "set 1 1\nset 2 2\n"
      "array colbf i 1 3 : 0 0 0\n"
      "array ncp i 1 3 : 0 0 2\n"
      "array rowbf i 1 5 : 0 0 0 0 0\n"
      "array c00001 r 2 2 1 : 3f800000 00000000\n");
  // Row 1: p(1) gets 1 + 1 (first term and k = 1); k = 2 is 0 and dropped.
  // Row 2: p(2)'s own term is 0 (dropped), k = 1 appends 1.
  EXPECT_THAT(r, ElementsAre("fxresult 1", "lib 7", "routine s00003 ier 0 nzdz 0 nndz 0",
                             "row s00003 1 1 : 1 40000000", "row s00003 2 1 : 1 3f800000",
                             "count s00003 2 1 40000000"));
}

TEST_F(RoutineRunner, CasesThatDoNotFitTheModelAreRefused) {
  struct refused {
    const char* text;
    std::int32_t line;
    const char* says;
  };
  // Each text has one fault, and the line expected is that of the faulty record, counted from 1
  // with the header included. In the sixth case set 2 is never given, so even position 1 is
  // outside it. In the seventh, set 1 has 2 elements but the subset lists one position.
  const refused cases[] = {
      {"fxcase 1\nroutine s00009\n", 2, "no routine s00009"},
      {"fxcase 1\nroutine s00001\nset 1 1\nset 2 2\narray c00001 r 2 1 2 : 00000000 00000000\n", 5, "shape"},
      {"fxcase 1\nroutine s00001\nset 1 1\nset 2 2\narray c00001 i 2 2 1 : 0 0\n", 5, "kind"},
      {"fxcase 1\nroutine s00001\narray c00077 r 1 1 : 00000000\n", 3, "no array c00077"},
      {"fxcase 1\nroutine s00001\nset 1 2\nset 2 3\nsubset 1 1 2 : 1 4\n", 5, "outside set 2"},
      {"fxcase 1\nroutine s00001\nset 1 2\nsubset 1 1 2 : 1 1\n", 4, "outside set 2"},
      {"fxcase 1\nroutine s00001\nset 1 2\nset 2 3\nsubset 1 1 2 : 1\n", 5, "needs 2 positions"},
      {"fxcase 1\nroutine s00001\nint nonsense 3\n", 3, "unknown integer"},
      {"fxcase 1\nroutine s00001\narray colbf r 1 1 : 00000000\n", 3, "kind i"},
  };
  for (const refused& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      result(c.text);
      // Reached only when no exception came. Without it, a case wrongly accepted would pass the
      // test silently.
      ADD_FAILURE() << "accepted";
    } catch (const runner::case_error& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_THAT(e.what(), HasSubstr(c.says));
    }
  }
}

// What a routine writes to the terminal is a warning on standard output
// and the run goes on; a case that leaves out state a routine reads is
// refused naming the record it lacks (exit code 2), before anything is
// read outside an array.
TEST_F(RoutineRunner, TerminalReportsGoOnAndMissingStateIsRefusedByName) {
  // A case fills in either records or refusal. The loop relies on the other one being empty to
  // notice a run that ended the wrong way.
  struct state_case {
    const char* what;
    std::string text;
    std::vector<std::string> records;  // the result, when the run goes on
    std::string refusal;               // the message, when it is refused
    std::string terminal;              // text on standard output
    const frame::model_routines* m = &stored_model;
  };
  const std::string sub = "fxcase 1\nblock m00002\nset 1 1\nset 2 2\narray c00001 r 2 2 1 : 3f800000 40000000\n";
  const std::string layout = "array colbf i 1 3 : 0 0 0\narray ncp i 1 3 : 0 0 2\narray rowbf i 1 5 : 0 0 0 0 0\n";
  // The shock cases build on each other: each adds the array that the one before was refused for,
  // and the next lack is then named. With marks `n s` only column 2 is shocked, so xshock is
  // needed at entry 2. In the echo case A = 2 and B = 2, so Q = 1 and S = 2 - 1 = 1.
  const state_case cases[] = {
      {"an arithmetic problem the processor flags",
       "fxcase 1\nroutine s00002\nset 1 1\nset 2 2\narray c00001 r 2 2 1 : 7f7fffff 7f7fffff\n"
       "array c00004 r 1 1 : 00000000\n",
       {"fxresult 1", "routine s00002 ier 0 nzdz 0 nndz 0", "array c00004 r 1 1 : 7f800000"},
       "",
       "arithmetic overflow"},
      {"the echo of a block",
       "fxcase 1\nblock m00001\nflag echo1 1\nset 1 1\nset 2 1\narray c00001 r 2 1 1 : 40000000\n"
       "array c00002 r 1 1 : 40000000\narray c00003 r 2 1 1 : 00000000\narray c00004 r 1 1 : 00000000\n",
       {"fxresult 1", "routine s00001 ier 0 nzdz 0 nndz 0", "zdef 3f000000 3e800000",
        "routine s00002 ier 0 nzdz 0 nndz 0", "array c00003 r 2 1 1 : 3f800000", "array c00004 r 1 1 : 3f800000"},
       "",
       "  Formula for 'S'"},
      {"a submatrix without rowbf", sub + "array colbf i 1 3 : 0 0 0\narray ncp i 1 3 : 0 0 2\n", {},
       "line 2: s00003 needs array rowbf entry 5, which the case does not give", ""},
      {"a submatrix without colbf", sub + "array ncp i 1 3 : 0 0 2\narray rowbf i 1 5 : 0 0 0 0 0\n", {},
       "line 2: s00003 needs array colbf entry 3, which the case does not give", ""},
      {"a merging submatrix without ncp", sub + "array colbf i 1 3 : 0 0 0\narray rowbf i 1 5 : 0 0 0 0 0\n", {},
       "line 2: s00003 needs array ncp entry 3, which the case does not give", ""},
      {"the shock side split off without the marks", sub + layout + "flag fmrhsc 1\n", {},
       "line 2: s00003 needs array shenv entry 2, which the case does not give", ""},
      {"a shocked column without xshock",
       sub + layout + "flag fmrhsc 1\narray shenv c 1 2 : n s\narray lhsmap i 1 2 : 1 0\n", {},
       "line 2: s00003 needs array xshock entry 2, which the case does not give", ""},
      {"a shocked column without cumcol",
       sub + layout + "flag fmrhsc 1\narray shenv c 1 2 : n s\narray lhsmap i 1 2 : 1 0\n"
                      "array xshock r 1 2 : 00000000 3f800000\n",
       {}, "line 2: s00003 needs array cumcol row 1 column 1, which the case does not give", ""},
      {"a routine without an array it looks up", "fxcase 1\nroutine s00001\nset 1 1\nset 2 1\n"
       "array c00001 r 2 1 1 : 3f800000\narray c00003 r 2 1 1 : 00000000\n", {},
       "line 2: s00001 needs array c00002, which the case does not give", ""},
      {"the same without a storage layout", "fxcase 1\nroutine s00001\nset 1 1\nset 2 1\n"
       "array c00001 r 2 1 1 : 3f800000\narray c00003 r 2 1 1 : 00000000\n", {},
       "line 2: s00001 needs array c00002, which the case does not give", "", &model},
  };
  for (const state_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the output of the case before, so that the search in run.out() below can't be
    // satisfied by text from an earlier case.
    run.clear();
    kxrun_unset();  // the runner program starts with nothing set
    std::istringstream in(c.text);
    try {
      const auto r = runner::run_case(runner::read_case(in), *c.m);
      EXPECT_TRUE(c.refusal.empty()) << "accepted";
      EXPECT_EQ(r, c.records);
    } catch (const runner::case_error& e) {
      // Compares the whole message. For a case meant to go on, refusal is empty and no message
      // equals it, so an unexpected refusal fails here.
      EXPECT_EQ(e.what(), c.refusal);
    }
    // An empty `terminal` means that the output is not checked, not that it has to be empty.
    if (!c.terminal.empty()) {
      EXPECT_THAT(run.out(), HasSubstr(c.terminal));
    }
    // Runs after refusals too, since a case may be refused when its arrays are already in the
    // engine. The checks above are EXPECT, not ASSERT, so a failed one does not skip this.
    model_program::storage::reset_state();
  }
}

TEST_F(RoutineRunner, TheProgramWritesTheResultFileOrNamesTheLine) {
  namespace fs = std::filesystem;
  // The process number in the name keeps test processes that run at the same time out of each
  // other's files.
  const fs::path dir = fs::temp_directory_path() / ("kx_runner_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto write = [&](const char* name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before run_files opens it.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  std::ostringstream err;
  // c00004 starts at 1 (3f800000) and the routine computes 1 - 1 = 0, so the zero in the result
  // file shows that the value was computed and not copied from the case.
  const std::string good = write("good.case", "fxcase 1\nroutine s00002\nset 1 1\nset 2 1\n"
                                              "array c00001 r 2 1 1 : 3f800000\narray c00004 r 1 1 : 3f800000\n");
  EXPECT_EQ(runner::run_files(good, (dir / "good.result").string(), model, err), 0);
  std::ifstream in(dir / "good.result");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "fxresult 1\nroutine s00002 ier 0 nzdz 0 nndz 0\narray c00004 r 1 1 : 00000000\n");
  const std::string bad = write("bad.case", "fxcase 1\nroutine s00002\nset 1 one\n");
  // This case fails while it is read, `one` being no integer. The lacking case below reads well
  // and fails only when run; both give 2 and leave no result file behind.
  EXPECT_EQ(runner::run_files(bad, (dir / "bad.result").string(), model, err), 2);
  EXPECT_THAT(err.str(), HasSubstr("bad.case: line 3: not an integer: one"));
  EXPECT_FALSE(fs::exists(dir / "bad.result"));
  // A case that leaves out what the routine reads: refused, no result file.
  const std::string lacking = write("lacking.case", "fxcase 1\nblock m00002\nset 1 1\nset 2 2\n");
  EXPECT_EQ(runner::run_files(lacking, (dir / "lacking.result").string(), model, err), 2);
  EXPECT_THAT(err.str(), HasSubstr("lacking.case: line 2: s00003 needs array rowbf entry 5, which the case does not give"));
  EXPECT_FALSE(fs::exists(dir / "lacking.result"));
  fs::remove_all(dir);
}

}  // namespace
