// Condensation formulas of block m00026, first half (C00440 to C00452):
// sums gated by c00010 and c00011 that read C00434, with the two-branch
// factor IF(c00010 > 0, -c00082+1, 1) (both ones binary64), and a column
// sum of c00118. Typed evaluation: an IF value is binary64, a product with
// it binary64 from that factor on; one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;

// Where a product meets its first widened factor is where it turns from binary32 into binary64, so
// moving a w() call changes the low bits of the stored result even though the algebra stays the
// same.
double w(float v) { return static_cast<double>(v); }

// Gathers the inputs that the gated routines share. Each routine builds its own const instance,
// which works because every member has an initializer. The arrays are three-dimensional in the
// order set 2, set 5, set 1. c434 must already hold its values: s00471 stores it, and nothing here
// recomputes it.
struct m00026_arrays {
  frame::view<float, 3> c10 = view_of(coef::c00010);
  frame::view<float, 3> c11 = view_of(coef::c00011);
  frame::view<float, 3> c44 = view_of(coef::c00044);
  frame::view<float, 2> c82 = view_of(coef::c00082);
  frame::view<float, 2> c86 = view_of(coef::c00086);
  frame::view<float, 3> c434 = view_of(coef::c00434);
  frame::view<float, 1> c198 = view_of(coef::c00198);
  // IF(c10 > 0, -c82+1, 1): the widened c82 negated plus the binary64 1, or 1.
  double two_branch(float c10, float c82) const { return positive(c10) ? -w(c82) + 1.0 : 1.0; }
  // Index order is (set 2, set 5, set 1), so a sum over set 5 passes (i, k, j) and a sum over set
  // 2 passes (k, i, j). c11 is read only where c10 is positive.
  bool both(idx c, idx a, idx r) const { return positive(c10(c, a, r)) && positive(c11(c, a, r)); }
};

// base(i:5, j:1) + SUM(k, set 2, t(k,i,j)), the base widened.
template <class Term>
void base_plus_2(std::int32_t base, std::int32_t csno_out, Term&& t) {
  // Both coefficients are picked by number, so the extents {5, 1} are written out here and have to
  // match the shape of every base and output that callers name.
  const auto b = coefficient<2>(base, {5, 1});
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    // The set-2 sum is completed before the base joins it, and only the total is rounded. With
    // base 1 and two terms of 2^-24, s is 2^-23 and 1 + 2^-23 is stored; adding each term to a
    // binary32 base would give 1 both times.
    const double s = sum(2, [&](idx k) { return t(k, i, j); });
    out(i, j) = rounded(w(b(i, j)) + s);
  });
}
// SUM(k, set 5, t(i,k,j)) over (i:2, j:1).
template <class Term>
void sum_5(std::int32_t csno_out, Term&& t) {
  const auto out = coefficient<2>(csno_out, {2, 1});
  // The callback gets the summed index in the middle, (i, k, j), whereas base_plus_2 passes it
  // first. All three are idx, so a lambda with swapped parameters still compiles and reads the
  // wrong elements.
  over(2, 1, [&](idx i, idx j) { out(i, j) = rounded(sum(5, [&](idx k) { return t(i, k, j); })); });
}
}  // namespace

