// Block m00005: make shares, FY and INDTAX, the expenditure shares of
// INCOME, the utility elasticities and parameters, ALPHA, APE, EY and EP
// (routines s00056 to s00079). The block sets both zero-divide values to 0.5
// before the make shares; three division rules apply routine by routine:
// make shares take either value (A), the income shares and utility
// parameters refuse zero over zero (B), EY multiplies by a reciprocal that
// takes ndzval when its total is zero (C). ESUBQ and the three utilities run
// only in the first pass.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::add32;
using frame::add64;
using frame::coefficient;
using frame::mul32;
using frame::mul64;
using frame::r32;
using frame::sub32;
using frame::sub64;
using frame::w64;
using frame::where;

// out(c, a, r) = num(c, a, r) / den(a, r) (or den(c, r)) under rule A.
template <bool DenOverCommodity>
void make_share(frame::eval& ev, std::int32_t num, std::int32_t den, std::int32_t out) {
  const auto x = coefficient<3>(num, {2, 5, 1});
  const auto y = coefficient<2>(den, {DenOverCommodity ? 2 : 5, 1});
  const auto o = coefficient<3>(out, {2, 5, 1});
  loop3(2, 5, 1, [&](I c, I a, I r) {
    const float d = DenOverCommodity ? y(c, r) : y(a, r);
    o(c, a, r) = r32(ev.quotient(x(c, a, r), d, frame::both_allowed, 1,
                                 [&] { return where{{"c", c, 2}, {"a", a, 5}, {"r", r, 1}}; }));
  });
}
// out(r) = num(r) / den(r) under rule B.
void share_of(frame::eval& ev, std::int32_t num, std::int32_t den, std::int32_t out) {
  const auto x = coefficient<1>(num, {1});
  const auto y = coefficient<1>(den, {1});
  const auto o = coefficient<1>(out, {1});
  loop1(1, [&](I r) {
    o(r) = r32(ev.quotient(x(r), y(r), frame::ndz_mode, 1, [&] { return where{{"r", r, 1}}; }));
  });
}
// out(r) = 1 for every r.
void ones(std::int32_t out) {
  const auto o = coefficient<1>(out, {1});
  loop1(1, [&](I r) { o(r) = 1.0f; });
}

