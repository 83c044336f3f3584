// Condensation block m00034: formulas C00640 to C00664 (routines s00677 to
// s00701): sums over set 5 of binary32 margins and differences times
// further factors, each followed by a coefficient of an earlier block
// (C00608, C00612 and C00623 among them), the shared term T of s00694 to
// s00697, and sums over set 6 through the maps 13, 22 and 25. No formula
// here divides.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_coefficients.h"
#include "model/voskuv7-dv/condensation_sums.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace sums;  // NOLINT
using frame::coefficient;
using frame::run_formula;
using A2 = frame::view<float, 2>;
using A3 = frame::view<float, 3>;

A3 c00073() { return view_of(coef::c00073); }
A2 c00382() { return view_of(coef::c00382); }

// The position in set 13 of an element of set 2, of an element of set 6.
idx in13_of_2(idx x) { return map(14, x); }
idx in13_of_6(idx x) { return map(13, x); }
}  // namespace

constexpr frame::identity s00677_id = frame::condensation_identity("C00640", 2358, 677);
constexpr frame::identity s00678_id = frame::condensation_identity("C00641", 2360, 678);
constexpr frame::identity s00679_id = frame::condensation_identity("C00642", 2362, 679);
constexpr frame::identity s00680_id = frame::condensation_identity("C00643", 2364, 680);
constexpr frame::identity s00681_id = frame::condensation_identity("C00644", 2366, 681);
constexpr frame::identity s00682_id = frame::condensation_identity("C00645", 2368, 682);
constexpr frame::identity s00683_id = frame::condensation_identity("C00646", 2370, 683);
constexpr frame::identity s00684_id = frame::condensation_identity("C00647", 2372, 684);
constexpr frame::identity s00685_id = frame::condensation_identity("C00648", 2374, 685);
constexpr frame::identity s00686_id = frame::condensation_identity("C00649", 2376, 686);
constexpr frame::identity s00687_id = frame::condensation_identity("C00650", 2378, 687);
constexpr frame::identity s00688_id = frame::condensation_identity("C00651", 2380, 688);
constexpr frame::identity s00689_id = frame::condensation_identity("C00652", 2382, 689);
constexpr frame::identity s00690_id = frame::condensation_identity("C00653", 2384, 690);
constexpr frame::identity s00691_id = frame::condensation_identity("C00654", 2386, 691);
constexpr frame::identity s00692_id = frame::condensation_identity("C00655", 2388, 692);
constexpr frame::identity s00693_id = frame::condensation_identity("C00656", 2390, 693);
constexpr frame::identity s00694_id = frame::condensation_identity("C00657", 2392, 694);
constexpr frame::identity s00695_id = frame::condensation_identity("C00658", 2394, 695);
constexpr frame::identity s00696_id = frame::condensation_identity("C00659", 2396, 696);
constexpr frame::identity s00697_id = frame::condensation_identity("C00660", 2398, 697);
constexpr frame::identity s00698_id = frame::condensation_identity("C00661", 2400, 698);
constexpr frame::identity s00699_id = frame::condensation_identity("C00662", 2402, 699);
constexpr frame::identity s00700_id = frame::condensation_identity("C00663", 2404, 700);
constexpr frame::identity s00701_id = frame::condensation_identity("C00664", 2406, 701);

// c00640(i:2, j:2, l:1) = SUM(k:5; -((c00072(k, l) * c00133(i, k, l) - c00133(i, k, l) * c00074(k, l)) * c00076(j, k, l)))
void s00677(frame::formula_context& ctx) {
  run_formula(s00677_id, ctx, [](frame::eval&) {
    const margins mg;
    const auto c076 = c00076();
    const auto c133 = c00133();
    fill(640, 2, 2, 1, [&](idx i, idx j, idx l) {
      return stored(sum_minus(5, [&](idx k) { return mg(c133(i, k, l), k, l) * c076(j, k, l); }));
    });
  });
}
// c00641(i:2, j:1) = SUM(k:5; -((c00072(k, j) * c00133(i, k, j) - c00133(i, k, j) * c00074(k, j)) * c00382(k, j)))
//                  + c00394(i, j)
void s00678(frame::formula_context& ctx) {
  run_formula(s00678_id, ctx, [](frame::eval&) {
    const margins mg;
    const auto c133 = c00133();
    const auto c382 = c00382();
    const auto c394 = view_of(coef::c00394);
    fill(641, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(5, [&](idx k) { return mg(c133(i, k, j), k, j) * c382(k, j); }) + w64(c394(i, j)));
    });
  });
}

