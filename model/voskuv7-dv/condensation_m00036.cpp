// Condensation formulas of block m00036 (C00690 to C00714): the pairs
// C00325/C00326, C00333/C00334 and C00343/C00344 (one input over set 17,
// one over set 18) summed plainly, counted by membership of their set-6
// positions in subsets 22 and 25, or selected by one element of those
// subsets; C00704 to C00712 add the scaled VFP term -0.01*EVSCALFACT*VFP.
// Every SUM is binary64 from +0.0, the two or three SUMs of a formula are
// added left to right in binary64, one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_counts.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using frame::coefficient;
using frame::map;
using frame::size;

// #[SSs(j) in SS25]: the number of k of set 15 (the small set of subset
// 25) whose position in set 6 is that of element j of subset s; a binary64
// count, one added per match.
double count_in_ss25(std::int32_t s, std::int64_t j) {
  frame::sum64 n;
  const std::int64_t p = map(s, j);
  for (std::int64_t k = 1; k <= size(15); ++k) {
    if (map(25, k) == p) n.add(1.0);
  }
  return n.value();
}
}  // namespace

// c00690(a, b) = SUM(j in S17, #[SS34(j) in SS25] * c00325(a, j, b))
//              + SUM(j in S18, #[SS36(j) in SS25] * c00326(a, j, b))
// each product in binary64, each SUM from +0.0, the two added, rounded once.
constinit const frame::identity s00727_id = frame::condensation_identity("C00690", 2458, 727);
void s00727(frame::formula_context& ctx) {
  frame::run_formula(s00727_id, ctx, [&](frame::eval&) {
    const auto c325 = view_of(coef::c00325);
    const auto c326 = view_of(coef::c00326);
    const auto c690 = view_of(coef::c00690);
    for (std::int64_t b = 1; b <= size(1); ++b) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        frame::sum64 s1, s2;
        for (std::int64_t j = 1; j <= size(17); ++j) {
          s1.add(frame::mul64(count_in_ss25(34, j), frame::w64(c325(a, j, b))));
        }
        for (std::int64_t j = 1; j <= size(18); ++j) {
          s2.add(frame::mul64(count_in_ss25(36, j), frame::w64(c326(a, j, b))));
        }
        frame::sum64 total;
        total.add(s1.value()).add(s2.value());
        c690(a, b) = total.stored();
      }
    }
  });
}

