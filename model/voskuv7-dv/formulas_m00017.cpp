// The routines of block m00017 (s00293 to s00307): positions 3 to 6 of
// SALESUM, and the five data checks VDBCHK, TRDCHK, VTMCHK, CHKMKClIMP and
// VOSCHK, each first a difference and then that difference as a percentage
// of a reference value. The percentages form 100 * difference in binary32
// and divide in binary64: zero over zero takes zdzval (counted), a nonzero
// over zero is refused (code 4, 1.0 stored). CHKMKClIMP keeps its totals
// and subtractions in binary64 and tests its binary64 denominator as it is.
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
using frame::r32;
using frame::sub32;
using frame::sub64;
using frame::w64;
using frame::where;
constexpr float hundred = 100.0f;

// SALESUM(i, j, p) = x(i, j) over (S2, S1), bit for bit.
void salesum_copy(std::int32_t x, std::int32_t p) {
  const auto v = coefficient<2>(x, {2, 1});
  const auto salesum = view_of(coef::c00276);
  loop2(2, 1, [&](I i, I j) { salesum(i, j, p) = v(i, j); });
}

constexpr frame::identity s00293_id = frame::formula_identity("SALESUM", 1413, 293, 5494);
constexpr frame::identity s00294_id = frame::formula_identity("SALESUM", 1414, 294, 5495);
constexpr frame::identity s00295_id = frame::formula_identity("SALESUM", 1415, 295, 5496);
constexpr frame::identity s00296_id = frame::formula_identity("SALESUM", 1416, 296, 5497);
constexpr frame::identity s00297_id = frame::formula_identity("SALESUM", 1417, 297, 5498);
constexpr frame::identity s00298_id = frame::formula_identity("VDBCHK", 1420, 298, 5504);
constexpr frame::identity s00299_id = frame::formula_identity("VDBCHK", 1422, 299, 5508, zero_divides);
constexpr frame::identity s00300_id = frame::formula_identity("TRDCHK", 1425, 300, 5515);
constexpr frame::identity s00301_id = frame::formula_identity("TRDCHK", 1427, 301, 5519, zero_divides);
constexpr frame::identity s00302_id = frame::formula_identity("VTMCHK", 1430, 302, 5526);
constexpr frame::identity s00303_id = frame::formula_identity("VTMCHK", 1432, 303, 5530, zero_divides);
constexpr frame::identity s00304_id = frame::formula_identity("CHKMKClIMP", 1435, 304, 5537);
constexpr frame::identity s00305_id = frame::formula_identity("CHKMKClIMP", 1437, 305, 5544, zero_divides);
constexpr frame::identity s00306_id = frame::formula_identity("VOSCHK", 1440, 306, 5552);
constexpr frame::identity s00307_id = frame::formula_identity("VOSCHK", 1442, 307, 5556, zero_divides);

}  // namespace

// SALESUM(i, j, 3) = c00020(i, j); 4 from c00012; 5 from c00167.
void s00293(frame::formula_context& ctx) {
  frame::run_formula(s00293_id, ctx, [&](frame::eval&) { salesum_copy(20, 3); });
}
void s00294(frame::formula_context& ctx) {
  frame::run_formula(s00294_id, ctx, [&](frame::eval&) { salesum_copy(12, 4); });
}
void s00295(frame::formula_context& ctx) {
  frame::run_formula(s00295_id, ctx, [&](frame::eval&) { salesum_copy(167, 5); });
}

// (i:S3, j:S1) SALESUM(map_1(i), j, 6) = c00030(i, j): the commodities of
// set 3 at their places in set 2; the others keep their values.
void s00296(frame::formula_context& ctx) {
  frame::run_formula(s00296_id, ctx, [&](frame::eval&) {
    const auto c30 = view_of(coef::c00030);
    const auto salesum = view_of(coef::c00276);
    loop2(3, 1, [&](I i, I j) { salesum(at(1, i), j, 6) = c30(i, j); });
  });
}
// (i:S4, j:S1) SALESUM(map_2(i), j, 6) = 0, after s00296.
void s00297(frame::formula_context& ctx) {
  frame::run_formula(s00297_id, ctx, [&](frame::eval&) {
    const auto salesum = view_of(coef::c00276);
    loop2(4, 1, [&](I i, I j) { salesum(at(2, i), j, 6) = 0.0f; });
  });
}

