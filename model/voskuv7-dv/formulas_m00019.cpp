// The routines of block m00019 (s00326 to s00346): the absorption shares
// and regional endowment shares, savings, the labour multipliers with their
// assertions, depreciation and capital, the first-pass base values BGDP to
// BVMW, and the first four statements of MACROSUM (position 3 of its third
// dimension follows in block m00020). The shares take zdzval for zero over
// zero and refuse a nonzero over zero (code 4); MACROSUM's ratio at
// position 4 takes ndzval for a nonzero over zero and refuses zero over zero
// (code 3). The assertions compare quietly, so a NaN fails as an element.
#include <cmath>

#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/built_in_extents.h"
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
using frame::div32;
using frame::mul32;
using frame::r32;
using frame::sub32;
using frame::variable;
using frame::w64;
using frame::where;

constexpr frame::identity s00326_id = frame::formula_identity("ABSSHR", 1559, 326, 5908, zero_divides);
constexpr frame::identity s00327_id = frame::formula_identity("VENDREG_FPIQ", 1579, 327, 5981);
constexpr frame::identity s00328_id = frame::formula_identity("VENDREG_IPFQ", 1580, 328, 5983);
constexpr frame::identity s00329_id = frame::formula_identity("VENDWREGSHR", 1600, 329, 6054, zero_divides);
constexpr frame::identity s00330_id = frame::formula_identity("FSAVE", 1614, 330, 6126);
constexpr frame::identity s00331_id = frame::formula_identity("GROSSAVE", 1634, 331, 6233);
constexpr frame::identity s00332_id = frame::assertion_identity("", 1640, 332, 6263);
constexpr frame::identity s00333_id = frame::assertion_identity("", 1645, 333, 6292);
constexpr frame::identity s00334_id = frame::formula_identity("LABMULT", 1658, 334, 6359);
constexpr frame::identity s00335_id = frame::assertion_identity("", 1660, 335, 6363);
constexpr frame::identity s00336_id = frame::formula_identity("DEPR", 1668, 336, 6389, zero_divides);
constexpr frame::identity s00337_id = frame::formula_identity("VKADD", 1669, 337, 6391);
constexpr frame::identity s00338_id = frame::formula_identity("VKBINI", 1670, 338, 6393);
constexpr frame::identity s00339_id = frame::formula_identity("BGDP", 1682, 339, 6448);
constexpr frame::identity s00340_id = frame::formula_identity("BINV", 1683, 340, 6450);
constexpr frame::identity s00341_id = frame::formula_identity("BVXW", 1684, 341, 6452);
constexpr frame::identity s00342_id = frame::formula_identity("BVMW", 1685, 342, 6454);
constexpr frame::identity s00343_id = frame::formula_identity("MACROSUM", 1688, 343, 6461);
constexpr frame::identity s00344_id = frame::formula_identity("MACROSUM", 1689, 344, 6463);
constexpr frame::identity s00345_id = frame::formula_identity("MACROSUM", 1690, 345, 6473);
constexpr frame::identity s00346_id = frame::formula_identity("MACROSUM", 1691, 346, 6482, zero_divides);

// MACROSUM (c00312) over S1, set 48 (nine items built in) and its three
// columns.
frame::view<float, 3> macrosum() { return view_of(coef::c00312); }


}  // namespace

// (f:S47, r:S1) ABSSHR(f, r) = c00162(r, map_93(f)) / VABSTOT(r), f outer.
// ABSSHR holds the three categories built in for set 47.
void s00326(frame::formula_context& ctx) {
  frame::run_formula(s00326_id, ctx, [&](frame::eval& ev) {
    require_at_most_extent(s00326_id, 47, 3);
    require_at_most_extent(s00326_id, 19, 6);
    const auto c162 = view_of(coef::c00162);
    const auto vabstot = view_of(coef::c00294);
    const auto o = view_of(coef::c00295);
    for (I f = 1; f <= n(47); ++f) {
      const I g = at(93, f);
      for (I r = 1; r <= n(1); ++r) {
        o(f, r) = r32(ev.quotient(c162(r, g), vabstot(r), frame::zdz_mode, 1,
                                  [&] { return where{{"f", f, 47}, {"r", r, 1}}; }));
      }
    }
  });
}

// VENDREG_FPIQ and VENDREG_IPFQ (i:S1) = c00155(i).
void s00327(frame::formula_context& ctx) {
  frame::run_formula(s00327_id, ctx, [&](frame::eval&) { copy1(155, 296); });
}
void s00328(frame::formula_context& ctx) {
  frame::run_formula(s00328_id, ctx, [&](frame::eval&) { copy1(155, 297); });
}

// (r:S1) VENDWREGSHR(r) = c00155(r) / c00156.
void s00329(frame::formula_context& ctx) {
  frame::run_formula(s00329_id, ctx, [&](frame::eval& ev) {
    const auto c155 = view_of(coef::c00155);
    const float c156 = frame::scalar_coefficient(156);
    const auto o = view_of(coef::c00298);
    loop1(1, [&](I r) {
      o(r) = r32(ev.quotient(c155(r), c156, frame::zdz_mode, 1, [&] { return where{{"r", r, 1}}; }));
    });
  });
}

