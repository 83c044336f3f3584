// The term walks that the GDP equations E_vgdp, E_pgdp and E_qgdp share: for
// a row i of set 1, a term over (j of S2, k of S1), k outer, on the columns
// of a variable over (S2, S1) or (S2, S1, S1) tied to the row in one of its
// set-1 places. The first term of a routine opens its columns (add_first),
// later terms merge.
#pragma once

#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv::gdp {

using sm::I;

enum class opens : bool { no, yes };

inline void put(frame::row_builder& rw, opens o, I col, float v) {
  if (o == opens::yes) {
    rw.add_first(col, v);
  } else {
    rw.merge(col, v);
  }
}

// For k of S1 (outer) and j of S2 (inner): value(j, k) on col(j, k).
template <class Col, class Value>
void over_j_k(frame::row_builder& rw, opens o, Col&& col, Value&& value) {
  const I n1 = sm::sz(1), n2 = sm::sz(2);
  for (I k = 1; k <= n1; ++k)
    for (I j = 1; j <= n2; ++j) put(rw, o, col(j, k), value(j, k));
}

// For j of S2: value(j) on col(j).
template <class Col, class Value>
void over_j(frame::row_builder& rw, opens o, Col&& col, Value&& value) {
  const I n2 = sm::sz(2);
  for (I j = 1; j <= n2; ++j) put(rw, o, col(j), value(j));
}

// For n of S3: value(n) on the column map1(n) + offset.
template <class Value>
void over_map1(frame::row_builder& rw, opens o, I offset, Value&& value) {
  const I n3 = sm::sz(3);
  for (I n = 1; n <= n3; ++n) put(rw, o, sm::at(1, n) + offset, value(n));
}

// For k of S1, j of S2 (p(j, k) formed once), n of S3: value(n, j, k, p)
// on col(n, j, k).
template <class P, class Col, class Value>
void over_n_j_k(frame::row_builder& rw, opens o, P&& p, Col&& col, Value&& value) {
  const I n1 = sm::sz(1), n2 = sm::sz(2), n3 = sm::sz(3);
  for (I k = 1; k <= n1; ++k)
    for (I j = 1; j <= n2; ++j) {
      const auto pk = p(j, k);
      for (I n = 1; n <= n3; ++n) put(rw, o, col(n, j, k), value(n, j, k, pk));
    }
}

// ams: -((c00116(j,k) - 1) * c00027(j,i,k)) on (j,i,k), then
// (c00116(j,i) - 1) * c00028(j,k,i) on (j,k,i).
inline void ams(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = view_of(coef::c00027);
    const auto c28 = view_of(coef::c00028);
    const auto c116 = view_of(coef::c00116);
    sm::rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, [&](I j, I k) { return sm::c211(j, i, k); },
               [&](I j, I k) { return sm::neg32(sm::mul32(sm::sub32(c116(j, k), 1.0f), c27(j, i, k))); });
      over_j_k(rw, opens::no, [&](I j, I k) { return sm::c211(j, k, i); },
               [&](I j, I k) { return sm::mul32(sm::sub32(c116(j, i), 1.0f), c28(j, k, i)); });
    });
  });
}

// amdstwist: -c00027(j,i,k) on (j,i,k); ((c00510(j,i) * c00886(j,i)) *
// c00029(j,k,i)) + c00028(j,k,i) on (j,k,i); then for l, k, j
// (c00027(j,i,l) * c00886(j,l)) * c00029(j,k,l) on (j,k,l), every column.
inline void amdstwist(const frame::identity& id, const frame::submatrix_counts& counts,
                      frame::submatrix_context& ctx) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = view_of(coef::c00027);
    const auto c28 = view_of(coef::c00028);
    const auto c29 = view_of(coef::c00029);
    const auto c510 = view_of(coef::c00510);
    const auto c886 = view_of(coef::c00886);
    const I n1 = sm::sz(1);
    sm::rows(rw, 1, [&](I i) {
      over_j_k(rw, opens::yes, [&](I j, I k) { return sm::c211(j, i, k); },
               [&](I j, I k) { return sm::neg32(c27(j, i, k)); });
      over_j_k(rw, opens::no, [&](I j, I k) { return sm::c211(j, k, i); }, [&](I j, I k) {
        return sm::add32(sm::mul32(sm::mul32(c510(j, i), c886(j, i)), c29(j, k, i)), c28(j, k, i));
      });
      for (I l = 1; l <= n1; ++l) {
        over_j_k(rw, opens::no, [&](I j, I k) { return sm::c211(j, k, l); },
                 [&](I j, I k) { return sm::mul32(sm::mul32(c27(j, i, l), c886(j, l)), c29(j, k, l)); });
      }
    });
  });
}

// atm: value(n, i) on map1(n) for n of S3, single-list.
template <class Value>
void atm(frame::row_builder& rw, Value&& value) {
  const I n3 = sm::sz(3);
  sm::rows(rw, 1, [&](I i) {
    for (I n = 1; n <= n3; ++n) rw.add(sm::at(1, n), value(n, i));
  });
}

// ats and atd: first(k, i) on k for k of S1 together with own(i) on i, in
// the order the routine gives.
template <class Own, class Each>
void own_then_each(frame::row_builder& rw, Own&& own, Each&& each) {
  const I n1 = sm::sz(1);
  sm::rows(rw, 1, [&](I i) {
    rw.add_first(i, own(i));
    for (I k = 1; k <= n1; ++k) rw.merge(k, each(k, i));
  });
}
template <class Each, class Own>
void each_then_own(frame::row_builder& rw, Each&& each, Own&& own) {
  const I n1 = sm::sz(1);
  sm::rows(rw, 1, [&](I i) {
    for (I k = 1; k <= n1; ++k) rw.add_first(k, each(k, i));
    rw.merge(i, own(i));
  });
}

}  // namespace voskuv7_dv::gdp
