// Condensation formulas of block m00025 (C00415 to C00439): base
// coefficients of blocks m00023 and m00024 plus sums over set 2 or set 5,
// sums weighted by 1-c00081, the ratio C00434 (the block's only division)
// and the terms gated by c00011 and c00010 that read it. Typed
// evaluation: an IF value is binary64, a product with it is binary64; in
// base + SUM the sum is formed first. One rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;


// base(i:5, j:1) + SUM(k, set 2, -t(k,i,j)).
template <class Term>
void base_5_1(std::int32_t base, std::int32_t csno_out, Term&& t) {
  // base names a coefficient that has to be in the store, already rounded to binary32, before this
  // runs. Both numbers must denote coefficients over set 5 and set 1, in that order.
  const auto b = coefficient<2>(base, {5, 1});
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    // t is called as (k, i, j) and returns the term without its minus, which sum_minus supplies.
    const double s = sum_minus(2, [&](idx k) { return t(k, i, j); });
    // A base of 10 and terms 2 and 3 give s = -5 and store 5.
    out(i, j) = rounded(static_cast<double>(b(i, j)) + s);
  });
}
// base(i:2, j:1) + SUM(k, set 5, -t(i,k,j)).
template <class Term>
void base_2_1(std::int32_t base, std::int32_t csno_out, Term&& t) {
  // Here the summed set-5 index is the second argument, t(i, k, j), as in c56(i, k, j). A lambda
  // written for base_5_1 takes (k, i, j); it would compile here and read with i and k exchanged.
  const auto b = coefficient<2>(base, {2, 1});
  const auto out = coefficient<2>(csno_out, {2, 1});
  over(2, 1, [&](idx i, idx j) {
    const double s = sum_minus(5, [&](idx k) { return t(i, k, j); });
    out(i, j) = rounded(static_cast<double>(b(i, j)) + s);
  });
}
// base(i:1) + SUM(j, set 5, SUM(k, set 2, -t(k,j,i))).
template <class Term>
void base_1(std::int32_t base, std::int32_t csno_out, Term&& t) {
  const auto b = coefficient<1>(base, {1});
  const auto out = coefficient<1>(csno_out, {1});
  over(1, [&](idx i) {
    // Both sums stay in binary64 and b(i) is added after them, so the base counts once however
    // many elements set 5 has. The last argument of t is the set-1 index, which the result keeps.
    const double s = sum(5, [&](idx j) { return sum_minus(2, [&](idx k) { return t(k, j, i); }); });
    out(i) = rounded(static_cast<double>(b(i)) + s);
  });
}

// The arrays of this block, viewed once per routine.
struct arrays {
  // The default initialisers fetch the views when a routine creates the object, which happens
  // inside its run_formula body on each run and not at program start. All three are fetched even
  // by a routine such as s00453, which reads c56 alone.
  frame::view<float, 3> c56 = view_of(coef::c00056);
  frame::view<float, 2> c74 = view_of(coef::c00074);
  frame::view<float, 1> c198 = view_of(coef::c00198);
};
}  // namespace

