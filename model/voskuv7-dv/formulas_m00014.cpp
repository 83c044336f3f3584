// Block m00014: INVESTMENT, the trade tables TTAX, UMTAX, UXTAX and TRADE,
// UETAX and WPFACTOR, the contribution tables CNTendowment and CNTtech and
// the first slices of WTOT (routines s00249 to s00266), with fifteen read,
// write or display statements between them.
//
// WTOT is stored over (S2, S1, 3, 2): the element p of its third argument
// (the N elements of set 32, then three more) is the stored element
// ((p - 1) mod 3 + 1, (p - 1) div 3 + 1). Its share slices N + 1 and N + 2
// sum the first N elements in opposite orders: s00265 over c outside k,
// s00266 over k outside c.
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
using frame::mul32;
using frame::r32;
using frame::sub32;
using frame::variable;
using frame::where;
using terms::atax_copy;
using terms::final_slice;
using terms::rate3;
using terms::times_over_100;

// WTOT over its stored extents, and the element at third-argument position p.
frame::view<float, 4> wtot() { return view_of(coef::c00260); }
float& wtot_at(const frame::view<float, 4>& w, I i, I r, I p) { return w(i, r, (p - 1) % 3 + 1, (p - 1) / 3 + 1); }

// INVESTMENT(i, r, 1, m) from BVDIB, qid, BVDIP, VDIP, VDIB.
constexpr frame::identity s00249_id = frame::formula_identity("INVESTMENT", 1277, 249, 5116, zero_divides);
void s00249(frame::formula_context& ctx) {
  frame::run_formula(s00249_id, ctx,
                     [&](frame::eval& ev) { final_slice(ev, s00249_id, 251, 1, 227, 23, 226, 22, 20); });
}
// INVESTMENT(i, r, 2, m) from BVMIB, qim, BVMIP, VMIP, VMIB.
constexpr frame::identity s00250_id = frame::formula_identity("INVESTMENT", 1278, 250, 5121, zero_divides);
void s00250(frame::formula_context& ctx) {
  frame::run_formula(s00250_id, ctx,
                     [&](frame::eval& ev) { final_slice(ev, s00250_id, 251, 2, 224, 24, 225, 23, 21); });
}
// INVESTMENT(i, r, d, 1) = ATAX(i, 3, r, d).
constexpr frame::identity s00251_id = frame::formula_identity("INVESTMENT", 1279, 251, 5126);
void s00251(frame::formula_context& ctx) {
  frame::run_formula(s00251_id, ctx, [&](frame::eval&) { atax_copy(s00251_id, 251, 3); });
}
// TTAX(i, r, s, k) = v(i, r, s) at the fixed k.
void ttax_slice(std::int32_t vcno, I k) {
  const auto v = variable<3>(vcno, {2, 1, 1});
  const auto o = view_of(coef::c00252);
  loop3(2, 1, 1, [&](I i, I r, I s) { o(i, r, s, k) = v(i, r, s); });
}
constexpr frame::identity s00252_id = frame::formula_identity("TTAX", 1282, 252, 5148);
void s00252(frame::formula_context& ctx) {
  frame::run_formula(s00252_id, ctx, [&](frame::eval&) { ttax_slice(289, 1); });
}
constexpr frame::identity s00253_id = frame::formula_identity("TTAX", 1283, 253, 5150);
void s00253(frame::formula_context& ctx) {
  frame::run_formula(s00253_id, ctx, [&](frame::eval&) { ttax_slice(291, 2); });
}
// UMTAX = 100 * ((VMSB - VCIF) / VCIF).
constexpr frame::identity s00254_id = frame::formula_identity("UMTAX", 1286, 254, 5164, zero_divides);
void s00254(frame::formula_context& ctx) {
  frame::run_formula(s00254_id, ctx, [&](frame::eval& ev) { rate3(ev, 29, 28, 28, 253, 2, 1); });
}
// UXTAX = 100 * ((VFOB - VXSB) / VFOB).
constexpr frame::identity s00255_id = frame::formula_identity("UXTAX", 1288, 255, 5169, zero_divides);
void s00255(frame::formula_context& ctx) {
  frame::run_formula(s00255_id, ctx, [&](frame::eval& ev) { rate3(ev, 27, 26, 27, 254, 2, 1); });
}
// TRADE(i, r, s, m, k) at the fixed k: 1 TTAX(i, r, s, tk); 2 BVXSB * qxs /
// 100; 3 the base rate; 4 the current rate; any other m +0.0.
void trade_slice(const frame::identity& id, I k, I tk, std::int32_t base_rate, std::int32_t rate) {
  require_at_most_extent(id, 34, 4);
  const auto bvxsb = view_of(coef::c00204);
  const auto b = coefficient<3>(base_rate, {2, 1, 1});
  const auto ttax = view_of(coef::c00252);
  const auto u = coefficient<3>(rate, {2, 1, 1});
  const auto o = view_of(coef::c00255);
  const auto qxs = variable<3>(31, {2, 1, 1});
  loop4(2, 1, 1, 34, [&](I i, I r, I s, I m) {
    float v = 0.0f;
    switch (m) {
      case 1: v = ttax(i, r, s, tk); break;
      case 2: v = times_over_100(bvxsb(i, r, s), qxs(i, r, s)); break;
      case 3: v = b(i, r, s); break;
      case 4: v = u(i, r, s); break;
      default: break;
    }
    o(i, r, s, m, k) = v;
  });
}
constexpr frame::identity s00256_id = frame::formula_identity("TRADE", 1290, 256, 5174);
void s00256(frame::formula_context& ctx) {
  frame::run_formula(s00256_id, ctx, [&](frame::eval&) { trade_slice(s00256_id, 2, 1, 232, 254); });
}
constexpr frame::identity s00257_id = frame::formula_identity("TRADE", 1291, 257, 5180);
void s00257(frame::formula_context& ctx) {
  frame::run_formula(s00257_id, ctx, [&](frame::eval&) { trade_slice(s00257_id, 1, 2, 230, 253); });
}
// UETAX(e, j, r) = 100 * ((EVFP - EVFB) / EVFB).
constexpr frame::identity s00258_id = frame::formula_identity("UETAX", 1294, 258, 5198, zero_divides);
void s00258(frame::formula_context& ctx) {
  frame::run_formula(s00258_id, ctx, [&](frame::eval& ev) { rate3(ev, 9, 8, 8, 256, 6, 5); });
}
// WPFACTOR(e, j, r, m): 1 CNTqfe; 2 BEVFB * qfe / 100; 3 BETAX; 4 UETAX;
// any other m +0.0.
constexpr frame::identity s00259_id = frame::formula_identity("WPFACTOR", 1296, 259, 5204);
void s00259(frame::formula_context& ctx) {
  frame::run_formula(s00259_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00259_id, 34, 4);
    const auto bevfb = view_of(coef::c00208);
    const auto betax = view_of(coef::c00233);
    const auto uetax = view_of(coef::c00256);
    const auto o = view_of(coef::c00257);
    const auto qfe = variable<3>(10, {6, 5, 1});
    const auto cntqfe = variable<3>(275, {6, 5, 1});
    loop4(6, 5, 1, 34, [&](I e, I j, I r, I m) {
      float v = 0.0f;
      switch (m) {
        case 1: v = cntqfe(e, j, r); break;
        case 2: v = times_over_100(bevfb(e, j, r), qfe(e, j, r)); break;
        case 3: v = betax(e, j, r); break;
        case 4: v = uetax(e, j, r); break;
        default: break;
      }
      o(e, j, r, m) = v;
    });
  });
}
// CNTendowment(r, e) = CNTendw(e, r).
constexpr frame::identity s00260_id = frame::formula_identity("CNTendowment", 1300, 260, 5223);
void s00260(frame::formula_context& ctx) {
  frame::run_formula(s00260_id, ctx, [&](frame::eval&) {
    const auto cntendw = variable<2>(297, {6, 1});
    const auto o = view_of(coef::c00258);
    loop2(1, 6, [&](I r, I e) { o(r, e) = cntendw(e, r); });
  });
}
// CNTtech(r, a) = CNTtechr(a, r).
constexpr frame::identity s00261_id = frame::formula_identity("CNTtech", 1304, 261, 5248);
void s00261(frame::formula_context& ctx) {
  frame::run_formula(s00261_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00261_id, 22, 7);
    const auto cnttechr = variable<2>(298, {-7, 1});
    const auto o = view_of(coef::c00259);
    loop2(1, 22, [&](I r, I a) { o(r, a) = cnttechr(a, r); });
  });
}
// WTOT(i, r, 1) = c1_cr, WTOT(i, r, 2) = c2_cr, WTOT(i, r, 3) = -c3_cr.
void wtot_copy(std::int32_t vcno, I p, bool negate) {
  const auto v = variable<2>(vcno, {2, 1});
  const auto w = wtot();
  loop2(2, 1, [&](I i, I r) { wtot_at(w, i, r, p) = negate ? frame::neg32(v(i, r)) : v(i, r); });
}
constexpr frame::identity s00262_id = frame::formula_identity("WTOT", 1314, 262, 5294);
void s00262(frame::formula_context& ctx) {
  frame::run_formula(s00262_id, ctx, [&](frame::eval&) { wtot_copy(245, 1, false); });
}
constexpr frame::identity s00263_id = frame::formula_identity("WTOT", 1315, 263, 5296);
void s00263(frame::formula_context& ctx) {
  frame::run_formula(s00263_id, ctx, [&](frame::eval&) { wtot_copy(246, 2, false); });
}
constexpr frame::identity s00264_id = frame::formula_identity("WTOT", 1316, 264, 5298);
void s00264(frame::formula_context& ctx) {
  frame::run_formula(s00264_id, ctx, [&](frame::eval&) { wtot_copy(247, 3, true); });
}
// WTOT(i, r, N + 1) = (c1_cr(i, r) * v294(r)) / SUM(c:S2, SUM(k:S32,
// WTOT(c, r, k))).
constexpr frame::identity s00265_id = frame::formula_identity("WTOT", 1317, 265, 5300, zero_divides);
void s00265(frame::formula_context& ctx) {
  frame::run_formula(s00265_id, ctx, [&](frame::eval& ev) {
    require_at_most_extent(s00265_id, 32, 3);
    const auto w = wtot();
    const auto c1 = variable<2>(245, {2, 1});
    const auto v294 = variable<1>(294, {1});
    const I nn = n(32);
    loop2(2, 1, [&](I i, I r) {
      const double den = total(2, [&](I c) { return total(32, [&](I k) { return wtot_at(w, c, r, k); }); });
      wtot_at(w, i, r, nn + 1) = r32(ev.quotient(mul32(c1(i, r), v294(r)), den, frame::both_allowed, 1,
                                                 [&] { return where{{"i", i, 2}, {"r", r, 1}}; }));
    });
  });
}
// WTOT(i, r, N + 2) = (v294(r) * c2_cr(i, r)) / SUM(k:S32, SUM(c:S2,
// WTOT(c, r, k))).
constexpr frame::identity s00266_id = frame::formula_identity("WTOT", 1318, 266, 5304, zero_divides);
void s00266(frame::formula_context& ctx) {
  frame::run_formula(s00266_id, ctx, [&](frame::eval& ev) {
    require_at_most_extent(s00266_id, 32, 3);
    const auto w = wtot();
    const auto c2 = variable<2>(246, {2, 1});
    const auto v294 = variable<1>(294, {1});
    const I nn = n(32);
    loop2(2, 1, [&](I i, I r) {
      const double den = total(32, [&](I k) { return total(2, [&](I c) { return wtot_at(w, c, r, k); }); });
      wtot_at(w, i, r, nn + 2) = r32(ev.quotient(mul32(v294(r), c2(i, r)), den, frame::both_allowed, 1,
                                                 [&] { return where{{"i", i, 2}, {"r", r, 1}}; }));
    });
  });
}

