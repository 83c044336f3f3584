// Condensation formulas of block m00022 (C00340 to C00364): the factor
// -(c00198*0.01) times sums over set 6 weighted by the counts of sets 17
// and 18, the same sums over c00008 without the factor, and C00352's eight
// sums chosen by position. Typed evaluation, one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;

// An element in both subsets counts 2, in one 1, in neither +0. The function is used by weight_of
// and is also handed to scaled_by_count as a callable.
double count_both(idx k) { return in17(k, 1.0) + in18(k, 1.0); }
// Only set 17 is looked at, so an element that lies in set 18 alone yields +0, the same as one in
// no subset.
double minus_count17(idx k) { return sum_matches_minus(34, 17, k, 1.0); }

// The weight of element k of set 6 in each shape: c00077 counted, the
// count, minus the count of set 17.
enum class weight { c77, count, minus_count17 };
// With c77 = 3 and an element that lies once in each subset, the three shapes give 6, 2 and -1.
// The c77 argument matters only to the first shape, yet the callers read it for each term whatever
// the shape.
double weight_of(weight w, idx k, float c77) {
  switch (w) {
    case weight::c77:
      return in17(k, c77) + in18(k, c77);
    case weight::count:
      return count_both(k);
    case weight::minus_count17:
      return minus_count17(k);
  }
  // Reached only for a value outside the three enumerators. Because the switch has no default, a
  // compiler that warns about unhandled enumerators can point here when a shape is added.
  return 0.0;
}

// -(c198(j)*0.01)*SUM(k, set 6, W(k)*c58(k,i,j)) over (i:5, j:1).
void scaled_weighted(std::int32_t csno_out, weight w) {
  // The three views are opened for each shape, so the c00077 array is read even where the formula
  // itself, such as C00342, does not mention it.
  const auto c58 = view_of(coef::c00058);
  const auto c77 = view_of(coef::c00077);
  const auto c198 = view_of(coef::c00198);
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    const float f = -(c198(j) * k001);
    // The sum is completed in binary64 before the factor is applied; moving f into the terms would
    // add a rounding per term. With f = -1, weights 1, 2, 0 and c58 = 3, 4, 5 the total is 11 and
    // -11 is stored.
    out(i, j) = static_cast<float>(f * sum(6, [&](idx k) { return weight_of(w, k, c77(i, j)) * c58(k, i, j); }));
  });
}
// -SUM(k, set 6, W(k)*c8(k,i,j)) over (i:5, j:1).
void weighted_c8(std::int32_t csno_out, weight w) {
  const auto c8 = view_of(coef::c00008);
  const auto c77 = view_of(coef::c00077);
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    // Without the c00198 factor the total is only negated. For weights -1, -1, 0 and c8 = 3, 4, 5
    // the sum is -7 and 7 is stored. An empty set 6 gives -0.
    out(i, j) = static_cast<float>(-sum(6, [&](idx k) { return weight_of(w, k, c77(i, j)) * c8(k, i, j); }));
  });
}
// IF(j=1, -(c198(k)*0.01)*SUM(l, set 6, W(l)*c58(l,i,k)), 0) over (i:5, j:21, k:1).
void first_position(std::int32_t csno_out, weight w) {
  const auto c58 = view_of(coef::c00058);
  const auto c77 = view_of(coef::c00077);
  const auto c198 = view_of(coef::c00198);
  const auto out = coefficient<3>(csno_out, {5, 21, 1});
  over(5, 21, 1, [&](idx i, idx j, idx k) {
    // Positions after the first store +0 directly and do not evaluate the sum, so an infinity or
    // NaN in the inputs cannot reach them. Each position of set 21 is still written, which
    // replaces whatever the array held before.
    if (j != 1) {
      out(i, j, k) = 0.0f;
      return;
    }
    const float f = -(c198(k) * k001);
    // This is the same value scaled_weighted forms for its (i, j), with k taking the role of the
    // set 1 index and l that of the summed element.
    out(i, j, k) = static_cast<float>(f * sum(6, [&](idx l) { return weight_of(w, l, c77(i, k)) * c58(l, i, k); }));
  });
}
}  // namespace

