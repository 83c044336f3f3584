// Submatrices of equations E_po(a:S5, b:S1), E_pb(a:S5, b:S1),
// E_qc(a:S2, b:S1) and E_y(a:S1): single-list rows, one candidate per k of
// the term's set. A guard `c > 0` is a quiet comparison (a NaN fails it); a
// failed guard gives the entry +0.0. Block m00045 calls them.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {
inline bool positive(float c) { return c > 0.0f; }
}  // namespace

// E_po, pds(k,b), k in S2: -(c00084 * c00434)(k,a,b) if c00011(k,a,b) > 0.
void s00965(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00965_id, s00965_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c11 = view_of(coef::c00011);
    const auto c84 = view_of(coef::c00084);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2);
    rows(rw, 5, 1, [&](I a, I b) {
      for (I k = 1; k <= n2; ++k) {
        rw.add(k + n2 * (b - 1), positive(c11(k, a, b)) ? neg32(mul32(c84(k, a, b), c434(k, a, b))) : 0.0f);
      }
    });
  });
}

// E_po, to(k,a,b), k in S2: c00084 * c00434, no guard.
void s00966(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00966_id, s00966_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c84 = view_of(coef::c00084);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 5, 1, [&](I a, I b) {
      for (I k = 1; k <= n2; ++k) rw.add(k + n2 * (a - 1) + n2 * n5 * (b - 1), mul32(c84(k, a, b), c434(k, a, b)));
    });
  });
}

// E_po, qc(k,b), k in S2: -(c00084 * c00434 * c00086(k,b)) if c00011 > 0.
void s00969(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00969_id, s00969_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c11 = view_of(coef::c00011);
    const auto c84 = view_of(coef::c00084);
    const auto c86 = view_of(coef::c00086);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2);
    rows(rw, 5, 1, [&](I a, I b) {
      for (I k = 1; k <= n2; ++k) {
        rw.add(k + n2 * (b - 1), positive(c11(k, a, b))
                                     ? neg32(mul32(mul32(c84(k, a, b), c434(k, a, b)), c86(k, b)))
                                     : 0.0f);
      }
    });
  });
}

// E_pb, pds(k,b), k in S2: -c00085 - T if c00011 > 0, T = c00086(k,b) *
// c00085 * c00082(a,b) * c00434 if c00010 > 0, else T = 0.
void s00970(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00970_id, s00970_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c82 = view_of(coef::c00082);
    const auto c85 = view_of(coef::c00085);
    const auto c86 = view_of(coef::c00086);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2);
    rows(rw, 5, 1, [&](I a, I b) {
      for (I k = 1; k <= n2; ++k) {
        float v = 0.0f;
        if (positive(c11(k, a, b))) {
          const float t = positive(c10(k, a, b))
                              ? mul32(mul32(mul32(c86(k, b), c85(k, a, b)), c82(a, b)), c434(k, a, b))
                              : 0.0f;
          v = sub32(neg32(c85(k, a, b)), t);
        }
        rw.add(k + n2 * (b - 1), v);
      }
    });
  });
}

// E_pb, to(k,a,b), k in S2: c00085 * c00086(k,b) * c00082(a,b) * c00434 if
// c00011 > 0 and c00010 > 0.
void s00971(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00971_id, s00971_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c82 = view_of(coef::c00082);
    const auto c85 = view_of(coef::c00085);
    const auto c86 = view_of(coef::c00086);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 5, 1, [&](I a, I b) {
      for (I k = 1; k <= n2; ++k) {
        const bool on = positive(c11(k, a, b)) && positive(c10(k, a, b));
        rw.add(k + n2 * (a - 1) + n2 * n5 * (b - 1),
               on ? mul32(mul32(mul32(c85(k, a, b), c86(k, b)), c82(a, b)), c434(k, a, b)) : 0.0f);
      }
    });
  });
}