using frame::formula;
using frame::read_write_display;

// Statements 1277 to 1318.
constexpr frame::formula_step m00014_step_list[] = {
    formula(1277, "s00249", &s00249, "INVESTMENT"),
    formula(1278, "s00250", &s00250, "INVESTMENT"),
    formula(1279, "s00251", &s00251, "INVESTMENT"),
    read_write_display(1280),
    formula(1282, "s00252", &s00252, "TTAX"),
    formula(1283, "s00253", &s00253, "TTAX"),
    read_write_display(1284),
    formula(1286, "s00254", &s00254, "UMTAX"),
    formula(1288, "s00255", &s00255, "UXTAX"),
    formula(1290, "s00256", &s00256, "TRADE"),
    formula(1291, "s00257", &s00257, "TRADE"),
    read_write_display(1292),
    formula(1294, "s00258", &s00258, "UETAX"),
    formula(1296, "s00259", &s00259, "WPFACTOR"),
    read_write_display(1297),
    read_write_display(1298),
    formula(1300, "s00260", &s00260, "CNTendowment"),
    read_write_display(1301),
    read_write_display(1302),
    formula(1304, "s00261", &s00261, "CNTtech"),
    read_write_display(1305),
    read_write_display(1306),
    read_write_display(1307),
    read_write_display(1308),
    read_write_display(1309),
    read_write_display(1310),
    read_write_display(1311),
    read_write_display(1312),
    formula(1314, "s00262", &s00262, "WTOT"),
    formula(1315, "s00263", &s00263, "WTOT"),
    formula(1316, "s00264", &s00264, "WTOT"),
    formula(1317, "s00265", &s00265, "WTOT"),
    formula(1318, "s00266", &s00266, "WTOT"),
};

