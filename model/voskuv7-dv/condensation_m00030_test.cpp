// Condensation block m00030 (C00540 to C00564) through the routine runner:
// the factor c00198 * 0.01 times a finished binary64 sum, rounded once and
// negated, and what remains of the formulas with set 2 empty.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00030 = CondensationCase;

// c00198 = 100 and -100 give the factors 1 and -1. With set 2 empty the
// factor times the empty sum is a zero of the factor's sign, negated; a
// sum followed by a term is that term.
TEST_F(CondensationM00030, EmptySet2) {
  const std::string none = state({array("c00061", {0, 2, 2}), array("c00063", {0, 2, 2}), array("c00116", {0, 2}),
                                  array("c00123", {1, 0, 2, 2}), array("c00132", {0, 2, 2}),
                                  array("c00375", {0, 2, 2}), array("c00198", {2}, {"42c80000", "c2c80000"})});
  expect_clean(state({"set 1 2", "set 3 1"}) + none,
               {
                   {"s00584", array("c00547", {2}, {}, "40e00000"), "array c00547 r 1 2 : 00000000 00000000"},
                   {"s00585",
                    state({array("c00378", {2, 2}, {"3fc00000", "80000000", "40000000", "3f800000"}),
                           array("c00548", {2, 2})}),
                    "array c00548 r 2 2 2 : 3fc00000 00000000 40000000 3f800000"},
                   {"s00587", state({array("c00379", {2}, {"80000000", "3f800000"}), array("c00550", {2})}),
                    "array c00550 r 1 2 : 00000000 3f800000"},
                   {"s00582", state({array("c00376", {1, 2}, {"3f800000", "40000000"}), array("c00545", {1, 2})}),
                    "array c00545 r 2 1 2 : 3f800000 40000000"},
                   {"s00581", state({array("c00199", {1, 2}, {"40000000", "40000000"}), array("c00544", {1, 2})}),
                    "array c00544 r 2 1 2 : 40000000 c0000000"},
                   {"s00589", array("c00552", {2}), "array c00552 r 1 2 : 80000000 00000000"},
                   {"s00590", array("c00553", {1, 2}), "array c00553 r 2 1 2 : 80000000 00000000"},
                   {"s00594", array("c00557", {2, 2}), "array c00557 r 2 2 2 : 80000000 00000000 80000000 00000000"},
                   {"s00596", array("c00559", {2}), "array c00559 r 1 2 : 80000000 00000000"},
               });
}

// The sum 1 + 2^-24 is not rounded before the factor 3 (c00198 = 300)
// multiplies it: 3 + 3 * 2^-24 rounds up to 3 + 2^-22, then the sign
// flips. Rounding the sum first would give -3. At j = 2 the zero sum gives
// -0. In C00540 a sum of zero products is -0.
TEST_F(CondensationM00030, TheFactorMultipliesTheUnroundedSum) {
  expect_clean(state({"set 1 2", "set 2 1"}),
               {
                   {"s00597",
                    state({array("c00198", {2}, {"43960000", "43960000"}),
                           array("c00063", {1, 2, 2}, {"3f800000", "33800000", "00000000", "00000000"}),
                           array("c00560", {1, 2})}),
                    "array c00560 r 2 1 2 : c0400001 80000000"},
                   {"s00577",
                    state({array("c00028", {1, 2, 2}, {"3f800000", "3f800000", "3f800000", "3f800000"}),
                           array("c00116", {1, 2}, {"00000000", "3f800000"}), array("c00540", {1, 2})}),
                    "array c00540 r 2 1 2 : 80000000 40000000"},
               });
}

}  // namespace
