// Condensation formulas of block m00021 (C00315 to C00339): counts of the
// elements of sets 17 and 18 (subsets 34 and 36 of set 6, set 9 reached
// through subset 4), the values they pick, and C00339's fourteen sums.
// Each operation is formed in the type of its operands, left to right;
// every SUM is a binary64 total from +0.0; one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;

// -SUM(l, set 6, IF(l = j, -p)) over the set-6 element p picks: 0 - p,
// negated.
float minus_of_minus(float p) { return static_cast<float>(-(0.0 - static_cast<double>(p))); }
// -SUM(l, set 6, IF(l = j, p)): 0 + p, negated.
float minus_of(float p) { return static_cast<float>(-(0.0 + static_cast<double>(p))); }

// C00321/C00322 and C00329/C00330: -SUM(l, set 6, IF(l=j, -(c(l,i,k)*c77(i,k)))).
void picked_product(std::int32_t csno_in, std::int32_t csno_out, std::int32_t ssno, std::int32_t subset_set) {
  // A subset element maps to one element of set 6, so the sum over set 6 shrinks to a single term,
  // read straight at map(ssno, j). ssno and subset_set must describe the same subset, 34 with 17
  // or 36 with 18, because the loop length comes from one and the positions from the other. An
  // empty subset writes nothing.
  const auto c = coefficient<3>(csno_in, {6, 5, 1});
  const auto c77 = view_of(coef::c00077);
  const auto out = coefficient<3>(csno_out, {5, subset_set, 1});
  over(5, subset_set, 1, [&](idx i, idx j, idx k) {
    // The product is formed in binary32 and widened only inside the helper. With c = 10 and c77 =
    // 0.25 it is 2.5, then 0 - 2.5 = -2.5, and the negation stores 2.5. Storing the product
    // directly would differ for zeros: through the helper a zero product of either sign is stored
    // as -0.
    out(i, j, k) = minus_of_minus(c(map(ssno, j), i, k) * c77(i, k));
  });
}
// C00325/C00326 and C00333/C00334: -SUM(l, set 6, IF(l=j, (c77(i,k)-1)*c(l,i,k))).
void picked_less_one(std::int32_t csno_in, std::int32_t csno_out, std::int32_t ssno, std::int32_t subset_set) {
  const auto c = coefficient<3>(csno_in, {6, 5, 1});
  const auto c77 = view_of(coef::c00077);
  const auto out = coefficient<3>(csno_out, {5, subset_set, 1});
  over(5, subset_set, 1, [&](idx i, idx j, idx k) {
    // The difference is taken first, in binary32, and then multiplied. With c77 = 0.25 and c = 4
    // this is -0.75 * 4 = -3, which the helper turns into 3. Multiplying out to c77*c - c would
    // round at other places and could change the last bit.
    out(i, j, k) = minus_of((c77(i, k) - 1.0f) * c(map(ssno, j), i, k));
  });
}
// C00327 and C00335: -SUM(l, set 6, IF(l=j, c(l,i,k))) over set 17.
void picked_value(std::int32_t csno_in, std::int32_t csno_out) {
  const auto c = coefficient<3>(csno_in, {6, 5, 1});
  const auto out = coefficient<3>(csno_out, {5, 17, 1});
  // Map 34 and set 17 are fixed here, so a caller chooses only the arrays. A picked 4 is stored as
  // -4, and a picked zero of either sign as -0, since 0 + p gives +0 before the negation.
  over(5, 17, 1, [&](idx i, idx j, idx k) { out(i, j, k) = minus_of(c(map(34, j), i, k)); });
}
// C00323 and C00331: -SUM(k, set 6, (SUM17(k, c77(i,j)) + SUM18(k, c77(i,j)))*c(k,i,j)).
void weighted_by_c77(std::int32_t csno_in, std::int32_t csno_out) {
  const auto c = coefficient<3>(csno_in, {6, 5, 1});
  const auto c77 = view_of(coef::c00077);
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    // Widening once here keeps the matches inside in17 and in18 as binary64 additions of the same
    // value.
    const double x = c77(i, j);
    // An element of set 6 that lies in both subsets weighs twice: with x = 2 its weight is 2 + 2 =
    // 4. Elements in neither subset still contribute 0 * c, so an infinite or NaN coefficient
    // there reaches the result; skipping zero weights would change that. The negation applies to
    // the finished total, so an empty set 6 stores -0.
    out(i, j) = static_cast<float>(-sum(6, [&](idx k) { return (in17(k, x) + in18(k, x)) * c(k, i, j); }));
  });
}
// C00324 and C00332: -SUM(k, set 6, (count17(k) + count18(k))*c(k,i,j)).
void weighted_by_count(std::int32_t csno_in, std::int32_t csno_out) {
  const auto c = coefficient<3>(csno_in, {6, 5, 1});
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    // Passing 1.0 turns the match totals into counts, which are exact in binary64. For counts 1,
    // 2, 0 and coefficients 3, 4, 5 the total is 3 + 8 + 0 = 11 and -11 is stored. The formula
    // does not use c00077, so this helper opens no view of it.
    out(i, j) = static_cast<float>(-sum(6, [&](idx k) { return (in17(k, 1.0) + in18(k, 1.0)) * c(k, i, j); }));
  });
}
// C00328 and C00336: -SUM(k, set 6, SUM(l, set 17, IF(l=k, -1))*c(k,i,j)).
void weighted_by_minus_count(std::int32_t csno_in, std::int32_t csno_out) {
  const auto c = coefficient<3>(csno_in, {6, 5, 1});
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    // The inner total is already minus the number of matches, and the outer negation turns the
    // sign back. With one match each for coefficients 3 and 4 the sum is -3 - 4 = -7, and 7 is
    // stored. Set 18 plays no part in this shape.
    out(i, j) = static_cast<float>(-sum(6, [&](idx k) { return sum_matches_minus(34, 17, k, 1.0) * c(k, i, j); }));
  });
}
// C00337 and C00338: -(c198(j)*0.01)*SUM(l, set 6, IF(l=k, -(c58(l,i,j)*c77(i,j)))),
// k over the subset's set: the negated binary32 factor times the binary64 sum.
void scaled_pick(std::int32_t csno_out, std::int32_t ssno, std::int32_t subset_set) {
  const auto c58 = view_of(coef::c00058);
  const auto c77 = view_of(coef::c00077);
  const auto c198 = view_of(coef::c00198);
  const auto out = coefficient<3>(csno_out, {5, 1, subset_set});
  // The subset is the last index here, not the second as in picked_product, so k goes through the
  // map while j indexes c198 and c77.
  over(5, 1, subset_set, [&](idx i, idx j, idx k) {
    // The factor is rounded to binary32 before it meets the sum. For c198 = 100 the binary32
    // product with 0.01 rounds to exactly 1, so f = -1.
    const float f = -(c198(j) * k001);
    // This is the one-term sum written out. Starting from 0.0 makes a zero product of either sign
    // come out as +0, so the sign of a zero result is decided by f alone.
    const double s = 0.0 - static_cast<double>(c58(map(ssno, k), i, j) * c77(i, j));
    // Both factors hold binary32 values, so their binary64 product is exact and the store is the
    // only rounding of this step. With f = -1, c58 = 4 and c77 = 0.5, s is -2 and 2 is stored.
    out(i, j, k) = static_cast<float>(f * s);
  });
}
}  // namespace