// c00082(a, r) < 0: 0, a positive value and a NaN fail.
constexpr frame::identity s00056_id = frame::assertion_identity("", 405, 56, 1461);
void s00056(frame::formula_context& ctx) {
  frame::run_assertion(s00056_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto v = view_of(coef::c00082);
    loop2(5, 1, [&](I a, I r) {
      if (!(v(a, r) < 0.0f)) as.fail({a, r}, {5, 1});
    });
  });
}
// MAKESCOM(a, r) = SUM(c:S2, MAKES(c, a, r)).
constexpr frame::identity s00057_id = frame::formula_identity("MAKESCOM", 407, 57, 1465);
void s00057(frame::formula_context& ctx) {
  frame::run_formula(s00057_id, ctx, [&](frame::eval&) {
    const auto makes = view_of(coef::c00010);
    const auto o = view_of(coef::c00083);
    loop2(5, 1, [&](I a, I r) { o(a, r) = r32(total(2, [&](I c) { return makes(c, a, r); })); });
  });
}
// MAKESACTSHR(c, a, r) = MAKES(c, a, r) / MAKESCOM(a, r).
constexpr frame::identity s00058_id = frame::formula_identity("MAKESACTSHR", 411, 58, 1471, zero_divides);
void s00058(frame::formula_context& ctx) {
  frame::run_formula(s00058_id, ctx, [&](frame::eval& ev) { make_share<false>(ev, 10, 83, 84); });
}
// MAKEBACTSHR(c, a, r) = MAKEB(c, a, r) / MAKEBACT(a, r).
constexpr frame::identity s00059_id = frame::formula_identity("MAKEBACTSHR", 420, 59, 1504, zero_divides);
void s00059(frame::formula_context& ctx) {
  frame::run_formula(s00059_id, ctx, [&](frame::eval& ev) { make_share<false>(ev, 11, 34, 85); });
}
// ESUBQ(c, r) = 0.
constexpr frame::identity s00060_id = frame::formula_identity("ESUBQ", 424, 60, 1516);
void s00060(frame::formula_context& ctx) {
  frame::run_formula(s00060_id, ctx, [&](frame::eval&) {
    const auto o = view_of(coef::c00086);
    loop2(2, 1, [&](I c, I r) { o(c, r) = 0.0f; });
  });
}
// ESUBQ(c, r) >= 0: a negative value and a NaN fail.
constexpr frame::identity s00061_id = frame::assertion_identity("", 426, 61, 1519);
void s00061(frame::formula_context& ctx) {
  frame::run_assertion(s00061_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto v = view_of(coef::c00086);
    loop2(2, 1, [&](I c, I r) {
      if (!(v(c, r) >= 0.0f)) as.fail({c, r}, {2, 1});
    });
  });
}
// MAKEBCOMSHR(c, a, r) = MAKEB(c, a, r) / MAKEBCOM(c, r).
constexpr frame::identity s00062_id = frame::formula_identity("MAKEBCOMSHR", 431, 62, 1545, zero_divides);
void s00062(frame::formula_context& ctx) {
  frame::run_formula(s00062_id, ctx, [&](frame::eval& ev) { make_share<true>(ev, 11, 35, 87); });
}
// FY(r) = SUM(a:S5, SUM(e:S6, EVFB(e, a, r))) - VDEP(r), in binary64.
constexpr frame::identity s00063_id = frame::formula_identity("FY", 437, 63, 1570);
void s00063(frame::formula_context& ctx) {
  frame::run_formula(s00063_id, ctx, [&](frame::eval&) {
    const auto evfb = view_of(coef::c00008);
    const auto vdep = view_of(coef::c00025);
    const auto o = view_of(coef::c00088);
    loop1(1, [&](I r) {
      const double t = total(5, [&](I a) { return total(6, [&](I e) { return evfb(e, a, r); }); });
      o(r) = r32(sub64(t, w64(vdep(r))));
    });
  });
}
// INDTAX(r): seven binary32 additions in the formula's order, TAXRGC +
// TAXRPC + TAXRIC + TAXRIU + TAXRFU + TAXROUT + TAXREXP + TAXRIMP.
constexpr frame::identity s00064_id = frame::formula_identity("INDTAX", 442, 64, 1588);
void s00064(frame::formula_context& ctx) {
  frame::run_formula(s00064_id, ctx, [&](frame::eval&) {
    const auto taxrout = view_of(coef::c00045);
    const auto taxrgc = view_of(coef::c00048);
    const auto taxrpc = view_of(coef::c00051);
    const auto taxric = view_of(coef::c00054);
    const auto taxriu = view_of(coef::c00057);
    const auto taxrfu = view_of(coef::c00059);
    const auto taxrexp = view_of(coef::c00062);
    const auto taxrimp = view_of(coef::c00064);
    const auto o = view_of(coef::c00089);
    loop1(1, [&](I r) {
      float v = add32(taxrgc(r), taxrpc(r));
      v = add32(v, taxric(r));
      v = add32(v, taxriu(r));
      v = add32(v, taxrfu(r));
      v = add32(v, taxrout(r));
      v = add32(v, taxrexp(r));
      o(r) = add32(v, taxrimp(r));
    });
  });
}
constexpr frame::identity s00065_id = frame::formula_identity("XSHRPRIV", 453, 65, 1635, zero_divides);
void s00065(frame::formula_context& ctx) {
  frame::run_formula(s00065_id, ctx, [&](frame::eval& ev) { share_of(ev, 41, 43, 90); });
}
constexpr frame::identity s00066_id = frame::formula_identity("XSHRGOV", 455, 66, 1639, zero_divides);
void s00066(frame::formula_context& ctx) {
  frame::run_formula(s00066_id, ctx, [&](frame::eval& ev) { share_of(ev, 39, 43, 91); });
}
constexpr frame::identity s00067_id = frame::formula_identity("XSHRSAVE", 457, 67, 1643, zero_divides);
void s00067(frame::formula_context& ctx) {
  frame::run_formula(s00067_id, ctx, [&](frame::eval& ev) { share_of(ev, 24, 43, 92); });
}
// UTILELAS(r) = (UELASPRIV * XSHRPRIV + XSHRGOV + XSHRSAVE) / DPARSUM: the
// numerator in binary32, left to right.
constexpr frame::identity s00068_id = frame::formula_identity("UTILELAS", 469, 68, 1683, zero_divides);
void s00068(frame::formula_context& ctx) {
  frame::run_formula(s00068_id, ctx, [&](frame::eval& ev) {
    const auto uelaspriv = view_of(coef::c00070);
    const auto xshrpriv = view_of(coef::c00090);
    const auto xshrgov = view_of(coef::c00091);
    const auto xshrsave = view_of(coef::c00092);
    const auto dparsum = view_of(coef::c00093);
    const auto o = view_of(coef::c00094);
    loop1(1, [&](I r) {
      const float num = add32(add32(mul32(uelaspriv(r), xshrpriv(r)), xshrgov(r)), xshrsave(r));
      o(r) = r32(ev.quotient(num, dparsum(r), frame::ndz_mode, 1, [&] { return where{{"r", r, 1}}; }));
    });
  });
}
// DPARPRIV(r) = UELASPRIV(r) * XSHRPRIV(r) / UTILELAS(r), the product binary32.
constexpr frame::identity s00069_id = frame::formula_identity("DPARPRIV", 471, 69, 1688, zero_divides);
void s00069(frame::formula_context& ctx) {
  frame::run_formula(s00069_id, ctx, [&](frame::eval& ev) {
    const auto uelaspriv = view_of(coef::c00070);
    const auto xshrpriv = view_of(coef::c00090);
    const auto utilelas = view_of(coef::c00094);
    const auto o = view_of(coef::c00095);
    loop1(1, [&](I r) {
      o(r) = r32(ev.quotient(mul32(uelaspriv(r), xshrpriv(r)), utilelas(r), frame::ndz_mode, 1,
                             [&] { return where{{"r", r, 1}}; }));
    });
  });
}
constexpr frame::identity s00070_id = frame::formula_identity("DPARGOV", 473, 70, 1692, zero_divides);
void s00070(frame::formula_context& ctx) {
  frame::run_formula(s00070_id, ctx, [&](frame::eval& ev) { share_of(ev, 91, 94, 96); });
}
constexpr frame::identity s00071_id = frame::formula_identity("DPARSAVE", 475, 71, 1697, zero_divides);
void s00071(frame::formula_context& ctx) {
  frame::run_formula(s00071_id, ctx, [&](frame::eval& ev) { share_of(ev, 92, 94, 97); });
}
constexpr frame::identity s00072_id = frame::formula_identity("UTILPRIV", 477, 72, 1702);
void s00072(frame::formula_context& ctx) {
  frame::run_formula(s00072_id, ctx, [&](frame::eval&) { ones(98); });
}
constexpr frame::identity s00073_id = frame::formula_identity("UTILGOV", 480, 73, 1709);
void s00073(frame::formula_context& ctx) {
  frame::run_formula(s00073_id, ctx, [&](frame::eval&) { ones(99); });
}
constexpr frame::identity s00074_id = frame::formula_identity("UTILSAVE", 483, 74, 1716);
void s00074(frame::formula_context& ctx) {
  frame::run_formula(s00074_id, ctx, [&](frame::eval&) { ones(100); });
}
// ALPHA(c, r) = 1 - c00101(c, r), in binary32.
constexpr frame::identity s00075_id = frame::formula_identity("ALPHA", 490, 75, 1757);
void s00075(frame::formula_context& ctx) {
  frame::run_formula(s00075_id, ctx, [&](frame::eval&) {
    const auto c101 = view_of(coef::c00101);
    const auto o = view_of(coef::c00102);
    loop2(2, 1, [&](I c, I r) { o(c, r) = sub32(1.0f, c101(c, r)); });
  });
}
// APE(c, k, r) = ALPHA(c, r) + ALPHA(k, r) - SUM(m:S2, ALPHA(m, r) * CONSHR(m, r)):
// the pair in binary32, then the binary64 total subtracted.
constexpr frame::identity s00076_id = frame::formula_identity("APE", 492, 76, 1761);
void s00076(frame::formula_context& ctx) {
  frame::run_formula(s00076_id, ctx, [&](frame::eval&) {
    const auto conshr = view_of(coef::c00068);
    const auto alpha = view_of(coef::c00102);
    const auto o = view_of(coef::c00103);
    // The total depends on r alone: formed once per r, the same bits.
    I total_r = 0;
    double t = 0.0;
    loop3(2, 2, 1, [&](I c, I k, I r) {
      if (r != total_r) {
        t = total(2, [&](I m) { return mul32(alpha(m, r), conshr(m, r)); });
        total_r = r;
      }
      o(c, k, r) = r32(sub64(w64(add32(alpha(c, r), alpha(k, r))), t));
    });
  });
}
// APE(c, c, r) = 2 * ALPHA(c, r) - SUM(m:S2, CONSHR(m, r) * ALPHA(m, r)) -
// ALPHA(c, r) / CONSHR(c, r): the diagonal only, under rule B.
constexpr frame::identity s00077_id = frame::formula_identity("APE", 493, 77, 1764, zero_divides);
void s00077(frame::formula_context& ctx) {
  frame::run_formula(s00077_id, ctx, [&](frame::eval& ev) {
    const auto conshr = view_of(coef::c00068);
    const auto alpha = view_of(coef::c00102);
    const auto o = view_of(coef::c00103);
    loop2(2, 1, [&](I c, I r) {
      const double twice = w64(add32(alpha(c, r), alpha(c, r)));
      const double t = total(2, [&](I m) { return mul32(conshr(m, r), alpha(m, r)); });
      const double q = ev.quotient(alpha(c, r), conshr(c, r), frame::ndz_mode, 1,
                                   [&] { return where{{"c", c, 2}, {"r", r, 1}}; });
      o(c, c, r) = r32(sub64(sub64(twice, t), q));
    });
  });
}
// EY(c, r) = (ALPHA(c, r) + (T + x) * R) - A with the totals
//   D = SUM(m, c00069(m, r) * CONSHR(m, r)), R = 1 / D (ndzval when D is 0),
//   T = SUM(m, CONSHR(m, r) * c00069(m, r) * ALPHA(m, r)),
//   A = SUM(m, ALPHA(m, r) * CONSHR(m, r)), x = (1 - ALPHA(c, r)) * c00069(c, r),
// every product binary32, the rest binary64; the division is a multiplication
// by the reciprocal.
constexpr frame::identity s00078_id = frame::formula_identity("EY", 495, 78, 1772, zero_divides);
void s00078(frame::formula_context& ctx) {
  frame::run_formula(s00078_id, ctx, [&](frame::eval& ev) {
    const auto conshr = view_of(coef::c00068);
    const auto c69 = view_of(coef::c00069);
    const auto alpha = view_of(coef::c00102);
    const auto o = view_of(coef::c00104);
    loop2(2, 1, [&](I c, I r) {
      const double d = total(2, [&](I m) { return mul32(c69(m, r), conshr(m, r)); });
      const double recip = ev.quotient(1.0, d, frame::ndz_mode, 1, [&] { return where{{"c", c, 2}, {"r", r, 1}}; });
      const double t = total(2, [&](I m) { return mul32(mul32(conshr(m, r), c69(m, r)), alpha(m, r)); });
      const double a = total(2, [&](I m) { return mul32(alpha(m, r), conshr(m, r)); });
      const float x = mul32(sub32(1.0f, alpha(c, r)), c69(c, r));
      o(c, r) = r32(sub64(add64(w64(alpha(c, r)), mul64(add64(t, w64(x)), recip)), a));
    });
  });
}
// EP(c, k, r) = 0.
constexpr frame::identity s00079_id = frame::formula_identity("EP", 497, 79, 1782);
void s00079(frame::formula_context& ctx) {
  frame::run_formula(s00079_id, ctx, [&](frame::eval&) {
    const auto o = view_of(coef::c00105);
    loop3(2, 2, 1, [&](I c, I k, I r) { o(c, k, r) = 0.0f; });
  });
}

