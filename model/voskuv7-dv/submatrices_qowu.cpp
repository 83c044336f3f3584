// Submatrices of equation E_qowu(r:S2), block m00064. The members over
// (S5, S1) read c00031 at m14(r), the element of set 13 that r stands for
// under subset 14; D(j,k) = (c00072(j,k) * V) - (V * c00074(j,k)) with
// V = c00031(m14(r),j,k) is formed once per (k, j). The two-term members
// merge their second term onto the first's columns.
#include "model/voskuv7-dv/submatrix_rows_m00063_m00066.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Term 1 on (r,k): own(r,k); term 2, k outer, c inner, on (c,k): cross(r,c,k).
void own_and_cross(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                   std::int32_t own_csno, std::int32_t cross_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto own = coefficient<2>(own_csno, {2, 1});
    const auto cross = coefficient<3>(cross_csno, {2, 2, 1});
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 2, [&](I r) {
      for (I k = 1; k <= n1; ++k) rw.add_first(c21(r, k), own(r, k));
      for (I k = 1; k <= n1; ++k)
        for (I c = 1; c <= n2; ++c) rw.merge(c21(c, k), cross(r, c, k));
    });
  });
}

// Rows r of set 2, each (k, j) of (S1, S5), j inner: term(r, m14(r), j, k).
template <class Term>
void by_activity_owu(frame::row_builder& rw, Term&& term) {
  const I n1 = sz(1), n5 = sz(5);
  rows(rw, 2, [&](I r) {
    const I m = at(14, r);
    for (I k = 1; k <= n1; ++k)
      for (I j = 1; j <= n5; ++j) term(r, m, j, k);
  });
}

// -((c00072(j,k) - 1) * c00031(m14(r),j,k)), ao's and aintall's value.
void output_less_one(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c72 = view_of(coef::c00072);
    by_activity_owu(rw, [&](I, I m, I j, I k) { rw.add(c51(j, k), neg32(mul32(sub32(c72(j, k), 1.0f), c31(m, j, k)))); });
  });
}

// The arrays of the intermediate-input members and D(j,k).
struct input_arrays {
  frame::view<float, 3> c31 = view_of(coef::c00031);
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c74 = view_of(coef::c00074);
  frame::view<float, 3> c76 = view_of(coef::c00076);
  float d(I m, I j, I k) const { return sub32(mul32(c72(j, k), c31(m, j, k)), mul32(c31(m, j, k), c74(j, k))); }
};

// The component (i, j, k) of a variable over (S2, S5, S1).
I c251(I i, I j, I k) { return cx51(sz(2), i, j, k); }

// tfd and tfm: term 1, k, j, then i inner, first(i, j, k, D); term 2, k
// then j, second(m, j, k) merged onto (r, j, k).
template <class First, class Second>
void input_taxes(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                 First&& first, Second&& second) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const input_arrays x;
    const auto c81 = view_of(coef::c00081);
    const I n1 = sz(1), n2 = sz(2), n5 = sz(5);
    rows(rw, 2, [&](I r) {
      const I m = at(14, r);
      for (I k = 1; k <= n1; ++k) {
        for (I j = 1; j <= n5; ++j) {
          const float d = x.d(m, j, k);
          for (I i = 1; i <= n2; ++i) rw.add_first(c251(i, j, k), first(x, c81, i, j, k, d));
        }
      }
      for (I k = 1; k <= n1; ++k)
        for (I j = 1; j <= n5; ++j) rw.merge(c251(r, j, k), second(x, c81, r, m, j, k));
    });
  });
}

}  // namespace

// pds(r,k) and pms(r,k): c00431(r,k) + c00646(r,r,k); c00611 and c00647.
void s01748(frame::submatrix_context& ctx) { own_and_cross(s01748_id, s01748_at, ctx, 431, 646); }
void s01749(frame::submatrix_context& ctx) { own_and_cross(s01749_id, s01749_at, ctx, 611, 647); }

