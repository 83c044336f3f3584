// Condensation formulas of block m00043 (C00865 to C00887), the last of the
// condensation phase: half of C00811 times GDPEXP_IPFQ at categories 3 to
// 5; the import-share sums of the firms' (FMSHR), private (PMSHR),
// government (GMSHR) and investment (IMSHR) tax bases, plain and scaled by
// EVSCALFACT*0.01, with the running totals C00875 -> C00877 -> C00880 ->
// C00883; and the reciprocals of VFP over subset 35, of c00029 over set 1
// and of NETINV, each refusing a zero total.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_counts.h"
#include "model/voskuv7-dv/condensation_positions.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::mul32;
using frame::r32;
using frame::run_formula;
using frame::sub32;
using frame::w64;
using frame::where;

// -0.5*c00811(a)*c00289(a, c) once per element of set 47 at c.
#define AT_MAPPED_MINUS(N, C, IG, POS)                                                                            \
  constexpr frame::identity s00##N##_id = frame::condensation_identity(C, IG, N);                                 \
  void s00##N(frame::formula_context& ctx) {                                                                      \
    run_formula(s00##N##_id, ctx, [&](frame::eval&) { at_mapped_category(811, 289, POS, sign::minus, N - 37); }); \
  }
AT_MAPPED_MINUS(902, "C00865", 2808, 3)
AT_MAPPED_MINUS(903, "C00866", 2810, 4)
AT_MAPPED_MINUS(904, "C00867", 2812, 5)
#undef AT_MAPPED_MINUS

// One summand (-P - Q) of a tax-base sum, P = (share - 1)*m_tax and
// Q = share*d_tax, each binary32 with the grouping written: the two are
// subtracted from the running total in turn, P first. In the scaled rows
// each tax is first multiplied by (c00198*0.01).
inline void tax_terms(frame::sum64& s, float share, float m_tax, float d_tax) {
  s.sub(mul32(sub32(share, 1.0f), m_tax)).sub(mul32(share, d_tax));
}
inline void scaled_tax_terms(frame::sum64& s, float share, float m_tax, float d_tax, float scale) {
  s.sub(mul32(sub32(share, 1.0f), mul32(m_tax, scale))).sub(mul32(share, mul32(d_tax, scale)));
}
// c00198(x)*0.01, binary32.
inline float scale_of(const frame::view<float, 1>& c198, idx x) { return mul32(c198(x), 0.01f); }

// The firms' arrays FMSHR, MFTAX, DFTAX over (j:2, a:5, b:1). A routine
// views only the arrays of its statement (the memory service makes those
// available): EVSCALFACT only in the scaled rows.
struct firm_tax_arrays {
  frame::view<float, 3> c81 = view_of(coef::c00081);
  frame::view<float, 3> c56 = view_of(coef::c00056);
  frame::view<float, 3> c55 = view_of(coef::c00055);
  void plain(frame::sum64& s, idx j, idx a, idx b) const { tax_terms(s, c81(j, a, b), c56(j, a, b), c55(j, a, b)); }
  void scaled(frame::sum64& s, idx j, idx a, idx b, float scale) const {
    scaled_tax_terms(s, c81(j, a, b), c56(j, a, b), c55(j, a, b), scale);
  }
};
// A final-demand agent's arrays: its import share and its two tax arrays over (j:2, a:1).
struct agent_taxes {
  frame::view<float, 2> share, m_tax, d_tax;
  agent_taxes(std::int32_t sh, std::int32_t m, std::int32_t d)
      : share(coefficient<2>(sh, {2, 1})), m_tax(coefficient<2>(m, {2, 1})), d_tax(coefficient<2>(d, {2, 1})) {}
  double plain(idx a) const {
    frame::sum64 s;
    for (idx j = 1; j <= size(2); ++j) tax_terms(s, share(j, a), m_tax(j, a), d_tax(j, a));
    return s.value();
  }
  double scaled(idx a, float scale) const {
    frame::sum64 s;
    for (idx j = 1; j <= size(2); ++j) scaled_tax_terms(s, share(j, a), m_tax(j, a), d_tax(j, a), scale);
    return s.value();
  }
};
// out(a) = SUM(j, S2, plain summands) over a in S1.
void agent_plain(std::int32_t sh, std::int32_t m, std::int32_t d, std::int32_t out) {
  const agent_taxes t(sh, m, d);
  const auto o = coefficient<1>(out, {1});
  over(1, [&](idx a) { o(a) = r32(t.plain(a)); });
}
// out(a) = SUM(j, S2, scaled summands) + running(a): the SUM still binary64
// plus the widened earlier total, rounded once.
void agent_scaled_plus(std::int32_t sh, std::int32_t m, std::int32_t d, std::int32_t running, std::int32_t out) {
  const agent_taxes t(sh, m, d);
  const auto c198 = view_of(coef::c00198);
  const auto r = coefficient<1>(running, {1});
  const auto o = coefficient<1>(out, {1});
  over(1, [&](idx a) { o(a) = r32(t.scaled(a, scale_of(c198, a)) + w64(r(a))); });
}
// out(a) = SUM(j, S2, scaled summands).
void agent_scaled(std::int32_t sh, std::int32_t m, std::int32_t d, std::int32_t out) {
  const agent_taxes t(sh, m, d);
  const auto c198 = view_of(coef::c00198);
  const auto o = coefficient<1>(out, {1});
  over(1, [&](idx a) { o(a) = r32(t.scaled(a, scale_of(c198, a))); });
}

