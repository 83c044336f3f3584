// Condensation formulas of block m00023 (C00365 to C00389): sums over set
// 5 of c00055, c00056 and c00133 products, C00370's long sum, the sums of
// c00127 and c00119 over their dimensions, sums reaching set 13 through
// subsets 13 and 14, and sums over set 2 that take a term only where
// c00010 is positive. Typed evaluation, one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::run_formula;

}  // namespace

// c00365(i:2, j:1) = -SUM(k, set 5, -(c133(i,k,j)*c71(i,j))).
constinit const frame::identity s00402_id = frame::condensation_identity("C00365", 1808, 402);
// The minus sign is applied twice, to each term by sum_minus and then to the finished sum, so the
// result keeps the sign of the products. With c71 = 3 and c133 = 2 and 4 over set 5, the terms are
// -6 and -12, the sum is -18 and 18 is stored.
void s00402(frame::formula_context& ctx) {
  run_formula(s00402_id, ctx, [&](frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c133 = view_of(coef::c00133);
    const auto out = view_of(coef::c00365);
    over(2, 1, [&](idx i, idx j) {
      out(i, j) = rounded(-sum_minus(5, [&](idx k) { return c133(i, k, j) * c71(i, j); }));
    });
  });
}

// c00366(i:2, j:1) = -SUM(k, set 5, c55(i,k,j)*(1-c71(i,j))).
constinit const frame::identity s00403_id = frame::condensation_identity("C00366", 1810, 403);
// The weight 1 - c71(i,j) does not depend on k but is applied within each term; taking it out of
// the sum would move the roundings and could change the last bit. With c71 = 0.25 and a single c55
// of 8, the term is 6 and the result -6.
void s00403(frame::formula_context& ctx) {
  run_formula(s00403_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c71 = view_of(coef::c00071);
    const auto out = view_of(coef::c00366);
    over(2, 1, [&](idx i, idx j) {
      out(i, j) = rounded(-sum(5, [&](idx k) { return c55(i, k, j) * (1.0f - c71(i, j)); }));
    });
  });
}

// c00367(i:2, j:1) = -SUM(k, set 5, c56(i,k,j)).
constinit const frame::identity s00404_id = frame::condensation_identity("C00367", 1812, 404);
void s00404(frame::formula_context& ctx) {
  run_formula(s00404_id, ctx, [&](frame::eval&) {
    const auto c56 = view_of(coef::c00056);
    const auto out = view_of(coef::c00367);
    over(2, 1, [&](idx i, idx j) { out(i, j) = rounded(-sum(5, [&](idx k) { return c56(i, k, j); })); });
  });
}

// c00368(i:2, j:1) = SUM(k, set 5, c55(i,k,j)*(c198(j)*0.01)*c71(i,j)).
constinit const frame::identity s00405_id = frame::condensation_identity("C00368", 1814, 405);
void s00405(frame::formula_context& ctx) {
  run_formula(s00405_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c71 = view_of(coef::c00071);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00368);
    over(2, 1, [&](idx i, idx j) {
      // The parentheses fix the order: the scaled c198 first, then c55 times it, then c71.
      // Regrouping the factors can change the rounding of a term.
      out(i, j) = rounded(sum(5, [&](idx k) { return c55(i, k, j) * (c198(j) * k001) * c71(i, j); }));
    });
  });
}

// c00369(i:2, j:1) = -(c198(j)*0.01)*SUM(k, set 5, -(c55(i,k,j)*c71(i,j))).
constinit const frame::identity s00406_id = frame::condensation_identity("C00369", 1816, 406);
// Unlike c00368, the scaled c198 stays outside the sum and multiplies the total once, so the two
// results can differ in the last bits for equal inputs. Both the factor and the terms carry a
// minus: c198 = 100 and products 2 and 3 give -1 * -5 = 5.
void s00406(frame::formula_context& ctx) {
  run_formula(s00406_id, ctx, [&](frame::eval&) {
    const auto c55 = view_of(coef::c00055);
    const auto c71 = view_of(coef::c00071);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00369);
    over(2, 1, [&](idx i, idx j) {
      const float f = -(c198(j) * k001);
      out(i, j) = rounded(f * sum_minus(5, [&](idx k) { return c55(i, k, j) * c71(i, j); }));
    });
  });
}

