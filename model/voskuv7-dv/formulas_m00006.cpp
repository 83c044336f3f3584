// Block m00006 and its routines: EP, XWCONSHR, PMSHR and the assertion at
// line 1895 (s00080 to s00083), then the import shares, the margin-use
// totals and shares (s00084 to s00103). Every unguarded division here takes
// ndzval for a nonzero over zero and refuses zero over zero; the VTFSD_MSH
// and VTMUSESHR pairs split or overwrite their elements by a condition.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using frame::coefficient;
using frame::size;
}  // namespace

// (k:S2, j:S2, r:S1) EP(k, j, r) = (APE(k, j, r) - EY(k, r)) * CONSHR(j, r).
constinit const frame::identity s00080_id = frame::formula_identity("EP", 498, 80, 1784);
void s00080(frame::formula_context& ctx) {
  frame::run_formula(s00080_id, ctx, [&](frame::eval&) {
    const auto conshr = view_of(coef::c00068);
    const auto ape = view_of(coef::c00103);
    const auto ey = view_of(coef::c00104);
    const auto ep = view_of(coef::c00105);
    for (std::int64_t r = 1; r <= size(1); ++r)
      for (std::int64_t j = 1; j <= size(2); ++j)
        for (std::int64_t k = 1; k <= size(2); ++k)
          ep(k, j, r) = frame::mul32(frame::sub32(ape(k, j, r), ey(k, r)), conshr(j, r));
  });
}

// (c:S2, r:S1) XWCONSHR(c, r) = CONSHR(c, r) * c00069(c, r) / UELASPRIV(r):
// nonzero by zero gives ndzval, zero by zero is refused (3).
constinit const frame::identity s00081_id =
    frame::formula_identity("XWCONSHR", 503, 81, 1806, frame::divides::zero_divide_mode);
void s00081(frame::formula_context& ctx) {
  frame::run_formula(s00081_id, ctx, [&](frame::eval& ev) {
    const auto conshr = view_of(coef::c00068);
    const auto c69 = view_of(coef::c00069);
    const auto uelaspriv = view_of(coef::c00070);
    const auto xwconshr = view_of(coef::c00106);
    for (std::int32_t r = 1; r <= size(1); ++r)
      for (std::int32_t c = 1; c <= size(2); ++c) {
        const float num = frame::mul32(conshr(c, r), c69(c, r));
        xwconshr(c, r) = frame::r32(ev.quotient(num, uelaspriv(r), frame::ndz_mode, 1,
                                                [&] { return frame::where{{"c", c, 2}, {"r", r, 1}}; }));
      }
  });
}

// (c:S2, r:S1) PMSHR(c, r) = VMPP(c, r) / VPP(c, r), as s00081.
constinit const frame::identity s00082_id = frame::formula_identity("PMSHR", 516, 82, 1856, frame::divides::zero_divide_mode);
void s00082(frame::formula_context& ctx) {
  frame::run_formula(s00082_id, ctx, [&](frame::eval& ev) {
    const auto vmpp = view_of(coef::c00019);
    const auto vpp = view_of(coef::c00040);
    const auto pmshr = view_of(coef::c00107);
    for (std::int32_t r = 1; r <= size(1); ++r)
      for (std::int32_t c = 1; c <= size(2); ++c)
        pmshr(c, r) = frame::r32(ev.quotient(vmpp(c, r), vpp(c, r), frame::ndz_mode, 1,
                                             [&] { return frame::where{{"c", c, 2}, {"r", r, 1}}; }));
  });
}

// (r:S1) c00108(r) >= 0: a value below 0 or not a number fails.
constinit const frame::identity s00083_id = frame::assertion_identity("", 525, 83, 1895);
void s00083(frame::formula_context& ctx) {
  frame::run_assertion(s00083_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto c108 = view_of(coef::c00108);
    for (std::int32_t r = 1; r <= size(1); ++r) {
      if (!(c108(r) >= 0.0f)) as.fail({r}, {1});
    }
  });
}

