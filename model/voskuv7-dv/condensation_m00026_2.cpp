// Condensation formulas of block m00026, second half (C00453 to C00464):
// sums over set 1 (and set 2) of products of coefficients with two set-1
// dimensions, as plain sums, negated sums and negated sums of negated
// terms. Typed evaluation, one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;


// (i:3, j:2, k:1) over l of set 1: c118(j,l,k)*c132(j,l,k)*c123(i,j,l,k), added or subtracted.
void triple_over_1(std::int32_t csno_out, bool subtract) {
  // i occurs only in c123, while j, l and k are common to all three factors; the summed l is the
  // second index of c118 and c132 but the third of c123.
  const auto c118 = view_of(coef::c00118);
  const auto c132 = view_of(coef::c00132);
  const auto c123 = view_of(coef::c00123);
  const auto out = coefficient<3>(csno_out, {3, 2, 1});
  over(3, 2, 1, [&](idx i, idx j, idx k) {
    auto t = [&](idx l) { return c118(j, l, k) * c132(j, l, k) * c123(i, j, l, k); };
    // The flag changes only the sign under which terms are accumulated. For terms 2 and 3, sum
    // gives 5 and sum_minus gives -5.
    out(i, j, k) = rounded(subtract ? sum_minus(1, t) : sum(1, t));
  });
}
// (i:3, j:1) = -SUM(k, set 1, SUM(l, set 2, [-]c(l,k,j)*c132(l,k,j)*c123(i,l,k,j))).
void minus_double_sum(std::int32_t csno_in, std::int32_t csno_out, bool subtract) {
  // csno_in is 63 or 28 in the calls below. Being chosen by number, the input has its extents {2,
  // 1, 1} stated here, and any other input must have that same shape.
  const auto c = coefficient<3>(csno_in, {2, 1, 1});
  const auto c132 = view_of(coef::c00132);
  const auto c123 = view_of(coef::c00123);
  const auto out = coefficient<2>(csno_out, {3, 1});
  over(3, 1, [&](idx i, idx j) {
    const double s = sum(1, [&](idx k) {
      auto t = [&](idx l) { return c(l, k, j) * c132(l, k, j) * c123(i, l, k, j); };
      // The sign is applied to the inner set-2 sum, before the outer negation. If the products add
      // up to 6, subtract = false stores -6, while subtract = true makes s = -6 and stores 6.
      return subtract ? sum_minus(2, t) : sum(2, t);
    });
    // Negation comes once, after both sums are complete, and the store is the single rounding to
    // binary32 of the accumulated value.
    out(i, j) = rounded(-s);
  });
}
// (i:2, j:1) = -SUM(k, set 1, -(c(i,k,j)*c375(i,k,j))).
void minus_of_negated(std::int32_t csno_in, std::int32_t csno_out) {
  // The same shape rule holds as in minus_double_sum: the input is (set 2, set 1, set 1), and the
  // middle index is the one summed away.
  const auto c = coefficient<3>(csno_in, {2, 1, 1});
  const auto c375 = view_of(coef::c00375);
  const auto out = coefficient<2>(csno_out, {2, 1});
  over(2, 1, [&](idx i, idx j) {
    // The two minus signs cancel in value but are both carried out as the formula writes them.
    // Products 2 and 3 give sum_minus = -5, and 5 is stored.
    out(i, j) = rounded(-sum_minus(1, [&](idx k) { return c(i, k, j) * c375(i, k, j); }));
  });
}
}  // namespace