// c00370(i:2, j:1) = -(c198(j)*0.01)*(A + B - c50 - c49 - c47 - c46 - c53 -
// c52 + C + D): the sums A and B over set 5, the six coefficients
// subtracted in that order, then C and D over set 1; the product with the
// factor rounded, then its sign changed.
constinit const frame::identity s00407_id = frame::condensation_identity("C00370", 1818, 407);
void s00407(frame::formula_context& ctx) {
  run_formula(s00407_id, ctx, [&](frame::eval&) {
    const auto c46 = view_of(coef::c00046);
    const auto c47 = view_of(coef::c00047);
    const auto c49 = view_of(coef::c00049);
    const auto c50 = view_of(coef::c00050);
    const auto c52 = view_of(coef::c00052);
    const auto c53 = view_of(coef::c00053);
    const auto c55 = view_of(coef::c00055);
    const auto c56 = view_of(coef::c00056);
    const auto c61 = view_of(coef::c00061);
    const auto c63 = view_of(coef::c00063);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00370);
    for (idx j = 1; j <= size(1); ++j) {
      // The factor depends on j alone, which is why j is the outer loop here and the product is
      // formed once for each column.
      const double f = c198(j) * k001;
      for (idx i = 1; i <= size(2); ++i) {
        const double a = sum_minus(5, [&](idx k) { return c56(i, k, j); });
        const double b = sum_minus(5, [&](idx l) { return c55(i, l, j); });
        // The running total is kept in double, and each following statement is one addition or
        // subtraction. Merging the six subtractions into one grouped sum would change the order of
        // operations and possibly the last bit.
        double t = a + b;
        t -= c50(i, j);
        t -= c49(i, j);
        t -= c47(i, j);
        t -= c46(i, j);
        t -= c53(i, j);
        t -= c52(i, j);
        // The two set-1 sums run over different positions: c61 is summed over its third index with
        // j second, c63 over its second index with j third. Swapping the indices would still
        // compile, because both positions belong to set 1.
        const double c = sum_minus(1, [&](idx m) { return c61(i, j, m); });
        const double d = sum_minus(1, [&](idx n) { return c63(i, n, j); });
        t = t + c;
        t = t + d;
        // With one element in sets 1 and 5, c198 = 100, c55 = 2 and the other coefficients 1, a =
        // -1 and b = -2 give -3, the six subtractions -9, and c and d -11; the factor is 1, so 11
        // is stored. Because the sign changes last, a product of +0 is stored as -0.
        out(i, j) = -rounded(t * f);
      }
    }
  });
}

