// Condensation block m00032 (C00590 to C00614) through the routine runner:
// the reciprocal C00597 and its refused divisors, the block order that lets
// C00598 read it, the binary32 brackets of the set-5 sums and the empty
// sets.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00032 = CondensationCase;

// -1.0 (binary64) over each element: 4 and 3 divide; an infinity gives a
// zero of the other sign (the quotient itself is stored); a NaN stays
// NaN. Zeros of either sign store 1.0, and only the first in storage
// order is recorded (numerator -1, divisor as found, indices c and d).
TEST_F(CondensationM00032, ReciprocalAndItsZeroDivisors) {
  struct divisor_case {
    std::vector<std::string> c160;  // over (set 2 = 2, set 1 = 2)
    std::vector<std::string> expected;
  };
  const std::string sets = state({"set 1 2", "set 2 2"});
  const divisor_case cases[] = {
      {{"40800000", "40400000", "7f800000", "ff800000"},
       {"fxresult 1", ran("s00634"), "array c00597 r 2 2 2 : be800000 beaaaaab 80000000 00000000"}},
      {{"7fc00000", "c0000000", "3f800000", "bf800000"},
       {"fxresult 1", ran("s00634"), "array c00597 r 2 2 2 : 7fc00000 3f000000 bf800000 3f800000"}},
      {{"40800000", "80000000", "00000000", "80000000"},
       {"fxresult 1", "routine s00634 ier 2 nzdz 0 nndz 0",
        "error s00634 code 2 divno 1 rval1 bf800000 rval2 80000000 ind c 2 2 d 1 1", "stop s00634 2",
        "array c00597 r 2 2 2 : be800000 3f800000 3f800000 3f800000"}},
      {{"00000000", "3f800000", "80000000", "40000000"},
       {"fxresult 1", "routine s00634 ier 2 nzdz 0 nndz 0",
        "error s00634 code 2 divno 1 rval1 bf800000 rval2 00000000 ind c 1 2 d 1 1", "stop s00634 2",
        "array c00597 r 2 2 2 : 3f800000 bf800000 3f800000 bf000000"}},
  };
  for (const auto& c : cases) {
    std::string c160 = "array c00160 r 2 2 2 :";
    for (const auto& v : c.c160) c160 += " " + v;
    SCOPED_TRACE(c160);
    EXPECT_EQ(result("s00634", sets + c160 + "\n" + array("c00597", {2, 2})), c.expected);
  }
}

// The block computes C00597 before C00598 reads it: -(c160 * c597 * c537)
// over set 2 = -(4 * -0.25 * 2) = 2. Statements whose flag is "n" are left
// out.
TEST_F(CondensationM00032, TheBlockRunsTheReciprocalBeforeItsReaders) {
  std::string flags;
  std::vector<std::string> expected{"fxresult 1"};
  for (int n = 627; n <= 651; ++n) {
    const std::string name = "s00" + std::to_string(n);
    if (n == 634 || n == 635) {
      expected.push_back(ran(name));
    } else {
      flags += "do " + std::to_string(2 * n + 1004) + " n\n";
      expected.push_back("skip " + name + " do");
    }
  }
  expected.push_back("array c00597 r 2 1 1 : be800000");
  expected.push_back("array c00598 r 2 1 1 : 40000000");
  std::istringstream in("fxcase 1\nblock m00032\n" + flags +
                        state({"set 1 1", "set 2 1", "set 3 1", array("c00160", {1, 1}, {"40800000"}),
                               array("c00537", {1, 1, 1}, {"40000000"}), array("c00597", {1, 1}),
                               array("c00598", {1, 1})}));
  EXPECT_EQ(runner::run_case(runner::read_case(in), voskuv7_dv::routines()), expected);
}

// Two entries per k in C00606 (1 + 2^-24 does not round away before the
// 2^-24 after the sum joins); the bracket of C00608 is one binary32 value
// (1 + 2^-24 + 2^-24 left to right stays 1, so the total is 0.5).
TEST_F(CondensationM00032, SeparateEntriesAndBinary32Brackets) {
  expect_clean(state({"set 1 1", "set 2 1", "set 5 1"}),
               {
                   {"s00643",
                    state({array("c00071", {1, 1}, {"3f800000"}), array("c00074", {1, 1}, {"40000000"}),
                           array("c00081", {1, 1, 1}, {"33800000"}), array("c00112", {1, 1, 1}, {"3f800000"}),
                           array("c00113", {1, 1}, {"33800000"}), array("c00606", {1, 1})}),
                    "array c00606 r 2 1 1 : 3f800001"},
                   {"s00645",
                    state({array("c00055", {1, 1, 1}, {"b3800000"}), array("c00056", {1, 1, 1}, {"bf000000"}),
                           array("c00071", {1, 1}, {"3f800000"}), array("c00074", {1, 1}, {"bf800000"}),
                           array("c00081", {1, 1, 1}, {"3f800000"}), array("c00367", {1, 1}),
                           array("c00608", {1, 1})}),
                    "array c00608 r 2 1 1 : 3f000000"},
               });
}

// Empty summation sets: a negated sum alone is -0, a sum followed by a
// term is the term; the single value C00595 is stored as +0.
TEST_F(CondensationM00032, EmptySets) {
  expect_clean(state({"set 1 1", "set 3 1"}),
               {
                   {"s00633", state({array("c00174", {0, 1}), array("c00178", {0, 1}), array("c00596", {1})}),
                    "array c00596 r 1 1 : 80000000"},
                   {"s00635",
                    state({array("c00160", {0, 1}), array("c00597", {0, 1}), array("c00537", {1, 0, 1}),
                           array("c00598", {1, 1})}),
                    "array c00598 r 2 1 1 : 80000000"},
                   {"s00632", state({array("c00293", {0, 1, 1}), array("c00595", {1}, {}, "40e00000")}),
                    "array c00595 r 1 1 : 00000000"},
               });
  expect_clean(state({"set 2 1", "set 3 1"}),
               {
                   {"s00639",
                    state({array("c00160", {1, 0}), array("c00597", {1, 0}), array("c00537", {1, 1, 0}),
                           array("c00602", {1, 1})}),
                    "array c00602 r 2 1 1 : 80000000"},
               });
  const std::string set5_empty = state({"set 1 1", "set 2 1", array("c00055", {1, 0, 1}), array("c00056", {1, 0, 1}),
                                        array("c00071", {1, 1}, {"40000000"}), array("c00074", {0, 1}),
                                        array("c00081", {1, 0, 1})});
  expect_clean(set5_empty,
               {
                   {"s00643",
                    state({array("c00112", {1, 0, 1}), array("c00113", {1, 1}, {"3fc00000"}), array("c00606", {1, 1})}),
                    "array c00606 r 2 1 1 : 40400000"},
                   {"s00645", state({array("c00367", {1, 1}, {"80000000"}), array("c00608", {1, 1}, {}, "40e00000")}),
                    "array c00608 r 2 1 1 : 00000000"},
                   {"s00649",
                    state({array("c00198", {1}, {"42c80000"}), array("c00050", {1, 1}, {"3fc00000"}),
                           array("c00541", {1, 1}, {"3f800000"}), array("c00612", {1, 1})}),
                    "array c00612 r 2 1 1 : 40800000"},
               });
}

}  // namespace
