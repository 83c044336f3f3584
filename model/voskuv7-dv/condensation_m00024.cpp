// Condensation formulas of block m00024 (C00390 to C00414): the factor
// -(c00198*0.01) times sums of c00044, sums of negated products of c00055
// and c00133 with c00074, sums of (c00074-1)*c00031 through subset 14 in
// both sign forms, and sums over set 2 gated by c00011 and c00010. Typed
// evaluation: an IF value is binary64 (its value widened, or 0), and a
// product with it is binary64. One rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;


// -(c198(j)*0.01)*S(i, j) over (i:5, j:1).
template <class Sum>
void scaled_5_1(std::int32_t csno_out, Sum&& s) {
  // s has to return its sum in binary64, unrounded: the widened f multiplies it below and the one
  // rounding happens on the store. csno_out picks the target by number, so it must name a
  // coefficient over set 5 and set 1, the pair the loops run over.
  const auto c198 = view_of(coef::c00198);
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    // f is held in binary32, so the factor is rounded before it meets the sum. With c198 = 100 the
    // product rounds to 1 and f is -1.
    const float f = -(c198(j) * k001);
    // A sum of +0, as when no gate opens in C00391, times a negative f stores -0.
    out(i, j) = rounded(f * s(i, j));
  });
}

}  // namespace

// c00390(i:1) = -(c198(i)*0.01)*SUM(j, set 5, SUM(k, set 2, -c44(k,j,i))).
constinit const frame::identity s00427_id = frame::condensation_identity("C00390", 1858, 427);
void s00427(frame::formula_context& ctx) {
  run_formula(s00427_id, ctx, [&](frame::eval&) {
    const auto c44 = view_of(coef::c00044);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00390);
    over(1, [&](idx i) {
      const float f = -(c198(i) * k001);
      // The inner sum joins the outer one in binary64, and f multiplies the finished total once.
      // The two minus signs cancel: for c198 = 100 and c44 values 2 and 3 the total is -5, f is -1
      // and 5 is stored.
      out(i) = rounded(f * sum(5, [&](idx j) { return sum_minus(2, [&](idx k) { return c44(k, j, i); }); }));
    });
  });
}

// c00391/c00392 = -(c198(j)*0.01)*SUM(k, set 2, IF(c10(k,i,j) > 0, c44(k,i,j)[*c82(i,j)])).
constinit const frame::identity s00428_id = frame::condensation_identity("C00391", 1860, 428);
void s00428(frame::formula_context& ctx) {
  run_formula(s00428_id, ctx, [&](frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c44 = view_of(coef::c00044);
    const auto c82 = view_of(coef::c00082);
    scaled_5_1(391, [&](idx i, idx j) {
      // c44*c82 is a binary32 product, widened afterwards. It is formed only where c10 is
      // positive, so a NaN in c44 or c82 under a zero, negative or NaN c10 stays out of the sum.
      // With c10 = 1, c44 = 2, c82 = 0.5 and c198 = 100 the term is 1 and the result -1.
      return sum(2, [&](idx k) { return positive(c10(k, i, j)) ? static_cast<double>(c44(k, i, j) * c82(i, j)) : 0.0; });
    });
  });
}
// The gate and factor of C00391 with c82 left out: c44 = 2 under an open gate and c198 = 100 give
// -2.
constinit const frame::identity s00429_id = frame::condensation_identity("C00392", 1862, 429);
void s00429(frame::formula_context& ctx) {
  run_formula(s00429_id, ctx, [&](frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c44 = view_of(coef::c00044);
    scaled_5_1(392, [&](idx i, idx j) {
      return sum(2, [&](idx k) { return positive(c10(k, i, j)) ? static_cast<double>(c44(k, i, j)) : 0.0; });
    });
  });
}
// c00393 = -(c198(j)*0.01)*SUM(k, set 2, -c44(k,i,j)).
constinit const frame::identity s00430_id = frame::condensation_identity("C00393", 1864, 430);
void s00430(frame::formula_context& ctx) {
  run_formula(s00430_id, ctx, [&](frame::eval&) {
    const auto c44 = view_of(coef::c00044);
    // There is no gate here, so a NaN in c44 reaches the result whatever c10 holds.
    scaled_5_1(393, [&](idx i, idx j) { return sum_minus(2, [&](idx k) { return c44(k, i, j); }); });
  });
}