// c00315(i:9, j:5, k:1) = -((SUM17(i, c77(j,k)) + SUM18(i, c77(j,k)))*c143(i,j,k)),
// i taken to set 6 through subset 4; both sums formed anew per element.
constinit const frame::identity s00352_id = frame::condensation_identity("C00315", 1708, 352);
void s00352(frame::formula_context& ctx) {
  run_formula(s00352_id, ctx, [&](frame::eval&) {
    const auto c77 = view_of(coef::c00077);
    const auto c143 = view_of(coef::c00143);
    const auto out = view_of(coef::c00315);
    over(9, 5, 1, [&](idx i, idx j, idx k) {
      // in17 and in18 compare against positions in set 6, so the set 9 position has to be
      // translated first. If set 9 held elements 1 and 3 of set 6, passing i = 2 unmapped would
      // count the matches of element 2 instead of element 3.
      const idx p = map(4, i);
      const double x = c77(j, k);
      // The weight uses the mapped position p, but c143 is indexed by i because its first
      // dimension is set 9. With c77 = 2, p in both subsets and c143 = 0.5, the result is -(4 *
      // 0.5) = -2.
      out(i, j, k) = static_cast<float>(-((in17(p, x) + in18(p, x)) * c143(i, j, k)));
    });
  });
}

