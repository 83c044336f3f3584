// Condensation formulas of block m00038 (C00740 to C00764): the differences
// P1 - P2*c00072 of the pairs C00323/C00324, C00331/C00332, C00341/C00342
// and C00358/C00359 weighed with VASHR or with C00666, C00668, C00670 and
// summed over set 5, most of them added to an earlier total; the EYEV and
// (c00072 - 1) sums. A summand written (-t) is subtracted, a coefficient
// joins its SUM in binary64, a minus before a SUM flips the rounded value.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_counts.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::mul32;
using frame::neg32;
using frame::r32;
using frame::run_formula;
using frame::sub32;
using frame::w64;

// (p1(a,b) - p2(a,b)*c00072(a,b)), binary32, the product first.
struct difference {
  frame::view<float, 2> p1, p2;
  frame::view<float, 2> c72 = view_of(coef::c00072);
  difference(std::int32_t first, std::int32_t second)
      : p1(coefficient<2>(first, {5, 1})), p2(coefficient<2>(second, {5, 1})) {}
  float operator()(idx a, idx b) const { return sub32(p1(a, b), mul32(p2(a, b), c72(a, b))); }
};

// out(b) = base(b) + SUM(a, S5, -(difference(a,b)*weight(a,b))).
void pair_weighed_total(std::int32_t p1, std::int32_t p2, std::int32_t weight, std::int32_t base, std::int32_t out) {
  const difference dif(p1, p2);
  const auto wt = coefficient<2>(weight, {5, 1});
  const auto e0 = coefficient<1>(base, {1});
  const auto o = coefficient<1>(out, {1});
  over(1, [&](idx b) { o(b) = r32(w64(e0(b)) + sum_minus(5, [&](idx a) { return mul32(dif(a, b), wt(a, b)); })); });
}
// SUM(a, S5, -(difference(a,b)*c00080(d,a,b))) at (d, b).
double vashr_sum(const difference& dif, const frame::view<float, 3>& c80, idx d, idx b) {
  return sum_minus(5, [&](idx a) { return mul32(dif(a, b), c80(d, a, b)); });
}
// out(d, b) = SUM(a, S5, -(difference(a,b)*c00080(d,a,b))).
void pair_weighed_by_vashr(std::int32_t p1, std::int32_t p2, std::int32_t out) {
  const difference dif(p1, p2);
  const auto c80 = view_of(coef::c00080);
  const auto o = coefficient<2>(out, {6, 1});
  over(6, 1, [&](idx d, idx b) { o(d, b) = r32(vashr_sum(dif, c80, d, b)); });
}
// out(g, b) = SUM(a, S5, -((c00072(a,b) - 1)*x(g,a,b))).
void share_sum(std::int32_t x, std::int32_t out) {
  const auto c72 = view_of(coef::c00072);
  const auto v = coefficient<3>(x, {2, 5, 1});
  const auto o = coefficient<2>(out, {2, 1});
  over(2, 1, [&](idx g, idx b) {
    o(g, b) = r32(sum_minus(5, [&](idx a) { return mul32(sub32(c72(a, b), 1.0f), v(g, a, b)); }));
  });
}

// The fifteen rows base + SUM(-(P1 - P2*c00072)*W): pair, weight, base, result.
#define WEIGHED(N, C, IG, P1, P2, W, BASE)                                                        \
  constexpr frame::identity s00##N##_id = frame::condensation_identity(C, IG, N);                 \
  void s00##N(frame::formula_context& ctx) {                                                      \
    run_formula(s00##N##_id, ctx, [&](frame::eval&) { pair_weighed_total(P1, P2, W, BASE, N - 37); }); \
  }
WEIGHED(777, "C00740", 2558, 323, 324, 666, 685)
WEIGHED(778, "C00741", 2560, 323, 324, 668, 688)
WEIGHED(779, "C00742", 2562, 323, 324, 670, 691)
WEIGHED(781, "C00744", 2566, 331, 332, 666, 695)
WEIGHED(782, "C00745", 2568, 331, 332, 668, 698)
WEIGHED(783, "C00746", 2570, 331, 332, 670, 701)
WEIGHED(785, "C00748", 2574, 341, 342, 666, 706)
WEIGHED(786, "C00749", 2576, 341, 342, 668, 709)
WEIGHED(787, "C00750", 2578, 341, 342, 670, 712)
WEIGHED(789, "C00752", 2582, 341, 342, 666, 714)
WEIGHED(790, "C00753", 2584, 341, 342, 668, 717)
WEIGHED(791, "C00754", 2586, 341, 342, 670, 720)
WEIGHED(793, "C00756", 2590, 358, 359, 666, 724)
WEIGHED(794, "C00757", 2592, 358, 359, 668, 727)
WEIGHED(795, "C00758", 2594, 358, 359, 670, 730)
#undef WEIGHED

