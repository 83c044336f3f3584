// Condensation formulas of block m00037 (C00715 to C00739): C00343/C00344
// and C00360/C00361 selected, counted and summed over subsets 22 and 25;
// C00731 to C00733 take DITAX (scaled by 0.01 and EVSCALFACT in two of them)
// from C00476, C00477 and C00479; C00734 to C00739 weigh the differences
// C00315 - C00316*c00072 (C00323 - C00324*c00072) with VASHR or with the
// totals C00666 to C00670 of block m00035. Every SUM is binary64 from +0.0,
// a coefficient joins a SUM in binary64, one rounding on store.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_counts.h"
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

pair_in c360_361() { return {360, 361, false}; }

// The three forms over a pair and a subset t (22 or 25).
void selected_form(const pair_in& p, std::int32_t t, std::int32_t out) {
  store_aib(out, t, [&](idx a, idx i, idx b) { return selected(p, t, i, a, b); });
}
void counted_form(const pair_in& p, std::int32_t t, std::int32_t out) {
  store_ab(out, [&](idx a, idx b) { return counted(p, t, a, b); });
}
void counted_nested_form(const pair_in& p, std::int32_t t, std::int32_t out) {
  store_b(out, [&](idx b) { return counted_nested(p, t, b); });
}

// (c00315(e,a,b) - c00316(e,a,b)*c00072(a,b)), binary32, the product first.
struct differences {
  frame::view<float, 3> c315 = view_of(coef::c00315);
  frame::view<float, 3> c316 = view_of(coef::c00316);
  frame::view<float, 2> c72 = view_of(coef::c00072);
  float operator()(idx e, idx a, idx b) const { return sub32(c315(e, a, b), mul32(c316(e, a, b), c72(a, b))); }
};
// out(e, d, b) = SUM(a, S5, -(difference(e,a,b)*c00080(d,a,b))): each binary32
// product subtracted.
void weighed_by_vashr(std::int32_t out) {
  const differences dif;
  const auto c80 = view_of(coef::c00080);
  const auto o = coefficient<3>(out, {9, 6, 1});
  over(9, 6, 1, [&](idx e, idx d, idx b) {
    o(e, d, b) = r32(sum_minus(5, [&](idx a) { return mul32(dif(e, a, b), c80(d, a, b)); }));
  });
}
// out(e, b) = base(e, b) + SUM(a, S5, -(difference(e,a,b)*weight(a,b))), the
// base widened and added to the finished SUM.
void weighed_total(std::int32_t base, std::int32_t weight, std::int32_t out) {
  const differences dif;
  const auto e0 = coefficient<2>(base, {9, 1});
  const auto wt = coefficient<2>(weight, {5, 1});
  const auto o = coefficient<2>(out, {9, 1});
  over(9, 1, [&](idx e, idx b) {
    o(e, b) = r32(w64(e0(e, b)) + sum_minus(5, [&](idx a) { return mul32(dif(e, a, b), wt(a, b)); }));
  });
}

