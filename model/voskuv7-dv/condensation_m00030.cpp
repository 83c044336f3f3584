// Condensation block m00030: formulas C00540 to C00564 (routines s00577 to
// s00601). All but the first are built on the binary32 factor
// c00198 * 0.01 of a set-1 element: s00578 to s00588 carry it at the head
// of every product they sum; s00589 to s00601 sum without it and multiply
// the finished binary64 sum by the widened factor, round, then flip the
// sign. No formula here divides.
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
}  // namespace

constexpr frame::identity s00577_id = frame::condensation_identity("C00540", 2158, 577);
constexpr frame::identity s00578_id = frame::condensation_identity("C00541", 2160, 578);
constexpr frame::identity s00579_id = frame::condensation_identity("C00542", 2162, 579);
constexpr frame::identity s00580_id = frame::condensation_identity("C00543", 2164, 580);
constexpr frame::identity s00581_id = frame::condensation_identity("C00544", 2166, 581);
constexpr frame::identity s00582_id = frame::condensation_identity("C00545", 2168, 582);
constexpr frame::identity s00583_id = frame::condensation_identity("C00546", 2170, 583);
constexpr frame::identity s00584_id = frame::condensation_identity("C00547", 2172, 584);
constexpr frame::identity s00585_id = frame::condensation_identity("C00548", 2174, 585);
constexpr frame::identity s00586_id = frame::condensation_identity("C00549", 2176, 586);
constexpr frame::identity s00587_id = frame::condensation_identity("C00550", 2178, 587);
constexpr frame::identity s00588_id = frame::condensation_identity("C00551", 2180, 588);
constexpr frame::identity s00589_id = frame::condensation_identity("C00552", 2182, 589);
constexpr frame::identity s00590_id = frame::condensation_identity("C00553", 2184, 590);
constexpr frame::identity s00591_id = frame::condensation_identity("C00554", 2186, 591);
constexpr frame::identity s00592_id = frame::condensation_identity("C00555", 2188, 592);
constexpr frame::identity s00593_id = frame::condensation_identity("C00556", 2190, 593);
constexpr frame::identity s00594_id = frame::condensation_identity("C00557", 2192, 594);
constexpr frame::identity s00595_id = frame::condensation_identity("C00558", 2194, 595);
constexpr frame::identity s00596_id = frame::condensation_identity("C00559", 2196, 596);
constexpr frame::identity s00597_id = frame::condensation_identity("C00560", 2198, 597);
constexpr frame::identity s00598_id = frame::condensation_identity("C00561", 2200, 598);
constexpr frame::identity s00599_id = frame::condensation_identity("C00562", 2202, 599);
constexpr frame::identity s00600_id = frame::condensation_identity("C00563", 2204, 600);
constexpr frame::identity s00601_id = frame::condensation_identity("C00564", 2206, 601);

