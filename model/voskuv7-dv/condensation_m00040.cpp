// Condensation formulas of block m00040 (C00790 to C00814): the last trade
// sums of VMCIF and C00597, the picks of C00791 and C00801 through subset
// 1, and the twelve reciprocals -1/x of the model totals (regional
// endowments, GDP expenditure of the FPIQ and IPFQ groups, C00595, C00632),
// each refusing a zero total; C00814 takes half of C00808 at the second
// expenditure category.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_counts.h"
#include "model/voskuv7-dv/condensation_trade.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::mul32;
using frame::mul64;
using frame::neg32;
using frame::r32;
using frame::run_formula;
using frame::scalar_coefficient;
using frame::w64;
using frame::where;

// c00790(a:2, b): the FOBSHR difference weighed with VMCIF*C00597 (the formula of C00785).
constexpr frame::identity s00827_id = frame::condensation_identity("C00790", 2658, 827);
// The literal handed to the helper is the coefficient number without its leading C. Here it is
// 790, the same value as .csno in the row of s00827.
void s00827(frame::formula_context& ctx) {
  run_formula(s00827_id, ctx, [&](frame::eval&) { fob_rows(790); });
}
// c00791(a:3, b) = -SUM(k, S2, [k = map_1(a)]*(-c00030(a,b))*(c00158(k,b)*c00767(k,b))).
constexpr frame::identity s00828_id = frame::condensation_identity("C00791", 2660, 828);
void s00828(frame::formula_context& ctx) {
  run_formula(s00828_id, ctx, [&](frame::eval&) {
    const auto c30 = view_of(coef::c00030);
    const vxw_pair v;
    const auto o = view_of(coef::c00791);
    // The lambda gives c00158(k,b)*c00767(k,b), and picked evaluates it at each k, not just the
    // mapped one, so a NaN at an unselected k spreads to o(a, b). With map_1(a) = 1, c00030 = 2
    // and a product of 3 at k = 1, the bracket is -2, the sum -6 and the stored value +6.
    over(3, 1, [&](idx a, idx b) { o(a, b) = negated(picked(c30, a, b, [&](idx k) { return v.value(k, b); })); });
  });
}
// c00792(a:3, b) = -SUM(k, S2, c00160(k,b)*c00597(k,b)*c00472(a,k,b)).
constexpr frame::identity s00829_id = frame::condensation_identity("C00792", 2662, 829);
// The arguments are coefficient numbers: the three factors in the order of the formula, then the
// output. s00830 differs from this routine only in the third factor and the output.
void s00829(frame::formula_context& ctx) {
  run_formula(s00829_id, ctx, [&](frame::eval&) { over_s2_by_3(160, 597, 472, 792); });
}
// c00793(a:3, b) = -SUM(k, S2, c00160(k,b)*c00597(k,b)*c00473(a,k,b)).
constexpr frame::identity s00830_id = frame::condensation_identity("C00793", 2664, 830);
void s00830(frame::formula_context& ctx) {
  run_formula(s00830_id, ctx, [&](frame::eval&) { over_s2_by_3(160, 597, 473, 793); });
}
// c00794(a:1, b:1) = -SUM(k, S2, c00160(k,b)*c00597(k,b)*c00028(k,a,b)*c00375(k,a,b)).
constexpr frame::identity s00831_id = frame::condensation_identity("C00794", 2666, 831);
void s00831(frame::formula_context& ctx) {
  run_formula(s00831_id, ctx, [&](frame::eval&) {
    const vmcif_pair v;
    const auto c28 = view_of(coef::c00028);
    const auto c375 = view_of(coef::c00375);
    const auto o = view_of(coef::c00794);
    over(1, 1, [&](idx a, idx b) {
      // Both multiplications round to binary32 from the left, (v*c28)*c375, and regrouping them
      // can change the last bit of a summand. The summed k is the first index of c00028 and c00375
      // here, while s00837 sums over their last one.
      o(a, b) = negated(sum(2, [&](idx k) { return mul32(mul32(v.value(k, b), c28(k, a, b)), c375(k, a, b)); }));
    });
  });
}
// c00795(a:1) = -SUM(k, S2, c00160(k,a)*c00597(k,a)*c00474(k,a)).
constexpr frame::identity s00832_id = frame::condensation_identity("C00795", 2668, 832);
// c00474 has no leading index, so the result is a single value for each element of set 1. s00836
// takes the same three factors and sums over the other index, which leaves one value for each
// element of set 2.
void s00832(frame::formula_context& ctx) {
  run_formula(s00832_id, ctx, [&](frame::eval&) { over_s2(160, 597, 474, 795); });
}
// c00796(a:2, b) = -SUM(j, S1, -(c00160(a,j)*c00597(a,j)*c00028(a,b,j)*c00131(a,b,j))).
constexpr frame::identity s00833_id = frame::condensation_identity("C00796", 2670, 833);
void s00833(frame::formula_context& ctx) {
  run_formula(s00833_id, ctx, [&](frame::eval&) {
    const vmcif_pair v;
    const auto c28 = view_of(coef::c00028);
    const auto c131 = view_of(coef::c00131);
    const auto o = view_of(coef::c00796);
    over(2, 1, [&](idx a, idx b) {
      // sum_minus subtracts each product and negated flips the total, so the two signs cancel:
      // products 2 and 3 total -5 and store +5. An empty set 1 leaves +0, which is stored as -0.
      // Dropping both signs would keep the +5 but store +0 for the empty set.
      o(a, b) = negated(sum_minus(1, [&](idx j) { return mul32(mul32(v.value(a, j), c28(a, b, j)), c131(a, b, j)); }));
    });
  });
}
// c00797(a:3, b:2) = -SUM(j, S1, c00160(b,j)*c00597(b,j)*c00472(a,b,j)).
constexpr frame::identity s00834_id = frame::condensation_identity("C00797", 2672, 834);
// The sum is over set 1, so the output runs over sets 3 and 2. s00829 sums the same three factors
// over set 2 and runs over sets 3 and 1. With set 1 empty, each element is stored as -0.
void s00834(frame::formula_context& ctx) {
  run_formula(s00834_id, ctx, [&](frame::eval&) { over_s1_by_3(160, 597, 472, 797); });
}
// c00798(a:3, b:2) = -SUM(j, S1, c00160(b,j)*c00597(b,j)*c00473(a,b,j)).
constexpr frame::identity s00835_id = frame::condensation_identity("C00798", 2674, 835);
void s00835(frame::formula_context& ctx) {
  run_formula(s00835_id, ctx, [&](frame::eval&) { over_s1_by_3(160, 597, 473, 798); });
}
// c00799(a:2) = -SUM(j, S1, c00160(a,j)*c00597(a,j)*c00474(a,j)).
constexpr frame::identity s00836_id = frame::condensation_identity("C00799", 2676, 836);
void s00836(frame::formula_context& ctx) {
  run_formula(s00836_id, ctx, [&](frame::eval&) { over_s1(160, 597, 474, 799); });
}
// c00800(a:2, b) = -SUM(j, S1, c00160(a,j)*c00597(a,j)*c00028(a,b,j)*c00375(a,b,j)).
constexpr frame::identity s00837_id = frame::condensation_identity("C00800", 2678, 837);
void s00837(frame::formula_context& ctx) {
  run_formula(s00837_id, ctx, [&](frame::eval&) {
    const vmcif_pair v;
    const auto c28 = view_of(coef::c00028);
    const auto c375 = view_of(coef::c00375);
    const auto o = view_of(coef::c00800);
    over(2, 1, [&](idx a, idx b) {
      // b and j both run over set 1, so swapping them in c28 or c375 would compile and stay in
      // range yet give a different sum. j is the last index of both arrays and the second index of
      // the VMCIF pair.
      o(a, b) = negated(sum(1, [&](idx j) { return mul32(mul32(v.value(a, j), c28(a, b, j)), c375(a, b, j)); }));
    });
  });
}
// c00801(a:3, b) = SUM(k, S2, [k = map_1(a)]*(-c00180(a,b))*c00178(k,b)): the
// whole summand binary64, stored without a sign change.
constexpr frame::identity s00838_id = frame::condensation_identity("C00801", 2680, 838);
void s00838(frame::formula_context& ctx) {
  run_formula(s00838_id, ctx, [&](frame::eval&) {
    const auto c180 = view_of(coef::c00180);
    const auto c178 = view_of(coef::c00178);
    const auto o = view_of(coef::c00801);
    // r32 stands where s00828 has negated, because the minus inside the bracket has to survive.
    // With map_1(a) = 1, c00180 = 2 and c00178 = (3, 5), the sum is -2*3 = -6 and is stored as -6.
    // The term at k = 2 is still formed against a zero bracket, so a NaN in c00178(2, b) makes the
    // result NaN.
    over(3, 1, [&](idx a, idx b) { o(a, b) = r32(picked(c180, a, b, [&](idx k) { return c178(k, b); })); });
  });
}