namespace {
using namespace loops;
using frame::add64;
using frame::r32;
using frame::w64;
using frame::where;

// out(c, r) = num(c, r) / den(c, r): x/0 takes ndzval, 0/0 is refused.
void ratio2(frame::eval& ev, std::int32_t num, std::int32_t den, std::int32_t out) {
  const auto x = coefficient<2>(num, {2, 1});
  const auto y = coefficient<2>(den, {2, 1});
  const auto o = coefficient<2>(out, {2, 1});
  loop2(2, 1, [&](I c, I r) {
    o(c, r) = r32(ev.quotient(x(c, r), y(c, r), frame::ndz_mode, 1, [&] { return where{{"c", c, 2}, {"r", r, 1}}; }));
  });
}

// GMSHR(c, r) = c00015(c, r) / c00038(c, r).
constexpr frame::identity s00084_id = frame::formula_identity("GMSHR", 538, 84, 1939, zero_divides);
void s00084(frame::formula_context& ctx) {
  frame::run_formula(s00084_id, ctx, [&](frame::eval& ev) { ratio2(ev, 15, 38, 109); });
}
// IMSHR(c, r) = c00023(c, r) / c00042(c, r).
constexpr frame::identity s00085_id = frame::formula_identity("IMSHR", 557, 85, 2013, zero_divides);
void s00085(frame::formula_context& ctx) {
  frame::run_formula(s00085_id, ctx, [&](frame::eval& ev) { ratio2(ev, 23, 42, 110); });
}
// VMB(c, r) = SUM(a:S5, c00004(c, a, r)) + c00021(c, r) + c00017(c, r) +
// c00013(c, r): the SUM covers its one term; the three additions are
// binary64, in this order.
constexpr frame::identity s00086_id = frame::formula_identity("VMB", 563, 86, 2052);
void s00086(frame::formula_context& ctx) {
  frame::run_formula(s00086_id, ctx, [&](frame::eval&) {
    const auto c4 = view_of(coef::c00004);
    const auto c13 = view_of(coef::c00013);
    const auto c17 = view_of(coef::c00017);
    const auto c21 = view_of(coef::c00021);
    const auto o = view_of(coef::c00111);
    loop2(2, 1, [&](I c, I r) {
      double v = total(5, [&](I a) { return c4(c, a, r); });
      v = add64(v, w64(c21(c, r)));
      v = add64(v, w64(c17(c, r)));
      o(c, r) = r32(add64(v, w64(c13(c, r))));
    });
  });
}
// FMCSHR(c, a, r) = c00004(c, a, r) / VMB(c, r).
constexpr frame::identity s00087_id = frame::formula_identity("FMCSHR", 565, 87, 2058, zero_divides);
void s00087(frame::formula_context& ctx) {
  frame::run_formula(s00087_id, ctx, [&](frame::eval& ev) {
    const auto c4 = view_of(coef::c00004);
    const auto vmb = view_of(coef::c00111);
    const auto o = view_of(coef::c00112);
    loop3(2, 5, 1, [&](I c, I a, I r) {
      o(c, a, r) = r32(ev.quotient(c4(c, a, r), vmb(c, r), frame::ndz_mode, 1,
                                   [&] { return where{{"c", c, 2}, {"a", a, 5}, {"r", r, 1}}; }));
    });
  });
}
constexpr frame::identity s00088_id = frame::formula_identity("PMCSHR", 567, 88, 2063, zero_divides);
void s00088(frame::formula_context& ctx) {
  frame::run_formula(s00088_id, ctx, [&](frame::eval& ev) { ratio2(ev, 17, 111, 113); });
}
constexpr frame::identity s00089_id = frame::formula_identity("GMCSHR", 569, 89, 2068, zero_divides);
void s00089(frame::formula_context& ctx) {
  frame::run_formula(s00089_id, ctx, [&](frame::eval& ev) { ratio2(ev, 13, 111, 114); });
}
constexpr frame::identity s00090_id = frame::formula_identity("IMCSHR", 571, 90, 2073, zero_divides);
void s00090(frame::formula_context& ctx) {
  frame::run_formula(s00090_id, ctx, [&](frame::eval& ev) { ratio2(ev, 21, 111, 115); });
}
// c00116(c, r) >= 0: -0.0 holds, a NaN fails.
constexpr frame::identity s00091_id = frame::assertion_identity("", 576, 91, 2092);
void s00091(frame::formula_context& ctx) {
  frame::run_assertion(s00091_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto v = view_of(coef::c00116);
    loop2(2, 1, [&](I c, I r) {
      if (!(v(c, r) >= 0.0f)) as.fail({c, r}, {2, 1});
    });
  });
}
// IMPBASIC(c, d) = SUM(s:S1, c00029(c, s, d)).
constexpr frame::identity s00092_id = frame::formula_identity("IMPBASIC", 586, 92, 2126);
void s00092(frame::formula_context& ctx) {
  frame::run_formula(s00092_id, ctx, [&](frame::eval&) {
    const auto c29 = view_of(coef::c00029);
    const auto o = view_of(coef::c00117);
    loop2(2, 1, [&](I c, I d) { o(c, d) = r32(total(1, [&](I s) { return c29(c, s, d); })); });
  });
}
// MSHRS(c, s, d) = c00029(c, s, d) / IMPBASIC(c, d).
constexpr frame::identity s00093_id = frame::formula_identity("MSHRS", 588, 93, 2130, zero_divides);
void s00093(frame::formula_context& ctx) {
  frame::run_formula(s00093_id, ctx, [&](frame::eval& ev) {
    const auto c29 = view_of(coef::c00029);
    const auto impbasic = view_of(coef::c00117);
    const auto o = view_of(coef::c00118);
    loop3(2, 1, 1, [&](I c, I s, I d) {
      o(c, s, d) = r32(ev.quotient(c29(c, s, d), impbasic(c, d), frame::ndz_mode, 1,
                                   [&] { return where{{"c", c, 2}, {"s", s, 1}, {"d", d, 1}}; }));
    });
  });
}
// VTFSD(c, s, d) = SUM(m:S3, VTMFSD(m, c, s, d)).
constexpr frame::identity s00094_id = frame::formula_identity("VTFSD", 600, 94, 2198);
void s00094(frame::formula_context& ctx) {
  frame::run_formula(s00094_id, ctx, [&](frame::eval&) {
    const auto vtmfsd = view_of(coef::c00119);
    const auto o = view_of(coef::c00120);
    loop3(2, 1, 1, [&](I c, I s, I d) { o(c, s, d) = r32(total(3, [&](I m) { return vtmfsd(m, c, s, d); })); });
  });
}
// VTUSE = SUM(d, SUM(s, SUM(c, SUM(m, VTMFSD(m, c, s, d))))).
constexpr frame::identity s00095_id = frame::formula_identity("VTUSE", 602, 95, 2207);
void s00095(frame::formula_context& ctx) {
  frame::run_formula(s00095_id, ctx, [&](frame::eval&) {
    const auto vtmfsd = view_of(coef::c00119);
    frame::scalar_coefficient(121) = r32(total(1, [&](I d) {
      return total(1, [&](I s) {
        return total(2, [&](I c) { return total(3, [&](I m) { return vtmfsd(m, c, s, d); }); });
      });
    }));
  });
}
// VTMUSE(m) = SUM(d, SUM(s, SUM(c, VTMFSD(m, c, s, d)))).
constexpr frame::identity s00096_id = frame::formula_identity("VTMUSE", 604, 96, 2211);
void s00096(frame::formula_context& ctx) {
  frame::run_formula(s00096_id, ctx, [&](frame::eval&) {
    const auto vtmfsd = view_of(coef::c00119);
    const auto o = view_of(coef::c00122);
    loop1(3, [&](I m) {
      o(m) = r32(total(1, [&](I d) {
        return total(1, [&](I s) { return total(2, [&](I c) { return vtmfsd(m, c, s, d); }); });
      }));
    });
  });
}
// VTFSD_MSH(m, c, s, d) = VTMFSD(m, c, s, d) / VTFSD(c, s, d) where VTFSD is
// above 0 (a NaN is not).
constexpr frame::identity s00097_id = frame::formula_identity("VTFSD_MSH", 606, 97, 2216, zero_divides);
void s00097(frame::formula_context& ctx) {
  frame::run_formula(s00097_id, ctx, [&](frame::eval&) {
    const auto vtmfsd = view_of(coef::c00119);
    const auto vtfsd = view_of(coef::c00120);
    const auto o = view_of(coef::c00123);
    loop4(3, 2, 1, 1, [&](I m, I c, I s, I d) {
      if (vtfsd(c, s, d) > 0.0f) o(m, c, s, d) = r32(guarded(vtmfsd(m, c, s, d), vtfsd(c, s, d)));
    });
  });
}
// VTFSD_MSH(m, c, s, d) = VTMUSE(m) / VTUSE where VTFSD(c, s, d) is 0; a
// negative VTFSD leaves the element to neither statement.
constexpr frame::identity s00098_id = frame::formula_identity("VTFSD_MSH", 607, 98, 2219, zero_divides);
void s00098(frame::formula_context& ctx) {
  frame::run_formula(s00098_id, ctx, [&](frame::eval& ev) {
    const auto vtfsd = view_of(coef::c00120);
    const float vtuse = frame::scalar_coefficient(121);
    const auto vtmuse = view_of(coef::c00122);
    const auto o = view_of(coef::c00123);
    loop4(3, 2, 1, 1, [&](I m, I c, I s, I d) {
      if (vtfsd(c, s, d) == 0.0f) {
        o(m, c, s, d) = r32(ev.quotient(vtmuse(m), vtuse, frame::ndz_mode, 1, [&] {
          return where{{"m", m, 3}, {"c", c, 2}, {"s", s, 1}, {"d", d, 1}};
        }));
      }
    });
  });
}
// VTMPROV(m) = SUM(r:S1, VST(m, r)).
constexpr frame::identity s00099_id = frame::formula_identity("VTMPROV", 610, 99, 2234);
void s00099(frame::formula_context& ctx) {
  frame::run_formula(s00099_id, ctx, [&](frame::eval&) {
    const auto vst = view_of(coef::c00030);
    const auto o = view_of(coef::c00124);
    loop1(3, [&](I m) { o(m) = r32(total(1, [&](I r) { return vst(m, r); })); });
  });
}
// VTRPROV(r) = SUM(m:S3, VST(m, r)).
constexpr frame::identity s00100_id = frame::formula_identity("VTRPROV", 612, 100, 2241);
void s00100(frame::formula_context& ctx) {
  frame::run_formula(s00100_id, ctx, [&](frame::eval&) {
    const auto vst = view_of(coef::c00030);
    const auto o = view_of(coef::c00125);
    loop1(1, [&](I r) { o(r) = r32(total(3, [&](I m) { return vst(m, r); })); });
  });
}
// VT = SUM(r:S1, SUM(m:S3, VST(m, r))).
constexpr frame::identity s00101_id = frame::formula_identity("VT", 614, 101, 2245);
void s00101(frame::formula_context& ctx) {
  frame::run_formula(s00101_id, ctx, [&](frame::eval&) {
    const auto vst = view_of(coef::c00030);
    frame::scalar_coefficient(126) = r32(total(1, [&](I r) { return total(3, [&](I m) { return vst(m, r); }); }));
  });
}
// VTMUSESHR(m, c, s, d) = VTFSD(c, s, d) / VT, every element.
constexpr frame::identity s00102_id = frame::formula_identity("VTMUSESHR", 616, 102, 2250, zero_divides);
void s00102(frame::formula_context& ctx) {
  frame::run_formula(s00102_id, ctx, [&](frame::eval& ev) {
    const auto vtfsd = view_of(coef::c00120);
    const float vt = frame::scalar_coefficient(126);
    const auto o = view_of(coef::c00127);
    loop4(3, 2, 1, 1, [&](I m, I c, I s, I d) {
      o(m, c, s, d) = r32(ev.quotient(vtfsd(c, s, d), vt, frame::ndz_mode, 1, [&] {
        return where{{"m", m, 3}, {"c", c, 2}, {"s", s, 1}, {"d", d, 1}};
      }));
    });
  });
}
// VTMUSESHR(m, c, s, d) = VTMFSD(m, c, s, d) / VTMUSE(m) where VTMUSE(m) is
// not 0 (a NaN is not 0): the loop over m outermost, its test once per m.
constexpr frame::identity s00103_id = frame::formula_identity("VTMUSESHR", 617, 103, 2252, zero_divides);
void s00103(frame::formula_context& ctx) {
  frame::run_formula(s00103_id, ctx, [&](frame::eval&) {
    const auto vtmfsd = view_of(coef::c00119);
    const auto vtmuse = view_of(coef::c00122);
    const auto o = view_of(coef::c00127);
    for (I m = 1; m <= n(3); ++m) {
      if (vtmuse(m) == 0.0f) continue;
      loop3(2, 1, 1, [&](I c, I s, I d) { o(m, c, s, d) = r32(guarded(vtmfsd(m, c, s, d), vtmuse(m))); });
    }
  });
}