// c00715(a, i:14, b): c00343, c00344 at the k whose position is map_22(i).
constexpr frame::identity s00752_id = frame::condensation_identity("C00715", 2508, 752);
void s00752(frame::formula_context& ctx) {
  run_formula(s00752_id, ctx, [&](frame::eval&) { selected_form(c343_344(), 22, 715); });
}
// c00716(a, b): c00343, c00344 counted in SS22.
constexpr frame::identity s00753_id = frame::condensation_identity("C00716", 2510, 753);
void s00753(frame::formula_context& ctx) {
  run_formula(s00753_id, ctx, [&](frame::eval&) { counted_form(c343_344(), 22, 716); });
}
// c00717(b): c00343, c00344 counted in SS22 and summed over a.
constexpr frame::identity s00754_id = frame::condensation_identity("C00717", 2512, 754);
void s00754(frame::formula_context& ctx) {
  run_formula(s00754_id, ctx, [&](frame::eval&) { counted_nested_form(c343_344(), 22, 717); });
}
// c00718(a, i:15, b): c00343, c00344 at the k whose position is map_25(i).
constexpr frame::identity s00755_id = frame::condensation_identity("C00718", 2514, 755);
void s00755(frame::formula_context& ctx) {
  run_formula(s00755_id, ctx, [&](frame::eval&) { selected_form(c343_344(), 25, 718); });
}
// c00719(a, b): c00343, c00344 counted in SS25.
constexpr frame::identity s00756_id = frame::condensation_identity("C00719", 2516, 756);
void s00756(frame::formula_context& ctx) {
  run_formula(s00756_id, ctx, [&](frame::eval&) { counted_form(c343_344(), 25, 719); });
}
// c00720(b): c00343, c00344 counted in SS25 and summed over a.
constexpr frame::identity s00757_id = frame::condensation_identity("C00720", 2518, 757);
void s00757(frame::formula_context& ctx) {
  run_formula(s00757_id, ctx, [&](frame::eval&) { counted_nested_form(c343_344(), 25, 720); });
}
// c00721(k:17, b) = SUM(a, S5, c00360(a, k, b)).
constexpr frame::identity s00758_id = frame::condensation_identity("C00721", 2520, 758);
void s00758(frame::formula_context& ctx) {
  run_formula(s00758_id, ctx, [&](frame::eval&) { sum_over_a(360, 17, 721); });
}
// c00722(k:18, b) = SUM(a, S5, c00361(a, k, b)).
constexpr frame::identity s00759_id = frame::condensation_identity("C00722", 2522, 759);
void s00759(frame::formula_context& ctx) {
  run_formula(s00759_id, ctx, [&](frame::eval&) { sum_over_a(361, 18, 722); });
}
// c00723(a, b) = SUM(k, S17, c00360) + SUM(k, S18, c00361).
constexpr frame::identity s00760_id = frame::condensation_identity("C00723", 2524, 760);
void s00760(frame::formula_context& ctx) {
  run_formula(s00760_id, ctx, [&](frame::eval&) {
    const pair_in p = c360_361();
    store_ab(723, [&](idx a, idx b) { return plain(p, a, b); });
  });
}
// c00724(b) = SUM(k, S17, SUM(a, S5, c00360)) + SUM(k, S18, SUM(a, S5, c00361)).
constexpr frame::identity s00761_id = frame::condensation_identity("C00724", 2526, 761);
void s00761(frame::formula_context& ctx) {
  run_formula(s00761_id, ctx, [&](frame::eval&) {
    const pair_in p = c360_361();
    store_b(724, [&](idx b) { return plain_nested(p, b); });
  });
}
// c00725(a, i:14, b): c00360, c00361 at the k whose position is map_22(i).
constexpr frame::identity s00762_id = frame::condensation_identity("C00725", 2528, 762);
void s00762(frame::formula_context& ctx) {
  run_formula(s00762_id, ctx, [&](frame::eval&) { selected_form(c360_361(), 22, 725); });
}
// c00726(a, b): c00360, c00361 counted in SS22.
constexpr frame::identity s00763_id = frame::condensation_identity("C00726", 2530, 763);
void s00763(frame::formula_context& ctx) {
  run_formula(s00763_id, ctx, [&](frame::eval&) { counted_form(c360_361(), 22, 726); });
}
// c00727(b): c00360, c00361 counted in SS22 and summed over a.
constexpr frame::identity s00764_id = frame::condensation_identity("C00727", 2532, 764);
void s00764(frame::formula_context& ctx) {
  run_formula(s00764_id, ctx, [&](frame::eval&) { counted_nested_form(c360_361(), 22, 727); });
}
// c00728(a, i:15, b): c00360, c00361 at the k whose position is map_25(i).
constexpr frame::identity s00765_id = frame::condensation_identity("C00728", 2534, 765);
void s00765(frame::formula_context& ctx) {
  run_formula(s00765_id, ctx, [&](frame::eval&) { selected_form(c360_361(), 25, 728); });
}
// c00729(a, b): c00360, c00361 counted in SS25.
constexpr frame::identity s00766_id = frame::condensation_identity("C00729", 2536, 766);
void s00766(frame::formula_context& ctx) {
  run_formula(s00766_id, ctx, [&](frame::eval&) { counted_form(c360_361(), 25, 729); });
}
// c00730(b): c00360, c00361 counted in SS25 and summed over a.
constexpr frame::identity s00767_id = frame::condensation_identity("C00730", 2538, 767);
void s00767(frame::formula_context& ctx) {
  run_formula(s00767_id, ctx, [&](frame::eval&) { counted_nested_form(c360_361(), 25, 730); });
}
// c00731(b) = c00476(b) - SUM(g, S2, c00052(g, b)): the widened coefficient
// minus the binary64 SUM.
constexpr frame::identity s00768_id = frame::condensation_identity("C00731", 2540, 768);
void s00768(frame::formula_context& ctx) {
  run_formula(s00768_id, ctx, [&](frame::eval&) {
    const auto c476 = view_of(coef::c00476);
    const auto c52 = view_of(coef::c00052);
    store_b(731, [&](idx b) { return w64(c476(b)) - sum(2, [&](idx g) { return c52(g, b); }); });
  });
}
// c00732(b) = c00477(b) + SUM(g, S2, -c00052(g,b)*(0.01*c00198(b))).
constexpr frame::identity s00769_id = frame::condensation_identity("C00732", 2542, 769);
void s00769(frame::formula_context& ctx) {
  run_formula(s00769_id, ctx, [&](frame::eval&) {
    const auto c477 = view_of(coef::c00477);
    const auto c52 = view_of(coef::c00052);
    const auto c198 = view_of(coef::c00198);
    store_b(732, [&](idx b) {
      return w64(c477(b)) + sum_minus(2, [&](idx g) { return mul32(c52(g, b), mul32(0.01f, c198(b))); });
    });
  });
}
// c00733(c:20, b) = SUM(g, S2, [c=1]*(-(0.01*c00052(g,b))*c00198(b))) + c00479(c, b):
// at the first source each product subtracted; at the others nothing of
// c00052 or c00198 is read and the SUM is +0, so c00479's -0 is stored +0.
constexpr frame::identity s00770_id = frame::condensation_identity("C00733", 2544, 770);
void s00770(frame::formula_context& ctx) {
  run_formula(s00770_id, ctx, [&](frame::eval&) {
    const auto c52 = view_of(coef::c00052);
    const auto c198 = view_of(coef::c00198);
    const auto c479 = view_of(coef::c00479);
    const auto o = view_of(coef::c00733_b);
    over(20, 1, [&](idx c, idx b) {
      double s = +0.0;
      if (c == 1) s = sum_minus(2, [&](idx g) { return mul32(mul32(0.01f, c52(g, b)), c198(b)); });
      o(c, b) = r32(s + w64(c479(c, b)));
    });
  });
}
// c00734(e, d, b) = SUM(a, S5, -(c00315 - c00316*c00072)*c00080(d, a, b)).
constexpr frame::identity s00771_id = frame::condensation_identity("C00734", 2546, 771);
void s00771(frame::formula_context& ctx) {
  run_formula(s00771_id, ctx, [&](frame::eval&) { weighed_by_vashr(734); });
}
// c00735(e, b) = c00674(e, b) + SUM(a, S5, -(c00315 - c00316*c00072)*c00666(a, b)).
constexpr frame::identity s00772_id = frame::condensation_identity("C00735", 2548, 772);
void s00772(frame::formula_context& ctx) {
  run_formula(s00772_id, ctx, [&](frame::eval&) { weighed_total(674, 666, 735); });
}
// c00736: the formula of c00734, kept as its own statement.
constexpr frame::identity s00773_id = frame::condensation_identity("C00736", 2550, 773);
void s00773(frame::formula_context& ctx) {
  run_formula(s00773_id, ctx, [&](frame::eval&) { weighed_by_vashr(736); });
}
// c00737(e, b) = c00676(e, b) + SUM(a, S5, -(c00315 - c00316*c00072)*c00668(a, b)).
constexpr frame::identity s00774_id = frame::condensation_identity("C00737", 2552, 774);
void s00774(frame::formula_context& ctx) {
  run_formula(s00774_id, ctx, [&](frame::eval&) { weighed_total(676, 668, 737); });
}
// c00738(e, b) = c00678(e, b) + SUM(a, S5, -(c00315 - c00316*c00072)*c00670(a, b)).
constexpr frame::identity s00775_id = frame::condensation_identity("C00738", 2554, 775);
void s00775(frame::formula_context& ctx) {
  run_formula(s00775_id, ctx, [&](frame::eval&) { weighed_total(678, 670, 738); });
}
// c00739(d, b) = SUM(a, S5, -(c00323(a,b) - c00324(a,b)*c00072(a,b))*c00080(d, a, b)).
constexpr frame::identity s00776_id = frame::condensation_identity("C00739", 2556, 776);
void s00776(frame::formula_context& ctx) {
  run_formula(s00776_id, ctx, [&](frame::eval&) {
    const auto c323 = view_of(coef::c00323);
    const auto c324 = view_of(coef::c00324);
    const auto c72 = view_of(coef::c00072);
    const auto c80 = view_of(coef::c00080);
    const auto o = view_of(coef::c00739);
    over(6, 1, [&](idx d, idx b) {
      o(d, b) = r32(
          sum_minus(5, [&](idx a) { return mul32(sub32(c323(a, b), mul32(c324(a, b), c72(a, b))), c80(d, a, b)); }));
    });
  });
}