using frame::assertion;
using frame::formula;
using frame::read_write_display;

// Statements 405 to 497.
constexpr frame::formula_step m00005_step_list[] = {
    assertion(405, "s00056", &s00056, "", 1461),
    formula(407, "s00057", &s00057, "MAKESCOM"),
    frame::zero_divide_default(0.5f, 0.5f),
    formula(411, "s00058", &s00058, "MAKESACTSHR"),
    frame::zero_divide_default(0.5f, 0.5f),
    formula(420, "s00059", &s00059, "MAKEBACTSHR"),
    formula(424, "s00060", &s00060, "ESUBQ", first_pass),
    read_write_display(425),
    assertion(426, "s00061", &s00061, "", 1519),
    frame::zero_divide_default(0.5f, 0.5f),
    formula(431, "s00062", &s00062, "MAKEBCOMSHR"),
    formula(437, "s00063", &s00063, "FY"),
    formula(442, "s00064", &s00064, "INDTAX"),
    formula(453, "s00065", &s00065, "XSHRPRIV"),
    formula(455, "s00066", &s00066, "XSHRGOV"),
    formula(457, "s00067", &s00067, "XSHRSAVE"),
    read_write_display(466),
    formula(469, "s00068", &s00068, "UTILELAS"),
    formula(471, "s00069", &s00069, "DPARPRIV"),
    formula(473, "s00070", &s00070, "DPARGOV"),
    formula(475, "s00071", &s00071, "DPARSAVE"),
    formula(477, "s00072", &s00072, "UTILPRIV", first_pass),
    formula(480, "s00073", &s00073, "UTILGOV", first_pass),
    formula(483, "s00074", &s00074, "UTILSAVE", first_pass),
    read_write_display(488),
    formula(490, "s00075", &s00075, "ALPHA"),
    formula(492, "s00076", &s00076, "APE"),
    formula(493, "s00077", &s00077, "APE"),
    formula(495, "s00078", &s00078, "EY"),
    formula(497, "s00079", &s00079, "EP"),
};