// c00415(i:5, j:1) = c395(i,j) + SUM(k, set 2, -(c56(k,i,j)*c74(i,j))). C00395 holds the same sum
// with c55, so s00432 has to run first; its result was rounded on its own store, and this total is
// rounded again.
constinit const frame::identity s00452_id = frame::condensation_identity("C00415", 1908, 452);
void s00452(frame::formula_context& ctx) {
  run_formula(s00452_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_5_1(395, 415, [&](idx k, idx i, idx j) { return a.c56(k, i, j) * a.c74(i, j); });
  });
}
// c00416(i:5, j:1) = c396(i,j) + SUM(k, set 2, -c56(k,i,j)). With c396 = -3 and c56 values 1 and 2
// the sum is -3 and -6 is stored.
constinit const frame::identity s00453_id = frame::condensation_identity("C00416", 1910, 453);
void s00453(frame::formula_context& ctx) {
  run_formula(s00453_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_5_1(396, 416, [&](idx k, idx i, idx j) { return a.c56(k, i, j); });
  });
}
// c00417(i:2, j:1) = c397(i,j) + SUM(k, set 5, -((c74(k,j)-1)*c56(i,k,j))). Where c74 is 1 and c56
// finite the term is 0 and that k leaves the base unchanged.
constinit const frame::identity s00454_id = frame::condensation_identity("C00417", 1912, 454);
void s00454(frame::formula_context& ctx) {
  run_formula(s00454_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_2_1(397, 417, [&](idx i, idx k, idx j) { return (a.c74(k, j) - 1.0f) * a.c56(i, k, j); });
  });
}
// c00418(i:5, j:1) = c398(i,j) + SUM(k, set 2, -(c56(k,i,j)*(c74(i,j)-1))). The base must be
// C00398, which is summed over set 2; C00397 has the same weight but is summed over set 5 and has
// other index sets.
constinit const frame::identity s00455_id = frame::condensation_identity("C00418", 1914, 455);
void s00455(frame::formula_context& ctx) {
  run_formula(s00455_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_5_1(398, 418, [&](idx k, idx i, idx j) { return a.c56(k, i, j) * (a.c74(i, j) - 1.0f); });
  });
}
// c00419(i:1) = c399(i) + SUM(j, set 5, SUM(k, set 2, -(c56(k,j,i)*(c74(j,i)-1)))). In this lambda
// j is the set-5 index and i the set-1 index, unlike in the two-index routines above.
constinit const frame::identity s00456_id = frame::condensation_identity("C00419", 1916, 456);
void s00456(frame::formula_context& ctx) {
  run_formula(s00456_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_1(399, 419, [&](idx k, idx j, idx i) { return a.c56(k, j, i) * (a.c74(j, i) - 1.0f); });
  });
}
// c00420(i:5, j:1) = c406(i,j) + SUM(k, set 2, -(c56(k,i,j)*(c198(j)*0.01)*c74(i,j))). The
// parentheses matter: the factor is rounded by itself before it meets c56, and multiplying c56 by
// c198 first could give other last bits.
constinit const frame::identity s00457_id = frame::condensation_identity("C00420", 1918, 457);
void s00457(frame::formula_context& ctx) {
  run_formula(s00457_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_5_1(406, 420,
             [&](idx k, idx i, idx j) { return a.c56(k, i, j) * (a.c198(j) * k001) * a.c74(i, j); });
  });
}
// c00421(i:5, j:1) = c407(i,j) + SUM(k, set 2, -(c56(k,i,j)*(c198(j)*0.01))). c198 = 100 makes the
// factor 1, so each term is then c56 itself, as in C00416.
constinit const frame::identity s00458_id = frame::condensation_identity("C00421", 1920, 458);
void s00458(frame::formula_context& ctx) {
  run_formula(s00458_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_5_1(407, 421, [&](idx k, idx i, idx j) { return a.c56(k, i, j) * (a.c198(j) * k001); });
  });
}
// c00422(i:2, j:1) = c408(i,j) + SUM(k, set 5, -((c74(k,j)-1)*(c56(i,k,j)*(c198(j)*0.01)))). With
// c198 = 100, c56 = 2 and c74 = 1.5 the term is 0.5*2 = 1, and a base of 2.5 becomes 1.5. The base
// already contains C00383 through C00408.
constinit const frame::identity s00459_id = frame::condensation_identity("C00422", 1922, 459);
void s00459(frame::formula_context& ctx) {
  run_formula(s00459_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_2_1(408, 422,
             [&](idx i, idx k, idx j) { return (a.c74(k, j) - 1.0f) * (a.c56(i, k, j) * (a.c198(j) * k001)); });
  });
}
// c00423(i:5, j:1) = c409(i,j) + SUM(k, set 2, -(c56(k,i,j)*(c198(j)*0.01)*(c74(i,j)-1))). c56
// times the factor is formed first and the weight comes last, the same grouping as in C00422 with
// the two operands exchanged.
constinit const frame::identity s00460_id = frame::condensation_identity("C00423", 1924, 460);
void s00460(frame::formula_context& ctx) {
  run_formula(s00460_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_5_1(409, 423,
             [&](idx k, idx i, idx j) { return a.c56(k, i, j) * (a.c198(j) * k001) * (a.c74(i, j) - 1.0f); });
  });
}
// c00424(i:1) = c410(i) + SUM(j, set 5, SUM(k, set 2, -(c56(k,j,i)*(c198(i)*0.01)*(c74(j,i)-1)))).
// The factor follows the set-1 index, which is i here, so it is c198(i).
constinit const frame::identity s00461_id = frame::condensation_identity("C00424", 1926, 461);
void s00461(frame::formula_context& ctx) {
  run_formula(s00461_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_1(410, 424,
           [&](idx k, idx j, idx i) { return a.c56(k, j, i) * (a.c198(i) * k001) * (a.c74(j, i) - 1.0f); });
  });
}
// c00425 adds the terms of C00422 to C00411 in place of C00408. The two bases differ by C00383, so
// apart from rounding the two results do as well. A change to the term belongs in both lambdas.
constinit const frame::identity s00462_id = frame::condensation_identity("C00425", 1928, 462);
void s00462(frame::formula_context& ctx) {
  run_formula(s00462_id, ctx, [&](frame::eval&) {
    const arrays a;
    base_2_1(411, 425,
             [&](idx i, idx k, idx j) { return (a.c74(k, j) - 1.0f) * (a.c56(i, k, j) * (a.c198(j) * k001)); });
  });
}