// E_pb, qc(k,b), k in S2: T - U if c00011 > 0; U = c00085 * c00086(k,b);
// T = -(U * c00082(a,b) * c00434 * c00086(k,b)) if c00010 > 0, else 0.
void s00975(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00975_id, s00975_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c82 = view_of(coef::c00082);
    const auto c85 = view_of(coef::c00085);
    const auto c86 = view_of(coef::c00086);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2);
    rows(rw, 5, 1, [&](I a, I b) {
      for (I k = 1; k <= n2; ++k) {
        float v = 0.0f;
        if (positive(c11(k, a, b))) {
          const float u = mul32(c85(k, a, b), c86(k, b));
          const float t = positive(c10(k, a, b))
                              ? neg32(mul32(mul32(mul32(u, c82(a, b)), c434(k, a, b)), c86(k, b)))
                              : 0.0f;
          v = sub32(t, u);
        }
        rw.add(k + n2 * (b - 1), v);
      }
    });
  });
}

// E_qc, to(a,k,b), k in S5: -(c00087(a,k,b) * c00082(k,b) * c00434(a,k,b))
// if c00010(a,k,b) > 0.
void s00977(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00977_id, s00977_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c82 = view_of(coef::c00082);
    const auto c87 = view_of(coef::c00087);
    const auto c434 = view_of(coef::c00434);
    const I n2 = sz(2), n5 = sz(5);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n5; ++k) {
        rw.add(a + n2 * (k - 1) + n2 * n5 * (b - 1),
               positive(c10(a, k, b)) ? neg32(mul32(mul32(c87(a, k, b), c82(k, b)), c434(a, k, b))) : 0.0f);
      }
    });
  });
}

// E_qc, po(k,b), k in S5: -P - T if c00010(a,k,b) > 0; P = c00087(a,k,b) *
// c00082(k,b); T = c00434(a,k,b) * P * c00086(a,b) * c00082(k,b) if
// c00011(a,k,b) > 0, else 0.
void s00978(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00978_id, s00978_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c82 = view_of(coef::c00082);
    const auto c86 = view_of(coef::c00086);
    const auto c87 = view_of(coef::c00087);
    const auto c434 = view_of(coef::c00434);
    const I n5 = sz(5);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n5; ++k) {
        float v = 0.0f;
        if (positive(c10(a, k, b))) {
          const float p = mul32(c87(a, k, b), c82(k, b));
          const float t =
              positive(c11(a, k, b)) ? mul32(mul32(mul32(c434(a, k, b), p), c86(a, b)), c82(k, b)) : 0.0f;
          v = sub32(neg32(p), t);
        }
        rw.add(k + n5 * (b - 1), v);
      }
    });
  });
}

// E_qc, qo(k,b), k in S5: -c00087(a,k,b) - T if c00010(a,k,b) > 0;
// T = c00082(k,b) * c00087 * c00434 * c00086(a,b) if c00011(a,k,b) > 0.
void s00979(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00979_id, s00979_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c82 = view_of(coef::c00082);
    const auto c86 = view_of(coef::c00086);
    const auto c87 = view_of(coef::c00087);
    const auto c434 = view_of(coef::c00434);
    const I n5 = sz(5);
    rows(rw, 2, 1, [&](I a, I b) {
      for (I k = 1; k <= n5; ++k) {
        float v = 0.0f;
        if (positive(c10(a, k, b))) {
          const float t = positive(c11(a, k, b))
                              ? mul32(mul32(mul32(c82(k, b), c87(a, k, b)), c434(a, k, b)), c86(a, b))
                              : 0.0f;
          v = sub32(neg32(c87(a, k, b)), t);
        }
        rw.add(k + n5 * (b - 1), v);
      }
    });
  });
}

// E_y, y(a): c00043(a) - c00089(a).
void s00986(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00986_id, s00986_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c43 = view_of(coef::c00043);
    const auto c89 = view_of(coef::c00089);
    rows(rw, 1, [&](I a) { rw.add(a, sub32(c43(a), c89(a))); });
  });
}

// E_y, del_indtaxr(a): -(c00043(a) * 100).
void s00989(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00989_id, s00989_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c43 = view_of(coef::c00043);
    rows(rw, 1, [&](I a) { rw.add(a, neg32(mul32(c43(a), 100.0f))); });
  });
}

}  // namespace voskuv7_dv