// c00340(i:5, j:1) = -(c198(j)*0.01)*SUM(k, set 2, c31(map14(k),i,j)).
constinit const frame::identity s00377_id = frame::condensation_identity("C00340", 1758, 377);
void s00377(frame::formula_context& ctx) {
  run_formula(s00377_id, ctx, [&](frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00340);
    over(5, 1, [&](idx i, idx j) {
      const float f = -(c198(j) * k001);
      // The sum runs over positions in set 2, and map 14 turns each into the position c31 uses for
      // its first index. Using k directly would read other elements wherever the map is not the
      // identity. The negated factor multiplies the finished total.
      out(i, j) = static_cast<float>(f * sum(2, [&](idx k) { return c31(map(14, k), i, j); }));
    });
  });
}
constinit const frame::identity s00378_id = frame::condensation_identity("C00341", 1760, 378);
void s00378(frame::formula_context& ctx) {
  run_formula(s00378_id, ctx, [&](frame::eval&) { scaled_weighted(341, weight::c77); });
}
constinit const frame::identity s00379_id = frame::condensation_identity("C00342", 1762, 379);
// The enumerator passed is the only difference from C00341, apart from the output: the matches add
// 1 each instead of c00077.
void s00379(frame::formula_context& ctx) {
  run_formula(s00379_id, ctx, [&](frame::eval&) { scaled_weighted(342, weight::count); });
}

// c00343/c00344(i:5, j:1, k:17|18) = -(c198(j)*0.01)*SUM(l, set 6, IF(l=k, (c77(i,j)-1)*c58(l,i,j))).
static void scaled_less_one(std::int32_t csno_out, std::int32_t ssno, std::int32_t subset_set) {
  const auto c58 = view_of(coef::c00058);
  const auto c77 = view_of(coef::c00077);
  const auto c198 = view_of(coef::c00198);
  const auto out = coefficient<3>(csno_out, {5, 1, subset_set});
  over(5, 1, subset_set, [&](idx i, idx j, idx k) {
    // The factor depends only on j. It is rounded to binary32 and negated before the
    // multiplication, as in scaled_weighted.
    const float f = -(c198(j) * k001);
    // Adding to 0.0 reproduces the one-term sum and turns a picked -0 into +0. For c77 = 1 and c58
    // = -10 the product is -0, the sum +0, and a positive c198 then stores -0; without the
    // addition it would store +0. With f = -1, c77 = 0.25 and c58 = 4 the result is 3.
    out(i, j, k) = static_cast<float>(f * (0.0 + static_cast<double>((c77(i, j) - 1.0f) * c58(map(ssno, k), i, j))));
  });
}
constinit const frame::identity s00380_id = frame::condensation_identity("C00343", 1764, 380);
void s00380(frame::formula_context& ctx) {
  // Map and set must change together: 34 with 17 here, 36 with 18 in the next routine.
  run_formula(s00380_id, ctx, [&](frame::eval&) { scaled_less_one(343, 34, 17); });
}
constinit const frame::identity s00381_id = frame::condensation_identity("C00344", 1766, 381);
void s00381(frame::formula_context& ctx) {
  run_formula(s00381_id, ctx, [&](frame::eval&) { scaled_less_one(344, 36, 18); });
}

// c00345(i:5, j:1, k:17) = -(c198(j)*0.01)*SUM(l, set 6, IF(l=k, c58(l,i,j))).
constinit const frame::identity s00382_id = frame::condensation_identity("C00345", 1768, 382);
void s00382(frame::formula_context& ctx) {
  run_formula(s00382_id, ctx, [&](frame::eval&) {
    const auto c58 = view_of(coef::c00058);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00345);
    over(5, 1, 17, [&](idx i, idx j, idx k) {
      const float f = -(c198(j) * k001);
      // The same one-term sum as in scaled_less_one, with c58 taken unchanged. With c198 = 100 the
      // factor is -1, so a picked 4 is stored as -4.
      out(i, j, k) = static_cast<float>(f * (0.0 + static_cast<double>(c58(map(34, k), i, j))));
    });
  });
}
constinit const frame::identity s00383_id = frame::condensation_identity("C00346", 1770, 383);
// Both the factor and the weight carry a minus sign, so positive coefficients give a positive or
// zero-valued result.
void s00383(frame::formula_context& ctx) {
  run_formula(s00383_id, ctx, [&](frame::eval&) { scaled_weighted(346, weight::minus_count17); });
}