using frame::assertion;
using frame::formula;
using frame::read_write_display;

// Statements 498 to 617.
constexpr frame::formula_step m00006_step_list[] = {
    formula(498, "s00080", &s00080, "EP"),
    formula(503, "s00081", &s00081, "XWCONSHR"),
    formula(516, "s00082", &s00082, "PMSHR"),
    read_write_display(524),
    assertion(525, "s00083", &s00083, "", 1895),
    formula(538, "s00084", &s00084, "GMSHR"),
    formula(557, "s00085", &s00085, "IMSHR"),
    formula(563, "s00086", &s00086, "VMB"),
    formula(565, "s00087", &s00087, "FMCSHR"),
    formula(567, "s00088", &s00088, "PMCSHR"),
    formula(569, "s00089", &s00089, "GMCSHR"),
    formula(571, "s00090", &s00090, "IMCSHR"),
    read_write_display(575),
    assertion(576, "s00091", &s00091, "", 2092),
    formula(586, "s00092", &s00092, "IMPBASIC"),
    formula(588, "s00093", &s00093, "MSHRS"),
    read_write_display(597),
    formula(600, "s00094", &s00094, "VTFSD"),
    formula(602, "s00095", &s00095, "VTUSE"),
    formula(604, "s00096", &s00096, "VTMUSE"),
    formula(606, "s00097", &s00097, "VTFSD_MSH"),
    formula(607, "s00098", &s00098, "VTFSD_MSH"),
    formula(610, "s00099", &s00099, "VTMPROV"),
    formula(612, "s00100", &s00100, "VTRPROV"),
    formula(614, "s00101", &s00101, "VT"),
    formula(616, "s00102", &s00102, "VTMUSESHR"),
    formula(617, "s00103", &s00103, "VTMUSESHR"),
};