// VDBCHK(i, j) = c00037(i, j) - c00035(i, j).
void s00298(frame::formula_context& ctx) {
  frame::run_formula(s00298_id, ctx, [&](frame::eval&) {
    const auto c35 = view_of(coef::c00035);
    const auto c37 = view_of(coef::c00037);
    const auto o = view_of(coef::c00277);
    loop2(2, 1, [&](I i, I j) { o(i, j) = sub32(c37(i, j), c35(i, j)); });
  });
}
// VDBCHK(c, r) = 100 * VDBCHK(c, r) / c00037(c, r).
void s00299(frame::formula_context& ctx) {
  frame::run_formula(s00299_id, ctx, [&](frame::eval& ev) {
    const auto c37 = view_of(coef::c00037);
    const auto o = view_of(coef::c00277);
    loop2(2, 1, [&](I c, I r) {
      o(c, r) = r32(ev.quotient(mul32(hundred, o(c, r)), c37(c, r), frame::zdz_mode, 1,
                                [&] { return where{{"c", c, 2}, {"r", r, 1}}; }));
    });
  });
}

// TRDCHK(i, j, k) = c00028(i, j, k) - (c00027(i, j, k) + c00120(i, j, k)).
void s00300(frame::formula_context& ctx) {
  frame::run_formula(s00300_id, ctx, [&](frame::eval&) {
    const auto c27 = view_of(coef::c00027);
    const auto c28 = view_of(coef::c00028);
    const auto c120 = view_of(coef::c00120);
    const auto o = view_of(coef::c00278);
    loop3(2, 1, 1, [&](I i, I j, I k) { o(i, j, k) = sub32(c28(i, j, k), add32(c27(i, j, k), c120(i, j, k))); });
  });
}
// TRDCHK(c, r, s) = 100 * TRDCHK(c, r, s) / c00028(c, r, s).
void s00301(frame::formula_context& ctx) {
  frame::run_formula(s00301_id, ctx, [&](frame::eval& ev) {
    const auto c28 = view_of(coef::c00028);
    const auto o = view_of(coef::c00278);
    loop3(2, 1, 1, [&](I c, I r, I s) {
      o(c, r, s) = r32(ev.quotient(mul32(hundred, o(c, r, s)), c28(c, r, s), frame::zdz_mode, 1,
                                   [&] { return where{{"c", c, 2}, {"r", r, 1}, {"s", s, 1}}; }));
    });
  });
}

// VTMCHK(i) = c00122(i) - c00124(i) over S3.
void s00302(frame::formula_context& ctx) {
  frame::run_formula(s00302_id, ctx, [&](frame::eval&) {
    const auto c122 = view_of(coef::c00122);
    const auto c124 = view_of(coef::c00124);
    const auto o = view_of(coef::c00279);
    loop1(3, [&](I i) { o(i) = sub32(c122(i), c124(i)); });
  });
}
// VTMCHK(m) = 100 * VTMCHK(m) / c00122(m).
void s00303(frame::formula_context& ctx) {
  frame::run_formula(s00303_id, ctx, [&](frame::eval& ev) {
    const auto c122 = view_of(coef::c00122);
    const auto o = view_of(coef::c00279);
    loop1(3, [&](I m) {
      o(m) = r32(ev.quotient(mul32(hundred, o(m)), c122(m), frame::zdz_mode, 1,
                             [&] { return where{{"m", m, 3}}; }));
    });
  });
}