constexpr frame::routine_info m00005_routine_list[] = {
    {.name = "s00056", .id = &s00056_id, .run = &s00056},
    {.name = "s00057", .id = &s00057_id, .run = &s00057, .csno = 83},
    {.name = "s00058", .id = &s00058_id, .run = &s00058, .csno = 84, .divisions = 1},
    {.name = "s00059", .id = &s00059_id, .run = &s00059, .csno = 85, .divisions = 1},
    {.name = "s00060", .id = &s00060_id, .run = &s00060, .csno = 86},
    {.name = "s00061", .id = &s00061_id, .run = &s00061},
    {.name = "s00062", .id = &s00062_id, .run = &s00062, .csno = 87, .divisions = 1},
    {.name = "s00063", .id = &s00063_id, .run = &s00063, .csno = 88},
    {.name = "s00064", .id = &s00064_id, .run = &s00064, .csno = 89},
    {.name = "s00065", .id = &s00065_id, .run = &s00065, .csno = 90, .divisions = 1},
    {.name = "s00066", .id = &s00066_id, .run = &s00066, .csno = 91, .divisions = 1},
    {.name = "s00067", .id = &s00067_id, .run = &s00067, .csno = 92, .divisions = 1},
    {.name = "s00068", .id = &s00068_id, .run = &s00068, .csno = 94, .divisions = 1},
    {.name = "s00069", .id = &s00069_id, .run = &s00069, .csno = 95, .divisions = 1},
    {.name = "s00070", .id = &s00070_id, .run = &s00070, .csno = 96, .divisions = 1},
    {.name = "s00071", .id = &s00071_id, .run = &s00071, .csno = 97, .divisions = 1},
    {.name = "s00072", .id = &s00072_id, .run = &s00072, .csno = 98},
    {.name = "s00073", .id = &s00073_id, .run = &s00073, .csno = 99},
    {.name = "s00074", .id = &s00074_id, .run = &s00074, .csno = 100},
    {.name = "s00075", .id = &s00075_id, .run = &s00075, .csno = 102},
    {.name = "s00076", .id = &s00076_id, .run = &s00076, .csno = 103},
    {.name = "s00077", .id = &s00077_id, .run = &s00077, .csno = 103, .divisions = 1},
    {.name = "s00078", .id = &s00078_id, .run = &s00078, .csno = 104, .divisions = 1},
    {.name = "s00079", .id = &s00079_id, .run = &s00079, .csno = 105},
};
}  // namespace

std::span<const frame::formula_step> m00005_steps() { return m00005_step_list; }
void m00005(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00005_step_list); }

registry_part formulas_m00005() {
  static constexpr frame::block_info blocks[] = {{.name = "m00005", .formula_steps = m00005_step_list, .run = &m00005}};
  return {m00005_routine_list, blocks};
}

}  // namespace voskuv7_dv