// c00453(i:3, j:2, k:1) = SUM(l, set 1, -(c118(j,l,k)*c132(j,l,k)*c123(i,j,l,k))).
constinit const frame::identity s00490_id = frame::condensation_identity("C00453", 1984, 490);
void s00490(frame::formula_context& ctx) {
  run_formula(s00490_id, ctx, [&](frame::eval&) { triple_over_1(453, true); });
}
// c00454 has the terms of c00453 with a plus sign. It is summed again from the inputs, so it does
// not need s00490 to have run.
constinit const frame::identity s00491_id = frame::condensation_identity("C00454", 1986, 491);
void s00491(frame::formula_context& ctx) {
  run_formula(s00491_id, ctx, [&](frame::eval&) { triple_over_1(454, false); });
}
// c00455(i:2, j:1) = SUM(k, set 1, c118(i,k,j)*c375(i,k,j)).
constinit const frame::identity s00492_id = frame::condensation_identity("C00455", 1988, 492);
void s00492(frame::formula_context& ctx) {
  run_formula(s00492_id, ctx, [&](frame::eval&) {
    const auto c118 = view_of(coef::c00118);
    const auto c375 = view_of(coef::c00375);
    const auto out = view_of(coef::c00455);
    // The counterpart of minus_of_negated with c118 as the input, written as a plain sum because
    // this formula carries no minus signs.
    over(2, 1, [&](idx i, idx j) { out(i, j) = rounded(sum(1, [&](idx k) { return c118(i, k, j) * c375(i, k, j); })); });
  });
}
// c00456(i:3, j:1) = -SUM(k, set 1, SUM(l, set 2, c63(l,k,j)*c132(l,k,j)*c123(i,l,k,j))).
constinit const frame::identity s00493_id = frame::condensation_identity("C00456", 1990, 493);
void s00493(frame::formula_context& ctx) {
  run_formula(s00493_id, ctx, [&](frame::eval&) { minus_double_sum(63, 456, false); });
}
// c00457 is c00456 with each inner term negated, so the outer minus brings it back to a positive
// sum of the products.
constinit const frame::identity s00494_id = frame::condensation_identity("C00457", 1992, 494);
void s00494(frame::formula_context& ctx) {
  run_formula(s00494_id, ctx, [&](frame::eval&) { minus_double_sum(63, 457, true); });
}
// c00458(i:2, j:1) = -SUM(k, set 1, -(c63(i,k,j)*c375(i,k,j))).
constinit const frame::identity s00495_id = frame::condensation_identity("C00458", 1994, 495);
void s00495(frame::formula_context& ctx) {
  run_formula(s00495_id, ctx, [&](frame::eval&) { minus_of_negated(63, 458); });
}
// c00459(i:1, j:1) = -SUM(k, set 2, -(c63(k,i,j)*c375(k,i,j))).
constinit const frame::identity s00496_id = frame::condensation_identity("C00459", 1996, 496);
void s00496(frame::formula_context& ctx) {
  run_formula(s00496_id, ctx, [&](frame::eval&) {
    const auto c63 = view_of(coef::c00063);
    const auto c375 = view_of(coef::c00375);
    const auto out = view_of(coef::c00459);
    over(1, 1, [&](idx i, idx j) {
      // The sum runs over the leading set-2 index and keeps both set-1 indices, so
      // minus_of_negated, which sums over the middle index, cannot be used here.
      out(i, j) = rounded(-sum_minus(2, [&](idx k) { return c63(k, i, j) * c375(k, i, j); }));
    });
  });
}
// c00460(i:1) = -SUM(j, set 1, SUM(k, set 2, -(c63(k,j,i)*c375(k,j,i)))).
constinit const frame::identity s00497_id = frame::condensation_identity("C00460", 1998, 497);
void s00497(frame::formula_context& ctx) {
  run_formula(s00497_id, ctx, [&](frame::eval&) {
    const auto c63 = view_of(coef::c00063);
    const auto c375 = view_of(coef::c00375);
    const auto out = view_of(coef::c00460);
    over(1, [&](idx i) {
      // In exact arithmetic this equals c00459(j, i) summed over j, but it is formed from c63 and
      // c375 directly, so it does not pick up the rounding of the stored c00459 or depend on
      // s00496. With inner products 2 and 3 for one j and 4 for another, the inner sums are -5 and
      // -4, the outer sum -9, and 9 is stored.
      out(i) = rounded(-sum(1, [&](idx j) {
        return sum_minus(2, [&](idx k) { return c63(k, j, i) * c375(k, j, i); });
      }));
    });
  });
}
// c00461(i:2, j:1) = -SUM(k, set 1, c29(i,k,j)).
constinit const frame::identity s00498_id = frame::condensation_identity("C00461", 2000, 498);
void s00498(frame::formula_context& ctx) {
  run_formula(s00498_id, ctx, [&](frame::eval&) {
    const auto c29 = view_of(coef::c00029);
    const auto out = view_of(coef::c00461);
    // As in s00489, the minus applies to the whole sum, so a sum of +0 is stored as -0.
    over(2, 1, [&](idx i, idx j) { out(i, j) = rounded(-sum(1, [&](idx k) { return c29(i, k, j); })); });
  });
}
// c00462 is the c00456 formula with c28 in place of c63.
constinit const frame::identity s00499_id = frame::condensation_identity("C00462", 2002, 499);
void s00499(frame::formula_context& ctx) {
  run_formula(s00499_id, ctx, [&](frame::eval&) { minus_double_sum(28, 462, false); });
}
// c00463 is the c00457 formula with c28 in place of c63, its two minus signs again cancelling.
constinit const frame::identity s00500_id = frame::condensation_identity("C00463", 2004, 500);
void s00500(frame::formula_context& ctx) {
  run_formula(s00500_id, ctx, [&](frame::eval&) { minus_double_sum(28, 463, true); });
}
// c00464 is the c00458 formula with c28 in place of c63.
constinit const frame::identity s00501_id = frame::condensation_identity("C00464", 2006, 501);
void s00501(frame::formula_context& ctx) {
  run_formula(s00501_id, ctx, [&](frame::eval&) { minus_of_negated(28, 464); });
}

// Each row ties a routine to its identity and to the coefficient it stores, so a change to an
// output number in a body must be repeated in csno. The routine number is csno + 37 here too. All
// inputs come from outside C00453 to C00464, so the rows do not depend on one another.
registry_part condensation_m00026_2() {
  static constexpr frame::routine_info rows[] = {
      {.name = "s00490", .id = &s00490_id, .run = &s00490, .csno = 453},
      {.name = "s00491", .id = &s00491_id, .run = &s00491, .csno = 454},
      {.name = "s00492", .id = &s00492_id, .run = &s00492, .csno = 455},
      {.name = "s00493", .id = &s00493_id, .run = &s00493, .csno = 456},
      {.name = "s00494", .id = &s00494_id, .run = &s00494, .csno = 457},
      {.name = "s00495", .id = &s00495_id, .run = &s00495, .csno = 458},
      {.name = "s00496", .id = &s00496_id, .run = &s00496, .csno = 459},
      {.name = "s00497", .id = &s00497_id, .run = &s00497, .csno = 460},
      {.name = "s00498", .id = &s00498_id, .run = &s00498, .csno = 461},
      {.name = "s00499", .id = &s00499_id, .run = &s00499, .csno = 462},
      {.name = "s00500", .id = &s00500_id, .run = &s00500, .csno = 463},
      {.name = "s00501", .id = &s00501_id, .run = &s00501, .csno = 464},
  };
  return {rows, {}};
}

}  // namespace voskuv7_dv