// ---- the reciprocals: -1 (binary64) over a total; a zero total stores 1 ----

// A scalar: out = -1 / x; the record names no index.
template <class X>
void scalar_reciprocal(frame::eval& ev, X x, std::int32_t out) {
  // x arrives already evaluated, so a sum is complete before the guard looks at it. A zero stores
  // 1 and reports code 2 with an empty index list. A denominator of -4 gives 0.25, +infinity gives
  // -0 and NaN gives NaN, none of them with a report.
  scalar_coefficient(out) = reciprocal(ev, x, [] { return where{}; });
}
// Over S1: out(a) = -1 / x(a); the record names "r" (set 1).
template <class X>
void reciprocal_over_s1(frame::eval& ev, std::int32_t out, X&& x) {
  const auto o = coefficient<1>(out, {1});
  // A refused zero does not end the loop: later elements are still computed, and the record keeps
  // the first one met. Denominators -1, -2, -0, -4 and +0 store 1, 0.5, 1, 0.25 and 1, and the
  // report names element 3 of set 1.
  over(1, [&](idx a) { o(a) = reciprocal(ev, x(a), [&] { return where{{"r", pos(a), 1}}; }); });
}
// SUM(j, S1, -x(j)): each widened element subtracted, the total not rounded.
double negated_total(std::int32_t x) {
  const auto v = coefficient<1>(x, {1});
  // Subtracting from +0 makes an empty set 1, or one holding only zeros, total +0 rather than -0.
  // That sign is visible, since the report shows the denominator bits as rval2 00000000.
  return sum_minus(1, [&](idx j) { return v(j); });
}
// SUM(k, S19, -gdpexp(a, k)) over the six built-in columns.
double category_total(const frame::view<float, 2>& gdpexp, idx a) {
  // k is the column number itself, so the size of set 19 decides how many leading columns enter,
  // and the rest are not read. With three elements and columns 1, 2 and 4.5 the total is -7.5 and
  // its reciprocal 0.1333, even if column 4 holds NaN.
  return sum_minus(19, [&](idx k) { return gdpexp(a, k); });
}
// SUM(k, S47, -gdpexp(a, map_93(k))): the columns subset 93 selects.
double selected_categories_total(const frame::view<float, 2>& gdpexp, idx a) {
  // Terms are taken in the order of subset 93. The map 5, 2 over columns holding 16 and 2 gives
  // -18, hence a reciprocal of 1/18. A column listed twice would be subtracted twice, and an
  // unlisted one is not read.
  return sum_minus(47, [&](idx k) { return gdpexp(a, map(93, k)); });
}

