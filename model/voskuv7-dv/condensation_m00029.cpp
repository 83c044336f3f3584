// Condensation block m00029: formulas C00515 to C00539 (routines s00552 to
// s00576), sums over sets 1 and 2 of c00027 or c00028 alone, times
// c00116, or in the share products with c00132 and c00123 or the flows
// with c00375; five add a coefficient of block m00027 to the same total,
// nine negate the rounded total. No formula here divides.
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
using A3 = frame::view<float, 3>;
}  // namespace

constexpr frame::identity s00552_id = frame::condensation_identity("C00515", 2108, 552);
constexpr frame::identity s00553_id = frame::condensation_identity("C00516", 2110, 553);
constexpr frame::identity s00554_id = frame::condensation_identity("C00517", 2112, 554);
constexpr frame::identity s00555_id = frame::condensation_identity("C00518", 2114, 555);
constexpr frame::identity s00556_id = frame::condensation_identity("C00519", 2116, 556);
constexpr frame::identity s00557_id = frame::condensation_identity("C00520", 2118, 557);
constexpr frame::identity s00558_id = frame::condensation_identity("C00521", 2120, 558);
constexpr frame::identity s00559_id = frame::condensation_identity("C00522", 2122, 559);
constexpr frame::identity s00560_id = frame::condensation_identity("C00523", 2124, 560);
constexpr frame::identity s00561_id = frame::condensation_identity("C00524", 2126, 561);
constexpr frame::identity s00562_id = frame::condensation_identity("C00525", 2128, 562);
constexpr frame::identity s00563_id = frame::condensation_identity("C00526", 2130, 563);
constexpr frame::identity s00564_id = frame::condensation_identity("C00527", 2132, 564);
constexpr frame::identity s00565_id = frame::condensation_identity("C00528", 2134, 565);
constexpr frame::identity s00566_id = frame::condensation_identity("C00529", 2136, 566);
constexpr frame::identity s00567_id = frame::condensation_identity("C00530", 2138, 567);
constexpr frame::identity s00568_id = frame::condensation_identity("C00531", 2140, 568);
constexpr frame::identity s00569_id = frame::condensation_identity("C00532", 2142, 569);
constexpr frame::identity s00570_id = frame::condensation_identity("C00533", 2144, 570);
constexpr frame::identity s00571_id = frame::condensation_identity("C00534", 2146, 571);
constexpr frame::identity s00572_id = frame::condensation_identity("C00535", 2148, 572);
constexpr frame::identity s00573_id = frame::condensation_identity("C00536", 2150, 573);
constexpr frame::identity s00574_id = frame::condensation_identity("C00537", 2152, 574);
constexpr frame::identity s00575_id = frame::condensation_identity("C00538", 2154, 575);
constexpr frame::identity s00576_id = frame::condensation_identity("C00539", 2156, 576);