// c00440(i:2, j:1) = 1 + SUM(k, set 5, IF(c10 > 0 AND c11 > 0, c87*c82(k,j)*c434*c86(i,j))).
constinit const frame::identity s00477_id = frame::condensation_identity("C00440", 1958, 477);
void s00477(frame::formula_context& ctx) {
  run_formula(s00477_id, ctx, [&](frame::eval&) {
    const m00026_arrays a;
    const auto c87 = view_of(coef::c00087);
    const auto out = view_of(coef::c00440);
    over(2, 1, [&](idx i, idx j) {
      const double s = sum(5, [&](idx k) {
        // The four factors multiply in binary32 and only the product is widened. c86(i, j) does
        // not depend on k but stays inside the term, since factoring it out would round
        // differently. Where the gate fails, the term is exactly 0 and no factor is read, so an
        // infinite c434 there does no harm.
        return a.both(i, k, j) ? w(c87(i, k, j) * a.c82(k, j) * a.c434(i, k, j) * a.c86(i, j)) : 0.0;
      });
      out(i, j) = rounded(1.0 + s);
    });
  });
}
// c00441(i:2, j:1) = SUM(k, set 5, IF(c11 > 0, -(TB*c44(i,k,j)*c434(i,k,j)))).
constinit const frame::identity s00478_id = frame::condensation_identity("C00441", 1960, 478);
void s00478(frame::formula_context& ctx) {
  run_formula(s00478_id, ctx, [&](frame::eval&) {
    const m00026_arrays a;
    sum_5(441, [&](idx i, idx k, idx j) {
      // Only c11 drops the term; c10 merely selects the factor in two_branch. The literal must be
      // a double, because both returns have to deduce the same lambda type.
      if (!positive(a.c11(i, k, j))) return 0.0;
      // two_branch comes first, so every multiplication is binary64. With c82 = 0.25, c44 = 2 and
      // c434 = 3 the term is -(0.75*2*3) = -4.5 where c10 is positive, and -(1*2*3) = -6 where it
      // is not.
      return -(a.two_branch(a.c10(i, k, j), a.c82(k, j)) * w(a.c44(i, k, j)) * w(a.c434(i, k, j)));
    });
  });
}
// c00442(i:5, j:1) = c386 + SUM(k, set 2, IF(c11 > 0, -(TB*c44*c434*IF(c10 > 0, -(c82(i,j)*c86(k,j)))))).
constinit const frame::identity s00479_id = frame::condensation_identity("C00442", 1962, 479);
void s00479(frame::formula_context& ctx) {
  run_formula(s00479_id, ctx, [&](frame::eval&) {
    const m00026_arrays a;
    base_plus_2(386, 442, [&](idx k, idx i, idx j) {
      if (!positive(a.c11(k, i, j))) return 0.0;
      // c82*c86 is rounded to binary32 before widening. Where c10 fails, last is 0 but is still
      // multiplied in below, so an infinite c44 or c434 turns the term into a NaN instead of being
      // skipped.
      const double last = positive(a.c10(k, i, j)) ? w(-(a.c82(i, j) * a.c86(k, j))) : 0.0;
      // With c10 and c11 positive, c82 = 0.5, c86 = 2, c44 = 3 and c434 = 1, the factor is 0.5 and
      // last is -1, giving -(0.5*3*1*-1) = 1.5.
      return -(a.two_branch(a.c10(k, i, j), a.c82(i, j)) * w(a.c44(k, i, j)) * w(a.c434(k, i, j)) * last);
    });
  });
}
// c00443(i:5, j:1) = c387 + SUM(k, set 2, IF(c11 > 0, -(c44*TB*c434*IF(c10 > 0, -c86(k,j))))).
constinit const frame::identity s00480_id = frame::condensation_identity("C00443", 1964, 480);
void s00480(frame::formula_context& ctx) {
  run_formula(s00480_id, ctx, [&](frame::eval&) {
    const m00026_arrays a;
    base_plus_2(387, 443, [&](idx k, idx i, idx j) {
      if (!positive(a.c11(k, i, j))) return 0.0;
      // Unlike s00479, c82 is not part of this factor and acts only through two_branch. The same
      // inputs, c82 = 0.5, c86 = 2, c44 = 3, c434 = 1, give -(3*0.5*1*-2) = 3.
      const double last = positive(a.c10(k, i, j)) ? w(-a.c86(k, j)) : 0.0;
      return -(w(a.c44(k, i, j)) * a.two_branch(a.c10(k, i, j), a.c82(i, j)) * w(a.c434(k, i, j)) * last);
    });
  });
}
// c00444(i:2, j:1) = SUM(k, set 5, IF(c11 > 0, -(TB*c44*c434*c86(i,j)))).
constinit const frame::identity s00481_id = frame::condensation_identity("C00444", 1966, 481);
void s00481(frame::formula_context& ctx) {
  run_formula(s00481_id, ctx, [&](frame::eval&) {
    const m00026_arrays a;
    sum_5(444, [&](idx i, idx k, idx j) {
      if (!positive(a.c11(i, k, j))) return 0.0;
      // This is the s00478 term times c86(i, j), multiplied in per term and in binary64, so c00444
      // is not computed from the already rounded c00441.
      return -(a.two_branch(a.c10(i, k, j), a.c82(k, j)) * w(a.c44(i, k, j)) * w(a.c434(i, k, j)) *
               w(a.c86(i, j)));
    });
  });
}
// c00445(i:2, j:1) = c432 + c198(j)*0.01*c46*c71 + SUM(k, set 5, IF(both, c198(j)*0.01*c44*c82(k,j)*c434)):
// the first two terms in binary32, widened, then the sum added.
constinit const frame::identity s00482_id = frame::condensation_identity("C00445", 1968, 482);
void s00482(frame::formula_context& ctx) {
  run_formula(s00482_id, ctx, [&](frame::eval&) {
    const m00026_arrays a;
    const auto c46 = view_of(coef::c00046);
    const auto c71 = view_of(coef::c00071);
    const auto c432 = view_of(coef::c00432);
    const auto out = view_of(coef::c00445);
    over(2, 1, [&](idx i, idx j) {
      // head is rounded to binary32 before the sum is seen, so the result is rounded here and
      // again on store. If c432 is 1 and the scaled product is 2^-25, head is exactly 1 and that
      // product is lost.
      const float head = c432(i, j) + a.c198(j) * k001 * c46(i, j) * c71(i, j);
      const double s = sum(5, [&](idx k) {
        return a.both(i, k, j) ? w(a.c198(j) * k001 * a.c44(i, k, j) * a.c82(k, j) * a.c434(i, k, j)) : 0.0;
      });
      out(i, j) = rounded(w(head) + s);
    });
  });
}
// base + SUM(k, set 2, IF(both, c198(j)*0.01*c44*c82(i,j)*c434 * v)): the
// binary32 product widened, times v (the inner IF, always its first branch).
template <class V>
static void scaled_base(std::int32_t base, std::int32_t csno_out, V&& v) {
  const m00026_arrays a;
  base_plus_2(base, csno_out, [&](idx k, idx i, idx j) {
    // This gate already includes c10 > 0, which is why the inner IF needs no test of its own. v is
    // not called for a term that fails.
    if (!a.both(k, i, j)) return 0.0;
    return w(a.c198(j) * k001 * a.c44(k, i, j) * a.c82(i, j) * a.c434(k, i, j)) * w(v(a, k, i, j));
  });
}
// c82(i, j) also appears in the scaled_base product, so it enters the whole term twice. With c82 =
// 2 and c86 = 3 this factor is -6.
static float minus_c82_c86(const m00026_arrays& a, idx k, idx i, idx j) { return -(a.c82(i, j) * a.c86(k, j)); }
// The set-5 index is unnamed because c86 has no such dimension; it stays in the signature so that
// both factors fit the call v(a, k, i, j).
static float minus_c86(const m00026_arrays& a, idx k, idx, idx j) { return -a.c86(k, j); }
// c00446(i:5, j:1) = c388 + SUM(k, set 2, IF(both, c198(j)*0.01*c44*c82(i,j)*c434 *
// -(c82(i,j)*c86(k,j)))).
constinit const frame::identity s00483_id = frame::condensation_identity("C00446", 1970, 483);
void s00483(frame::formula_context& ctx) {
  run_formula(s00483_id, ctx, [&](frame::eval&) { scaled_base(388, 446, minus_c82_c86); });
}
// c00447(i:5, j:1) = c389 + the same sum with -c86(k,j) as the last factor.
constinit const frame::identity s00484_id = frame::condensation_identity("C00447", 1972, 484);
void s00484(frame::formula_context& ctx) {
  run_formula(s00484_id, ctx, [&](frame::eval&) { scaled_base(389, 447, minus_c86); });
}
// c00448/c00449(i:2, j:1) = SUM(k, set 5, IF(both, c198(j)*0.01*c44*c82(k,j)*c434[*c86(i,j)])).
constinit const frame::identity s00485_id = frame::condensation_identity("C00448", 1974, 485);
void s00485(frame::formula_context& ctx) {
  run_formula(s00485_id, ctx, [&](frame::eval&) {
    const m00026_arrays a;
    sum_5(448, [&](idx i, idx k, idx j) {
      // c86 is multiplied in before widening here, whereas scaled_base applies its c86 factor in
      // binary64 afterwards.
      return a.both(i, k, j) ? w(a.c198(j) * k001 * a.c44(i, k, j) * a.c82(k, j) * a.c434(i, k, j) * a.c86(i, j))
                             : 0.0;
    });
  });
}
constinit const frame::identity s00486_id = frame::condensation_identity("C00449", 1976, 486);
void s00486(frame::formula_context& ctx) {
  run_formula(s00486_id, ctx, [&](frame::eval&) {
    const m00026_arrays a;
    sum_5(449, [&](idx i, idx k, idx j) {
      // The same term as in the sum of s00482, but stored alone, without the c432 head.
      return a.both(i, k, j) ? w(a.c198(j) * k001 * a.c44(i, k, j) * a.c82(k, j) * a.c434(i, k, j)) : 0.0;
    });
  });
}
// c00450 repeats the sum of c00446 on base c391 instead of c388.
constinit const frame::identity s00487_id = frame::condensation_identity("C00450", 1978, 487);
void s00487(frame::formula_context& ctx) {
  run_formula(s00487_id, ctx, [&](frame::eval&) { scaled_base(391, 450, minus_c82_c86); });
}
// c00451 repeats the sum of c00447 on base c392 instead of c389.
constinit const frame::identity s00488_id = frame::condensation_identity("C00451", 1980, 488);
void s00488(frame::formula_context& ctx) {
  run_formula(s00488_id, ctx, [&](frame::eval&) { scaled_base(392, 451, minus_c86); });
}
// c00452(i:2, j:1) = -SUM(k, set 1, c118(i,k,j)).
constinit const frame::identity s00489_id = frame::condensation_identity("C00452", 1982, 489);
void s00489(frame::formula_context& ctx) {
  run_formula(s00489_id, ctx, [&](frame::eval&) {
    const auto c118 = view_of(coef::c00118);
    const auto out = view_of(coef::c00452);
    // The finished sum is negated, not each term, so a sum of +0 is stored as -0.
    over(2, 1, [&](idx i, idx j) { out(i, j) = rounded(-sum(1, [&](idx k) { return c118(i, k, j); })); });
  });
}

