// Condensation block m00031: formulas C00565 to C00589 (routines s00602 to
// s00626). The first three multiply a finished binary64 sum by the widened
// factor c00198 * 0.01; the rest sum share products and flows, many over
// the subsets 45 (of set 1, map 90) and 46 (of set 2, map 91): c00291 is
// held over the subsets themselves, the other arrays are read at the
// subset elements' positions in the big sets. No formula here divides.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_coefficients.h"
#include "model/voskuv7-dv/condensation_sums.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

namespace {
using namespace sums;  // NOLINT
using frame::coefficient;
using frame::run_formula;
using A2 = frame::view<float, 2>;
using A3 = frame::view<float, 3>;
using A4 = frame::view<float, 4>;
}  // namespace

constexpr frame::identity s00602_id = frame::condensation_identity("C00565", 2208, 602);
constexpr frame::identity s00603_id = frame::condensation_identity("C00566", 2210, 603);
constexpr frame::identity s00604_id = frame::condensation_identity("C00567", 2212, 604);
constexpr frame::identity s00605_id = frame::condensation_identity("C00568", 2214, 605);
constexpr frame::identity s00606_id = frame::condensation_identity("C00569", 2216, 606);
constexpr frame::identity s00607_id = frame::condensation_identity("C00570", 2218, 607);
constexpr frame::identity s00608_id = frame::condensation_identity("C00571", 2220, 608);
constexpr frame::identity s00609_id = frame::condensation_identity("C00572", 2222, 609);
constexpr frame::identity s00610_id = frame::condensation_identity("C00573", 2224, 610);
constexpr frame::identity s00611_id = frame::condensation_identity("C00574", 2226, 611);
constexpr frame::identity s00612_id = frame::condensation_identity("C00575", 2228, 612);
constexpr frame::identity s00613_id = frame::condensation_identity("C00576", 2230, 613);
constexpr frame::identity s00614_id = frame::condensation_identity("C00577", 2232, 614);
constexpr frame::identity s00615_id = frame::condensation_identity("C00578", 2234, 615);
constexpr frame::identity s00616_id = frame::condensation_identity("C00579", 2236, 616);
constexpr frame::identity s00617_id = frame::condensation_identity("C00580", 2238, 617);
constexpr frame::identity s00618_id = frame::condensation_identity("C00581", 2240, 618);
constexpr frame::identity s00619_id = frame::condensation_identity("C00582", 2242, 619);
constexpr frame::identity s00620_id = frame::condensation_identity("C00583", 2244, 620);
constexpr frame::identity s00621_id = frame::condensation_identity("C00584", 2246, 621);
constexpr frame::identity s00622_id = frame::condensation_identity("C00585", 2248, 622);
constexpr frame::identity s00623_id = frame::condensation_identity("C00586", 2250, 623);
constexpr frame::identity s00624_id = frame::condensation_identity("C00587", 2252, 624);
constexpr frame::identity s00625_id = frame::condensation_identity("C00588", 2254, 625);
constexpr frame::identity s00626_id = frame::condensation_identity("C00589", 2256, 626);