// c00316(i:9, j:5, k:1) = -(c143(i,j,k)*(count17 + count18)); first index
// outermost, the counts formed once per element of set 9.
constinit const frame::identity s00353_id = frame::condensation_identity("C00316", 1710, 353);
void s00353(frame::formula_context& ctx) {
  run_formula(s00353_id, ctx, [&](frame::eval&) {
    const auto c143 = view_of(coef::c00143);
    const auto out = view_of(coef::c00316);
    for (idx i = 1; i <= size(9); ++i) {
      const idx p = map(4, i);
      // The count depends on i alone, so the subsets are scanned once per element of set 9 and the
      // value is reused for each j and k. Each result element is independent of the others, so the
      // loop order does not affect the values.
      const double n = in17(p, 1.0) + in18(p, 1.0);
      for (idx j = 1; j <= size(5); ++j)
        for (idx k = 1; k <= size(1); ++k) out(i, j, k) = static_cast<float>(-(c143(i, j, k) * n));
    }
  });
}

// c00317(i:9, j:5, k:1) = -(c143(i,j,k)*SUM(l, set 17, IF(l=i, -1))); first
// index outermost.
constinit const frame::identity s00354_id = frame::condensation_identity("C00317", 1712, 354);
void s00354(frame::formula_context& ctx) {
  run_formula(s00354_id, ctx, [&](frame::eval&) {
    const auto c143 = view_of(coef::c00143);
    const auto out = view_of(coef::c00317);
    for (idx i = 1; i <= size(9); ++i) {
      // n is minus the number of matches in set 17, so the negation at the store gives back the
      // sign of c143: one match and c143 = 5 give -(5 * -1) = 5. Without a match n is +0, and a
      // positive c143 then stores -0.
      const double n = sum_matches_minus(34, 17, map(4, i), 1.0);
      for (idx j = 1; j <= size(5); ++j)
        for (idx k = 1; k <= size(1); ++k) out(i, j, k) = static_cast<float>(-(c143(i, j, k) * n));
    }
  });
}

// c00318(i:5, j:6, k:1) = SUM17(j, c77(i,k)) + SUM18(j, c77(i,k)).
constinit const frame::identity s00355_id = frame::condensation_identity("C00318", 1714, 355);
void s00355(frame::formula_context& ctx) {
  run_formula(s00355_id, ctx, [&](frame::eval&) {
    const auto c77 = view_of(coef::c00077);
    const auto out = view_of(coef::c00318);
    over(5, 6, 1, [&](idx i, idx j, idx k) {
      const double x = c77(i, k);
      // j already is a position in set 6 and needs no map. There is no outer negation in this
      // formula, so an element in neither subset stores +0, unlike the negated formulas above.
      out(i, j, k) = static_cast<float>(in17(j, x) + in18(j, x));
    });
  });
}