// Sums of c00127(3, 2, 1, 1) over two or three of its dimensions.
constinit const frame::identity s00408_id = frame::condensation_identity("C00371", 1820, 408);
// Only the first dimension of c127 is kept. The fourth index k is outermost, then the third, then
// the second; each inner sum is finished before it is added to the next one out, so reordering the
// nest changes the order of additions.
void s00408(frame::formula_context& ctx) {
  run_formula(s00408_id, ctx, [&](frame::eval&) {
    const auto c127 = view_of(coef::c00127);
    const auto out = view_of(coef::c00371);
    over(3, [&](idx i) {
      out(i) = rounded(sum(1, [&](idx k) {
        return sum(1, [&](idx l) { return sum(2, [&](idx m) { return c127(i, m, l, k); }); });
      }));
    });
  });
}
// Keeps the first two dimensions of c127 and sums out both set-1 dimensions, the third inside the
// fourth.
constinit const frame::identity s00409_id = frame::condensation_identity("C00372", 1822, 409);
void s00409(frame::formula_context& ctx) {
  run_formula(s00409_id, ctx, [&](frame::eval&) {
    const auto c127 = view_of(coef::c00127);
    const auto out = view_of(coef::c00372);
    over(3, 2, [&](idx i, idx j) {
      out(i, j) = rounded(sum(1, [&](idx k) { return sum(1, [&](idx l) { return c127(i, j, l, k); }); }));
    });
  });
}
// Keeps the third dimension of c127 as j and sums out the second and fourth. The next routine
// keeps the fourth instead: a lone nonzero c127(1,1,1,2) lands in c00373(1,1) but in c00374(1,2).
constinit const frame::identity s00410_id = frame::condensation_identity("C00373", 1824, 410);
void s00410(frame::formula_context& ctx) {
  run_formula(s00410_id, ctx, [&](frame::eval&) {
    const auto c127 = view_of(coef::c00127);
    const auto out = view_of(coef::c00373);
    over(3, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum(1, [&](idx k) { return sum(2, [&](idx l) { return c127(i, l, j, k); }); }));
    });
  });
}
// Here j is the fourth index of c127 and k the third. Both range over set 1, so exchanging them
// would raise no error and would silently compute c00373.
constinit const frame::identity s00411_id = frame::condensation_identity("C00374", 1826, 411);
void s00411(frame::formula_context& ctx) {
  run_formula(s00411_id, ctx, [&](frame::eval&) {
    const auto c127 = view_of(coef::c00127);
    const auto out = view_of(coef::c00374);
    over(3, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum(1, [&](idx k) { return sum(2, [&](idx l) { return c127(i, l, k, j); }); }));
    });
  });
}

// c00375(i:2, j:1, k:1) = SUM(l, set 3, c123(l,i,j,k)*c132(i,j,k)).
constinit const frame::identity s00412_id = frame::condensation_identity("C00375", 1828, 412);
// The sum runs over the first index of c123, while c132 is fixed for the whole sum and still
// multiplies each term before it is added.
void s00412(frame::formula_context& ctx) {
  run_formula(s00412_id, ctx, [&](frame::eval&) {
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const auto out = view_of(coef::c00375);
    over(2, 1, 1, [&](idx i, idx j, idx k) {
      out(i, j, k) = rounded(sum(3, [&](idx l) { return c123(l, i, j, k) * c132(i, j, k); }));
    });
  });
}

// Sums of -(c119(...)*(c198*0.01)) over two or three dimensions of c00119.
constinit const frame::identity s00413_id = frame::condensation_identity("C00376", 1830, 413);
// In this routine and the three after it, only the innermost sum negates; a second sum_minus
// further out would turn the sign back. c198 is indexed by the fourth index of c119, here j,
// whichever dimensions are summed out.
void s00413(frame::formula_context& ctx) {
  run_formula(s00413_id, ctx, [&](frame::eval&) {
    const auto c119 = view_of(coef::c00119);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00376);
    over(3, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum(1, [&](idx k) {
        return sum_minus(2, [&](idx l) { return c119(i, l, k, j) * (c198(j) * k001); });
      }));
    });
  });
}
// Sums out the first and third dimensions of c119, leaving set 2 and the fourth dimension.
constinit const frame::identity s00414_id = frame::condensation_identity("C00377", 1832, 414);
void s00414(frame::formula_context& ctx) {
  run_formula(s00414_id, ctx, [&](frame::eval&) {
    const auto c119 = view_of(coef::c00119);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00377);
    over(2, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum(1, [&](idx k) {
        return sum_minus(3, [&](idx l) { return c119(l, i, k, j) * (c198(j) * k001); });
      }));
    });
  });
}
// Both output indices range over set 1: i is the third index of c119 and j the fourth. Only j
// selects the c198 factor, so the two are not interchangeable.
constinit const frame::identity s00415_id = frame::condensation_identity("C00378", 1834, 415);
void s00415(frame::formula_context& ctx) {
  run_formula(s00415_id, ctx, [&](frame::eval&) {
    const auto c119 = view_of(coef::c00119);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00378);
    over(1, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum(2, [&](idx k) {
        return sum_minus(3, [&](idx l) { return c119(l, k, i, j) * (c198(j) * k001); });
      }));
    });
  });
}
// Only the fourth dimension remains, so the output index i also picks c198. With c198(i) = 100 and
// just two nonzero c119 values, 2 and 3, the result is -5.
constinit const frame::identity s00416_id = frame::condensation_identity("C00379", 1836, 416);
void s00416(frame::formula_context& ctx) {
  run_formula(s00416_id, ctx, [&](frame::eval&) {
    const auto c119 = view_of(coef::c00119);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00379);
    over(1, [&](idx i) {
      out(i) = rounded(sum(1, [&](idx k) {
        return sum(2, [&](idx l) {
          return sum_minus(3, [&](idx m) { return c119(m, l, k, i) * (c198(i) * k001); });
        });
      }));
    });
  });
}

