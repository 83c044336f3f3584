// Block m00013: the contribution tables by agent (routines s00229 to
// s00248): CNTalleffkr, OTAX through the maps of subsets 51 and 52, the
// rates UOUTAX and UINCTAX, and the tables chosen by element (OUTPUT, ATAX,
// STAX, ITAX, FIRM, PRIVATE, GOVT), with ten read, write or display
// statements between them.
//
// A choice by element evaluates only the chosen element's term; an element
// no choice names gets +0.0. In FIRM, PRIVATE and GOVT the rate terms
// (P - B) * 100 / B take either zero-divide value as the element's value;
// UOUTAX and UINCTAX multiply the value that replaces their quotient by 100.
// Divisions are numbered in the order written, those by the literal 100
// included (they have no zero test).
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/formula_terms.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::coefficient;
using frame::r32;
using frame::sub32;
using frame::variable;
using frame::where;
using terms::agent_term;
using terms::atax_copy;
using terms::final_slice;
using terms::percent_of;
using terms::times_over_100;

// CNTalleffkr(r, g) = CNTalleffr(r, g).
constexpr frame::identity s00229_id = frame::formula_identity("CNTalleffkr", 1237, 229, 4901);
void s00229(frame::formula_context& ctx) {
  frame::run_formula(s00229_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00229_id, 21, 8);
    const auto cntalleffr = variable<2>(292, {1, -8});
    const auto o = view_of(coef::c00240);
    loop2(1, 21, [&](I r, I g) { o(r, g) = cntalleffr(r, g); });
  });
}
// OTAX(M51(e), r) = CNTqe(e, r).
constexpr frame::identity s00230_id = frame::formula_identity("OTAX", 1240, 230, 4924);
void s00230(frame::formula_context& ctx) {
  frame::run_formula(s00230_id, ctx, [&](frame::eval&) {
    const auto cntqe = variable<2>(272, {6, 1});
    const auto o = view_of(coef::c00241);
    loop2(6, 1, [&](I e, I r) { o(at(51, e), r) = cntqe(e, r); });
  });
}
// OTAX(M52(j), r) = CNTqo(j, r).
constexpr frame::identity s00231_id = frame::formula_identity("OTAX", 1241, 231, 4926);
void s00231(frame::formula_context& ctx) {
  frame::run_formula(s00231_id, ctx, [&](frame::eval&) {
    const auto cntqo = variable<2>(270, {5, 1});
    const auto o = view_of(coef::c00241);
    loop2(5, 1, [&](I j, I r) { o(at(52, j), r) = cntqo(j, r); });
  });
}
// UOUTAX(j, r) = 100 * ((MAKEBACT(j, r) - VOS(j, r)) / MAKEBACT(j, r)).
constexpr frame::identity s00232_id = frame::formula_identity("UOUTAX", 1244, 232, 4940, zero_divides);
void s00232(frame::formula_context& ctx) {
  frame::run_formula(s00232_id, ctx, [&](frame::eval& ev) {
    const auto vos = view_of(coef::c00032);
    const auto makebact = view_of(coef::c00034);
    const auto o = view_of(coef::c00242);
    loop2(5, 1, [&](I j, I r) {
      o(j, r) = r32(percent_of(ev, sub32(makebact(j, r), vos(j, r)), makebact(j, r), 1,
                               [&] { return where{{"j", j, 5}, {"r", r, 1}}; }));
    });
  });
}
// UINCTAX(e, r) = 100 * (SUM(j:S5, EVFB(e, j, r) - EVOS(e, j, r)) /
// SUM(j:S5, EVFB(e, j, r))): the numerator's total adds EVFB, then
// subtracts EVOS, at each j; the quotient of the two binary64 totals (an
// empty set 5 is zero over zero).
constexpr frame::identity s00233_id = frame::formula_identity("UINCTAX", 1246, 233, 4945, zero_divides);
void s00233(frame::formula_context& ctx) {
  frame::run_formula(s00233_id, ctx, [&](frame::eval& ev) {
    const auto evos = view_of(coef::c00007);
    const auto evfb = view_of(coef::c00008);
    const auto o = view_of(coef::c00243);
    loop2(6, 1, [&](I e, I r) {
      const double num = total_of_terms(5, [&](I j, frame::sum64& s) {
        s.add(evfb(e, j, r));
        s.sub(evos(e, j, r));
      });
      const double den = total(5, [&](I j) { return evfb(e, j, r); });
      const double q = ev.quotient(num, den, frame::both_allowed, 1, [&] { return where{{"e", e, 6}, {"r", r, 1}}; });
      o(e, r) = r32(frame::mul64(100.0, q));
    });
  });
}
// OUTPUT(M52(j), r, m): 1 OTAX(M52(j), r); 2 BMAKEACT(j, r) * qo(j, r) / 100;
// 3 BOUTAX(j, r); 4 UOUTAX(j, r); any other m +0.0.
constexpr frame::identity s00234_id = frame::formula_identity("OUTPUT", 1248, 234, 4951);
void s00234(frame::formula_context& ctx) {
  frame::run_formula(s00234_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00234_id, 34, 4);
    const auto bmakeact = view_of(coef::c00213);
    const auto boutax = view_of(coef::c00214);
    const auto otax = view_of(coef::c00241);
    const auto uoutax = view_of(coef::c00242);
    const auto o = view_of(coef::c00244);
    const auto qo = variable<2>(52, {5, 1});
    loop3(5, 1, 34, [&](I j, I r, I m) {
      const I row = at(52, j);
      float v = 0.0f;
      switch (m) {
        case 1: v = otax(row, r); break;
        case 2: v = times_over_100(bmakeact(j, r), qo(j, r)); break;
        case 3: v = boutax(j, r); break;
        case 4: v = uoutax(j, r); break;
        default: break;
      }
      o(row, r, m) = v;
    });
  });
}
// OUTPUT(M51(e), r, m): 1 OTAX(M51(e), r); 2 SUM(j:S5, BVEB(e, j, r) *
// qes(e, j, r) / 100); 3 BINCTAX(e, r); 4 UINCTAX(e, r); any other m +0.0.
constexpr frame::identity s00235_id = frame::formula_identity("OUTPUT", 1249, 235, 4957);
void s00235(frame::formula_context& ctx) {
  frame::run_formula(s00235_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00235_id, 34, 4);
    const auto bveb = view_of(coef::c00212);
    const auto binctax = view_of(coef::c00216);
    const auto otax = view_of(coef::c00241);
    const auto uinctax = view_of(coef::c00243);
    const auto o = view_of(coef::c00244);
    const auto qes = variable<3>(8, {6, 5, 1});
    loop3(6, 1, 34, [&](I e, I r, I m) {
      const I row = at(51, e);
      float v = 0.0f;
      switch (m) {
        case 1: v = otax(row, r); break;
        case 2: v = r32(total(5, [&](I j) { return times_over_100(bveb(e, j, r), qes(e, j, r)); })); break;
        case 3: v = binctax(e, r); break;
        case 4: v = uinctax(e, r); break;
        default: break;
      }
      o(row, r, m) = v;
    });
  });
}
// ATAX(i, u, r, d) at the fixed d: 1 SUM(j:S5, flows(i, j, r)); 2 private,
// 3 investment, 4 government use; any other u +0.0.
void atax_slice(const frame::identity& id, I d, std::int32_t flows, std::int32_t priv, std::int32_t inv,
                std::int32_t gov) {
  require_at_most_extent(id, 33, 4);
  const auto o = view_of(coef::c00245);
  const auto f = variable<3>(flows, {2, 5, 1});
  const auto p = variable<2>(priv, {2, 1});
  const auto iv = variable<2>(inv, {2, 1});
  const auto g = variable<2>(gov, {2, 1});
  loop3(2, 33, 1, [&](I i, I u, I r) {
    float v = 0.0f;
    switch (u) {
      case 1: v = r32(total(5, [&](I j) { return f(i, j, r); })); break;
      case 2: v = p(i, r); break;
      case 3: v = iv(i, r); break;
      case 4: v = g(i, r); break;
      default: break;
    }
    o(i, u, r, d) = v;
  });
}
constexpr frame::identity s00236_id = frame::formula_identity("ATAX", 1252, 236, 4988);
void s00236(frame::formula_context& ctx) {
  frame::run_formula(s00236_id, ctx, [&](frame::eval&) { atax_slice(s00236_id, 1, 278, 280, 284, 287); });
}
constexpr frame::identity s00237_id = frame::formula_identity("ATAX", 1253, 237, 4994);
void s00237(frame::formula_context& ctx) {
  frame::run_formula(s00237_id, ctx, [&](frame::eval&) { atax_slice(s00237_id, 2, 277, 279, 283, 286); });
}
// STAX(i, j, r, d): 1 CNTqfd(i, j, r); 2 CNTqfm(i, j, r); any other d +0.0.
constexpr frame::identity s00238_id = frame::formula_identity("STAX", 1256, 238, 5012);
void s00238(frame::formula_context& ctx) {
  frame::run_formula(s00238_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00238_id, 20, 2);
    const auto o = view_of(coef::c00246);
    const auto cntqfm = variable<3>(277, {2, 5, 1});
    const auto cntqfd = variable<3>(278, {2, 5, 1});
    loop4(2, 5, 1, 20, [&](I i, I j, I r, I d) {
      o(i, j, r, d) = d == 1 ? cntqfd(i, j, r) : d == 2 ? cntqfm(i, j, r) : 0.0f;
    });
  });
}
// ITAX(i, r, d): 1 CNTqid(i, r); 2 CNTqim(i, r); any other d +0.0.
constexpr frame::identity s00239_id = frame::formula_identity("ITAX", 1259, 239, 5028);
void s00239(frame::formula_context& ctx) {
  frame::run_formula(s00239_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00239_id, 20, 2);
    const auto o = view_of(coef::c00247);
    const auto cntqim = variable<2>(283, {2, 1});
    const auto cntqid = variable<2>(284, {2, 1});
    loop3(2, 1, 20, [&](I i, I r, I d) { o(i, r, d) = d == 1 ? cntqid(i, r) : d == 2 ? cntqim(i, r) : 0.0f; });
  });
}
// FIRM(i, j, r, d, m) at the fixed d from the base flow `base`, its
// variable `q`, the flow at agents' prices `base2` and the current pair
// `p`, `b`.
void firm_slice(frame::eval& ev, const frame::identity& id, I d, std::int32_t base, std::int32_t q,
                std::int32_t base2, std::int32_t p, std::int32_t b) {
  require_at_most_extent(id, 34, 4);
  const auto vb = coefficient<3>(base, {2, 5, 1});
  const auto vb2 = coefficient<3>(base2, {2, 5, 1});
  const auto vp = coefficient<3>(p, {2, 5, 1});
  const auto vc = coefficient<3>(b, {2, 5, 1});
  const auto vq = variable<3>(q, {2, 5, 1});
  const auto o = view_of(coef::c00248);
  loop4(2, 5, 1, 34, [&](I i, I j, I r, I m) {
    o(i, j, r, d, m) = agent_term(ev, m, vb(i, j, r), vq(i, j, r), vb2(i, j, r), vp(i, j, r), vc(i, j, r),
                                  [&] { return where{{"i", i, 2}, {"j", j, 5}, {"r", r, 1}, {"m", m, 34}}; });
  });
}
// FIRM(i, j, r, 1, m) from BVDFB, qfd, BVDFP, VDFP, VDFB.
constexpr frame::identity s00240_id = frame::formula_identity("FIRM", 1262, 240, 5044, zero_divides);
void s00240(frame::formula_context& ctx) {
  frame::run_formula(s00240_id, ctx, [&](frame::eval& ev) { firm_slice(ev, s00240_id, 1, 207, 2, 202, 5, 3); });
}
// FIRM(i, j, r, 2, m) from BVMFB, qfm, BVMFP, VMFP, VMFB.
constexpr frame::identity s00241_id = frame::formula_identity("FIRM", 1263, 241, 5049, zero_divides);
void s00241(frame::formula_context& ctx) {
  frame::run_formula(s00241_id, ctx, [&](frame::eval& ev) { firm_slice(ev, s00241_id, 2, 217, 4, 201, 6, 4); });
}
// FIRM(i, j, r, d, 1) = STAX(i, j, r, d).
constexpr frame::identity s00242_id = frame::formula_identity("FIRM", 1264, 242, 5054);
void s00242(frame::formula_context& ctx) {
  frame::run_formula(s00242_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00242_id, 20, 2);
    const auto stax = view_of(coef::c00246);
    const auto o = view_of(coef::c00248);
    loop4(2, 5, 1, 20, [&](I i, I j, I r, I d) { o(i, j, r, d, 1) = stax(i, j, r, d); });
  });
}
// PRIVATE(i, r, 1, m) from BVDPB, qpd, BVDPP, VDPP, VDPB.
constexpr frame::identity s00243_id = frame::formula_identity("PRIVATE", 1267, 243, 5068, zero_divides);
void s00243(frame::formula_context& ctx) {
  frame::run_formula(s00243_id, ctx,
                     [&](frame::eval& ev) { final_slice(ev, s00243_id, 249, 1, 205, 19, 220, 18, 16); });
}
// PRIVATE(i, r, 2, m) from BVMPB, qpm, BVMPP, VMPP, VMPB.
constexpr frame::identity s00244_id = frame::formula_identity("PRIVATE", 1268, 244, 5073, zero_divides);
void s00244(frame::formula_context& ctx) {
  frame::run_formula(s00244_id, ctx,
                     [&](frame::eval& ev) { final_slice(ev, s00244_id, 249, 2, 218, 20, 219, 19, 17); });
}
constexpr frame::identity s00245_id = frame::formula_identity("PRIVATE", 1269, 245, 5078);
void s00245(frame::formula_context& ctx) {
  frame::run_formula(s00245_id, ctx, [&](frame::eval&) { atax_copy(s00245_id, 249, 2); });
}
// GOVT(i, r, 1, m) from BVDGB, qgd, BVDGP, VDGP, VDGB.
constexpr frame::identity s00246_id = frame::formula_identity("GOVT", 1272, 246, 5092, zero_divides);
void s00246(frame::formula_context& ctx) {
  frame::run_formula(s00246_id, ctx,
                     [&](frame::eval& ev) { final_slice(ev, s00246_id, 250, 1, 206, 15, 223, 14, 12); });
}
// GOVT(i, r, 2, m) from BVMGB, qgm, BVMGP, VMGP, VMGB.
constexpr frame::identity s00247_id = frame::formula_identity("GOVT", 1273, 247, 5097, zero_divides);
void s00247(frame::formula_context& ctx) {
  frame::run_formula(s00247_id, ctx,
                     [&](frame::eval& ev) { final_slice(ev, s00247_id, 250, 2, 221, 16, 222, 15, 13); });
}
constexpr frame::identity s00248_id = frame::formula_identity("GOVT", 1274, 248, 5102);
void s00248(frame::formula_context& ctx) {
  frame::run_formula(s00248_id, ctx, [&](frame::eval&) { atax_copy(s00248_id, 250, 4); });
}

