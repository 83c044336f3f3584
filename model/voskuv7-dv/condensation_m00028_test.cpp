// Condensation block m00028 (C00490 to C00514) through the routine runner:
// empty sums and the sign of zero, the sign pairs, and totals that round
// once after every term (a second SUM joins as one term).
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00028 = CondensationCase;

// With set 2 empty: a negated empty sum is -0, a plain one +0, and a sum
// followed by a coefficient is that coefficient (+0 for -0).
TEST_F(CondensationM00028, EmptySet2) {
  const std::string none = state({array("c00027", {0, 1, 1}), array("c00061", {0, 1, 1}), array("c00063", {0, 1, 1}),
                                  array("c00116", {0, 1}), array("c00375", {0, 1, 1})});
  expect_clean(
      state({"set 1 1", "set 3 1"}) + none,
      {
          {"s00534", state({array("c00497", {1, 1})}), "array c00497 r 2 1 1 : 80000000"},
          {"s00551", state({array("c00514", {1}, {}, "40e00000")}), "array c00514 r 1 1 : 00000000"},
          {"s00542", state({array("c00459", {1, 1}, {"80000000"}), array("c00505", {1, 1}, {}, "40e00000")}),
           "array c00505 r 2 1 1 : 00000000"},
          {"s00542", state({array("c00459", {1, 1}, {"3fc00000"}), array("c00505", {1, 1})}),
           "array c00505 r 2 1 1 : 3fc00000"},
          // results over set 2 get no element
          {"s00528", state({array("c00139", {0, 1, 1}), array("c00491", {0, 1})}), "array c00491 r 2 0 1 :"},
      });
}

// C00493/C00494, C00500/C00501 and C00509/C00510 add and subtract the same
// terms: exact negatives, but a zero is -0 in both negated sums and +0 in
// both plain ones (also for a -0 element).
TEST_F(CondensationM00028, SignPairs) {
  const std::string shares = state({array("c00116", {2, 1}, {"3f800000", "3f800000"}),
                                    array("c00132", {2, 1, 1}, {"3f800000", "3f800000"}),
                                    array("c00123", {1, 2, 1, 1}, {"3f800000", "3f800000"})});
  const std::string cancel = shares + state({array("c00061", {2, 1, 1}, {"3f800000", "bf800000"})});
  const std::string three = shares + state({array("c00061", {2, 1, 1}, {"3f800000", "40000000"})});
  const std::string c063 = state({array("c00063", {2, 1, 1}, {"80000000", "40000000"})});
  const std::string c028 = state({array("c00028", {2, 1, 1}, {"80000000", "40000000"})});
  expect_clean(
      state({"set 1 1", "set 2 2", "set 3 1"}),
      {
          {"s00530", cancel + array("c00493", {1, 1}), "array c00493 r 2 1 1 : 80000000"},
          {"s00531", cancel + array("c00494", {1, 1}), "array c00494 r 2 1 1 : 80000000"},
          {"s00530", three + array("c00493", {1, 1}), "array c00493 r 2 1 1 : 40400000"},
          {"s00531", three + array("c00494", {1, 1}), "array c00494 r 2 1 1 : c0400000"},
          {"s00537", c063 + array("c00500", {2, 1}), "array c00500 r 2 2 1 : 00000000 c0000000"},
          {"s00538", c063 + array("c00501", {2, 1}), "array c00501 r 2 2 1 : 00000000 40000000"},
          {"s00546", c028 + array("c00509", {2, 1}), "array c00509 r 2 2 1 : 00000000 40000000"},
          {"s00547", c028 + array("c00510", {2, 1}), "array c00510 r 2 2 1 : 00000000 c0000000"},
      });
}

// One rounding after every term: 1 + 2^-24 (the products over set 2) plus
// c00456 = 2^-24 gives 1 + 2^-23, where a sum rounded before the
// coefficient joins would stay 1. In C00511 the second SUM (2^-53 twice)
// joins as one term, 2^-52, which lifts 1 + 2^-24 over the tie; entered
// term by term it would vanish in the ties.
TEST_F(CondensationM00028, TotalsRoundOnceAfterTheLastTerm) {
  const std::string shares = state({array("c00116", {2, 1}, {"3f800000", "3f800000"}),
                                    array("c00132", {2, 1, 1}, {"3f800000", "3f800000"}),
                                    array("c00123", {1, 2, 1, 1}, {"3f800000", "3f800000"})});
  const std::string two_sums = shares + state({array("c00027", {2, 1, 1}, {"25000000", "25000000"}),
                                               array("c00028", {2, 1, 1}, {"bf800000", "b3800000"})});
  expect_clean(
      state({"set 1 1", "set 2 2", "set 3 1"}),
      {
          {"s00539", shares + state({array("c00063", {2, 1, 1}, {"3f800000", "33800000"}),
                                     array("c00456", {1, 1}, {"33800000"}), array("c00502", {1, 1})}),
           "array c00502 r 2 1 1 : 3f800001"},
          {"s00548", two_sums + state({array("c00467", {1, 1}), array("c00511", {1, 1})}),
           "array c00511 r 2 1 1 : 3f800001"},
          {"s00549", two_sums + state({array("c00468", {1, 1}), array("c00512", {1, 1})}),
           "array c00512 r 2 1 1 : bf800001"},
      });
}

}  // namespace