// FSAVE(i) = c00066(i) - c00024(i); GROSSAVE(i) = c00024(i) + c00025(i).
void s00330(frame::formula_context& ctx) {
  frame::run_formula(s00330_id, ctx, [&](frame::eval&) {
    const auto c24 = view_of(coef::c00024);
    const auto c66 = view_of(coef::c00066);
    const auto o = view_of(coef::c00299);
    loop1(1, [&](I i) { o(i) = sub32(c66(i), c24(i)); });
  });
}
void s00331(frame::formula_context& ctx) {
  frame::run_formula(s00331_id, ctx, [&](frame::eval&) {
    const auto c24 = view_of(coef::c00024);
    const auto c25 = view_of(coef::c00025);
    const auto o = view_of(coef::c00300);
    loop1(1, [&](I i) { o(i) = add32(c24(i), c25(i)); });
  });
}

// (i:S12, j:S5, k:S1) ASSERT c00301(i, j, k) >= 0.
void s00332(frame::formula_context& ctx) {
  frame::run_assertion(s00332_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto x = view_of(coef::c00301);
    loop3(12, 5, 1, [&](I i, I j, I k) {
      if (!std::isgreaterequal(x(i, j, k), 0.0f)) as.fail({i, j, k}, {12, 5, 1});
    });
  });
}
// (i:S16, j:S1) ASSERT c00302(i, j) >= 0.
void s00333(frame::formula_context& ctx) {
  frame::run_assertion(s00333_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto x = view_of(coef::c00302);
    loop2(16, 1, [&](I i, I j) {
      if (!std::isgreaterequal(x(i, j), 0.0f)) as.fail({i, j}, {16, 1});
    });
  });
}
// (i:S14, j:S5, k:S1) LABMULT(i, j, k) = 1.
void s00334(frame::formula_context& ctx) {
  frame::run_formula(s00334_id, ctx, [&](frame::eval&) {
    const auto o = view_of(coef::c00304);
    loop3(14, 5, 1, [&](I i, I j, I k) { o(i, j, k) = 1.0f; });
  });
}
// (i:S14, j:S5, k:S1) ASSERT LABMULT(i, j, k) >= 1.
void s00335(frame::formula_context& ctx) {
  frame::run_assertion(s00335_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto x = view_of(coef::c00304);
    loop3(14, 5, 1, [&](I i, I j, I k) {
      if (!std::isgreaterequal(x(i, j, k), 1.0f)) as.fail({i, j, k}, {14, 5, 1});
    });
  });
}

// (r:S1) DEPR(r) = c00025(r) / c00146(r).
void s00336(frame::formula_context& ctx) {
  frame::run_formula(s00336_id, ctx, [&](frame::eval& ev) {
    const auto c25 = view_of(coef::c00025);
    const auto c146 = view_of(coef::c00146);
    const auto o = view_of(coef::c00305);
    loop1(1, [&](I r) {
      o(r) = r32(ev.quotient(c25(r), c146(r), frame::zdz_mode, 1, [&] { return where{{"r", r, 1}}; }));
    });
  });
}
// VKADD(i) = c00065(i) - DEPR(i) * c00146(i), the product first.
void s00337(frame::formula_context& ctx) {
  frame::run_formula(s00337_id, ctx, [&](frame::eval&) {
    const auto c65 = view_of(coef::c00065);
    const auto c146 = view_of(coef::c00146);
    const auto depr = view_of(coef::c00305);
    const auto o = view_of(coef::c00307);
    loop1(1, [&](I i) { o(i) = sub32(c65(i), mul32(depr(i), c146(i))); });
  });
}
// VKBINI, BGDP, BINV (i:S1): copies of c00146, c00163, c00065; BVXW and
// BVMW (i:S2, j:S1): copies of c00158 and c00160.
void s00338(frame::formula_context& ctx) {
  frame::run_formula(s00338_id, ctx, [&](frame::eval&) { copy1(146, 306); });
}
void s00339(frame::formula_context& ctx) {
  frame::run_formula(s00339_id, ctx, [&](frame::eval&) { copy1(163, 308); });
}
void s00340(frame::formula_context& ctx) {
  frame::run_formula(s00340_id, ctx, [&](frame::eval&) { copy1(65, 309); });
}
void s00341(frame::formula_context& ctx) {
  frame::run_formula(s00341_id, ctx, [&](frame::eval&) { copy2(158, 310); });
}
void s00342(frame::formula_context& ctx) {
  frame::run_formula(s00342_id, ctx, [&](frame::eval&) { copy2(160, 311); });
}

// (i:S1, j:S48, k:S51) MACROSUM(i, j, k) = +0.0.
void s00343(frame::formula_context& ctx) {
  frame::run_formula(s00343_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00343_id, 48, 9);
    require_at_most_extent(s00343_id, 51, 3);
    const auto o = macrosum();
    loop3(1, 48, 51, [&](I i, I j, I k) { o(i, j, k) = 0.0f; });
  });
}

