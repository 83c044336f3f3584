// What the submatrix routines of blocks m00067 to m00075 share beyond
// submatrix_rows.h: their tables' header, the columns of variables over
// (Sx, S5, S1), and the three-term walk of the routines that put a term over
// set 6 and terms through subsets 34 (set 17) and 36 (set 18) on the
// columns of one row.
#pragma once

#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/submatrix_tables_m00067_m00075.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv::sm {

// Component (x, k, r) of a variable over (Sx, S5, S1), first index fastest.
inline I x_k_r(I x, I xset, I k, I r) { return x + sz(xset) * ((k - 1) + sz(5) * (r - 1)); }
// Component (k, r) of a variable over (S5, S1).
inline I k_r(I k, I r) { return k + sz(5) * (r - 1); }
// Column k of a row (k, r): the row's own element.
inline I own_k(I k, I) { return k; }

// Coefficient `csno` over (S46, S1) and over (S46, S45).
inline frame::view<float, 2> k_i(I csno) { return coefficient<2>(csno, {46, 1}); }
inline frame::view<float, 2> k_j(I csno) { return coefficient<2>(csno, {46, 45}); }

// How a term enters a merging row: the first term opens its columns, a
// later one merges onto them.
enum class term { opens, merges };

inline void put(frame::row_builder &rw, term t, I col, float v) {
  if (t == term::opens) {
    rw.add_first(col, v);
  } else {
    rw.merge(col, v);
  }
}

// Term over set 6 within each k of set 5 (k outer, i inner): value(i, k)
// on column base(i, k).
template <class Col, class Value>
void over_k_i(frame::row_builder &rw, term t, Col &&col, Value &&value) {
  const I n5 = sz(5), n6 = sz(6);
  for (I k = 1; k <= n5; ++k)
    for (I i = 1; i <= n6; ++i) put(rw, t, col(i, k), value(i, k));
}

// Term over the elements m of set `mset` (17 or 18) through subset `ss`
// (34 or 36), k of set 5 inner: value(m, k) on column col(map(m), k).
template <class Col, class Value>
void over_m_k(frame::row_builder &rw, term t, I mset, I ss, Col &&col, Value &&value) {
  const I nm = sz(mset), n5 = sz(5);
  for (I m = 1; m <= nm; ++m) {
    const I p = at(ss, m);
    for (I k = 1; k <= n5; ++k) put(rw, t, col(p, k), value(m, k));
  }
}

// Term over the elements m of set `mset` alone: value(m) on col(map(m)).
template <class Col, class Value>
void over_m(frame::row_builder &rw, term t, I mset, I ss, Col &&col, Value &&value) {
  const I nm = sz(mset);
  for (I m = 1; m <= nm; ++m) put(rw, t, col(at(ss, m)), value(m));
}

}  // namespace voskuv7_dv::sm

namespace voskuv7_dv::sm::muv {

// The one-row equations over sets 45 (j, H = its subset-90 position in set
// 1) and 46 (k, K = its subset-91 position in set 2): the loops of their
// routines, each point's column and value handed to `put`.

// j outer, k inner: put(j, k, H, K).
template <class Put>
void over_j_k(Put &&put) {
  const I n45 = sz(45), n46 = sz(46);
  for (I j = 1; j <= n45; ++j) {
    const I h = at(90, j);
    for (I k = 1; k <= n46; ++k) put(j, k, h, at(91, k));
  }
}

// i of set 1 outer, k inner: put(i, k, K).
template <class Put>
void over_i_k(Put &&put) {
  const I n1 = sz(1), n46 = sz(46);
  for (I i = 1; i <= n1; ++i)
    for (I k = 1; k <= n46; ++k) put(i, k, at(91, k));
}

// i of set 1, j, then k innermost: put(i, j, k, H, K).
template <class Put>
void over_i_j_k(Put &&put) {
  const I n1 = sz(1), n45 = sz(45), n46 = sz(46);
  for (I i = 1; i <= n1; ++i)
    for (I j = 1; j <= n45; ++j) {
      const I h = at(90, j);
      for (I k = 1; k <= n46; ++k) put(i, j, k, h, at(91, k));
    }
}

// i, h of set 1, then k innermost: put(i, h, k, K).
template <class Put>
void over_i_h_k(Put &&put) {
  const I n1 = sz(1), n46 = sz(46);
  for (I i = 1; i <= n1; ++i)
    for (I h = 1; h <= n1; ++h)
      for (I k = 1; k <= n46; ++k) put(i, h, k, at(91, k));
}

// A one-row routine: `fill` adds the row's entries, the row goes over once.
template <class Fill>
void one_row(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx, Fill &&fill) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    fill(rw);
    rw.hand_over();
  });
}

}  // namespace voskuv7_dv::sm::muv

namespace voskuv7_dv::sm {

// The per-row factors of E_pfactor and E_qfactor, binary32 left to right:
// A(r) = 0.5 * c00807(r) * c00297(r) * c00812(r), B(r) = 0.5 * c00812(r);
// U(k, r) = c00358(k, r) - c00359(k, r) * c00072(k, r) for the routines that
// read c00358 (E_qfactor writes K(r) for A(r), H(r) = c00812(r) * 0.5 for
// B(r) and W(k, r) for U(k, r): the same values).
struct factor_rows {
  frame::view<float, 1> c297 = view_of(coef::c00297);
  frame::view<float, 1> c807 = view_of(coef::c00807);
  frame::view<float, 1> c812 = view_of(coef::c00812);
  float a(I r) const { return mul32(mul32(mul32(0.5f, c807(r)), c297(r)), c812(r)); }
  float b(I r) const { return mul32(0.5f, c812(r)); }
};
struct factor_u {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c358 = view_of(coef::c00358);
  frame::view<float, 2> c359 = view_of(coef::c00359);
  float operator()(I k, I r) const { return sub32(c358(k, r), mul32(c359(k, r), c72(k, r))); }
};

}  // namespace voskuv7_dv::sm
