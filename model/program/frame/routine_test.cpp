// The routine frame on small routines of each kind: the steps around the
// body, the gate, the counts, the error path and the checks for arithmetic
// problems.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/program/frame/array_store.h"
#include "model/program/frame/model_tables.h"
#include "model/program/frame/routine.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/test_support.h"
#include "solver/model/testsupport/model_formula.h"
#include "solver/runctl/file_test_support.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/ngbas1.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runstate/ngrun1.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// VFP(map13(k), j, r) = EVFP(k, j, r): a copy through a subset map.
void copy_through_map(frame::formula_context& ctx) {
  static constexpr auto id = frame::formula_identity("VFP", 188, 4, 716);
  frame::run_formula(id, ctx, [&](frame::eval&) {
    // The braces name the set of each dimension, first index first. The two arrays differ only in
    // the first one: k runs over set 6, and map(13, k) gives its position in set 13, so elements
    // of set 13 outside the map are never written.
    const auto evfp = frame::coefficient<3>(9, {6, 5, 1});
    const auto vfp = frame::coefficient<3>(31, {13, 5, 1});
    for (std::int64_t r = 1; r <= frame::size(1); ++r)
      for (std::int64_t j = 1; j <= frame::size(5); ++j)
        for (std::int64_t k = 1; k <= frame::size(6); ++k) vfp(frame::map(13, k), j, r) = evfp(k, j, r);
  });
}

// XWCONSHR(c, r) = CONSHR(c, r) * c00069(c, r) / UELASPRIV(r), nonzero by
// zero allowed, zero by zero refused.
void divides(frame::formula_context& ctx) {
  static constexpr auto id = frame::formula_identity("XWCONSHR", 503, 81, 1806, frame::divides::zero_divide_mode);
  frame::run_formula(id, ctx, [&](frame::eval& ev) {
    const auto conshr = frame::coefficient<2>(68, {2, 1});
    const auto c69 = frame::coefficient<2>(69, {2, 1});
    const auto uel = frame::coefficient<1>(70, {1});
    const auto out = frame::coefficient<2>(106, {2, 1});
    for (std::int32_t r = 1; r <= frame::size(1); ++r) {
      for (std::int32_t c = 1; c <= frame::size(2); ++c) {
        const float num = frame::mul32(conshr(c, r), c69(c, r));
        // The 1 is the number of this division within the routine, and the lambda gives the active
        // indices with their values and sets. An error report identifies the failing element by
        // these, so their order here, c then r, is the order it shows.
        out(c, r) = frame::r32(
            ev.quotient(num, uel(r), frame::ndz_mode, 1, [&] { return frame::where{{"c", c, 2}, {"r", r, 1}}; }));
      }
    }
  });
}

// (e:S6) SUM(j:S8, IF(c00002(e, j) <> 0, 1)) = 1, the count an integer.
void one_nonzero_per_row(frame::formula_context& ctx) {
  static constexpr auto id = frame::assertion_identity("checking just 1 non-zero in each factor row", 21, 1, 270);
  frame::run_assertion(id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto c2 = frame::coefficient<2>(2, {6, 8});
    for (std::int32_t e = 1; e <= frame::size(6); ++e) {
      std::int32_t count = 0;
      // The comparison is true for a NaN, so a NaN counts as a nonzero.
      for (std::int32_t j = 1; j <= frame::size(8); ++j)
        if (c2(e, j) != 0.0f) count = frame::iadd(count, 1);
      // A failing row does not end the loop; the later rows are still checked and reported one by
      // one.
      if (count != 1) as.fail({e}, {6});
    }
  });
}

// X(i) = A(i) * B(i): a product that overflows when asked to.
void product(frame::formula_context& ctx) {
  static constexpr auto id = frame::formula_identity("X", 7, 3, 12);
  frame::run_formula(id, ctx, [&](frame::eval&) {
    const auto a = frame::coefficient<1>(1, {1});
    const auto x = frame::coefficient<1>(2, {1});
    // Squares a(i), so the largest binary32 value overflows while 1.0 and 2.0 do not.
    for (std::int64_t i = 1; i <= frame::size(1); ++i) x(i) = frame::mul32(a(i), a(i));
  });
}