// c00565(i:1, j:1) = -(f(j) * SUM(k:2; c00063(k, i, j) * c00116(k, j) * c00375(k, i, j))),  f(j) = c00198(j) * 0.01
void s00602(frame::formula_context& ctx) {
  run_formula(s00602_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const flows fl;
    fill(565, 1, 1, [&](idx i, idx j) {
      return negated(times(f(j), sum(2, [&](idx k) { return fl(c063(k, i, j), k, i, j); })));
    });
  });
}
// c00566(i:1) = -(f(i) * SUM(k:1; SUM(m:2; c00063(m, k, i) * c00116(m, i) * c00375(m, k, i))))
void s00603(frame::formula_context& ctx) {
  run_formula(s00603_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const flows fl;
    fill(566, 1, [&](idx i) {
      return negated(times(f(i), sum(1, [&](idx k) { return sum(2, [&](idx m) { return fl(c063(m, k, i), m, k, i); }); })));
    });
  });
}
// c00567(i:2, j:1) = -(f(j) * SUM(k:1; -c00063(i, k, j) * c00116(i, j)))
void s00604(frame::formula_context& ctx) {
  run_formula(s00604_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const auto c116 = c00116();
    fill(567, 2, 1, [&](idx i, idx j) {
      return negated(times(f(j), sum_minus(1, [&](idx k) { return c063(i, k, j) * c116(i, j); })));
    });
  });
}
// c00568(i:3, j:2, l:1) = SUM(k:1; f(l) * c00063(j, k, l) * c00116(j, l) * c00132(j, k, l) * c00123(i, j, k, l))
//                       + SUM(k:1; f(l) * c00061(j, l, k) * c00116(j, k) * c00132(j, l, k) * c00123(i, j, l, k))
void s00605(frame::formula_context& ctx) {
  run_formula(s00605_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const auto c063 = c00063();
    const shares sh;
    fill(568, 3, 2, 1, [&](idx i, idx j, idx l) {
      const double s1 = sum(1, [&](idx k) { return sh(f(l) * c063(j, k, l), i, j, k, l); });
      const double s2 = sum(1, [&](idx k) { return sh(f(l) * c061(j, l, k), i, j, l, k); });
      return stored(s1 + s2);
    });
  });
}
// c00569(i:3, j:2, l:1): as C00568 with every product subtracted from its sum.
void s00606(frame::formula_context& ctx) {
  run_formula(s00606_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const auto c063 = c00063();
    const shares sh;
    fill(569, 3, 2, 1, [&](idx i, idx j, idx l) {
      const double s1 = sum_minus(1, [&](idx k) { return sh(f(l) * c063(j, k, l), i, j, k, l); });
      const double s2 = sum_minus(1, [&](idx k) { return sh(f(l) * c061(j, l, k), i, j, l, k); });
      return stored(s1 + s2);
    });
  });
}
// c00570(i:2, j:1) = SUM(k:1; -f(j) * c00063(i, k, j) * c00116(i, j) * c00375(i, k, j))
//                  + SUM(k:1; -f(j) * c00061(i, j, k) * c00116(i, k) * c00375(i, j, k))
void s00607(frame::formula_context& ctx) {
  run_formula(s00607_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const auto c063 = c00063();
    const flows fl;
    fill(570, 2, 1, [&](idx i, idx j) {
      const double s1 = sum_minus(1, [&](idx k) { return fl(f(j) * c063(i, k, j), i, k, j); });
      const double s2 = sum_minus(1, [&](idx k) { return fl(f(j) * c061(i, j, k), i, j, k); });
      return stored(s1 + s2);
    });
  });
}
// c00571(i:2, j:1) = SUM(k:1; -f(j) * c00061(i, j, k) * c00116(i, k) * c00375(i, j, k))
void s00608(frame::formula_context& ctx) {
  run_formula(s00608_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c061 = c00061();
    const flows fl;
    fill(571, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(1, [&](idx k) { return fl(f(j) * c061(i, j, k), i, j, k); }));
    });
  });
}
// c00572(i:2, j:1) = SUM(k:1; -f(j) * c00063(i, k, j) * c00116(i, j) * c00375(i, k, j))
void s00609(frame::formula_context& ctx) {
  run_formula(s00609_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c063 = c00063();
    const flows fl;
    fill(572, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(1, [&](idx k) { return fl(f(j) * c063(i, k, j), i, k, j); }));
    });
  });
}
// c00573(i:3, j:1) = -SUM(k:1; SUM(m:2; -c00027(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k)))
void s00610(frame::formula_context& ctx) {
  run_formula(s00610_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const shares sh;
    fill(573, 3, 1, [&](idx i, idx j) {
      return negated(sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return sh(c027(m, j, k), i, m, j, k); }); }));
    });
  });
}
// c00574(i:3, j:1) = -SUM(k:1; SUM(m:2; c00027(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k)))
void s00611(frame::formula_context& ctx) {
  run_formula(s00611_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const shares sh;
    fill(574, 3, 1, [&](idx i, idx j) {
      return negated(sum(1, [&](idx k) { return sum(2, [&](idx m) { return sh(c027(m, j, k), i, m, j, k); }); }));
    });
  });
}
// c00575(i:1) = -SUM(k:1; SUM(m:2; c00027(m, i, k) * c00116(m, k) * c00375(m, i, k)))
void s00612(frame::formula_context& ctx) {
  run_formula(s00612_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const flows fl;
    fill(575, 1, [&](idx i) {
      return negated(sum(1, [&](idx k) { return sum(2, [&](idx m) { return fl(c027(m, i, k), m, i, k); }); }));
    });
  });
}
// c00576(i:1, j:1) = -SUM(k:2; c00027(k, i, j) * c00116(k, j) * c00375(k, i, j))
void s00613(frame::formula_context& ctx) {
  run_formula(s00613_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const flows fl;
    fill(576, 1, 1, [&](idx i, idx j) { return negated(sum(2, [&](idx k) { return fl(c027(k, i, j), k, i, j); })); });
  });
}
// c00577(i:46, j:1) = -SUM(k:45; c00291(i, k, j) * c00116(map91(i), j))
void s00614(frame::formula_context& ctx) {
  run_formula(s00614_id, ctx, [](frame::eval&) {
    const auto c291 = c00291();
    const auto c116 = c00116();
    fill(577, 46, 1, [&](idx i, idx j) {
      return negated(sum(45, [&](idx k) { return c291(i, k, j) * c116(in2(i), j); }));
    });
  });
}
// c00578(i:46, j:1) = -SUM(k:45; c00291(i, k, j))
void s00615(frame::formula_context& ctx) {
  run_formula(s00615_id, ctx, [](frame::eval&) {
    const auto c291 = c00291();
    fill(578, 46, 1, [&](idx i, idx j) { return negated(sum(45, [&](idx k) { return c291(i, k, j); })); });
  });
}
// c00579(i:46, j:1) = -SUM(k:45; -c00291(i, k, j))
void s00616(frame::formula_context& ctx) {
  run_formula(s00616_id, ctx, [](frame::eval&) {
    const auto c291 = c00291();
    fill(579, 46, 1, [&](idx i, idx j) { return negated(sum_minus(45, [&](idx k) { return c291(i, k, j); })); });
  });
}

