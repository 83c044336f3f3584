// Submatrices of equations E_pt(a:S3) and E_qds(a:S2, b:S1), called by
// block m00049 before the later routines of E_qds. s01148, s01149, s01161
// and s01164 merge a term onto an earlier term's column of the same row;
// the others are single-list rows.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows of E_qds with one candidate for each k of set 5.
template <class Col, class Value>
void qds_over_k5(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n5 = sz(5);
  rows(rw, 2, 1, [&](I a, I b) {
    for (I k = 1; k <= n5; ++k) rw.add(col(k, a, b), value(k, a, b));
  });
}

// Rows of E_qds with one candidate each.
template <class Col, class Value>
void qds_single(frame::row_builder& rw, Col&& col, Value&& value) {
  rows(rw, 2, 1, [&](I a, I b) { rw.add(col(a, b), value(a, b)); });
}

}  // namespace

// E_pt, pds(ss1(a),k), k in S1: -c00129(a,k).
void s01143(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01143_id, s01143_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c129 = view_of(coef::c00129);
    const I n1 = sz(1), n2 = sz(2);
    rows(rw, 3, [&](I a) {
      const I x = at(1, a);
      for (I k = 1; k <= n1; ++k) rw.add(x + n2 * (k - 1), neg32(c129(a, k)));
    });
  });
}

// pds(a,b): c00071*c00135 + c00427 + c00071*c00134; then pds(k,b), k in S2:
// c00638(a,k,b), the term k = a merging onto the first.
void s01148(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01148_id, s01148_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c134 = view_of(coef::c00134);
    const auto c135 = view_of(coef::c00135);
    const auto c427 = view_of(coef::c00427);
    const auto c638 = view_of(coef::c00638);
    const I n2 = sz(2);
    rows(rw, 2, 1, [&](I a, I b) {
      rw.add_first(a + n2 * (b - 1),
                   add32(add32(mul32(c71(a, b), c135(a, b)), c427(a, b)), mul32(c71(a, b), c134(a, b))));
      for (I k = 1; k <= n2; ++k) rw.merge(k + n2 * (b - 1), c638(a, k, b));
    });
  });
}

// pms(a,b): c00607(a,b); then pms(k,b), k in S2: c00639(a,k,b), the term
// k = a merging onto the first.
void s01149(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01149_id, s01149_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c607 = view_of(coef::c00607);
    const auto c639 = view_of(coef::c00639);
    const I n2 = sz(2);
    rows(rw, 2, 1, [&](I a, I b) {
      rw.add_first(a + n2 * (b - 1), c607(a, b));
      for (I k = 1; k <= n2; ++k) rw.merge(k + n2 * (b - 1), c639(a, k, b));
    });
  });
}

// pid(a,b): c00136 * c00071.
void s01150(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01150_id, s01150_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c136 = view_of(coef::c00136);
    const I n2 = sz(2);
    qds_single(rw, [&](I a, I b) { return a + n2 * (b - 1); },
               [&](I a, I b) { return mul32(c136(a, b), c71(a, b)); });
  });
}

// po(k,b), k in S5: -(c00133(a,k,b) * c00072(k,b)).
void s01151(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01151_id, s01151_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c133 = view_of(coef::c00133);
    const I n5 = sz(5);
    qds_over_k5(rw, [&](I k, I, I b) { return k + n5 * (b - 1); },
                [&](I k, I a, I b) { return neg32(mul32(c133(a, k, b), c72(k, b))); });
  });
}

// ao(k,b), k in S5: -((c00072(k,b) - 1) * c00133(a,k,b)).
void s01153(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01153_id, s01153_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c133 = view_of(coef::c00133);
    const I n5 = sz(5);
    qds_over_k5(rw, [&](I k, I, I b) { return k + n5 * (b - 1); },
                [&](I k, I a, I b) { return neg32(mul32(sub32(c72(k, b), 1.0f), c133(a, k, b))); });
  });
}

// afdmtwistall(a,k,b), k in S5: -(c00133 * c00081)(a,k,b).
void s01154(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01154_id, s01154_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c81 = view_of(coef::c00081);
    const auto c133 = view_of(coef::c00133);
    const I n2 = sz(2), n5 = sz(5);
    qds_over_k5(rw, [&](I k, I a, I b) { return a + n2 * (k - 1) + n2 * n5 * (b - 1); },
                [&](I k, I a, I b) { return neg32(mul32(c133(a, k, b), c81(a, k, b))); });
  });
}

// afdmtwistact(k), k in S5: -(c00133 * c00081)(a,k,b).
void s01155(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01155_id, s01155_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c81 = view_of(coef::c00081);
    const auto c133 = view_of(coef::c00133);
    qds_over_k5(rw, [&](I k, I, I) { return k; },
                [&](I k, I a, I b) { return neg32(mul32(c133(a, k, b), c81(a, k, b))); });
  });
}