// v(i) = SUM(k in set 2, A(k, i) * w(k)) + [i = 2](w(1)): a backsolve with
// a sum and a conditional factor.
void backsolve_v(frame::backsolve_context& ctx) {
  static constexpr auto id = frame::backsolve_identity("v", 1, "E_v", 3, 40);
  frame::run_backsolve(id, ctx, [&](frame::eval&) {
    const auto a = frame::coefficient<2>(1, {2, 1});
    const auto w = frame::variable<1>(2, {2});
    const auto v = frame::variable<1>(1, {1});
    for (std::int32_t i = 1; i <= frame::size(1); ++i) {
      frame::sum64 s;
      // Each product is rounded to binary32 first; only the adding up is done in binary64.
      for (std::int32_t k = 1; k <= frame::size(2); ++k) s.add(frame::mul32(a(k, i), w(k)));
      // The conditional term is widened and joins the binary64 total before the one rounding to
      // binary32 in the next line. w(1) is read only for i = 2.
      const double cond = i == 2 ? frame::w64(w(1)) : 0.0;
      v(i) = frame::r32(frame::add64(s.value(), cond));
    }
  });
}

// MAKEB(i) changes by MAKEB(i) * (qca(i)/100 + pca(i)/100).
inline constexpr auto makeb_id = frame::update_identity("MAKEB", 11, 108, 10, 463, 'p');
// Both arrays are looked up before run_update because it takes their pointers and the element
// count as arguments. The body writes only changes to u and leaves c as it is; the new values come
// from the completion step afterwards.
void update_makeb(frame::update_context& ctx) {
  const auto c = frame::coefficient<1>(11, {1});
  const auto u = frame::update_array<1>(11, {1});
  frame::run_update(makeb_id, ctx, c.data(), u.data(), c.size(), [&](frame::eval&) {
    const auto qca = frame::variable<1>(13, {1});
    const auto pca = frame::variable<1>(14, {1});
    for (std::int64_t i = 1; i <= frame::size(1); ++i) {
      u(i) = frame::mul32(c(i), frame::add32(frame::div32(qca(i), 100.0f), frame::div32(pca(i), 100.0f)));
    }
  });
}

// Hears the frame's events; takes over the error report.
struct routine_listener : frame::observer {
  // One line per event, in the order the frame raises them, so a test can check the sequence as
  // well as the content.
  std::vector<std::string> events;
  std::int32_t stopped_with = 0;
  void routine_started(const frame::identity& id) override { events.push_back("start " + std::string(id.callinfo.view())); }
  void routine_skipped(const frame::identity&, char why) override { events.push_back(std::string("skip ") + why); }
  void routine_finished(const frame::identity&, const frame::eval& ev) override {
    // The three numbers are the error code, the count of zero by zero and the count of nonzero by
    // zero.
    events.push_back("finish ier " + std::to_string(ev.ier) + " " + std::to_string(ev.nzdz) + " " +
                     std::to_string(ev.nndz));
  }
  void update_changes(const frame::identity&, std::span<const float> ux) override {
    events.push_back("changes " + std::to_string(ux[0]));
  }
  bool arith_error(std::int32_t ier) override {
    // Stored before the throw, since the test reads it after catching the exit.
    stopped_with = ier;
    throw rt::ProcessExit(1);
  }
  bool assertion_failure(const frame::identity&, std::span<const std::int32_t> values,
                         std::span<const std::int32_t> sets) override {
    events.push_back("fail " + std::to_string(values[0]) + " in " + std::to_string(sets[0]));
    // True takes the report over from the library; the frame still has to note the failure itself,
    // which the later "end fails" shows.
    return true;
  }
  bool assertion_end(const frame::identity&, bool& holds) override {
    events.push_back(holds ? "end holds" : "end fails");
    return true;
  }
};

