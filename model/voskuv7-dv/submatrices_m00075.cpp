// Submatrices of block m00075: E_del_grosave to E_qecap. Diagonal routines
// over set 1; E_qesfsupply(i:S12, j:S5, r:S1) and E_qelsupply(i:S16, r:S1)
// put one entry per row on a column through subset 12 or 27, qes and qe the
// constant 1 with no zero test and no coefficient; qe of E_qecap divides by
// a binary64 sum.
#include "model/voskuv7-dv/submatrix_rows_2.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Row r: c(r) * factor on column r, negated where asked.
void scaled_diagonal(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, I csno,
                     float factor, bool negated) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c = c1(csno);
    rows(rw, 1, [&](I r) {
      const float v = mul32(c(r), factor);
      rw.add(r, negated ? neg32(v) : v);
    });
  });
}

// E_qesfsupply: row (i, j, r), one entry on (map12(i), j, r) of a variable
// over (S6, S5, S1): value(i, j, r).
template <class Make>
void qesfsupply(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
                Make&& make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto value = make();
    rows(rw, 12, 5, 1, [&](I i, I j, I r) { rw.add(x_k_r(sm::at(12, i), 6, j, r), value(i, j, r)); });
  });
}

// E_qelsupply: row (i, r), one entry on (map27(i), r) of a variable over (S11, S1).
template <class Make>
void qelsupply(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx,
               Make&& make) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto value = make();
    rows(rw, 16, 1, [&](I i, I r) { rw.add(sm::at(27, i) + sz(11) * (r - 1), value(i, r)); });
  });
}

frame::view<float, 3> c301v() { return view_of(coef::c00301); }

}  // namespace

// ---- E_del_grosave: -(SAVE(r) * 0.01), -(VDEP(r) * 0.01) ----
void s02241(frame::submatrix_context& ctx) { scaled_diagonal(s02241_id, s02241_at, ctx, 24, 0.01f, true); }
void s02242(frame::submatrix_context& ctx) { scaled_diagonal(s02242_id, s02242_at, ctx, 24, 0.01f, true); }
void s02243(frame::submatrix_context& ctx) { scaled_diagonal(s02243_id, s02243_at, ctx, 25, 0.01f, true); }
void s02244(frame::submatrix_context& ctx) { scaled_diagonal(s02244_id, s02244_at, ctx, 25, 0.01f, true); }

// ---- E_del_grosavegdp: GDP(r) * 100 ----
void s02251(frame::submatrix_context& ctx) { scaled_diagonal(s02251_id, s02251_at, ctx, 163, 100.0f, false); }

// ---- E_qesfsupply ----
// qes: 1 in every row (dropped only by an 'x' column).
void s02252(frame::submatrix_context& ctx) {
  qesfsupply(s02252_id, s02252_at, ctx, [] { return [](I, I, I) { return 1.0f; }; });
}
// peb: -c00301(i, j, r); tinc: c00301(i, j, r).
void s02253(frame::submatrix_context& ctx) {
  qesfsupply(s02253_id, s02253_at, ctx, [] {
    const auto c301 = c301v();
    return [=](I i, I j, I r) { return neg32(c301(i, j, r)); };
  });
}
void s02255(frame::submatrix_context& ctx) {
  qesfsupply(s02255_id, s02255_at, ctx, [] {
    const auto c301 = c301v();
    return [=](I i, I j, I r) { return c301(i, j, r); };
  });
}

// ---- E_qelsupply ----
// pe: -c00302(i, r); qe: 1 in every row.
void s02258(frame::submatrix_context& ctx) {
  qelsupply(s02258_id, s02258_at, ctx, [] {
    const auto c302 = view_of(coef::c00302);
    return [=](I i, I r) { return neg32(c302(i, r)); };
  });
}
void s02259(frame::submatrix_context& ctx) {
  qelsupply(s02259_id, s02259_at, ctx, [] { return [](I, I) { return 1.0f; }; });
}

// ---- E_del_vgdppc: POPR(r) * 100; E_capadd: VKBINI(r) * 0.01 ----
void s02269(frame::submatrix_context& ctx) { scaled_diagonal(s02269_id, s02269_at, ctx, 303, 100.0f, false); }
void s02275(frame::submatrix_context& ctx) { scaled_diagonal(s02275_id, s02275_at, ctx, 306, 0.01f, false); }

// ---- E_qecap ----
// qe(map11(e), r) for every e of set 7: -VES(map3(e), r) / S(r), S(r) the binary64
// sum of VES(map3(e'), r) over e' from 0, the quotient in binary64 rounded
// once. A zero S(r) (either sign) makes every entry of the row 1 and records
// the first such division (division 1, indices r and e).
void s02276(frame::submatrix_context& ctx) {
  frame::run_submatrix(s02276_id, s02276_at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto c33 = view_of(coef::c00033);
    const I n7 = sz(7), n11 = sz(11);
    rows(rw, 1, [&](I r) {
      frame::sum64 s;
      for (I e = 1; e <= n7; ++e) s.add(c33(at(3, e), r));
      for (I e = 1; e <= n7; ++e) {
        const float num = neg32(c33(at(3, e), r));
        const double q = ev.quotient(num, s.value(), frame::no_default, 1, [&] {
          return frame::where{{"r", r, 1}, {"e", e, 7}};
        });
        rw.add(at(11, e) + n11 * (r - 1), r32(q));
      }
    });
  });
}

}  // namespace voskuv7_dv