// c00319(i:6) = count17(i) + count18(i).
constinit const frame::identity s00356_id = frame::condensation_identity("C00319", 1716, 356);
void s00356(frame::formula_context& ctx) {
  run_formula(s00356_id, ctx, [&](frame::eval&) {
    const auto out = view_of(coef::c00319);
    // Only the subset maps and set sizes are read; no coefficient goes in. An element in both
    // subsets gives 2.
    over(6, [&](idx i) { out(i) = static_cast<float>(in17(i, 1.0) + in18(i, 1.0)); });
  });
}

// c00320(i:6) = SUM(j, set 17, IF(j=i, -1)).
constinit const frame::identity s00357_id = frame::condensation_identity("C00320", 1718, 357);
void s00357(frame::formula_context& ctx) {
  run_formula(s00357_id, ctx, [&](frame::eval&) {
    const auto out = view_of(coef::c00320);
    // Subtracting from +0.0 leaves +0 for an element without a match, whereas negating a finished
    // count would give -0.
    over(6, [&](idx i) { out(i) = static_cast<float>(sum_matches_minus(34, 17, i, 1.0)); });
  });
}

// constinit makes the build fail if the identity cannot be formed at compile time, so no start-up
// order between source files matters. The coefficient name, the last number and the routine name
// advance together from one routine to the next.
constinit const frame::identity s00358_id = frame::condensation_identity("C00321", 1720, 358);
void s00358(frame::formula_context& ctx) {
  // The first two arguments are the input and output coefficient numbers, the last two the map and
  // the set of the same subset. The output number must agree with the identity above and with the
  // csno in the registry row.
  run_formula(s00358_id, ctx, [&](frame::eval&) { picked_product(58, 321, 34, 17); });
}
constinit const frame::identity s00359_id = frame::condensation_identity("C00322", 1722, 359);
void s00359(frame::formula_context& ctx) {
  run_formula(s00359_id, ctx, [&](frame::eval&) { picked_product(58, 322, 36, 18); });
}
constinit const frame::identity s00360_id = frame::condensation_identity("C00323", 1724, 360);
void s00360(frame::formula_context& ctx) {
  // No subset is passed because the helper adds the matches of sets 17 and 18 itself, giving one
  // value per element of sets 5 and 1.
  run_formula(s00360_id, ctx, [&](frame::eval&) { weighted_by_c77(58, 323); });
}
constinit const frame::identity s00361_id = frame::condensation_identity("C00324", 1726, 361);
void s00361(frame::formula_context& ctx) {
  run_formula(s00361_id, ctx, [&](frame::eval&) { weighted_by_count(58, 324); });
}
constinit const frame::identity s00362_id = frame::condensation_identity("C00325", 1728, 362);
void s00362(frame::formula_context& ctx) {
  run_formula(s00362_id, ctx, [&](frame::eval&) { picked_less_one(58, 325, 34, 17); });
}
constinit const frame::identity s00363_id = frame::condensation_identity("C00326", 1730, 363);
void s00363(frame::formula_context& ctx) {
  run_formula(s00363_id, ctx, [&](frame::eval&) { picked_less_one(58, 326, 36, 18); });
}
constinit const frame::identity s00364_id = frame::condensation_identity("C00327", 1732, 364);
void s00364(frame::formula_context& ctx) {
  run_formula(s00364_id, ctx, [&](frame::eval&) { picked_value(58, 327); });
}
constinit const frame::identity s00365_id = frame::condensation_identity("C00328", 1734, 365);
void s00365(frame::formula_context& ctx) {
  run_formula(s00365_id, ctx, [&](frame::eval&) { weighted_by_minus_count(58, 328); });
}
constinit const frame::identity s00366_id = frame::condensation_identity("C00329", 1736, 366);
void s00366(frame::formula_context& ctx) {
  // From here to C00336 the eight shapes used for c00058 repeat in the same order with c00060 as
  // input, so a change to a shared helper alters both groups.
  run_formula(s00366_id, ctx, [&](frame::eval&) { picked_product(60, 329, 34, 17); });
}
constinit const frame::identity s00367_id = frame::condensation_identity("C00330", 1738, 367);
void s00367(frame::formula_context& ctx) {
  run_formula(s00367_id, ctx, [&](frame::eval&) { picked_product(60, 330, 36, 18); });
}
constinit const frame::identity s00368_id = frame::condensation_identity("C00331", 1740, 368);
void s00368(frame::formula_context& ctx) {
  run_formula(s00368_id, ctx, [&](frame::eval&) { weighted_by_c77(60, 331); });
}
constinit const frame::identity s00369_id = frame::condensation_identity("C00332", 1742, 369);
void s00369(frame::formula_context& ctx) {
  run_formula(s00369_id, ctx, [&](frame::eval&) { weighted_by_count(60, 332); });
}
constinit const frame::identity s00370_id = frame::condensation_identity("C00333", 1744, 370);
void s00370(frame::formula_context& ctx) {
  run_formula(s00370_id, ctx, [&](frame::eval&) { picked_less_one(60, 333, 34, 17); });
}
constinit const frame::identity s00371_id = frame::condensation_identity("C00334", 1746, 371);
void s00371(frame::formula_context& ctx) {
  run_formula(s00371_id, ctx, [&](frame::eval&) { picked_less_one(60, 334, 36, 18); });
}
constinit const frame::identity s00372_id = frame::condensation_identity("C00335", 1748, 372);
void s00372(frame::formula_context& ctx) {
  run_formula(s00372_id, ctx, [&](frame::eval&) { picked_value(60, 335); });
}
constinit const frame::identity s00373_id = frame::condensation_identity("C00336", 1750, 373);
void s00373(frame::formula_context& ctx) {
  run_formula(s00373_id, ctx, [&](frame::eval&) { weighted_by_minus_count(60, 336); });
}
constinit const frame::identity s00374_id = frame::condensation_identity("C00337", 1752, 374);
void s00374(frame::formula_context& ctx) {
  // scaled_pick reads c00058, c00077 and c00198 by name, so only the output and the subset are
  // passed.
  run_formula(s00374_id, ctx, [&](frame::eval&) { scaled_pick(337, 34, 17); });
}
constinit const frame::identity s00375_id = frame::condensation_identity("C00338", 1754, 375);
void s00375(frame::formula_context& ctx) {
  run_formula(s00375_id, ctx, [&](frame::eval&) { scaled_pick(338, 36, 18); });
}