// c00426(i:2, j:1) = SUM(k, set 5, -((c71(i,j)-c74(k,j))*c112(i,k,j)*(1-c81(i,k,j)))).
constinit const frame::identity s00463_id = frame::condensation_identity("C00426", 1930, 463);
void s00463(frame::formula_context& ctx) {
  run_formula(s00463_id, ctx, [&](frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c74 = view_of(coef::c00074);
    const auto c81 = view_of(coef::c00081);
    const auto c112 = view_of(coef::c00112);
    const auto out = view_of(coef::c00426);
    over(2, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum_minus(5, [&](idx k) {
        // The product is formed left to right in binary32, with 1-c81 as the last factor: c81 = 0
        // keeps the whole term and c81 = 1 makes a finite one 0. c71 = 3, c74 = 1, c112 = 2 and
        // c81 = 0.25 give 2*2*0.75 = 3, which enters as -3.
        return (c71(i, j) - c74(k, j)) * c112(i, k, j) * (1.0f - c81(i, k, j));
      }));
    });
  });
}
// c00427(i:2, j:1) = c365(i,j) + SUM(k, set 5, (c74(k,j)*c133(i,k,j) - c133(i,k,j)*c71(i,j))*(1-c81(i,k,j))).
constinit const frame::identity s00464_id = frame::condensation_identity("C00427", 1932, 464);
void s00464(frame::formula_context& ctx) {
  run_formula(s00464_id, ctx, [&](frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c74 = view_of(coef::c00074);
    const auto c81 = view_of(coef::c00081);
    const auto c133 = view_of(coef::c00133);
    const auto c365 = view_of(coef::c00365);
    const auto out = view_of(coef::c00427);
    over(2, 1, [&](idx i, idx j) {
      const double s = sum(5, [&](idx k) {
        // The two products with c133 are rounded separately and then subtracted; writing
        // (c74-c71)*c133 could change the last bits. c74 = 3, c71 = 1, c133 = 2 and c81 = 0.5 give
        // (6-2)*0.5 = 2, added with a plus sign.
        return (c74(k, j) * c133(i, k, j) - c133(i, k, j) * c71(i, j)) * (1.0f - c81(i, k, j));
      });
      // C00365 has to be in the store beforehand; a base of 10 and the single term 2 store 12.
      out(i, j) = rounded(static_cast<double>(c365(i, j)) + s);
    });
  });
}

