// Condensation block m00033: formulas C00615 to C00639 (routines s00652 to
// s00676): sums over set 1 of c00027, c00028 and c00061 with c00116 and
// c00131 (some in two parts per k), the factor c00198 * 0.01 in front of
// a sum or of four sums, sums over the subsets 45 and 46, and sums over
// set 5 of binary32 margins c00072 * x - x * c00074. No formula here
// divides.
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

A3 c00112() { return view_of(coef::c00112); }
A3 c00292() { return view_of(coef::c00292); }

// c00061(i, j, k) * c00116(i, k) * c00131(i, j, k) after a leading factor.
struct bought {
  A3 c061 = c00061();
  A2 c116 = c00116();
  A3 c131 = c00131();
  float operator()(float lead, idx i, idx j, idx k) const { return lead * c061(i, j, k) * c116(i, k) * c131(i, j, k); }
  float operator()(idx i, idx j, idx k) const { return c061(i, j, k) * c116(i, k) * c131(i, j, k); }
};
}  // namespace

constexpr frame::identity s00652_id = frame::condensation_identity("C00615", 2308, 652);
constexpr frame::identity s00653_id = frame::condensation_identity("C00616", 2310, 653);
constexpr frame::identity s00654_id = frame::condensation_identity("C00617", 2312, 654);
constexpr frame::identity s00655_id = frame::condensation_identity("C00618", 2314, 655);
constexpr frame::identity s00656_id = frame::condensation_identity("C00619", 2316, 656);
constexpr frame::identity s00657_id = frame::condensation_identity("C00620", 2318, 657);
constexpr frame::identity s00658_id = frame::condensation_identity("C00621", 2320, 658);
constexpr frame::identity s00659_id = frame::condensation_identity("C00622", 2322, 659);
constexpr frame::identity s00660_id = frame::condensation_identity("C00623", 2324, 660);
constexpr frame::identity s00661_id = frame::condensation_identity("C00624", 2326, 661);
constexpr frame::identity s00662_id = frame::condensation_identity("C00625", 2328, 662);
constexpr frame::identity s00663_id = frame::condensation_identity("C00626", 2330, 663);
constexpr frame::identity s00664_id = frame::condensation_identity("C00627", 2332, 664);
constexpr frame::identity s00665_id = frame::condensation_identity("C00628", 2334, 665);
constexpr frame::identity s00666_id = frame::condensation_identity("C00629", 2336, 666);
constexpr frame::identity s00667_id = frame::condensation_identity("C00630", 2338, 667);
constexpr frame::identity s00668_id = frame::condensation_identity("C00631", 2340, 668);
constexpr frame::identity s00669_id = frame::condensation_identity("C00632", 2342, 669);
constexpr frame::identity s00670_id = frame::condensation_identity("C00633", 2344, 670);
constexpr frame::identity s00671_id = frame::condensation_identity("C00634", 2346, 671);
constexpr frame::identity s00672_id = frame::condensation_identity("C00635", 2348, 672);
constexpr frame::identity s00673_id = frame::condensation_identity("C00636", 2350, 673);
constexpr frame::identity s00674_id = frame::condensation_identity("C00637", 2352, 674);
constexpr frame::identity s00675_id = frame::condensation_identity("C00638", 2354, 675);
constexpr frame::identity s00676_id = frame::condensation_identity("C00639", 2356, 676);