// c00802 = -1 / SUM(j, S1, -c00296(j)).
constexpr frame::identity s00839_id = frame::condensation_identity("C00802", 2682, 839);
void s00839(frame::formula_context& ctx) {
  // The minus inside the sum and the one in the numerator cancel, so a positive total keeps its
  // sign: elements 2 and 3 total -5 and store 0.2.
  run_formula(s00839_id, ctx, [&](frame::eval& ev) { scalar_reciprocal(ev, negated_total(296), 802); });
}
// c00803 = -1 / SUM(j, S1, -c00297(j)).
constexpr frame::identity s00840_id = frame::condensation_identity("C00803", 2684, 840);
void s00840(frame::formula_context& ctx) {
  run_formula(s00840_id, ctx, [&](frame::eval& ev) { scalar_reciprocal(ev, negated_total(297), 803); });
}
// c00804 = -1 / c00632.
constexpr frame::identity s00841_id = frame::condensation_identity("C00804", 2686, 841);
void s00841(frame::formula_context& ctx) {
  // The coefficient is not negated first, so the result takes the opposite sign: 4 stores -0.25
  // and -4 stores 0.25.
  run_formula(s00841_id, ctx, [&](frame::eval& ev) { scalar_reciprocal(ev, scalar_coefficient(632), 804); });
}
// c00805 = -1 / c00595.
constexpr frame::identity s00842_id = frame::condensation_identity("C00805", 2688, 842);
void s00842(frame::formula_context& ctx) {
  run_formula(s00842_id, ctx, [&](frame::eval& ev) { scalar_reciprocal(ev, scalar_coefficient(595), 805); });
}
// c00806(a) = -1 / (-c00296(a)), the negation binary32.
constexpr frame::identity s00843_id = frame::condensation_identity("C00806", 2690, 843);
void s00843(frame::formula_context& ctx) {
  run_formula(s00843_id, ctx, [&](frame::eval& ev) {
    const auto c296 = view_of(coef::c00296);
    // Writing this as 1/x would keep the ordinary quotients (2 becomes -2 and stores 0.5) but
    // change the report. There the numerator is recorded as -1, and a +0 in c00296 appears as the
    // denominator -0 because the negation comes first.
    reciprocal_over_s1(ev, 806, [&](idx a) { return neg32(c296(a)); });
  });
}
// c00807(a) = -1 / (-c00297(a)).
constexpr frame::identity s00844_id = frame::condensation_identity("C00807", 2692, 844);
void s00844(frame::formula_context& ctx) {
  run_formula(s00844_id, ctx, [&](frame::eval& ev) {
    const auto c297 = view_of(coef::c00297);
    reciprocal_over_s1(ev, 807, [&](idx a) { return neg32(c297(a)); });
  });
}
// c00808(a) = -1 / SUM(k, S19, -c00288(a, k)).
constexpr frame::identity s00845_id = frame::condensation_identity("C00808", 2694, 845);
void s00845(frame::formula_context& ctx) {
  run_formula(s00845_id, ctx, [&](frame::eval& ev) {
    const auto c288 = view_of(coef::c00288);
    // An empty set 19 leaves each total at +0, so each element stores 1 and the report names
    // element 1. c00808 is read again by s00851 and by block m00041, so a stored 1 carries on into
    // their products.
    reciprocal_over_s1(ev, 808, [&](idx a) { return category_total(c288, a); });
  });
}
// c00809(a) = -1 / SUM(k, S19, -c00289(a, k)).
constexpr frame::identity s00846_id = frame::condensation_identity("C00809", 2696, 846);
void s00846(frame::formula_context& ctx) {
  run_formula(s00846_id, ctx, [&](frame::eval& ev) {
    const auto c289 = view_of(coef::c00289);
    reciprocal_over_s1(ev, 809, [&](idx a) { return category_total(c289, a); });
  });
}
// c00810(a) = -1 / SUM(k, S47, -c00288(a, map_93(k))).
constexpr frame::identity s00847_id = frame::condensation_identity("C00810", 2698, 847);
void s00847(frame::formula_context& ctx) {
  run_formula(s00847_id, ctx, [&](frame::eval& ev) {
    const auto c288 = view_of(coef::c00288);
    // An empty set 47 makes the totals zero here even when set 19 has elements. The result is a
    // factor of the mapped-category formulas in block m00041.
    reciprocal_over_s1(ev, 810, [&](idx a) { return selected_categories_total(c288, a); });
  });
}
// c00811(a) = -1 / SUM(k, S47, -c00289(a, map_93(k))).
constexpr frame::identity s00848_id = frame::condensation_identity("C00811", 2700, 848);
void s00848(frame::formula_context& ctx) {
  run_formula(s00848_id, ctx, [&](frame::eval& ev) {
    const auto c289 = view_of(coef::c00289);
    // c00289 goes through the same subset 93 as c00288 in s00847, so a change to that subset moves
    // both results.
    reciprocal_over_s1(ev, 811, [&](idx a) { return selected_categories_total(c289, a); });
  });
}
// c00812(a) = -1 / c00155(a).
constexpr frame::identity s00849_id = frame::condensation_identity("C00812", 2702, 849);
void s00849(frame::formula_context& ctx) {
  run_formula(s00849_id, ctx, [&](frame::eval& ev) {
    const auto c155 = view_of(coef::c00155);
    // Nothing is negated on the way in, so c00155(a) = 4 stores -0.25, whereas s00843 turns a 4 in
    // c00296 into +0.25.
    reciprocal_over_s1(ev, 812, [&](idx a) { return c155(a); });
  });
}
// c00813 = -1 / c00156.
constexpr frame::identity s00850_id = frame::condensation_identity("C00813", 2704, 850);
void s00850(frame::formula_context& ctx) {
  run_formula(s00850_id, ctx, [&](frame::eval& ev) { scalar_reciprocal(ev, scalar_coefficient(156), 813); });
}
// c00814(a) = SUM(k, S19: k = 2, -0.5*c00808(a)*c00288(a, 2)): only the
// second category's summand is formed (0.5*c00808 first, then the column,
// then the sign), the others add nothing and read nothing.
constexpr frame::identity s00851_id = frame::condensation_identity("C00814", 2706, 851);
void s00851(frame::formula_context& ctx) {
  run_formula(s00851_id, ctx, [&](frame::eval&) {
    const auto c808 = view_of(coef::c00808);
    const auto c288 = view_of(coef::c00288);
    const auto o = view_of(coef::c00814);
    over(1, [&](idx a) {
      // Starting from +0 settles two cases. With fewer than two elements in set 19 nothing is
      // added and +0 is stored. A summand of -0, as from c808 = 0 and a positive column, also ends
      // as +0.
      double s = +0.0;
      for (idx k = 1; k <= size(19); ++k) {
        // The test guards the reads as well as the addition, so c00808 and column 2 are left alone
        // when set 19 has a single element. With c808 = 1.5 and a column of 3, 0.5*1.5 = 0.75,
        // times 3 is 2.25, and -2.25 is stored.
        if (k == 2) s += w64(neg32(mul32(mul32(0.5f, c808(a)), c288(a, 2))));
      }
      o(a) = r32(s);
    });
  });
}