// c00868(a:2, b) = SUM(k, S5, -(c00081(a,k,b) - 1)*c00112(a,k,b)).
constexpr frame::identity s00905_id = frame::condensation_identity("C00868", 2814, 905);
void s00905(frame::formula_context& ctx) {
  run_formula(s00905_id, ctx, [&](frame::eval&) {
    const auto c81 = view_of(coef::c00081);
    const auto c112 = view_of(coef::c00112);
    const auto o = view_of(coef::c00868);
    over(2, 1, [&](idx a, idx b) {
      o(a, b) = r32(sum_minus(5, [&](idx k) { return mul32(sub32(c81(a, k, b), 1.0f), c112(a, k, b)); }));
    });
  });
}
// c00869(a:2, b) = SUM(k, S5, -c00133(a,k,b)*c00081(a,k,b)).
constexpr frame::identity s00906_id = frame::condensation_identity("C00869", 2816, 906);
void s00906(frame::formula_context& ctx) {
  run_formula(s00906_id, ctx, [&](frame::eval&) {
    const auto c81 = view_of(coef::c00081);
    const auto c133 = view_of(coef::c00133);
    const auto o = view_of(coef::c00869);
    over(2, 1,
         [&](idx a, idx b) { o(a, b) = r32(sum_minus(5, [&](idx k) { return mul32(c133(a, k, b), c81(a, k, b)); })); });
  });
}
// c00870(a:5, b) = SUM(j, S2, -(c00081 - 1)*c00056 - c00081*c00055), at (j, a, b).
constexpr frame::identity s00907_id = frame::condensation_identity("C00870", 2818, 907);
void s00907(frame::formula_context& ctx) {
  run_formula(s00907_id, ctx, [&](frame::eval&) {
    const firm_tax_arrays f;
    const auto o = view_of(coef::c00870);
    over(5, 1, [&](idx a, idx b) {
      frame::sum64 s;
      for (idx j = 1; j <= size(2); ++j) f.plain(s, j, a, b);
      o(a, b) = s.stored();
    });
  });
}
// c00871(a:2, b) = SUM(k, S5, the same at (a, k, b)).
constexpr frame::identity s00908_id = frame::condensation_identity("C00871", 2820, 908);
void s00908(frame::formula_context& ctx) {
  run_formula(s00908_id, ctx, [&](frame::eval&) {
    const firm_tax_arrays f;
    const auto o = view_of(coef::c00871);
    over(2, 1, [&](idx a, idx b) {
      frame::sum64 s;
      for (idx k = 1; k <= size(5); ++k) f.plain(s, a, k, b);
      o(a, b) = s.stored();
    });
  });
}
// c00872(a:1) = SUM(k, S5, SUM(j, S2, the same at (j, k, a))): each inner
// total added to the outer one unrounded.
constexpr frame::identity s00909_id = frame::condensation_identity("C00872", 2822, 909);
void s00909(frame::formula_context& ctx) {
  run_formula(s00909_id, ctx, [&](frame::eval&) {
    const firm_tax_arrays f;
    const auto o = view_of(coef::c00872);
    over(1, [&](idx a) {
      frame::sum64 outer;
      for (idx k = 1; k <= size(5); ++k) {
        frame::sum64 inner;
        for (idx j = 1; j <= size(2); ++j) f.plain(inner, j, k, a);
        outer.add(inner.value());
      }
      o(a) = outer.stored();
    });
  });
}
// c00873(a:5, b) = SUM(j, S2, -(c00081 - 1)*(c00056*(c00198(b)*0.01)) - c00081*(c00055*(c00198(b)*0.01))).
constexpr frame::identity s00910_id = frame::condensation_identity("C00873", 2824, 910);
void s00910(frame::formula_context& ctx) {
  run_formula(s00910_id, ctx, [&](frame::eval&) {
    const firm_tax_arrays f;
    const auto c198 = view_of(coef::c00198);
    const auto o = view_of(coef::c00873);
    over(5, 1, [&](idx a, idx b) {
      frame::sum64 s;
      for (idx j = 1; j <= size(2); ++j) f.scaled(s, j, a, b, scale_of(c198, b));
      o(a, b) = s.stored();
    });
  });
}
// c00874(a:2, b) = SUM(k, S5, the scaled summands at (a, k, b)).
constexpr frame::identity s00911_id = frame::condensation_identity("C00874", 2826, 911);
void s00911(frame::formula_context& ctx) {
  run_formula(s00911_id, ctx, [&](frame::eval&) {
    const firm_tax_arrays f;
    const auto c198 = view_of(coef::c00198);
    const auto o = view_of(coef::c00874);
    over(2, 1, [&](idx a, idx b) {
      frame::sum64 s;
      for (idx k = 1; k <= size(5); ++k) f.scaled(s, a, k, b, scale_of(c198, b));
      o(a, b) = s.stored();
    });
  });
}
// c00875(a:1) = SUM(k, S5, SUM(j, S2, the scaled summands at (j, k, a))).
constexpr frame::identity s00912_id = frame::condensation_identity("C00875", 2828, 912);
void s00912(frame::formula_context& ctx) {
  run_formula(s00912_id, ctx, [&](frame::eval&) {
    const firm_tax_arrays f;
    const auto c198 = view_of(coef::c00198);
    const auto o = view_of(coef::c00875);
    over(1, [&](idx a) {
      frame::sum64 outer;
      for (idx k = 1; k <= size(5); ++k) {
        frame::sum64 inner;
        for (idx j = 1; j <= size(2); ++j) f.scaled(inner, j, k, a, scale_of(c198, a));
        outer.add(inner.value());
      }
      o(a) = outer.stored();
    });
  });
}
// c00876(a) = SUM(j, S2, -(c00107 - 1)*c00050 - c00107*c00049).
constexpr frame::identity s00913_id = frame::condensation_identity("C00876", 2830, 913);
void s00913(frame::formula_context& ctx) {
  run_formula(s00913_id, ctx, [&](frame::eval&) { agent_plain(107, 50, 49, 876); });
}
// c00877(a) = SUM(j, S2, the scaled PMSHR summands) + c00875(a).
constexpr frame::identity s00914_id = frame::condensation_identity("C00877", 2832, 914);
void s00914(frame::formula_context& ctx) {
  run_formula(s00914_id, ctx, [&](frame::eval&) { agent_scaled_plus(107, 50, 49, 875, 877); });
}
// c00878(a) = SUM(j, S2, the scaled PMSHR summands).
constexpr frame::identity s00915_id = frame::condensation_identity("C00878", 2834, 915);
void s00915(frame::formula_context& ctx) {
  run_formula(s00915_id, ctx, [&](frame::eval&) { agent_scaled(107, 50, 49, 878); });
}
// c00879(a) = SUM(j, S2, -(c00109 - 1)*c00047 - c00109*c00046).
constexpr frame::identity s00916_id = frame::condensation_identity("C00879", 2836, 916);
void s00916(frame::formula_context& ctx) {
  run_formula(s00916_id, ctx, [&](frame::eval&) { agent_plain(109, 47, 46, 879); });
}
// c00880(a) = SUM(j, S2, the scaled GMSHR summands) + c00877(a).
constexpr frame::identity s00917_id = frame::condensation_identity("C00880", 2838, 917);
void s00917(frame::formula_context& ctx) {
  run_formula(s00917_id, ctx, [&](frame::eval&) { agent_scaled_plus(109, 47, 46, 877, 880); });
}
// c00881(a) = SUM(j, S2, the scaled GMSHR summands).
constexpr frame::identity s00918_id = frame::condensation_identity("C00881", 2840, 918);
void s00918(frame::formula_context& ctx) {
  run_formula(s00918_id, ctx, [&](frame::eval&) { agent_scaled(109, 47, 46, 881); });
}
// c00882(a) = SUM(j, S2, -(c00110 - 1)*c00053 - c00110*c00052).
constexpr frame::identity s00919_id = frame::condensation_identity("C00882", 2842, 919);
void s00919(frame::formula_context& ctx) {
  run_formula(s00919_id, ctx, [&](frame::eval&) { agent_plain(110, 53, 52, 882); });
}
// c00883(a) = SUM(j, S2, the scaled IMSHR summands) + c00880(a).
constexpr frame::identity s00920_id = frame::condensation_identity("C00883", 2844, 920);
void s00920(frame::formula_context& ctx) {
  run_formula(s00920_id, ctx, [&](frame::eval&) { agent_scaled_plus(110, 53, 52, 880, 883); });
}
// c00884(a) = SUM(j, S2, the scaled IMSHR summands).
constexpr frame::identity s00921_id = frame::condensation_identity("C00884", 2846, 921);
void s00921(frame::formula_context& ctx) {
  run_formula(s00921_id, ctx, [&](frame::eval&) { agent_scaled(110, 53, 52, 884); });
}
// c00885(a:5, b) = -1 / SUM(k, S17, -c00031(map_35(k), a, b)): the binary64
// total unrounded; a zero total stores 1, recorded with "a" (set 5), "r" (set 1).
constexpr frame::identity s00922_id = frame::condensation_identity("C00885", 2848, 922);
void s00922(frame::formula_context& ctx) {
  run_formula(s00922_id, ctx, [&](frame::eval& ev) {
    const auto c31 = view_of(coef::c00031);
    const auto o = view_of(coef::c00885);
    over(5, 1, [&](idx a, idx b) {
      const double total = sum_minus(17, [&](idx k) { return c31(map(35, k), a, b); });
      o(a, b) = reciprocal(ev, total, [&] { return where{{"a", pos(a), 5}, {"r", pos(b), 1}}; });
    });
  });
}
// c00886(a:2, b) = -1 / SUM(j, S1, -c00029(a, j, b)); recorded with "c" (set 2), "d" (set 1).
constexpr frame::identity s00923_id = frame::condensation_identity("C00886", 2850, 923);
void s00923(frame::formula_context& ctx) {
  run_formula(s00923_id, ctx, [&](frame::eval& ev) {
    const auto c29 = view_of(coef::c00029);
    const auto o = view_of(coef::c00886);
    over(2, 1, [&](idx a, idx b) {
      const double total = sum_minus(1, [&](idx j) { return c29(a, j, b); });
      o(a, b) = reciprocal(ev, total, [&] { return where{{"c", pos(a), 2}, {"d", pos(b), 1}}; });
    });
  });
}
// c00887(a) = -1 / c00066(a) (NETINV); recorded with "r" (set 1).
constexpr frame::identity s00924_id = frame::condensation_identity("C00887", 2852, 924);
void s00924(frame::formula_context& ctx) {
  run_formula(s00924_id, ctx, [&](frame::eval& ev) {
    const auto c66 = view_of(coef::c00066);
    const auto o = view_of(coef::c00887);
    over(1, [&](idx a) { o(a) = reciprocal(ev, c66(a), [&] { return where{{"r", pos(a), 1}}; }); });
  });
}