// c00380/c00381(i:5, j:1) = -SUM(k, set 2|6, -c73(map(k),i,j)), through
// subset 14 or 13 to set 13.
static void minus_mapped_c73(std::int32_t csno_out, std::int32_t ssno, std::int32_t small_set) {
  // The first index of c73 is an element of set 13, so k has to pass through the subset before it
  // is used. If two elements of the small set map to the same element, its c73 value is counted
  // twice: a value of 2 reached twice gives a sum of -4 and a result of 4.
  const auto c73 = view_of(coef::c00073);
  // The output is looked up by number, with its dimensions given as sets 5 and 1, because one body
  // serves two coefficients.
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    out(i, j) = rounded(-sum_minus(small_set, [&](idx k) { return c73(map(ssno, k), i, j); }));
  });
}
// The subset and the set must belong together: subset 14 is indexed by elements of set 2, and
// subset 13 in the next routine by elements of set 6. The number 380 also has to agree with the
// identity and with the csno in the registry row.
constinit const frame::identity s00417_id = frame::condensation_identity("C00380", 1838, 417);
void s00417(frame::formula_context& ctx) {
  run_formula(s00417_id, ctx, [&](frame::eval&) { minus_mapped_c73(380, 14, 2); });
}
constinit const frame::identity s00418_id = frame::condensation_identity("C00381", 1840, 418);
void s00418(frame::formula_context& ctx) {
  run_formula(s00418_id, ctx, [&](frame::eval&) { minus_mapped_c73(381, 13, 6); });
}

// c00382(i:5, j:1) = -SUM(k, set 2, -c76(k,i,j)).
constinit const frame::identity s00419_id = frame::condensation_identity("C00382", 1842, 419);
// c76 is indexed by the set-2 element itself, so no subset is involved, unlike the c73 sums above.
void s00419(frame::formula_context& ctx) {
  run_formula(s00419_id, ctx, [&](frame::eval&) {
    const auto c76 = view_of(coef::c00076);
    const auto out = view_of(coef::c00382);
    over(5, 1, [&](idx i, idx j) { out(i, j) = rounded(-sum_minus(2, [&](idx k) { return c76(k, i, j); })); });
  });
}

