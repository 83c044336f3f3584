// Condensation formulas of block m00039 (C00765 to C00789): the reciprocal
// C00767 = -1/VXW, guarded against a zero total, and the negated sums of
// products of VXW and C00767 (VMCIF and C00597) with the trade shares that
// the later equations are built from. Each summand is formed in binary32
// left to right, the SUM in binary64 from +0.0; a summand written (-t) is
// subtracted; a minus before a SUM flips the value after rounding.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_counts.h"
#include "model/voskuv7-dv/condensation_trade.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::coefficient;
using frame::mul32;
using frame::mul64;
using frame::neg32;
using frame::r32;
using frame::run_formula;
using frame::sub32;
using frame::w64;
using frame::where;

// c00765(a:2, b) = SUM(k, S5, -(c00072(k,b) - 1)*c00031(map_14(a), k, b)).
constexpr frame::identity s00802_id = frame::condensation_identity("C00765", 2608, 802);
void s00802(frame::formula_context& ctx) {
  run_formula(s00802_id, ctx, [&](frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c31 = view_of(coef::c00031);
    const auto o = view_of(coef::c00765);
    over(2, 1, [&](idx a, idx b) {
      const idx f = map(14, a);
      o(a, b) = r32(sum_minus(5, [&](idx k) { return mul32(sub32(c72(k, b), 1.0f), c31(f, k, b)); }));
    });
  });
}
// c00766(a:1) = SUM(k, S5, (c00072(k,a) - 1)*c00421(k,a) + c00340(k,a)): the
// product and then c00340 enter the total one after the other.
constexpr frame::identity s00803_id = frame::condensation_identity("C00766", 2610, 803);
void s00803(frame::formula_context& ctx) {
  run_formula(s00803_id, ctx, [&](frame::eval&) {
    const auto c72 = view_of(coef::c00072);
    const auto c421 = view_of(coef::c00421);
    const auto c340 = view_of(coef::c00340);
    const auto o = view_of(coef::c00766);
    over(1, [&](idx a) {
      frame::sum64 s;
      for (idx k = 1; k <= size(5); ++k) s.add(mul32(sub32(c72(k, a), 1.0f), c421(k, a))).add(c340(k, a));
      o(a) = s.stored();
    });
  });
}
// c00767(a:2, b) = -1 (binary64) / c00158(a, b), guarded: a zero VXW stores
// 1 and the first one is recorded with "c" (set 2) and "r" (set 1).
constexpr frame::identity s00804_id = frame::condensation_identity("C00767", 2612, 804);
void s00804(frame::formula_context& ctx) {
  run_formula(s00804_id, ctx, [&](frame::eval& ev) {
    const auto c158 = view_of(coef::c00158);
    const auto o = view_of(coef::c00767);
    over(2, 1, [&](idx a, idx b) {
      o(a, b) = reciprocal(ev, c158(a, b), [&] { return where{{"c", pos(a), 2}, {"r", pos(b), 1}}; });
    });
  });
}
// c00768(a:3, b) = -SUM(k, S2, [k = map_1(a)]*(-c00030(a,b))*(c00158(k,b)*c00767(k,b))).
constexpr frame::identity s00805_id = frame::condensation_identity("C00768", 2614, 805);
void s00805(frame::formula_context& ctx) {
  run_formula(s00805_id, ctx, [&](frame::eval&) {
    const auto c30 = view_of(coef::c00030);
    const vxw_pair v;
    const auto o = view_of(coef::c00768);
    over(3, 1, [&](idx a, idx b) { o(a, b) = negated(picked(c30, a, b, [&](idx k) { return v.value(k, b); })); });
  });
}
// c00769(a:3, b) = -SUM(k, S2, c00158(k,b)*c00767(k,b)*c00524(a,k,b)).
constexpr frame::identity s00806_id = frame::condensation_identity("C00769", 2616, 806);
void s00806(frame::formula_context& ctx) {
  run_formula(s00806_id, ctx, [&](frame::eval&) { over_s2_by_3(158, 767, 524, 769); });
}
// c00770(a:3, b) = -SUM(k, S2, c00158(k,b)*c00767(k,b)*c00525(a,k,b)).
constexpr frame::identity s00807_id = frame::condensation_identity("C00770", 2618, 807);
void s00807(frame::formula_context& ctx) {
  run_formula(s00807_id, ctx, [&](frame::eval&) { over_s2_by_3(158, 767, 525, 770); });
}
// c00771(a:1) = -SUM(k, S2, c00158(k,a)*c00767(k,a)*c00526(k,a)).
constexpr frame::identity s00808_id = frame::condensation_identity("C00771", 2620, 808);
void s00808(frame::formula_context& ctx) {
  run_formula(s00808_id, ctx, [&](frame::eval&) { over_s2(158, 767, 526, 771); });
}
// c00772(a:1, b:1) = -SUM(k, S2, -(c00158(k,a)*c00767(k,a)*c00027(k,a,b)*c00116(k,b)*c00375(k,a,b))).
constexpr frame::identity s00809_id = frame::condensation_identity("C00772", 2622, 809);
void s00809(frame::formula_context& ctx) {
  run_formula(s00809_id, ctx, [&](frame::eval&) {
    const vxw_flows flow;
    const auto c116 = view_of(coef::c00116);
    const auto c375 = view_of(coef::c00375);
    const auto o = view_of(coef::c00772);
    over(1, 1, [&](idx a, idx b) {
      o(a, b) = negated(sum_minus(2, [&](idx k) { return mul32(mul32(flow(k, a, b), c116(k, b)), c375(k, a, b)); }));
    });
  });
}
// c00773(a:2, b) = -SUM(j, S1, -(c00158(a,j)*c00767(a,j)*c00027(a,j,b)*c00116(a,b))).
constexpr frame::identity s00810_id = frame::condensation_identity("C00773", 2624, 810);
void s00810(frame::formula_context& ctx) {
  run_formula(s00810_id, ctx, [&](frame::eval&) {
    const vxw_flows flow;
    const auto c116 = view_of(coef::c00116);
    const auto o = view_of(coef::c00773);
    over(2, 1, [&](idx a, idx b) {
      o(a, b) = negated(sum_minus(1, [&](idx j) { return mul32(flow(a, j, b), c116(a, b)); }));
    });
  });
}
// c00774(a:2, b) = -SUM(j, S1, -(c00158(a,j)*c00767(a,j)*c00027(a,j,b))).
constexpr frame::identity s00811_id = frame::condensation_identity("C00774", 2626, 811);
void s00811(frame::formula_context& ctx) {
  run_formula(s00811_id, ctx, [&](frame::eval&) {
    const vxw_flows flow;
    const auto o = view_of(coef::c00774);
    over(2, 1, [&](idx a, idx b) { o(a, b) = negated(sum_minus(1, [&](idx j) { return flow(a, j, b); })); });
  });
}
// c00775(a:2, b) = -SUM(j, S1, c00158(a,j)*c00767(a,j)*c00027(a,j,b)).
constexpr frame::identity s00812_id = frame::condensation_identity("C00775", 2628, 812);
void s00812(frame::formula_context& ctx) {
  run_formula(s00812_id, ctx, [&](frame::eval&) {
    const vxw_flows flow;
    const auto o = view_of(coef::c00775);
    over(2, 1, [&](idx a, idx b) { o(a, b) = negated(sum(1, [&](idx j) { return flow(a, j, b); })); });
  });
}
// c00776(a:3, b:2) = -SUM(j, S1, c00158(b,j)*c00767(b,j)*c00524(a,b,j)).
constexpr frame::identity s00813_id = frame::condensation_identity("C00776", 2630, 813);
void s00813(frame::formula_context& ctx) {
  run_formula(s00813_id, ctx, [&](frame::eval&) { over_s1_by_3(158, 767, 524, 776); });
}
// c00777(a:3, b:2) = -SUM(j, S1, c00158(b,j)*c00767(b,j)*c00525(a,b,j)).
constexpr frame::identity s00814_id = frame::condensation_identity("C00777", 2632, 814);
void s00814(frame::formula_context& ctx) {
  run_formula(s00814_id, ctx, [&](frame::eval&) { over_s1_by_3(158, 767, 525, 777); });
}
// c00778(a:2) = -SUM(j, S1, c00158(a,j)*c00767(a,j)*c00526(a,j)).
constexpr frame::identity s00815_id = frame::condensation_identity("C00778", 2634, 815);
void s00815(frame::formula_context& ctx) {
  run_formula(s00815_id, ctx, [&](frame::eval&) { over_s1(158, 767, 526, 778); });
}
// c00779(a:2, b) = -SUM(j, S1, -(c00158(a,j)*c00767(a,j)*c00027(a,j,b)*c00116(a,b)*c00375(a,j,b))).
constexpr frame::identity s00816_id = frame::condensation_identity("C00779", 2636, 816);
void s00816(frame::formula_context& ctx) {
  run_formula(s00816_id, ctx, [&](frame::eval&) {
    const vxw_flows flow;
    const auto c116 = view_of(coef::c00116);
    const auto c375 = view_of(coef::c00375);
    const auto o = view_of(coef::c00779);
    over(2, 1, [&](idx a, idx b) {
      o(a, b) = negated(sum_minus(1, [&](idx j) { return mul32(mul32(flow(a, j, b), c116(a, b)), c375(a, j, b)); }));
    });
  });
}
// c00780(a:2, b) = -SUM(j, S1, c00158(a,j)*c00767(a,j)*c00027(a,j,b)*c00116(a,b)).
constexpr frame::identity s00817_id = frame::condensation_identity("C00780", 2638, 817);
void s00817(frame::formula_context& ctx) {
  run_formula(s00817_id, ctx, [&](frame::eval&) {
    const vxw_flows flow;
    const auto c116 = view_of(coef::c00116);
    const auto o = view_of(coef::c00780);
    over(2, 1,
         [&](idx a, idx b) { o(a, b) = negated(sum(1, [&](idx j) { return mul32(flow(a, j, b), c116(a, b)); })); });
  });
}
// c00781(a:3, b) = -SUM(k, S2, c00160(k,b)*c00597(k,b)*c00530(a,k,b)).
constexpr frame::identity s00818_id = frame::condensation_identity("C00781", 2640, 818);
void s00818(frame::formula_context& ctx) {
  run_formula(s00818_id, ctx, [&](frame::eval&) { over_s2_by_3(160, 597, 530, 781); });
}
// c00782(a:3, b) = -SUM(k, S2, c00160(k,b)*c00597(k,b)*c00531(a,k,b)).
constexpr frame::identity s00819_id = frame::condensation_identity("C00782", 2642, 819);
void s00819(frame::formula_context& ctx) {
  run_formula(s00819_id, ctx, [&](frame::eval&) { over_s2_by_3(160, 597, 531, 782); });
}
// c00783(a:1, b:1) = -SUM(k, S2, (c00028*c00375 - c00028*c00116(k,b)*c00375)(k,a,b) * (c00160(k,b)*c00597(k,b))).
constexpr frame::identity s00820_id = frame::condensation_identity("C00783", 2644, 820);
void s00820(frame::formula_context& ctx) {
  run_formula(s00820_id, ctx, [&](frame::eval&) {
    const vmcif_pair v;
    const auto c28 = view_of(coef::c00028);
    const auto c375 = view_of(coef::c00375);
    const auto c116 = view_of(coef::c00116);
    const auto o = view_of(coef::c00783);
    over(1, 1, [&](idx a, idx b) {
      o(a, b) = negated(sum(2, [&](idx k) {
        const float d =
            sub32(mul32(c28(k, a, b), c375(k, a, b)), mul32(mul32(c28(k, a, b), c116(k, b)), c375(k, a, b)));
        return mul32(d, v.value(k, b));
      }));
    });
  });
}
// c00784(a:1) = -SUM(k, S2, c00160(k,a)*c00597(k,a)*c00532(k,a)).
constexpr frame::identity s00821_id = frame::condensation_identity("C00784", 2646, 821);
void s00821(frame::formula_context& ctx) {
  run_formula(s00821_id, ctx, [&](frame::eval&) { over_s2(160, 597, 532, 784); });
}
// c00785(a:2, b): the FOBSHR difference weighed with VMCIF*C00597.
constexpr frame::identity s00822_id = frame::condensation_identity("C00785", 2648, 822);
void s00822(frame::formula_context& ctx) {
  run_formula(s00822_id, ctx, [&](frame::eval&) { fob_rows(785); });
}
// c00786(a:3, b:2) = -SUM(j, S1, c00160(b,j)*c00597(b,j)*c00530(a,b,j)).
constexpr frame::identity s00823_id = frame::condensation_identity("C00786", 2650, 823);
void s00823(frame::formula_context& ctx) {
  run_formula(s00823_id, ctx, [&](frame::eval&) { over_s1_by_3(160, 597, 530, 786); });
}
// c00787(a:3, b:2) = -SUM(j, S1, c00160(b,j)*c00597(b,j)*c00531(a,b,j)).
constexpr frame::identity s00824_id = frame::condensation_identity("C00787", 2652, 824);
void s00824(frame::formula_context& ctx) {
  run_formula(s00824_id, ctx, [&](frame::eval&) { over_s1_by_3(160, 597, 531, 787); });
}
// c00788(a:2) = -SUM(j, S1, c00160(a,j)*c00597(a,j)*c00532(a,j)).
constexpr frame::identity s00825_id = frame::condensation_identity("C00788", 2654, 825);
void s00825(frame::formula_context& ctx) {
  run_formula(s00825_id, ctx, [&](frame::eval&) { over_s1(160, 597, 532, 788); });
}
// c00789(a:2, b) = -SUM(j, S1, (c00028*c00375 - c00028*c00116(a,j)*c00375)(a,b,j) * (c00160(a,j)*c00597(a,j))).
constexpr frame::identity s00826_id = frame::condensation_identity("C00789", 2656, 826);
void s00826(frame::formula_context& ctx) {
  run_formula(s00826_id, ctx, [&](frame::eval&) {
    const vmcif_pair v;
    const auto c28 = view_of(coef::c00028);
    const auto c375 = view_of(coef::c00375);
    const auto c116 = view_of(coef::c00116);
    const auto o = view_of(coef::c00789);
    over(2, 1, [&](idx a, idx b) {
      o(a, b) = negated(sum(1, [&](idx j) {
        const float d =
            sub32(mul32(c28(a, b, j), c375(a, b, j)), mul32(mul32(c28(a, b, j), c116(a, j)), c375(a, b, j)));
        return mul32(d, v.value(a, j));
      }));
    });
  });
}

