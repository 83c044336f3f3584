/*
 * Tests the generator from zero, hand-set and seeded states, and kxsrnd, which turns its draws
 * into a seed for the run-time uniform generator. State, saved seed, uniform generator and clock
 * are shared by the whole program, so the fixture resets them after each test.
 */
#include "solver/base/nd_random_number.h"

#include <gtest/gtest.h>

#include <vector>

#include "solver/base/clock.h"
#include "solver/base/test_support.h"
#include "solver/base/uniform_random.h"
#include "solver/model/kxsrnd.h"
#include "solver/model/nbngcom1.h"

namespace {

// SetUp clears what an earlier test outside this fixture could have left; TearDown also resets the
// clock, which a test here replaces.
struct RandomTest : ::testing::Test {
  kx_testing::fresh_run run;
  void SetUp() override {
    nd_random_number::state = {};
    nbngcom1::origseedvalues.deallocate();
    rt::reset_uniform();
  }
  void TearDown() override {
    nd_random_number::state = {};
    nbngcom1::origseedvalues.deallocate();
    rt::reset_uniform();
    rt::reset_clocks();
  }
};

TEST_F(RandomTest, ZeroStateDrawsZero) {
  EXPECT_EQ(nd_random_number::next_random_i8(), 0);
  rt::ftext<19> ch;
  nd_random_number::random_str_ch19(ch);
  EXPECT_EQ(ch.view(), "0000000000000000000");
}

TEST_F(RandomTest, KnownStepAndNineteenDigits) {
  nd_random_number::state.s[0] = 1;
  nd_random_number::state.s[1] = 2;
  // The new s[1] is 2**23 + 64 + 2 + 1 = 8388675, and adding the old s[1], 2, gives the draw.
  EXPECT_EQ(nd_random_number::next_random_i8(), 8388677);
  EXPECT_EQ(nd_random_number::state.s[0], 2);
  EXPECT_EQ(nd_random_number::state.s[1], 8388675);
  // The first draw moved the state, so it is set again to get the same number as text.
  nd_random_number::state.s[0] = 1;
  nd_random_number::state.s[1] = 2;
  rt::ftext<19> ch;
  nd_random_number::random_str_ch19(ch);
  EXPECT_EQ(ch.view(), "0000000000008388677");
}

TEST_F(RandomTest, SeededDrawsAreNonNegativeAndVary) {
  // A fixed count does not fix the seed, because a heap address also enters it; hence only sign
  // and difference are checked.
  rt::clocks().count = [] { return std::int64_t{123456789}; };
  nd_random_number::seed_random();
  std::int64_t a = nd_random_number::next_random_i8(), b = nd_random_number::next_random_i8();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  EXPECT_NE(a, b);
}

TEST_F(RandomTest, KxsrndSeedsFromDrawsAndSavesTheSeed) {
  // A fake run-time generator with a seed of odd length.
  std::vector<std::int32_t> seed = {11, 12, 13};
  // Three integers take one and a half 8-byte draws, so the odd end of the filling is covered.
  rt::uniform_seed().size = [] { return 3; };
  rt::uniform_seed().get = [&](std::span<std::int32_t> s) { std::copy(seed.begin(), seed.end(), s.begin()); };
  rt::uniform_seed().put = [&](std::span<const std::int32_t> s) { seed.assign(s.begin(), s.end()); };
  rt::errmes_t errmes;

  kxsrnd(0, false, errmes);  // only saves
  EXPECT_EQ(seed, (std::vector<std::int32_t>{11, 12, 13}));
  ASSERT_EQ(nbngcom1::origseedvalues.size(), 3);
  EXPECT_EQ(nbngcom1::origseedvalues(3), 13);

  nd_random_number::state.s[0] = 1;
  nd_random_number::state.s[1] = 2;
  // Keeping the state from before the call lets the test repeat the draws that kxsrnd made.
  nd_random_number::State copy = nd_random_number::state;
  kxsrnd(0, true, errmes);
  nd_random_number::state = copy;
  std::int64_t d1 = nd_random_number::next_random_i8(), d2 = nd_random_number::next_random_i8();
  // One draw fills two seed integers, the low 32 bits first and then the high 32.
  EXPECT_EQ(seed[0], static_cast<std::int32_t>(static_cast<std::uint32_t>(d1)));
  EXPECT_EQ(seed[1], static_cast<std::int32_t>(static_cast<std::uint64_t>(d1) >> 32));
  EXPECT_EQ(seed[2], static_cast<std::int32_t>(static_cast<std::uint32_t>(d2)));  // a separate draw
  EXPECT_EQ(nbngcom1::origseedvalues(1), seed[0]);
  EXPECT_EQ(nbngcom1::origseedvalues(3), seed[2]);
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(RandomTest, RuntimeGeneratorRepeatsFromASavedSeed) {
  rt::errmes_t errmes;
  kxsrnd(0, false, errmes);
  std::vector<double> first;
  for (int i = 0; i < 5; ++i) first.push_back(rt::uniform().next());
  for (double x : first) {
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
  }
  // Putting the saved seed back must restart the sequence at its first value, bit for bit, so the
  // doubles are compared exactly.
  rt::uniform_seed().put(std::span<const std::int32_t>(nbngcom1::origseedvalues.data(), 4));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rt::uniform().next(), first[static_cast<std::size_t>(i)]);
}

}  // namespace