// Sums of negated binary32 products over set 5 (i:2, j:1) or set 2 (i:5, j:1).
template <class Term>
static void negated_over_5(std::int32_t csno_out, Term&& term) {
  // term takes its indices as (i, k, j), the summed set-5 index in the middle, which is the
  // subscript order of c55 and c133. A lambda that swaps i and k still compiles, since both are
  // idx, but reads other elements.
  const auto out = coefficient<2>(csno_out, {2, 1});
  // The term is passed without its minus, which sum_minus supplies. Terms 2 and 3 store -5; terms
  // that are all 0 store +0.
  over(2, 1, [&](idx i, idx j) { out(i, j) = rounded(sum_minus(5, [&](idx k) { return term(i, k, j); })); });
}
// The summed index is the first argument here: term(k, i, j) with k in set 2 and i in set 5. A
// lambda written for negated_over_5 would compile and read with the two sets exchanged.
template <class Term>
static void negated_over_2(std::int32_t csno_out, Term&& term) {
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) { out(i, j) = rounded(sum_minus(2, [&](idx k) { return term(k, i, j); })); });
}

// c00394 = SUM(k, set 5, -((c74(k,j)-1)*c133(i,k,j))).
constinit const frame::identity s00431_id = frame::condensation_identity("C00394", 1866, 431);
void s00431(frame::formula_context& ctx) {
  run_formula(s00431_id, ctx, [&](frame::eval&) {
    const auto c74 = view_of(coef::c00074);
    const auto c133 = view_of(coef::c00133);
    // The 1 is taken off in binary32 before the product. c74 = 1.5 and c133 = 2 give the term 1
    // and add -1 to the sum; c74 = 1 makes the term 0 for a finite c133.
    negated_over_5(394, [&](idx i, idx k, idx j) { return (c74(k, j) - 1.0f) * c133(i, k, j); });
  });
}
// c00395 = SUM(k, set 2, -(c55(k,i,j)*c74(i,j))).
constinit const frame::identity s00432_id = frame::condensation_identity("C00395", 1868, 432);
void s00432(frame::formula_context& ctx) {
  run_formula(s00432_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    // c74(i, j) is the same for each k but stays inside the sum: each product is rounded to
    // binary32 on its own, and taking the factor outside could change the last bits.
    negated_over_2(395, [&](idx k, idx i, idx j) { return c55(k, i, j) * c74(i, j); });
  });
}
// c00396 = SUM(k, set 2, -c55(k,i,j)).
constinit const frame::identity s00433_id = frame::condensation_identity("C00396", 1870, 433);
void s00433(frame::formula_context& ctx) {
  run_formula(s00433_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    // c55 enters the binary64 sum as it stands, with no binary32 product before it. C00416 later
    // takes this result as its base.
    negated_over_2(396, [&](idx k, idx i, idx j) { return c55(k, i, j); });
  });
}
// c00397 = SUM(k, set 5, -((c74(k,j)-1)*c55(i,k,j))).
constinit const frame::identity s00434_id = frame::condensation_identity("C00397", 1872, 434);
void s00434(frame::formula_context& ctx) {
  run_formula(s00434_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    // The weight c74-1 is that of C00394, applied to c55 in place of c133. It varies with the
    // summed index k, so it cannot be taken out of the sum.
    negated_over_5(397, [&](idx i, idx k, idx j) { return (c74(k, j) - 1.0f) * c55(i, k, j); });
  });
}
// c00398 = SUM(k, set 2, -(c55(k,i,j)*(c74(i,j)-1))).
constinit const frame::identity s00435_id = frame::condensation_identity("C00398", 1874, 435);
void s00435(frame::formula_context& ctx) {
  run_formula(s00435_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    // The terms of C00397 summed over the other set: k now runs over set 2, and the weight depends
    // on the set-5 index i that the result keeps.
    negated_over_2(398, [&](idx k, idx i, idx j) { return c55(k, i, j) * (c74(i, j) - 1.0f); });
  });
}
// c00399(i:1) = SUM(j, set 5, SUM(k, set 2, -(c55(k,j,i)*(c74(j,i)-1)))).
constinit const frame::identity s00436_id = frame::condensation_identity("C00399", 1876, 436);
void s00436(frame::formula_context& ctx) {
  run_formula(s00436_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    const auto out = view_of(coef::c00399);
    over(1, [&](idx i) {
      // Built from c55 again and not from the stored C00398: the sums over set 2 are joined in
      // binary64 and the total is rounded once, while adding up C00398 would start from values
      // already rounded to binary32.
      out(i) = rounded(sum(5, [&](idx j) {
        return sum_minus(2, [&](idx k) { return c55(k, j, i) * (c74(j, i) - 1.0f); });
      }));
    });
  });
}

