// Block m00004: the trade and investment taxes and totals, the consumption
// and intermediate shares and the value-added shares (routines s00034 to
// s00055), with three places where the block sets the zero-divide values
// and four membership functions run only in the first pass. Each division
// keeps its own rule: CONSHR refuses a nonzero over zero, DEFAULTVASHR a
// zero over zero, STC, INTSHR and FMSHR take the values in force, and the
// VASHR pair splits the elements by their divisor.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::add64;
using frame::coefficient;
using frame::mul32;
using frame::r32;
using frame::sub32;
using frame::w64;
using frame::where;

// out(x, y, z) = a(x, y, z) - b(x, y, z) over (s1, s2, s3), in binary32.
void difference3(std::array<std::int32_t, 3> sets, std::int32_t a, std::int32_t b, std::int32_t out) {
  const auto x = coefficient<3>(a, sets);
  const auto y = coefficient<3>(b, sets);
  const auto o = coefficient<3>(out, sets);
  loop3(sets[0], sets[1], sets[2], [&](I p, I q, I t) { o(p, q, t) = sub32(x(p, q, t), y(p, q, t)); });
}

// An assertion that coefficient `csno` over (set, S1) is 0 or more: a
// negative value or a NaN fails; -0.0 holds.
template <class Check>
void not_negative(Check& as, std::int32_t csno, std::int32_t first) {
  const auto v = coefficient<2>(csno, {first, 1});
  loop2(first, 1, [&](I x, I r) {
    if (!(v(x, r) >= 0.0f)) as.fail({x, r}, {first, 1});
  });
}

// INCTAX(e, j, r) = EVFB - EVOS.
constexpr frame::identity s00034_id = frame::formula_identity("INCTAX", 249, 34, 901);
void s00034(frame::formula_context& ctx) {
  frame::run_formula(s00034_id, ctx, [&](frame::eval&) { difference3({6, 5, 1}, 8, 7, 60); });
}
// XTAXD(i, r, s) = VFOB - VXSB.
constexpr frame::identity s00035_id = frame::formula_identity("XTAXD", 251, 35, 907);
void s00035(frame::formula_context& ctx) {
  frame::run_formula(s00035_id, ctx, [&](frame::eval&) { difference3({2, 1, 1}, 27, 26, 61); });
}