// Step numbers rise by two from 2658 and have to agree with those in the identities above, as do
// the coefficient names. s00845 has to stay ahead of s00851, which reads the c00808 it stores.
constexpr frame::formula_step m00040_table[] = {
    frame::formula(2658, "s00827", &s00827, "C00790"), frame::formula(2660, "s00828", &s00828, "C00791"),
    frame::formula(2662, "s00829", &s00829, "C00792"), frame::formula(2664, "s00830", &s00830, "C00793"),
    frame::formula(2666, "s00831", &s00831, "C00794"), frame::formula(2668, "s00832", &s00832, "C00795"),
    frame::formula(2670, "s00833", &s00833, "C00796"), frame::formula(2672, "s00834", &s00834, "C00797"),
    frame::formula(2674, "s00835", &s00835, "C00798"), frame::formula(2676, "s00836", &s00836, "C00799"),
    frame::formula(2678, "s00837", &s00837, "C00800"), frame::formula(2680, "s00838", &s00838, "C00801"),
    frame::formula(2682, "s00839", &s00839, "C00802"), frame::formula(2684, "s00840", &s00840, "C00803"),
    frame::formula(2686, "s00841", &s00841, "C00804"), frame::formula(2688, "s00842", &s00842, "C00805"),
    frame::formula(2690, "s00843", &s00843, "C00806"), frame::formula(2692, "s00844", &s00844, "C00807"),
    frame::formula(2694, "s00845", &s00845, "C00808"), frame::formula(2696, "s00846", &s00846, "C00809"),
    frame::formula(2698, "s00847", &s00847, "C00810"), frame::formula(2700, "s00848", &s00848, "C00811"),
    frame::formula(2702, "s00849", &s00849, "C00812"), frame::formula(2704, "s00850", &s00850, "C00813"),
    frame::formula(2706, "s00851", &s00851, "C00814"),
};
// Each .csno is the routine number less 37, such as 827 - 37 = 790. The rows with divisions = 1
// are those that go through reciprocal, C00802 to C00813, and their reports number that division
// as divno 1. C00814 only multiplies by a stored reciprocal, so its row leaves the field at its
// default.
constexpr frame::routine_info m00040_rows[] = {
    {.name = "s00827", .id = &s00827_id, .run = &s00827, .csno = 790},
    {.name = "s00828", .id = &s00828_id, .run = &s00828, .csno = 791},
    {.name = "s00829", .id = &s00829_id, .run = &s00829, .csno = 792},
    {.name = "s00830", .id = &s00830_id, .run = &s00830, .csno = 793},
    {.name = "s00831", .id = &s00831_id, .run = &s00831, .csno = 794},
    {.name = "s00832", .id = &s00832_id, .run = &s00832, .csno = 795},
    {.name = "s00833", .id = &s00833_id, .run = &s00833, .csno = 796},
    {.name = "s00834", .id = &s00834_id, .run = &s00834, .csno = 797},
    {.name = "s00835", .id = &s00835_id, .run = &s00835, .csno = 798},
    {.name = "s00836", .id = &s00836_id, .run = &s00836, .csno = 799},
    {.name = "s00837", .id = &s00837_id, .run = &s00837, .csno = 800},
    {.name = "s00838", .id = &s00838_id, .run = &s00838, .csno = 801},
    {.name = "s00839", .id = &s00839_id, .run = &s00839, .csno = 802, .divisions = 1},
    {.name = "s00840", .id = &s00840_id, .run = &s00840, .csno = 803, .divisions = 1},
    {.name = "s00841", .id = &s00841_id, .run = &s00841, .csno = 804, .divisions = 1},
    {.name = "s00842", .id = &s00842_id, .run = &s00842, .csno = 805, .divisions = 1},
    {.name = "s00843", .id = &s00843_id, .run = &s00843, .csno = 806, .divisions = 1},
    {.name = "s00844", .id = &s00844_id, .run = &s00844, .csno = 807, .divisions = 1},
    {.name = "s00845", .id = &s00845_id, .run = &s00845, .csno = 808, .divisions = 1},
    {.name = "s00846", .id = &s00846_id, .run = &s00846, .csno = 809, .divisions = 1},
    {.name = "s00847", .id = &s00847_id, .run = &s00847, .csno = 810, .divisions = 1},
    {.name = "s00848", .id = &s00848_id, .run = &s00848, .csno = 811, .divisions = 1},
    {.name = "s00849", .id = &s00849_id, .run = &s00849, .csno = 812, .divisions = 1},
    {.name = "s00850", .id = &s00850_id, .run = &s00850, .csno = 813, .divisions = 1},
    {.name = "s00851", .id = &s00851_id, .run = &s00851, .csno = 814},
};
}  // namespace

// The block goes through m00040_table, while m00040_rows lists the same functions singly. A new
// formula therefore needs an entry in both, besides its identity.
void m00040(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00040_table); }

registry_part condensation_m00040() {
  // Static storage keeps this array alive after the return, whether the result copies it or refers
  // to it.
  static constexpr frame::block_info blocks[] = {{.name = "m00040", .formula_steps = m00040_table, .run = &m00040}};
  return {m00040_rows, blocks};
}

}  // namespace voskuv7_dv