constexpr frame::formula_step m00037_table[] = {
    frame::formula(2508, "s00752", &s00752, "C00715"), frame::formula(2510, "s00753", &s00753, "C00716"),
    frame::formula(2512, "s00754", &s00754, "C00717"), frame::formula(2514, "s00755", &s00755, "C00718"),
    frame::formula(2516, "s00756", &s00756, "C00719"), frame::formula(2518, "s00757", &s00757, "C00720"),
    frame::formula(2520, "s00758", &s00758, "C00721"), frame::formula(2522, "s00759", &s00759, "C00722"),
    frame::formula(2524, "s00760", &s00760, "C00723"), frame::formula(2526, "s00761", &s00761, "C00724"),
    frame::formula(2528, "s00762", &s00762, "C00725"), frame::formula(2530, "s00763", &s00763, "C00726"),
    frame::formula(2532, "s00764", &s00764, "C00727"), frame::formula(2534, "s00765", &s00765, "C00728"),
    frame::formula(2536, "s00766", &s00766, "C00729"), frame::formula(2538, "s00767", &s00767, "C00730"),
    frame::formula(2540, "s00768", &s00768, "C00731"), frame::formula(2542, "s00769", &s00769, "C00732"),
    frame::formula(2544, "s00770", &s00770, "C00733"), frame::formula(2546, "s00771", &s00771, "C00734"),
    frame::formula(2548, "s00772", &s00772, "C00735"), frame::formula(2550, "s00773", &s00773, "C00736"),
    frame::formula(2552, "s00774", &s00774, "C00737"), frame::formula(2554, "s00775", &s00775, "C00738"),
    frame::formula(2556, "s00776", &s00776, "C00739"),
};
constexpr frame::routine_info m00037_rows[] = {
    {.name = "s00752", .id = &s00752_id, .run = &s00752, .csno = 715},
    {.name = "s00753", .id = &s00753_id, .run = &s00753, .csno = 716},
    {.name = "s00754", .id = &s00754_id, .run = &s00754, .csno = 717},
    {.name = "s00755", .id = &s00755_id, .run = &s00755, .csno = 718},
    {.name = "s00756", .id = &s00756_id, .run = &s00756, .csno = 719},
    {.name = "s00757", .id = &s00757_id, .run = &s00757, .csno = 720},
    {.name = "s00758", .id = &s00758_id, .run = &s00758, .csno = 721},
    {.name = "s00759", .id = &s00759_id, .run = &s00759, .csno = 722},
    {.name = "s00760", .id = &s00760_id, .run = &s00760, .csno = 723},
    {.name = "s00761", .id = &s00761_id, .run = &s00761, .csno = 724},
    {.name = "s00762", .id = &s00762_id, .run = &s00762, .csno = 725},
    {.name = "s00763", .id = &s00763_id, .run = &s00763, .csno = 726},
    {.name = "s00764", .id = &s00764_id, .run = &s00764, .csno = 727},
    {.name = "s00765", .id = &s00765_id, .run = &s00765, .csno = 728},
    {.name = "s00766", .id = &s00766_id, .run = &s00766, .csno = 729},
    {.name = "s00767", .id = &s00767_id, .run = &s00767, .csno = 730},
    {.name = "s00768", .id = &s00768_id, .run = &s00768, .csno = 731},
    {.name = "s00769", .id = &s00769_id, .run = &s00769, .csno = 732},
    {.name = "s00770", .id = &s00770_id, .run = &s00770, .csno = 733},
    {.name = "s00771", .id = &s00771_id, .run = &s00771, .csno = 734},
    {.name = "s00772", .id = &s00772_id, .run = &s00772, .csno = 735},
    {.name = "s00773", .id = &s00773_id, .run = &s00773, .csno = 736},
    {.name = "s00774", .id = &s00774_id, .run = &s00774, .csno = 737},
    {.name = "s00775", .id = &s00775_id, .run = &s00775, .csno = 738},
    {.name = "s00776", .id = &s00776_id, .run = &s00776, .csno = 739},
};
}  // namespace

void m00037(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00037_table); }

registry_part condensation_m00037() {
  static constexpr frame::block_info blocks[] = {{.name = "m00037", .formula_steps = m00037_table, .run = &m00037}};
  return {m00037_rows, blocks};
}

}  // namespace voskuv7_dv