// c00339(i:1) = -(c181(i)*0.01 + (T(i) + c25(i))*(c198(i)*0.01)), T the
// fourteen sums added in the grouping below, innermost first.
constinit const frame::identity s00376_id = frame::condensation_identity("C00339", 1756, 376);
void s00376(frame::formula_context& ctx) {
  run_formula(s00376_id, ctx, [&](frame::eval&) {
    const auto c7 = view_of(coef::c00007);
    const auto c25 = view_of(coef::c00025);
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
    const auto c181 = view_of(coef::c00181);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00339);
    over(1, [&](idx i) {
      // SUM(j, set 5, SUM(k, set s, -c(k,j,i))) for the arrays over (s, 5, 1).
      auto over5 = [&](std::int32_t s, const auto& c) {
        // Each inner total over set s is finished on its own and then added to the outer one. A
        // single running total across both loops would round in a different order. The minus sign
        // sits in the inner sum, so the outer one adds.
        return sum(5, [&](idx j) { return sum_minus(s, [&](idx k) { return c(k, j, i); }); });
      };
      auto over2 = [&](const auto& c) { return sum_minus(2, [&](idx k) { return c(k, i); }); };
      const double a1 = over5(2, c44), a2 = over5(6, c60), a3 = over5(6, c58), a4 = over5(2, c56),
                   a5 = over5(2, c55);
      const double b1 = over2(c50), b2 = over2(c49), b3 = over2(c47), b4 = over2(c46), b5 = over2(c53),
                   b6 = over2(c52);
      // The two arrays differ in index order: for c61 the result index i is in the middle and the
      // summed j is last, for c63 it is the other way round.
      const double cc1 = sum(1, [&](idx j) { return sum_minus(2, [&](idx k) { return c61(k, i, j); }); });
      const double cc2 = sum(1, [&](idx j) { return sum_minus(2, [&](idx k) { return c63(k, j, i); }); });
      const double d = over5(6, c7);
      // The parentheses fix the order: a1 + a2 first, then each further total onto that result,
      // and d last. Binary64 addition is not associative, so dropping or moving a bracket can
      // change the stored value. An empty set contributes +0 through its totals.
      const double t = d + (cc2 + (cc1 + (b6 + (b5 + (b4 + (b3 + (b2 + (b1 + (a5 + (a4 + (a3 + (a1 + a2))))))))))));
      // c25 joins t in binary64, while c198 * 0.01 is rounded to binary32 before it is widened.
      // Forming that factor in binary64 would give a slightly different number.
      const double scaled = (t + static_cast<double>(c25(i))) * static_cast<double>(c198(i) * k001);
      // The sum is rounded first and its sign changed afterwards, so a total of +0 is stored as
      // -0.
      out(i) = -static_cast<float>(static_cast<double>(c181(i) * k001) + scaled);
    });
  });
}