// Sums of -(c31(...)*(c198*0.01)), the set-2 index taken to set 13 through subset 14.
constinit const frame::identity s00420_id = frame::condensation_identity("C00383", 1844, 420);
// The mapping applies to the output index i, not to the summed one, so two set-2 elements that map
// to the same set-13 element receive equal results.
void s00420(frame::formula_context& ctx) {
  run_formula(s00420_id, ctx, [&](frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00383);
    over(2, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum_minus(5, [&](idx k) { return c31(map(14, i), k, j) * (c198(j) * k001); }));
    });
  });
}
// Here the mapped index is the one summed over, so a set-13 element reached from two set-2
// elements contributes twice.
constinit const frame::identity s00421_id = frame::condensation_identity("C00384", 1846, 421);
void s00421(frame::formula_context& ctx) {
  run_formula(s00421_id, ctx, [&](frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00384);
    over(5, 1, [&](idx i, idx j) {
      out(i, j) = rounded(sum_minus(2, [&](idx k) { return c31(map(14, k), i, j) * (c198(j) * k001); }));
    });
  });
}
// Sums out both set 5 and set 2, with set 2 innermost and the only level that negates. The output
// index i is the third index of c31 and selects c198.
constinit const frame::identity s00422_id = frame::condensation_identity("C00385", 1848, 422);
void s00422(frame::formula_context& ctx) {
  run_formula(s00422_id, ctx, [&](frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c198 = view_of(coef::c00198);
    const auto out = view_of(coef::c00385);
    over(1, [&](idx i) {
      out(i) = rounded(sum(5, [&](idx k) {
        return sum_minus(2, [&](idx l) { return c31(map(14, l), k, i) * (c198(i) * k001); });
      }));
    });
  });
}

// Sums over set 2 of terms taken only where c10(k,i,j) > 0 (a NaN fails).
template <class Term>
static void where_c10_positive(std::int32_t csno_out, Term&& term) {
  // The term type supplies a call operator for the value at (k,i,j) and a member negated that says
  // whether the finished sum changes sign. The condition and the loop are therefore written once
  // for four formulas.
  const auto c10 = view_of(coef::c00010);
  const auto out = coefficient<2>(csno_out, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    double s = +0.0;
    for (idx k = 1; k <= size(2); ++k) {
      // The term is evaluated only where the condition holds, and zero does not pass. With c10 =
      // 1, 0 and -2 and terms 2, 5 and 7, s ends at 2. Each term is widened to double before it is
      // added.
      if (positive(c10(k, i, j))) s += static_cast<double>(term(k, i, j));
    }
    // If no element passes, s is still +0, so a negated formula hands -0 to the rounding and the
    // others +0.
    out(i, j) = term.negated ? rounded(-s) : rounded(s);
  });
}
namespace {
// The views are default member initialisers, so they are taken when the object is built; the
// routines below build it inside run_formula, afresh on each run.
struct c44_c82 {
  frame::view<float, 3> c44 = view_of(coef::c00044);
  frame::view<float, 2> c82 = view_of(coef::c00082);
  bool negated = true;
  float operator()(idx k, idx i, idx j) const { return c44(k, i, j) * c82(i, j); }
};
struct c44_only {
  frame::view<float, 3> c44 = view_of(coef::c00044);
  bool negated = true;
  float operator()(idx k, idx i, idx j) const { return c44(k, i, j); }
};
// The minus belongs to the factor inside each term, so negated is false; setting it to true would
// flip the sign twice. The product runs left to right: c198 = 100, c44 = 2 and c82 = 3 give -1,
// -2, then -6.
struct scaled_c44_c82 {
  frame::view<float, 3> c44 = view_of(coef::c00044);
  frame::view<float, 2> c82 = view_of(coef::c00082);
  frame::view<float, 1> c198 = view_of(coef::c00198);
  bool negated = false;
  float operator()(idx k, idx i, idx j) const { return -(c198(j) * k001) * c44(k, i, j) * c82(i, j); }
};
struct scaled_c44 {
  frame::view<float, 3> c44 = view_of(coef::c00044);
  frame::view<float, 1> c198 = view_of(coef::c00198);
  bool negated = false;
  float operator()(idx k, idx i, idx j) const { return -(c198(j) * k001) * c44(k, i, j); }
};
}  // namespace
// c00386 = -SUM(k, set 2, IF(c10 > 0, c44(k,i,j)*c82(i,j))).
constinit const frame::identity s00423_id = frame::condensation_identity("C00386", 1850, 423);
void s00423(frame::formula_context& ctx) {
  run_formula(s00423_id, ctx, [&](frame::eval&) { where_c10_positive(386, c44_c82{}); });
}
// c00387 = -SUM(k, set 2, IF(c10 > 0, c44(k,i,j))).
constinit const frame::identity s00424_id = frame::condensation_identity("C00387", 1852, 424);
void s00424(frame::formula_context& ctx) {
  run_formula(s00424_id, ctx, [&](frame::eval&) { where_c10_positive(387, c44_only{}); });
}
// c00388 = SUM(k, set 2, IF(c10 > 0, -(c198(j)*0.01)*c44(k,i,j)*c82(i,j))).
constinit const frame::identity s00425_id = frame::condensation_identity("C00388", 1854, 425);
void s00425(frame::formula_context& ctx) {
  run_formula(s00425_id, ctx, [&](frame::eval&) { where_c10_positive(388, scaled_c44_c82{}); });
}
// c00389 = SUM(k, set 2, IF(c10 > 0, -(c198(j)*0.01)*c44(k,i,j))).
constinit const frame::identity s00426_id = frame::condensation_identity("C00389", 1856, 426);
void s00426(frame::formula_context& ctx) {
  run_formula(s00426_id, ctx, [&](frame::eval&) { where_c10_positive(389, scaled_c44{}); });
}

