// Condensation formulas of block m00027, first half (C00465 to C00477):
// sums of c00028*c00375 and of c00028*c00132*c00123 in both sign forms,
// C00475 by its position in set 20 (built in with 2 elements), and sums of
// c00053. Typed evaluation, one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;


// Fills each coefficient by summing products of input coefficients over model sets and storing the
// result as float. Each routine passes run_formula a lambda that takes views of its inputs and
// output, walks the output positions with over, and rounds a finished total once per element. The
// numbers given to over, sum and sum_minus are set numbers, not lengths, and positions count from
// 1. No routine here reads a result of another in this half, so their order among themselves is
// free. C00467, C00468 and C00469 are read by s00548, s00549 and s00550 of block m00028, which
// therefore need them filled first.
struct m00027_first_arrays {
  frame::view<float, 3> c28 = view_of(coef::c00028);
  frame::view<float, 3> c375 = view_of(coef::c00375);
  float p(idx a, idx b, idx c) const { return c28(a, b, c) * c375(a, b, c); }
};
// (c28*c132)*c123 at (l, k, j) for row i of set 3.
struct triple {
  frame::view<float, 3> c28 = view_of(coef::c00028);
  frame::view<float, 3> c132 = view_of(coef::c00132);
  frame::view<float, 4> c123 = view_of(coef::c00123);
  // The result is float, so each product is in single precision before a sum takes it. The factors
  // multiply from left to right, and regrouping them can change the last bit. The second argument
  // runs over set 2 and the last two over set 1, whatever letters the caller uses.
  float p(idx i, idx l, idx k, idx j) const { return c28(l, k, j) * c132(l, k, j) * c123(i, l, k, j); }
};
}  // namespace