namespace {
// The twist value of s01158 to s01160: c00869 - c00134*c00107 -
// c00135*c00109 - c00136*c00110, left to right.
template <class Col>
void qds_twist(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
               Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c107 = view_of(coef::c00107);
    const auto c109 = view_of(coef::c00109);
    const auto c110 = view_of(coef::c00110);
    const auto c134 = view_of(coef::c00134);
    const auto c135 = view_of(coef::c00135);
    const auto c136 = view_of(coef::c00136);
    const auto c869 = view_of(coef::c00869);
    qds_single(rw, col, [&](I a, I b) {
      return sub32(sub32(sub32(c869(a, b), mul32(c134(a, b), c107(a, b))), mul32(c135(a, b), c109(a, b))),
                   mul32(c136(a, b), c110(a, b)));
    });
  });
}
}  // namespace

// admtwistall(a,b), admtwistcom(a), admtwistreg(b): the twist value.
void s01158(frame::submatrix_context& ctx) {
  qds_twist(s01158_id, s01158_at, ctx, [](I a, I b) { return a + sz(2) * (b - 1); });
}
void s01159(frame::submatrix_context& ctx) {
  qds_twist(s01159_id, s01159_at, ctx, [](I a, I) { return a; });
}
void s01160(frame::submatrix_context& ctx) {
  qds_twist(s01160_id, s01160_at, ctx, [](I, I b) { return b; });
}

// afcom(k), k in S2: c00640(a,k,b); then afcom(a): c00394(a,b), merging
// onto the term k = a.
void s01161(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01161_id, s01161_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c394 = view_of(coef::c00394);
    const auto c640 = view_of(coef::c00640);
    const I n2 = sz(2);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n2; ++k) rw.add_first(k, c640(a, k, b));
      rw.merge(a, c394(a, b));
    });
  });
}

// afsec(k), k in S5: -((c00072*c00133 - c00133*c00074) * c00382) -
// c00133 * (c00074 - 1).
void s01162(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01162_id, s01162_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c74 = view_of(coef::c00074);
    const auto c133 = view_of(coef::c00133);
    const auto c382 = view_of(coef::c00382);
    qds_over_k5(rw, [&](I k, I, I) { return k; }, [&](I k, I a, I b) {
      const float d = sub32(mul32(c72(k, b), c133(a, k, b)), mul32(c133(a, k, b), c74(k, b)));
      return sub32(neg32(mul32(d, c382(k, b))), mul32(c133(a, k, b), sub32(c74(k, b), 1.0f)));
    });
  });
}

// afall(j,k,b), k in S5 then j in S2: -(c00076(j,k,b) * (c00072*c00133 -
// c00133*c00074)); then afall(a,k,b), k in S5: -((c00074 - 1) * c00133),
// merging onto the first list's term j = a.
void s01164(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01164_id, s01164_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c74 = view_of(coef::c00074);
    const auto c76 = view_of(coef::c00076);
    const auto c133 = view_of(coef::c00133);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n5; ++k) {
        const float d = sub32(mul32(c72(k, b), c133(a, k, b)), mul32(c133(a, k, b), c74(k, b)));
        for (I j = 1; j <= n2; ++j) rw.add_first(j + n2 * (k - 1) + n2 * n5 * (b - 1), neg32(mul32(c76(j, k, b), d)));
      }
      for (I k = 1; k <= n5; ++k) {
        rw.merge(a + n2 * (k - 1) + n2 * n5 * (b - 1), neg32(mul32(sub32(c74(k, b), 1.0f), c133(a, k, b))));
      }
    });
  });
}

// aintsec(k) and aintall(k,b), k in S5: -((c00072(k,b) - 1) * c00133(a,k,b)).
void s01165(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01165_id, s01165_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c133 = view_of(coef::c00133);
    qds_over_k5(rw, [&](I k, I, I) { return k; },
                [&](I k, I a, I b) { return neg32(mul32(sub32(c72(k, b), 1.0f), c133(a, k, b))); });
  });
}
void s01167(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01167_id, s01167_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c133 = view_of(coef::c00133);
    const I n5 = sz(5);
    qds_over_k5(rw, [&](I k, I, I b) { return k + n5 * (b - 1); },
                [&](I k, I a, I b) { return neg32(mul32(sub32(c72(k, b), 1.0f), c133(a, k, b))); });
  });
}

// ppa(a,b): -(c00134 * c00071).
void s01168(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01168_id, s01168_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c134 = view_of(coef::c00134);
    const I n2 = sz(2);
    qds_single(rw, [&](I a, I b) { return a + n2 * (b - 1); },
               [&](I a, I b) { return neg32(mul32(c134(a, b), c71(a, b))); });
  });
}

namespace {
// apdmtwistall/com/reg: -(c00134 * c00107)(a,b).
template <class Col>
void qds_apdm(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
              Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c107 = view_of(coef::c00107);
    const auto c134 = view_of(coef::c00134);
    qds_single(rw, col, [&](I a, I b) { return neg32(mul32(c134(a, b), c107(a, b))); });
  });
}
}  // namespace

void s01170(frame::submatrix_context& ctx) {
  qds_apdm(s01170_id, s01170_at, ctx, [](I a, I b) { return a + sz(2) * (b - 1); });
}
void s01171(frame::submatrix_context& ctx) {
  qds_apdm(s01171_id, s01171_at, ctx, [](I a, I) { return a; });
}
void s01172(frame::submatrix_context& ctx) {
  qds_apdm(s01172_id, s01172_at, ctx, [](I, I b) { return b; });
}

}  // namespace voskuv7_dv