// (c00074-1)*c00031 through subset 14, as minus the sum of the products
// (C00400 to C00402) and as the sum of the negated products (C00403 to
// C00405): the same terms, a zero total -0 in the first form only.
enum class sign_form { minus_sum, sum_of_negated };
// inner either leaves the minus off the terms or puts it on each, and finish supplies the one that
// was left off. Both must be given the same f: a mixed pair would negate twice or not at all.
template <class Term>
static double inner(sign_form f, std::int32_t s, Term&& p) {
  return f == sign_form::minus_sum ? sum(s, p) : sum_minus(s, p);
}
// With c74 = 1.5 and c31 = 3 the term is 1.5. The first form sums 1.5 and negates it here, the
// second sums -1.5 and passes it on, and both store -1.5.
static float finish(sign_form f, double total) { return f == sign_form::minus_sum ? rounded(-total) : rounded(total); }

// (i:2) = [-]SUM(j, set 1, SUM(k, set 5, [-](c74(k,j)-1)*c31(i,k,j))).
static void c31_by_i(std::int32_t csno_out, sign_form f) {
  const auto c31 = view_of(coef::c00031);
  const auto c74 = view_of(coef::c00074);
  const auto out = coefficient<1>(csno_out, {2});
  over(2, [&](idx i) {
    // c31 is stored by rows of set 13 while the result runs over set 2, and subset 14 gives the
    // row for each element. If it holds 3 and 1, the first element of set 2 reads row 3 of c31 and
    // the second reads row 1; indexing c31 with i would take rows 1 and 2.
    const idx r = map(14, i);
    // The sum over set 1 is a plain sum in both forms. The sign sits in inner or in finish, so it
    // is applied once however many elements set 1 has.
    out(i) = finish(f, sum(1, [&](idx j) { return inner(f, 5, [&](idx k) { return (c74(k, j) - 1.0f) * c31(r, k, j); }); }));
  });
}
// (i:2, j:5) = [-]SUM(k, set 1, [-](c74(j,k)-1)*c31(i,j,k)).
static void c31_by_i_j5(std::int32_t csno_out, sign_form f) {
  const auto c31 = view_of(coef::c00031);
  const auto c74 = view_of(coef::c00074);
  const auto out = coefficient<2>(csno_out, {2, 5});
  over(2, 5, [&](idx i, idx j) {
    const idx r = map(14, i);
    // Here the result keeps the set-5 index and set 1 is summed, so j and k trade places against
    // the other two helpers: c74(j, k) and c31(r, j, k).
    out(i, j) = finish(f, inner(f, 1, [&](idx k) { return (c74(j, k) - 1.0f) * c31(r, j, k); }));
  });
}
// (i:2, j:1) = [-]SUM(k, set 5, [-](c74(k,j)-1)*c31(i,k,j)).
static void c31_by_i_j1(std::int32_t csno_out, sign_form f) {
  const auto c31 = view_of(coef::c00031);
  const auto c74 = view_of(coef::c00074);
  const auto out = coefficient<2>(csno_out, {2, 1});
  over(2, 1, [&](idx i, idx j) {
    const idx r = map(14, i);
    // The terms of c31_by_i with the set-1 index kept. c31_by_i forms them itself instead of
    // adding up these results, which are already rounded.
    out(i, j) = finish(f, inner(f, 5, [&](idx k) { return (c74(k, j) - 1.0f) * c31(r, k, j); }));
  });
}
// The name in the identity, the number passed to the helper and the csno of the registry row have
// to denote the same coefficient, here C00400. constinit makes the compiler reject an identity
// that would need initialising at run time.
constinit const frame::identity s00437_id = frame::condensation_identity("C00400", 1878, 437);
void s00437(frame::formula_context& ctx) {
  run_formula(s00437_id, ctx, [&](frame::eval&) { c31_by_i(400, sign_form::minus_sum); });
}
constinit const frame::identity s00438_id = frame::condensation_identity("C00401", 1880, 438);
void s00438(frame::formula_context& ctx) {
  run_formula(s00438_id, ctx, [&](frame::eval&) { c31_by_i_j5(401, sign_form::minus_sum); });
}
constinit const frame::identity s00439_id = frame::condensation_identity("C00402", 1882, 439);
void s00439(frame::formula_context& ctx) {
  run_formula(s00439_id, ctx, [&](frame::eval&) { c31_by_i_j1(402, sign_form::minus_sum); });
}
// C00403 to C00405 pair with C00400 to C00402 through the same helpers, so a change to a helper's
// term moves both members of a pair.
constinit const frame::identity s00440_id = frame::condensation_identity("C00403", 1884, 440);
void s00440(frame::formula_context& ctx) {
  run_formula(s00440_id, ctx, [&](frame::eval&) { c31_by_i(403, sign_form::sum_of_negated); });
}
constinit const frame::identity s00441_id = frame::condensation_identity("C00404", 1886, 441);
void s00441(frame::formula_context& ctx) {
  run_formula(s00441_id, ctx, [&](frame::eval&) { c31_by_i_j5(404, sign_form::sum_of_negated); });
}
constinit const frame::identity s00442_id = frame::condensation_identity("C00405", 1888, 442);
void s00442(frame::formula_context& ctx) {
  run_formula(s00442_id, ctx, [&](frame::eval&) { c31_by_i_j1(405, sign_form::sum_of_negated); });
}