// TAXREXP(r) = SUM(s:S1, SUM(i:S2, XTAXD(i, r, s))).
constexpr frame::identity s00036_id = frame::formula_identity("TAXREXP", 253, 36, 911);
void s00036(frame::formula_context& ctx) {
  frame::run_formula(s00036_id, ctx, [&](frame::eval&) {
    const auto xtaxd = view_of(coef::c00061);
    const auto o = view_of(coef::c00062);
    loop1(1, [&](I r) {
      o(r) = r32(total(1, [&](I s) { return total(2, [&](I i) { return xtaxd(i, r, s); }); }));
    });
  });
}
// MTAX(i, r, s) = VMSB - VCIF.
constexpr frame::identity s00037_id = frame::formula_identity("MTAX", 255, 37, 917);
void s00037(frame::formula_context& ctx) {
  frame::run_formula(s00037_id, ctx, [&](frame::eval&) { difference3({2, 1, 1}, 29, 28, 63); });
}
// TAXRIMP(s) = SUM(r:S1, SUM(i:S2, MTAX(i, r, s))).
constexpr frame::identity s00038_id = frame::formula_identity("TAXRIMP", 257, 38, 921);
void s00038(frame::formula_context& ctx) {
  frame::run_formula(s00038_id, ctx, [&](frame::eval&) {
    const auto mtax = view_of(coef::c00063);
    const auto o = view_of(coef::c00064);
    loop1(1, [&](I s) {
      o(s) = r32(total(1, [&](I r) { return total(2, [&](I i) { return mtax(i, r, s); }); }));
    });
  });
}
// REGINV(r) = SUM(i:S2, VIP(i, r)).
constexpr frame::identity s00039_id = frame::formula_identity("REGINV", 259, 39, 936);
void s00039(frame::formula_context& ctx) {
  frame::run_formula(s00039_id, ctx, [&](frame::eval&) {
    const auto vip = view_of(coef::c00042);
    const auto o = view_of(coef::c00065);
    loop1(1, [&](I r) { o(r) = r32(total(2, [&](I i) { return vip(i, r); })); });
  });
}
// NETINV(r) = REGINV(r) - VDEP(r).
constexpr frame::identity s00040_id = frame::formula_identity("NETINV", 261, 40, 940);
void s00040(frame::formula_context& ctx) {
  frame::run_formula(s00040_id, ctx, [&](frame::eval&) {
    const auto vdep = view_of(coef::c00025);
    const auto reginv = view_of(coef::c00065);
    const auto o = view_of(coef::c00066);
    loop1(1, [&](I r) { o(r) = sub32(reginv(r), vdep(r)); });
  });
}
// GLOBINV = SUM(r:S1, NETINV(r)).
constexpr frame::identity s00041_id = frame::formula_identity("GLOBINV", 263, 41, 946);
void s00041(frame::formula_context& ctx) {
  frame::run_formula(s00041_id, ctx, [&](frame::eval&) {
    const auto netinv = view_of(coef::c00066);
    frame::scalar_coefficient(67) = r32(total(1, [&](I r) { return netinv(r); }));
  });
}
// CONSHR(c, r) = VPP(c, r) / PRIVEXP(r): zero over zero takes zdzval, a
// nonzero over zero is refused (4).
constexpr frame::identity s00042_id = frame::formula_identity("CONSHR", 265, 42, 952, zero_divides);
void s00042(frame::formula_context& ctx) {
  frame::run_formula(s00042_id, ctx, [&](frame::eval& ev) {
    const auto vpp = view_of(coef::c00040);
    const auto privexp = view_of(coef::c00041);
    const auto o = view_of(coef::c00068);
    loop2(2, 1, [&](I c, I r) {
      o(c, r) = r32(ev.quotient(vpp(c, r), privexp(r), frame::zdz_mode, 1,
                                [&] { return where{{"c", c, 2}, {"r", r, 1}}; }));
    });
  });
}
// UELASPRIV(r) = SUM(i:S2, CONSHR(i, r) * c00069(i, r)), each product binary32.
constexpr frame::identity s00043_id = frame::formula_identity("UELASPRIV", 269, 43, 962);
void s00043(frame::formula_context& ctx) {
  frame::run_formula(s00043_id, ctx, [&](frame::eval&) {
    const auto conshr = view_of(coef::c00068);
    const auto c69 = view_of(coef::c00069);
    const auto o = view_of(coef::c00070);
    loop1(1, [&](I r) { o(r) = r32(total(2, [&](I i) { return mul32(conshr(i, r), c69(i, r)); })); });
  });
}
// c00071(i, r) >= 0.
constexpr frame::identity s00044_id = frame::assertion_identity("", 272, 44, 971);
void s00044(frame::formula_context& ctx) {
  frame::run_assertion(s00044_id, ctx, [&](frame::eval&, frame::assertion_check& as) { not_negative(as, 71, 2); });
}
// c00072(j, r) >= 0.
constexpr frame::identity s00045_id = frame::assertion_identity("", 296, 45, 1099);
void s00045(frame::formula_context& ctx) {
  frame::run_assertion(s00045_id, ctx, [&](frame::eval&, frame::assertion_check& as) { not_negative(as, 72, 5); });
}
// STC(d, j, r) = VFP(d, j, r) / VOS(j, r): both zero cases take their values.
constexpr frame::identity s00046_id = frame::formula_identity("STC", 310, 46, 1141, zero_divides);
void s00046(frame::formula_context& ctx) {
  frame::run_formula(s00046_id, ctx, [&](frame::eval& ev) {
    const auto vfp = view_of(coef::c00031);
    const auto vos = view_of(coef::c00032);
    const auto o = view_of(coef::c00073);
    loop3(13, 5, 1, [&](I d, I j, I r) {
      o(d, j, r) = r32(ev.quotient(vfp(d, j, r), vos(j, r), frame::both_allowed, 1,
                                   [&] { return where{{"d", d, 13}, {"j", j, 5}, {"r", r, 1}}; }));
    });
  });
}
// c00074(j, r) >= 0.
constexpr frame::identity s00047_id = frame::assertion_identity("", 315, 47, 1168);
void s00047(frame::formula_context& ctx) {
  frame::run_assertion(s00047_id, ctx, [&](frame::eval&, frame::assertion_check& as) { not_negative(as, 74, 5); });
}
// TINTCOM(j, r) = SUM(i:S2, VFP(map14(i), j, r)).
constexpr frame::identity s00048_id = frame::formula_identity("TINTCOM", 318, 48, 1179);
void s00048(frame::formula_context& ctx) {
  frame::run_formula(s00048_id, ctx, [&](frame::eval&) {
    const auto vfp = view_of(coef::c00031);
    const auto o = view_of(coef::c00075);
    loop2(5, 1, [&](I j, I r) { o(j, r) = r32(total(2, [&](I i) { return vfp(at(14, i), j, r); })); });
  });
}
// INTSHR(i, j, r) = VFP(map14(i), j, r) / TINTCOM(j, r): both zero cases allowed.
constexpr frame::identity s00049_id = frame::formula_identity("INTSHR", 322, 49, 1185, zero_divides);
void s00049(frame::formula_context& ctx) {
  frame::run_formula(s00049_id, ctx, [&](frame::eval& ev) {
    const auto vfp = view_of(coef::c00031);
    const auto tintcom = view_of(coef::c00075);
    const auto o = view_of(coef::c00076);
    loop3(2, 5, 1, [&](I i, I j, I r) {
      o(i, j, r) = r32(ev.quotient(vfp(at(14, i), j, r), tintcom(j, r), frame::both_allowed, 1,
                                   [&] { return where{{"i", i, 2}, {"j", j, 5}, {"r", r, 1}}; }));
    });
  });
}
// c00077(j, r) >= 0.
constexpr frame::identity s00050_id = frame::assertion_identity("", 327, 50, 1202);
void s00050(frame::formula_context& ctx) {
  frame::run_assertion(s00050_id, ctx, [&](frame::eval&, frame::assertion_check& as) { not_negative(as, 77, 5); });
}
// VVA(j, r) = SUM(e:S6, VFP(map13(e), j, r)).
constexpr frame::identity s00051_id = frame::formula_identity("VVA", 329, 51, 1206);
void s00051(frame::formula_context& ctx) {
  frame::run_formula(s00051_id, ctx, [&](frame::eval&) {
    const auto vfp = view_of(coef::c00031);
    const auto o = view_of(coef::c00078);
    loop2(5, 1, [&](I j, I r) { o(j, r) = r32(total(6, [&](I e) { return vfp(at(13, e), j, r); })); });
  });
}
// DEFAULTVASHR(e) = SUM(j:S5, SUM(r:S1, VFP(map13(e), j, r))) /
// SUM(j:S5, SUM(r:S1, VVA(j, r))): the two binary64 totals divided; a
// nonzero over zero takes ndzval, zero over zero is refused (3).
constexpr frame::identity s00052_id = frame::formula_identity("DEFAULTVASHR", 331, 52, 1210, zero_divides);
void s00052(frame::formula_context& ctx) {
  frame::run_formula(s00052_id, ctx, [&](frame::eval& ev) {
    const auto vfp = view_of(coef::c00031);
    const auto vva = view_of(coef::c00078);
    const auto o = view_of(coef::c00079);
    loop1(6, [&](I e) {
      const double num = total(5, [&](I j) { return total(1, [&](I r) { return vfp(at(13, e), j, r); }); });
      const double den = total(5, [&](I j) { return total(1, [&](I r) { return vva(j, r); }); });
      o(e) = r32(ev.quotient(num, den, frame::ndz_mode, 1, [&] { return where{{"e", e, 6}}; }));
    });
  });
}
// VASHR(e, j, r) = VFP(map13(e), j, r) / VVA(j, r) where VVA(j, r) is not 0
// (a NaN is not 0); other elements keep their values.
constexpr frame::identity s00053_id = frame::formula_identity("VASHR", 333, 53, 1216, zero_divides);
void s00053(frame::formula_context& ctx) {
  frame::run_formula(s00053_id, ctx, [&](frame::eval&) {
    const auto vfp = view_of(coef::c00031);
    const auto vva = view_of(coef::c00078);
    const auto o = view_of(coef::c00080);
    loop3(6, 5, 1, [&](I e, I j, I r) {
      if (vva(j, r) != 0.0f) o(e, j, r) = r32(guarded(vfp(at(13, e), j, r), vva(j, r)));
    });
  });
}
// VASHR(e, j, r) = DEFAULTVASHR(e) where VVA(j, r) is 0 (a NaN is not).
constexpr frame::identity s00054_id = frame::formula_identity("VASHR", 334, 54, 1218);
void s00054(frame::formula_context& ctx) {
  frame::run_formula(s00054_id, ctx, [&](frame::eval&) {
    const auto vva = view_of(coef::c00078);
    const auto dflt = view_of(coef::c00079);
    const auto o = view_of(coef::c00080);
    loop3(6, 5, 1, [&](I e, I j, I r) {
      if (vva(j, r) == 0.0f) o(e, j, r) = dflt(e);
    });
  });
}
// FMSHR(i, j, r) = VMFP(i, j, r) / VFP(map14(i), j, r): both zero cases allowed.
constexpr frame::identity s00055_id = frame::formula_identity("FMSHR", 358, 55, 1285, zero_divides);
void s00055(frame::formula_context& ctx) {
  frame::run_formula(s00055_id, ctx, [&](frame::eval& ev) {
    const auto vmfp = view_of(coef::c00006);
    const auto vfp = view_of(coef::c00031);
    const auto o = view_of(coef::c00081);
    loop3(2, 5, 1, [&](I i, I j, I r) {
      o(i, j, r) = r32(ev.quotient(vmfp(i, j, r), vfp(at(14, i), j, r), frame::both_allowed, 1,
                                   [&] { return where{{"i", i, 2}, {"j", j, 5}, {"r", r, 1}}; }));
    });
  });
}

