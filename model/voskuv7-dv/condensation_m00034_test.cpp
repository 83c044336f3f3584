// Condensation block m00034 (C00640 to C00664) through the routine runner:
// the shared binary32 term T, the sums over set 6 through the maps (a
// count of 0 still multiplies) and the empty set 5.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00034 = CondensationCase;

// T with c00198 = 3, c00056 = 3.3f, c00055 = 0.5, c00072 = 1, c00074 =
// 0.5: f = 3 * 0.01 is formed first, then A = c00056 * f (multiplying
// c00056 by 3 and then by 0.01 would end one bit lower, 0x3d6978d4).
TEST_F(CondensationM00034, TheSharedTermUsesTheFactorFormedFirst) {
  const std::string t = state({"set 1 1", "set 2 1", "set 5 1", array("c00198", {1}, {"40400000"}),
                               array("c00055", {1, 1, 1}, {"3f000000"}), array("c00056", {1, 1, 1}, {"40533333"}),
                               array("c00072", {1, 1}, {"3f800000"}), array("c00074", {1, 1}, {"3f000000"}),
                               array("c00076", {1, 1, 1}, {"3f800000"}), array("c00081", {1, 1, 1}, {"3f800000"})});
  expect_clean(t, {
                      {"s00695", array("c00658", {1, 1, 1}), "array c00658 r 3 1 1 1 : 3d6978d5"},
                      {"s00696", array("c00659", {1, 1, 1}), "array c00659 r 3 1 1 1 : bd6978d5"},
                      // 1.0 - c00081 = 0: T * 1 * 0 is +0
                      {"s00694", array("c00657", {1, 1, 1}, {}, "40e00000"), "array c00657 r 3 1 1 1 : 00000000"},
                  });
}

// Set 6 has five elements, set 13 lists them backwards (map13), set 14
// falls on 2 and 5 (map22), set 15 on 3 (map25); c00073 over set 13 is 1
// to 5.
TEST_F(CondensationM00034, SumsOverSet6ThroughTheMaps) {
  const std::string maps = state({"set 1 1", "set 5 1", "set 6 5", "set 13 5", "set 14 2", "set 15 1",
                                  "subset 13 6 13 : 5 4 3 2 1", "subset 22 14 6 : 2 5", "subset 25 15 6 : 3"});
  const std::string c073 = state({array("c00073", {5, 1, 1}, {"3f800000", "40000000", "40400000", "40800000", "40a00000"})});
  expect_clean(maps + c073,
               {
                   {"s00698", array("c00661", {1, 1}), "array c00661 r 2 1 1 : 41700000"},
                   {"s00699", array("c00662", {1, 2, 1}), "array c00662 r 3 1 2 1 : 40800000 3f800000"},
                   {"s00700", array("c00663", {1, 1}), "array c00663 r 2 1 1 : 40a00000"},
                   {"s00701", array("c00664", {1, 1, 1}), "array c00664 r 3 1 1 1 : 40400000"},
               });
  // A NaN at the element that set 6's first element maps to: its count is
  // 0, but the product is formed all the same; the picks never read it.
  const std::string nan = state({array("c00073", {5, 1, 1}, {"3f800000", "40000000", "40400000", "40800000", "7fc00000"})});
  expect_clean(maps + nan,
               {
                   {"s00700", array("c00663", {1, 1}), "array c00663 r 2 1 1 : 7fc00000"},
                   {"s00699", array("c00662", {1, 2, 1}), "array c00662 r 3 1 2 1 : 40800000 3f800000"},
               });
}

// With set 5 empty the sums are +0 and the coefficient after a sum is the
// element (old values 7).
TEST_F(CondensationM00034, EmptySet5) {
  const std::string none = state({"set 1 1", "set 2 1", "set 13 1", "subset 14 2 13 : 1", array("c00072", {0, 1}),
                                  array("c00074", {0, 1}), array("c00076", {1, 0, 1}), array("c00081", {1, 0, 1}),
                                  array("c00133", {1, 0, 1}), array("c00382", {0, 1}), array("c00031", {1, 0, 1}),
                                  array("c00415", {0, 1}), array("c00416", {0, 1}), array("c00055", {1, 0, 1}),
                                  array("c00056", {1, 0, 1}), array("c00198", {1}, {"42c80000"})});
  expect_clean(none,
               {
                   {"s00677", array("c00640", {1, 1, 1}, {}, "40e00000"), "array c00640 r 3 1 1 1 : 00000000"},
                   {"s00678", state({array("c00394", {1, 1}, {"80000000"}), array("c00641", {1, 1})}),
                    "array c00641 r 2 1 1 : 00000000"},
                   {"s00679", state({array("c00428", {1, 1}, {"3fc00000"}), array("c00642", {1, 1})}),
                    "array c00642 r 2 1 1 : 3fc00000"},
                   {"s00680", state({array("c00608", {1, 1}, {"bfc00000"}), array("c00643", {1, 1})}),
                    "array c00643 r 2 1 1 : bfc00000"},
                   {"s00682", state({array("c00419", {1}, {"40000000"}), array("c00645", {1})}),
                    "array c00645 r 1 1 : 40000000"},
                   {"s00685", array("c00648", {1, 1}, {}, "40e00000"), "array c00648 r 2 1 1 : 00000000"},
                   {"s00687", state({array("c00402", {1, 1}, {"40400000"}), array("c00650", {1, 1})}),
                    "array c00650 r 2 1 1 : 40400000"},
                   {"s00694", array("c00657", {1, 1, 1}, {}, "40e00000"), "array c00657 r 3 1 1 1 : 00000000"},
                   {"s00697", state({array("c00425", {1, 1}, {"40800000"}), array("c00660", {1, 1})}),
                    "array c00660 r 2 1 1 : 40800000"},
               });
}

}  // namespace
