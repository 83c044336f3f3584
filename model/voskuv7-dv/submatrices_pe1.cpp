// Submatrices of equation E_pe1(i:S9, r:S1), block m00050. Subset 4 places
// the row's i in set 6 (M4(i)); subsets 34 and 36 (sets 17 and 18 in set 6)
// give the match terms, whose value stands only where the map entries are
// equal (compared as 64-bit integers) and is 0.0 elsewhere. The adding
// routines (peb, afecom, afeall, afecomreg, tfe) merge later terms onto the
// first term's columns; afetwist, afelab and afendwxc sum in binary64 and
// round once.
#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

using namespace sm;

namespace {

std::int64_t m(I ss, I k) { return frame::map(ss, k); }


// The arrays of the full and match terms of peb, afeall and tfe.
struct supply_arrays {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 2> c77 = view_of(coef::c00077);
  frame::view<float, 3> c80 = view_of(coef::c00080);
  frame::view<float, 3> c143 = view_of(coef::c00143);
  frame::view<float, 3> c315 = view_of(coef::c00315);
  frame::view<float, 3> c316 = view_of(coef::c00316);
};

// The arrays of the margin alone.
struct margin_only_arrays {
  frame::view<float, 2> c72 = view_of(coef::c00072);
  frame::view<float, 3> c315 = view_of(coef::c00315);
  frame::view<float, 3> c316 = view_of(coef::c00316);
};

// Rows with one candidate for each j of set 5: column col(j, r), value
// value(i, j, r).
template <class Col, class Value>
void over_j_of_i(frame::row_builder& rw, Col&& col, Value&& value) {
  const I n5 = sz(5);
  rows(rw, 9, 1, [&](I i, I r) {
    for (I j = 1; j <= n5; ++j) rw.add(col(j, r), value(i, j, r));
  });
}

// c00315(i,j,r) - c00316(i,j,r) * c00072(j,r), the margin of the full terms.
template <class A>
float margin(const A& x, I i, I j, I r) {
  return sub32(x.c315(i, j, r), mul32(x.c316(i, j, r), x.c72(j, r)));
}

// The match sums of afelab and afendwxc: for t of set `tset` (read through
// subset `tss`) and j of set 5, X = -(margin * coef(j,t,r)); S17 and S18 sum
// G = -((c00077 - 1) * c00143) over the s of sets 17 and 18 whose map entry
// equals M4(i) where M4(i) = Mtss(t), else 0.0; (X + S17) + S18 in binary64.
void match_sums(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                I tset, I tss, I coef_csno) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c77 = view_of(coef::c00077);
    const auto c143 = view_of(coef::c00143);
    const auto c315 = view_of(coef::c00315);
    const auto c316 = view_of(coef::c00316);
    const auto coef = coefficient<3>(coef_csno, {5, tset, 1});
    const I nt = sz(tset), n5 = sz(5), n17 = sz(17), n18 = sz(18);
    rows(rw, 9, 1, [&](I i, I r) {
      const std::int64_t mi = m(4, i);
      for (I t = 1; t <= nt; ++t) {
        const bool row_matches = mi == m(tss, t);
        for (I j = 1; j <= n5; ++j) {
          const float x = neg32(mul32(sub32(c315(i, j, r), mul32(c316(i, j, r), c72(j, r))), coef(j, t, r)));
          const float g = neg32(mul32(sub32(c77(j, r), 1.0f), c143(i, j, r)));
          frame::sum64 s17, s18;
          for (I s = 1; s <= n17; ++s) s17.add(row_matches && m(34, s) == mi ? g : 0.0f);
          for (I s = 1; s <= n18; ++s) s18.add(row_matches && m(36, s) == mi ? g : 0.0f);
          rw.add(t + nt * ((j - 1) + n5 * (r - 1)),
                 r32(frame::add64(frame::add64(w64(x), s17.value()), s18.value())));
        }
      }
    });
  });
}

// afecom and afecomreg: T1 c(i,x,r) on col(x, r) for x of set 6; T2
// c00671(i,s,r) on col(M34(s), r); T3 c00672(i,s,r) on col(M36(s), r).
template <class Col>
void commodity_terms(const frame::identity& id, const frame::submatrix_counts& counts, frame::submatrix_context& ctx,
                     I t1_csno, Col&& col) {
  frame::run_submatrix(id, counts, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c671 = view_of(coef::c00671);
    const auto c672 = view_of(coef::c00672);
    const auto t1 = coefficient<3>(t1_csno, {9, 6, 1});
    const I n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows(rw, 9, 1, [&](I i, I r) {
      for (I x = 1; x <= n6; ++x) rw.add_first(col(x, r), t1(i, x, r));
      for (I s = 1; s <= n17; ++s) rw.merge(col(at(34, s), r), c671(i, s, r));
      for (I s = 1; s <= n18; ++s) rw.merge(col(at(36, s), r), c672(i, s, r));
    });
  });
}