constexpr frame::routine_info m00014_routine_list[] = {
    {.name = "s00249", .id = &s00249_id, .run = &s00249, .csno = 251, .divisions = 2},
    {.name = "s00250", .id = &s00250_id, .run = &s00250, .csno = 251, .divisions = 2},
    {.name = "s00251", .id = &s00251_id, .run = &s00251, .csno = 251},
    {.name = "s00252", .id = &s00252_id, .run = &s00252, .csno = 252},
    {.name = "s00253", .id = &s00253_id, .run = &s00253, .csno = 252},
    {.name = "s00254", .id = &s00254_id, .run = &s00254, .csno = 253, .divisions = 1},
    {.name = "s00255", .id = &s00255_id, .run = &s00255, .csno = 254, .divisions = 1},
    {.name = "s00256", .id = &s00256_id, .run = &s00256, .csno = 255},
    {.name = "s00257", .id = &s00257_id, .run = &s00257, .csno = 255},
    {.name = "s00258", .id = &s00258_id, .run = &s00258, .csno = 256, .divisions = 1},
    {.name = "s00259", .id = &s00259_id, .run = &s00259, .csno = 257},
    {.name = "s00260", .id = &s00260_id, .run = &s00260, .csno = 258},
    {.name = "s00261", .id = &s00261_id, .run = &s00261, .csno = 259},
    {.name = "s00262", .id = &s00262_id, .run = &s00262, .csno = 260},
    {.name = "s00263", .id = &s00263_id, .run = &s00263, .csno = 260},
    {.name = "s00264", .id = &s00264_id, .run = &s00264, .csno = 260},
    {.name = "s00265", .id = &s00265_id, .run = &s00265, .csno = 260, .divisions = 1},
    {.name = "s00266", .id = &s00266_id, .run = &s00266, .csno = 260, .divisions = 1},
};
}  // namespace

std::span<const frame::formula_step> m00014_steps() { return m00014_step_list; }
void m00014(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00014_step_list); }

registry_part formulas_m00014() {
  static constexpr frame::block_info blocks[] = {{.name = "m00014", .formula_steps = m00014_step_list, .run = &m00014}};
  return {m00014_routine_list, blocks};
}

}  // namespace voskuv7_dv