namespace {
// SUM(k:1; SUM(m:45; SUM(n:46; [-]c00116(map91(n), k) * x(n-th, m-th, k) *
// c00132(map91(n), map90(m), k) * c00123(i, map91(n), map90(m), k)))) for
// i of set 3, where x(n, m, k) is the element of c00291 or c00293 at n, m.
template <class X>
double over_subsets(const A2& c116, const A3& c132, const A4& c123, bool minus, idx i, X&& x) {
  return sum(1, [&](idx k) {
    return sum(45, [&](idx m) {
      auto t = [&](idx n) {
        return c116(in2(n), k) * x(n, m, k) * c132(in2(n), in1(m), k) * c123(i, in2(n), in1(m), k);
      };
      return minus ? sum_minus(46, t) : sum(46, t);
    });
  });
}
}  // namespace

// c00580(i:3) = -SUM(k:1; SUM(m:45; SUM(n:46; -c00116(map91(n), k) * c00291(n, m, k) * c00132(map91(n), map90(m), k)
//                                                * c00123(i, map91(n), map90(m), k))))
void s00617(frame::formula_context& ctx) {
  run_formula(s00617_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c123 = c00123();
    const auto c132 = c00132();
    const auto c291 = c00291();
    fill(580, 3, [&](idx i) {
      return negated(over_subsets(c116, c132, c123, true, i, [&](idx n, idx m, idx k) { return c291(n, m, k); }));
    });
  });
}
// c00581(i:3): as C00580 with the products added.
void s00618(frame::formula_context& ctx) {
  run_formula(s00618_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c123 = c00123();
    const auto c132 = c00132();
    const auto c291 = c00291();
    fill(581, 3, [&](idx i) {
      return negated(over_subsets(c116, c132, c123, false, i, [&](idx n, idx m, idx k) { return c291(n, m, k); }));
    });
  });
}
// c00582(i:46) = -SUM(k:1; SUM(m:45; c00291(i, m, k) * c00116(map91(i), k) * c00375(map91(i), map90(m), k)))
void s00619(frame::formula_context& ctx) {
  run_formula(s00619_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c291 = c00291();
    const auto c375 = c00375();
    fill(582, 46, [&](idx i) {
      return negated(sum(1, [&](idx k) {
        return sum(45, [&](idx m) { return c291(i, m, k) * c116(in2(i), k) * c375(in2(i), in1(m), k); });
      }));
    });
  });
}
// c00583(i:45) = -SUM(k:1; SUM(m:46; c00116(map91(m), k) * c00291(m, i, k) * c00375(map91(m), map90(i), k)))
void s00620(frame::formula_context& ctx) {
  run_formula(s00620_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c291 = c00291();
    const auto c375 = c00375();
    fill(583, 45, [&](idx i) {
      return negated(sum(1, [&](idx k) {
        return sum(46, [&](idx m) { return c116(in2(m), k) * c291(m, i, k) * c375(in2(m), in1(i), k); });
      }));
    });
  });
}
// c00584(i:1) = -SUM(k:45; SUM(m:46; c00116(map91(m), i) * c00291(m, k, i) * c00375(map91(m), map90(k), i)))
void s00621(frame::formula_context& ctx) {
  run_formula(s00621_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c291 = c00291();
    const auto c375 = c00375();
    fill(584, 1, [&](idx i) {
      return negated(sum(45, [&](idx k) {
        return sum(46, [&](idx m) { return c116(in2(m), i) * c291(m, k, i) * c375(in2(m), in1(k), i); });
      }));
    });
  });
}
// c00585(i:46, j:1) = -SUM(k:45; -c00291(i, k, j) * c00116(map91(i), j))
void s00622(frame::formula_context& ctx) {
  run_formula(s00622_id, ctx, [](frame::eval&) {
    const auto c291 = c00291();
    const auto c116 = c00116();
    fill(585, 46, 1, [&](idx i, idx j) {
      return negated(sum_minus(45, [&](idx k) { return c291(i, k, j) * c116(in2(i), j); }));
    });
  });
}
// c00586(i:46, j:1) = SUM(k:45; c00293(map91(i), map90(k), j) * c00116(map91(i), j))
void s00623(frame::formula_context& ctx) {
  run_formula(s00623_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c293 = c00293();
    fill(586, 46, 1, [&](idx i, idx j) {
      return stored(sum(45, [&](idx k) { return c293(in2(i), in1(k), j) * c116(in2(i), j); }));
    });
  });
}
// c00587(i:46, j:1) = SUM(k:45; c00293(map91(i), map90(k), j))
void s00624(frame::formula_context& ctx) {
  run_formula(s00624_id, ctx, [](frame::eval&) {
    const auto c293 = c00293();
    fill(587, 46, 1, [&](idx i, idx j) { return stored(sum(45, [&](idx k) { return c293(in2(i), in1(k), j); })); });
  });
}
// c00588(i:46, j:1) = SUM(k:45; -c00293(map91(i), map90(k), j))
void s00625(frame::formula_context& ctx) {
  run_formula(s00625_id, ctx, [](frame::eval&) {
    const auto c293 = c00293();
    fill(588, 46, 1, [&](idx i, idx j) { return stored(sum_minus(45, [&](idx k) { return c293(in2(i), in1(k), j); })); });
  });
}
// c00589(i:3) = SUM(k:1; SUM(m:45; SUM(n:46; -c00116(map91(n), k) * c00293(map91(n), map90(m), k)
//                                             * c00132(map91(n), map90(m), k) * c00123(i, map91(n), map90(m), k))))
void s00626(frame::formula_context& ctx) {
  run_formula(s00626_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c123 = c00123();
    const auto c132 = c00132();
    const auto c293 = c00293();
    fill(589, 3, [&](idx i) {
      return stored(
          over_subsets(c116, c132, c123, true, i, [&](idx n, idx m, idx k) { return c293(in2(n), in1(m), k); }));
    });
  });
}