class RoutineFrame : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  frame::array_store store;
  rt::errmes_t errmes;
  frame::formula_context ctx{errmes};
  routine_listener seen;

  // The settings, the arithmetic-error record and the floating-point flags are shared by all tests
  // of the process. The flags are sticky: an overflow left raised by earlier code would be taken
  // for one of the routine under test.
  void SetUp() override {
    fvinc1::reset_settings();
    ngrun1::rcpueachact = false;
    aritherror::state = {};
    frame::tables::reset();
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  void TearDown() override {
    // The observer is a member of this fixture, so the global pointer must be dropped before the
    // fixture is destroyed.
    frame::seam::current = nullptr;
    fvinc1::reset_settings();
    frame::tables::reset();
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  // Sizes and fills a coefficient's array in the store and returns the array itself. Assigning a
  // list to the result replaces the contents and the length, so the list must have as many
  // elements as the sets call for.
  std::vector<float>& c(std::int32_t csno, std::size_t n, float fill = 0.0f) {
    auto& v = store.real('c', csno);
    v.assign(n, fill);
    return v;
  }
};

TEST_F(RoutineFrame, CopiesThroughTheSubsetMapAndLeavesOtherElements) {
  // S1 = 1 region, S5 = 2, S6 = 2 elements that are elements 3 and 1 of S13 (4).
  frame::tables::sets({1, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 4});
  frame::tables::subset(13, {3, 1});
  auto& evfp = c(9, 4);
  evfp = {1, 2, 3, 4};
  auto& vfp = c(31, 8, -9.0f);
  copy_through_map(ctx);
  // The first index varies fastest. With the map {3, 1}, EVFP's column (1, 2) goes to elements 3
  // and 1 of VFP's first column, giving 2, -9, 1, -9; the column (3, 4) gives 4, -9, 3, -9.
  EXPECT_THAT(vfp, ElementsAre(2, -9, 1, -9, 4, -9, 3, -9));
  const auto& e = aritherror::state;
  EXPECT_EQ(e.currentaction.trimmed(), R"(formula for coefficient "VFP")");
  EXPECT_EQ(e.currentaction2.trimmed(), "at line 716 in the NRO file");
  EXPECT_EQ(e.currentigno, 188);
  EXPECT_EQ(e.currentigtp.view(), "fm");
  EXPECT_EQ(e.currentactno1, 4);
  EXPECT_EQ(e.currentactno2, 0);
  // Back at zero, so the call-info push on entry was matched by a pop.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(RoutineFrame, DoFlagNStillPushesRecordsAndChecksButComputesNothing) {
  frame::tables::sets({1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1});
  frame::tables::subset(13, {1});
  frame::tables::statement_flag(188, 'n');
  c(9, 1, 5.0f);
  auto& vfp = c(31, 1, -9.0f);
  frame::seam::current = &seen;
  // Echo and per-action timing are both switched on so that the empty output below means
  // something: a routine that ran could print with them.
  fvinc1::echo1 = true;
  ngrun1::rcpueachact = true;
  copy_through_map(ctx);
  EXPECT_EQ(vfp[0], -9.0f);
  // There is no finish event, because the gate returns before the body and the steps after it.
  EXPECT_THAT(seen.events, ElementsAre("start Coef formula VFP", "skip d"));
  EXPECT_EQ(aritherror::state.currentigno, 188);
  EXPECT_EQ(run.out(), "");  // no timing line, no counts
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(RoutineFrame, AllowedDivisionsAreCountedAndReportedWithEcho) {
  frame::tables::sets({2, 2});
  c(68, 4) = {1, 0, 2, 3};
  c(69, 4, 1.0f);
  c(70, 2) = {0, 4};
  auto& out = c(106, 4, -9.0f);
  fvinc1::ndzval = 0.5f;
  fvinc1::echo1 = true;
  out[0] = -9.0f;
  // With UELASPRIV = {0, 4}, region 1 divides 1 and 5 by zero and gets ndzval twice; region 2
  // gives 2/4 = 0.5 and 3/4 = 0.75. The third 0.5 is thus a true quotient, and the count is 2, not
  // 3.
  c(68, 4) = {1, 5, 2, 3};  // no 0/0
  divides(ctx);
  EXPECT_THAT(out, ElementsAre(0.5f, 0.5f, 0.5f, 0.75f));
  EXPECT_THAT(run.out_lines(), ElementsAre("   < Number of NONZERO DIVIDED BY ZERO operations was 2. >   < Default "
                                           "value used was 0.5000000. >"));
  // Without echo the values and counts stay, only the report goes.
  run.clear();
  fvinc1::echo1 = false;
  frame::seam::current = &seen;
  divides(ctx);
  EXPECT_EQ(run.out(), "");
  // Again 2 and not 4: the counts live in the eval that each run creates afresh.
  EXPECT_THAT(seen.events, ElementsAre("start Coef formula XWCONSHR", "finish ier 0 0 2"));
}

TEST_F(RoutineFrame, ARefusedDivisionCompletesTheLoopsThenReportsTheFirst) {
  // Set 1, the outer index r, has 2 elements and set 2, the inner index c, has 3. Every divisor is
  // zero, so the numerator alone decides: 1 and 2 are allowed, the four zeros are refused.
  frame::tables::sets({2, 3});
  c(68, 6) = {1, 0, 0, 2, 0, 0};
  c(69, 6, 1.0f);
  c(70, 2) = {0, 0};
  auto& out = c(106, 6, -9.0f);
  fvinc1::ndzval = 0.25f;
  frame::seam::current = &seen;
  EXPECT_THROW(divides(ctx), rt::ProcessExit);
  EXPECT_EQ(seen.stopped_with, 3);
  // Every element computed: refused ones 1.0, allowed ones ndzval.
  EXPECT_THAT(out, ElementsAre(0.25f, 1.0f, 1.0f, 0.25f, 1.0f, 1.0f));
  const auto& e = aritherror::state;
  EXPECT_EQ(e.errordivno, 1);
  EXPECT_EQ(e.numactiveind, 2);
  EXPECT_EQ(e.errorindval[1], 2);  // c = 2, r = 1: the first refused element in loop order
  EXPECT_EQ(e.errorindval[2], 1);
  // The set numbers are read from index 0 but the index values above from index 1; both list c
  // first, then r.
  EXPECT_EQ(e.errorindsetno[0], 2);
  EXPECT_EQ(e.errorindsetno[1], 1);
  EXPECT_EQ(e.errorrval1, 0.0f);
  EXPECT_EQ(e.errorrval2, 0.0f);
}

TEST_F(RoutineFrame, AssertionReportsEachFailingRowThenEnds) {
  // S6 = 3 rows, S8 = 2 columns; row 2 has two nonzeros, row 3 a NaN and a zero (holds).
  frame::tables::sets({0, 0, 0, 0, 0, 3, 0, 2});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Stored by columns, so the rows are (1, 0), (1, 2) and (NaN, 0), with 1, 2 and 1 nonzeros.
  c(2, 6) = {1, 1, nan, 0, 2, 0};
  frame::seam::current = &seen;
  one_nonzero_per_row(ctx);
  EXPECT_THAT(seen.events, ElementsAre("start assertion \"checking just 1 non-z", "fail 2 in 6", "finish ier 0 0 0",
                                       "end fails"));
  EXPECT_EQ(aritherror::state.currentigtp.view(), "as");
  // With set 8 empty every row fails.
  seen.events.clear();
  // Only set 8 changes, so there are still three rows, but each counts over nothing and gets 0
  // instead of 1.
  frame::tables::set_size(8, 0);
  one_nonzero_per_row(ctx);
  EXPECT_THAT(seen.events, ElementsAre("start assertion \"checking just 1 non-z", "fail 1 in 6", "fail 2 in 6",
                                       "fail 3 in 6", "finish ier 0 0 0", "end fails"));
}

TEST_F(RoutineFrame, OverflowInTheBodyIsReportedWithTheRoutinesTexts) {
  // The report reads the statement from the table file; the values file is
  // full, so it names no values and goes on to its end.
  kx_testing::file_run files;
  model_formula::install_tables();  // set 1 (REG) has 3 elements; statement 7 at line 12
  const auto statement = model_formula::statement_records();
  const std::int32_t axtun = kx_testing::file_run::new_unit();
  kx_testing::write_token_file("model.axt", axtun, {{"FM3", &statement}});
  ngbas1::numheadassertfailwritten = 9999;
  // Only the second element overflows when squared.
  c(1, 3) = {1.0f, std::numeric_limits<float>::max(), 2.0f};
  c(2, 3);
  // The routine passes this unit on to its eval, so it has to be set before the run for the report
  // to find the statement.
  ctx.axtun = axtun;
  // Not fatal: a counted warning, the flags cleared.
  kxbas1_variables::state.arithmeticproblemfatal = false;
  product(ctx);
  EXPECT_THAT(files.out(), HasSubstr("arithmetic overflow"));
  // The flag must be down again here, or the fatal run below could report this overflow instead of
  // its own.
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW), 0);
  // Fatal: the check after the body hands it to the report, which names the routine.
  files.clear();
  kxbas1_variables::state.arithmeticproblemfatal = true;
  // The fatal report ends the process, so the call is wrapped to turn that exit into a code the
  // test can compare.
  EXPECT_NE(kx_testing::exit_code_of([&] { product(ctx); }), 0);
  const std::string out = files.out();
  EXPECT_THAT(out, HasSubstr("Arithmetic error report"));
  EXPECT_THAT(out, HasSubstr("arithmetic overflow"));
  EXPECT_THAT(out, HasSubstr(R"(This occurred doing formula for coefficient "X",)"));
  EXPECT_THAT(out, HasSubstr("at line 12 in the NRO file."));
  EXPECT_THAT(out, HasSubstr("(E-Arithmetic error)"));
  // Put back by hand: SetUp and TearDown do not set this flag themselves.
  kxbas1_variables::state.arithmeticproblemfatal = false;
  frame::tables::reset();
}

