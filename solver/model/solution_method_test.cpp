// The solution method told from its name: as the run's fields hold it
// (blank-padded), in either case, and what follows from it.
#include "solver/model/solution_method.h"

#include <gtest/gtest.h>

namespace {

using solution_method::kind;

TEST(SolutionMethod, NamesAsTheRunHoldsThem) {
  struct name_case {
    const char* name;
    kind k;
    bool two_step;
    int power;
    std::int32_t passes_of_4;
  };
  const name_case cases[] = {
      {"gragg", kind::gragg, true, 2, 5},      {"gragg ", kind::gragg, true, 2, 5},
      {"GRAGG ", kind::gragg, true, 2, 5},     {"midpt", kind::midpoint, true, 2, 4},
      {"midpt ", kind::midpoint, true, 2, 4},  {"MidPt", kind::midpoint, true, 2, 4},
      {"euler ", kind::euler, false, 1, 4},    {"Euler", kind::euler, false, 1, 4},
      {"path  ", kind::path, false, 1, 4},     {"j     ", kind::other, false, 1, 4},
      {"", kind::other, false, 1, 4},          {"grag", kind::other, false, 1, 4},
      {"graggx", kind::other, false, 1, 4},    {" gragg", kind::other, false, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    EXPECT_EQ(solution_method::of(c.name), c.k);
    EXPECT_EQ(solution_method::two_step(c.name), c.two_step);
    EXPECT_EQ(solution_method::extrapolation_power(c.name), c.power);
    EXPECT_EQ(solution_method::passes(solution_method::of(c.name), 4), c.passes_of_4);
  }
}

// The run's own method, as the Command-file reader stores it in its
// six-character field.
TEST(SolutionMethod, TheRunsOwnMethod) {
  fvinc1::method = "midpt";
  EXPECT_EQ(fvinc1::method.view(), "midpt ");
  EXPECT_EQ(solution_method::current(), kind::midpoint);
  fvinc1::method = "gragg";
  EXPECT_EQ(solution_method::current(), kind::gragg);
  fvinc1::reset_settings();
  EXPECT_EQ(solution_method::current(), kind::other);
}

}  // namespace