constexpr frame::formula_step m00039_table[] = {
    frame::formula(2608, "s00802", &s00802, "C00765"), frame::formula(2610, "s00803", &s00803, "C00766"),
    frame::formula(2612, "s00804", &s00804, "C00767"), frame::formula(2614, "s00805", &s00805, "C00768"),
    frame::formula(2616, "s00806", &s00806, "C00769"), frame::formula(2618, "s00807", &s00807, "C00770"),
    frame::formula(2620, "s00808", &s00808, "C00771"), frame::formula(2622, "s00809", &s00809, "C00772"),
    frame::formula(2624, "s00810", &s00810, "C00773"), frame::formula(2626, "s00811", &s00811, "C00774"),
    frame::formula(2628, "s00812", &s00812, "C00775"), frame::formula(2630, "s00813", &s00813, "C00776"),
    frame::formula(2632, "s00814", &s00814, "C00777"), frame::formula(2634, "s00815", &s00815, "C00778"),
    frame::formula(2636, "s00816", &s00816, "C00779"), frame::formula(2638, "s00817", &s00817, "C00780"),
    frame::formula(2640, "s00818", &s00818, "C00781"), frame::formula(2642, "s00819", &s00819, "C00782"),
    frame::formula(2644, "s00820", &s00820, "C00783"), frame::formula(2646, "s00821", &s00821, "C00784"),
    frame::formula(2648, "s00822", &s00822, "C00785"), frame::formula(2650, "s00823", &s00823, "C00786"),
    frame::formula(2652, "s00824", &s00824, "C00787"), frame::formula(2654, "s00825", &s00825, "C00788"),
    frame::formula(2656, "s00826", &s00826, "C00789"),
};
constexpr frame::routine_info m00039_rows[] = {
    {.name = "s00802", .id = &s00802_id, .run = &s00802, .csno = 765},
    {.name = "s00803", .id = &s00803_id, .run = &s00803, .csno = 766},
    {.name = "s00804", .id = &s00804_id, .run = &s00804, .csno = 767, .divisions = 1},
    {.name = "s00805", .id = &s00805_id, .run = &s00805, .csno = 768},
    {.name = "s00806", .id = &s00806_id, .run = &s00806, .csno = 769},
    {.name = "s00807", .id = &s00807_id, .run = &s00807, .csno = 770},
    {.name = "s00808", .id = &s00808_id, .run = &s00808, .csno = 771},
    {.name = "s00809", .id = &s00809_id, .run = &s00809, .csno = 772},
    {.name = "s00810", .id = &s00810_id, .run = &s00810, .csno = 773},
    {.name = "s00811", .id = &s00811_id, .run = &s00811, .csno = 774},
    {.name = "s00812", .id = &s00812_id, .run = &s00812, .csno = 775},
    {.name = "s00813", .id = &s00813_id, .run = &s00813, .csno = 776},
    {.name = "s00814", .id = &s00814_id, .run = &s00814, .csno = 777},
    {.name = "s00815", .id = &s00815_id, .run = &s00815, .csno = 778},
    {.name = "s00816", .id = &s00816_id, .run = &s00816, .csno = 779},
    {.name = "s00817", .id = &s00817_id, .run = &s00817, .csno = 780},
    {.name = "s00818", .id = &s00818_id, .run = &s00818, .csno = 781},
    {.name = "s00819", .id = &s00819_id, .run = &s00819, .csno = 782},
    {.name = "s00820", .id = &s00820_id, .run = &s00820, .csno = 783},
    {.name = "s00821", .id = &s00821_id, .run = &s00821, .csno = 784},
    {.name = "s00822", .id = &s00822_id, .run = &s00822, .csno = 785},
    {.name = "s00823", .id = &s00823_id, .run = &s00823, .csno = 786},
    {.name = "s00824", .id = &s00824_id, .run = &s00824, .csno = 787},
    {.name = "s00825", .id = &s00825_id, .run = &s00825, .csno = 788},
    {.name = "s00826", .id = &s00826_id, .run = &s00826, .csno = 789},
};
}  // namespace

void m00039(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00039_table); }

registry_part condensation_m00039() {
  static constexpr frame::block_info blocks[] = {{.name = "m00039", .formula_steps = m00039_table, .run = &m00039}};
  return {m00039_rows, blocks};
}

}  // namespace voskuv7_dv