TEST_F(RoutineFrame, BacksolveSumsInBinary64AndEchoesNothingItself) {
  frame::tables::sets({2, 3});
  c(1, 6) = {1.0f, 0x1p-24f, 0x1p-24f, 2.0f, 3.0f, 0.0f};
  store.real('v', 2) = {1.0f, 1.0f, 1.0f};
  auto& v = store.real('v', 1);
  v.assign(2, -9.0f);
  fvinc1::echo1 = true;
  frame::backsolve_context bctx(errmes);
  backsolve_v(bctx);
  // 1 + 2^-24 + 2^-24 in binary64 rounds once to 1 + 2^-23; binary32 steps would give 1.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(v[0]), 0x3f800001u);
  // Here i = 2: 2 + 3 + 0 from the sum, plus w(1) = 1 from the conditional term.
  EXPECT_EQ(v[1], 6.0f);
  EXPECT_EQ(run.out(), "");
  const auto& e = aritherror::state;
  EXPECT_EQ(e.currentaction.trimmed(), R"(backsolve for variable "v")");
  EXPECT_EQ(e.currentaction2.trimmed(), R"( using equation "E_v")");
  EXPECT_EQ(e.currentigtp.view(), "bs");
  EXPECT_EQ(e.currentactno1, 3);
  EXPECT_EQ(e.currentactno2, 1);
  // A variable over an empty set is left as it was.
  frame::tables::set_size(1, 0);
  // Refilled with the marker, as the first run has overwritten it; with set 1 empty the loop over
  // i makes no pass.
  v.assign(2, -9.0f);
  backsolve_v(bctx);
  EXPECT_EQ(v[0], -9.0f);
}