using frame::assertion;
using frame::formula;
using frame::membership_function;
using frame::read_write_display;

// Statements 249 to 404.
constexpr frame::formula_step m00004_step_list[] = {
    formula(249, "s00034", &s00034, "INCTAX"),
    formula(251, "s00035", &s00035, "XTAXD"),
    formula(253, "s00036", &s00036, "TAXREXP"),
    formula(255, "s00037", &s00037, "MTAX"),
    formula(257, "s00038", &s00038, "TAXRIMP"),
    formula(259, "s00039", &s00039, "REGINV"),
    formula(261, "s00040", &s00040, "NETINV"),
    formula(263, "s00041", &s00041, "GLOBINV"),
    formula(265, "s00042", &s00042, "CONSHR"),
    read_write_display(267),
    formula(269, "s00043", &s00043, "UELASPRIV"),
    read_write_display(271),
    assertion(272, "s00044", &s00044, "", 971),
    read_write_display(295),
    assertion(296, "s00045", &s00045, "", 1099),
    frame::zero_divide_default(0.5f, 0.5f),
    formula(310, "s00046", &s00046, "STC"),
    read_write_display(314),
    assertion(315, "s00047", &s00047, "", 1168),
    formula(318, "s00048", &s00048, "TINTCOM"),
    frame::zero_divide_default(0.5f, 0.5f),
    formula(322, "s00049", &s00049, "INTSHR"),
    read_write_display(326),
    assertion(327, "s00050", &s00050, "", 1202),
    formula(329, "s00051", &s00051, "VVA"),
    formula(331, "s00052", &s00052, "DEFAULTVASHR"),
    formula(333, "s00053", &s00053, "VASHR"),
    formula(334, "s00054", &s00054, "VASHR"),
    membership_function(340),
    membership_function(342),
    frame::zero_by_zero_default(0.5f),
    formula(358, "s00055", &s00055, "FMSHR"),
    membership_function(394),
    membership_function(396),
    read_write_display(404),
};