// c00465(i:1, j:1) = -SUM(k, set 2, -(c28(k,i,j)*c375(k,i,j))).
constinit const frame::identity s00502_id = frame::condensation_identity("C00465", 2008, 502);
void s00502(frame::formula_context& ctx) {
  run_formula(s00502_id, ctx, [&](frame::eval&) {
    const m00027_first_arrays a;
    const auto out = view_of(coef::c00465);
    // sum_minus subtracts each product from +0, so the outer minus restores a positive total.
    // Products 1.5*2 and 3*1 give -6 and store 6; products 3 and -3 cancel to +0 and store -0.
    // Replacing the two minuses by a plain sum would lose that -0.
    over(1, 1, [&](idx i, idx j) { out(i, j) = rounded(-sum_minus(2, [&](idx k) { return a.p(k, i, j); })); });
  });
}
// c00466(i:1) = -SUM(j, set 1, SUM(k, set 2, -(c28(k,j,i)*c375(k,j,i)))).
constinit const frame::identity s00503_id = frame::condensation_identity("C00466", 2010, 503);
void s00503(frame::formula_context& ctx) {
  run_formula(s00503_id, ctx, [&](frame::eval&) {
    const m00027_first_arrays a;
    const auto out = view_of(coef::c00466);
    over(1, [&](idx i) {
      // In exact arithmetic this is C00465(j,i) totalled over j, but it starts again from the
      // products. It therefore does not depend on s00502 having run, and it does not add up
      // elements that were already rounded.
      out(i) = rounded(-sum(1, [&](idx j) { return sum_minus(2, [&](idx k) { return a.p(k, j, i); }); }));
    });
  });
}
// c00467/c00468(i:3, j:1) = SUM(k, set 1, SUM(l, set 2, [-](c28*c132*c123))).
static void triple_sums(std::int32_t csno_out, bool subtract) {
  // Shared body of s00504 and s00505. csno_out selects the array written, so it must agree with
  // the identity and the registry row of the calling routine.
  const triple t;
  const auto out = coefficient<2>(csno_out, {3, 1});
  over(3, 1, [&](idx i, idx j) {
    out(i, j) = rounded(sum(1, [&](idx k) {
      auto term = [&](idx l) { return t.p(i, l, k, j); };
      // Only the innermost sum changes sign; the sum over k adds in both cases. A total that
      // cancels is thus +0 in C00467 and in C00468 alike.
      return subtract ? sum_minus(2, term) : sum(2, term);
    }));
  });
}
constinit const frame::identity s00504_id = frame::condensation_identity("C00467", 2012, 504);
void s00504(frame::formula_context& ctx) {
  run_formula(s00504_id, ctx, [&](frame::eval&) { triple_sums(467, false); });
}
constinit const frame::identity s00505_id = frame::condensation_identity("C00468", 2014, 505);
void s00505(frame::formula_context& ctx) {
  run_formula(s00505_id, ctx, [&](frame::eval&) { triple_sums(468, true); });
}
// c00469(i:2, j:1) = SUM(k, set 1, -(c28(i,k,j)*c375(i,k,j))).
constinit const frame::identity s00506_id = frame::condensation_identity("C00469", 2016, 506);
void s00506(frame::formula_context& ctx) {
  run_formula(s00506_id, ctx, [&](frame::eval&) {
    const m00027_first_arrays a;
    const auto out = view_of(coef::c00469);
    over(2, 1, [&](idx i, idx j) { out(i, j) = rounded(sum_minus(1, [&](idx k) { return a.p(i, k, j); })); });
  });
}
// c00470(i:1, j:1) = SUM(k, set 2, -(c28(k,i,j)*c375(k,i,j))).
constinit const frame::identity s00507_id = frame::condensation_identity("C00470", 2018, 507);
void s00507(frame::formula_context& ctx) {
  run_formula(s00507_id, ctx, [&](frame::eval&) {
    const m00027_first_arrays a;
    const auto out = view_of(coef::c00470);
    // Same products as C00465 without the outer minus: products 3 and 3 store -6 here and 6 there,
    // and a cancelled total stays +0.
    over(1, 1, [&](idx i, idx j) { out(i, j) = rounded(sum_minus(2, [&](idx k) { return a.p(k, i, j); })); });
  });
}
// c00471(i:1) = SUM(j, set 1, SUM(k, set 2, -(c28(k,j,i)*c375(k,j,i)))).
constinit const frame::identity s00508_id = frame::condensation_identity("C00471", 2020, 508);
void s00508(frame::formula_context& ctx) {
  run_formula(s00508_id, ctx, [&](frame::eval&) {
    const m00027_first_arrays a;
    const auto out = view_of(coef::c00471);
    over(1, [&](idx i) {
      out(i) = rounded(sum(1, [&](idx j) { return sum_minus(2, [&](idx k) { return a.p(k, j, i); }); }));
    });
  });
}
// c00472/c00473(i:3, j:2, k:1) = -SUM(l, set 1, [-](c28(j,l,k)*c132(j,l,k)*c123(i,j,l,k))).
static void minus_triple_over_1(std::int32_t csno_out, bool subtract) {
  const triple t;
  const auto out = coefficient<3>(csno_out, {3, 2, 1});
  over(3, 2, 1, [&](idx i, idx j, idx k) {
    // The letters shift against the parameters of p: j of set 2 goes in as its l, the summed l as
    // its k, and k as its j.
    auto term = [&](idx l) { return t.p(i, j, l, k); };
    // The outer minus applies in both cases, so subtract = true yields the positive total.
    // Products adding up to 6 store -6 in C00472 and 6 in C00473, and a zero total is -0 in both.
    out(i, j, k) = rounded(-(subtract ? sum_minus(1, term) : sum(1, term)));
  });
}
constinit const frame::identity s00509_id = frame::condensation_identity("C00472", 2022, 509);
void s00509(frame::formula_context& ctx) {
  run_formula(s00509_id, ctx, [&](frame::eval&) { minus_triple_over_1(472, false); });
}
constinit const frame::identity s00510_id = frame::condensation_identity("C00473", 2024, 510);
void s00510(frame::formula_context& ctx) {
  run_formula(s00510_id, ctx, [&](frame::eval&) { minus_triple_over_1(473, true); });
}
// c00474(i:2, j:1) = -SUM(k, set 1, -(c28(i,k,j)*c375(i,k,j))).
constinit const frame::identity s00511_id = frame::condensation_identity("C00474", 2026, 511);
void s00511(frame::formula_context& ctx) {
  run_formula(s00511_id, ctx, [&](frame::eval&) {
    const m00027_first_arrays a;
    const auto out = view_of(coef::c00474);
    // The two minuses leave the positive total, the opposite sign of C00469, with -0 where C00469
    // has +0.
    over(2, 1, [&](idx i, idx j) { out(i, j) = rounded(-sum_minus(1, [&](idx k) { return a.p(i, k, j); })); });
  });
}
// c00475(i:20, j:1) = -(IF(i=1, SUM(k, set 2, -c49(k,j))*(0.01*c198(j))) +
// IF(i=2, SUM(k, set 2, -c50(k,j))*(0.01*c198(j)))): the chosen product
// added to 0, rounded, its sign changed; -0 at any later position.
constinit const frame::identity s00512_id = frame::condensation_identity("C00475", 2028, 512);
void s00512(frame::formula_context& ctx) {
  run_formula(s00512_id, ctx, [&](frame::eval&) {
    const auto c49 = view_of(coef::c00049);
    const auto c50 = view_of(coef::c00050);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00475_b);
    over(20, 1, [&](idx i, idx j) {
      // The factor is formed outside the sum and scales the finished total. C00478 instead scales
      // each product inside its sum, so the two can round differently.
      const double f = k001 * c198(j);
      double v = 0.0;
      // With c49 = 2, c198 = 100 and one element in set 2, the sum is -2, the factor 1 and the
      // stored value 2. Adding 0.0 matters when the sum is +0 and the factor negative: their
      // product is -0, the addition makes it +0, and the final sign change stores -0.
      if (i == 1) v = sum_minus(2, [&](idx k) { return c49(k, j); }) * f + 0.0;
      if (i == 2) v = 0.0 + sum_minus(2, [&](idx k) { return c50(k, j); }) * f;
      if (i > 2) v = 0.0 + 0.0;
      out(i, j) = -rounded(v);
    });
  });
}
// c00476(i:1) = -SUM(j, set 2, c53(j,i)).
constinit const frame::identity s00513_id = frame::condensation_identity("C00476", 2030, 513);
void s00513(frame::formula_context& ctx) {
  run_formula(s00513_id, ctx, [&](frame::eval&) {
    const auto c53 = view_of(coef::c00053);
    const auto out = view_of(coef::c00476);
    // The minus acts on the whole sum, so an empty set 2 stores -0; sum_minus would give +0.
    over(1, [&](idx i) { out(i) = rounded(-sum(2, [&](idx j) { return c53(j, i); })); });
  });
}
// c00477(i:1) = SUM(j, set 2, -(c198(i)*0.01)*c53(j,i)), the factor formed once per i.
constinit const frame::identity s00514_id = frame::condensation_identity("C00477", 2032, 514);
void s00514(frame::formula_context& ctx) {
  run_formula(s00514_id, ctx, [&](frame::eval&) {
    const auto c53 = view_of(coef::c00053);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00477);
    over(1, [&](idx i) {
      // The factor carries the sign and is held as float before it meets c53. Making it double
      // could change the last bit of the stored sums.
      const float f = -(c198(i) * k001);
      // With c198 = 100 the factor is -1, so a single c53 of 4 stores -4. An empty set 2 gives +0,
      // unlike C00476.
      out(i) = rounded(sum(2, [&](idx j) { return f * c53(j, i); }));
    });
  });
}