namespace {
using namespace cond;  // NOLINT
using frame::mul32;
using frame::mul64;
using frame::r32;
using frame::run_formula;
using frame::w64;

// The scaled VFP term 0.01*c00198(b)*c00031(map_13(e),a,b), binary32 left
// to right; the formulas subtract it.
struct vfp_term {
  frame::view<float, 1> c198 = view_of(coef::c00198);
  frame::view<float, 3> c31 = view_of(coef::c00031);
  float operator()(idx e, idx a, idx b) const { return mul32(mul32(0.01f, c198(b)), c31(map(13, e), a, b)); }
};

// out(b, d) = SUM(a, S5, x(a, b, d)) for d over set `dset`.
void sum_over_a_last(std::int32_t x, std::int32_t dset, std::int32_t out) {
  const auto v = coefficient<3>(x, {5, 1, dset});
  const auto o = coefficient<2>(out, {1, dset});
  over(1, dset, [&](idx b, idx d) { o(b, d) = r32(sum(5, [&](idx a) { return v(a, b, d); })); });
}

// The VFP term at the one set-6 position e = map_t(i), subtracted.
double vfp_selected(const vfp_term& t, std::int32_t ssno, idx i, idx a, idx b) {
  const idx at = map(ssno, i);
  double s = +0.0;
  for (idx e = 1; e <= size(6); ++e) {
    if (e == at) s -= w64(t(e, a, b));
  }
  return s;
}
// SUM(e, S6, -#[e in SSt] * vfp(e, a, b)): the binary32 term widened, times
// the count, subtracted (a NaN term counts also where the count is 0).
double vfp_counted(const vfp_term& t, std::int32_t ssno, idx a, idx b) {
  return sum_minus(6, [&](idx e) { return mul64(count_at(e, ssno), w64(t(e, a, b))); });
}
// SUM(e, S6, SUM(a, S5, -#[e in SSt] * vfp(e, a, b))), the count formed per e.
double vfp_counted_nested(const vfp_term& t, std::int32_t ssno, idx b) {
  return sum(6, [&](idx e) {
    const double n = count_at(e, ssno);
    return sum_minus(5, [&](idx a) { return mul64(n, w64(t(e, a, b))); });
  });
}
pair_in c325_326() { return {325, 326, false}; }
pair_in c333_334() { return {333, 334, false}; }

// c00691(b) = SUM(j,S17, SUM(a,S5, #[SS34(j) in SS25]*c00325)) + the same over S18 with c00326.
constexpr frame::identity s00728_id = frame::condensation_identity("C00691", 2460, 728);
void s00728(frame::formula_context& ctx) {
  run_formula(s00728_id, ctx, [&](frame::eval&) {
    const pair_in p = c325_326();
    store_b(691, [&](idx b) { return counted_nested(p, 25, b); });
  });
}
// c00692(d:17, b) = SUM(a, S5, c00333(a, d, b)).
constexpr frame::identity s00729_id = frame::condensation_identity("C00692", 2462, 729);
void s00729(frame::formula_context& ctx) {
  run_formula(s00729_id, ctx, [&](frame::eval&) { sum_over_a(333, 17, 692); });
}
// c00693(d:18, b) = SUM(a, S5, c00334(a, d, b)).
constexpr frame::identity s00730_id = frame::condensation_identity("C00693", 2464, 730);
void s00730(frame::formula_context& ctx) {
  run_formula(s00730_id, ctx, [&](frame::eval&) { sum_over_a(334, 18, 693); });
}
// c00694(a, b) = SUM(j, S17, c00333) + SUM(j, S18, c00334).
constexpr frame::identity s00731_id = frame::condensation_identity("C00694", 2466, 731);
void s00731(frame::formula_context& ctx) {
  run_formula(s00731_id, ctx, [&](frame::eval&) {
    const pair_in p = c333_334();
    store_ab(694, [&](idx a, idx b) { return plain(p, a, b); });
  });
}
// c00695(b) = SUM(j, S17, SUM(a, S5, c00333)) + SUM(j, S18, SUM(a, S5, c00334)).
constexpr frame::identity s00732_id = frame::condensation_identity("C00695", 2468, 732);
void s00732(frame::formula_context& ctx) {
  run_formula(s00732_id, ctx, [&](frame::eval&) {
    const pair_in p = c333_334();
    store_b(695, [&](idx b) { return plain_nested(p, b); });
  });
}
// c00696(a, i:14, b): c00333 and c00334 at the j whose position is map_22(i).
constexpr frame::identity s00733_id = frame::condensation_identity("C00696", 2470, 733);
void s00733(frame::formula_context& ctx) {
  run_formula(s00733_id, ctx, [&](frame::eval&) {
    const pair_in p = c333_334();
    store_aib(696, 22, [&](idx a, idx i, idx b) { return selected(p, 22, i, a, b); });
  });
}
// c00697(a, b): c00333, c00334 counted in SS22.
constexpr frame::identity s00734_id = frame::condensation_identity("C00697", 2472, 734);
void s00734(frame::formula_context& ctx) {
  run_formula(s00734_id, ctx, [&](frame::eval&) {
    const pair_in p = c333_334();
    store_ab(697, [&](idx a, idx b) { return counted(p, 22, a, b); });
  });
}
// c00698(b): c00333, c00334 counted in SS22, summed over a as well.
constexpr frame::identity s00735_id = frame::condensation_identity("C00698", 2474, 735);
void s00735(frame::formula_context& ctx) {
  run_formula(s00735_id, ctx, [&](frame::eval&) {
    const pair_in p = c333_334();
    store_b(698, [&](idx b) { return counted_nested(p, 22, b); });
  });
}
// c00699(a, i:15, b): c00333 and c00334 at the j whose position is map_25(i).
constexpr frame::identity s00736_id = frame::condensation_identity("C00699", 2476, 736);
void s00736(frame::formula_context& ctx) {
  run_formula(s00736_id, ctx, [&](frame::eval&) {
    const pair_in p = c333_334();
    store_aib(699, 25, [&](idx a, idx i, idx b) { return selected(p, 25, i, a, b); });
  });
}
// c00700(a, b): c00333, c00334 counted in SS25.
constexpr frame::identity s00737_id = frame::condensation_identity("C00700", 2478, 737);
void s00737(frame::formula_context& ctx) {
  run_formula(s00737_id, ctx, [&](frame::eval&) {
    const pair_in p = c333_334();
    store_ab(700, [&](idx a, idx b) { return counted(p, 25, a, b); });
  });
}
// c00701(b): c00333, c00334 counted in SS25, summed over a as well.
constexpr frame::identity s00738_id = frame::condensation_identity("C00701", 2480, 738);
void s00738(frame::formula_context& ctx) {
  run_formula(s00738_id, ctx, [&](frame::eval&) {
    const pair_in p = c333_334();
    store_b(701, [&](idx b) { return counted_nested(p, 25, b); });
  });
}
// c00702(b, d:17) = SUM(a, S5, c00343(a, b, d)).
constexpr frame::identity s00739_id = frame::condensation_identity("C00702", 2482, 739);
void s00739(frame::formula_context& ctx) {
  run_formula(s00739_id, ctx, [&](frame::eval&) { sum_over_a_last(343, 17, 702); });
}
// c00703(b, d:18) = SUM(a, S5, c00344(a, b, d)).
constexpr frame::identity s00740_id = frame::condensation_identity("C00703", 2484, 740);
void s00740(frame::formula_context& ctx) {
  run_formula(s00740_id, ctx, [&](frame::eval&) { sum_over_a_last(344, 18, 703); });
}
// c00704(e:6, b) = SUM(a, S5, -0.01*c00198(b)*c00031(map_13(e), a, b)).
constexpr frame::identity s00741_id = frame::condensation_identity("C00704", 2486, 741);
void s00741(frame::formula_context& ctx) {
  run_formula(s00741_id, ctx, [&](frame::eval&) {
    const vfp_term t;
    const auto o = view_of(coef::c00704);
    over(6, 1, [&](idx e, idx b) { o(e, b) = r32(sum_minus(5, [&](idx a) { return t(e, a, b); })); });
  });
}
// c00705(a, b) = SUM(j, S17, c00343) + SUM(j, S18, c00344) + SUM(e, S6, -vfp(e, a, b)).
constexpr frame::identity s00742_id = frame::condensation_identity("C00705", 2488, 742);
void s00742(frame::formula_context& ctx) {
  run_formula(s00742_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    const vfp_term t;
    store_ab(705, [&](idx a, idx b) { return plain(p, a, b) + sum_minus(6, [&](idx e) { return t(e, a, b); }); });
  });
}
// c00706(b) = the nested plain sums + SUM(a, S5, SUM(e, S6, -vfp(e, a, b))).
constexpr frame::identity s00743_id = frame::condensation_identity("C00706", 2490, 743);
void s00743(frame::formula_context& ctx) {
  run_formula(s00743_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    const vfp_term t;
    store_b(706, [&](idx b) {
      return plain_nested(p, b) + sum(5, [&](idx a) { return sum_minus(6, [&](idx e) { return t(e, a, b); }); });
    });
  });
}
// c00707(a, i:14, b): c00343, c00344 and the VFP term at map_22(i).
constexpr frame::identity s00744_id = frame::condensation_identity("C00707", 2492, 744);
void s00744(frame::formula_context& ctx) {
  run_formula(s00744_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    const vfp_term t;
    store_aib(707, 22, [&](idx a, idx i, idx b) { return selected(p, 22, i, a, b) + vfp_selected(t, 22, i, a, b); });
  });
}
// c00708(a, b): c00343, c00344 and the VFP term counted in SS22.
constexpr frame::identity s00745_id = frame::condensation_identity("C00708", 2494, 745);
void s00745(frame::formula_context& ctx) {
  run_formula(s00745_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    const vfp_term t;
    store_ab(708, [&](idx a, idx b) { return counted(p, 22, a, b) + vfp_counted(t, 22, a, b); });
  });
}
// c00709(b): the same summed over a as well.
constexpr frame::identity s00746_id = frame::condensation_identity("C00709", 2496, 746);
void s00746(frame::formula_context& ctx) {
  run_formula(s00746_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    const vfp_term t;
    store_b(709, [&](idx b) { return counted_nested(p, 22, b) + vfp_counted_nested(t, 22, b); });
  });
}
// c00710(a, i:15, b): c00343, c00344 and the VFP term at map_25(i).
constexpr frame::identity s00747_id = frame::condensation_identity("C00710", 2498, 747);
void s00747(frame::formula_context& ctx) {
  run_formula(s00747_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    const vfp_term t;
    store_aib(710, 25, [&](idx a, idx i, idx b) { return selected(p, 25, i, a, b) + vfp_selected(t, 25, i, a, b); });
  });
}
// c00711(a, b): c00343, c00344 and the VFP term counted in SS25.
constexpr frame::identity s00748_id = frame::condensation_identity("C00711", 2500, 748);
void s00748(frame::formula_context& ctx) {
  run_formula(s00748_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    const vfp_term t;
    store_ab(711, [&](idx a, idx b) { return counted(p, 25, a, b) + vfp_counted(t, 25, a, b); });
  });
}
// c00712(b): the same summed over a as well.
constexpr frame::identity s00749_id = frame::condensation_identity("C00712", 2502, 749);
void s00749(frame::formula_context& ctx) {
  run_formula(s00749_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    const vfp_term t;
    store_b(712, [&](idx b) { return counted_nested(p, 25, b) + vfp_counted_nested(t, 25, b); });
  });
}
// c00713(a, b) = SUM(j, S17, c00343(a, b, j)) + SUM(j, S18, c00344(a, b, j)).
constexpr frame::identity s00750_id = frame::condensation_identity("C00713", 2504, 750);
void s00750(frame::formula_context& ctx) {
  run_formula(s00750_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    store_ab(713, [&](idx a, idx b) { return plain(p, a, b); });
  });
}
// c00714(b) = SUM(j, S17, SUM(a, S5, c00343)) + SUM(j, S18, SUM(a, S5, c00344)).
constexpr frame::identity s00751_id = frame::condensation_identity("C00714", 2506, 751);
void s00751(frame::formula_context& ctx) {
  run_formula(s00751_id, ctx, [&](frame::eval&) {
    const pair_in p = c343_344();
    store_b(714, [&](idx b) { return plain_nested(p, b); });
  });
}

