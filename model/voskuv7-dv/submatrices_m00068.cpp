// Submatrices of block m00068: E_CNTqxsr(r:S1) and E_CNTqmsr(r:S1). Every
// value but atm's carries X = c00198(r) * 0.01 and c00061(i, r, s) (E_CNTqxsr)
// or c00063(i, s, r) (E_CNTqmsr), s the summed element of set 1, outer to
// the element i of set 2. amdstwist of E_CNTqxsr merges its two terms.
#include "model/voskuv7-dv/submatrix_rows_2.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows r, s outer and i inner: value(i, s, r, x) on col(i, s, r), x =
// c00198(r) * 0.01; `make` builds the value function (its array views) once
// the routine runs.
template <class Col, class Make>
void by_s_i(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx, Col &&col,
            Make &&make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto value = make();
    const auto c198 = view_of(coef::c00198);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = mul32(c198(r), 0.01f);
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.add(col(i, s, r), value(i, s, r, x));
    });
  });
}

// atm(T(m)): c(m, r).
void atm_rows(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx, I csno) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c = coefficient<2>(csno, {3, 1});
    const I n3 = sz(3);
    rows(rw, 1, [&](I r) {
      for (I m = 1; m <= n3; ++m) rw.add(sm::at(1, m), c(m, r));
    });
  });
}

// atall: -(x * tax(i, ..) * c00116(i, own) * c00132(i, ..) * c00123(m, i, ..)),
// the first five once per (s, i); `own_first` for E_CNTqxsr, where the row r
// is the tax's second index.
void atall_rows(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx, I tax_no,
                bool own_first) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c198 = view_of(coef::c00198);
    const auto tax = c3(tax_no), c132 = c3(132);
    const auto c116 = view_of(coef::c00116);
    const auto c123 = view_of(coef::c00123);
    const I n1 = sz(1), n2 = sz(2), n3 = sz(3);
    rows(rw, 1, [&](I r) {
      const float x = mul32(c198(r), 0.01f);
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) {
          const I a = own_first ? r : s,
                  b = own_first ? s : r;  // (i, a, b) as the arrays index
          const float p = mul32(mul32(mul32(x, tax(i, a, b)), c116(i, own_first ? s : r)), c132(i, a, b));
          for (I m = 1; m <= n3; ++m) rw.add(c3211(m, i, a, b), neg32(mul32(p, c123(m, i, a, b))));
        }
    });
  });
}

I col_is(I i, I s, I) { return c21(i, s); }
I col_irs(I i, I s, I r) { return c211(i, r, s); }
I col_isr(I i, I s, I r) { return c211(i, s, r); }

}  // namespace

// ---- E_CNTqxsr: c00061(i, r, s), c00116(i, s) ----

// pms: -(X * c00061 * c00116) on (i, s).
void s01950(frame::submatrix_context &ctx) {
  by_s_i(s01950_id, s01950_at, ctx, col_is, [] {
    const auto c61 = c3(61);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return neg32(mul32(mul32(x, c61(i, r, s)), c116(i, s))); };
  });
}

// qms: -(X * c00061) on (i, s).
void s01952(frame::submatrix_context &ctx) {
  by_s_i(s01952_id, s01952_at, ctx, col_is, [] {
    const auto c61 = c3(61);
    return [=](I i, I s, I r, float x) { return neg32(mul32(x, c61(i, r, s))); };
  });
}

// ams: -((c00116 - 1) * (X * c00061)) on (i, r, s).
void s01953(frame::submatrix_context &ctx) {
  by_s_i(s01953_id, s01953_at, ctx, col_irs, [] {
    const auto c61 = c3(61);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return neg32(mul32(sub32(c116(i, s), 1.0f), mul32(x, c61(i, r, s)))); };
  });
}

// amdstwist: -(X * c00061(i, r, s)) on (i, r, s), then X * c00061(i, r, s) *
// c00886(i, s) * c00029(i, h, s) on (i, h, s), h of set 1 between s and i.
void s01954(frame::submatrix_context &ctx) {
  frame::run_submatrix(s01954_id, s01954_at, ctx, [&](frame::row_builder &rw, frame::eval &) {
    const auto c198 = view_of(coef::c00198);
    const auto c29 = c3(29), c61 = c3(61);
    const auto c886 = view_of(coef::c00886);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 1, [&](I r) {
      const float x = mul32(c198(r), 0.01f);
      for (I s = 1; s <= n1; ++s)
        for (I i = 1; i <= n2; ++i) rw.add_first(c211(i, r, s), neg32(mul32(x, c61(i, r, s))));
      for (I s = 1; s <= n1; ++s)
        for (I h = 1; h <= n1; ++h)
          for (I i = 1; i <= n2; ++i)
            rw.merge(c211(i, h, s), mul32(mul32(mul32(x, c61(i, r, s)), c886(i, s)), c29(i, h, s)));
    });
  });
}

