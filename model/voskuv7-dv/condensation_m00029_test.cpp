// Condensation block m00029 (C00515 to C00539) through the routine runner:
// what remains of each formula with set 2 empty, negated zero totals, the
// two formulas that are one, and a total that rounds once.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00029 = CondensationCase;

// With set 2 empty a sum followed by a coefficient is the coefficient, and
// a sum alone is +0 (the old values are 7).
TEST_F(CondensationM00029, EmptySet2) {
  const std::string none = state({array("c00027", {0, 1, 1}), array("c00028", {0, 1, 1}), array("c00116", {0, 1}),
                                  array("c00123", {1, 0, 1, 1}), array("c00132", {0, 1, 1}),
                                  array("c00375", {0, 1, 1})});
  expect_clean(state({"set 1 1", "set 3 1"}) + none,
               {
                   {"s00552", state({array("c00470", {1, 1}, {"3fc00000"}), array("c00515", {1, 1})}),
                    "array c00515 r 2 1 1 : 3fc00000"},
                   {"s00554", state({array("c00471", {1}, {"3fc00000"}), array("c00517", {1})}),
                    "array c00517 r 1 1 : 3fc00000"},
                   {"s00553", array("c00516", {1, 1}, {}, "40e00000"), "array c00516 r 2 1 1 : 00000000"},
                   {"s00556", array("c00519", {1, 1}, {}, "40e00000"), "array c00519 r 2 1 1 : 00000000"},
                   {"s00557", array("c00520", {1, 1}, {}, "40e00000"), "array c00520 r 2 1 1 : 00000000"},
                   {"s00559", array("c00522", {1, 1}, {}, "40e00000"), "array c00522 r 2 1 1 : 00000000"},
                   {"s00560", array("c00523", {1}, {}, "40e00000"), "array c00523 r 1 1 : 00000000"},
               });
}

// A negated total of zero terms is -0 (the terms subtracted or added);
// C00518 and C00527 are one formula.
TEST_F(CondensationM00029, NegatedZerosAndTheSameFormulaTwice) {
  const std::string zeros = state({array("c00027", {1, 1, 1}), array("c00028", {1, 1, 1}),
                                   array("c00116", {1, 1}, {"40400000"}), array("c00123", {1, 1, 1, 1}, {"3f800000"}),
                                   array("c00132", {1, 1, 1}, {"3f800000"})});
  expect_clean(state({"set 1 1", "set 2 1", "set 3 1"}) + zeros,
               {
                   {"s00572", array("c00535", {1, 1}), "array c00535 r 2 1 1 : 80000000"},
                   {"s00573", array("c00536", {1, 1}), "array c00536 r 2 1 1 : 80000000"},
                   {"s00561", array("c00524", {1, 1, 1}), "array c00524 r 3 1 1 1 : 80000000"},
                   {"s00574", array("c00537", {1, 1, 1}), "array c00537 r 3 1 1 1 : 80000000"},
                   {"s00565", array("c00528", {1, 1}), "array c00528 r 2 1 1 : 00000000"},
               });
  const std::string c028 = state({array("c00028", {1, 1, 1}, {"3fc00000"}), array("c00116", {1, 1}, {"40400000"})});
  expect_clean(state({"set 1 1", "set 2 1"}) + c028,
               {
                   {"s00555", array("c00518", {1, 1}), "array c00518 r 2 1 1 : c0900000"},
                   {"s00564", array("c00527", {1, 1}), "array c00527 r 2 1 1 : c0900000"},
                   {"s00573", array("c00536", {1, 1}), "array c00536 r 2 1 1 : 3fc00000"},
               });
}

// The double sum (1 + 2^-24) and c00471 = 2^-24 round once: 1 + 2^-23.
TEST_F(CondensationM00029, TheCoefficientAfterTheSumJoinsItsTotal) {
  expect_clean(state({"set 1 1", "set 2 2"}),
               {
                   {"s00554",
                    state({array("c00028", {2, 1, 1}, {"3f800000", "33800000"}),
                           array("c00116", {2, 1}, {"3f800000", "3f800000"}),
                           array("c00375", {2, 1, 1}, {"3f800000", "3f800000"}), array("c00471", {1}, {"33800000"}),
                           array("c00517", {1})}),
                    "array c00517 r 1 1 : 3f800001"},
               });
}

}  // namespace