// The full term over (j, x) of afeall and tfe first, then the match terms
// over (s, j) of sets 17 and 18; full(x, i, j, r) and match(i, j, r) give
// the values.
template <class Full, class Match>
void full_then_match(frame::row_builder& rw, Full&& full, Match&& match) {
  const I n5 = sz(5), n6 = sz(6), n17 = sz(17), n18 = sz(18);
  rows(rw, 9, 1, [&](I i, I r) {
    const std::int64_t mi = m(4, i);
    for (I j = 1; j <= n5; ++j)
      for (I x = 1; x <= n6; ++x) rw.add_first(x_j_r(x, j, r), full(x, i, j, r));
    for (I s = 1; s <= n17; ++s) {
      const bool hit = m(34, s) == mi;
      for (I j = 1; j <= n5; ++j) rw.merge(x_j_r(at(34, s), j, r), hit ? match(i, j, r) : 0.0f);
    }
    for (I s = 1; s <= n18; ++s) {
      const bool hit = m(36, s) == mi;
      for (I j = 1; j <= n5; ++j) rw.merge(x_j_r(at(36, s), j, r), hit ? match(i, j, r) : 0.0f);
    }
  });
}

}  // namespace

// peb: T1 over (s of S17, j) on (M34(s), j, r): c00143(i,j,r) * c00077(j,r)
// where M34(s) = M4(i), else 0.0; T2 the same over S18 and M36; T3 over
// (j, x) on (x, j, r): c00080(x,j,r) * margin.
void s01219(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01219_id, s01219_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const supply_arrays a;
    const I n5 = sz(5), n6 = sz(6), n17 = sz(17), n18 = sz(18);
    rows(rw, 9, 1, [&](I i, I r) {
      const std::int64_t mi = m(4, i);
      for (I s = 1; s <= n17; ++s) {
        const bool hit = m(34, s) == mi;
        for (I j = 1; j <= n5; ++j) {
          rw.add_first(x_j_r(at(34, s), j, r), hit ? mul32(a.c143(i, j, r), a.c77(j, r)) : 0.0f);
        }
      }
      for (I s = 1; s <= n18; ++s) {
        const bool hit = m(36, s) == mi;
        for (I j = 1; j <= n5; ++j) rw.merge(x_j_r(at(36, s), j, r), hit ? mul32(a.c143(i, j, r), a.c77(j, r)) : 0.0f);
      }
      for (I j = 1; j <= n5; ++j) {
        const float mg = margin(a, i, j, r);
        for (I x = 1; x <= n6; ++x) rw.merge(x_j_r(x, j, r), mul32(a.c80(x, j, r), mg));
      }
    });
  });
}

// endwslack(M4(i), r): -1.0.
void s01220(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01220_id, s01220_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    rows(rw, 9, 1, [&](I i, I r) { rw.add(at(4, i) + sz(6) * (r - 1), -1.0f); });
  });
}

// po(j,r): c00316(i,j,r) * c00072(j,r).
void s01221(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01221_id, s01221_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c316 = view_of(coef::c00316);
    over_j_of_i(rw, [](I j, I r) { return j + sz(5) * (r - 1); }, [&](I i, I j, I r) { return mul32(c316(i, j, r), c72(j, r)); });
  });
}

// ao(j,r) and ava(j,r): (c00072(j,r) - 1) * c00316(i,j,r).
void s01223(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01223_id, s01223_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c316 = view_of(coef::c00316);
    over_j_of_i(rw, [](I j, I r) { return j + sz(5) * (r - 1); },
                [&](I i, I j, I r) { return mul32(sub32(c72(j, r), 1.0f), c316(i, j, r)); });
  });
}
void s01224(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01224_id, s01224_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c316 = view_of(coef::c00316);
    over_j_of_i(rw, [](I j, I r) { return j + sz(5) * (r - 1); },
                [&](I i, I j, I r) { return mul32(sub32(c72(j, r), 1.0f), c316(i, j, r)); });
  });
}