namespace {
// The difference d(k, j) = a(k, j) - b(k, j) * c00072(k, j) in binary32
// (a, b being c00415 and c00416, or c00420 and c00421).
struct supply {
  A2 a;
  A2 b;
  A2 c072 = view_of(coef::c00072);
  supply(std::int32_t a_csno, std::int32_t b_csno)
      : a(coefficient<2>(a_csno, {5, 1})), b(coefficient<2>(b_csno, {5, 1})) {}
  float operator()(idx k, idx j) const { return a(k, j) - b(k, j) * c072(k, j); }
};
// SUM(k:5; d(k, j) * c00076(i, k, j) * w(i, k, j)) + base(i, j) over
// (i:2, j:1), w being 1.0 - c00081 (binary32) or c00081.
void supply_times_use(std::int32_t out_csno, std::int32_t a, std::int32_t b, bool untaxed, std::int32_t base) {
  const supply d(a, b);
  const auto c076 = c00076();
  const auto c081 = c00081();
  const auto c_base = coefficient<2>(base, {2, 1});
  fill(out_csno, 2, 1, [&](idx i, idx j) {
    const double s = sum(5, [&](idx k) {
      const float w = untaxed ? one - c081(i, k, j) : c081(i, k, j);
      return d(k, j) * c076(i, k, j) * w;
    });
    return stored(s + w64(c_base(i, j)));
  });
}
// SUM(k:5; -(d(k, j) * c00076(i, k, j))) + base(i, j) over (i:2, j:1).
void supply_less_use(std::int32_t out_csno, std::int32_t a, std::int32_t b, std::int32_t base) {
  const supply d(a, b);
  const auto c076 = c00076();
  const auto c_base = coefficient<2>(base, {2, 1});
  fill(out_csno, 2, 1, [&](idx i, idx j) {
    return stored(sum_minus(5, [&](idx k) { return d(k, j) * c076(i, k, j); }) + w64(c_base(i, j)));
  });
}
// SUM(k:5; -(d(k, i) * c00382(k, i))) + base(i) over (i:1).
void supply_less_382(std::int32_t out_csno, std::int32_t a, std::int32_t b, std::int32_t base) {
  const supply d(a, b);
  const auto c382 = c00382();
  const auto c_base = coefficient<1>(base, {1});
  fill(out_csno, 1, [&](idx i) {
    return stored(sum_minus(5, [&](idx k) { return d(k, i) * c382(k, i); }) + w64(c_base(i)));
  });
}
}  // namespace

// c00642(i:2, j:1) = SUM(k:5; (c00415(k, j) - c00416(k, j) * c00072(k, j)) * c00076(i, k, j) * (1.0 - c00081(i, k, j)))
//                  + c00428(i, j)
void s00679(frame::formula_context& ctx) {
  run_formula(s00679_id, ctx, [](frame::eval&) { supply_times_use(642, 415, 416, true, 428); });
}
// c00643(i:2, j:1) = SUM(k:5; (c00415(k, j) - c00416(k, j) * c00072(k, j)) * c00076(i, k, j) * c00081(i, k, j))
//                  + c00608(i, j)
void s00680(frame::formula_context& ctx) {
  run_formula(s00680_id, ctx, [](frame::eval&) { supply_times_use(643, 415, 416, false, 608); });
}
// c00644(i:2, j:1) = SUM(k:5; -((c00415(k, j) - c00416(k, j) * c00072(k, j)) * c00076(i, k, j))) + c00417(i, j)
void s00681(frame::formula_context& ctx) {
  run_formula(s00681_id, ctx, [](frame::eval&) { supply_less_use(644, 415, 416, 417); });
}
// c00645(i:1) = SUM(k:5; -((c00415(k, i) - c00416(k, i) * c00072(k, i)) * c00382(k, i))) + c00419(i)
void s00682(frame::formula_context& ctx) {
  run_formula(s00682_id, ctx, [](frame::eval&) { supply_less_382(645, 415, 416, 419); });
}