using frame::formula;
using frame::read_write_display;

// Statements 1235 to 1275.
constexpr frame::formula_step m00013_step_list[] = {
    read_write_display(1235),
    formula(1237, "s00229", &s00229, "CNTalleffkr"),
    read_write_display(1238),
    formula(1240, "s00230", &s00230, "OTAX"),
    formula(1241, "s00231", &s00231, "OTAX"),
    read_write_display(1242),
    formula(1244, "s00232", &s00232, "UOUTAX"),
    formula(1246, "s00233", &s00233, "UINCTAX"),
    formula(1248, "s00234", &s00234, "OUTPUT"),
    formula(1249, "s00235", &s00235, "OUTPUT"),
    read_write_display(1250),
    formula(1252, "s00236", &s00236, "ATAX"),
    formula(1253, "s00237", &s00237, "ATAX"),
    read_write_display(1254),
    formula(1256, "s00238", &s00238, "STAX"),
    read_write_display(1257),
    formula(1259, "s00239", &s00239, "ITAX"),
    read_write_display(1260),
    formula(1262, "s00240", &s00240, "FIRM"),
    formula(1263, "s00241", &s00241, "FIRM"),
    formula(1264, "s00242", &s00242, "FIRM"),
    read_write_display(1265),
    formula(1267, "s00243", &s00243, "PRIVATE"),
    formula(1268, "s00244", &s00244, "PRIVATE"),
    formula(1269, "s00245", &s00245, "PRIVATE"),
    read_write_display(1270),
    formula(1272, "s00246", &s00246, "GOVT"),
    formula(1273, "s00247", &s00247, "GOVT"),
    formula(1274, "s00248", &s00248, "GOVT"),
    read_write_display(1275),
};