// c00406 = SUM(k, set 2, -(c198(j)*0.01*c55(k,i,j)*c74(i,j))), left to right in binary32.
constinit const frame::identity s00443_id = frame::condensation_identity("C00406", 1890, 443);
void s00443(frame::formula_context& ctx) {
  run_formula(s00443_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    const auto c198 = view_of(coef::c00198);
    // The factor is multiplied into each term, unlike in C00390 to C00393, where it scales the
    // finished sum. The product runs as ((c198*0.01)*c55)*c74 with a rounding at each step; c198 =
    // 100, c55 = 2 and c74 = 3 give 6, stored as -6 if set 2 has one element.
    negated_over_2(406, [&](idx k, idx i, idx j) { return c198(j) * k001 * c55(k, i, j) * c74(i, j); });
  });
}
// c00407 = SUM(k, set 2, -(c198(j)*0.01*c55(k,i,j))).
constinit const frame::identity s00444_id = frame::condensation_identity("C00407", 1892, 444);
void s00444(frame::formula_context& ctx) {
  run_formula(s00444_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c198 = view_of(coef::c00198);
    // C00396 with the factor inside each term. Scaling the stored C00396 instead would round the
    // sum first and could differ in the last bits.
    negated_over_2(407, [&](idx k, idx i, idx j) { return c198(j) * k001 * c55(k, i, j); });
  });
}
// c00408(i:2, j:1) = c383(i,j) + SUM(k, set 5, -(c198(j)*0.01*c55(i,k,j)*(c74(k,j)-1))):
// the sum first, the widened base added to it.
constinit const frame::identity s00445_id = frame::condensation_identity("C00408", 1894, 445);
void s00445(frame::formula_context& ctx) {
  run_formula(s00445_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    const auto c198 = view_of(coef::c00198);
    // The base is read as it stands in the store, so C00383 has to be filled before this routine
    // runs.
    const auto c383 = view_of(coef::c00383);
    const auto out = view_of(coef::c00408);
    over(2, 1, [&](idx i, idx j) {
      const double s = sum_minus(5, [&](idx k) { return c198(j) * k001 * c55(i, k, j) * (c74(k, j) - 1.0f); });
      // The addition is binary64. With a base of 16777216 and a sum of 2 made up of 1, 0.5 and 0.5
      // the result is 16777218; adding those one at a time to the base in binary32 would leave
      // 16777216. With an empty set 5 a base of 2.5 is stored as 2.5.
      out(i, j) = rounded(static_cast<double>(c383(i, j)) + s);
    });
  });
}
// c00409(i:5, j:1) = c384(i,j) + SUM(k, set 2, -(c198(j)*0.01*c55(k,i,j)*(c74(i,j)-1))).
constinit const frame::identity s00446_id = frame::condensation_identity("C00409", 1896, 446);
void s00446(frame::formula_context& ctx) {
  run_formula(s00446_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    const auto c198 = view_of(coef::c00198);
    const auto c384 = view_of(coef::c00384);
    const auto out = view_of(coef::c00409);
    over(5, 1, [&](idx i, idx j) {
      // The set-5 index i is kept and k runs over set 2, so the weight is c74(i, j)-1, where
      // C00408 has c74(k, j)-1.
      const double s = sum_minus(2, [&](idx k) { return c198(j) * k001 * c55(k, i, j) * (c74(i, j) - 1.0f); });
      out(i, j) = rounded(static_cast<double>(c384(i, j)) + s);
    });
  });
}
// c00410(i:1) = c385(i) + SUM(j, set 5, SUM(k, set 2, -(c198(i)*0.01*c55(k,j,i)*(c74(j,i)-1)))).
constinit const frame::identity s00447_id = frame::condensation_identity("C00410", 1898, 447);
void s00447(frame::formula_context& ctx) {
  run_formula(s00447_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    const auto c198 = view_of(coef::c00198);
    const auto c385 = view_of(coef::c00385);
    const auto out = view_of(coef::c00410);
    over(1, [&](idx i) {
      const double s = sum(5, [&](idx j) {
        // i is the set-1 index in this routine, so the factor is c198(i) and i comes last in c55
        // and c74.
        return sum_minus(2, [&](idx k) { return c198(i) * k001 * c55(k, j, i) * (c74(j, i) - 1.0f); });
      });
      // The double sum is complete before c385 is added, so the base enters once and not once for
      // each element of set 5.
      out(i) = rounded(static_cast<double>(c385(i)) + s);
    });
  });
}
// c00411(i:2, j:1) = SUM(k, set 5, -(c198(j)*0.01*c55(i,k,j)*(c74(k,j)-1))).
constinit const frame::identity s00448_id = frame::condensation_identity("C00411", 1900, 448);
void s00448(frame::formula_context& ctx) {
  run_formula(s00448_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c74 = view_of(coef::c00074);
    const auto c198 = view_of(coef::c00198);
    // The terms are those of C00408 without a base. C00408 forms them itself and does not read
    // this result; C00425 does, as its base.
    negated_over_5(411, [&](idx i, idx k, idx j) { return c198(j) * k001 * c55(i, k, j) * (c74(k, j) - 1.0f); });
  });
}