// c00515(i:1, j:1) = SUM(k:2; c00028(k, i, j) * c00116(k, j) * c00375(k, i, j)) + c00470(i, j)
void s00552(frame::formula_context& ctx) {
  run_formula(s00552_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const flows f;
    const auto c470 = view_of(coef::c00470);
    fill(515, 1, 1, [&](idx i, idx j) {
      return stored(sum(2, [&](idx k) { return f(c028(k, i, j), k, i, j); }) + w64(c470(i, j)));
    });
  });
}
// c00516(i:1, j:1) = SUM(k:2; -c00027(k, i, j) * c00116(k, j) * c00375(k, i, j))
void s00553(frame::formula_context& ctx) {
  run_formula(s00553_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const flows f;
    fill(516, 1, 1, [&](idx i, idx j) { return stored(sum_minus(2, [&](idx k) { return f(c027(k, i, j), k, i, j); })); });
  });
}
// c00517(i:1) = SUM(k:1; SUM(m:2; c00028(m, k, i) * c00116(m, i) * c00375(m, k, i))) + c00471(i)
void s00554(frame::formula_context& ctx) {
  run_formula(s00554_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const flows f;
    const auto c471 = view_of(coef::c00471);
    fill(517, 1, [&](idx i) {
      const double s = sum(1, [&](idx k) { return sum(2, [&](idx m) { return f(c028(m, k, i), m, k, i); }); });
      return stored(s + w64(c471(i)));
    });
  });
}
// c00518(i:2, j:1) = SUM(k:1; -c00028(i, k, j) * c00116(i, j))
void s00555(frame::formula_context& ctx) {
  run_formula(s00555_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const auto c116 = view_of(coef::c00116);
    fill(518, 2, 1, [&](idx i, idx j) { return stored(sum_minus(1, [&](idx k) { return c028(i, k, j) * c116(i, j); })); });
  });
}
// c00519(i:3, j:1) = SUM(k:1; SUM(m:2; -c00028(m, k, j) * c00116(m, j) * c00132(m, k, j) * c00123(i, m, k, j)))
//                  + SUM(k:1; SUM(m:2; c00027(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k)))
void s00556(frame::formula_context& ctx) {
  run_formula(s00556_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const auto c028 = c00028();
    const shares sh;
    fill(519, 3, 1, [&](idx i, idx j) {
      const double s1 = sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return sh(c028(m, k, j), i, m, k, j); }); });
      const double s2 = sum(1, [&](idx k) { return sum(2, [&](idx m) { return sh(c027(m, j, k), i, m, j, k); }); });
      return stored(s1 + s2);
    });
  });
}
// c00520(i:3, j:1): as C00519 with the signs of the two double sums exchanged.
void s00557(frame::formula_context& ctx) {
  run_formula(s00557_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const auto c028 = c00028();
    const shares sh;
    fill(520, 3, 1, [&](idx i, idx j) {
      const double s1 = sum(1, [&](idx k) { return sum(2, [&](idx m) { return sh(c028(m, k, j), i, m, k, j); }); });
      const double s2 = sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return sh(c027(m, j, k), i, m, j, k); }); });
      return stored(s1 + s2);
    });
  });
}
// c00521(i:2, j:1) = SUM(k:1; c00028(i, k, j) * c00116(i, j) * c00375(i, k, j))
//                  + SUM(k:1; -c00027(i, j, k) * c00116(i, k) * c00375(i, j, k))
void s00558(frame::formula_context& ctx) {
  run_formula(s00558_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const auto c028 = c00028();
    const flows f;
    fill(521, 2, 1, [&](idx i, idx j) {
      const double s1 = sum(1, [&](idx k) { return f(c028(i, k, j), i, k, j); });
      const double s2 = sum_minus(1, [&](idx k) { return f(c027(i, j, k), i, j, k); });
      return stored(s1 + s2);
    });
  });
}
// c00522(i:1, j:1) = SUM(k:2; c00028(k, i, j) * c00116(k, j) * c00375(k, i, j))
void s00559(frame::formula_context& ctx) {
  run_formula(s00559_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const flows f;
    fill(522, 1, 1, [&](idx i, idx j) { return stored(sum(2, [&](idx k) { return f(c028(k, i, j), k, i, j); })); });
  });
}
// c00523(i:1) = SUM(k:1; SUM(m:2; c00028(m, k, i) * c00116(m, i) * c00375(m, k, i)))
void s00560(frame::formula_context& ctx) {
  run_formula(s00560_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const flows f;
    fill(523, 1, [&](idx i) {
      return stored(sum(1, [&](idx k) { return sum(2, [&](idx m) { return f(c028(m, k, i), m, k, i); }); }));
    });
  });
}
// c00524(i:3, j:2, l:1) = -SUM(k:1; -c00027(j, l, k) * c00116(j, k) * c00132(j, l, k) * c00123(i, j, l, k))
void s00561(frame::formula_context& ctx) {
  run_formula(s00561_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const shares sh;
    fill(524, 3, 2, 1, [&](idx i, idx j, idx l) {
      return negated(sum_minus(1, [&](idx k) { return sh(c027(j, l, k), i, j, l, k); }));
    });
  });
}
// c00525(i:3, j:2, l:1) = -SUM(k:1; c00027(j, l, k) * c00116(j, k) * c00132(j, l, k) * c00123(i, j, l, k))
void s00562(frame::formula_context& ctx) {
  run_formula(s00562_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const shares sh;
    fill(525, 3, 2, 1, [&](idx i, idx j, idx l) {
      return negated(sum(1, [&](idx k) { return sh(c027(j, l, k), i, j, l, k); }));
    });
  });
}
// c00526(i:2, j:1) = -SUM(k:1; c00027(i, j, k) * c00116(i, k) * c00375(i, j, k))
void s00563(frame::formula_context& ctx) {
  run_formula(s00563_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const flows f;
    fill(526, 2, 1, [&](idx i, idx j) { return negated(sum(1, [&](idx k) { return f(c027(i, j, k), i, j, k); })); });
  });
}
// c00527(i:2, j:1) = SUM(k:1; -c00028(i, k, j) * c00116(i, j)), the formula of C00518
void s00564(frame::formula_context& ctx) {
  run_formula(s00564_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const auto c116 = view_of(coef::c00116);
    fill(527, 2, 1, [&](idx i, idx j) { return stored(sum_minus(1, [&](idx k) { return c028(i, k, j) * c116(i, j); })); });
  });
}
// c00528(i:2, j:1) = SUM(k:1; -c00028(i, k, j))
void s00565(frame::formula_context& ctx) {
  run_formula(s00565_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    fill(528, 2, 1, [&](idx i, idx j) { return stored(sum_minus(1, [&](idx k) { return c028(i, k, j); })); });
  });
}
// c00529(i:2, j:1) = SUM(k:1; c00028(i, k, j))
void s00566(frame::formula_context& ctx) {
  run_formula(s00566_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    fill(529, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return c028(i, k, j); })); });
  });
}
// c00530(i:3, j:2, l:1) = SUM(k:1; c00028(j, k, l) * c00116(j, l) * c00132(j, k, l) * c00123(i, j, k, l)) + c00472(i, j, l)
void s00567(frame::formula_context& ctx) {
  run_formula(s00567_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const shares sh;
    const auto c472 = view_of(coef::c00472);
    fill(530, 3, 2, 1, [&](idx i, idx j, idx l) {
      return stored(sum(1, [&](idx k) { return sh(c028(j, k, l), i, j, k, l); }) + w64(c472(i, j, l)));
    });
  });
}
// c00531(i:3, j:2, l:1) = SUM(k:1; -c00028(j, k, l) * ...) + c00473(i, j, l)
void s00568(frame::formula_context& ctx) {
  run_formula(s00568_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const shares sh;
    const auto c473 = view_of(coef::c00473);
    fill(531, 3, 2, 1, [&](idx i, idx j, idx l) {
      return stored(sum_minus(1, [&](idx k) { return sh(c028(j, k, l), i, j, k, l); }) + w64(c473(i, j, l)));
    });
  });
}
// c00532(i:2, j:1) = SUM(k:1; -c00028(i, k, j) * c00116(i, j) * c00375(i, k, j)) + c00474(i, j)
void s00569(frame::formula_context& ctx) {
  run_formula(s00569_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const flows f;
    const auto c474 = view_of(coef::c00474);
    fill(532, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(1, [&](idx k) { return f(c028(i, k, j), i, k, j); }) + w64(c474(i, j)));
    });
  });
}
// c00533(i:2, j:1) = SUM(k:1; c00028(i, k, j) * c00116(i, j))
void s00570(frame::formula_context& ctx) {
  run_formula(s00570_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const auto c116 = view_of(coef::c00116);
    fill(533, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return c028(i, k, j) * c116(i, j); })); });
  });
}
// c00534(i:2, j:1) = -SUM(k:1; c00028(i, k, j) * c00116(i, j))
void s00571(frame::formula_context& ctx) {
  run_formula(s00571_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const auto c116 = view_of(coef::c00116);
    fill(534, 2, 1, [&](idx i, idx j) { return negated(sum(1, [&](idx k) { return c028(i, k, j) * c116(i, j); })); });
  });
}
// c00535(i:2, j:1) = -SUM(k:1; c00028(i, k, j))
void s00572(frame::formula_context& ctx) {
  run_formula(s00572_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    fill(535, 2, 1, [&](idx i, idx j) { return negated(sum(1, [&](idx k) { return c028(i, k, j); })); });
  });
}
// c00536(i:2, j:1) = -SUM(k:1; -c00028(i, k, j))
void s00573(frame::formula_context& ctx) {
  run_formula(s00573_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    fill(536, 2, 1, [&](idx i, idx j) { return negated(sum_minus(1, [&](idx k) { return c028(i, k, j); })); });
  });
}
// c00537(i:3, j:2, l:1) = -SUM(k:1; -c00028(j, k, l) * c00116(j, l) * c00132(j, k, l) * c00123(i, j, k, l))
void s00574(frame::formula_context& ctx) {
  run_formula(s00574_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const shares sh;
    fill(537, 3, 2, 1, [&](idx i, idx j, idx l) {
      return negated(sum_minus(1, [&](idx k) { return sh(c028(j, k, l), i, j, k, l); }));
    });
  });
}
// c00538(i:3, j:2, l:1) = -SUM(k:1; c00028(j, k, l) * c00116(j, l) * c00132(j, k, l) * c00123(i, j, k, l))
void s00575(frame::formula_context& ctx) {
  run_formula(s00575_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const shares sh;
    fill(538, 3, 2, 1, [&](idx i, idx j, idx l) {
      return negated(sum(1, [&](idx k) { return sh(c028(j, k, l), i, j, k, l); }));
    });
  });
}
// c00539(i:2, j:1) = -SUM(k:1; c00028(i, k, j) * c00116(i, j) * c00375(i, k, j))
void s00576(frame::formula_context& ctx) {
  run_formula(s00576_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const flows f;
    fill(539, 2, 1, [&](idx i, idx j) { return negated(sum(1, [&](idx k) { return f(c028(i, k, j), i, k, j); })); });
  });
}