// base(i:2, j:1) + SUM(k, set 5, (-((c71-c74)*A) - B*c71 + c74*B)*(1-c81)),
// A and B the binary32 factors of c00056 and c00055 each row names.
template <class A>
static void shares_by_c81(std::int32_t base, std::int32_t csno_out, A&& fa) {
  const auto c71 = view_of(coef::c00071);
  const auto c74 = view_of(coef::c00074);
  const auto c81 = view_of(coef::c00081);
  const auto b = coefficient<2>(base, {2, 1});
  const auto out = coefficient<2>(csno_out, {2, 1});
  over(2, 1, [&](idx i, idx j) {
    // fa gets c71 and c74 already read and returns the bracket without the weight, which is
    // applied here. It has to return float: a double would move the weighting to binary64 and
    // change the rounding. Its minus signs are part of the bracket, so this is a plain sum.
    const double s = sum(5, [&](idx k) { return fa(i, k, j, c71(i, j), c74(k, j)) * (1.0f - c81(i, k, j)); });
    out(i, j) = rounded(static_cast<double>(b(i, j)) + s);
  });
}
// c00428 = c366 + SUM(k, set 5, (-((c71-c74)*c56) - c55*c71 + c74*c55)*(1-c81)).
constinit const frame::identity s00465_id = frame::condensation_identity("C00428", 1934, 465);
void s00465(frame::formula_context& ctx) {
  run_formula(s00465_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c56 = view_of(coef::c00056);
    shares_by_c81(
        366, 428,
        [&](idx i, idx k, idx j, float c71, float c74) {
          // Evaluated left to right in binary32. c71 = 3, c74 = 1, c56 = 2 and c55 = 4 give -4 -
          // 12 + 4 = -12, and c81 = 0.5 halves it to -6. In exact arithmetic this is
          // -(c71-c74)*(c56+c55), but that form rounds differently.
          return -((c71 - c74) * c56(i, k, j)) - c55(i, k, j) * c71 + c74 * c55(i, k, j);
        });
  });
}

// Sums of c00031 through subset 14 weighted by 1-c00081 (i:2, j:1).
constinit const frame::identity s00466_id = frame::condensation_identity("C00429", 1936, 466);
// c00429 = SUM(k, set 5, -((1-c74(k,j))*c31(r,k,j)*(1-c81(i,k,j)))), with r the row that subset 14
// gives for i. In exact arithmetic it equals C00430 + C00431, yet it is formed from the arrays and
// reads neither.
void s00466(frame::formula_context& ctx) {
  run_formula(s00466_id, ctx, [&](frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c74 = view_of(coef::c00074);
    const auto c81 = view_of(coef::c00081);
    const auto out = view_of(coef::c00429);
    over(2, 1, [&](idx i, idx j) {
      // r serves c31 alone, which is stored by rows of set 13; c81 and the result are indexed by
      // the set-2 element i itself.
      const idx r = map(14, i);
      out(i, j) = rounded(sum_minus(5, [&](idx k) {
        // c74 = 0.25, c31 = 4 and c81 = 0.5 give 0.75*4*0.5 = 1.5, which enters as -1.5.
        return (1.0f - c74(k, j)) * c31(r, k, j) * (1.0f - c81(i, k, j));
      }));
    });
  });
}
// c00430 = -SUM(k, set 5, (1-c81(i,k,j))*c31(r,k,j)). The minus stands outside the sum, so a total
// of +0 is stored as -0, where C00429 would store +0. c31 = 4 and c81 = 0.5 give -2.
constinit const frame::identity s00467_id = frame::condensation_identity("C00430", 1938, 467);
void s00467(frame::formula_context& ctx) {
  run_formula(s00467_id, ctx, [&](frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c81 = view_of(coef::c00081);
    const auto out = view_of(coef::c00430);
    over(2, 1, [&](idx i, idx j) {
      const idx r = map(14, i);
      out(i, j) = rounded(-sum(5, [&](idx k) { return (1.0f - c81(i, k, j)) * c31(r, k, j); }));
    });
  });
}
// c00431 = SUM(k, set 5, c31(r,k,j)*c74(k,j)*(1-c81(i,k,j))), with no minus at all. c31 = 4, c74 =
// 0.25 and c81 = 0.5 give 0.5, which with the -2 of C00430 makes the -1.5 of C00429.
constinit const frame::identity s00468_id = frame::condensation_identity("C00431", 1940, 468);
void s00468(frame::formula_context& ctx) {
  run_formula(s00468_id, ctx, [&](frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c74 = view_of(coef::c00074);
    const auto c81 = view_of(coef::c00081);
    const auto out = view_of(coef::c00431);
    over(2, 1, [&](idx i, idx j) {
      const idx r = map(14, i);
      out(i, j) = rounded(sum(5, [&](idx k) { return c31(r, k, j) * c74(k, j) * (1.0f - c81(i, k, j)); }));
    });
  });
}