// afetwist(s,j,r), j outer, s of S17 inner: D + c00031(M35(s),j,r) *
// (c00317(i,j,r) * c00885(j,r)), D = -c00143(i,j,r) where M34(s) = M4(i),
// else 0.0; the sum in binary64, rounded once.
void s01225(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01225_id, s01225_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto c31 = view_of(coef::c00031);
    const auto c143 = view_of(coef::c00143);
    const auto c317 = view_of(coef::c00317);
    const auto c885 = view_of(coef::c00885);
    const I n5 = sz(5), n17 = sz(17);
    rows(rw, 9, 1, [&](I i, I r) {
      const std::int64_t mi = m(4, i);
      for (I j = 1; j <= n5; ++j) {
        for (I s = 1; s <= n17; ++s) {
          const float d = m(34, s) == mi ? neg32(c143(i, j, r)) : 0.0f;
          const float p = mul32(c31(at(35, s), j, r), mul32(c317(i, j, r), c885(j, r)));
          rw.add(s + n17 * ((j - 1) + n5 * (r - 1)), r32(frame::add64(w64(d), w64(p))));
        }
      }
    });
  });
}

// afecom(x): c00734(i,x,r), then c00671 on M34(s), c00672 on M36(s).
void s01226(frame::submatrix_context& ctx) {
  commodity_terms(s01226_id, s01226_at, ctx, 734, [](I x, I) { return x; });
}

// afesec(j): c00673(i,j,r) - margin * c00666(j,r).
void s01227(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01227_id, s01227_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const margin_only_arrays a;
    const auto c666 = view_of(coef::c00666);
    const auto c673 = view_of(coef::c00673);
    over_j_of_i(rw, [](I j, I) { return j; },
                [&](I i, I j, I r) { return sub32(c673(i, j, r), mul32(margin(a, i, j, r), c666(j, r))); });
  });
}

// afeall: full term -(c00080(x,j,r) * (c00315 - c00072 * c00316)); match
// terms -((c00077(j,r) - 1) * c00143(i,j,r)).
void s01229(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01229_id, s01229_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const supply_arrays a;
    full_then_match(
        rw,
        [&](I x, I i, I j, I r) {
          return neg32(mul32(a.c80(x, j, r), sub32(a.c315(i, j, r), mul32(a.c72(j, r), a.c316(i, j, r)))));
        },
        [&](I i, I j, I r) { return neg32(mul32(sub32(a.c77(j, r), 1.0f), a.c143(i, j, r))); });
  });
}

// afecomreg(x,r): c00736(i,x,r), then c00671 on (M34(s), r), c00672 on (M36(s), r).
void s01230(frame::submatrix_context& ctx) {
  commodity_terms(s01230_id, s01230_at, ctx, 736, [](I x, I r) { return x + sz(6) * (r - 1); });
}

// afelab(t,j,r) over t of S14 (subset 22) and afendwxc(t,j,r) over t of S15
// (subset 25).
void s01231(frame::submatrix_context& ctx) { match_sums(s01231_id, s01231_at, ctx, 14, 22, 667); }
void s01234(frame::submatrix_context& ctx) { match_sums(s01234_id, s01234_at, ctx, 15, 25, 669); }

// afelabact(j,r) and afendwxcact(j,r): c(i,j,r) - margin * f(j,r).
void s01232(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01232_id, s01232_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const margin_only_arrays a;
    const auto c668 = view_of(coef::c00668);
    const auto c675 = view_of(coef::c00675);
    over_j_of_i(rw, [](I j, I r) { return j + sz(5) * (r - 1); },
                [&](I i, I j, I r) { return sub32(c675(i, j, r), mul32(margin(a, i, j, r), c668(j, r))); });
  });
}
void s01235(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01235_id, s01235_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const margin_only_arrays a;
    const auto c670 = view_of(coef::c00670);
    const auto c677 = view_of(coef::c00677);
    over_j_of_i(rw, [](I j, I r) { return j + sz(5) * (r - 1); },
                [&](I i, I j, I r) { return sub32(c677(i, j, r), mul32(margin(a, i, j, r), c670(j, r))); });
  });
}

// qe(M8(i), r): 1.0.
void s01237(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01237_id, s01237_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    rows(rw, 9, 1, [&](I i, I r) { rw.add(at(8, i) + sz(11) * (r - 1), 1.0f); });
  });
}

// tfe: full term c00080(x,j,r) * (c00315 - c00072 * c00316); match terms
// c00143(i,j,r) * c00077(j,r).
void s01238(frame::submatrix_context& ctx) {
  frame::run_submatrix(s01238_id, s01238_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const supply_arrays a;
    full_then_match(
        rw,
        [&](I x, I i, I j, I r) {
          return mul32(a.c80(x, j, r), sub32(a.c315(i, j, r), mul32(a.c72(j, r), a.c316(i, j, r))));
        },
        [&](I i, I j, I r) { return mul32(a.c143(i, j, r), a.c77(j, r)); });
  });
}

}  // namespace voskuv7_dv
