// How a routine finds its arrays in the storage engine: the usual case is
// answered inline, every other case the long way, with the same answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "model/program/frame/model_data.h"
#include "model/program/storage/storage_engine.h"
#include "solver/base/farray.h"
#include "solver/base/test_support.h"
#include "solver/model/ngcallbacks.h"

namespace {

namespace st = model_program::storage;

TEST(FrameStoredArrays, FoundByNumberKindAndAllocation) {
  kx_testing::fresh_run run;
  using model_program::fixed;
  using model_program::integer;
  using model_program::real;
  using model_program::S;
  model_program::layout l;
  l.coefficients = 5;
  l.coefficient_rows = {{real(S(1)), {1, 4}}, {integer(S(1)), {2}}, {real(S(2)), {5}}};
  l.updated = {1};
  l.variables = 1;
  l.variable_rows = {{real(S(1), fixed(2)), {1}}};
  model_program::install_storage(l);
  rt::farray<std::int32_t, 1> ssz(2);
  ssz(1) = 3;
  ssz(2) = 0;  // coefficient 5 lies over an empty set
  rt::errmes_t errmes;
  const std::pair<st::family, std::int32_t> allocated[] = {{st::family::coefficient, 1},
                                                           {st::family::coefficient, 2},
                                                           {st::family::coefficient, 5},
                                                           {st::family::update, 1},
                                                           {st::family::variable, 1}};
  for (const auto& [f, n] : allocated) ASSERT_EQ(st::allocate(f, n, ssz, "TEST", errmes), 0);
  const auto data = [](st::family f, std::int32_t n) { return st::find(f, n)->data(); };

  struct row {
    char kind;
    std::int32_t number;
    void* expected;
  };
  const row rows[] = {
      {'c', 1, data(st::family::coefficient, 1)},
      {'i', 2, data(st::family::coefficient, 2)},
      {'u', 1, data(st::family::update, 1)},
      {'v', 1, data(st::family::variable, 1)},
      {'c', 2, nullptr},  // an integer coefficient asked for binary32 values
      {'i', 1, nullptr},  // and the other way round
      {'c', 3, nullptr},  // a number without an array
      {'c', 4, nullptr},  // not allocated
      {'u', 4, nullptr},  // no update array
      {'c', 0, nullptr},  // numbers outside the family
      {'c', 6, nullptr},
      {'v', 2, nullptr},
  };
  for (const row& r : rows) {
    EXPECT_EQ(frame::stored_array(r.kind, r.number), r.expected) << r.kind << r.number;
    EXPECT_EQ(frame::stored_array_looked_up(r.kind, r.number), r.expected) << r.kind << r.number;
  }
  // An array over an empty set has no elements but is there.
  EXPECT_NE(frame::stored_array('c', 5), nullptr);
  EXPECT_EQ(frame::stored_array('c', 5), frame::stored_array_looked_up('c', 5));
  // Released, it is gone.
  st::release(st::family::coefficient, 1);
  EXPECT_EQ(frame::stored_array('c', 1), nullptr);
  // Without a storage engine nothing is found.
  st::reset_state();
  ngcallbacks::reset_state();
  EXPECT_EQ(frame::stored_array('v', 1), nullptr);
}

}  // namespace