// c00432/c00433 = base + SUM(k, set 5, (-((c71-c74)*(c56*f)) - c55*f*c71 + c74*(c55*f))*(1-c81)),
// f = c198(j)*0.01 in binary32.
static void scaled_shares(std::int32_t base, std::int32_t csno_out) {
  const auto c55 = view_of(coef::c00055);
  const auto c56 = view_of(coef::c00056);
  const auto c198 = view_of(coef::c00198);
  shares_by_c81(
      base, csno_out,
      [&](idx i, idx k, idx j, float c71, float c74) {
        const float f = c198(j) * k001;
        // f is multiplied into c56 and c55 before the differences are taken; scaling the finished
        // bracket of C00428 by f could round differently. c198 = 50 gives f = 0.5, and with c71 =
        // 3, c74 = 1, c56 = 2 and c55 = 4 the bracket is -2 - 6 + 2 = -6.
        return -((c71 - c74) * (c56(i, k, j) * f)) - c55(i, k, j) * f * c71 + c74 * (c55(i, k, j) * f);
      });
}
// C00432 and C00433 add the same sum and differ in the base alone, C00368 here and C00369 below.
// Both bases have to be stored first.
constinit const frame::identity s00469_id = frame::condensation_identity("C00432", 1942, 469);
void s00469(frame::formula_context& ctx) {
  run_formula(s00469_id, ctx, [&](frame::eval&) { scaled_shares(368, 432); });
}
constinit const frame::identity s00470_id = frame::condensation_identity("C00433", 1944, 470);
void s00470(frame::formula_context& ctx) {
  run_formula(s00470_id, ctx, [&](frame::eval&) { scaled_shares(369, 433); });
}

// c00434(c:2, a:5, r:1) = IF(c11 > 0 AND c10 > 0, -1/(c86(c,r)*c82(a,r) - 1), 1):
// the product in binary32, widened, less the binary64 1; -1 over it in
// binary64. A zero divisor (of either sign) stores 1 and is a refused
// division (2), the first recorded with -1 and the divisor; c10 is not
// read where c11 fails, the product not formed where the condition fails.
constinit const frame::identity s00471_id = frame::condensation_identity("C00434", 1946, 471);
void s00471(frame::formula_context& ctx) {
  run_formula(s00471_id, ctx, [&](frame::eval& ev) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c82 = view_of(coef::c00082);
    const auto c86 = view_of(coef::c00086);
    const auto out = view_of(coef::c00434);
    over(2, 5, 1, [&](idx c, idx a, idx r) {
      // A NaN in c11 or c10 fails its test and leads to the stored 1 below, just as zero or a
      // negative value does.
      if (positive(c11(c, a, r)) && positive(c10(c, a, r))) {
        // The divisor is zero exactly when the binary32 product is 1, as for c86 = 2 and c82 =
        // 0.5. A product one step above 1 leaves d = 2^-23 and a quotient of -8388608.
        const double d = static_cast<double>(c86(c, r) * c82(a, r)) - 1.0;
        // c86 = 3 and c82 = 0.5 give d = 0.5 and the quotient -2. A zero product gives d = -1 and
        // the quotient 1, so a stored 1 does not by itself show that a gate was closed.
        out(c, a, r) = rounded(ev.quotient(-1.0, d, frame::no_default, 1, [&] {
          // The last number in each entry is the set its index runs over, so 2, 5 and 1 must
          // follow the over(2, 5, 1) call above if the loops change.
          return frame::where{{"c", static_cast<std::int32_t>(c), 2},
                              {"a", static_cast<std::int32_t>(a), 5},
                              {"r", static_cast<std::int32_t>(r), 1}};
        }));
      } else {
        out(c, a, r) = 1.0f;
      }
    });
  });
}

namespace {
// The terms gated by c00011 over set 2 (i:5, j:1) that read C00434.
struct gated {
  // C00434 is read from the store, so s00471 has to run before any routine that creates this
  // object.
  frame::view<float, 3> c10 = view_of(coef::c00010);
  frame::view<float, 3> c11 = view_of(coef::c00011);
  frame::view<float, 2> c82 = view_of(coef::c00082);
  frame::view<float, 2> c86 = view_of(coef::c00086);
  frame::view<float, 3> c434 = view_of(coef::c00434);
  // IF(c10 > 0, v): v widened, or 0.
  double if10(idx k, idx i, idx j, float v) const { return positive(c10(k, i, j)) ? static_cast<double>(v) : 0.0; }
  // SUM(k, set 2, IF(c11(k,i,j) > 0, t(k))).
  template <class T>
  double sum11(idx i, idx j, T&& t) const {
    // t is called only where c11 is positive, so what it reads cannot bring a NaN into the sum
    // from an element whose gate is closed.
    return sum(2, [&](idx k) { return positive(c11(k, i, j)) ? t(k) : 0.0; });
  }
};
}  // namespace

