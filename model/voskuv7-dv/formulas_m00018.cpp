// The routines of block m00018 (s00308 to s00325): the five assertions on
// the data checks of block m00017 (each element within -1 to 1; a NaN
// fails), the endowment and expenditure totals, the first-pass copies of
// the base-year expenditures and trade flows, and the margin-use total and
// its shares over subsets 91 and 90. The conditions compare quietly: a NaN
// fails without raising the invalid flag, so it is reported as a failing
// element and not as an arithmetic problem. The two shares take zdzval for
// zero over zero and refuse a nonzero over zero (code 4).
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
using frame::coefficient;
using frame::r32;
using frame::where;

constexpr frame::identity s00308_id = frame::assertion_identity("", 1453, 308, 5572);
constexpr frame::identity s00309_id = frame::assertion_identity("", 1454, 309, 5574);
constexpr frame::identity s00310_id = frame::assertion_identity("", 1455, 310, 5575);
constexpr frame::identity s00311_id = frame::assertion_identity("", 1456, 311, 5576);
constexpr frame::identity s00312_id = frame::assertion_identity("", 1457, 312, 5577);
constexpr frame::identity s00313_id = frame::formula_identity("VENDWMS", 1462, 313, 5609);
constexpr frame::identity s00314_id = frame::formula_identity("ENDWMSSHR", 1463, 314, 5611, zero_divides);
constexpr frame::identity s00315_id = frame::formula_identity("VP", 1474, 315, 5653);
constexpr frame::identity s00316_id = frame::formula_identity("VG", 1475, 316, 5655);
constexpr frame::identity s00317_id = frame::formula_identity("VFOBXW", 1476, 317, 5657);
constexpr frame::identity s00318_id = frame::formula_identity("VSTXW", 1477, 318, 5659);
constexpr frame::identity s00319_id = frame::formula_identity("GDPEXP_FPIQ", 1501, 319, 5740);
constexpr frame::identity s00320_id = frame::formula_identity("GDPEXP_IPFQ", 1502, 320, 5742);
constexpr frame::identity s00321_id = frame::formula_identity("MUVTOT", 1528, 321, 5820);
constexpr frame::identity s00322_id = frame::formula_identity("MUVSHR", 1529, 322, 5822, zero_divides);
constexpr frame::identity s00323_id = frame::formula_identity("VFOB_FPIQ", 1532, 323, 5828);
constexpr frame::identity s00324_id = frame::formula_identity("VFOB_IPFQ", 1533, 324, 5830);
constexpr frame::identity s00325_id = frame::formula_identity("VABSTOT", 1558, 325, 5906);

// ABS(x) <= 1, quietly: false for a NaN.
bool within_one(float x) { return std::islessequal(std::fabs(x), 1.0f); }

// out(i) = SUM(j:inner, x(j, i)) over S1.
void total_by_region(std::int32_t x, std::int32_t inner, std::int32_t out) {
  const auto v = coefficient<2>(x, {inner, 1});
  const auto o = coefficient<1>(out, {1});
  loop1(1, [&](I i) { o(i) = r32(total(inner, [&](I j) { return v(j, i); })); });
}

// out(i, j, k) = c00027(i, j, k) over (S2, S1, S1), bit for bit.
void copy_of_fob_flows(std::int32_t out) {
  const auto c27 = view_of(coef::c00027);
  const auto o = coefficient<3>(out, {2, 1, 1});
  loop3(2, 1, 1, [&](I i, I j, I k) { o(i, j, k) = c27(i, j, k); });
}

// out(i, j) = c00162(i, j) over (S1, S19), bit for bit; the arrays hold the
// six categories built in for set 19.
void copy_of_expenditures(const frame::identity& id, std::int32_t out) {
  require_at_most_extent(id, 19, 6);
  const auto c162 = view_of(coef::c00162);
  const auto o = coefficient<2>(out, {1, -6});
  loop2(1, 19, [&](I i, I j) { o(i, j) = c162(i, j); });
}

}  // namespace