// c00412/c00413(i:5, j:1) = -SUM(k, set 2, IF(c11 > 0, -(c85(k,i,j)*IF(c10 > 0, v)))):
// v the binary32 c86(k,j)*c82(i,j) or c86(k,j); both IF values binary64,
// c85 widened and multiplied with the inner one in binary64.
template <class Inner>
static void gated_c85(std::int32_t csno_out, Inner&& v) {
  const auto c10 = view_of(coef::c00010);
  const auto c11 = view_of(coef::c00011);
  const auto c85 = view_of(coef::c00085);
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    const double s = sum(2, [&](idx k) {
      // Both returns must be double, because the lambda's return type is deduced from them.
      // Leaving early also keeps c10, c85 and v out of play where c11 is zero, negative or NaN.
      if (!positive(c11(k, i, j))) return 0.0;
      const double in = positive(c10(k, i, j)) ? static_cast<double>(v(k, i, j)) : 0.0;
      // A closed c10 gate does not skip this product: c85 is still multiplied by 0, so an infinite
      // or NaN c85 makes the term NaN.
      return -(static_cast<double>(c85(k, i, j)) * in);
    });
    // The outer minus cancels the one on the terms: c85 = 2 with v = 1.5 gives the term -3 and
    // stores 3.
    out(i, j) = rounded(-s);
  });
}
constinit const frame::identity s00449_id = frame::condensation_identity("C00412", 1902, 449);
void s00449(frame::formula_context& ctx) {
  run_formula(s00449_id, ctx, [&](frame::eval&) {
    const auto c82 = view_of(coef::c00082);
    const auto c86 = view_of(coef::c00086);
    // The product is rounded to binary32 before gated_c85 widens it; c86 = 3 and c82 = 0.5 give v
    // = 1.5. C00437 later takes this result as its base.
    gated_c85(412, [&](idx k, idx i, idx j) { return c86(k, j) * c82(i, j); });
  });
}
constinit const frame::identity s00450_id = frame::condensation_identity("C00413", 1904, 450);
void s00450(frame::formula_context& ctx) {
  run_formula(s00450_id, ctx, [&](frame::eval&) {
    const auto c86 = view_of(coef::c00086);
    // v does not depend on the set-5 index, but the unnamed parameter has to stay because
    // gated_c85 passes three indices. c85 = 2 and c86 = 3 give the term -6 and store 6.
    gated_c85(413, [&](idx k, idx, idx j) { return c86(k, j); });
  });
}