namespace {
// Over (i:2, j:2, l:1): SUM(k:5; margin(c00031(map14(i), k, l)) * c00076(j, k, l) * w(j, k, l)),
// w being 1.0 - c00081 (binary32) or c00081.
void domestic_times_use(std::int32_t out_csno, bool untaxed) {
  const margins mg;
  const auto c031 = c00031();
  const auto c076 = c00076();
  const auto c081 = c00081();
  fill(out_csno, 2, 2, 1, [&](idx i, idx j, idx l) {
    return stored(sum(5, [&](idx k) {
      const float w = untaxed ? one - c081(j, k, l) : c081(j, k, l);
      return mg(c031(in13_of_2(i), k, l), k, l) * c076(j, k, l) * w;
    }));
  });
}
// SUM(k:1; -(margin(c00031(map14(i), j, k)) * c00382(j, k))) + base(i, j) over (i:2, j:5).
void domestic_by_1(std::int32_t out_csno, std::int32_t base) {
  const margins mg;
  const auto c031 = c00031();
  const auto c382 = c00382();
  const auto c_base = coefficient<2>(base, {2, 5});
  fill(out_csno, 2, 5, [&](idx i, idx j) {
    return stored(sum_minus(1, [&](idx k) { return mg(c031(in13_of_2(i), j, k), j, k) * c382(j, k); }) +
                  w64(c_base(i, j)));
  });
}
// SUM(k:5; -(margin(c00031(map14(i), k, j)) * c00382(k, j))) + base(i, j) over (i:2, j:1).
void domestic_by_5(std::int32_t out_csno, std::int32_t base) {
  const margins mg;
  const auto c031 = c00031();
  const auto c382 = c00382();
  const auto c_base = coefficient<2>(base, {2, 1});
  fill(out_csno, 2, 1, [&](idx i, idx j) {
    return stored(sum_minus(5, [&](idx k) { return mg(c031(in13_of_2(i), k, j), k, j) * c382(k, j); }) +
                  w64(c_base(i, j)));
  });
}
}  // namespace

