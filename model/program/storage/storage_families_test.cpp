// The routine families over a layout of 650 coefficients and 320 variables
// (parts of 300 numbers).
#include "model/program/storage/storage_families.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "model/program/storage/storage_engine.h"
#include "model/program/storage/storage_test_model.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination_types.h"
#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngincf.h"

namespace {

using namespace model_program;
using ::testing::Contains;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Coefficients 1..650: 1 a single value, 2 over sets 2, 1; 3 integer over
// set 1; 4 over sets 2, 1, 1, fixed 2 for set 7, fixed 4; 5-300 and 302-650
// over set 1; 301 has no array (character-valued). Updated: 1, 2, 4, 320.
// Variables 1..320: 1 over sets 3, 2; 2 and 310 without an array; the others
// over set 1.
layout parts_layout() {
  layout l;
  l.coefficients = 650;
  l.coefficient_rows = {{real(fixed(1)), {1}},
                        {real(S(2), S(1)), {2}},
                        {integer(S(1)), {3}},
                        {real(S(2), S(1), S(1), fixed(2, 7), fixed(4)), {4}},
                        {real(S(1)), numbers("5-300, 302-650")}};
  l.updated = {1, 2, 4, 320};
  l.variables = 320;
  l.variable_rows = {{real(S(3), S(2)), {1}}, {real(S(1)), numbers("3-309, 311-320")}};
  return l;
}

struct Families : ::testing::Test {
  kx_testing::fresh_run run;
  storage_test::tables tables{parts_layout(), {10, 3, 2, 1, 1, 1, 2}};
  rt::errmes_t& errmes = tables.errmes;
  ngbas1::tpcsvcrpointers r;
  ngbas1::tpcsvcdpointers d;
  ngbas1::tpcsvcipointers i;
  ngbas1::tpcscpointers c;
  Families() {
    ngbas1::nginitspv3(r, errmes);
    ngbas1::nginitdpv3(d, errmes);
    ngbas1::nginitipv3(i, errmes);
    ngbas1::nginitcp(c, errmes);
  }
  void alloc(std::int32_t csno) { dv_c5::ssal1c(true, true, csno, t::mmnst, t::ssz, errmes); }
  // The exit code of `body` and the routine its stop named.
  std::string stop_of(const std::function<void()>& body, int& code) {
    run.clear();
    code = kx_testing::exit_code_of(body);
    for (const auto& line : run.out_lines()) {
      if (line.rfind(" (ERROR RETURN FROM ROUTINE:", 0) == 0) return line;
    }
    return "";
  }
};

TEST_F(Families, TypedPointersRoute) {
  alloc(2), alloc(3), alloc(4), alloc(600);
  dv_c3::ssctp(2, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues2.data(), (coefficient_view<float, 2>(2).data()));
  EXPECT_EQ(r.prvalues2.extent(1), 3);
  EXPECT_EQ(r.prvalues2.extent(2), 10);
  EXPECT_EQ(r.prvalues1.data(), ngbas1::tempra1.data());  // the others stay parked
  EXPECT_EQ(i.pivalues1.data(), ngbas1::tempia1.data());
  dv_c3::ssctp(3, r, d, i, c, errmes);
  EXPECT_EQ(i.pivalues1.data(), (coefficient_view<std::int32_t, 1>(3).data()));
  dv_c3::ssctp(4, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues5.size(), 3 * 10 * 10 * 2 * 4);
  dv_c3::ssctp(600, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues1.extent(1), 10);
  // A write through the holder is a write of the stored array.
  r.prvalues2(3, 10) = 4.25F;
  EXPECT_EQ((coefficient_view<float, 2>(2)(3, 10)), 4.25F);
  // Never the double or character holders.
  EXPECT_EQ(d.pdvalues1.data(), ngbas1::tempda1.data());
  EXPECT_EQ(c.pcvalues1.data(), ngbas1::tempca1.data());
  // An array not allocated: a component without a target.
  dv_c3::ssctp(5, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues1.data(), nullptr);
  // Update arrays and variables.
  dv_u5::ssaluc(t::mmnst, t::ssz, errmes);
  dv_u3::ssutp(320, r, d, errmes);
  EXPECT_EQ(r.prvalues1.data(), (update_view<float, 1>(320).data()));
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  dv_v3::ssvtp(1, r, d, errmes);
  EXPECT_EQ(r.prvalues2.data(), (variable_view<float, 2>(1).data()));
  EXPECT_EQ(r.prvalues2.extent(1), 2);
  EXPECT_EQ(d.pdvalues2.data(), ngbas1::tempda2.data());
}

TEST_F(Families, RefusalsNameTheirPart) {
  struct stop_case {
    std::function<void(Families&)> call;
    const char* routine;
    const char* message;
  };
  const stop_case cases[] = {
      {[](Families& f) { dv_c3::ssctp(0, f.r, f.d, f.i, f.c, f.errmes); }, "SSCTP     ", "E-Unexpected CSNO"},
      {[](Families& f) { dv_c3::ssctp(-1, f.r, f.d, f.i, f.c, f.errmes); }, "SSCTP     ", "E-Unexpected CSNO"},
      {[](Families& f) { dv_c3::ssctp(651, f.r, f.d, f.i, f.c, f.errmes); }, "SSCTP     ", "E-Unexpected CSNO"},
      {[](Families& f) { dv_c3::ssctp(301, f.r, f.d, f.i, f.c, f.errmes); }, "SSCTP2    ", "E-Unexpected CSNO"},
      {[](Families& f) { dv_u3::ssutp(3, f.r, f.d, f.errmes); }, "SSUTP1    ", "E-Unexpected CSNO"},
      {[](Families& f) { dv_u3::ssutp(610, f.r, f.d, f.errmes); }, "SSUTP3    ", "E-Unexpected CSNO"},
      {[](Families& f) { dv_u3::ssutp(651, f.r, f.d, f.errmes); }, "SSUTP     ", "E-Unexpected CSNO"},
      {[](Families& f) { dv_v3::ssvtp(2, f.r, f.d, f.errmes); }, "SSVTP1    ", "E-Unexpected VCNO"},
      {[](Families& f) { dv_v3::ssvtp(310, f.r, f.d, f.errmes); }, "SSVTP2    ", "E-Unexpected VCNO"},
      {[](Families& f) { dv_v3::ssvtp(0, f.r, f.d, f.errmes); }, "SSVTP     ", "E-Unexpected VCNO"},
      {[](Families& f) { dv_v3::ssvtp(321, f.r, f.d, f.errmes); }, "SSVTP     ", "E-Unexpected VCNO"},
      {[](Families& f) { f.alloc(0); }, "SSAL1C    ", "E-Unexpected CSNO"},
      {[](Families& f) { f.alloc(651); }, "SSAL1C    ", "E-Unexpected CSNO"},
  };
  for (const auto& c : cases) {
    int code = 0;
    const std::string line = stop_of([&] { c.call(*this); }, code);
    EXPECT_EQ(code, rt::kExitError) << c.routine;
    EXPECT_EQ(line, std::string(" (ERROR RETURN FROM ROUTINE:") + c.routine + ")");
    EXPECT_EQ(errmes.trimmed(), c.message);
  }
  // The message is cut or padded to the caller's buffer.
  rt::ftext<10> shortbuf;
  EXPECT_EQ(kx_testing::exit_code_of([&] { dv_c3::ssctp(888, r, d, i, c, shortbuf); }), rt::kExitError);
  EXPECT_EQ(shortbuf.view(), "E-Unexpect");
  EXPECT_EQ(errmes.view(), "E-Unexpected CSNO" + std::string(53, ' '));
}

TEST_F(Families, AllocateAndFill) {
  // Default fill (1, 0.0); then -1.5 into real and integer arrays.
  alloc(2);
  EXPECT_EQ((coefficient_view<float, 2>(2)(1, 1)), 0.0F);
  ngincf = {1, -1.5F};
  alloc(3), alloc(5);
  EXPECT_EQ((coefficient_view<std::int32_t, 1>(3)(10)), -1);
  EXPECT_EQ((coefficient_view<float, 1>(5)(10)), -1.5F);
  // Refills keep the bounds of the allocation, whatever the sets are now.
  t::ssz(1) = 20;
  struct fill_case {
    std::int32_t incflg;
    float value;
    std::int32_t integer;
  };
  for (const fill_case& f : {fill_case{1, 2.7F, 2}, {1, -2.7F, -2}, {0, 9.0F, -2}}) {
    ngincf = {f.incflg, f.value};
    dv_c5::ssal1c(false, true, 3, t::mmnst, t::ssz, errmes);
    const auto v = coefficient_view<std::int32_t, 1>(3);
    EXPECT_EQ(v.size(), 10);
    EXPECT_EQ(v(1), f.integer);
    EXPECT_EQ(v(10), f.integer);
  }
  // No fill asked: nothing written.
  ngincf = {1, 3.0F};
  dv_c5::ssal1c(false, false, 5, t::mmnst, t::ssz, errmes);
  EXPECT_EQ((coefficient_view<float, 1>(5)(1)), -1.5F);
  // A number without an array (character-valued) is passed over.
  alloc(301);
  EXPECT_FALSE(coefficient_allocated(301));
}

TEST_F(Families, AllocationFailures) {
  alloc(2);
  int code = 0;
  EXPECT_EQ(stop_of([&] { alloc(2); }, code), " (ERROR RETURN FROM ROUTINE:SSAL1C1   )");
  EXPECT_EQ(code, rt::kExitError);
  EXPECT_THAT(run.out_lines(), Contains("  (IOSTAT value is 5014.)"));
  EXPECT_THAT(run.out(), HasSubstr("Trying to allocate something already allocated."));
  // Refused requests: a part's own name.
  storage::state.refuse_above_bytes = 16;
  EXPECT_EQ(stop_of([&] { alloc(400); }, code), " (ERROR RETURN FROM ROUTINE:SSAL1C2   )");
  EXPECT_FALSE(coefficient_allocated(400));
  EXPECT_EQ(stop_of([&] { alloc(650); }, code), " (ERROR RETURN FROM ROUTINE:SSAL1C3   )");
  // A fill value an integer cannot hold.
  storage::state.refuse_above_bytes = 1 << 20;
  ngincf = {1, 3.0e9F};
  EXPECT_EQ(stop_of([&] { alloc(3); }, code), " (ERROR RETURN FROM ROUTINE:SSAL1C1   )");
  EXPECT_EQ(code, rt::kExitError);
  EXPECT_EQ(errmes.trimmed(), "E-Initial value outside the integer range");
  EXPECT_FALSE(coefficient_allocated(3));
  // The set a fixed extent stands for must have its built-in size.
  ngincf = {1, 0.0F};
  t::ssz(7) = 3;
  EXPECT_EQ(stop_of([&] { alloc(4); }, code), " (ERROR RETURN FROM ROUTINE:SSAL1C1   )");
  EXPECT_EQ(code, rt::kExitError);
  EXPECT_THAT(run.out_lines(), Contains("  %% Set SET7 has 3 elements but this program was built for 2."));
  EXPECT_FALSE(coefficient_allocated(4));
}

TEST_F(Families, AllocationStopThatReturns) {
  termination_types::activate_error_handling("ngfven1clos");
  alloc(2);
  coefficient_view<float, 2>(2)(1, 1) = 6.0F;
  alloc(2);  // refused, reported, and nothing filled
  EXPECT_EQ((coefficient_view<float, 2>(2)(1, 1)), 6.0F);
  EXPECT_TRUE(coefficient_allocated(2));
  EXPECT_THAT(run.out(), HasSubstr("closure-only"));
  termination_types::deactivate_error_handling("ngfven1clos");
}

TEST_F(Families, ReleaseOne) {
  alloc(5), alloc(7);
  t::csisallocated(5) = true;
  // A flag false leaves the array alone.
  dv_c6::ssda1c(7, errmes);
  EXPECT_TRUE(coefficient_allocated(7));
  for (int twice = 0; twice < 2; ++twice) {
    dv_c6::ssda1c(5, errmes);
    EXPECT_FALSE(t::csisallocated(5));
    EXPECT_FALSE(coefficient_allocated(5));
  }
  // Flag set, no storage: the flag clears quietly.
  t::csisallocated(6) = true;
  dv_c6::ssda1c(6, errmes);
  EXPECT_FALSE(t::csisallocated(6));
  // Past the layout inside a larger flag table: refused (a flag false
  // returns quietly); outside the table: refused before any flag is read.
  t::csisallocated.allocate(900);
  dv_c6::ssda1c(900, errmes);
  t::csisallocated(900) = true;
  int code = 0;
  EXPECT_EQ(stop_of([&] { dv_c6::ssda1c(900, errmes); }, code), " (ERROR RETURN FROM ROUTINE:SSDA1C    )");
  EXPECT_EQ(code, rt::kExitError);
  EXPECT_EQ(errmes.view(), "E-Unexpected CSNO" + std::string(53, ' '));
  for (std::int32_t outside : {0, -4, 901}) {
    EXPECT_EQ(stop_of([&] { dv_c6::ssda1c(outside, errmes); }, code), " (ERROR RETURN FROM ROUTINE:SSDA1C    )");
  }
}

TEST_F(Families, UpdateArrays) {
  // Released before any allocation: nothing, every flag false.
  t::csucisallocated(7) = true;
  dv_u6::ssdauc(errmes);
  EXPECT_FALSE(t::csucisallocated(7));
  for (bool dbl : {false, true}) {
    ngbas1::usedoubleu = dbl;
    t::ssz(1) = 0;  // empty arrays, still allocated
    dv_u5::ssaluc(t::mmnst, t::ssz, errmes);
    for (std::int32_t n : {1, 2, 4, 320}) {
      EXPECT_EQ(update_allocated(n), !dbl) << n;
      EXPECT_EQ(update_twin_allocated(n), dbl) << n;
      EXPECT_TRUE(t::csucisallocated(n));
    }
    EXPECT_FALSE(t::csucisallocated(3));
    EXPECT_EQ((dbl ? update_view<double, 1>(1).size() : update_view<float, 1>(1).size()), 1);
    EXPECT_EQ((dbl ? update_view<double, 1>(320).size() : update_view<float, 1>(320).size()), 0);
    // A second allocation keeps the arrays as they are.
    t::ssz(1) = 10;
    dv_u5::ssaluc(t::mmnst, t::ssz, errmes);
    EXPECT_EQ((dbl ? update_view<double, 1>(320).size() : update_view<float, 1>(320).size()), 0);
    dv_u6::ssdauc(errmes);
    for (std::int32_t n : {1, 2, 4, 320}) {
      EXPECT_FALSE(update_allocated(n) || update_twin_allocated(n));
      EXPECT_FALSE(t::csucisallocated(n));
    }
  }
}

TEST_F(Families, UpdateArrayFailures) {
  int code = 0;
  storage::state.refuse_above_bytes = 200;  // 1 and 2 fit, 4 does not
  EXPECT_EQ(stop_of([&] { dv_u5::ssaluc(t::mmnst, t::ssz, errmes); }, code), " (ERROR RETURN FROM ROUTINE:SSALUC1   )");
  EXPECT_EQ(code, rt::kExitError);
  EXPECT_TRUE(update_allocated(1) && update_allocated(2));  // below the failing one
  EXPECT_FALSE(update_allocated(4));
  EXPECT_FALSE(t::csucisallocated(1));  // flags come last
  // When the stop returns, only the arrays there get their flags.
  termination_types::activate_error_handling("ngfven1clos");
  dv_u5::ssaluc(t::mmnst, t::ssz, errmes);
  termination_types::deactivate_error_handling("ngfven1clos");
  EXPECT_TRUE(t::csucisallocated(1) && t::csucisallocated(2) && t::csucisallocated(320));
  EXPECT_FALSE(t::csucisallocated(4));
  // The built-in size of the set of a fixed extent is checked here too.
  dv_u6::ssdauc(errmes);
  storage::state.refuse_above_bytes = 1 << 20;
  t::ssz(7) = 5;
  EXPECT_EQ(stop_of([&] { dv_u5::ssaluc(t::mmnst, t::ssz, errmes); }, code), " (ERROR RETURN FROM ROUTINE:SSALUC1   )");
  EXPECT_EQ(errmes.trimmed(), "E-Set size differs from built-in extent");
}

TEST_F(Families, VariableArrays) {
  // Numbers without an array never reach ngtarsz2: in the tables variable 2
  // gets an argument set whose size is not known.
  const std::int32_t n = static_cast<std::int32_t>(t::vcstn.size());
  rt::farray<std::int32_t, 1> pool(n + 1);
  for (std::int32_t k = 1; k <= n; ++k) pool(k) = t::vcstn(k);
  pool(n + 1) = 5;
  t::vcstn = pool;
  t::vcnind(2) = 1, t::vcstnp(2) = n + 1;
  t::ssz(5) = -1;
  dv_v6::ssdavc(errmes);  // nothing to free
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  EXPECT_TRUE(variable_allocated(1) && variable_allocated(320));
  EXPECT_FALSE(variable_allocated(2) || variable_allocated(310));
  EXPECT_EQ((variable_view<float, 1>(3).size()), 10);
  // A second call keeps the arrays; freeing twice is harmless; a new
  // allocation takes the sizes of its moment (an empty set: empty arrays).
  t::ssz(1) = 0;
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  EXPECT_EQ((variable_view<float, 1>(3).size()), 10);
  dv_v6::ssdavc(errmes);
  dv_v6::ssdavc(errmes);
  EXPECT_FALSE(variable_allocated(3));
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  EXPECT_TRUE(variable_allocated(3));
  EXPECT_EQ((variable_view<float, 1>(3).size()), 0);
  // Failures name their part; the arrays before the failing one stay.
  dv_v6::ssdavc(errmes);
  t::ssz(1) = 10;
  storage::state.refuse_above_bytes = 30;
  int code = 0;
  EXPECT_EQ(stop_of([&] { dv_v5::ssalvc(t::mmnst, t::ssz, errmes); }, code), " (ERROR RETURN FROM ROUTINE:SSALVC1   )");
  EXPECT_EQ(code, rt::kExitError);
  EXPECT_TRUE(variable_allocated(1));
  EXPECT_FALSE(variable_allocated(3));
  storage::state.refuse_above_bytes = 1 << 20;
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  storage::release(storage::family::variable, 305);
  storage::state.refuse_above_bytes = 30;
  EXPECT_EQ(stop_of([&] { dv_v5::ssalvc(t::mmnst, t::ssz, errmes); }, code), " (ERROR RETURN FROM ROUTINE:SSALVC2   )");
  // Every set a built-in extent stands for is checked first.
  dv_v6::ssdavc(errmes);
  storage::state.refuse_above_bytes = 1 << 20;
  t::ssz(7) = 9;
  EXPECT_EQ(stop_of([&] { dv_v5::ssalvc(t::mmnst, t::ssz, errmes); }, code), " (ERROR RETURN FROM ROUTINE:SSALVC    )");
  EXPECT_THAT(run.out_lines(), Contains("  %% Set SET7 has 9 elements but this program was built for 2."));
  EXPECT_FALSE(variable_allocated(1));
}

}  // namespace