TEST_F(RoutineFrame, UpdateHandsItsChangesToTheLevelsUpdate) {
  frame::tables::sets({2});
  c(11, 2) = {200.0f, 50.0f};
  store.real('u', 11).assign(2, 0.0f);
  store.real('v', 13) = {1.0f, 10.0f};
  store.real('v', 14) = {2.0f, -20.0f};
  // Both tables are indexed by coefficient number, so they need at least 11 entries for
  // coefficient 11. The size entry is the number of elements, the same 2 as set 1.
  nbngcom1::dwkpos.allocate(11);
  nbngcom1::cssize.allocate(11);
  nbngcom1::cssize(11) = 2;
  fvinc1::method = "euler";
  frame::update_context uctx(errmes);
  uctx.kstep = 1;
  uctx.nstep = 1;
  frame::seam::current = &seen;
  update_makeb(uctx);
  // 200 * (0.01 + 0.02) = 6 (binary32 steps), handed on, then C + D.
  EXPECT_THAT(seen.events, ElementsAre("start update MAKEB", "finish ier 0 0 0", "changes 6.000000"));
  // The update array ends up holding the new values in place of the changes: 200 + 6 = 206, and 50
  // * (0.1 - 0.2) = -5 gives 45. The listener saw the 6 because it is called before that
  // conversion.
  EXPECT_THAT(store.real('u', 11), ElementsAre(206.0f, 45.0f));
  const auto& e = aritherror::state;
  EXPECT_EQ(e.currentaction.trimmed(), R"(update of coefficient "MAKEB")");
  EXPECT_EQ(e.currentigtp.view(), "ud");
  EXPECT_EQ(e.currentactno1, 10);
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
  // Released here because the fixture's table reset does not cover these two tables.
  nbngcom1::dwkpos.deallocate();
  nbngcom1::cssize.deallocate();
}

}  // namespace
