// Submatrices of block m00069: E_CNTtotr, E_CNTpinv, E_CNTendwr, E_CNTkb
// (rows r of set 1, values with X = c00198(r) * 0.01), E_pebfactreal(k:S11,
// r:S1) and E_qfobxw(r:S1) (E_pefactreal, E_qp and E_qg have library
// submatrices only). pds, tx, txs and amdstwist merge their terms; pop of
// E_CNTendwr sums in binary64.
#include "model/voskuv7-dv/submatrix_rows_2.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

float x_of(const frame::view<float, 1>& c198, I r) { return mul32(c198(r), 0.01f); }

// One entry per row r on column col(r): value(r).
template <class Col, class Make>
void one_per_row(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, Col&& col,
                 Make&& make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto value = make();
    rows(rw, 1, [&](I r) { rw.add(col(r), value(r)); });
  });
}
I own_r(I r) { return r; }

// pds and tx of E_CNTtotr: c00627(c, r) on (c, r); for pds X * c00030(m, r)
// subtracted on (T(m), r); X * c00027(c, t, r) added on (c, t).
void totr(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, bool vst) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27);
    const auto c198 = c1(198);
    const auto c627 = view_of(coef::c00627);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I r) {
      const float x = x_of(c198, r);
      for (I c = 1; c <= n2; ++c) rw.add_first(c21(c, r), c627(c, r));
      if (vst) {
        const auto c30 = view_of(coef::c00030);
        for (I m = 1; m <= n3; ++m) rw.merge_minus(c21(sm::at(1, m), r), mul32(x, c30(m, r)));
      }
      for (I t = 1; t <= n1; ++t)
        for (I c = 1; c <= n2; ++c) rw.merge(c21(c, t), mul32(x, c27(c, t, r)));
    });
  });
}

// Rows r, t outer and c inner: value(c, t, r) on col(c, t, r).
template <class Col, class Make>
void by_t_c(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, Col&& col,
            Make&& make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto value = make();
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      for (I t = 1; t <= n1; ++t)
        for (I c = 1; c <= n2; ++c) rw.add(col(c, t, r), value(c, t, r));
    });
  });
}
I col_ct(I c, I t, I) { return c21(c, t); }
I col_crt(I c, I t, I r) { return c211(c, r, t); }

}  // namespace

// ---- E_CNTtotr ----

void s01983(frame::submatrix_context& ctx) { totr(s01983_id, s01983_at, ctx, true); }

// pt: X * c00199(m, r) on m.
void s01984(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01984_id, s01984_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c198 = c1(198);
    const auto c199 = view_of(coef::c00199);
    const I n3 = sz(3);
    rows(rw, 1, [&](I r) {
      const float x = x_of(c198, r);
      for (I m = 1; m <= n3; ++m) rw.add(m, mul32(x, c199(m, r)));
    });
  });
}

void s01985(frame::submatrix_context& ctx) { totr(s01985_id, s01985_at, ctx, false); }

// txs: -(X * c00027(c, r, t)) on (c, r, t), then X * c00027(c, t, r) added on (c, t, r).
void s01986(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01986_id, s01986_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27);
    const auto c198 = c1(198);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = x_of(c198, r);
      for (I t = 1; t <= n1; ++t)
        for (I c = 1; c <= n2; ++c) rw.add_first(c211(c, r, t), neg32(mul32(x, c27(c, r, t))));
      for (I t = 1; t <= n1; ++t)
        for (I c = 1; c <= n2; ++c) rw.merge(c211(c, t, r), mul32(x, c27(c, t, r)));
    });
  });
}

// ---- E_CNTpinv ----

// psave: X * c00024(r).
void s01989(frame::submatrix_context& ctx) {
  one_per_row(s01989_id, s01989_at, ctx, own_r, [] {
    const auto c24 = c1(24), c198 = c1(198);
    return [=](I r) { return mul32(x_of(c198, r), c24(r)); };
  });
}