// c00347(i:1) = -(c198(i)*0.01)*SUM(j, set 5, SUM(k, set 6, -c58(k,j,i))).
constinit const frame::identity s00384_id = frame::condensation_identity("C00347", 1772, 384);
void s00384(frame::formula_context& ctx) {
  run_formula(s00384_id, ctx, [&](frame::eval&) {
    const auto c58 = view_of(coef::c00058);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00347);
    over(1, [&](idx i) {
      const float f = -(c198(i) * k001);
      // For each element of set 5 a separate total over set 6 is formed by subtraction and then
      // added. With f = -1, one element in set 5 and c58 = 3, 4, 5 the inner total is -12 and 12
      // is stored.
      out(i) = static_cast<float>(f * sum(5, [&](idx j) { return sum_minus(6, [&](idx k) { return c58(k, j, i); }); }));
    });
  });
}

// c00348(i:6, j:1) = -(c198(j)*0.01)*SUM(k, set 5, -c58(i,k,j)).
constinit const frame::identity s00385_id = frame::condensation_identity("C00348", 1774, 385);
void s00385(frame::formula_context& ctx) {
  run_formula(s00385_id, ctx, [&](frame::eval&) {
    const auto c58 = view_of(coef::c00058);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00348);
    over(6, 1, [&](idx i, idx j) {
      const float f = -(c198(j) * k001);
      // Here the set 6 index stays fixed and only the middle index is summed, so this gives one
      // value per element of set 6 where C00347 gives one over them all.
      out(i, j) = static_cast<float>(f * sum_minus(5, [&](idx k) { return c58(i, k, j); }));
    });
  });
}

// c00349(i:6, j:5, k:1) = -(c58(i,j,k)*(c198(k)*0.01))*(SUM17(i, c77(j,k)) + SUM18(i, c77(j,k))).
constinit const frame::identity s00386_id = frame::condensation_identity("C00349", 1776, 386);
void s00386(frame::formula_context& ctx) {
  run_formula(s00386_id, ctx, [&](frame::eval&) {
    const auto c58 = view_of(coef::c00058);
    const auto c77 = view_of(coef::c00077);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00349);
    over(6, 5, 1, [&](idx i, idx j, idx k) {
      // The inner bracket, c198 * 0.01, is rounded first, then the product with c58, both in
      // binary32. Regrouping as (c58 * c198) * 0.01 could round to a different value.
      const float g = -(c58(i, j, k) * (c198(k) * k001));
      // i is a set 6 position, so it goes to in17 and in18 without a map. For c77 = 0.5 and an
      // element in both subsets the bracket is 1, and the result equals g.
      out(i, j, k) = static_cast<float>(g * (in17(i, c77(j, k)) + in18(i, c77(j, k))));
    });
  });
}

// c00350/c00351(i:6, j:5, k:1) = -(c198(k)*0.01*c58(i,j,k))*N(i); first
// index outermost, the count N formed once per element of set 6.
template <class Count>
static void scaled_by_count(std::int32_t csno_out, Count&& count) {
  const auto c58 = view_of(coef::c00058);
  const auto c198 = view_of(coef::c00198);
  const auto out = coefficient<3>(csno_out, {6, 5, 1});
  for (idx i = 1; i <= size(6); ++i) {
    // The count is taken outside the inner loops because it depends on i alone; each call scans a
    // whole subset, or two for count_both.
    const double n = count(i);
    for (idx j = 1; j <= size(5); ++j)
      for (idx k = 1; k <= size(1); ++k) {
        // Evaluated left to right, c198 * 0.01 is formed first and then multiplied by c58, all in
        // binary32. Only the product with the count n is formed in binary64.
        const float g = -(c198(k) * k001 * c58(i, j, k));
        out(i, j, k) = static_cast<float>(g * n);
      }
  }
}
constinit const frame::identity s00387_id = frame::condensation_identity("C00350", 1778, 387);
void s00387(frame::formula_context& ctx) {
  run_formula(s00387_id, ctx, [&](frame::eval&) { scaled_by_count(350, count_both); });
}
constinit const frame::identity s00388_id = frame::condensation_identity("C00351", 1780, 388);
// The callable returns minus the matches in set 17, so g and n both carry a minus: with c198 =
// 100, c58 = 10 and one match, g = -10, n = -1 and 10 is stored.
void s00388(frame::formula_context& ctx) {
  run_formula(s00388_id, ctx, [&](frame::eval&) { scaled_by_count(351, minus_count17); });
}