// (i:S2, j:S1) ASSERT ABS(VDBCHK(i, j)) <= 1.
void s00308(frame::formula_context& ctx) {
  frame::run_assertion(s00308_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto x = view_of(coef::c00277);
    loop2(2, 1, [&](I i, I j) {
      if (!within_one(x(i, j))) as.fail({i, j}, {2, 1});
    });
  });
}
// (i:S2, j:S1, k:S1) ASSERT ABS(TRDCHK(i, j, k)) <= 1.
void s00309(frame::formula_context& ctx) {
  frame::run_assertion(s00309_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto x = view_of(coef::c00278);
    loop3(2, 1, 1, [&](I i, I j, I k) {
      if (!within_one(x(i, j, k))) as.fail({i, j, k}, {2, 1, 1});
    });
  });
}
// (i:S3) ASSERT ABS(VTMCHK(i)) <= 1.
void s00310(frame::formula_context& ctx) {
  frame::run_assertion(s00310_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto x = view_of(coef::c00279);
    loop1(3, [&](I i) {
      if (!within_one(x(i))) as.fail({i}, {3});
    });
  });
}
// (i:S2, j:S1) ASSERT ABS(CHKMKClIMP(i, j)) <= 1.
void s00311(frame::formula_context& ctx) {
  frame::run_assertion(s00311_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto x = view_of(coef::c00280);
    loop2(2, 1, [&](I i, I j) {
      if (!within_one(x(i, j))) as.fail({i, j}, {2, 1});
    });
  });
}
// (i:S2, j:S5, k:S1) ASSERT ABS(VOSCHK(i, j, k)) <= 1.
void s00312(frame::formula_context& ctx) {
  frame::run_assertion(s00312_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto x = view_of(coef::c00281);
    loop3(2, 5, 1, [&](I i, I j, I k) {
      if (!within_one(x(i, j, k))) as.fail({i, j, k}, {2, 5, 1});
    });
  });
}

// (i:S11, j:S1) VENDWMS(i, j) = SUM(k:S5, c00008(map_10(i), k, j)).
void s00313(frame::formula_context& ctx) {
  frame::run_formula(s00313_id, ctx, [&](frame::eval&) {
    const auto c8 = view_of(coef::c00008);
    const auto o = view_of(coef::c00282);
    loop2(11, 1, [&](I i, I j) {
      const I e = at(10, i);
      o(i, j) = r32(total(5, [&](I k) { return c8(e, k, j); }));
    });
  });
}
// (e:S11, a:S5, r:S1) ENDWMSSHR(e, a, r) = c00008(map_10(e), a, r) / VENDWMS(e, r).
void s00314(frame::formula_context& ctx) {
  frame::run_formula(s00314_id, ctx, [&](frame::eval& ev) {
    const auto c8 = view_of(coef::c00008);
    const auto vendwms = view_of(coef::c00282);
    const auto o = view_of(coef::c00283);
    loop3(11, 5, 1, [&](I e, I a, I r) {
      o(e, a, r) = r32(ev.quotient(c8(at(10, e), a, r), vendwms(e, r), frame::zdz_mode, 1,
                                   [&] { return where{{"e", e, 11}, {"a", a, 5}, {"r", r, 1}}; }));
    });
  });
}

// VP, VG, VFOBXW (i:S1): totals over S2 of c00040, c00038, c00157; VSTXW the
// total over S3 of c00030.
void s00315(frame::formula_context& ctx) {
  frame::run_formula(s00315_id, ctx, [&](frame::eval&) { total_by_region(40, 2, 284); });
}
void s00316(frame::formula_context& ctx) {
  frame::run_formula(s00316_id, ctx, [&](frame::eval&) { total_by_region(38, 2, 285); });
}
void s00317(frame::formula_context& ctx) {
  frame::run_formula(s00317_id, ctx, [&](frame::eval&) { total_by_region(157, 2, 286); });
}
void s00318(frame::formula_context& ctx) {
  frame::run_formula(s00318_id, ctx, [&](frame::eval&) { total_by_region(30, 3, 287); });
}

// GDPEXP_FPIQ and GDPEXP_IPFQ (i:S1, j:S19) = c00162(i, j).
void s00319(frame::formula_context& ctx) {
  frame::run_formula(s00319_id, ctx, [&](frame::eval&) { copy_of_expenditures(s00319_id, 288); });
}
void s00320(frame::formula_context& ctx) {
  frame::run_formula(s00320_id, ctx, [&](frame::eval&) { copy_of_expenditures(s00320_id, 289); });
}