// pinv: -(X * c00066(r)).
void s01990(frame::submatrix_context& ctx) {
  one_per_row(s01990_id, s01990_at, ctx, own_r, [] {
    const auto c66 = c1(66), c198 = c1(198);
    return [=](I r) { return neg32(mul32(x_of(c198, r), c66(r))); };
  });
}

// pxwwld: -((c00024(r) - c00066(r)) * X), every row on column 1.
void s01991(frame::submatrix_context& ctx) {
  one_per_row(
      s01991_id, s01991_at, ctx, [](I) { return 1; },
      [] {
        const auto c24 = c1(24), c66 = c1(66), c198 = c1(198);
        return [=](I r) { return neg32(mul32(sub32(c24(r), c66(r)), x_of(c198, r))); };
      });
}

// ---- E_CNTendwr ----

// qes(e, j, r), j outer: -(X * c00007(e, j, r)).
void s01993(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01993_id, s01993_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c7 = view_of(coef::c00007);
    const auto c198 = c1(198);
    const I n5 = sz(5), n6 = sz(6);
    rows(rw, 1, [&](I r) {
      const float x = x_of(c198, r);
      for (I j = 1; j <= n5; ++j)
        for (I e = 1; e <= n6; ++e) rw.add(x_k_r(e, 6, j, r), neg32(mul32(x, c7(e, j, r))));
    });
  });
}

namespace {
// kb of E_CNTendwr and E_CNTkb: X * c00025(r).
void kb_vdep(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx) {
  one_per_row(id, at, ctx, own_r, [] {
    const auto c25 = c1(25), c198 = c1(198);
    return [=](I r) { return mul32(x_of(c198, r), c25(r)); };
  });
}
}  // namespace

void s01994(frame::submatrix_context& ctx) { kb_vdep(s01994_id, s01994_at, ctx); }

// pop: -(X * (c00025(r) - sum over j, e of c00007(e, j, r))): per j an inner
// binary64 sum from 0 subtracting each c00007, the inner sums added to an
// outer one from 0, c00025 added, times X widened, rounded once, negated.
void s01995(frame::submatrix_context& ctx) {
  one_per_row(s01995_id, s01995_at, ctx, own_r, [] {
    const auto c7 = view_of(coef::c00007);
    const auto c25 = c1(25), c198 = c1(198);
    return [=](I r) {
      const float f = x_of(c198, r);
      const I n5 = sz(5), n6 = sz(6);
      frame::sum64 outer;
      for (I j = 1; j <= n5; ++j) {
        frame::sum64 inner;
        for (I e = 1; e <= n6; ++e) inner.sub(c7(e, j, r));
        outer.add(inner.value());
      }
      return neg32(r32(frame::mul64(frame::add64(outer.value(), w64(c25(r))), w64(f))));
    };
  });
}

// ---- E_CNTkb ----

void s01997(frame::submatrix_context& ctx) { kb_vdep(s01997_id, s01997_at, ctx); }

// pop: -(X * c00025(r)).
void s01998(frame::submatrix_context& ctx) {
  one_per_row(s01998_id, s01998_at, ctx, own_r, [] {
    const auto c25 = c1(25), c198 = c1(198);
    return [=](I r) { return neg32(mul32(x_of(c198, r), c25(r))); };
  });
}

// ---- E_pebfactreal ----

// Row k + N11 * (r - 1): -c00283(k, j, r) on (P10(k), j, r), j of set 5.
void s02003(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02003_id, s02003_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c283 = view_of(coef::c00283);
    const I n5 = sz(5);
    rows(rw, 11, 1, [&](I k, I r) {
      const I p = sm::at(10, k);
      for (I j = 1; j <= n5; ++j) rw.add(x_k_r(p, 6, j, r), neg32(c283(k, j, r)));
    });
  });
}

// ---- E_qfobxw: c00027(c, r, t), c00116(c, t) ----