// c00615(i:2, j:1) = SUM(k:1; c00061(i, j, k) * c00116(i, k) * c00131(i, j, k)) + c00492(i, j)
void s00652(frame::formula_context& ctx) {
  run_formula(s00652_id, ctx, [](frame::eval&) {
    const bought b;
    const auto c492 = view_of(coef::c00492);
    fill(615, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return b(i, j, k); }) + w64(c492(i, j))); });
  });
}
// c00616(i:2, j:1) = SUM(k:1; c00061(i, j, k) * c00116(i, k) * c00131(i, j, k)) + c00498(i, j)
void s00653(frame::formula_context& ctx) {
  run_formula(s00653_id, ctx, [](frame::eval&) {
    const bought b;
    const auto c498 = view_of(coef::c00498);
    fill(616, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return b(i, j, k); }) + w64(c498(i, j))); });
  });
}
// c00617(i:2, j:1) = -(SUM(k:1; c00027(i, j, k)))
void s00654(frame::formula_context& ctx) {
  run_formula(s00654_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    fill(617, 2, 1, [&](idx i, idx j) { return negated(sum(1, [&](idx k) { return c027(i, j, k); })); });
  });
}
// c00618(i:2, j:1) = SUM(k:1; c00116(i, k) * c00027(i, j, k) * c00131(i, j, k) - c00027(i, j, k)):
// per k the product is added, then the element subtracted.
void s00655(frame::formula_context& ctx) {
  run_formula(s00655_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const auto c116 = c00116();
    const auto c131 = c00131();
    fill(618, 2, 1, [&](idx i, idx j) {
      frame::sum64 total;
      for (idx k = 1; k <= size(1); ++k) {
        total.add(c116(i, k) * c027(i, j, k) * c131(i, j, k));
        total.sub(c027(i, j, k));
      }
      return total.stored();
    });
  });
}
// c00619(i:2, j:1) = SUM(k:1; -c00027(i, j, k))
void s00656(frame::formula_context& ctx) {
  run_formula(s00656_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    fill(619, 2, 1, [&](idx i, idx j) { return stored(sum_minus(1, [&](idx k) { return c027(i, j, k); })); });
  });
}
// c00620(i:2, j:1) = SUM(k:1; c00027(i, j, k) * c00116(i, k) * c00131(i, j, k))
void s00657(frame::formula_context& ctx) {
  run_formula(s00657_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const auto c116 = c00116();
    const auto c131 = c00131();
    fill(620, 2, 1, [&](idx i, idx j) {
      return stored(sum(1, [&](idx k) { return c027(i, j, k) * c116(i, k) * c131(i, j, k); }));
    });
  });
}
// c00621(i:2, j:1) = SUM(k:1; -(c00027(i, j, k) * (1.0 - c00116(i, k) * c00131(i, j, k))))
void s00658(frame::formula_context& ctx) {
  run_formula(s00658_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const auto c116 = c00116();
    const auto c131 = c00131();
    fill(621, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(1, [&](idx k) { return c027(i, j, k) * (one - c116(i, k) * c131(i, j, k)); }));
    });
  });
}
// c00622(i:2, j:1) = SUM(k:1; -(c00160(i, k) * c00597(i, k) * c00028(i, j, k) * c00116(i, k) * c00131(i, j, k)))
void s00659(frame::formula_context& ctx) {
  run_formula(s00659_id, ctx, [](frame::eval&) {
    const auto c028 = view_of(coef::c00028);
    const auto c116 = c00116();
    const auto c131 = c00131();
    const auto c160 = view_of(coef::c00160);
    const auto c597 = view_of(coef::c00597);
    fill(622, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(1, [&](idx k) { return c160(i, k) * c597(i, k) * c028(i, j, k) * c116(i, k) * c131(i, j, k); }));
    });
  });
}

namespace {
// SUM(k:1; f(j) * c00061(i, j, k) * c00116(i, k) * c00131(i, j, k) - f(j) * c00027(i, j, k)):
// two parts per k, the first added, the second subtracted.
double bought_less_sold(const bought& b, const percent& f, const A3& c027, idx i, idx j) {
  frame::sum64 total;
  for (idx k = 1; k <= size(1); ++k) {
    total.add(b(f(j), i, j, k));
    total.sub(f(j) * c027(i, j, k));
  }
  return total.value();
}
}  // namespace