constexpr frame::routine_info m00004_routine_list[] = {
    {.name = "s00034", .id = &s00034_id, .run = &s00034, .csno = 60},
    {.name = "s00035", .id = &s00035_id, .run = &s00035, .csno = 61},
    {.name = "s00036", .id = &s00036_id, .run = &s00036, .csno = 62},
    {.name = "s00037", .id = &s00037_id, .run = &s00037, .csno = 63},
    {.name = "s00038", .id = &s00038_id, .run = &s00038, .csno = 64},
    {.name = "s00039", .id = &s00039_id, .run = &s00039, .csno = 65},
    {.name = "s00040", .id = &s00040_id, .run = &s00040, .csno = 66},
    {.name = "s00041", .id = &s00041_id, .run = &s00041, .csno = 67},
    {.name = "s00042", .id = &s00042_id, .run = &s00042, .csno = 68, .divisions = 1},
    {.name = "s00043", .id = &s00043_id, .run = &s00043, .csno = 70},
    {.name = "s00044", .id = &s00044_id, .run = &s00044},
    {.name = "s00045", .id = &s00045_id, .run = &s00045},
    {.name = "s00046", .id = &s00046_id, .run = &s00046, .csno = 73, .divisions = 1},
    {.name = "s00047", .id = &s00047_id, .run = &s00047},
    {.name = "s00048", .id = &s00048_id, .run = &s00048, .csno = 75},
    {.name = "s00049", .id = &s00049_id, .run = &s00049, .csno = 76, .divisions = 1},
    {.name = "s00050", .id = &s00050_id, .run = &s00050},
    {.name = "s00051", .id = &s00051_id, .run = &s00051, .csno = 78},
    {.name = "s00052", .id = &s00052_id, .run = &s00052, .csno = 79, .divisions = 1},
    {.name = "s00053", .id = &s00053_id, .run = &s00053, .csno = 80, .divisions = 1},
    {.name = "s00054", .id = &s00054_id, .run = &s00054, .csno = 80},
    {.name = "s00055", .id = &s00055_id, .run = &s00055, .csno = 81, .divisions = 1},
};
}  // namespace

std::span<const frame::formula_step> m00004_steps() { return m00004_step_list; }
void m00004(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00004_step_list); }

registry_part formulas_m00004() {
  static constexpr frame::block_info blocks[] = {{.name = "m00004", .formula_steps = m00004_step_list, .run = &m00004}};
  return {m00004_routine_list, blocks};
}

}  // namespace voskuv7_dv