namespace {
constexpr frame::formula_step m00031_step_list[] = {
    frame::formula(2208, "s00602", &s00602, "C00565"),
    frame::formula(2210, "s00603", &s00603, "C00566"),
    frame::formula(2212, "s00604", &s00604, "C00567"),
    frame::formula(2214, "s00605", &s00605, "C00568"),
    frame::formula(2216, "s00606", &s00606, "C00569"),
    frame::formula(2218, "s00607", &s00607, "C00570"),
    frame::formula(2220, "s00608", &s00608, "C00571"),
    frame::formula(2222, "s00609", &s00609, "C00572"),
    frame::formula(2224, "s00610", &s00610, "C00573"),
    frame::formula(2226, "s00611", &s00611, "C00574"),
    frame::formula(2228, "s00612", &s00612, "C00575"),
    frame::formula(2230, "s00613", &s00613, "C00576"),
    frame::formula(2232, "s00614", &s00614, "C00577"),
    frame::formula(2234, "s00615", &s00615, "C00578"),
    frame::formula(2236, "s00616", &s00616, "C00579"),
    frame::formula(2238, "s00617", &s00617, "C00580"),
    frame::formula(2240, "s00618", &s00618, "C00581"),
    frame::formula(2242, "s00619", &s00619, "C00582"),
    frame::formula(2244, "s00620", &s00620, "C00583"),
    frame::formula(2246, "s00621", &s00621, "C00584"),
    frame::formula(2248, "s00622", &s00622, "C00585"),
    frame::formula(2250, "s00623", &s00623, "C00586"),
    frame::formula(2252, "s00624", &s00624, "C00587"),
    frame::formula(2254, "s00625", &s00625, "C00588"),
    frame::formula(2256, "s00626", &s00626, "C00589"),
};
constexpr frame::routine_info m00031_routine_list[] = {
    {.name = "s00602", .id = &s00602_id, .run = &s00602, .csno = 565, .rules = rules},
    {.name = "s00603", .id = &s00603_id, .run = &s00603, .csno = 566, .rules = rules},
    {.name = "s00604", .id = &s00604_id, .run = &s00604, .csno = 567, .rules = rules},
    {.name = "s00605", .id = &s00605_id, .run = &s00605, .csno = 568, .rules = rules},
    {.name = "s00606", .id = &s00606_id, .run = &s00606, .csno = 569, .rules = rules},
    {.name = "s00607", .id = &s00607_id, .run = &s00607, .csno = 570, .rules = rules},
    {.name = "s00608", .id = &s00608_id, .run = &s00608, .csno = 571, .rules = rules},
    {.name = "s00609", .id = &s00609_id, .run = &s00609, .csno = 572, .rules = rules},
    {.name = "s00610", .id = &s00610_id, .run = &s00610, .csno = 573, .rules = rules},
    {.name = "s00611", .id = &s00611_id, .run = &s00611, .csno = 574, .rules = rules},
    {.name = "s00612", .id = &s00612_id, .run = &s00612, .csno = 575, .rules = rules},
    {.name = "s00613", .id = &s00613_id, .run = &s00613, .csno = 576, .rules = rules},
    {.name = "s00614", .id = &s00614_id, .run = &s00614, .csno = 577, .rules = rules},
    {.name = "s00615", .id = &s00615_id, .run = &s00615, .csno = 578, .rules = rules},
    {.name = "s00616", .id = &s00616_id, .run = &s00616, .csno = 579, .rules = rules},
    {.name = "s00617", .id = &s00617_id, .run = &s00617, .csno = 580, .rules = rules},
    {.name = "s00618", .id = &s00618_id, .run = &s00618, .csno = 581, .rules = rules},
    {.name = "s00619", .id = &s00619_id, .run = &s00619, .csno = 582, .rules = rules},
    {.name = "s00620", .id = &s00620_id, .run = &s00620, .csno = 583, .rules = rules},
    {.name = "s00621", .id = &s00621_id, .run = &s00621, .csno = 584, .rules = rules},
    {.name = "s00622", .id = &s00622_id, .run = &s00622, .csno = 585, .rules = rules},
    {.name = "s00623", .id = &s00623_id, .run = &s00623, .csno = 586, .rules = rules},
    {.name = "s00624", .id = &s00624_id, .run = &s00624, .csno = 587, .rules = rules},
    {.name = "s00625", .id = &s00625_id, .run = &s00625, .csno = 588, .rules = rules},
    {.name = "s00626", .id = &s00626_id, .run = &s00626, .csno = 589, .rules = rules},
};
}  // namespace

std::span<const frame::formula_step> m00031_steps() { return m00031_step_list; }
void m00031(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00031_step_list); }

registry_part condensation_m00031() {
  static constexpr frame::block_info blocks[] = {{.name = "m00031", .formula_steps = m00031_step_list, .run = &m00031}};
  return {m00031_routine_list, blocks};
}

}  // namespace voskuv7_dv