// c00414(i:2, j:1) = -SUM(k, set 5, (c74(k,j)-1)*c112(i,k,j)).
constinit const frame::identity s00451_id = frame::condensation_identity("C00414", 1906, 451);
void s00451(frame::formula_context& ctx) {
  run_formula(s00451_id, ctx, [&](frame::eval&) {
    const auto c74 = view_of(coef::c00074);
    const auto c112 = view_of(coef::c00112);
    const auto out = view_of(coef::c00414);
    over(2, 1, [&](idx i, idx j) {
      // The minus is on the finished sum and not on each term as in C00394, so a total of +0 is
      // stored as -0 here and as +0 there.
      out(i, j) = rounded(-sum(5, [&](idx k) { return (c74(k, j) - 1.0f) * c112(i, k, j); }));
    });
  });
}

// A row joins a routine's name, identity, function and target number, and the four must agree. In
// this block the routine number is the csno plus 37: 390 goes with s00427 and 414 with s00451.
registry_part condensation_m00024() {
  // static keeps the table alive after the function returns, so a part that refers to it stays
  // valid. The identities have static storage too, which lets their addresses stand in a constexpr
  // table.
  static constexpr frame::routine_info rows[] = {
      {.name = "s00427", .id = &s00427_id, .run = &s00427, .csno = 390},
      {.name = "s00428", .id = &s00428_id, .run = &s00428, .csno = 391},
      {.name = "s00429", .id = &s00429_id, .run = &s00429, .csno = 392},
      {.name = "s00430", .id = &s00430_id, .run = &s00430, .csno = 393},
      {.name = "s00431", .id = &s00431_id, .run = &s00431, .csno = 394},
      {.name = "s00432", .id = &s00432_id, .run = &s00432, .csno = 395},
      {.name = "s00433", .id = &s00433_id, .run = &s00433, .csno = 396},
      {.name = "s00434", .id = &s00434_id, .run = &s00434, .csno = 397},
      {.name = "s00435", .id = &s00435_id, .run = &s00435, .csno = 398},
      {.name = "s00436", .id = &s00436_id, .run = &s00436, .csno = 399},
      {.name = "s00437", .id = &s00437_id, .run = &s00437, .csno = 400},
      {.name = "s00438", .id = &s00438_id, .run = &s00438, .csno = 401},
      {.name = "s00439", .id = &s00439_id, .run = &s00439, .csno = 402},
      {.name = "s00440", .id = &s00440_id, .run = &s00440, .csno = 403},
      {.name = "s00441", .id = &s00441_id, .run = &s00441, .csno = 404},
      {.name = "s00442", .id = &s00442_id, .run = &s00442, .csno = 405},
      {.name = "s00443", .id = &s00443_id, .run = &s00443, .csno = 406},
      {.name = "s00444", .id = &s00444_id, .run = &s00444, .csno = 407},
      {.name = "s00445", .id = &s00445_id, .run = &s00445, .csno = 408},
      {.name = "s00446", .id = &s00446_id, .run = &s00446, .csno = 409},
      {.name = "s00447", .id = &s00447_id, .run = &s00447, .csno = 410},
      {.name = "s00448", .id = &s00448_id, .run = &s00448, .csno = 411},
      {.name = "s00449", .id = &s00449_id, .run = &s00449, .csno = 412},
      {.name = "s00450", .id = &s00450_id, .run = &s00450, .csno = 413},
      {.name = "s00451", .id = &s00451_id, .run = &s00451, .csno = 414},
  };
  return {rows, {}};
}

}  // namespace voskuv7_dv
