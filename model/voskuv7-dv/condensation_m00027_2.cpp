// Condensation formulas of block m00027, second half (C00478 to C00489):
// C00478 and C00479 by position in set 20 (built in with 2 elements), sums
// of c00127 over set 1 alone or times c00116, triple sums of four-factor
// products, and three sums added to coefficients of block m00023. Typed
// evaluation, one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;


// Fills the second half of the block's coefficients, with the same scheme of views, loops and one
// rounding per stored element. The position formulas compare i with 1 and 2 and still write the
// remaining positions, so no old value survives there. Formulas that differ only in sign or
// factors share over_l or four_factor, which find the output by its number, while three others add
// a double sum to a stored base. No routine here reads a result of this block, but c00372, c00373
// and c00374 must be filled before s00522, s00523 and s00524 run.
struct m00027_second_arrays {
  frame::view<float, 4> c127 = view_of(coef::c00127);
  frame::view<float, 2> c116 = view_of(coef::c00116);
};
}  // namespace

// c00478(i:20, j:1) = -(IF(i=1, SUM(k, set 2, -(c52(k,j)*0.01*c198(j)))) +
// IF(i=2, SUM(k, set 2, -(0.01*c53(k,j)*c198(j))))); -0 after the second.
constinit const frame::identity s00515_id = frame::condensation_identity("C00478", 2034, 515);
void s00515(frame::formula_context& ctx) {
  run_formula(s00515_id, ctx, [&](frame::eval&) {
    const auto c52 = view_of(coef::c00052);
    const auto c53 = view_of(coef::c00053);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00478_b);
    over(20, 1, [&](idx i, idx j) {
      // This zero serves the positions that neither test below matches.
      double v = 0.0 + 0.0;
      // The factors sit inside the sum, and c52 comes before 0.01 here while 0.01 comes first in
      // the next line. Keep both orders, since regrouping can change the last bit. With c52 = 2,
      // c198 = 100 and one element in set 2, the sum is -2 and the stored value 2.
      if (i == 1) v = sum_minus(2, [&](idx k) { return c52(k, j) * k001 * c198(j); }) + 0.0;
      if (i == 2) v = 0.0 + sum_minus(2, [&](idx k) { return k001 * c53(k, j) * c198(j); });
      // The sign changes after rounding, so a +0 total is stored as -0, also when set 2 is empty.
      out(i, j) = -rounded(v);
    });
  });
}
// c00479(i:20, j:1) = IF(i=2, -SUM(k, set 2, 0.01*c53(k,j)*c198(j))): +0 elsewhere.
constinit const frame::identity s00516_id = frame::condensation_identity("C00479", 2036, 516);
void s00516(frame::formula_context& ctx) {
  run_formula(s00516_id, ctx, [&](frame::eval&) {
    const auto c53 = view_of(coef::c00053);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00479);
    over(20, 1, [&](idx i, idx j) {
      // Position 2 has the opposite sign of C00478: c53 = 4 and c198 = 100 store -4 here and 4
      // there. An empty set 2 leaves -0 at position 2, while the other positions are overwritten
      // with +0, whatever the array held before.
      out(i, j) = i == 2 ? rounded(-sum(2, [&](idx k) { return k001 * c53(k, j) * c198(j); })) : 0.0f;
    });
  });
}
// Sums over l of set 1 at (i:3, j:2, k:1) of t(i,j,l,k).
template <class Term>
static void over_l(std::int32_t csno_out, bool subtract, Term&& t) {
  // The output is found by number and must have the shape (3, 2, 1) that the loop below walks.
  const auto out = coefficient<3>(csno_out, {3, 2, 1});
  over(3, 2, 1, [&](idx i, idx j, idx k) {
    // The summed index goes in third and the output index k last, so callers must declare their
    // parameters as i, j, l, k.
    auto term = [&](idx l) { return t(i, j, l, k); };
    // The flag alone sets the sign. Terms 2 and 3 store -5 with subtract and 5 without; terms that
    // cancel store +0 either way.
    out(i, j, k) = rounded(subtract ? sum_minus(1, term) : sum(1, term));
  });
}
// c00480(i:3, j:2, k:1) = SUM(l, set 1, -(c127(i,j,l,k)*c116(j,k))); C00488 is its positive
// counterpart.
constinit const frame::identity s00517_id = frame::condensation_identity("C00480", 2038, 517);
void s00517(frame::formula_context& ctx) {
  run_formula(s00517_id, ctx, [&](frame::eval&) {
    const m00027_second_arrays a;
    // c116(j,k) does not vary with l but still multiplies each term. Taking it out of the sum
    // would be equal on paper and could round differently.
    over_l(480, true, [&](idx i, idx j, idx l, idx k) { return a.c127(i, j, l, k) * a.c116(j, k); });
  });
}
// c00481(i:3, j:2, k:1) = SUM(l, set 1, -c127(i,j,l,k)).
constinit const frame::identity s00518_id = frame::condensation_identity("C00481", 2040, 518);
void s00518(frame::formula_context& ctx) {
  run_formula(s00518_id, ctx, [&](frame::eval&) {
    const m00027_second_arrays a;
    over_l(481, true, [&](idx i, idx j, idx l, idx k) { return a.c127(i, j, l, k); });
  });
}
// c00482(i:3, j:2, k:1) = SUM(l, set 1, c127(i,j,l,k)), the positive counterpart of C00481.
constinit const frame::identity s00519_id = frame::condensation_identity("C00482", 2042, 519);
void s00519(frame::formula_context& ctx) {
  run_formula(s00519_id, ctx, [&](frame::eval&) {
    const m00027_second_arrays a;
    over_l(482, false, [&](idx i, idx j, idx l, idx k) { return a.c127(i, j, l, k); });
  });
}
// c00483/c00484(i:3, j:3) = SUM(k, set 1, SUM(l, set 1, SUM(m, set 2,
// [-](c127(i,m,l,k)*c116(m,k)*c132(m,l,k)*c123(j,m,l,k))))).
static void four_factor(std::int32_t csno_out, bool subtract) {
  // Shared body of s00520 and s00521; csno_out has to match the calling routine's identity and
  // registry row.
  const m00027_second_arrays a;
  const auto c132 = view_of(coef::c00132);
  const auto c123 = view_of(coef::c00123);
  const auto out = coefficient<2>(csno_out, {3, 3});
  over(3, 3, [&](idx i, idx j) {
    out(i, j) = rounded(sum(1, [&](idx k) {
      return sum(1, [&](idx l) {
        // Both i and j run over set 3, but i picks the row of c127 and j the row of c123, so the
        // result is not symmetric in general and swapping them would transpose it.
        auto term = [&](idx m) { return a.c127(i, m, l, k) * a.c116(m, k) * c132(m, l, k) * c123(j, m, l, k); };
        // The sign enters at the innermost sum only, and both outer sums add. Each inner total is
        // complete before it joins the next one, and merging the loops would change the order of
        // additions.
        return subtract ? sum_minus(2, term) : sum(2, term);
      });
    }));
  });
}
constinit const frame::identity s00520_id = frame::condensation_identity("C00483", 2044, 520);
void s00520(frame::formula_context& ctx) {
  run_formula(s00520_id, ctx, [&](frame::eval&) { four_factor(483, false); });
}
constinit const frame::identity s00521_id = frame::condensation_identity("C00484", 2046, 521);
void s00521(frame::formula_context& ctx) {
  run_formula(s00521_id, ctx, [&](frame::eval&) { four_factor(484, true); });
}
// c00485(i:3, j:2) = c372(i,j) + SUM(k, set 1, SUM(l, set 1, -(c127(i,j,l,k)*c116(j,k)*c375(j,l,k)))).
constinit const frame::identity s00522_id = frame::condensation_identity("C00485", 2048, 522);
void s00522(frame::formula_context& ctx) {
  run_formula(s00522_id, ctx, [&](frame::eval&) {
    const m00027_second_arrays a;
    const auto c372 = view_of(coef::c00372);
    const auto c375 = view_of(coef::c00375);
    const auto out = view_of(coef::c00485);
    over(3, 2, [&](idx i, idx j) {
      // The double sum is finished before the base joins it, and it stays in double until then.
      // Rounding it here would add a second rounding to the stored value.
      const double s = sum(1, [&](idx k) {
        return sum_minus(1, [&](idx l) { return a.c127(i, j, l, k) * a.c116(j, k) * c375(j, l, k); });
      });
      // With base 1.5 and one product 0.5*2*3 = 3, s is -3 and -1.5 is stored. A zero sum leaves a
      // base of 1.5 unchanged.
      out(i, j) = rounded(static_cast<double>(c372(i, j)) + s);
    });
  });
}
// c00486(i:3, j:1) = c373(i,j) + SUM(k, set 1, SUM(l, set 2, -(c127(i,l,j,k)*c116(l,k)*c375(l,j,k)))).
constinit const frame::identity s00523_id = frame::condensation_identity("C00486", 2050, 523);
void s00523(frame::formula_context& ctx) {
  run_formula(s00523_id, ctx, [&](frame::eval&) {
    const m00027_second_arrays a;
    const auto c373 = view_of(coef::c00373);
    const auto c375 = view_of(coef::c00375);
    const auto out = view_of(coef::c00486);
    over(3, 1, [&](idx i, idx j) {
      const double s = sum(1, [&](idx k) {
        // Here j is the third index of c127 and the summed k the last, so c116 varies with both
        // summed indices.
        return sum_minus(2, [&](idx l) { return a.c127(i, l, j, k) * a.c116(l, k) * c375(l, j, k); });
      });
      out(i, j) = rounded(static_cast<double>(c373(i, j)) + s);
    });
  });
}
// c00487(i:3, j:1) = c374(i,j) + SUM(k, set 1, SUM(l, set 2, -(c127(i,l,k,j)*c116(l,j)*c375(l,k,j)))).
constinit const frame::identity s00524_id = frame::condensation_identity("C00487", 2052, 524);
void s00524(frame::formula_context& ctx) {
  run_formula(s00524_id, ctx, [&](frame::eval&) {
    const m00027_second_arrays a;
    const auto c374 = view_of(coef::c00374);
    const auto c375 = view_of(coef::c00375);
    const auto out = view_of(coef::c00487);
    over(3, 1, [&](idx i, idx j) {
      const double s = sum(1, [&](idx k) {
        // The roles of j and k are swapped against C00486: k is summed in third place and j stays
        // last, so c116(l,j) is fixed over the outer sum.
        return sum_minus(2, [&](idx l) { return a.c127(i, l, k, j) * a.c116(l, j) * c375(l, k, j); });
      });
      out(i, j) = rounded(static_cast<double>(c374(i, j)) + s);
    });
  });
}
// c00488(i:3, j:2, k:1) = SUM(l, set 1, c127(i,j,l,k)*c116(j,k)).
constinit const frame::identity s00525_id = frame::condensation_identity("C00488", 2054, 525);
void s00525(frame::formula_context& ctx) {
  run_formula(s00525_id, ctx, [&](frame::eval&) {
    const m00027_second_arrays a;
    over_l(488, false, [&](idx i, idx j, idx l, idx k) { return a.c127(i, j, l, k) * a.c116(j, k); });
  });
}
// c00489(i:3, j:2, k:1) = -SUM(l, set 1, -(c139(j,k,l)*c116(j,l)*c132(j,k,l)*c123(i,j,k,l))).
constinit const frame::identity s00526_id = frame::condensation_identity("C00489", 2056, 526);
void s00526(frame::formula_context& ctx) {
  run_formula(s00526_id, ctx, [&](frame::eval&) {
    const auto c116 = view_of(coef::c00116);
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const auto c139 = view_of(coef::c00139);
    const auto out = view_of(coef::c00489);
    over(3, 2, 1, [&](idx i, idx j, idx k) {
      // The summed l is the last index here, not the third as in over_l, so c116(j,l) changes from
      // term to term. The two minuses give the positive total, with -0 for a zero one; s00527 of
      // block m00028 stores the same products with the opposite sign.
      out(i, j, k) = rounded(
          -sum_minus(1, [&](idx l) { return c139(j, k, l) * c116(j, l) * c132(j, k, l) * c123(i, j, k, l); }));
    });
  });
}