constexpr frame::formula_step m00036_table[] = {
    frame::formula(2458, "s00727", &s00727, "C00690"), frame::formula(2460, "s00728", &s00728, "C00691"),
    frame::formula(2462, "s00729", &s00729, "C00692"), frame::formula(2464, "s00730", &s00730, "C00693"),
    frame::formula(2466, "s00731", &s00731, "C00694"), frame::formula(2468, "s00732", &s00732, "C00695"),
    frame::formula(2470, "s00733", &s00733, "C00696"), frame::formula(2472, "s00734", &s00734, "C00697"),
    frame::formula(2474, "s00735", &s00735, "C00698"), frame::formula(2476, "s00736", &s00736, "C00699"),
    frame::formula(2478, "s00737", &s00737, "C00700"), frame::formula(2480, "s00738", &s00738, "C00701"),
    frame::formula(2482, "s00739", &s00739, "C00702"), frame::formula(2484, "s00740", &s00740, "C00703"),
    frame::formula(2486, "s00741", &s00741, "C00704"), frame::formula(2488, "s00742", &s00742, "C00705"),
    frame::formula(2490, "s00743", &s00743, "C00706"), frame::formula(2492, "s00744", &s00744, "C00707"),
    frame::formula(2494, "s00745", &s00745, "C00708"), frame::formula(2496, "s00746", &s00746, "C00709"),
    frame::formula(2498, "s00747", &s00747, "C00710"), frame::formula(2500, "s00748", &s00748, "C00711"),
    frame::formula(2502, "s00749", &s00749, "C00712"), frame::formula(2504, "s00750", &s00750, "C00713"),
    frame::formula(2506, "s00751", &s00751, "C00714"),
};
constexpr frame::routine_info m00036_rows[] = {
    {.name = "s00727", .id = &s00727_id, .run = &s00727, .csno = 690},
    {.name = "s00728", .id = &s00728_id, .run = &s00728, .csno = 691},
    {.name = "s00729", .id = &s00729_id, .run = &s00729, .csno = 692},
    {.name = "s00730", .id = &s00730_id, .run = &s00730, .csno = 693},
    {.name = "s00731", .id = &s00731_id, .run = &s00731, .csno = 694},
    {.name = "s00732", .id = &s00732_id, .run = &s00732, .csno = 695},
    {.name = "s00733", .id = &s00733_id, .run = &s00733, .csno = 696},
    {.name = "s00734", .id = &s00734_id, .run = &s00734, .csno = 697},
    {.name = "s00735", .id = &s00735_id, .run = &s00735, .csno = 698},
    {.name = "s00736", .id = &s00736_id, .run = &s00736, .csno = 699},
    {.name = "s00737", .id = &s00737_id, .run = &s00737, .csno = 700},
    {.name = "s00738", .id = &s00738_id, .run = &s00738, .csno = 701},
    {.name = "s00739", .id = &s00739_id, .run = &s00739, .csno = 702},
    {.name = "s00740", .id = &s00740_id, .run = &s00740, .csno = 703},
    {.name = "s00741", .id = &s00741_id, .run = &s00741, .csno = 704},
    {.name = "s00742", .id = &s00742_id, .run = &s00742, .csno = 705},
    {.name = "s00743", .id = &s00743_id, .run = &s00743, .csno = 706},
    {.name = "s00744", .id = &s00744_id, .run = &s00744, .csno = 707},
    {.name = "s00745", .id = &s00745_id, .run = &s00745, .csno = 708},
    {.name = "s00746", .id = &s00746_id, .run = &s00746, .csno = 709},
    {.name = "s00747", .id = &s00747_id, .run = &s00747, .csno = 710},
    {.name = "s00748", .id = &s00748_id, .run = &s00748, .csno = 711},
    {.name = "s00749", .id = &s00749_id, .run = &s00749, .csno = 712},
    {.name = "s00750", .id = &s00750_id, .run = &s00750, .csno = 713},
    {.name = "s00751", .id = &s00751_id, .run = &s00751, .csno = 714},
};
}  // namespace

void m00036(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00036_table); }

registry_part condensation_m00036() {
  static constexpr frame::block_info blocks[] = {{.name = "m00036", .formula_steps = m00036_table, .run = &m00036}};
  return {m00036_rows, blocks};
}

}  // namespace voskuv7_dv