constexpr frame::formula_step m00043_table[] = {
    frame::formula(2808, "s00902", &s00902, "C00865"), frame::formula(2810, "s00903", &s00903, "C00866"),
    frame::formula(2812, "s00904", &s00904, "C00867"), frame::formula(2814, "s00905", &s00905, "C00868"),
    frame::formula(2816, "s00906", &s00906, "C00869"), frame::formula(2818, "s00907", &s00907, "C00870"),
    frame::formula(2820, "s00908", &s00908, "C00871"), frame::formula(2822, "s00909", &s00909, "C00872"),
    frame::formula(2824, "s00910", &s00910, "C00873"), frame::formula(2826, "s00911", &s00911, "C00874"),
    frame::formula(2828, "s00912", &s00912, "C00875"), frame::formula(2830, "s00913", &s00913, "C00876"),
    frame::formula(2832, "s00914", &s00914, "C00877"), frame::formula(2834, "s00915", &s00915, "C00878"),
    frame::formula(2836, "s00916", &s00916, "C00879"), frame::formula(2838, "s00917", &s00917, "C00880"),
    frame::formula(2840, "s00918", &s00918, "C00881"), frame::formula(2842, "s00919", &s00919, "C00882"),
    frame::formula(2844, "s00920", &s00920, "C00883"), frame::formula(2846, "s00921", &s00921, "C00884"),
    frame::formula(2848, "s00922", &s00922, "C00885"), frame::formula(2850, "s00923", &s00923, "C00886"),
    frame::formula(2852, "s00924", &s00924, "C00887"),
};
constexpr frame::routine_info m00043_rows[] = {
    {.name = "s00902", .id = &s00902_id, .run = &s00902, .csno = 865},
    {.name = "s00903", .id = &s00903_id, .run = &s00903, .csno = 866},
    {.name = "s00904", .id = &s00904_id, .run = &s00904, .csno = 867},
    {.name = "s00905", .id = &s00905_id, .run = &s00905, .csno = 868},
    {.name = "s00906", .id = &s00906_id, .run = &s00906, .csno = 869},
    {.name = "s00907", .id = &s00907_id, .run = &s00907, .csno = 870},
    {.name = "s00908", .id = &s00908_id, .run = &s00908, .csno = 871},
    {.name = "s00909", .id = &s00909_id, .run = &s00909, .csno = 872},
    {.name = "s00910", .id = &s00910_id, .run = &s00910, .csno = 873},
    {.name = "s00911", .id = &s00911_id, .run = &s00911, .csno = 874},
    {.name = "s00912", .id = &s00912_id, .run = &s00912, .csno = 875},
    {.name = "s00913", .id = &s00913_id, .run = &s00913, .csno = 876},
    {.name = "s00914", .id = &s00914_id, .run = &s00914, .csno = 877},
    {.name = "s00915", .id = &s00915_id, .run = &s00915, .csno = 878},
    {.name = "s00916", .id = &s00916_id, .run = &s00916, .csno = 879},
    {.name = "s00917", .id = &s00917_id, .run = &s00917, .csno = 880},
    {.name = "s00918", .id = &s00918_id, .run = &s00918, .csno = 881},
    {.name = "s00919", .id = &s00919_id, .run = &s00919, .csno = 882},
    {.name = "s00920", .id = &s00920_id, .run = &s00920, .csno = 883},
    {.name = "s00921", .id = &s00921_id, .run = &s00921, .csno = 884},
    {.name = "s00922", .id = &s00922_id, .run = &s00922, .csno = 885, .divisions = 1},
    {.name = "s00923", .id = &s00923_id, .run = &s00923, .csno = 886, .divisions = 1},
    {.name = "s00924", .id = &s00924_id, .run = &s00924, .csno = 887, .divisions = 1},
};
}  // namespace

void m00043(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00043_table); }

registry_part condensation_m00043() {
  static constexpr frame::block_info blocks[] = {{.name = "m00043", .formula_steps = m00043_table, .run = &m00043}};
  return {m00043_rows, blocks};
}

}  // namespace voskuv7_dv
