// Runs a table of calls that must each end the run, every one on freshly
// reset model tables, and checks the exit code and a piece of the output.
//
//   kx_testing::expect_table_stops(run, errmes, {
//       {"made twice", [](rt::text_ref e) { nbngcom1::allst("p", 2, e); nbngcom1::allst("p", 2, e); }, 4, "5014"},
//   });
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"

namespace kx_testing {

struct table_stop_case {
  const char* what;
  std::function<void(rt::text_ref)> call;
  int exit;
  const char* text;
};

inline void expect_table_stops(fresh_run& run, rt::text_ref errmes, std::initializer_list<table_stop_case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nbngcom1::reset_state();
    run.clear();
    EXPECT_EQ(exit_code_of([&] { c.call(errmes); }), c.exit);
    EXPECT_THAT(run.out(), ::testing::HasSubstr(c.text));
  }
}

}  // namespace kx_testing