// c00352(i:1, j:21) = -(c198(i)*0.01)*V(i,j): V one of eight sums by the
// position of j in set 21, 0 after the eighth; the product rounded, then
// its sign changed.
constinit const frame::identity s00389_id = frame::condensation_identity("C00352", 1782, 389);
void s00389(frame::formula_context& ctx) {
  run_formula(s00389_id, ctx, [&](frame::eval&) {
    // These views are opened before the loop, whatever positions set 21 contains, so the routine
    // depends on the full list of arrays even when few cases are taken.
    const auto c44 = view_of(coef::c00044);
    const auto c46 = view_of(coef::c00046);
    const auto c47 = view_of(coef::c00047);
    const auto c49 = view_of(coef::c00049);
    const auto c50 = view_of(coef::c00050);
    const auto c52 = view_of(coef::c00052);
    const auto c53 = view_of(coef::c00053);
    const auto c55 = view_of(coef::c00055);
    const auto c56 = view_of(coef::c00056);
    const auto c58 = view_of(coef::c00058);
    const auto c60 = view_of(coef::c00060);
    const auto c61 = view_of(coef::c00061);
    const auto c63 = view_of(coef::c00063);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00352_b);
    over(1, 21, [&](idx i, idx j) {
      // SUM(k, set 5, SUM(l, set s, -c(l,k,i))) and SUM(k, set 2, -c(k,i)).
      auto over5 = [&](std::int32_t s, const auto& c) {
        // The inner totals subtract and the outer one adds, each inner total being finished before
        // it is added. An empty set s or set 5 therefore yields +0.
        return sum(5, [&](idx k) { return sum_minus(s, [&](idx l) { return c(l, k, i); }); });
      };
      auto over2 = [&](const auto& c) { return sum_minus(2, [&](idx k) { return c(k, i); }); };
      double v = 0.0;
      // The case number is the position of j in set 21, not a property of the element found there.
      // Reordering that set would attach the sums to other elements without any error here.
      switch (j) {
        case 1: v = over5(6, c58); break;
        // Where a case joins two arrays, each is first summed completely and the two totals are
        // then added. Merging them into one running total would change the order of rounding.
        case 2: v = over5(2, c44) + over5(6, c60); break;
        case 3: v = over5(2, c56) + over5(2, c55); break;
        case 4: v = over2(c49) + over2(c50); break;
        case 5: v = over2(c53) + over2(c52); break;
        case 6: v = over2(c46) + over2(c47); break;
        // The result index i is the middle index of c61 and the last index of c63 in the next
        // case; k runs over set 1 in the remaining place.
        case 7: v = sum(1, [&](idx k) { return sum_minus(2, [&](idx l) { return c61(l, i, k); }); }); break;
        case 8: v = sum(1, [&](idx k) { return sum_minus(2, [&](idx l) { return c63(l, k, i); }); }); break;
        // A zero V still passes through the factor and the final sign change below, so with a
        // positive c198 these positions store -0, not the +0 that first_position writes.
        default: v = 0.0; break;
      }
      // Unlike the other routines in this block, the factor stays positive here, because the minus
      // sign is applied after rounding.
      const float f = c198(i) * k001;
      // With c198 = 100, f is 1; a first-position total of -12 gives a product of -12, which is
      // rounded to binary32 and then negated to 12.
      out(i, j) = -static_cast<float>(static_cast<double>(f) * v);
    });
  });
}