// c00646(i:2, j:2, l:1) = SUM(k:5; (c00072(k, l) * c00031(map14(i), k, l) - c00031(map14(i), k, l) * c00074(k, l))
//                                  * c00076(j, k, l) * (1.0 - c00081(j, k, l)))
void s00683(frame::formula_context& ctx) {
  run_formula(s00683_id, ctx, [](frame::eval&) { domestic_times_use(646, true); });
}
// c00647(i:2, j:2, l:1): as C00646 with c00081(j, k, l) in place of 1.0 - c00081(j, k, l).
void s00684(frame::formula_context& ctx) {
  run_formula(s00684_id, ctx, [](frame::eval&) { domestic_times_use(647, false); });
}
// c00648(i:2, j:2) = SUM(k:1; SUM(m:5; -((c00072(m, k) * c00031(map14(i), m, k) - c00031(map14(i), m, k) * c00074(m, k))
//                                        * c00076(j, m, k))))
void s00685(frame::formula_context& ctx) {
  run_formula(s00685_id, ctx, [](frame::eval&) {
    const margins mg;
    const auto c031 = c00031();
    const auto c076 = c00076();
    fill(648, 2, 2, [&](idx i, idx j) {
      return stored(sum(1, [&](idx k) {
        return sum_minus(5, [&](idx m) { return mg(c031(in13_of_2(i), m, k), m, k) * c076(j, m, k); });
      }));
    });
  });
}
// c00649(i:2, j:5) = SUM(k:1; -((c00072(j, k) * c00031(map14(i), j, k) - c00031(map14(i), j, k) * c00074(j, k))
//                               * c00382(j, k))) + c00401(i, j)
void s00686(frame::formula_context& ctx) {
  run_formula(s00686_id, ctx, [](frame::eval&) { domestic_by_1(649, 401); });
}
// c00650(i:2, j:1) = SUM(k:5; -((c00072(k, j) * c00031(map14(i), k, j) - c00031(map14(i), k, j) * c00074(k, j))
//                               * c00382(k, j))) + c00402(i, j)
void s00687(frame::formula_context& ctx) {
  run_formula(s00687_id, ctx, [](frame::eval&) { domestic_by_5(650, 402); });
}
// c00651(i:2, j:5): as C00649 with c00404.
void s00688(frame::formula_context& ctx) {
  run_formula(s00688_id, ctx, [](frame::eval&) { domestic_by_1(651, 404); });
}
// c00652(i:2, j:1): as C00650 with c00405.
void s00689(frame::formula_context& ctx) {
  run_formula(s00689_id, ctx, [](frame::eval&) { domestic_by_5(652, 405); });
}
// c00653(i:2, j:1): as C00642 with c00420, c00421 and c00623.
void s00690(frame::formula_context& ctx) {
  run_formula(s00690_id, ctx, [](frame::eval&) { supply_times_use(653, 420, 421, true, 623); });
}
// c00654(i:2, j:1): as C00643 with c00420, c00421 and c00612.
void s00691(frame::formula_context& ctx) {
  run_formula(s00691_id, ctx, [](frame::eval&) { supply_times_use(654, 420, 421, false, 612); });
}
// c00655(i:2, j:1): as C00644 with c00420, c00421 and c00422.
void s00692(frame::formula_context& ctx) {
  run_formula(s00692_id, ctx, [](frame::eval&) { supply_less_use(655, 420, 421, 422); });
}
// c00656(i:1): as C00645 with c00420, c00421 and c00424.
void s00693(frame::formula_context& ctx) {
  run_formula(s00693_id, ctx, [](frame::eval&) { supply_less_382(656, 420, 421, 424); });
}

namespace {
// The term shared by C00657 to C00660, for i of set 2, k of set 5, n of
// set 1, all binary32: f = c00198(n) * 0.01, A = c00056(i, k, n) * f,
// B = c00055(i, k, n) * f,
//   T = (-(A * c00074(k, n)) - c00074(k, n) * B) - (-A - B) * c00072(k, n)
// (the minus signs before A and A * c00074 exact sign changes).
struct shared_term {
  percent f;
  A3 c055 = view_of(coef::c00055);
  A3 c056 = view_of(coef::c00056);
  A2 c072 = view_of(coef::c00072);
  A2 c074 = view_of(coef::c00074);
  float operator()(idx i, idx k, idx n) const {
    const float fn = f(n);
    const float a = c056(i, k, n) * fn;
    const float b = c055(i, k, n) * fn;
    return (-(a * c074(k, n)) - c074(k, n) * b) - (-a - b) * c072(k, n);
  }
};
// Over (i:2, j:2, l:1): SUM(k:5; T(i, k, l) * c00076(j, k, l) * w(j, k, l)),
// w being 1.0 - c00081 (binary32) or c00081.
void shared_term_times_use(std::int32_t out_csno, bool untaxed) {
  const shared_term t;
  const auto c076 = c00076();
  const auto c081 = c00081();
  fill(out_csno, 2, 2, 1, [&](idx i, idx j, idx l) {
    return stored(sum(5, [&](idx k) {
      const float w = untaxed ? one - c081(j, k, l) : c081(j, k, l);
      return t(i, k, l) * c076(j, k, l) * w;
    }));
  });
}
}  // namespace

