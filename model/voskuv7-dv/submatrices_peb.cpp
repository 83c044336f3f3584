// Submatrices of equation E_peb(i:S6, j:S5, r:S1), block m00051. po, ao,
// ava and afetwist walk the rows in component order; the others walk r, i,
// then j innermost, each row still once. The three-term routines (peb,
// afecom, afeall, afecomreg, tfe) merge their terms on shared columns; the
// subset terms (subsets 34 and 36) stand only where the map entry equals
// the row's i (64-bit comparison), 0 elsewhere. afetwist, afelab and
// afendwxc add in binary64 and round once.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

bool hits(I ss, I e, I i) { return frame::map(ss, e) == static_cast<std::int64_t>(i); }

// The component (x, j, r) of a variable over (Sx, S5, S1).
I x_set_j_r(I x, I xset, I j, I r) { return x + sz(xset) * ((j - 1) + sz(5) * (r - 1)); }

// Rows walked r, i, j (j innermost).
template <class Terms>
void rows_by_j(frame::row_builder& rw, Terms&& terms) {
  const I n1 = sz(1), n5 = sz(5), n6 = sz(6);
  for (I r = 1; r <= n1; ++r)
    for (I i = 1; i <= n6; ++i)
      for (I j = 1; j <= n5; ++j) {
        rw.set_row(i + n6 * ((j - 1) + n5 * (r - 1)));
        terms(i, j, r);
        rw.hand_over();
      }
}

// D(i,j,r) = c00318(j,i,r) - c00319(i) * c00072(j,r).
struct peb_d_arrays {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 3> c318 = view_of(coef::c00318);
  frame::view<float, 1> c319 = view_of(coef::c00319);
  float d(I i, I j, I r) const { return sub32(c318(j, i, r), mul32(c319(i), c72(j, r))); }
};

// The three-term routines: full(x, i, j, r) over x of S6 on col(x, j, r),
// and the subset terms over sets 17 and 18 on col(M(e), j, r) with
// subset(i, j, r) where the entry hits i, else 0; `subsets_first` puts the
// subset terms before the full term.
template <class Col, class Full, class Subset>
void three_terms(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                 bool subsets_first, Col&& col, Full&& full, Subset&& subset) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const peb_d_arrays a;
    const auto c77 = view_of(coef::c00077);
    const auto c80 = view_of(coef::c00080);
    const I n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows_by_j(rw, [&](I i, I j, I r) {
      const float d = a.d(i, j, r);
      const auto subset_terms = [&](bool first_term) {
        for (I e = 1; e <= n17; ++e) {
          const float v = hits(34, e, i) ? subset(c77(j, r)) : 0.0f;
          if (first_term) {
            rw.add_first(col(at(34, e), j, r), v);
          } else {
            rw.merge(col(at(34, e), j, r), v);
          }
        }
        for (I e = 1; e <= n18; ++e) rw.merge(col(at(36, e), j, r), hits(36, e, i) ? subset(c77(j, r)) : 0.0f);
      };
      if (subsets_first) subset_terms(true);
      for (I x = 1; x <= n6; ++x) {
        const float v = full(c80(x, j, r), d);
        if (subsets_first) {
          rw.merge(col(x, j, r), v);
        } else {
          rw.add_first(col(x, j, r), v);
        }
      }
      if (!subsets_first) subset_terms(false);
    });
  });
}

// c00072 and c00319, all that po, ao and ava read.
struct price_arrays {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 1> c319 = view_of(coef::c00319);
};

// Rows in component order with one entry on (j, r).
template <class Value>
void component_rows(frame::row_builder& rw, Value&& value) {
  rows(rw, 6, 5, 1, [&](I i, I j, I r) { rw.add(j + sz(5) * (r - 1), value(i, j, r)); });
}

// c(j,i,r) - D * f(j,r) on column col(j, r), rows r, i, j.
template <class Col>
void less_d_rows(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx, I c_csno,
                 I f_csno, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const peb_d_arrays a;
    const auto c = coefficient<3>(c_csno, {5, 6, 1});
    const auto f = coefficient<2>(f_csno, {5, 1});
    rows_by_j(rw, [&](I i, I j, I r) { rw.add(col(j, r), sub32(c(j, i, r), mul32(a.d(i, j, r), f(j, r)))); });
  });
}

// afelab and afendwxc: for e of `eset` (subset `ess`): P = -(coef(j,e,r) *
// D); S34 and S36 add c00077(j,r) - 1 over the elements of sets 17 and 18
// that hit i, when Mess(e) = i; (S34 + P) + S36 in binary64.
void subset_sums(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                 I eset, I ess, I coef_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const peb_d_arrays a;
    const auto c77 = view_of(coef::c00077);
    const auto coef = coefficient<3>(coef_csno, {5, eset, 1});
    const I ne = sz(eset), n17 = sz(17), n18 = sz(18);
    rows_by_j(rw, [&](I i, I j, I r) {
      const float d = a.d(i, j, r);
      const float g = sub32(c77(j, r), 1.0f);
      for (I e = 1; e <= ne; ++e) {
        const bool own = hits(ess, e, i);
        frame::sum64 s34, s36;
        for (I k = 1; k <= n17; ++k) s34.add(own && hits(34, k, i) ? g : 0.0f);
        for (I k = 1; k <= n18; ++k) s36.add(own && hits(36, k, i) ? g : 0.0f);
        const float p = neg32(mul32(coef(j, e, r), d));
        rw.add(x_set_j_r(e, eset, j, r), r32(frame::add64(frame::add64(s34.value(), w64(p)), s36.value())));
      }
    });
  });
}