// c00623(i:2, j:1) = SUM(k:1; f(j) * c00061(i, j, k) * c00116(i, k) * c00131(i, j, k) - f(j) * c00027(i, j, k))
//                  + c00445(i, j),   f(j) = c00198(j) * 0.01
void s00660(frame::formula_context& ctx) {
  run_formula(s00660_id, ctx, [](frame::eval&) {
    const percent f;
    const bought b;
    const auto c027 = c00027();
    const auto c445 = view_of(coef::c00445);
    fill(623, 2, 1, [&](idx i, idx j) { return stored(bought_less_sold(b, f, c027, i, j) + w64(c445(i, j))); });
  });
}
// c00624(i:2, j:1): as C00623 without c00445.
void s00661(frame::formula_context& ctx) {
  run_formula(s00661_id, ctx, [](frame::eval&) {
    const percent f;
    const bought b;
    const auto c027 = c00027();
    fill(624, 2, 1, [&](idx i, idx j) { return stored(bought_less_sold(b, f, c027, i, j)); });
  });
}
// c00625(i:2, j:1) = SUM(k:1; f(j) * c00061(i, j, k) * c00116(i, k) * c00131(i, j, k))
void s00662(frame::formula_context& ctx) {
  run_formula(s00662_id, ctx, [](frame::eval&) {
    const percent f;
    const bought b;
    fill(625, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return b(f(j), i, j, k); })); });
  });
}
// c00626(i:2, j:1) = SUM(k:1; f(j) * c00061(i, j, k) * c00116(i, k) * c00131(i, j, k))
//                  + (f(j) * c00046(i, j) * c00071(i, j) + c00433(i, j)), the last term one binary32 value
void s00663(frame::formula_context& ctx) {
  run_formula(s00663_id, ctx, [](frame::eval&) {
    const percent f;
    const bought b;
    const auto c046 = view_of(coef::c00046);
    const auto c071 = view_of(coef::c00071);
    const auto c433 = view_of(coef::c00433);
    fill(626, 2, 1, [&](idx i, idx j) {
      const double s = sum(1, [&](idx k) { return b(f(j), i, j, k); });
      return stored(s + w64(f(j) * c046(i, j) * c071(i, j) + c433(i, j)));
    });
  });
}
// c00627(i:2, j:1) = -(f(j) * SUM(k:1; c00027(i, j, k)))
void s00664(frame::formula_context& ctx) {
  run_formula(s00664_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c027 = c00027();
    fill(627, 2, 1, [&](idx i, idx j) { return negated(times(f(j), sum(1, [&](idx k) { return c027(i, j, k); }))); });
  });
}
// c00628(i:1) = -(f(i) * (SUM(k:1; SUM(m:2; -c00027(m, i, k))) + SUM(k:3; -c00030(k, i))
//                        - SUM(k:1; SUM(m:2; -c00027(m, k, i))) - SUM(k:3; -c00199(k, i))))
// The four sums formed apart, the bracket left to right in binary64.
void s00665(frame::formula_context& ctx) {
  run_formula(s00665_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c027 = c00027();
    const auto c030 = view_of(coef::c00030);
    const auto c199 = view_of(coef::c00199);
    fill(628, 1, [&](idx i) {
      const double s1 = sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return c027(m, i, k); }); });
      const double s2 = sum_minus(3, [&](idx k) { return c030(k, i); });
      const double s3 = sum(1, [&](idx k) { return sum_minus(2, [&](idx m) { return c027(m, k, i); }); });
      const double s4 = sum_minus(3, [&](idx k) { return c199(k, i); });
      return negated(times(f(i), s1 + s2 - s3 - s4));
    });
  });
}
// c00629(i:46, j:45) = -(SUM(k:1; c00291(i, j, k)))
void s00666(frame::formula_context& ctx) {
  run_formula(s00666_id, ctx, [](frame::eval&) {
    const auto c291 = c00291();
    fill(629, 46, 45, [&](idx i, idx j) { return negated(sum(1, [&](idx k) { return c291(i, j, k); })); });
  });
}
// c00630(i:46, j:45) = SUM(k:1; c00291(i, j, k) * c00116(map91(i), k) * c00131(map91(i), map90(j), k))
void s00667(frame::formula_context& ctx) {
  run_formula(s00667_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c131 = c00131();
    const auto c291 = c00291();
    fill(630, 46, 45, [&](idx i, idx j) {
      return stored(sum(1, [&](idx k) { return c291(i, j, k) * c116(in2(i), k) * c131(in2(i), in1(j), k); }));
    });
  });
}
// c00631(i:46, j:45) = SUM(k:1; c00292(map91(i), map90(j), k))
void s00668(frame::formula_context& ctx) {
  run_formula(s00668_id, ctx, [](frame::eval&) {
    const auto c292 = c00292();
    fill(631, 46, 45, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return c292(in2(i), in1(j), k); })); });
  });
}
// c00632 = SUM(k:1; SUM(m:45; SUM(n:46; -c00292(map91(n), map90(m), k)))), one value stored in every run.
void s00669(frame::formula_context& ctx) {
  run_formula(s00669_id, ctx, [](frame::eval&) {
    const auto c292 = c00292();
    frame::scalar_coefficient(632) = stored(sum(1, [&](idx k) {
      return sum(45, [&](idx m) { return sum_minus(46, [&](idx n) { return c292(in2(n), in1(m), k); }); });
    }));
  });
}
// c00633(i:46, j:45) = SUM(k:1; -(c00293(map91(i), map90(j), k) * c00116(map91(i), k) * c00131(map91(i), map90(j), k)))
void s00670(frame::formula_context& ctx) {
  run_formula(s00670_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c131 = c00131();
    const auto c293 = view_of(coef::c00293);
    fill(633, 46, 45, [&](idx i, idx j) {
      return stored(sum_minus(1, [&](idx k) { return c293(in2(i), in1(j), k) * c116(in2(i), k) * c131(in2(i), in1(j), k); }));
    });
  });
}

