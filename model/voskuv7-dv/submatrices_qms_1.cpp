// Submatrices of equation E_qms(a:S2, b:S1), the first sixteen computed
// ones. s01066, s01067, s01080 and s01083 merge a term onto an earlier
// term's column of the same row; the others are single-list rows. Block
// m00047 calls them.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

// Rows with one candidate each.
template <class Col, class Value>
void qms_single(frame::row_builder& rw, Col&& col, Value&& value) {
  rows(rw, 2, 1, [&](I a, I b) { rw.add(col(a, b), value(a, b)); });
}

// Rows with one candidate for each k of set 5.
template <class Col, class Value>
void qms_over_k5(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n5 = sz(5);
  rows(rw, 2, 1, [&](I a, I b) {
    for (I k = 1; k <= n5; ++k) rw.add(col(k, a, b), value(k, a, b));
  });
}

// D = c00072(k,b)*c00112(a,k,b) - c00112(a,k,b)*c00074(k,b).
template <class V2, class V3>
float d_term(const V2& c72, const V3& c112, const V2& c74, I k, I a, I b) {
  return sub32(mul32(c72(k, b), c112(a, k, b)), mul32(c112(a, k, b), c74(k, b)));
}

}  // namespace

// pds(a,b): c00426(a,b); then pds(k,b), k in S2: c00634(a,k,b).
void s01066(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01066_id, s01066_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c426 = view_of(coef::c00426);
    const auto c634 = view_of(coef::c00634);
    const I n2 = sz(2);
    rows(rw, 2, 1, [&](I a, I b) {
      rw.add_first(a + n2 * (b - 1), c426(a, b));
      for (I k = 1; k <= n2; ++k) rw.merge(k + n2 * (b - 1), c634(a, k, b));
    });
  });
}

// pms(a,b): c00114*c00071 + c00606; then pms(k,b), k in S2: c00635(a,k,b).
void s01067(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01067_id, s01067_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c114 = view_of(coef::c00114);
    const auto c606 = view_of(coef::c00606);
    const auto c635 = view_of(coef::c00635);
    const I n2 = sz(2);
    rows(rw, 2, 1, [&](I a, I b) {
      rw.add_first(a + n2 * (b - 1), add32(mul32(c114(a, b), c71(a, b)), c606(a, b)));
      for (I k = 1; k <= n2; ++k) rw.merge(k + n2 * (b - 1), c635(a, k, b));
    });
  });
}

// pim(a,b): c00115 * c00071.
void s01068(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01068_id, s01068_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c115 = view_of(coef::c00115);
    const I n2 = sz(2);
    qms_single(rw, [&](I a, I b) { return a + n2 * (b - 1); },
               [&](I a, I b) { return mul32(c115(a, b), c71(a, b)); });
  });
}

// po(k,b), k in S5: -(c00112(a,k,b) * c00072(k,b)).
void s01070(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01070_id, s01070_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c112 = view_of(coef::c00112);
    const I n5 = sz(5);
    qms_over_k5(rw, [&](I k, I, I b) { return k + n5 * (b - 1); },
                [&](I k, I a, I b) { return neg32(mul32(c112(a, k, b), c72(k, b))); });
  });
}

// ao(k,b), k in S5: -((c00072(k,b) - 1) * c00112(a,k,b)).
void s01072(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01072_id, s01072_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c112 = view_of(coef::c00112);
    const I n5 = sz(5);
    qms_over_k5(rw, [&](I k, I, I b) { return k + n5 * (b - 1); },
                [&](I k, I a, I b) { return neg32(mul32(sub32(c72(k, b), 1.0f), c112(a, k, b))); });
  });
}

// afdmtwistall(a,k,b), k in S5: -((c00081(a,k,b) - 1) * c00112(a,k,b)).
void s01073(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01073_id, s01073_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c81 = view_of(coef::c00081);
    const auto c112 = view_of(coef::c00112);
    const I n2 = sz(2), n5 = sz(5);
    qms_over_k5(rw, [&](I k, I a, I b) { return a + n2 * (k - 1) + n2 * n5 * (b - 1); },
                [&](I k, I a, I b) { return neg32(mul32(sub32(c81(a, k, b), 1.0f), c112(a, k, b))); });
  });
}

// afdmtwistact(k), k in S5: as afdmtwistall.
void s01074(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01074_id, s01074_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c81 = view_of(coef::c00081);
    const auto c112 = view_of(coef::c00112);
    qms_over_k5(rw, [&](I k, I, I) { return k; },
                [&](I k, I a, I b) { return neg32(mul32(sub32(c81(a, k, b), 1.0f), c112(a, k, b))); });
  });
}