// Each formula needs its identity, its function and a row here that ties them together. In these
// rows the number in the name is csno plus 37, for example 365 and s00402, which helps to spot a
// row with mismatched entries.
registry_part condensation_m00023() {
  // Static storage keeps the rows alive after the function returns, so a result that refers to
  // them stays valid.
  static constexpr frame::routine_info rows[] = {
      {.name = "s00402", .id = &s00402_id, .run = &s00402, .csno = 365},
      {.name = "s00403", .id = &s00403_id, .run = &s00403, .csno = 366},
      {.name = "s00404", .id = &s00404_id, .run = &s00404, .csno = 367},
      {.name = "s00405", .id = &s00405_id, .run = &s00405, .csno = 368},
      {.name = "s00406", .id = &s00406_id, .run = &s00406, .csno = 369},
      {.name = "s00407", .id = &s00407_id, .run = &s00407, .csno = 370},
      {.name = "s00408", .id = &s00408_id, .run = &s00408, .csno = 371},
      {.name = "s00409", .id = &s00409_id, .run = &s00409, .csno = 372},
      {.name = "s00410", .id = &s00410_id, .run = &s00410, .csno = 373},
      {.name = "s00411", .id = &s00411_id, .run = &s00411, .csno = 374},
      {.name = "s00412", .id = &s00412_id, .run = &s00412, .csno = 375},
      {.name = "s00413", .id = &s00413_id, .run = &s00413, .csno = 376},
      {.name = "s00414", .id = &s00414_id, .run = &s00414, .csno = 377},
      {.name = "s00415", .id = &s00415_id, .run = &s00415, .csno = 378},
      {.name = "s00416", .id = &s00416_id, .run = &s00416, .csno = 379},
      {.name = "s00417", .id = &s00417_id, .run = &s00417, .csno = 380},
      {.name = "s00418", .id = &s00418_id, .run = &s00418, .csno = 381},
      {.name = "s00419", .id = &s00419_id, .run = &s00419, .csno = 382},
      {.name = "s00420", .id = &s00420_id, .run = &s00420, .csno = 383},
      {.name = "s00421", .id = &s00421_id, .run = &s00421, .csno = 384},
      {.name = "s00422", .id = &s00422_id, .run = &s00422, .csno = 385},
      {.name = "s00423", .id = &s00423_id, .run = &s00423, .csno = 386},
      {.name = "s00424", .id = &s00424_id, .run = &s00424, .csno = 387},
      {.name = "s00425", .id = &s00425_id, .run = &s00425, .csno = 388},
      {.name = "s00426", .id = &s00426_id, .run = &s00426, .csno = 389},
  };
  return {rows, {}};
}

}  // namespace voskuv7_dv