namespace {
// Over (i:2, j:2, l:1): SUM(k:5; margin(x(i, k, l)) * c00076(j, k, l) * w(j, k, l))
// with the margin c00072 * x - x * c00074 in binary32 and w either
// 1.0 - c00081 (binary32) or c00081.
void margin_times_use(std::int32_t out_csno, const A3& x, bool untaxed) {
  const margins mg;
  const auto c076 = c00076();
  const auto c081 = c00081();
  fill(out_csno, 2, 2, 1, [&](idx i, idx j, idx l) {
    return stored(sum(5, [&](idx k) {
      const float w = untaxed ? one - c081(j, k, l) : c081(j, k, l);
      return mg(x(i, k, l), k, l) * c076(j, k, l) * w;
    }));
  });
}
}  // namespace

// c00634(i:2, j:2, l:1) = SUM(k:5; (c00072(k, l) * c00112(i, k, l) - c00112(i, k, l) * c00074(k, l))
//                                  * c00076(j, k, l) * (1.0 - c00081(j, k, l)))
void s00671(frame::formula_context& ctx) {
  run_formula(s00671_id, ctx, [](frame::eval&) { margin_times_use(634, c00112(), true); });
}
// c00635(i:2, j:2, l:1): as C00634 with c00081(j, k, l) in place of 1.0 - c00081(j, k, l).
void s00672(frame::formula_context& ctx) {
  run_formula(s00672_id, ctx, [](frame::eval&) { margin_times_use(635, c00112(), false); });
}
// c00636(i:2, j:2, l:1) = SUM(k:5; -((c00072(k, l) * c00112(i, k, l) - c00112(i, k, l) * c00074(k, l)) * c00076(j, k, l)))
void s00673(frame::formula_context& ctx) {
  run_formula(s00673_id, ctx, [](frame::eval&) {
    const margins mg;
    const auto c076 = c00076();
    const auto c112 = c00112();
    fill(636, 2, 2, 1, [&](idx i, idx j, idx l) {
      return stored(sum_minus(5, [&](idx k) { return mg(c112(i, k, l), k, l) * c076(j, k, l); }));
    });
  });
}
// c00637(i:2, j:1) = SUM(k:5; -((c00072(k, j) * c00112(i, k, j) - c00112(i, k, j) * c00074(k, j)) * c00382(k, j)))
//                  + c00414(i, j)
void s00674(frame::formula_context& ctx) {
  run_formula(s00674_id, ctx, [](frame::eval&) {
    const margins mg;
    const auto c112 = c00112();
    const auto c382 = view_of(coef::c00382);
    const auto c414 = view_of(coef::c00414);
    fill(637, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(5, [&](idx k) { return mg(c112(i, k, j), k, j) * c382(k, j); }) + w64(c414(i, j)));
    });
  });
}
// c00638(i:2, j:2, l:1): as C00634 with c00133 in place of c00112.
void s00675(frame::formula_context& ctx) {
  run_formula(s00675_id, ctx, [](frame::eval&) { margin_times_use(638, c00133(), true); });
}
// c00639(i:2, j:2, l:1): as C00635 with c00133 in place of c00112.
void s00676(frame::formula_context& ctx) {
  run_formula(s00676_id, ctx, [](frame::eval&) { margin_times_use(639, c00133(), false); });
}