namespace {
constexpr frame::formula_step m00029_step_list[] = {
    frame::formula(2108, "s00552", &s00552, "C00515"),
    frame::formula(2110, "s00553", &s00553, "C00516"),
    frame::formula(2112, "s00554", &s00554, "C00517"),
    frame::formula(2114, "s00555", &s00555, "C00518"),
    frame::formula(2116, "s00556", &s00556, "C00519"),
    frame::formula(2118, "s00557", &s00557, "C00520"),
    frame::formula(2120, "s00558", &s00558, "C00521"),
    frame::formula(2122, "s00559", &s00559, "C00522"),
    frame::formula(2124, "s00560", &s00560, "C00523"),
    frame::formula(2126, "s00561", &s00561, "C00524"),
    frame::formula(2128, "s00562", &s00562, "C00525"),
    frame::formula(2130, "s00563", &s00563, "C00526"),
    frame::formula(2132, "s00564", &s00564, "C00527"),
    frame::formula(2134, "s00565", &s00565, "C00528"),
    frame::formula(2136, "s00566", &s00566, "C00529"),
    frame::formula(2138, "s00567", &s00567, "C00530"),
    frame::formula(2140, "s00568", &s00568, "C00531"),
    frame::formula(2142, "s00569", &s00569, "C00532"),
    frame::formula(2144, "s00570", &s00570, "C00533"),
    frame::formula(2146, "s00571", &s00571, "C00534"),
    frame::formula(2148, "s00572", &s00572, "C00535"),
    frame::formula(2150, "s00573", &s00573, "C00536"),
    frame::formula(2152, "s00574", &s00574, "C00537"),
    frame::formula(2154, "s00575", &s00575, "C00538"),
    frame::formula(2156, "s00576", &s00576, "C00539"),
};
constexpr frame::routine_info m00029_routine_list[] = {
    {.name = "s00552", .id = &s00552_id, .run = &s00552, .csno = 515, .rules = rules},
    {.name = "s00553", .id = &s00553_id, .run = &s00553, .csno = 516, .rules = rules},
    {.name = "s00554", .id = &s00554_id, .run = &s00554, .csno = 517, .rules = rules},
    {.name = "s00555", .id = &s00555_id, .run = &s00555, .csno = 518, .rules = rules},
    {.name = "s00556", .id = &s00556_id, .run = &s00556, .csno = 519, .rules = rules},
    {.name = "s00557", .id = &s00557_id, .run = &s00557, .csno = 520, .rules = rules},
    {.name = "s00558", .id = &s00558_id, .run = &s00558, .csno = 521, .rules = rules},
    {.name = "s00559", .id = &s00559_id, .run = &s00559, .csno = 522, .rules = rules},
    {.name = "s00560", .id = &s00560_id, .run = &s00560, .csno = 523, .rules = rules},
    {.name = "s00561", .id = &s00561_id, .run = &s00561, .csno = 524, .rules = rules},
    {.name = "s00562", .id = &s00562_id, .run = &s00562, .csno = 525, .rules = rules},
    {.name = "s00563", .id = &s00563_id, .run = &s00563, .csno = 526, .rules = rules},
    {.name = "s00564", .id = &s00564_id, .run = &s00564, .csno = 527, .rules = rules},
    {.name = "s00565", .id = &s00565_id, .run = &s00565, .csno = 528, .rules = rules},
    {.name = "s00566", .id = &s00566_id, .run = &s00566, .csno = 529, .rules = rules},
    {.name = "s00567", .id = &s00567_id, .run = &s00567, .csno = 530, .rules = rules},
    {.name = "s00568", .id = &s00568_id, .run = &s00568, .csno = 531, .rules = rules},
    {.name = "s00569", .id = &s00569_id, .run = &s00569, .csno = 532, .rules = rules},
    {.name = "s00570", .id = &s00570_id, .run = &s00570, .csno = 533, .rules = rules},
    {.name = "s00571", .id = &s00571_id, .run = &s00571, .csno = 534, .rules = rules},
    {.name = "s00572", .id = &s00572_id, .run = &s00572, .csno = 535, .rules = rules},
    {.name = "s00573", .id = &s00573_id, .run = &s00573, .csno = 536, .rules = rules},
    {.name = "s00574", .id = &s00574_id, .run = &s00574, .csno = 537, .rules = rules},
    {.name = "s00575", .id = &s00575_id, .run = &s00575, .csno = 538, .rules = rules},
    {.name = "s00576", .id = &s00576_id, .run = &s00576, .csno = 539, .rules = rules},
};
}  // namespace

std::span<const frame::formula_step> m00029_steps() { return m00029_step_list; }
void m00029(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00029_step_list); }

registry_part condensation_m00029() {
  static constexpr frame::block_info blocks[] = {{.name = "m00029", .formula_steps = m00029_step_list, .run = &m00029}};
  return {m00029_routine_list, blocks};
}

}  // namespace voskuv7_dv