// csno is the coefficient the routine stores, and must agree with the number or view used in its
// body; in each row the routine number is csno + 37. No routine listed reads another's output, so
// their relative order does not affect results.
registry_part condensation_m00026_1() {
  static constexpr frame::routine_info rows[] = {
      {.name = "s00477", .id = &s00477_id, .run = &s00477, .csno = 440},
      {.name = "s00478", .id = &s00478_id, .run = &s00478, .csno = 441},
      {.name = "s00479", .id = &s00479_id, .run = &s00479, .csno = 442},
      {.name = "s00480", .id = &s00480_id, .run = &s00480, .csno = 443},
      {.name = "s00481", .id = &s00481_id, .run = &s00481, .csno = 444},
      {.name = "s00482", .id = &s00482_id, .run = &s00482, .csno = 445},
      {.name = "s00483", .id = &s00483_id, .run = &s00483, .csno = 446},
      {.name = "s00484", .id = &s00484_id, .run = &s00484, .csno = 447},
      {.name = "s00485", .id = &s00485_id, .run = &s00485, .csno = 448},
      {.name = "s00486", .id = &s00486_id, .run = &s00486, .csno = 449},
      {.name = "s00487", .id = &s00487_id, .run = &s00487, .csno = 450},
      {.name = "s00488", .id = &s00488_id, .run = &s00488, .csno = 451},
      {.name = "s00489", .id = &s00489_id, .run = &s00489, .csno = 452},
  };
  return {rows, {}};
}

}  // namespace voskuv7_dv
