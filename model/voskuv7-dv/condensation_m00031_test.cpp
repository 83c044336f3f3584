// Condensation block m00031 (C00565 to C00589) through the routine runner:
// arrays read through the maps of subsets 45 and 46, empty subsets with and
// without the sign flip, and the factor times an empty sum.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00031 = CondensationCase;

// Set 45 is element 2 of set 1, set 46 element 2 of set 2. c00291 is held
// over the subsets, c00116, c00293 and c00375 are read at the positions.
TEST_F(CondensationM00031, ArraysReadThroughTheSubsetMaps) {
  const std::string maps = state({"set 1 2", "set 2 2", "set 45 1", "set 46 1", "subset 90 45 1 : 2",
                                  "subset 91 46 2 : 2", array("c00291", {1, 1, 2}, {"40000000", "40400000"}),
                                  array("c00116", {2, 2}, {"41100000", "40a00000", "41100000", "40e00000"})});
  expect_clean(maps,
               {
                   // -(c291(1, 1, j) * c116(2, j)): -(2 * 5), -(3 * 7)
                   {"s00614", array("c00577", {1, 2}), "array c00577 r 2 1 2 : c1200000 c1a80000"},
                   {"s00624",
                    state({array("c00293", {2, 2, 2},
                                 {"00000000", "00000000", "00000000", "40000000", "00000000", "00000000", "00000000", "40400000"}),
                           array("c00587", {1, 2})}),
                    "array c00587 r 2 1 2 : 40000000 40400000"},
                   // -(5 * 2 * 1 + 7 * 3 * 1)
                   {"s00620",
                    state({array("c00375", {2, 2, 2}, {}, "3f800000"), array("c00583", {1})}),
                    "array c00583 r 1 1 : c1f80000"},
               });
}

// An empty set 45: the negated sums give -0, the plain ones +0.
TEST_F(CondensationM00031, EmptySubset45) {
  const std::string none = state({"set 1 1", "set 2 1", "set 3 1", "set 46 1", "subset 91 46 2 : 1",
                                  array("c00291", {1, 0, 1}), array("c00293", {1, 1, 1}),
                                  array("c00116", {1, 1}, {"3f800000"}), array("c00132", {1, 1, 1}),
                                  array("c00123", {1, 1, 1, 1})});
  expect_clean(none,
               {
                   {"s00614", array("c00577", {1, 1}), "array c00577 r 2 1 1 : 80000000"},
                   {"s00615", array("c00578", {1, 1}), "array c00578 r 2 1 1 : 80000000"},
                   {"s00616", array("c00579", {1, 1}), "array c00579 r 2 1 1 : 80000000"},
                   {"s00622", array("c00585", {1, 1}), "array c00585 r 2 1 1 : 80000000"},
                   {"s00623", array("c00586", {1, 1}, {}, "40e00000"), "array c00586 r 2 1 1 : 00000000"},
                   {"s00624", array("c00587", {1, 1}, {}, "40e00000"), "array c00587 r 2 1 1 : 00000000"},
                   {"s00625", array("c00588", {1, 1}, {}, "40e00000"), "array c00588 r 2 1 1 : 00000000"},
                   {"s00626", array("c00589", {1}, {}, "40e00000"), "array c00589 r 1 1 : 00000000"},
                   {"s00617", array("c00580", {1}), "array c00580 r 1 1 : 80000000"},
               });
}

// The factor c00198 * 0.01 times an empty sum over set 2, negated: -0 for
// a positive factor, +0 for a negative one, NaN for a NaN (its sign flipped
// with the rest).
TEST_F(CondensationM00031, FactorTimesAnEmptySum) {
  expect_clean(state({"set 1 3", array("c00063", {0, 3, 3}), array("c00116", {0, 3}), array("c00375", {0, 3, 3}),
                      array("c00198", {3}, {"42c80000", "c2c80000", "7fc00000"})}),
               {
                   {"s00602", array("c00565", {3, 3}),
                    "array c00565 r 2 3 3 : 80000000 80000000 80000000 00000000 00000000 00000000 ffc00000 "
                    "ffc00000 ffc00000"},
                   {"s00603", array("c00566", {3}), "array c00566 r 1 3 : 80000000 00000000 ffc00000"},
               });
}

}  // namespace