// c00743(d, b) = SUM(a, S5, -(c00331 - c00332*c00072)*c00080(d, a, b)).
constexpr frame::identity s00780_id = frame::condensation_identity("C00743", 2564, 780);
void s00780(frame::formula_context& ctx) {
  run_formula(s00780_id, ctx, [&](frame::eval&) { pair_weighed_by_vashr(331, 332, 743); });
}
// c00747(d, b) = c00704(d, b) + SUM(a, S5, -(c00341 - c00342*c00072)*c00080(d, a, b)).
constexpr frame::identity s00784_id = frame::condensation_identity("C00747", 2572, 784);
void s00784(frame::formula_context& ctx) {
  run_formula(s00784_id, ctx, [&](frame::eval&) {
    const difference dif(341, 342);
    const auto c80 = view_of(coef::c00080);
    const auto c704 = view_of(coef::c00704);
    const auto o = view_of(coef::c00747);
    over(6, 1, [&](idx d, idx b) { o(d, b) = r32(w64(c704(d, b)) + vashr_sum(dif, c80, d, b)); });
  });
}
// c00751(d, b) = SUM(a, S5, -(c00341 - c00342*c00072)*c00080(d, a, b)).
constexpr frame::identity s00788_id = frame::condensation_identity("C00751", 2580, 788);
void s00788(frame::formula_context& ctx) {
  run_formula(s00788_id, ctx, [&](frame::eval&) { pair_weighed_by_vashr(341, 342, 751); });
}
// c00755(d, b) = SUM(a, S5, -(c00358 - c00359*c00072)*c00080(d, a, b)).
constexpr frame::identity s00792_id = frame::condensation_identity("C00755", 2588, 792);
void s00792(frame::formula_context& ctx) {
  run_formula(s00792_id, ctx, [&](frame::eval&) { pair_weighed_by_vashr(358, 359, 755); });
}
// c00759(b) = -SUM(g, S2, -(c00188(g,b) - 1)*c00190(g,b)): each product
// subtracted, the total rounded, then negated (an empty SUM gives -0).
constexpr frame::identity s00796_id = frame::condensation_identity("C00759", 2596, 796);
void s00796(frame::formula_context& ctx) {
  run_formula(s00796_id, ctx, [&](frame::eval&) {
    const auto c188 = view_of(coef::c00188);
    const auto c190 = view_of(coef::c00190);
    const auto o = view_of(coef::c00759);
    over(1, [&](idx b) {
      o(b) = neg32(r32(sum_minus(2, [&](idx g) { return mul32(sub32(c188(g, b), 1.0f), c190(g, b)); })));
    });
  });
}
// c00760(b) = -SUM(g, S2, (c00188(g,b) - 1)*c00190(g,b)).
constexpr frame::identity s00797_id = frame::condensation_identity("C00760", 2598, 797);
void s00797(frame::formula_context& ctx) {
  run_formula(s00797_id, ctx, [&](frame::eval&) {
    const auto c188 = view_of(coef::c00188);
    const auto c190 = view_of(coef::c00190);
    const auto o = view_of(coef::c00760);
    over(1,
         [&](idx b) { o(b) = neg32(r32(sum(2, [&](idx g) { return mul32(sub32(c188(g, b), 1.0f), c190(g, b)); }))); });
  });
}
// c00761(g, b) = SUM(a, S5, -(c00072(a,b) - 1)*c00112(g, a, b)).
constexpr frame::identity s00798_id = frame::condensation_identity("C00761", 2600, 798);
void s00798(frame::formula_context& ctx) {
  run_formula(s00798_id, ctx, [&](frame::eval&) { share_sum(112, 761); });
}
// c00762(g, b) = SUM(a, S5, -(c00072(a,b) - 1)*c00133(g, a, b)).
constexpr frame::identity s00799_id = frame::condensation_identity("C00762", 2602, 799);
void s00799(frame::formula_context& ctx) {
  run_formula(s00799_id, ctx, [&](frame::eval&) { share_sum(133, 762); });
}
// c00763(b) = SUM(a, S5, (c00072(a,b) - 1)*c00416(a, b)).
constexpr frame::identity s00800_id = frame::condensation_identity("C00763", 2604, 800);
void s00800(frame::formula_context& ctx) {
  run_formula(s00800_id, ctx, [&](frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c416 = view_of(coef::c00416);
    const auto o = view_of(coef::c00763);
    over(1, [&](idx b) { o(b) = r32(sum(5, [&](idx a) { return mul32(sub32(c72(a, b), 1.0f), c416(a, b)); })); });
  });
}
// c00764(g, a) = SUM(b, S1, -(c00072(a,b) - 1)*c00031(map_14(g), a, b)): VFP
// is read only at the set-13 positions subset 14 gives.
constexpr frame::identity s00801_id = frame::condensation_identity("C00764", 2606, 801);
void s00801(frame::formula_context& ctx) {
  run_formula(s00801_id, ctx, [&](frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c31 = view_of(coef::c00031);
    const auto o = view_of(coef::c00764);
    over(2, 5, [&](idx g, idx a) {
      const idx f = map(14, g);
      o(g, a) = r32(sum_minus(1, [&](idx b) { return mul32(sub32(c72(a, b), 1.0f), c31(f, a, b)); }));
    });
  });
}

