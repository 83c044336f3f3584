// The routines of block m00020 (s00347 to s00351): position 3 of MACROSUM
// (the ratio of items 7 and 1 at item 9), and positions 1 and 2 of the
// fourth dimension of TRADESUM and PRODSUM, one expression per position of
// set 49 or set 50. Only the chosen position's expression is formed (in
// binary32, v/100 a binary32 division by the literal) and stored through a
// binary64 sum with +0.0, so a -0.0 is stored as +0.0; positions past the
// last one named get +0.0. MACROSUM's ratio takes ndzval for a nonzero over
// zero and refuses zero over zero (code 3).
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
using frame::variable;
using frame::w64;
using frame::where;

constexpr frame::identity s00347_id = frame::formula_identity("MACROSUM", 1692, 347, 6485, zero_divides);
constexpr frame::identity s00348_id = frame::formula_identity("TRADESUM", 1694, 348, 6492);
constexpr frame::identity s00349_id = frame::formula_identity("TRADESUM", 1695, 349, 6500);
constexpr frame::identity s00350_id = frame::formula_identity("PRODSUM", 1697, 350, 6511);
constexpr frame::identity s00351_id = frame::formula_identity("PRODSUM", 1698, 351, 6516);

// TRADESUM (c00313): (S2, S1, six trade flows of set 49, three columns).
frame::view<float, 4> tradesum() { return view_of(coef::c00313); }
// PRODSUM (c00314): (S5, S1, three items of set 50, three columns).
frame::view<float, 4> prodsum() { return view_of(coef::c00314); }

// Over (first, S1, items) with the items outermost: out(i, j, k, col) =
// value(k, i, j), which gives +0.0 for a position it does not name.
template <class Value>
void by_position(const frame::view<float, 4>& out, std::int32_t first, std::int32_t items, I col, Value&& value) {
  loop3(first, 1, items, [&](I i, I j, I k) { out(i, j, k, col) = value(k, i, j); });
}

}  // namespace

// (r:S1, m:S48) MACROSUM(r, m, 3) = IF(m = 9, MACROSUM(r, 7, 1) /
// MACROSUM(r, 1, 1)): m outer, r inner; the quotient is formed at item 9
// only.
void s00347(frame::formula_context& ctx) {
  frame::run_formula(s00347_id, ctx, [&](frame::eval& ev) {
    require_at_most_extent(s00347_id, 48, 9);
    const auto o = view_of(coef::c00312);
    loop2(1, 48, [&](I r, I m) {
      if (m != 9) {
        o(r, m, 3) = 0.0f;
        return;
      }
      o(r, m, 3) = r32(ev.quotient(o(r, 7, 1), o(r, 1, 1), frame::ndz_mode, 1,
                                   [&] { return where{{"r", r, 1}, {"m", m, 48}}; }));
    });
  });
}

// (i:S2, j:S1, k:S49) TRADESUM(i, j, k, 2): 1 v00231, 2 v00217, 3 v00217 +
// v00231, 4 v00235, 5 v00226, 6 v00226 + v00235.
void s00348(frame::formula_context& ctx) {
  frame::run_formula(s00348_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00348_id, 49, 6);
    const auto v217 = variable<2>(217, {2, 1});
    const auto v226 = variable<2>(226, {2, 1});
    const auto v231 = variable<2>(231, {2, 1});
    const auto v235 = variable<2>(235, {2, 1});
    by_position(tradesum(), 2, 49, 2, [&](I k, I i, I j) {
      switch (k) {
        case 1: return chosen(v231(i, j));
        case 2: return chosen(v217(i, j));
        case 3: return chosen(add32(v217(i, j), v231(i, j)));
        case 4: return chosen(v235(i, j));
        case 5: return chosen(v226(i, j));
        case 6: return chosen(add32(v226(i, j), v235(i, j)));
        default: return 0.0f;
      }
    });
  });
}

// (i:S2, j:S1, k:S49) TRADESUM(i, j, k, 1): 1 (v00231/100+1)*BVXW, 2
// (v00217/100+1)*BVXW, 3 c00158, 4 (v00235/100+1)*BVMW, 5
// (v00226/100+1)*BVMW, 6 c00160.
void s00349(frame::formula_context& ctx) {
  frame::run_formula(s00349_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00349_id, 49, 6);
    const auto c158 = view_of(coef::c00158);
    const auto c160 = view_of(coef::c00160);
    const auto bvxw = view_of(coef::c00310);
    const auto bvmw = view_of(coef::c00311);
    const auto v217 = variable<2>(217, {2, 1});
    const auto v226 = variable<2>(226, {2, 1});
    const auto v231 = variable<2>(231, {2, 1});
    const auto v235 = variable<2>(235, {2, 1});
    by_position(tradesum(), 2, 49, 1, [&](I k, I i, I j) {
      switch (k) {
        case 1: return chosen(grown(v231(i, j), bvxw(i, j)));
        case 2: return chosen(grown(v217(i, j), bvxw(i, j)));
        case 3: return chosen(c158(i, j));
        case 4: return chosen(grown(v235(i, j), bvmw(i, j)));
        case 5: return chosen(grown(v226(i, j), bvmw(i, j)));
        case 6: return chosen(c160(i, j));
        default: return 0.0f;
      }
    });
  });
}

// (i:S5, j:S1, k:S50) PRODSUM(i, j, k, 2): 1 v00052, 2 v00051, 3 v00051 + v00052.
void s00350(frame::formula_context& ctx) {
  frame::run_formula(s00350_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00350_id, 50, 3);
    const auto v51 = variable<2>(51, {5, 1});
    const auto v52 = variable<2>(52, {5, 1});
    by_position(prodsum(), 5, 50, 2, [&](I k, I i, I j) {
      switch (k) {
        case 1: return chosen(v52(i, j));
        case 2: return chosen(v51(i, j));
        case 3: return chosen(add32(v51(i, j), v52(i, j)));
        default: return 0.0f;
      }
    });
  });
}

// (i:S5, j:S1, k:S50) PRODSUM(i, j, k, 1): 1 (v00052/100+1)*c00203, 2
// (v00051/100+1)*c00203, 3 c00032.
void s00351(frame::formula_context& ctx) {
  frame::run_formula(s00351_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00351_id, 50, 3);
    const auto c32 = view_of(coef::c00032);
    const auto c203 = view_of(coef::c00203);
    const auto v51 = variable<2>(51, {5, 1});
    const auto v52 = variable<2>(52, {5, 1});
    by_position(prodsum(), 5, 50, 1, [&](I k, I i, I j) {
      switch (k) {
        case 1: return chosen(grown(v52(i, j), c203(i, j)));
        case 2: return chosen(grown(v51(i, j), c203(i, j)));
        case 3: return chosen(c32(i, j));
        default: return 0.0f;
      }
    });
  });
}

namespace {
constexpr frame::routine_info m00020_routine_list[] = {
    {.name = "s00347", .id = &s00347_id, .run = &s00347, .csno = 312, .divisions = 1},
    {.name = "s00348", .id = &s00348_id, .run = &s00348, .csno = 313},
    {.name = "s00349", .id = &s00349_id, .run = &s00349, .csno = 313},
    {.name = "s00350", .id = &s00350_id, .run = &s00350, .csno = 314},
    {.name = "s00351", .id = &s00351_id, .run = &s00351, .csno = 314},
};
}  // namespace

registry_part formulas_m00020() { return {m00020_routine_list, {}}; }

}  // namespace voskuv7_dv
