// Condensation block m00033 (C00615 to C00639) through the routine runner:
// two entries per k, the four sums of C00628 combined in binary64, arrays
// read through the maps of subsets 45 and 46, and the empty sets.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00033 = CondensationCase;

// C00618 enters the product and the element of each k apart: at j = 1 the
// entries 1, +2^-24 (k = 1) and -0, +2^-24 (k = 2) reach 1 + 2^-23; a
// binary32 difference per k would lose the first 2^-24. C00628's bracket
// (-1) + (-2^-30) - (-1) - (+0) keeps 2^-30 in binary64; the factor is 1.
TEST_F(CondensationM00033, EntriesAndBracketsInBinary64) {
  expect_clean(state({"set 1 2", "set 2 1"}),
               {
                   {"s00655",
                    state({array("c00027", {1, 2, 2}, {"b3800000", "00000000", "b3800000", "00000000"}),
                           array("c00116", {1, 2}, {"cb800000", "00000000"}),
                           array("c00131", {1, 2, 2}, {}, "3f800000"), array("c00618", {1, 2})}),
                    "array c00618 r 2 1 2 : 3f800001 00000000"},
               });
  expect_clean(state({"set 1 1", "set 2 1", "set 3 1", array("c00198", {1}, {"42c80000"})}),
               {
                   {"s00665",
                    state({array("c00027", {1, 1, 1}, {"3f800000"}), array("c00030", {1, 1}, {"30800000"}),
                           array("c00199", {1, 1}), array("c00628", {1})}),
                    "array c00628 r 1 1 : 30800000"},
               });
  // With sets 2 and 3 empty the four sums are +0: -(1 * +0).
  expect_clean(state({"set 1 1", array("c00198", {1}, {"42c80000"})}),
               {
                   {"s00665",
                    state({array("c00027", {0, 1, 1}), array("c00030", {0, 1}), array("c00199", {0, 1}),
                           array("c00628", {1})}),
                    "array c00628 r 1 1 : 80000000"},
               });
}

// Set 45 is element 1 of set 1, set 46 element 2 of set 2:
// C00630 = c291(1, 1, 1) * c116(2, 1) * c131(2, 1, 1) = 2 * 3 * 5.
TEST_F(CondensationM00033, SubsetMaps) {
  expect_clean(state({"set 1 1", "set 2 2", "set 45 1", "set 46 1", "subset 90 45 1 : 1", "subset 91 46 2 : 2"}),
               {
                   {"s00667",
                    state({array("c00291", {1, 1, 1}, {"40000000"}), array("c00116", {2, 1}, {"41100000", "40400000"}),
                           array("c00131", {2, 1, 1}, {"41100000", "40a00000"}), array("c00630", {1, 1})}),
                    "array c00630 r 2 1 1 : 41f00000"},
                   {"s00668",
                    state({array("c00292", {2, 1, 1}, {"41100000", "40a00000"}), array("c00631", {1, 1})}),
                    "array c00631 r 2 1 1 : 40a00000"},
               });
}

// Empty summation sets: -0 for the negated sums, the coefficient after the
// sum, +0 for the single value C00632.
TEST_F(CondensationM00033, EmptySets) {
  expect_clean(state({"set 45 1", "set 46 1"}),
               {
                   {"s00666", state({array("c00291", {1, 1, 0}), array("c00629", {1, 1})}),
                    "array c00629 r 2 1 1 : 80000000"},
               });
  expect_clean(state({"set 1 1"}),
               {
                   {"s00669", state({array("c00292", {0, 1, 1}), array("c00632", {1}, {}, "40e00000")}),
                    "array c00632 r 1 1 : 00000000"},
               });
  expect_clean(state({"set 1 1", "set 2 1"}),
               {
                   {"s00674",
                    state({array("c00072", {0, 1}), array("c00074", {0, 1}), array("c00112", {1, 0, 1}),
                           array("c00382", {0, 1}), array("c00414", {1, 1}, {"3fc00000"}), array("c00637", {1, 1})}),
                    "array c00637 r 2 1 1 : 3fc00000"},
                   {"s00654", state({array("c00027", {1, 1, 1}), array("c00617", {1, 1})}),
                    "array c00617 r 2 1 1 : 80000000"},
               });
}

}  // namespace