// pms: -(c00027 * c00116) on (c, t).
void s02011(frame::submatrix_context& ctx) {
  by_t_c(s02011_id, s02011_at, ctx, col_ct, [] {
    const auto c27 = c3(27);
    const auto c116 = view_of(coef::c00116);
    return [=](I c, I t, I r) { return neg32(mul32(c27(c, r, t), c116(c, t))); };
  });
}

// ams: -((c00116 - 1) * c00027) on (c, r, t).
void s02013(frame::submatrix_context& ctx) {
  by_t_c(s02013_id, s02013_at, ctx, col_crt, [] {
    const auto c27 = c3(27);
    const auto c116 = view_of(coef::c00116);
    return [=](I c, I t, I r) { return neg32(mul32(sub32(c116(c, t), 1.0f), c27(c, r, t))); };
  });
}

// amdstwist: -c00027(c, r, t) on (c, r, t), then c00027(c, r, u) * c00886(c, u) *
// c00029(c, v, u) added on (c, v, u), u outer, v, c inner.
void s02014(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02014_id, s02014_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27), c29 = c3(29);
    const auto c886 = view_of(coef::c00886);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      for (I t = 1; t <= n1; ++t)
        for (I c = 1; c <= n2; ++c) rw.add_first(c211(c, r, t), neg32(c27(c, r, t)));
      for (I u = 1; u <= n1; ++u)
        for (I v = 1; v <= n1; ++v)
          for (I c = 1; c <= n2; ++c) rw.merge(c211(c, v, u), mul32(mul32(c27(c, r, u), c886(c, u)), c29(c, v, u)));
    });
  });
}

// atm(P1(m)): c00574(m, r).
void s02016(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02016_id, s02016_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c574 = view_of(coef::c00574);
    const I n3 = sz(3);
    rows(rw, 1, [&](I r) {
      for (I m = 1; m <= n3; ++m) rw.add(sm::at(1, m), c574(m, r));
    });
  });
}

// atall(m, c, r, t): -(c00027 * c00116 * c00132(c, r, t) * c00123(m, c, r, t)),
// the first three once per (t, c).
void s02020(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02020_id, s02020_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c27 = c3(27), c132 = c3(132);
    const auto c116 = view_of(coef::c00116);
    const auto c123 = view_of(coef::c00123);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I r) {
      for (I t = 1; t <= n1; ++t)
        for (I c = 1; c <= n2; ++c) {
          const float p = mul32(mul32(c27(c, r, t), c116(c, t)), c132(c, r, t));
          for (I m = 1; m <= n3; ++m) rw.add(c3211(m, c, r, t), neg32(mul32(p, c123(m, c, r, t))));
        }
    });
  });
}

// txs: c00027 * c00116 * c00131(c, r, t) on (c, r, t).
void s02022(frame::submatrix_context& ctx) {
  by_t_c(s02022_id, s02022_at, ctx, col_crt, [] {
    const auto c27 = c3(27), c131 = c3(131);
    const auto c116 = view_of(coef::c00116);
    return [=](I c, I t, I r) { return mul32(mul32(c27(c, r, t), c116(c, t)), c131(c, r, t)); };
  });
}

// tm: c00027 * c00116 on (c, t); tms: the same on (c, r, t).
void s02023(frame::submatrix_context& ctx) {
  by_t_c(s02023_id, s02023_at, ctx, col_ct, [] {
    const auto c27 = c3(27);
    const auto c116 = view_of(coef::c00116);
    return [=](I c, I t, I r) { return mul32(c27(c, r, t), c116(c, t)); };
  });
}
void s02024(frame::submatrix_context& ctx) {
  by_t_c(s02024_id, s02024_at, ctx, col_crt, [] {
    const auto c27 = c3(27);
    const auto c116 = view_of(coef::c00116);
    return [=](I c, I t, I r) { return mul32(c27(c, r, t), c116(c, t)); };
  });
}

}  // namespace voskuv7_dv