// c00435 = 1 - SUM(k, set 2, IF(c11 > 0, c84*c434*IF(c10 > 0, -(c86(k,j)*c82(i,j))))), the 1 binary64.
constinit const frame::identity s00472_id = frame::condensation_identity("C00435", 1948, 472);
void s00472(frame::formula_context& ctx) {
  run_formula(s00472_id, ctx, [&](frame::eval&) {
    const gated g;
    const auto c84 = view_of(coef::c00084);
    const auto out = view_of(coef::c00435);
    over(5, 1, [&](idx i, idx j) {
      const double s = g.sum11(i, j, [&](idx k) {
        // c84*c434 is a binary32 product, widened before it meets the gated value. The argument of
        // if10 is computed even when c10 fails, but its value is then dropped for 0. c84 = 0.5,
        // c434 = -2, c86 = 3 and c82 = 0.5 give -1 * -1.5 = 1.5.
        return static_cast<double>(c84(k, i, j) * g.c434(k, i, j)) * g.if10(k, i, j, -(g.c86(k, j) * g.c82(i, j)));
      });
      // A sum of 1.5 stores -0.5; where no c11 gate opens the sum is 0 and 1 is stored.
      out(i, j) = rounded(1.0 - s);
    });
  });
}
// c00436 = -SUM(k, set 2, IF(c11 > 0, c84*c434*IF(c10 > 0, -c86(k,j)))).
constinit const frame::identity s00473_id = frame::condensation_identity("C00436", 1950, 473);
void s00473(frame::formula_context& ctx) {
  run_formula(s00473_id, ctx, [&](frame::eval&) {
    const gated g;
    const auto c84 = view_of(coef::c00084);
    const auto out = view_of(coef::c00436);
    over(5, 1, [&](idx i, idx j) {
      const double s = g.sum11(i, j, [&](idx k) {
        // The term of C00435 without c82: c84 = 0.5, c434 = -2 and c86 = 3 give -1 * -3 = 3, and
        // -3 is stored. A change to the gates in struct gated reaches both routines.
        return static_cast<double>(c84(k, i, j) * g.c434(k, i, j)) * g.if10(k, i, j, -g.c86(k, j));
      });
      out(i, j) = rounded(-s);
    });
  });
}
// base + SUM(k, set 2, IF(c11 > 0, -(IF(c10 > 0, c85*c86*c82)*c434*IF(c10 > 0, v)))):
// the first IF value times the widened c434, then times the second.
template <class V>
static void gated_base(std::int32_t base, std::int32_t csno_out, V&& v) {
  const gated g;
  const auto c85 = view_of(coef::c00085);
  const auto b = coefficient<2>(base, {5, 1});
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    const double s = g.sum11(i, j, [&](idx k) {
      // The three factors are multiplied left to right in binary32 and then widened: c85 = 2, c86
      // = 3 and c82 = 0.5 give first = 3.
      const double first = g.if10(k, i, j, c85(k, i, j) * g.c86(k, j) * g.c82(i, j));
      // From here on the product is binary64. Both gated values depend on c10, so where it fails
      // they are 0 and the term is a zero for a finite c434. v receives g as an argument, which
      // lets the callers' lambdas do without captures.
      return -(first * static_cast<double>(g.c434(k, i, j)) * g.if10(k, i, j, v(g, k, i, j)));
    });
    out(i, j) = rounded(static_cast<double>(b(i, j)) + s);
  });
}
// c00437 with base C00412. For c85 = 2, c86 = 3, c82 = 0.5 and c434 = -2, v is -1.5 and the term
// -(3 * -2 * -1.5) = -9; C00412 is 3 for the same values, so -6 is stored.
constinit const frame::identity s00474_id = frame::condensation_identity("C00437", 1952, 474);
void s00474(frame::formula_context& ctx) {
  run_formula(s00474_id, ctx, [&](frame::eval&) {
    gated_base(412, 437, [](const gated& g, idx k, idx i, idx j) { return -(g.c82(i, j) * g.c86(k, j)); });
  });
}
// c00438 with base C00413 and v = -c86, without c82. The values used for C00437 give -(3 * -2 *
// -3) = -18 on a base of 6, so -12 is stored.
constinit const frame::identity s00475_id = frame::condensation_identity("C00438", 1954, 475);
void s00475(frame::formula_context& ctx) {
  run_formula(s00475_id, ctx, [&](frame::eval&) {
    gated_base(413, 438, [](const gated& g, idx k, idx, idx j) { return -g.c86(k, j); });
  });
}