registry_part condensation_m00027_2() {
  // A new formula needs its own row here, with name, identity, function and coefficient number in
  // agreement.
  static constexpr frame::routine_info rows[] = {
      {.name = "s00515", .id = &s00515_id, .run = &s00515, .csno = 478},
      {.name = "s00516", .id = &s00516_id, .run = &s00516, .csno = 479},
      {.name = "s00517", .id = &s00517_id, .run = &s00517, .csno = 480},
      {.name = "s00518", .id = &s00518_id, .run = &s00518, .csno = 481},
      {.name = "s00519", .id = &s00519_id, .run = &s00519, .csno = 482},
      {.name = "s00520", .id = &s00520_id, .run = &s00520, .csno = 483},
      {.name = "s00521", .id = &s00521_id, .run = &s00521, .csno = 484},
      {.name = "s00522", .id = &s00522_id, .run = &s00522, .csno = 485},
      {.name = "s00523", .id = &s00523_id, .run = &s00523, .csno = 486},
      {.name = "s00524", .id = &s00524_id, .run = &s00524, .csno = 487},
      {.name = "s00525", .id = &s00525_id, .run = &s00525, .csno = 488},
      {.name = "s00526", .id = &s00526_id, .run = &s00526, .csno = 489},
  };
  return {rows, {}};
}

}  // namespace voskuv7_dv