constexpr frame::formula_step m00038_table[] = {
    frame::formula(2558, "s00777", &s00777, "C00740"), frame::formula(2560, "s00778", &s00778, "C00741"),
    frame::formula(2562, "s00779", &s00779, "C00742"), frame::formula(2564, "s00780", &s00780, "C00743"),
    frame::formula(2566, "s00781", &s00781, "C00744"), frame::formula(2568, "s00782", &s00782, "C00745"),
    frame::formula(2570, "s00783", &s00783, "C00746"), frame::formula(2572, "s00784", &s00784, "C00747"),
    frame::formula(2574, "s00785", &s00785, "C00748"), frame::formula(2576, "s00786", &s00786, "C00749"),
    frame::formula(2578, "s00787", &s00787, "C00750"), frame::formula(2580, "s00788", &s00788, "C00751"),
    frame::formula(2582, "s00789", &s00789, "C00752"), frame::formula(2584, "s00790", &s00790, "C00753"),
    frame::formula(2586, "s00791", &s00791, "C00754"), frame::formula(2588, "s00792", &s00792, "C00755"),
    frame::formula(2590, "s00793", &s00793, "C00756"), frame::formula(2592, "s00794", &s00794, "C00757"),
    frame::formula(2594, "s00795", &s00795, "C00758"), frame::formula(2596, "s00796", &s00796, "C00759"),
    frame::formula(2598, "s00797", &s00797, "C00760"), frame::formula(2600, "s00798", &s00798, "C00761"),
    frame::formula(2602, "s00799", &s00799, "C00762"), frame::formula(2604, "s00800", &s00800, "C00763"),
    frame::formula(2606, "s00801", &s00801, "C00764"),
};
constexpr frame::routine_info m00038_rows[] = {
    {.name = "s00777", .id = &s00777_id, .run = &s00777, .csno = 740},
    {.name = "s00778", .id = &s00778_id, .run = &s00778, .csno = 741},
    {.name = "s00779", .id = &s00779_id, .run = &s00779, .csno = 742},
    {.name = "s00780", .id = &s00780_id, .run = &s00780, .csno = 743},
    {.name = "s00781", .id = &s00781_id, .run = &s00781, .csno = 744},
    {.name = "s00782", .id = &s00782_id, .run = &s00782, .csno = 745},
    {.name = "s00783", .id = &s00783_id, .run = &s00783, .csno = 746},
    {.name = "s00784", .id = &s00784_id, .run = &s00784, .csno = 747},
    {.name = "s00785", .id = &s00785_id, .run = &s00785, .csno = 748},
    {.name = "s00786", .id = &s00786_id, .run = &s00786, .csno = 749},
    {.name = "s00787", .id = &s00787_id, .run = &s00787, .csno = 750},
    {.name = "s00788", .id = &s00788_id, .run = &s00788, .csno = 751},
    {.name = "s00789", .id = &s00789_id, .run = &s00789, .csno = 752},
    {.name = "s00790", .id = &s00790_id, .run = &s00790, .csno = 753},
    {.name = "s00791", .id = &s00791_id, .run = &s00791, .csno = 754},
    {.name = "s00792", .id = &s00792_id, .run = &s00792, .csno = 755},
    {.name = "s00793", .id = &s00793_id, .run = &s00793, .csno = 756},
    {.name = "s00794", .id = &s00794_id, .run = &s00794, .csno = 757},
    {.name = "s00795", .id = &s00795_id, .run = &s00795, .csno = 758},
    {.name = "s00796", .id = &s00796_id, .run = &s00796, .csno = 759},
    {.name = "s00797", .id = &s00797_id, .run = &s00797, .csno = 760},
    {.name = "s00798", .id = &s00798_id, .run = &s00798, .csno = 761},
    {.name = "s00799", .id = &s00799_id, .run = &s00799, .csno = 762},
    {.name = "s00800", .id = &s00800_id, .run = &s00800, .csno = 763},
    {.name = "s00801", .id = &s00801_id, .run = &s00801, .csno = 764},
};
}  // namespace

void m00038(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00038_table); }

registry_part condensation_m00038() {
  static constexpr frame::block_info blocks[] = {{.name = "m00038", .formula_steps = m00038_table, .run = &m00038}};
  return {m00038_rows, blocks};
}

}  // namespace voskuv7_dv