I by_x_j_r(I x, I j, I r) { return x_set_j_r(x, 6, j, r); }

}  // namespace

// peb: subset terms -c00077(j,r) first, then c00080(x,j,r) * D.
void s01254(frame::submatrix_context& ctx) {
  three_terms(
      s01254_id, s01254_at, ctx, true, by_x_j_r, [](float c80, float d) { return mul32(c80, d); },
      [](float c77) { return neg32(c77); });
}

// po(j,r): c00319(i) * c00072(j,r); ao and ava: (c00072(j,r) - 1) * c00319(i).
void s01255(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01255_id, s01255_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const price_arrays a;
    component_rows(rw, [&](I i, I j, I r) { return mul32(a.c319(i), a.c72(j, r)); });
  });
}
void s01257(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01257_id, s01257_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const price_arrays a;
    component_rows(rw, [&](I i, I j, I r) { return mul32(sub32(a.c72(j, r), 1.0f), a.c319(i)); });
  });
}
void s01258(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01258_id, s01258_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const price_arrays a;
    component_rows(rw, [&](I i, I j, I r) { return mul32(sub32(a.c72(j, r), 1.0f), a.c319(i)); });
  });
}

// afetwist(e,j,r), e of S17: δ + c00031(M35(e),j,r) * (c00320(i) *
// c00885(j,r)), δ = 1 where M34(e) = i; the sum in binary64.
void s01259(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01259_id, s01259_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c320 = view_of(coef::c00320);
    const auto c885 = view_of(coef::c00885);
    const I n17 = sz(17);
    rows(rw, 6, 5, 1, [&](I i, I j, I r) {
      const float inner = mul32(c320(i), c885(j, r));
      for (I e = 1; e <= n17; ++e) {
        const double delta = hits(34, e, i) ? 1.0 : 0.0;
        rw.add(x_set_j_r(e, 17, j, r), r32(frame::add64(delta, w64(mul32(c31(at(35, e), j, r), inner)))));
      }
    });
  });
}

// afecom(x), afeall(x,j,r), afecomreg(x,r): -(c00080(x,j,r) * D) first,
// then the subset terms c00077(j,r) - 1.
void s01260(frame::submatrix_context& ctx) {
  three_terms(
      s01260_id, s01260_at, ctx, false, [](I x, I, I) { return x; },
      [](float c80, float d) { return neg32(mul32(c80, d)); }, [](float c77) { return sub32(c77, 1.0f); });
}
void s01263(frame::submatrix_context& ctx) {
  three_terms(
      s01263_id, s01263_at, ctx, false, by_x_j_r, [](float c80, float d) { return neg32(mul32(c80, d)); },
      [](float c77) { return sub32(c77, 1.0f); });
}
void s01264(frame::submatrix_context& ctx) {
  three_terms(
      s01264_id, s01264_at, ctx, false, [](I x, I, I r) { return x + sz(6) * (r - 1); },
      [](float c80, float d) { return neg32(mul32(c80, d)); }, [](float c77) { return sub32(c77, 1.0f); });
}

// afesec(j), afereg(r): c00679(j,i,r) - D * c00666(j,r).
void s01261(frame::submatrix_context& ctx) { less_d_rows(s01261_id, s01261_at, ctx, 679, 666, [](I j, I) { return j; }); }
void s01262(frame::submatrix_context& ctx) { less_d_rows(s01262_id, s01262_at, ctx, 679, 666, [](I, I r) { return r; }); }

// afelab(e,j,r) over S14 (subset 22); afendwxc(e,j,r) over S15 (subset 25).
void s01265(frame::submatrix_context& ctx) { subset_sums(s01265_id, s01265_at, ctx, 14, 22, 667); }
void s01268(frame::submatrix_context& ctx) { subset_sums(s01268_id, s01268_at, ctx, 15, 25, 669); }

// afelabact(j,r), afelabreg(r): c00680(j,i,r) - D * c00668(j,r).
void s01266(frame::submatrix_context& ctx) {
  less_d_rows(s01266_id, s01266_at, ctx, 680, 668, [](I j, I r) { return j + sz(5) * (r - 1); });
}
void s01267(frame::submatrix_context& ctx) { less_d_rows(s01267_id, s01267_at, ctx, 680, 668, [](I, I r) { return r; }); }

// afendwxcact(j,r), afendwxcreg(r): c00681(j,i,r) - D * c00670(j,r).
void s01269(frame::submatrix_context& ctx) {
  less_d_rows(s01269_id, s01269_at, ctx, 681, 670, [](I j, I r) { return j + sz(5) * (r - 1); });
}
void s01270(frame::submatrix_context& ctx) { less_d_rows(s01270_id, s01270_at, ctx, 681, 670, [](I, I r) { return r; }); }

// tfe: c00080(x,j,r) * D first, then the subset terms -c00077(j,r).
void s01271(frame::submatrix_context& ctx) {
  three_terms(
      s01271_id, s01271_at, ctx, false, by_x_j_r, [](float c80, float d) { return mul32(c80, d); },
      [](float c77) { return neg32(c77); });
}

}  // namespace voskuv7_dv