// c00540(i:2, j:1) = -SUM(k:1; -c00028(i, k, j) * c00116(i, j)): a zero total is -0.0.
void s00577(frame::formula_context& ctx) {
  run_formula(s00577_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const auto c116 = c00116();
    fill(540, 2, 1, [&](idx i, idx j) { return negated(sum_minus(1, [&](idx k) { return c028(i, k, j) * c116(i, j); })); });
  });
}
// c00541(i:2, j:1) = SUM(k:1; -c00198(j) * 0.01 * c00063(i, k, j) * c00116(i, j))
void s00578(frame::formula_context& ctx) {
  run_formula(s00578_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const auto c116 = c00116();
    fill(541, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(1, [&](idx k) { return f(j) * c063(i, k, j) * c116(i, j); }));
    });
  });
}
// c00542(i:2, j:1) = SUM(k:1; -c00198(j) * 0.01 * c00063(i, k, j))
void s00579(frame::formula_context& ctx) {
  run_formula(s00579_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    fill(542, 2, 1, [&](idx i, idx j) { return stored(sum_minus(1, [&](idx k) { return f(j) * c063(i, k, j); })); });
  });
}
// c00543(i:2, j:1) = SUM(k:1; c00198(j) * 0.01 * c00063(i, k, j))
void s00580(frame::formula_context& ctx) {
  run_formula(s00580_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    fill(543, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return f(j) * c063(i, k, j); })); });
  });
}
// c00544(i:3, j:1) = SUM(k:1; SUM(m:2; f(j) * c00061(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k)))
//                  + SUM(k:1; SUM(m:2; f(j) * c00063(m, k, j) * c00116(m, j) * c00132(m, k, j) * c00123(i, m, k, j)))
//                  + f(j) * c00199(i, j),   f(j) = c00198(j) * 0.01
void s00581(frame::formula_context& ctx) {
  run_formula(s00581_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const auto c063 = c00063();
    const shares sh;
    const auto c199 = view_of(coef::c00199);
    fill(544, 3, 1, [&](idx i, idx j) {
      const double s1 = sum(1, [&](idx k) { return sum(2, [&](idx m) { return sh(f(j) * c061(m, j, k), i, m, j, k); }); });
      const double s2 = sum(1, [&](idx k) { return sum(2, [&](idx m) { return sh(f(j) * c063(m, k, j), i, m, k, j); }); });
      return stored(s1 + s2 + w64(f(j) * c199(i, j)));
    });
  });
}
// c00545(i:3, j:1): as C00544 with every product subtracted, and + c00376(i, j) last.
void s00582(frame::formula_context& ctx) {
  run_formula(s00582_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const auto c063 = c00063();
    const shares sh;
    const auto c376 = view_of(coef::c00376);
    fill(545, 3, 1, [&](idx i, idx j) {
      const double s1 =
          sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return sh(f(j) * c061(m, j, k), i, m, j, k); }); });
      const double s2 =
          sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return sh(f(j) * c063(m, k, j), i, m, k, j); }); });
      return stored(s1 + s2 + w64(c376(i, j)));
    });
  });
}
// c00546(i:2, j:1) = SUM(k:1; -f(j) * c00063(i, k, j) * c00116(i, j) * c00375(i, k, j))
//                  + SUM(k:1; -f(j) * c00061(i, j, k) * c00116(i, k) * c00375(i, j, k)) + c00377(i, j)
// (the c00063 sum first).
void s00583(frame::formula_context& ctx) {
  run_formula(s00583_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const auto c063 = c00063();
    const flows fl;
    const auto c377 = view_of(coef::c00377);
    fill(546, 2, 1, [&](idx i, idx j) {
      const double s1 = sum_minus(1, [&](idx k) { return fl(f(j) * c063(i, k, j), i, k, j); });
      const double s2 = sum_minus(1, [&](idx k) { return fl(f(j) * c061(i, j, k), i, j, k); });
      return stored(s1 + s2 + w64(c377(i, j)));
    });
  });
}
// c00547(i:1) = SUM(k:1; SUM(m:2; -f(i) * c00061(m, i, k) * c00116(m, k) * c00375(m, i, k)))
void s00584(frame::formula_context& ctx) {
  run_formula(s00584_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const flows fl;
    fill(547, 1, [&](idx i) {
      return stored(sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return fl(f(i) * c061(m, i, k), m, i, k); }); }));
    });
  });
}
// c00548(i:1, j:1) = SUM(k:2; -f(j) * c00063(k, i, j) * c00116(k, j) * c00375(k, i, j)) + c00378(i, j)
void s00585(frame::formula_context& ctx) {
  run_formula(s00585_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const flows fl;
    const auto c378 = view_of(coef::c00378);
    fill(548, 1, 1, [&](idx i, idx j) {
      return stored(sum_minus(2, [&](idx k) { return fl(f(j) * c063(k, i, j), k, i, j); }) + w64(c378(i, j)));
    });
  });
}
// c00549(i:1, j:1) = SUM(k:2; -f(i) * c00061(k, i, j) * c00116(k, j) * c00375(k, i, j))
void s00586(frame::formula_context& ctx) {
  run_formula(s00586_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const flows fl;
    fill(549, 1, 1, [&](idx i, idx j) {
      return stored(sum_minus(2, [&](idx k) { return fl(f(i) * c061(k, i, j), k, i, j); }));
    });
  });
}
// c00550(i:1) = SUM(k:1; SUM(m:2; -f(i) * c00063(m, k, i) * c00116(m, i) * c00375(m, k, i))) + c00379(i)
void s00587(frame::formula_context& ctx) {
  run_formula(s00587_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const flows fl;
    const auto c379 = view_of(coef::c00379);
    fill(550, 1, [&](idx i) {
      const double s =
          sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return fl(f(i) * c063(m, k, i), m, k, i); }); });
      return stored(s + w64(c379(i)));
    });
  });
}
// c00551(i:2, j:1) = SUM(k:1; f(j) * c00063(i, k, j) * c00116(i, j))
void s00588(frame::formula_context& ctx) {
  run_formula(s00588_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const auto c116 = c00116();
    fill(551, 2, 1, [&](idx i, idx j) {
      return stored(sum(1, [&](idx k) { return f(j) * c063(i, k, j) * c116(i, j); }));
    });
  });
}
// c00552(i:1) = -(f(i) * SUM(k:1; SUM(m:2; -c00061(m, i, k))))
void s00589(frame::formula_context& ctx) {
  run_formula(s00589_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    fill(552, 1, [&](idx i) {
      return negated(times(f(i), sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return c061(m, i, k); }); })));
    });
  });
}
// c00553(i:3, j:1) = -(f(j) * SUM(k:1; SUM(m:2; -c00061(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k))))
void s00590(frame::formula_context& ctx) {
  run_formula(s00590_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const shares sh;
    fill(553, 3, 1, [&](idx i, idx j) {
      return negated(
          times(f(j), sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return sh(c061(m, j, k), i, m, j, k); }); })));
    });
  });
}
// c00554(i:3, j:1) = -(f(j) * SUM(k:1; SUM(m:2; c00061(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k))))
void s00591(frame::formula_context& ctx) {
  run_formula(s00591_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const shares sh;
    fill(554, 3, 1, [&](idx i, idx j) {
      return negated(times(f(j), sum(1, [&](idx k) { return sum(2, [&](idx m) { return sh(c061(m, j, k), i, m, j, k); }); })));
    });
  });
}
// c00555(i:2, j:1) = -(f(j) * SUM(k:1; c00061(i, j, k) * c00116(i, k) * c00375(i, j, k)))
void s00592(frame::formula_context& ctx) {
  run_formula(s00592_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const flows fl;
    fill(555, 2, 1, [&](idx i, idx j) {
      return negated(times(f(j), sum(1, [&](idx k) { return fl(c061(i, j, k), i, j, k); })));
    });
  });
}
// c00556(i:1) = -(f(i) * SUM(k:1; SUM(m:2; c00061(m, i, k) * c00116(m, k) * c00375(m, i, k))))
void s00593(frame::formula_context& ctx) {
  run_formula(s00593_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const flows fl;
    fill(556, 1, [&](idx i) {
      return negated(times(f(i), sum(1, [&](idx k) { return sum(2, [&](idx m) { return fl(c061(m, i, k), m, i, k); }); })));
    });
  });
}
// c00557(i:1, j:1) = -(f(i) * SUM(k:2; c00061(k, i, j) * c00116(k, j) * c00375(k, i, j)))
void s00594(frame::formula_context& ctx) {
  run_formula(s00594_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const flows fl;
    fill(557, 1, 1, [&](idx i, idx j) {
      return negated(times(f(i), sum(2, [&](idx k) { return fl(c061(k, i, j), k, i, j); })));
    });
  });
}
// c00558(i:2, j:1) = -(f(j) * SUM(k:1; c00063(i, k, j) * c00116(i, j)))
void s00595(frame::formula_context& ctx) {
  run_formula(s00595_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const auto c116 = c00116();
    fill(558, 2, 1, [&](idx i, idx j) {
      return negated(times(f(j), sum(1, [&](idx k) { return c063(i, k, j) * c116(i, j); })));
    });
  });
}
// c00559(i:1) = -(f(i) * SUM(k:1; SUM(m:2; -c00063(m, k, i))))
void s00596(frame::formula_context& ctx) {
  run_formula(s00596_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    fill(559, 1, [&](idx i) {
      return negated(times(f(i), sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return c063(m, k, i); }); })));
    });
  });
}
// c00560(i:2, j:1) = -(f(j) * SUM(k:1; c00063(i, k, j)))
void s00597(frame::formula_context& ctx) {
  run_formula(s00597_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    fill(560, 2, 1, [&](idx i, idx j) { return negated(times(f(j), sum(1, [&](idx k) { return c063(i, k, j); }))); });
  });
}
// c00561(i:2, j:1) = -(f(j) * SUM(k:1; -c00063(i, k, j)))
void s00598(frame::formula_context& ctx) {
  run_formula(s00598_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    fill(561, 2, 1, [&](idx i, idx j) { return negated(times(f(j), sum_minus(1, [&](idx k) { return c063(i, k, j); }))); });
  });
}
// c00562(i:3, j:1) = -(f(j) * SUM(k:1; SUM(m:2; -c00063(m, k, j) * c00116(m, j) * c00132(m, k, j) * c00123(i, m, k, j))))
void s00599(frame::formula_context& ctx) {
  run_formula(s00599_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const shares sh;
    fill(562, 3, 1, [&](idx i, idx j) {
      return negated(
          times(f(j), sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return sh(c063(m, k, j), i, m, k, j); }); })));
    });
  });
}
// c00563(i:3, j:1) = -(f(j) * SUM(k:1; SUM(m:2; c00063(m, k, j) * c00116(m, j) * c00132(m, k, j) * c00123(i, m, k, j))))
void s00600(frame::formula_context& ctx) {
  run_formula(s00600_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const shares sh;
    fill(563, 3, 1, [&](idx i, idx j) {
      return negated(times(f(j), sum(1, [&](idx k) { return sum(2, [&](idx m) { return sh(c063(m, k, j), i, m, k, j); }); })));
    });
  });
}
// c00564(i:2, j:1) = -(f(j) * SUM(k:1; c00063(i, k, j) * c00116(i, j) * c00375(i, k, j)))
void s00601(frame::formula_context& ctx) {
  run_formula(s00601_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const flows fl;
    fill(564, 2, 1, [&](idx i, idx j) {
      return negated(times(f(j), sum(1, [&](idx k) { return fl(c063(i, k, j), i, k, j); })));
    });
  });
}