// MUVTOT = SUM(i:S1, SUM(j:S45, SUM(k:S46, c00027(map_91(k), map_90(j), i)))):
// each inner total enters the next unrounded; one rounding.
void s00321(frame::formula_context& ctx) {
  frame::run_formula(s00321_id, ctx, [&](frame::eval&) {
    const auto c27 = view_of(coef::c00027);
    float& muvtot = frame::scalar_coefficient(290);
    muvtot = r32(total(1, [&](I i) {
      return total(45, [&](I j) {
        const I s = at(90, j);
        return total(46, [&](I k) { return c27(at(91, k), s, i); });
      });
    }));
  });
}
// (c:S46, s:S45, d:S1) MUVSHR(c, s, d) = c00027(map_91(c), map_90(s), d) / MUVTOT.
void s00322(frame::formula_context& ctx) {
  frame::run_formula(s00322_id, ctx, [&](frame::eval& ev) {
    const auto c27 = view_of(coef::c00027);
    const float muvtot = frame::scalar_coefficient(290);
    const auto o = view_of(coef::c00291);
    loop3(46, 45, 1, [&](I c, I s, I d) {
      o(c, s, d) = r32(ev.quotient(c27(at(91, c), at(90, s), d), muvtot, frame::zdz_mode, 1,
                                   [&] { return where{{"c", c, 46}, {"s", s, 45}, {"d", d, 1}}; }));
    });
  });
}

// VFOB_FPIQ and VFOB_IPFQ (i:S2, j:S1, k:S1) = c00027(i, j, k).
void s00323(frame::formula_context& ctx) {
  frame::run_formula(s00323_id, ctx, [&](frame::eval&) { copy_of_fob_flows(292); });
}
void s00324(frame::formula_context& ctx) {
  frame::run_formula(s00324_id, ctx, [&](frame::eval&) { copy_of_fob_flows(293); });
}

// (i:S1) VABSTOT(i) = SUM(j:S47, c00162(i, map_93(j))).
void s00325(frame::formula_context& ctx) {
  frame::run_formula(s00325_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00325_id, 19, 6);
    const auto c162 = view_of(coef::c00162);
    const auto o = view_of(coef::c00294);
    loop1(1, [&](I i) { o(i) = r32(total(47, [&](I j) { return c162(i, at(93, j)); })); });
  });
}

namespace {
constexpr frame::routine_info m00018_routine_list[] = {
    {.name = "s00308", .id = &s00308_id, .run = &s00308},
    {.name = "s00309", .id = &s00309_id, .run = &s00309},
    {.name = "s00310", .id = &s00310_id, .run = &s00310},
    {.name = "s00311", .id = &s00311_id, .run = &s00311},
    {.name = "s00312", .id = &s00312_id, .run = &s00312},
    {.name = "s00313", .id = &s00313_id, .run = &s00313, .csno = 282},
    {.name = "s00314", .id = &s00314_id, .run = &s00314, .csno = 283, .divisions = 1},
    {.name = "s00315", .id = &s00315_id, .run = &s00315, .csno = 284},
    {.name = "s00316", .id = &s00316_id, .run = &s00316, .csno = 285},
    {.name = "s00317", .id = &s00317_id, .run = &s00317, .csno = 286},
    {.name = "s00318", .id = &s00318_id, .run = &s00318, .csno = 287},
    {.name = "s00319", .id = &s00319_id, .run = &s00319, .csno = 288},
    {.name = "s00320", .id = &s00320_id, .run = &s00320, .csno = 289},
    {.name = "s00321", .id = &s00321_id, .run = &s00321, .csno = 290},
    {.name = "s00322", .id = &s00322_id, .run = &s00322, .csno = 291, .divisions = 1},
    {.name = "s00323", .id = &s00323_id, .run = &s00323, .csno = 292},
    {.name = "s00324", .id = &s00324_id, .run = &s00324, .csno = 293},
    {.name = "s00325", .id = &s00325_id, .run = &s00325, .csno = 294},
};
}  // namespace

registry_part formulas_m00018() { return {m00018_routine_list, {}}; }

}  // namespace voskuv7_dv