constexpr frame::routine_info m00013_routine_list[] = {
    {.name = "s00229", .id = &s00229_id, .run = &s00229, .csno = 240},
    {.name = "s00230", .id = &s00230_id, .run = &s00230, .csno = 241},
    {.name = "s00231", .id = &s00231_id, .run = &s00231, .csno = 241},
    {.name = "s00232", .id = &s00232_id, .run = &s00232, .csno = 242, .divisions = 1},
    {.name = "s00233", .id = &s00233_id, .run = &s00233, .csno = 243, .divisions = 1},
    {.name = "s00234", .id = &s00234_id, .run = &s00234, .csno = 244},
    {.name = "s00235", .id = &s00235_id, .run = &s00235, .csno = 244},
    {.name = "s00236", .id = &s00236_id, .run = &s00236, .csno = 245},
    {.name = "s00237", .id = &s00237_id, .run = &s00237, .csno = 245},
    {.name = "s00238", .id = &s00238_id, .run = &s00238, .csno = 246},
    {.name = "s00239", .id = &s00239_id, .run = &s00239, .csno = 247},
    {.name = "s00240", .id = &s00240_id, .run = &s00240, .csno = 248, .divisions = 2},
    {.name = "s00241", .id = &s00241_id, .run = &s00241, .csno = 248, .divisions = 2},
    {.name = "s00242", .id = &s00242_id, .run = &s00242, .csno = 248},
    {.name = "s00243", .id = &s00243_id, .run = &s00243, .csno = 249, .divisions = 2},
    {.name = "s00244", .id = &s00244_id, .run = &s00244, .csno = 249, .divisions = 2},
    {.name = "s00245", .id = &s00245_id, .run = &s00245, .csno = 249},
    {.name = "s00246", .id = &s00246_id, .run = &s00246, .csno = 250, .divisions = 2},
    {.name = "s00247", .id = &s00247_id, .run = &s00247, .csno = 250, .divisions = 2},
    {.name = "s00248", .id = &s00248_id, .run = &s00248, .csno = 250},
};
}  // namespace

std::span<const frame::formula_step> m00013_steps() { return m00013_step_list; }
void m00013(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00013_step_list); }

registry_part formulas_m00013() {
  static constexpr frame::block_info blocks[] = {{.name = "m00013", .formula_steps = m00013_step_list, .run = &m00013}};
  return {m00013_routine_list, blocks};
}

}  // namespace voskuv7_dv