// c00439(i:2, j:1) = SUM(k, set 5, IF(c10(i,k,j) > 0 AND c11(i,k,j) > 0, c87(i,k,j)*c82(k,j)*c434(i,k,j))).
constinit const frame::identity s00476_id = frame::condensation_identity("C00439", 1956, 476);
void s00476(frame::formula_context& ctx) {
  run_formula(s00476_id, ctx, [&](frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c82 = view_of(coef::c00082);
    const auto c87 = view_of(coef::c00087);
    const auto c434 = view_of(coef::c00434);
    const auto out = view_of(coef::c00439);
    over(2, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum(5, [&](idx k) {
        // Both gates must be open, the condition under which s00471 stores a quotient instead of
        // the plain 1. The sum runs over the middle subscript, set 5, so gated::sum11, which sums
        // over set 2, does not fit. c87 = 4, c82 = 0.5 and c434 = -2 give the term -4.
        return positive(c10(i, k, j)) && positive(c11(i, k, j))
                   ? static_cast<double>(c87(i, k, j) * c82(k, j) * c434(i, k, j))
                   : 0.0;
      }));
    });
  });
}

// As in block m00024, the routine number is the csno plus 37, from s00452 for 415 to s00476 for
// 439. The row of s00471 also sets divisions to 1, which goes with its one ev.quotient call, so
// the two have to change together.
registry_part condensation_m00025() {
  static constexpr frame::routine_info rows[] = {
      {.name = "s00452", .id = &s00452_id, .run = &s00452, .csno = 415},
      {.name = "s00453", .id = &s00453_id, .run = &s00453, .csno = 416},
      {.name = "s00454", .id = &s00454_id, .run = &s00454, .csno = 417},
      {.name = "s00455", .id = &s00455_id, .run = &s00455, .csno = 418},
      {.name = "s00456", .id = &s00456_id, .run = &s00456, .csno = 419},
      {.name = "s00457", .id = &s00457_id, .run = &s00457, .csno = 420},
      {.name = "s00458", .id = &s00458_id, .run = &s00458, .csno = 421},
      {.name = "s00459", .id = &s00459_id, .run = &s00459, .csno = 422},
      {.name = "s00460", .id = &s00460_id, .run = &s00460, .csno = 423},
      {.name = "s00461", .id = &s00461_id, .run = &s00461, .csno = 424},
      {.name = "s00462", .id = &s00462_id, .run = &s00462, .csno = 425},
      {.name = "s00463", .id = &s00463_id, .run = &s00463, .csno = 426},
      {.name = "s00464", .id = &s00464_id, .run = &s00464, .csno = 427},
      {.name = "s00465", .id = &s00465_id, .run = &s00465, .csno = 428},
      {.name = "s00466", .id = &s00466_id, .run = &s00466, .csno = 429},
      {.name = "s00467", .id = &s00467_id, .run = &s00467, .csno = 430},
      {.name = "s00468", .id = &s00468_id, .run = &s00468, .csno = 431},
      {.name = "s00469", .id = &s00469_id, .run = &s00469, .csno = 432},
      {.name = "s00470", .id = &s00470_id, .run = &s00470, .csno = 433},
      {.name = "s00471", .id = &s00471_id, .run = &s00471, .csno = 434, .divisions = 1},
      {.name = "s00472", .id = &s00472_id, .run = &s00472, .csno = 435},
      {.name = "s00473", .id = &s00473_id, .run = &s00473, .csno = 436},
      {.name = "s00474", .id = &s00474_id, .run = &s00474, .csno = 437},
      {.name = "s00475", .id = &s00475_id, .run = &s00475, .csno = 438},
      {.name = "s00476", .id = &s00476_id, .run = &s00476, .csno = 439},
  };
  return {rows, {}};
}

}  // namespace voskuv7_dv