constexpr frame::routine_info m00006_routine_list[] = {
    {.name = "s00080", .id = &s00080_id, .run = &s00080, .csno = 105},
    {.name = "s00081", .id = &s00081_id, .run = &s00081, .csno = 106, .divisions = 1},
    {.name = "s00082", .id = &s00082_id, .run = &s00082, .csno = 107, .divisions = 1},
    {.name = "s00083", .id = &s00083_id, .run = &s00083},
    {.name = "s00084", .id = &s00084_id, .run = &s00084, .csno = 109, .divisions = 1},
    {.name = "s00085", .id = &s00085_id, .run = &s00085, .csno = 110, .divisions = 1},
    {.name = "s00086", .id = &s00086_id, .run = &s00086, .csno = 111},
    {.name = "s00087", .id = &s00087_id, .run = &s00087, .csno = 112, .divisions = 1},
    {.name = "s00088", .id = &s00088_id, .run = &s00088, .csno = 113, .divisions = 1},
    {.name = "s00089", .id = &s00089_id, .run = &s00089, .csno = 114, .divisions = 1},
    {.name = "s00090", .id = &s00090_id, .run = &s00090, .csno = 115, .divisions = 1},
    {.name = "s00091", .id = &s00091_id, .run = &s00091},
    {.name = "s00092", .id = &s00092_id, .run = &s00092, .csno = 117},
    {.name = "s00093", .id = &s00093_id, .run = &s00093, .csno = 118, .divisions = 1},
    {.name = "s00094", .id = &s00094_id, .run = &s00094, .csno = 120},
    {.name = "s00095", .id = &s00095_id, .run = &s00095, .csno = 121},
    {.name = "s00096", .id = &s00096_id, .run = &s00096, .csno = 122},
    {.name = "s00097", .id = &s00097_id, .run = &s00097, .csno = 123, .divisions = 1},
    {.name = "s00098", .id = &s00098_id, .run = &s00098, .csno = 123, .divisions = 1},
    {.name = "s00099", .id = &s00099_id, .run = &s00099, .csno = 124},
    {.name = "s00100", .id = &s00100_id, .run = &s00100, .csno = 125},
    {.name = "s00101", .id = &s00101_id, .run = &s00101, .csno = 126},
    {.name = "s00102", .id = &s00102_id, .run = &s00102, .csno = 127, .divisions = 1},
    {.name = "s00103", .id = &s00103_id, .run = &s00103, .csno = 127, .divisions = 1},
};
}  // namespace

std::span<const frame::formula_step> m00006_steps() { return m00006_step_list; }
void m00006(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00006_step_list); }

registry_part formulas_m00006() {
  static constexpr frame::block_info blocks[] = {{.name = "m00006", .formula_steps = m00006_step_list, .run = &m00006}};
  return {m00006_routine_list, blocks};
}

}  // namespace voskuv7_dv