// c00657(i:2, j:2, l:1) = SUM(k:5; T(i, k, l) * c00076(j, k, l) * (1.0 - c00081(j, k, l)))
void s00694(frame::formula_context& ctx) {
  run_formula(s00694_id, ctx, [](frame::eval&) { shared_term_times_use(657, true); });
}
// c00658(i:2, j:2, l:1) = SUM(k:5; T(i, k, l) * c00076(j, k, l) * c00081(j, k, l))
void s00695(frame::formula_context& ctx) {
  run_formula(s00695_id, ctx, [](frame::eval&) { shared_term_times_use(658, false); });
}
// c00659(i:2, j:2, l:1) = SUM(k:5; -(T(i, k, l) * c00076(j, k, l)))
void s00696(frame::formula_context& ctx) {
  run_formula(s00696_id, ctx, [](frame::eval&) {
    const shared_term t;
    const auto c076 = c00076();
    fill(659, 2, 2, 1, [&](idx i, idx j, idx l) {
      return stored(sum_minus(5, [&](idx k) { return t(i, k, l) * c076(j, k, l); }));
    });
  });
}
// c00660(i:2, j:1) = SUM(k:5; -(T(i, k, j) * c00382(k, j))) + c00425(i, j)
void s00697(frame::formula_context& ctx) {
  run_formula(s00697_id, ctx, [](frame::eval&) {
    const shared_term t;
    const auto c382 = c00382();
    const auto c425 = view_of(coef::c00425);
    fill(660, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(5, [&](idx k) { return t(i, k, j) * c382(k, j); }) + w64(c425(i, j)));
    });
  });
}
// c00661(i:5, j:1) = SUM(k:6; c00073(map13(k), i, j))
void s00698(frame::formula_context& ctx) {
  run_formula(s00698_id, ctx, [](frame::eval&) {
    const auto c073 = c00073();
    fill(661, 5, 1, [&](idx i, idx j) { return stored(sum(6, [&](idx k) { return c073(in13_of_6(k), i, j); })); });
  });
}
// c00662(i:5, j:14, l:1) = SUM(k:6; IF(k = map22(j); c00073(map13(k), i, l)))
void s00699(frame::formula_context& ctx) {
  run_formula(s00699_id, ctx, [](frame::eval&) {
    const auto c073 = c00073();
    fill(662, 5, 14, 1, [&](idx i, idx j, idx l) {
      const idx p = map(22, j);
      return stored(sum_where(6, [&](idx k) { return k == p; }, [&](idx k) { return c073(in13_of_6(k), i, l); }));
    });
  });
}
// c00663(i:5, j:1) = SUM(k:6; SUM(m:14; IF(map22(m) = k; 1)) * c00073(map13(k), i, j))
void s00700(frame::formula_context& ctx) {
  run_formula(s00700_id, ctx, [](frame::eval&) {
    const auto c073 = c00073();
    fill(663, 5, 1, [&](idx i, idx j) {
      return stored(sum(6, [&](idx k) { return frame::mul64(count(22, 14, k), w64(c073(in13_of_6(k), i, j))); }));
    });
  });
}
// c00664(i:5, j:15, l:1) = SUM(k:6; IF(k = map25(j); c00073(map13(k), i, l)))
void s00701(frame::formula_context& ctx) {
  run_formula(s00701_id, ctx, [](frame::eval&) {
    const auto c073 = c00073();
    fill(664, 5, 15, 1, [&](idx i, idx j, idx l) {
      const idx p = map(25, j);
      return stored(sum_where(6, [&](idx k) { return k == p; }, [&](idx k) { return c073(in13_of_6(k), i, l); }));
    });
  });
}