namespace {
constexpr frame::formula_step m00030_step_list[] = {
    frame::formula(2158, "s00577", &s00577, "C00540"),
    frame::formula(2160, "s00578", &s00578, "C00541"),
    frame::formula(2162, "s00579", &s00579, "C00542"),
    frame::formula(2164, "s00580", &s00580, "C00543"),
    frame::formula(2166, "s00581", &s00581, "C00544"),
    frame::formula(2168, "s00582", &s00582, "C00545"),
    frame::formula(2170, "s00583", &s00583, "C00546"),
    frame::formula(2172, "s00584", &s00584, "C00547"),
    frame::formula(2174, "s00585", &s00585, "C00548"),
    frame::formula(2176, "s00586", &s00586, "C00549"),
    frame::formula(2178, "s00587", &s00587, "C00550"),
    frame::formula(2180, "s00588", &s00588, "C00551"),
    frame::formula(2182, "s00589", &s00589, "C00552"),
    frame::formula(2184, "s00590", &s00590, "C00553"),
    frame::formula(2186, "s00591", &s00591, "C00554"),
    frame::formula(2188, "s00592", &s00592, "C00555"),
    frame::formula(2190, "s00593", &s00593, "C00556"),
    frame::formula(2192, "s00594", &s00594, "C00557"),
    frame::formula(2194, "s00595", &s00595, "C00558"),
    frame::formula(2196, "s00596", &s00596, "C00559"),
    frame::formula(2198, "s00597", &s00597, "C00560"),
    frame::formula(2200, "s00598", &s00598, "C00561"),
    frame::formula(2202, "s00599", &s00599, "C00562"),
    frame::formula(2204, "s00600", &s00600, "C00563"),
    frame::formula(2206, "s00601", &s00601, "C00564"),
};
constexpr frame::routine_info m00030_routine_list[] = {
    {.name = "s00577", .id = &s00577_id, .run = &s00577, .csno = 540, .rules = rules},
    {.name = "s00578", .id = &s00578_id, .run = &s00578, .csno = 541, .rules = rules},
    {.name = "s00579", .id = &s00579_id, .run = &s00579, .csno = 542, .rules = rules},
    {.name = "s00580", .id = &s00580_id, .run = &s00580, .csno = 543, .rules = rules},
    {.name = "s00581", .id = &s00581_id, .run = &s00581, .csno = 544, .rules = rules},
    {.name = "s00582", .id = &s00582_id, .run = &s00582, .csno = 545, .rules = rules},
    {.name = "s00583", .id = &s00583_id, .run = &s00583, .csno = 546, .rules = rules},
    {.name = "s00584", .id = &s00584_id, .run = &s00584, .csno = 547, .rules = rules},
    {.name = "s00585", .id = &s00585_id, .run = &s00585, .csno = 548, .rules = rules},
    {.name = "s00586", .id = &s00586_id, .run = &s00586, .csno = 549, .rules = rules},
    {.name = "s00587", .id = &s00587_id, .run = &s00587, .csno = 550, .rules = rules},
    {.name = "s00588", .id = &s00588_id, .run = &s00588, .csno = 551, .rules = rules},
    {.name = "s00589", .id = &s00589_id, .run = &s00589, .csno = 552, .rules = rules},
    {.name = "s00590", .id = &s00590_id, .run = &s00590, .csno = 553, .rules = rules},
    {.name = "s00591", .id = &s00591_id, .run = &s00591, .csno = 554, .rules = rules},
    {.name = "s00592", .id = &s00592_id, .run = &s00592, .csno = 555, .rules = rules},
    {.name = "s00593", .id = &s00593_id, .run = &s00593, .csno = 556, .rules = rules},
    {.name = "s00594", .id = &s00594_id, .run = &s00594, .csno = 557, .rules = rules},
    {.name = "s00595", .id = &s00595_id, .run = &s00595, .csno = 558, .rules = rules},
    {.name = "s00596", .id = &s00596_id, .run = &s00596, .csno = 559, .rules = rules},
    {.name = "s00597", .id = &s00597_id, .run = &s00597, .csno = 560, .rules = rules},
    {.name = "s00598", .id = &s00598_id, .run = &s00598, .csno = 561, .rules = rules},
    {.name = "s00599", .id = &s00599_id, .run = &s00599, .csno = 562, .rules = rules},
    {.name = "s00600", .id = &s00600_id, .run = &s00600, .csno = 563, .rules = rules},
    {.name = "s00601", .id = &s00601_id, .run = &s00601, .csno = 564, .rules = rules},
};
}  // namespace

std::span<const frame::formula_step> m00030_steps() { return m00030_step_list; }
void m00030(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00030_step_list); }

registry_part condensation_m00030() {
  static constexpr frame::block_info blocks[] = {{.name = "m00030", .formula_steps = m00030_step_list, .run = &m00030}};
  return {m00030_routine_list, blocks};
}

}  // namespace voskuv7_dv
