// Submatrices of equation E_qo(a:S5, b:S1): the computed ones, each term
// read through subset 14 (set 2 in set 13) or 13 (set 6 in set 13) at
// c00073's first index. Single-list rows; block m00044 calls them.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows of E_qo with one candidate for each k of set `kset` (2 or 6, read
// through subset `ss`): column col(k, a, b), value value(k, m, a, b) with m
// the mapped element.
template <class Col, class Value>
void qo_rows(frame::row_builder& rw, I kset, I ss, Col&& col, Value&& value) {
  const I nk = sz(kset);
  rows(rw, 5, 1, [&](I a, I b) {
    for (I k = 1; k <= nk; ++k) rw.add(col(k, a, b), value(k, at(ss, k), a, b));
  });
}

}  // namespace

// pds(k,b), k in S2: -((1 - c00081(k,a,b)) * c00073(ss14(k),a,b)).
void s00925(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00925_id, s00925_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const auto c81 = view_of(coef::c00081);
    const I n2 = sz(2);
    qo_rows(rw, 2, 14, [&](I k, I, I b) { return k + n2 * (b - 1); },
            [&](I k, I m, I a, I b) { return neg32(mul32(sub32(1.0f, c81(k, a, b)), c73(m, a, b))); });
  });
}

// pms(k,b), k in S2: -(c00073(ss14(k),a,b) * c00081(k,a,b)).
void s00926(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00926_id, s00926_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const auto c81 = view_of(coef::c00081);
    const I n2 = sz(2);
    qo_rows(rw, 2, 14, [&](I k, I, I b) { return k + n2 * (b - 1); },
            [&](I k, I m, I a, I b) { return neg32(mul32(c73(m, a, b), c81(k, a, b))); });
  });
}

// peb(k,a,b), k in S6: -c00073(ss13(k),a,b).
void s00927(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00927_id, s00927_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const I n6 = sz(6), n5 = sz(5);
    qo_rows(rw, 6, 13, [&](I k, I a, I b) { return k + n6 * (a - 1) + n6 * n5 * (b - 1); },
            [&](I, I m, I a, I b) { return neg32(c73(m, a, b)); });
  });
}

// afcom(k), k in S2: c00073(ss14(k),a,b); every row on columns 1 .. |S2|.
void s00932(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00932_id, s00932_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    qo_rows(rw, 2, 14, [&](I k, I, I) { return k; }, [&](I, I m, I a, I b) { return c73(m, a, b); });
  });
}

// afall(k,a,b), k in S2: c00073(ss14(k),a,b).
void s00935(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00935_id, s00935_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const I n2 = sz(2), n5 = sz(5);
    qo_rows(rw, 2, 14, [&](I k, I a, I b) { return k + n2 * (a - 1) + n2 * n5 * (b - 1); },
            [&](I, I m, I a, I b) { return c73(m, a, b); });
  });
}

// afecom(k), k in S6: c00073(ss13(k),a,b); every row on columns 1 .. |S6|.
void s00936(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00936_id, s00936_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    qo_rows(rw, 6, 13, [&](I k, I, I) { return k; }, [&](I, I m, I a, I b) { return c73(m, a, b); });
  });
}

// afeall(k,a,b), k in S6: c00073(ss13(k),a,b).
void s00939(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00939_id, s00939_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const I n6 = sz(6), n5 = sz(5);
    qo_rows(rw, 6, 13, [&](I k, I a, I b) { return k + n6 * (a - 1) + n6 * n5 * (b - 1); },
            [&](I, I m, I a, I b) { return c73(m, a, b); });
  });
}

// afecomreg(k,b), k in S6: c00073(ss13(k),a,b).
void s00940(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00940_id, s00940_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const I n6 = sz(6);
    qo_rows(rw, 6, 13, [&](I k, I, I b) { return k + n6 * (b - 1); },
            [&](I, I m, I a, I b) { return c73(m, a, b); });
  });
}

// tfd(k,a,b), k in S2: -((1 - c00081(k,a,b)) * c00073(ss14(k),a,b)).
void s00950(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00950_id, s00950_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const auto c81 = view_of(coef::c00081);
    const I n2 = sz(2), n5 = sz(5);
    qo_rows(rw, 2, 14, [&](I k, I a, I b) { return k + n2 * (a - 1) + n2 * n5 * (b - 1); },
            [&](I k, I m, I a, I b) { return neg32(mul32(sub32(1.0f, c81(k, a, b)), c73(m, a, b))); });
  });
}

// tfm(k,a,b), k in S2: -(c00073(ss14(k),a,b) * c00081(k,a,b)).
void s00951(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00951_id, s00951_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const auto c81 = view_of(coef::c00081);
    const I n2 = sz(2), n5 = sz(5);
    qo_rows(rw, 2, 14, [&](I k, I a, I b) { return k + n2 * (a - 1) + n2 * n5 * (b - 1); },
            [&](I k, I m, I a, I b) { return neg32(mul32(c73(m, a, b), c81(k, a, b))); });
  });
}

// tfe(k,a,b), k in S6: -c00073(ss13(k),a,b).
void s00952(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00952_id, s00952_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c73 = view_of(coef::c00073);
    const I n6 = sz(6), n5 = sz(5);
    qo_rows(rw, 6, 13, [&](I k, I a, I b) { return k + n6 * (a - 1) + n6 * n5 * (b - 1); },
            [&](I, I m, I a, I b) { return neg32(c73(m, a, b)); });
  });
}

}  // namespace voskuv7_dv