// (i:S1, j:S48) MACROSUM(i, j, 2): the variable of item j (1 v00215, 2
// v00214, 3 v00213, 4 v00373, 5 v00037, 7 v00137, 8 v00029); +0.0 at 6 and 9.
void s00344(frame::formula_context& ctx) {
  frame::run_formula(s00344_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00344_id, 48, 9);
    const auto v29 = variable<1>(29, {1});
    const auto v37 = variable<1>(37, {1});
    const auto v137 = variable<1>(137, {1});
    const auto v213 = variable<1>(213, {1});
    const auto v214 = variable<1>(214, {1});
    const auto v215 = variable<1>(215, {1});
    const auto v373 = variable<1>(373, {1});
    const auto o = macrosum();
    loop2(1, 48, [&](I i, I j) {
      float v = 0.0f;
      switch (j) {
        case 1: v = chosen(v215(i)); break;
        case 2: v = chosen(v214(i)); break;
        case 3: v = chosen(v213(i)); break;
        case 4: v = chosen(v373(i)); break;
        case 5: v = chosen(v37(i)); break;
        case 7: v = chosen(v137(i)); break;
        case 8: v = chosen(v29(i)); break;
        default: break;
      }
      o(i, j, 2) = v;
    });
  });
}

// (i:S1, j:S48) MACROSUM(i, j, 1): 1 (v00215/100+1)*BGDP, 3 c00163, 5
// c00303, 6 v00265, 7 (v00137/100+1)*BINV; +0.0 at 2, 4, 8 and 9.
void s00345(frame::formula_context& ctx) {
  frame::run_formula(s00345_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00345_id, 48, 9);
    const auto c163 = view_of(coef::c00163);
    const auto c303 = view_of(coef::c00303);
    const auto bgdp = view_of(coef::c00308);
    const auto binv = view_of(coef::c00309);
    const auto v137 = variable<1>(137, {1});
    const auto v215 = variable<1>(215, {1});
    const auto v265 = variable<1>(265, {1});
    const auto o = macrosum();
    loop2(1, 48, [&](I i, I j) {
      float v = 0.0f;
      switch (j) {
        case 1: v = chosen(grown(v215(i), bgdp(i))); break;
        case 3: v = chosen(c163(i)); break;
        case 5: v = chosen(c303(i)); break;
        case 6: v = chosen(v265(i)); break;
        case 7: v = chosen(grown(v137(i), binv(i))); break;
        default: break;
      }
      o(i, j, 1) = v;
    });
  });
}

// (r:S1) MACROSUM(r, 4, 1) = MACROSUM(r, 1, 1) / MACROSUM(r, 5, 1).
void s00346(frame::formula_context& ctx) {
  frame::run_formula(s00346_id, ctx, [&](frame::eval& ev) {
    const auto o = macrosum();
    loop1(1, [&](I r) {
      o(r, 4, 1) = r32(ev.quotient(o(r, 1, 1), o(r, 5, 1), frame::ndz_mode, 1, [&] { return where{{"r", r, 1}}; }));
    });
  });
}

namespace {
constexpr frame::routine_info m00019_routine_list[] = {
    {.name = "s00326", .id = &s00326_id, .run = &s00326, .csno = 295, .divisions = 1},
    {.name = "s00327", .id = &s00327_id, .run = &s00327, .csno = 296},
    {.name = "s00328", .id = &s00328_id, .run = &s00328, .csno = 297},
    {.name = "s00329", .id = &s00329_id, .run = &s00329, .csno = 298, .divisions = 1},
    {.name = "s00330", .id = &s00330_id, .run = &s00330, .csno = 299},
    {.name = "s00331", .id = &s00331_id, .run = &s00331, .csno = 300},
    {.name = "s00332", .id = &s00332_id, .run = &s00332},
    {.name = "s00333", .id = &s00333_id, .run = &s00333},
    {.name = "s00334", .id = &s00334_id, .run = &s00334, .csno = 304},
    {.name = "s00335", .id = &s00335_id, .run = &s00335},
    {.name = "s00336", .id = &s00336_id, .run = &s00336, .csno = 305, .divisions = 1},
    {.name = "s00337", .id = &s00337_id, .run = &s00337, .csno = 307},
    {.name = "s00338", .id = &s00338_id, .run = &s00338, .csno = 306},
    {.name = "s00339", .id = &s00339_id, .run = &s00339, .csno = 308},
    {.name = "s00340", .id = &s00340_id, .run = &s00340, .csno = 309},
    {.name = "s00341", .id = &s00341_id, .run = &s00341, .csno = 310},
    {.name = "s00342", .id = &s00342_id, .run = &s00342, .csno = 311},
    {.name = "s00343", .id = &s00343_id, .run = &s00343, .csno = 312},
    {.name = "s00344", .id = &s00344_id, .run = &s00344, .csno = 312},
    {.name = "s00345", .id = &s00345_id, .run = &s00345, .csno = 312},
    {.name = "s00346", .id = &s00346_id, .run = &s00346, .csno = 312, .divisions = 1},
};
}  // namespace

registry_part formulas_m00019() { return {m00019_routine_list, {}}; }

}  // namespace voskuv7_dv