// po(j,k): -(c00031(m14(r),j,k) * c00072(j,k)).
void s01750(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01750_id, s01750_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c72 = view_of(coef::c00072);
    by_activity_owu(rw, [&](I, I m, I j, I k) { rw.add(c51(j, k), neg32(mul32(c31(m, j, k), c72(j, k)))); });
  });
}

// qo(j,k): -c00031(m14(r),j,k).
void s01751(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01751_id, s01751_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    by_activity_owu(rw, [&](I, I m, I j, I k) { rw.add(c51(j, k), neg32(c31(m, j, k))); });
  });
}

// ao(j,k) and aintall(j,k): the same values.
void s01752(frame::submatrix_context& ctx) { output_less_one(s01752_id, s01752_at, ctx); }
void s01759(frame::submatrix_context& ctx) { output_less_one(s01759_id, s01759_at, ctx); }

// afcom(c): c00648(r,c), then c00403(r) merged onto column r.
void s01753(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01753_id, s01753_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c403 = view_of(coef::c00403);
    const auto c648 = view_of(coef::c00648);
    const I n2 = sz(2);
    rows(rw, 2, [&](I r) {
      for (I c = 1; c <= n2; ++c) rw.add_first(c, c648(r, c));
      rw.merge(r, c403(r));
    });
  });
}

// afall(i,j,k): -(c00076(i,j,k) * D(j,k)); then -((c00074(j,k) - 1) *
// c00031(m14(r),j,k)) onto (r,j,k), the product subtracted.
void s01756(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01756_id, s01756_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const input_arrays x;
    const I n1 = sz(1), n2 = sz(2), n5 = sz(5);
    rows(rw, 2, [&](I r) {
      const I m = at(14, r);
      for (I k = 1; k <= n1; ++k) {
        for (I j = 1; j <= n5; ++j) {
          const float d = x.d(m, j, k);
          for (I i = 1; i <= n2; ++i) rw.add_first(c251(i, j, k), neg32(mul32(x.c76(i, j, k), d)));
        }
      }
      for (I k = 1; k <= n1; ++k)
        for (I j = 1; j <= n5; ++j) rw.merge_minus(c251(r, j, k), mul32(sub32(x.c74(j, k), 1.0f), x.c31(m, j, k)));
    });
  });
}

// tfd(i,j,k): (1 - c00081(i,j,k)) * (c00076(i,j,k) * D(j,k)); then
// (c00031(m14(r),j,k) * c00074(j,k)) * (1 - c00081(r,j,k)) onto (r,j,k).
void s01763(frame::submatrix_context& ctx) {
  input_taxes(
      s01763_id, s01763_at, ctx,
      [](const input_arrays& x, const frame::view<float, 3>& c81, I i, I j, I k, float d) {
        return mul32(sub32(1.0f, c81(i, j, k)), mul32(x.c76(i, j, k), d));
      },
      [](const input_arrays& x, const frame::view<float, 3>& c81, I r, I m, I j, I k) {
        return mul32(mul32(x.c31(m, j, k), x.c74(j, k)), sub32(1.0f, c81(r, j, k)));
      });
}

// tfm(i,j,k): (c00076(i,j,k) * D(j,k)) * c00081(i,j,k); then
// (c00031(m14(r),j,k) * c00074(j,k)) * c00081(r,j,k) onto (r,j,k).
void s01764(frame::submatrix_context& ctx) {
  input_taxes(
      s01764_id, s01764_at, ctx,
      [](const input_arrays& x, const frame::view<float, 3>& c81, I i, I j, I k, float d) {
        return mul32(mul32(x.c76(i, j, k), d), c81(i, j, k));
      },
      [](const input_arrays& x, const frame::view<float, 3>& c81, I r, I m, I j, I k) {
        return mul32(mul32(x.c31(m, j, k), x.c74(j, k)), c81(r, j, k));
      });
}

}  // namespace voskuv7_dv
