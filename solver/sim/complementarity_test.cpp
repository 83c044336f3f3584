// The complementarity routines are never reached (such models are refused
// when the run is set up): each one that is reached stops the run as a
// program defect, exit code 4, naming itself.
#include "solver/sim/complementarity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "solver/base/farray.h"
#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using testing::HasSubstr;

// A table pairs each routine's name with a deferred call, and one loop runs them all, checking the
// exit code, the error text and the output. A new routine needs a row here to be covered.
TEST(ComplementarityRoutines, EachStopsAsAProgramDefect) {
  // Four elements match the extents of 4 passed in the calls below.
  rt::farray<char, 1> chars(4);
  rt::farray<std::int32_t, 1> ints(4);
  rt::farray<float, 1> reals(4);
  rt::errmes_t e;
  rt::ftext<6> method;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  bool b1 = false, b2 = false;
  double d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0;
  struct routine_case {
    const char* name;
    std::function<void()> call;
  };
  // The lambdas capture by reference and run only inside the loop, so they all share these
  // arguments and e.
  const routine_case cases[] = {
      {"NGCPEP",
       [&] {
         ngcpep(4, chars, chars, 4, 1, ints, 4, ints, ints, i1, ints, i2, ints, ints, i3, ints, 4, ints, e.ref());
       }},
      {"NGCPPR",
       [&] {
         ngcppr("approx", 1, false, method.ref(), i1, i2, 3, ints, i3, b1, b2, false, false, false, false, false,
                false, false, 1, e.ref());
       }},
      {"NGCPSI", [&] { ngcpsi(1, 1, ints, chars, 4, 1, reals, 0.0, 1.0, 4, ints, e.ref()); }},
      {"NGCPSC", [&] { ngcpsc("end-step", 1, 1, 1, true, 0.0, false, b1, false, false, e.ref()); }},
      {"NGCPRS",
       [&] { ngcprs(b1, b2, false, 0, 0, d1, d2, d3, d4, d5, 0.5F, false, i1, 1, 4, ints, e.ref()); }},
      {"NGCPBT", [&] { ngcpbt(true, 4, chars, 4, ints, ints, 0, e.ref()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    // Since e is shared, blanking it keeps the previous routine's message from being taken for
    // this one's.
    e.blank();
    // The stop comes back as a value, so the loop can go on to the next routine.
    EXPECT_EQ(exit_code_of(c.call), 4);
    // For the first row this gives "E-NGCPEP not built yet".
    const std::string message = std::string("E-") + c.name + " not built yet";
    EXPECT_EQ(e.trimmed(), message);
    EXPECT_THAT(run.out(), HasSubstr(message));
    EXPECT_THAT(run.out(), HasSubstr(c.name));
  }
}

}  // namespace