registry_part condensation_m00021() {
  // The rows have static storage, so they stay valid after the function returns. Each row ties a
  // name, an identity, a function and a coefficient number together; a new routine needs all four
  // to agree, since nothing here checks one against another.
  static constexpr frame::routine_info rows[] = {
      {.name = "s00352", .id = &s00352_id, .run = &s00352, .csno = 315},
      {.name = "s00353", .id = &s00353_id, .run = &s00353, .csno = 316},
      {.name = "s00354", .id = &s00354_id, .run = &s00354, .csno = 317},
      {.name = "s00355", .id = &s00355_id, .run = &s00355, .csno = 318},
      {.name = "s00356", .id = &s00356_id, .run = &s00356, .csno = 319},
      {.name = "s00357", .id = &s00357_id, .run = &s00357, .csno = 320},
      {.name = "s00358", .id = &s00358_id, .run = &s00358, .csno = 321},
      {.name = "s00359", .id = &s00359_id, .run = &s00359, .csno = 322},
      {.name = "s00360", .id = &s00360_id, .run = &s00360, .csno = 323},
      {.name = "s00361", .id = &s00361_id, .run = &s00361, .csno = 324},
      {.name = "s00362", .id = &s00362_id, .run = &s00362, .csno = 325},
      {.name = "s00363", .id = &s00363_id, .run = &s00363, .csno = 326},
      {.name = "s00364", .id = &s00364_id, .run = &s00364, .csno = 327},
      {.name = "s00365", .id = &s00365_id, .run = &s00365, .csno = 328},
      {.name = "s00366", .id = &s00366_id, .run = &s00366, .csno = 329},
      {.name = "s00367", .id = &s00367_id, .run = &s00367, .csno = 330},
      {.name = "s00368", .id = &s00368_id, .run = &s00368, .csno = 331},
      {.name = "s00369", .id = &s00369_id, .run = &s00369, .csno = 332},
      {.name = "s00370", .id = &s00370_id, .run = &s00370, .csno = 333},
      {.name = "s00371", .id = &s00371_id, .run = &s00371, .csno = 334},
      {.name = "s00372", .id = &s00372_id, .run = &s00372, .csno = 335},
      {.name = "s00373", .id = &s00373_id, .run = &s00373, .csno = 336},
      {.name = "s00374", .id = &s00374_id, .run = &s00374, .csno = 337},
      {.name = "s00375", .id = &s00375_id, .run = &s00375, .csno = 338},
      {.name = "s00376", .id = &s00376_id, .run = &s00376, .csno = 339},
  };
  return {rows, {}};
}

}  // namespace voskuv7_dv