namespace {
// V = ((c00868 - (c00107-1)*c00113) - (c00109-1)*c00114) - (c00110-1)*c00115.
template <class Col>
void qms_twist(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
               Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c107 = view_of(coef::c00107);
    const auto c109 = view_of(coef::c00109);
    const auto c110 = view_of(coef::c00110);
    const auto c113 = view_of(coef::c00113);
    const auto c114 = view_of(coef::c00114);
    const auto c115 = view_of(coef::c00115);
    const auto c868 = view_of(coef::c00868);
    qms_single(rw, col, [&](I a, I b) {
      const float v1 = sub32(c868(a, b), mul32(sub32(c107(a, b), 1.0f), c113(a, b)));
      const float v2 = sub32(v1, mul32(sub32(c109(a, b), 1.0f), c114(a, b)));
      return sub32(v2, mul32(sub32(c110(a, b), 1.0f), c115(a, b)));
    });
  });
}
}  // namespace

// admtwistall(a,b), admtwistcom(a), admtwistreg(b): V.
void s01077(frame::submatrix_context& ctx) {
  qms_twist(s01077_id, s01077_at, ctx, [](I a, I b) { return a + sz(2) * (b - 1); });
}
void s01078(frame::submatrix_context& ctx) {
  qms_twist(s01078_id, s01078_at, ctx, [](I a, I) { return a; });
}
void s01079(frame::submatrix_context& ctx) {
  qms_twist(s01079_id, s01079_at, ctx, [](I, I b) { return b; });
}

// afcom(k), k in S2: c00636(a,k,b); then afcom(a): c00414(a,b), merging
// onto the term k = a.
void s01080(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01080_id, s01080_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c414 = view_of(coef::c00414);
    const auto c636 = view_of(coef::c00636);
    const I n2 = sz(2);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n2; ++k) rw.add_first(k, c636(a, k, b));
      rw.merge(a, c414(a, b));
    });
  });
}

// afsec(k), k in S5: -(D * c00382(k,b)) - c00112(a,k,b) * (c00074(k,b) - 1).
void s01081(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01081_id, s01081_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c74 = view_of(coef::c00074);
    const auto c112 = view_of(coef::c00112);
    const auto c382 = view_of(coef::c00382);
    qms_over_k5(rw, [&](I k, I, I) { return k; }, [&](I k, I a, I b) {
      const float d = d_term(c72, c112, c74, k, a, b);
      return sub32(neg32(mul32(d, c382(k, b))), mul32(c112(a, k, b), sub32(c74(k, b), 1.0f)));
    });
  });
}

// afall(c,k,b), k in S5 then c in S2: -(c00076(c,k,b) * D); then
// afall(a,k,b), k in S5: -((c00074(k,b) - 1) * c00112(a,k,b)), merging onto
// the first sum's entry.
void s01083(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01083_id, s01083_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c74 = view_of(coef::c00074);
    const auto c76 = view_of(coef::c00076);
    const auto c112 = view_of(coef::c00112);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n5; ++k) {
        const float d = d_term(c72, c112, c74, k, a, b);
        for (I c = 1; c <= n2; ++c) rw.add_first(c + n2 * (k - 1) + n2 * n5 * (b - 1), neg32(mul32(c76(c, k, b), d)));
      }
      for (I k = 1; k <= n5; ++k) {
        rw.merge(a + n2 * (k - 1) + n2 * n5 * (b - 1), neg32(mul32(sub32(c74(k, b), 1.0f), c112(a, k, b))));
      }
    });
  });
}

// aintsec(k) and aintall(k,b), k in S5: -((c00072(k,b) - 1) * c00112(a,k,b)).
void s01084(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01084_id, s01084_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c112 = view_of(coef::c00112);
    qms_over_k5(rw, [&](I k, I, I) { return k; },
                [&](I k, I a, I b) { return neg32(mul32(sub32(c72(k, b), 1.0f), c112(a, k, b))); });
  });
}
void s01086(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01086_id, s01086_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c112 = view_of(coef::c00112);
    const I n5 = sz(5);
    qms_over_k5(rw, [&](I k, I, I b) { return k + n5 * (b - 1); },
                [&](I k, I a, I b) { return neg32(mul32(sub32(c72(k, b), 1.0f), c112(a, k, b))); });
  });
}

// ppa(a,b): -(c00113 * c00071).
void s01087(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01087_id, s01087_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c71 = view_of(coef::c00071);
    const auto c113 = view_of(coef::c00113);
    const I n2 = sz(2);
    qms_single(rw, [&](I a, I b) { return a + n2 * (b - 1); },
               [&](I a, I b) { return neg32(mul32(c113(a, b), c71(a, b))); });
  });
}

}  // namespace voskuv7_dv