// CHKMKClIMP(i, j) = SUM(k:S1, c00029(i, k, j)) - SUM(l:S5, c00004(i, l, j))
// - c00017(i, j) - c00013(i, j) - c00021(i, j): every subtraction in
// binary64, left to right, one rounding.
void s00304(frame::formula_context& ctx) {
  frame::run_formula(s00304_id, ctx, [&](frame::eval&) {
    const auto c4 = view_of(coef::c00004);
    const auto c13 = view_of(coef::c00013);
    const auto c17 = view_of(coef::c00017);
    const auto c21 = view_of(coef::c00021);
    const auto c29 = view_of(coef::c00029);
    const auto o = view_of(coef::c00280);
    loop2(2, 1, [&](I i, I j) {
      double v = sub64(total(1, [&](I k) { return c29(i, k, j); }), total(5, [&](I l) { return c4(i, l, j); }));
      v = sub64(v, w64(c17(i, j)));
      v = sub64(v, w64(c13(i, j)));
      o(i, j) = r32(sub64(v, w64(c21(i, j))));
    });
  });
}
// CHKMKClIMP(c, s) = 100 * CHKMKClIMP(c, s) / (SUM(k:S1, c00029(c, k, s)) +
// SUM(l:S5, c00004(c, l, s))): the denominator is tested in binary64, so two
// totals that cancel exactly bring in the zero-divide rule.
void s00305(frame::formula_context& ctx) {
  frame::run_formula(s00305_id, ctx, [&](frame::eval& ev) {
    const auto c4 = view_of(coef::c00004);
    const auto c29 = view_of(coef::c00029);
    const auto o = view_of(coef::c00280);
    loop2(2, 1, [&](I c, I s) {
      const float num = mul32(hundred, o(c, s));
      const double den =
          add64(total(1, [&](I k) { return c29(c, k, s); }), total(5, [&](I l) { return c4(c, l, s); }));
      o(c, s) = r32(ev.quotient(num, den, frame::zdz_mode, 1, [&] { return where{{"c", c, 2}, {"s", s, 1}}; }));
    });
  });
}

// VOSCHK(i, j, k) = c00011(i, j, k) - (c00010(i, j, k) + c00044(i, j, k)).
void s00306(frame::formula_context& ctx) {
  frame::run_formula(s00306_id, ctx, [&](frame::eval&) {
    const auto c10 = view_of(coef::c00010);
    const auto c11 = view_of(coef::c00011);
    const auto c44 = view_of(coef::c00044);
    const auto o = view_of(coef::c00281);
    loop3(2, 5, 1, [&](I i, I j, I k) { o(i, j, k) = sub32(c11(i, j, k), add32(c10(i, j, k), c44(i, j, k))); });
  });
}
// VOSCHK(c, a, r) = 100 * VOSCHK(c, a, r) / c00011(c, a, r).
void s00307(frame::formula_context& ctx) {
  frame::run_formula(s00307_id, ctx, [&](frame::eval& ev) {
    const auto c11 = view_of(coef::c00011);
    const auto o = view_of(coef::c00281);
    loop3(2, 5, 1, [&](I c, I a, I r) {
      o(c, a, r) = r32(ev.quotient(mul32(hundred, o(c, a, r)), c11(c, a, r), frame::zdz_mode, 1,
                                   [&] { return where{{"c", c, 2}, {"a", a, 5}, {"r", r, 1}}; }));
    });
  });
}

namespace {
constexpr frame::routine_info m00017_routine_list[] = {
    {.name = "s00293", .id = &s00293_id, .run = &s00293, .csno = 276},
    {.name = "s00294", .id = &s00294_id, .run = &s00294, .csno = 276},
    {.name = "s00295", .id = &s00295_id, .run = &s00295, .csno = 276},
    {.name = "s00296", .id = &s00296_id, .run = &s00296, .csno = 276},
    {.name = "s00297", .id = &s00297_id, .run = &s00297, .csno = 276},
    {.name = "s00298", .id = &s00298_id, .run = &s00298, .csno = 277},
    {.name = "s00299", .id = &s00299_id, .run = &s00299, .csno = 277, .divisions = 1},
    {.name = "s00300", .id = &s00300_id, .run = &s00300, .csno = 278},
    {.name = "s00301", .id = &s00301_id, .run = &s00301, .csno = 278, .divisions = 1},
    {.name = "s00302", .id = &s00302_id, .run = &s00302, .csno = 279},
    {.name = "s00303", .id = &s00303_id, .run = &s00303, .csno = 279, .divisions = 1},
    {.name = "s00304", .id = &s00304_id, .run = &s00304, .csno = 280},
    {.name = "s00305", .id = &s00305_id, .run = &s00305, .csno = 280, .divisions = 1},
    {.name = "s00306", .id = &s00306_id, .run = &s00306, .csno = 281},
    {.name = "s00307", .id = &s00307_id, .run = &s00307, .csno = 281, .divisions = 1},
};
}  // namespace

registry_part formulas_m00017() { return {m00017_routine_list, {}}; }

}  // namespace voskuv7_dv
