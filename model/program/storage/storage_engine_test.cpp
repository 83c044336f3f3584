// The storage engine: layouts, allocation sizes and failures, typed views.
#include "model/program/storage/storage_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/program/storage/storage_test_model.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"

namespace {

using namespace model_program;
namespace eng = model_program::storage;
using eng::family;

TEST(StorageLayout, NumberLists) {
  EXPECT_EQ(numbers("1, 3-5, 10"), (std::vector<std::int32_t>{1, 3, 4, 5, 10}));
  EXPECT_EQ(numbers(" 7 "), (std::vector<std::int32_t>{7}));
  EXPECT_TRUE(numbers("").empty());
  for (const char* bad : {"1,,2", "5-3", "a", "0", "2-", "1 2"}) {
    EXPECT_THROW(numbers(bad), std::invalid_argument) << bad;
  }
}

TEST(StorageLayout, Faults) {
  const auto base = [] {
    layout l;
    l.coefficients = 3;
    l.coefficient_rows = {{real(S(1)), {1, 2}}, {integer(fixed(1)), {3}}};
    l.variables = 2;
    l.variable_rows = {{real(S(1), S(2)), {2}}};
    return l;
  };
  EXPECT_EQ(layout_fault(base()), "");
  struct fault_case {
    const char* what;
    void (*spoil)(layout&);
    const char* fault;
  };
  const fault_case cases[] = {
      {"twice", [](layout& l) { l.coefficient_rows[1].numbers.push_back(2); }, "coefficient 2 in two rows"},
      {"past the end", [](layout& l) { l.variable_rows[0].numbers.push_back(3); }, "variable 3 outside 1 to 2"},
      {"rank 0", [](layout& l) { l.coefficient_rows[0].s.dims.clear(); }, "coefficient row of rank 0"},
      {"rank 8", [](layout& l) { l.coefficient_rows[0].s.dims.assign(8, S(1)); }, "coefficient row of rank 8"},
      {"fixed 0", [](layout& l) { l.coefficient_rows[0].s.dims = {fixed(0)}; }, "coefficient row with a bad extent"},
      {"integer updated", [](layout& l) { l.updated = {3}; }, "updated coefficient 3 not real"},
      {"updated past the end", [](layout& l) { l.updated = {4}; }, "updated coefficient 4 without an array"},
  };
  for (const auto& c : cases) {
    layout l = base();
    c.spoil(l);
    EXPECT_EQ(layout_fault(l), c.fault) << c.what;
  }
  // An unsound layout is a defect of the program.
  kx_testing::fresh_run run;
  layout l = base();
  l.updated = {3};
  EXPECT_EQ(kx_testing::exit_code_of([&] { install_storage(l); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Storage layout: updated coefficient 3 not real"));
}

// Coefficients: 1 a single value, 2 over sets 1, 2, 3, 3 integer over set
// 1, 4 over two sets for the size tests, 5 over (set 1, 8 built for set 6);
// 2 and 4 updated. Variables: 1 over sets 2 and 1, 2 without an array.
layout small() {
  layout l;
  l.coefficients = 5;
  l.coefficient_rows = {{real(fixed(1)), {1}},
                        {real(S(1), S(2), S(3)), {2}},
                        {integer(S(1)), {3}},
                        {real(S(4), S(5)), {4}},
                        {real(S(1), fixed(8, 6)), {5}}};
  l.updated = {2, 4};
  l.variables = 2;
  l.variable_rows = {{real(S(2), S(1)), {1}}};
  return l;
}

struct Engine : ::testing::Test {
  kx_testing::fresh_run run;
  storage_test::tables tables{small(), {4, 3, 2, 1, 1, 8}};
  rt::farray<std::int32_t, 1> ssz{6};
  Engine() {
    for (std::int32_t k = 1; k <= 6; ++k) ssz(k) = nbngcom1::ssz(k);
  }
  std::int32_t alloc(family f, std::int32_t n) { return eng::allocate(f, n, ssz, "TEST", tables.errmes); }
};

TEST_F(Engine, ViewsAreTheStoredArrays) {
  ASSERT_EQ(alloc(family::coefficient, 2), 0);
  auto a = coefficient_view<float, 3>(2);
  EXPECT_EQ(a.extent(1), 4);
  EXPECT_EQ(a.extent(2), 3);
  EXPECT_EQ(a.extent(3), 2);
  EXPECT_EQ(a(4, 3, 2), 0.0F);  // new elements are zero
  a(4, 3, 2) = 7.5F;
  EXPECT_EQ((coefficient_view<float, 3>(2)(4, 3, 2)), 7.5F);
  EXPECT_EQ((coefficient_view<float, 3>(2).data()), a.data());
  // Update arrays and their twins are arrays of their own.
  ASSERT_EQ(alloc(family::update, 2), 0);
  ASSERT_EQ(alloc(family::update_twin, 2), 0);
  EXPECT_NE((static_cast<void*>(update_view<float, 3>(2).data())), static_cast<void*>(a.data()));
  EXPECT_EQ((update_view<double, 3>(2).size()), 24);
  ASSERT_EQ(alloc(family::coefficient, 3), 0);
  coefficient_view<std::int32_t, 1>(3)(4) = -3;
  EXPECT_EQ((coefficient_view<std::int32_t, 1>(3)(4)), -3);
  // Not allocated: an empty view without a target.
  EXPECT_EQ((variable_view<float, 2>(1).data()), nullptr);
  EXPECT_FALSE(variable_allocated(1));
  ASSERT_EQ(alloc(family::variable, 1), 0);
  EXPECT_EQ((variable_view<float, 2>(1).extent(1)), 3);
  eng::release(family::variable, 1);
  EXPECT_EQ((variable_view<float, 2>(1).data()), nullptr);
}

TEST_F(Engine, AViewOfAnotherTypeOrRankIsADefect) {
  const std::function<void()> wrong[] = {
      [] { coefficient_view<float, 2>(2); },         // rank
      [] { coefficient_view<float, 1>(3); },         // integer coefficient
      [] { coefficient_view<float, 1>(6); },         // past the last number
      [] { update_view<float, 1>(1); },              // not updated
      [] { update_view<float, 1>(3); },              // not updated
      [] { variable_view<float, 1>(2); },            // no array
      [] { variable_view<double, 2>(1); },           // variables are 4-byte
      [] { coefficient_view<double, 3>(2); },        // coefficients have no twins
  };
  for (const auto& w : wrong) EXPECT_EQ(kx_testing::exit_code_of(w), rt::kExitInternal);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Coefficient 2 has no real array of rank 2"));
}

TEST_F(Engine, Sizes) {
  struct size_case {
    std::int32_t s4, s5;
    std::int32_t status;
    std::int64_t elements;
  };
  const std::int32_t big = 2147483647;
  const size_case cases[] = {
      {3, 5, 0, 15},
      {0, 5, 0, 0},      // an empty set: allocated, no elements
      {-1, 5, 0, 0},     // a size not known counts as empty
      {big, 0, 0, 0},    // empty whatever the other extent
      {big, big, eng::alloc_failed, 0},  // 4-byte count fits, bytes overflow
      {big, 2, 0, -1},   // fits (not requested: see below)
  };
  for (const auto& c : cases) {
    ssz(4) = c.s4, ssz(5) = c.s5;
    // Past 64 MB the request is refused, so the last case fails without
    // taking memory.
    eng::state.refuse_above_bytes = 64 << 20;
    const std::int32_t status = alloc(family::coefficient, 4);
    if (c.elements < 0) {
      EXPECT_EQ(status, eng::alloc_failed);
      EXPECT_FALSE(coefficient_allocated(4));
      continue;
    }
    EXPECT_EQ(status, c.status) << c.s4 << " " << c.s5;
    EXPECT_EQ(coefficient_allocated(4), c.status == 0);
    if (c.status == 0) {
      EXPECT_EQ((coefficient_view<float, 2>(4).size()), c.elements);
      EXPECT_EQ(eng::find(family::coefficient, 4)->upper[0], c.s4);  // the bound as read
    }
    eng::release(family::coefficient, 4);
  }
}

TEST_F(Engine, CountsPastTheLimitAndSecondAllocations) {
  // Twins: 8 bytes an element.
  ssz(4) = 1 << 30, ssz(5) = 1 << 30;  // 2^60 elements, 2^63 bytes
  EXPECT_EQ(alloc(family::update_twin, 4), eng::alloc_failed);
  ssz(1) = 2;
  // A count past 2^62 - 1 on a rank-3 array.
  ssz(2) = 2147483647, ssz(3) = 2147483647;
  EXPECT_EQ(alloc(family::coefficient, 2), eng::alloc_failed);
  EXPECT_FALSE(coefficient_allocated(2));
  ssz(1) = 4, ssz(2) = 3, ssz(3) = 2;
  ASSERT_EQ(alloc(family::coefficient, 2), 0);
  coefficient_view<float, 3>(2)(1, 1, 1) = 5.0F;
  ssz(1) = 9;
  EXPECT_EQ(alloc(family::coefficient, 2), eng::alloc_failed);
  EXPECT_EQ((coefficient_view<float, 3>(2).extent(1)), 4);  // kept, values too
  EXPECT_EQ((coefficient_view<float, 3>(2)(1, 1, 1)), 5.0F);
  // Released, it takes the sizes of its new moment.
  eng::release(family::coefficient, 2);
  ASSERT_EQ(alloc(family::coefficient, 2), 0);
  EXPECT_EQ((coefficient_view<float, 3>(2).extent(1)), 9);
}

TEST_F(Engine, BuiltInExtents) {
  const shape& s = *eng::shape_of(family::coefficient, 5);
  EXPECT_TRUE(eng::check_built_in(s, ssz, "TEST", tables.errmes));
  ssz(6) = -1;  // not known yet: nothing to compare
  EXPECT_TRUE(eng::check_built_in(s, ssz, "TEST", tables.errmes));
  ssz(6) = 7;
  EXPECT_EQ(kx_testing::exit_code_of([&] { eng::check_built_in(s, ssz, "TEST", tables.errmes); }), rt::kExitError);
  EXPECT_THAT(run.out_lines(), ::testing::Contains("  %% Set SET6 has 7 elements but this program was built for 8."));
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Set size differs from built-in extent"));
}

}  // namespace