void s01956(frame::submatrix_context &ctx) { atm_rows(s01956_id, s01956_at, ctx, 554); }
void s01960(frame::submatrix_context &ctx) { atall_rows(s01960_id, s01960_at, ctx, 61, true); }

// txs: X * c00061 * c00116 * c00131(i, r, s) on (i, r, s).
void s01962(frame::submatrix_context &ctx) {
  by_s_i(s01962_id, s01962_at, ctx, col_irs, [] {
    const auto c61 = c3(61), c131 = c3(131);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return mul32(mul32(mul32(x, c61(i, r, s)), c116(i, s)), c131(i, r, s)); };
  });
}

// tm: X * c00061 * c00116 on (i, s); tms: the same on (i, r, s).
void s01963(frame::submatrix_context &ctx) {
  by_s_i(s01963_id, s01963_at, ctx, col_is, [] {
    const auto c61 = c3(61);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return mul32(mul32(x, c61(i, r, s)), c116(i, s)); };
  });
}
void s01964(frame::submatrix_context &ctx) {
  by_s_i(s01964_id, s01964_at, ctx, col_irs, [] {
    const auto c61 = c3(61);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return mul32(mul32(x, c61(i, r, s)), c116(i, s)); };
  });
}

// ---- E_CNTqmsr: c00063(i, s, r), c00116(i, r) ----

namespace {
// pds and tx: X * c00063 * c00116(i, r) * c00131(i, s, r) on (i, s).
void pds_tx(const frame::identity &id, const frame::submatrix_counts &at, frame::submatrix_context &ctx) {
  by_s_i(id, at, ctx, col_is, [] {
    const auto c63 = c3(63), c131 = c3(131);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return mul32(mul32(mul32(x, c63(i, s, r)), c116(i, r)), c131(i, s, r)); };
  });
}
}  // namespace

void s01966(frame::submatrix_context &ctx) { pds_tx(s01966_id, s01966_at, ctx); }

// ams: -((c00116(i, r) - 1) * (X * c00063)) on (i, s, r).
void s01970(frame::submatrix_context &ctx) {
  by_s_i(s01970_id, s01970_at, ctx, col_isr, [] {
    const auto c63 = c3(63);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return neg32(mul32(sub32(c116(i, r), 1.0f), mul32(x, c63(i, s, r)))); };
  });
}

// amdstwist: c00561(i, r) * c00886(i, r) * c00029(i, s, r) - X * c00063 on (i,
// s, r).
void s01971(frame::submatrix_context &ctx) {
  by_s_i(s01971_id, s01971_at, ctx, col_isr, [] {
    const auto c29 = c3(29), c63 = c3(63);
    const auto c561 = view_of(coef::c00561);
    const auto c886 = view_of(coef::c00886);
    return [=](I i, I s, I r, float x) {
      return sub32(mul32(mul32(c561(i, r), c886(i, r)), c29(i, s, r)), mul32(x, c63(i, s, r)));
    };
  });
}

void s01973(frame::submatrix_context &ctx) { atm_rows(s01973_id, s01973_at, ctx, 563); }
void s01977(frame::submatrix_context &ctx) { atall_rows(s01977_id, s01977_at, ctx, 63, false); }
void s01978(frame::submatrix_context &ctx) { pds_tx(s01978_id, s01978_at, ctx); }

// txs: X * c00063 * c00116(i, r) * c00131 on (i, s, r).
void s01979(frame::submatrix_context &ctx) {
  by_s_i(s01979_id, s01979_at, ctx, col_isr, [] {
    const auto c63 = c3(63), c131 = c3(131);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return mul32(mul32(mul32(x, c63(i, s, r)), c116(i, r)), c131(i, s, r)); };
  });
}

// tms: X * c00063 * c00116(i, r) on (i, s, r).
void s01981(frame::submatrix_context &ctx) {
  by_s_i(s01981_id, s01981_at, ctx, col_isr, [] {
    const auto c63 = c3(63);
    const auto c116 = view_of(coef::c00116);
    return [=](I i, I s, I r, float x) { return mul32(mul32(x, c63(i, s, r)), c116(i, r)); };
  });
}

}  // namespace voskuv7_dv