constinit const frame::identity s00390_id = frame::condensation_identity("C00353", 1784, 390);
void s00390(frame::formula_context& ctx) {
  // The three routines from here differ only in output and weight shape; each fills the whole of
  // sets 5, 21 and 1.
  run_formula(s00390_id, ctx, [&](frame::eval&) { first_position(353, weight::c77); });
}
constinit const frame::identity s00391_id = frame::condensation_identity("C00354", 1786, 391);
void s00391(frame::formula_context& ctx) {
  run_formula(s00391_id, ctx, [&](frame::eval&) { first_position(354, weight::count); });
}
constinit const frame::identity s00392_id = frame::condensation_identity("C00355", 1788, 392);
void s00392(frame::formula_context& ctx) {
  run_formula(s00392_id, ctx, [&](frame::eval&) { first_position(355, weight::minus_count17); });
}

// Picks of c00008 over set 17 or 18 (i:5, j:subset set, k:1).
template <class Value>
static void pick_c8(std::int32_t csno_out, std::int32_t ssno, std::int32_t subset_set, Value&& value) {
  // value receives the picked c8 and the matching c77 as binary32 numbers and returns the finished
  // element, so sign and rounding belong to the callback. Both arrays are read for each pick,
  // including the shape that ignores c77.
  const auto c8 = view_of(coef::c00008);
  const auto c77 = view_of(coef::c00077);
  const auto out = coefficient<3>(csno_out, {5, subset_set, 1});
  over(5, subset_set, 1, [&](idx i, idx j, idx k) { out(i, j, k) = value(c8(map(ssno, j), i, k), c77(i, k)); });
}
// -SUM(l, set 6, IF(l=j, -(c8*c77))): 0 - p, negated.
static float minus_of_minus_product(float c8, float c77) {
  // The multiplication happens in binary32 before widening. For c8 = 4 and c77 = 0.25 the steps
  // are 1, then 0 - 1 = -1, then 1; a zero product ends as -0.
  return static_cast<float>(-(0.0 - static_cast<double>(c8 * c77)));
}
// -SUM(l, set 6, IF(l=j, (c77-1)*c8)): 0 + p, negated.
static float minus_of_less_one(float c8, float c77) {
  // For c8 = 4 and c77 = 0.25 the difference is -0.75, the product -3, and 3 is returned. When c77
  // is 1 and c8 is finite the result is -0.
  return static_cast<float>(-(0.0 + static_cast<double>((c77 - 1.0f) * c8)));
}
// The unnamed second parameter keeps the call shape pick_c8 expects. A c8 of 4 becomes -4, and a
// zero of either sign becomes -0.
static float minus_of_value(float c8, float) { return static_cast<float>(-(0.0 + static_cast<double>(c8))); }

constinit const frame::identity s00393_id = frame::condensation_identity("C00356", 1790, 393);
void s00393(frame::formula_context& ctx) {
  run_formula(s00393_id, ctx, [&](frame::eval&) { pick_c8(356, 34, 17, minus_of_minus_product); });
}
constinit const frame::identity s00394_id = frame::condensation_identity("C00357", 1792, 394);
void s00394(frame::formula_context& ctx) {
  run_formula(s00394_id, ctx, [&](frame::eval&) { pick_c8(357, 36, 18, minus_of_minus_product); });
}
constinit const frame::identity s00395_id = frame::condensation_identity("C00358", 1794, 395);
void s00395(frame::formula_context& ctx) {
  // The weighted sums of c00008 cover sets 17 and 18 together, while the picks around them give
  // one value per subset element.
  run_formula(s00395_id, ctx, [&](frame::eval&) { weighted_c8(358, weight::c77); });
}
constinit const frame::identity s00396_id = frame::condensation_identity("C00359", 1796, 396);
void s00396(frame::formula_context& ctx) {
  run_formula(s00396_id, ctx, [&](frame::eval&) { weighted_c8(359, weight::count); });
}
constinit const frame::identity s00397_id = frame::condensation_identity("C00360", 1798, 397);
void s00397(frame::formula_context& ctx) {
  run_formula(s00397_id, ctx, [&](frame::eval&) { pick_c8(360, 34, 17, minus_of_less_one); });
}
constinit const frame::identity s00398_id = frame::condensation_identity("C00361", 1800, 398);
void s00398(frame::formula_context& ctx) {
  run_formula(s00398_id, ctx, [&](frame::eval&) { pick_c8(361, 36, 18, minus_of_less_one); });
}
constinit const frame::identity s00399_id = frame::condensation_identity("C00362", 1802, 399);
void s00399(frame::formula_context& ctx) {
  run_formula(s00399_id, ctx, [&](frame::eval&) { pick_c8(362, 34, 17, minus_of_value); });
}
constinit const frame::identity s00400_id = frame::condensation_identity("C00363", 1804, 400);
void s00400(frame::formula_context& ctx) {
  run_formula(s00400_id, ctx, [&](frame::eval&) { weighted_c8(363, weight::minus_count17); });
}