registry_part condensation_m00027_1() {
  // Each row ties a routine to its identity and to the number of the coefficient it fills; the
  // three must change together.
  static constexpr frame::routine_info rows[] = {
      {.name = "s00502", .id = &s00502_id, .run = &s00502, .csno = 465},
      {.name = "s00503", .id = &s00503_id, .run = &s00503, .csno = 466},
      {.name = "s00504", .id = &s00504_id, .run = &s00504, .csno = 467},
      {.name = "s00505", .id = &s00505_id, .run = &s00505, .csno = 468},
      {.name = "s00506", .id = &s00506_id, .run = &s00506, .csno = 469},
      {.name = "s00507", .id = &s00507_id, .run = &s00507, .csno = 470},
      {.name = "s00508", .id = &s00508_id, .run = &s00508, .csno = 471},
      {.name = "s00509", .id = &s00509_id, .run = &s00509, .csno = 472},
      {.name = "s00510", .id = &s00510_id, .run = &s00510, .csno = 473},
      {.name = "s00511", .id = &s00511_id, .run = &s00511, .csno = 474},
      {.name = "s00512", .id = &s00512_id, .run = &s00512, .csno = 475},
      {.name = "s00513", .id = &s00513_id, .run = &s00513, .csno = 476},
      {.name = "s00514", .id = &s00514_id, .run = &s00514, .csno = 477},
  };
  // The second member is the block list, left empty because this half registers single routines
  // only.
  return {rows, {}};
}

}  // namespace voskuv7_dv