namespace {
constexpr frame::formula_step m00033_step_list[] = {
    frame::formula(2308, "s00652", &s00652, "C00615"),
    frame::formula(2310, "s00653", &s00653, "C00616"),
    frame::formula(2312, "s00654", &s00654, "C00617"),
    frame::formula(2314, "s00655", &s00655, "C00618"),
    frame::formula(2316, "s00656", &s00656, "C00619"),
    frame::formula(2318, "s00657", &s00657, "C00620"),
    frame::formula(2320, "s00658", &s00658, "C00621"),
    frame::formula(2322, "s00659", &s00659, "C00622"),
    frame::formula(2324, "s00660", &s00660, "C00623"),
    frame::formula(2326, "s00661", &s00661, "C00624"),
    frame::formula(2328, "s00662", &s00662, "C00625"),
    frame::formula(2330, "s00663", &s00663, "C00626"),
    frame::formula(2332, "s00664", &s00664, "C00627"),
    frame::formula(2334, "s00665", &s00665, "C00628"),
    frame::formula(2336, "s00666", &s00666, "C00629"),
    frame::formula(2338, "s00667", &s00667, "C00630"),
    frame::formula(2340, "s00668", &s00668, "C00631"),
    frame::formula(2342, "s00669", &s00669, "C00632"),
    frame::formula(2344, "s00670", &s00670, "C00633"),
    frame::formula(2346, "s00671", &s00671, "C00634"),
    frame::formula(2348, "s00672", &s00672, "C00635"),
    frame::formula(2350, "s00673", &s00673, "C00636"),
    frame::formula(2352, "s00674", &s00674, "C00637"),
    frame::formula(2354, "s00675", &s00675, "C00638"),
    frame::formula(2356, "s00676", &s00676, "C00639"),
};
constexpr frame::routine_info m00033_routine_list[] = {
    {.name = "s00652", .id = &s00652_id, .run = &s00652, .csno = 615, .rules = rules},
    {.name = "s00653", .id = &s00653_id, .run = &s00653, .csno = 616, .rules = rules},
    {.name = "s00654", .id = &s00654_id, .run = &s00654, .csno = 617, .rules = rules},
    {.name = "s00655", .id = &s00655_id, .run = &s00655, .csno = 618, .rules = rules},
    {.name = "s00656", .id = &s00656_id, .run = &s00656, .csno = 619, .rules = rules},
    {.name = "s00657", .id = &s00657_id, .run = &s00657, .csno = 620, .rules = rules},
    {.name = "s00658", .id = &s00658_id, .run = &s00658, .csno = 621, .rules = rules},
    {.name = "s00659", .id = &s00659_id, .run = &s00659, .csno = 622, .rules = rules},
    {.name = "s00660", .id = &s00660_id, .run = &s00660, .csno = 623, .rules = rules},
    {.name = "s00661", .id = &s00661_id, .run = &s00661, .csno = 624, .rules = rules},
    {.name = "s00662", .id = &s00662_id, .run = &s00662, .csno = 625, .rules = rules},
    {.name = "s00663", .id = &s00663_id, .run = &s00663, .csno = 626, .rules = rules},
    {.name = "s00664", .id = &s00664_id, .run = &s00664, .csno = 627, .rules = rules},
    {.name = "s00665", .id = &s00665_id, .run = &s00665, .csno = 628, .rules = rules},
    {.name = "s00666", .id = &s00666_id, .run = &s00666, .csno = 629, .rules = rules},
    {.name = "s00667", .id = &s00667_id, .run = &s00667, .csno = 630, .rules = rules},
    {.name = "s00668", .id = &s00668_id, .run = &s00668, .csno = 631, .rules = rules},
    {.name = "s00669", .id = &s00669_id, .run = &s00669, .csno = 632, .rules = rules},
    {.name = "s00670", .id = &s00670_id, .run = &s00670, .csno = 633, .rules = rules},
    {.name = "s00671", .id = &s00671_id, .run = &s00671, .csno = 634, .rules = rules},
    {.name = "s00672", .id = &s00672_id, .run = &s00672, .csno = 635, .rules = rules},
    {.name = "s00673", .id = &s00673_id, .run = &s00673, .csno = 636, .rules = rules},
    {.name = "s00674", .id = &s00674_id, .run = &s00674, .csno = 637, .rules = rules},
    {.name = "s00675", .id = &s00675_id, .run = &s00675, .csno = 638, .rules = rules},
    {.name = "s00676", .id = &s00676_id, .run = &s00676, .csno = 639, .rules = rules},
};
}  // namespace

std::span<const frame::formula_step> m00033_steps() { return m00033_step_list; }
void m00033(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00033_step_list); }

registry_part condensation_m00033() {
  static constexpr frame::block_info blocks[] = {{.name = "m00033", .formula_steps = m00033_step_list, .run = &m00033}};
  return {m00033_routine_list, blocks};
}

}  // namespace voskuv7_dv