// c00364(i:1) = -SUM(j, set 2, c42(j,i)).
constinit const frame::identity s00401_id = frame::condensation_identity("C00364", 1806, 401);
void s00401(frame::formula_context& ctx) {
  run_formula(s00401_id, ctx, [&](frame::eval&) {
    const auto c42 = view_of(coef::c00042);
    const auto out = view_of(coef::c00364);
    // The terms are added and the finished total is negated, so an empty set 2 or zeros alone
    // store -0; sum_minus would leave +0 there. Values 1.5 and 2 give -3.5.
    over(1, [&](idx i) { out(i) = static_cast<float>(-sum(2, [&](idx j) { return c42(j, i); })); });
  });
}

registry_part condensation_m00022() {
  // Static storage keeps the rows valid for the caller after the return. Order and numbering
  // follow the routines above, and each csno has to match the output coefficient its routine
  // writes.
  static constexpr frame::routine_info rows[] = {
      {.name = "s00377", .id = &s00377_id, .run = &s00377, .csno = 340},
      {.name = "s00378", .id = &s00378_id, .run = &s00378, .csno = 341},
      {.name = "s00379", .id = &s00379_id, .run = &s00379, .csno = 342},
      {.name = "s00380", .id = &s00380_id, .run = &s00380, .csno = 343},
      {.name = "s00381", .id = &s00381_id, .run = &s00381, .csno = 344},
      {.name = "s00382", .id = &s00382_id, .run = &s00382, .csno = 345},
      {.name = "s00383", .id = &s00383_id, .run = &s00383, .csno = 346},
      {.name = "s00384", .id = &s00384_id, .run = &s00384, .csno = 347},
      {.name = "s00385", .id = &s00385_id, .run = &s00385, .csno = 348},
      {.name = "s00386", .id = &s00386_id, .run = &s00386, .csno = 349},
      {.name = "s00387", .id = &s00387_id, .run = &s00387, .csno = 350},
      {.name = "s00388", .id = &s00388_id, .run = &s00388, .csno = 351},
      {.name = "s00389", .id = &s00389_id, .run = &s00389, .csno = 352},
      {.name = "s00390", .id = &s00390_id, .run = &s00390, .csno = 353},
      {.name = "s00391", .id = &s00391_id, .run = &s00391, .csno = 354},
      {.name = "s00392", .id = &s00392_id, .run = &s00392, .csno = 355},
      {.name = "s00393", .id = &s00393_id, .run = &s00393, .csno = 356},
      {.name = "s00394", .id = &s00394_id, .run = &s00394, .csno = 357},
      {.name = "s00395", .id = &s00395_id, .run = &s00395, .csno = 358},
      {.name = "s00396", .id = &s00396_id, .run = &s00396, .csno = 359},
      {.name = "s00397", .id = &s00397_id, .run = &s00397, .csno = 360},
      {.name = "s00398", .id = &s00398_id, .run = &s00398, .csno = 361},
      {.name = "s00399", .id = &s00399_id, .run = &s00399, .csno = 362},
      {.name = "s00400", .id = &s00400_id, .run = &s00400, .csno = 363},
      {.name = "s00401", .id = &s00401_id, .run = &s00401, .csno = 364},
  };
  return {rows, {}};
}

}  // namespace voskuv7_dv