namespace {
constexpr frame::formula_step m00034_step_list[] = {
    frame::formula(2358, "s00677", &s00677, "C00640"),
    frame::formula(2360, "s00678", &s00678, "C00641"),
    frame::formula(2362, "s00679", &s00679, "C00642"),
    frame::formula(2364, "s00680", &s00680, "C00643"),
    frame::formula(2366, "s00681", &s00681, "C00644"),
    frame::formula(2368, "s00682", &s00682, "C00645"),
    frame::formula(2370, "s00683", &s00683, "C00646"),
    frame::formula(2372, "s00684", &s00684, "C00647"),
    frame::formula(2374, "s00685", &s00685, "C00648"),
    frame::formula(2376, "s00686", &s00686, "C00649"),
    frame::formula(2378, "s00687", &s00687, "C00650"),
    frame::formula(2380, "s00688", &s00688, "C00651"),
    frame::formula(2382, "s00689", &s00689, "C00652"),
    frame::formula(2384, "s00690", &s00690, "C00653"),
    frame::formula(2386, "s00691", &s00691, "C00654"),
    frame::formula(2388, "s00692", &s00692, "C00655"),
    frame::formula(2390, "s00693", &s00693, "C00656"),
    frame::formula(2392, "s00694", &s00694, "C00657"),
    frame::formula(2394, "s00695", &s00695, "C00658"),
    frame::formula(2396, "s00696", &s00696, "C00659"),
    frame::formula(2398, "s00697", &s00697, "C00660"),
    frame::formula(2400, "s00698", &s00698, "C00661"),
    frame::formula(2402, "s00699", &s00699, "C00662"),
    frame::formula(2404, "s00700", &s00700, "C00663"),
    frame::formula(2406, "s00701", &s00701, "C00664"),
};
constexpr frame::routine_info m00034_routine_list[] = {
    {.name = "s00677", .id = &s00677_id, .run = &s00677, .csno = 640, .rules = rules},
    {.name = "s00678", .id = &s00678_id, .run = &s00678, .csno = 641, .rules = rules},
    {.name = "s00679", .id = &s00679_id, .run = &s00679, .csno = 642, .rules = rules},
    {.name = "s00680", .id = &s00680_id, .run = &s00680, .csno = 643, .rules = rules},
    {.name = "s00681", .id = &s00681_id, .run = &s00681, .csno = 644, .rules = rules},
    {.name = "s00682", .id = &s00682_id, .run = &s00682, .csno = 645, .rules = rules},
    {.name = "s00683", .id = &s00683_id, .run = &s00683, .csno = 646, .rules = rules},
    {.name = "s00684", .id = &s00684_id, .run = &s00684, .csno = 647, .rules = rules},
    {.name = "s00685", .id = &s00685_id, .run = &s00685, .csno = 648, .rules = rules},
    {.name = "s00686", .id = &s00686_id, .run = &s00686, .csno = 649, .rules = rules},
    {.name = "s00687", .id = &s00687_id, .run = &s00687, .csno = 650, .rules = rules},
    {.name = "s00688", .id = &s00688_id, .run = &s00688, .csno = 651, .rules = rules},
    {.name = "s00689", .id = &s00689_id, .run = &s00689, .csno = 652, .rules = rules},
    {.name = "s00690", .id = &s00690_id, .run = &s00690, .csno = 653, .rules = rules},
    {.name = "s00691", .id = &s00691_id, .run = &s00691, .csno = 654, .rules = rules},
    {.name = "s00692", .id = &s00692_id, .run = &s00692, .csno = 655, .rules = rules},
    {.name = "s00693", .id = &s00693_id, .run = &s00693, .csno = 656, .rules = rules},
    {.name = "s00694", .id = &s00694_id, .run = &s00694, .csno = 657, .rules = rules},
    {.name = "s00695", .id = &s00695_id, .run = &s00695, .csno = 658, .rules = rules},
    {.name = "s00696", .id = &s00696_id, .run = &s00696, .csno = 659, .rules = rules},
    {.name = "s00697", .id = &s00697_id, .run = &s00697, .csno = 660, .rules = rules},
    {.name = "s00698", .id = &s00698_id, .run = &s00698, .csno = 661, .rules = rules},
    {.name = "s00699", .id = &s00699_id, .run = &s00699, .csno = 662, .rules = rules},
    {.name = "s00700", .id = &s00700_id, .run = &s00700, .csno = 663, .rules = rules},
    {.name = "s00701", .id = &s00701_id, .run = &s00701, .csno = 664, .rules = rules},
};
}  // namespace

std::span<const frame::formula_step> m00034_steps() { return m00034_step_list; }
void m00034(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00034_step_list); }

registry_part condensation_m00034() {
  static constexpr frame::block_info blocks[] = {{.name = "m00034", .formula_steps = m00034_step_list, .run = &m00034}};
  return {m00034_routine_list, blocks};
}

}  // namespace voskuv7_dv
