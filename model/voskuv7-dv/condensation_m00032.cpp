// Condensation block m00032: formulas C00590 to C00614 (routines s00627 to
// s00651): sums through the subsets 45 and 46, the reciprocal C00597 (the
// block's only division) and the eight formulas after it that read it,
// and sums over set 5 whose terms hold binary32 brackets. s00634 runs
// before the routines that read C00597.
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
using A4 = frame::view<float, 4>;

A3 c00055() { return view_of(coef::c00055); }
A3 c00056() { return view_of(coef::c00056); }
A2 c00071() { return view_of(coef::c00071); }
A2 c00074() { return view_of(coef::c00074); }
A2 c00160() { return view_of(coef::c00160); }
A3 c00537() { return view_of(coef::c00537); }
A3 c00538() { return view_of(coef::c00538); }
A2 c00539() { return view_of(coef::c00539); }
A2 c00597() { return view_of(coef::c00597); }

// The position in set 13 of an element of set 2.
idx in13(idx x) { return map(14, x); }
}  // namespace

constexpr frame::identity s00627_id = frame::condensation_identity("C00590", 2258, 627);
constexpr frame::identity s00628_id = frame::condensation_identity("C00591", 2260, 628);
constexpr frame::identity s00629_id = frame::condensation_identity("C00592", 2262, 629);
constexpr frame::identity s00630_id = frame::condensation_identity("C00593", 2264, 630);
constexpr frame::identity s00631_id = frame::condensation_identity("C00594", 2266, 631);
constexpr frame::identity s00632_id = frame::condensation_identity("C00595", 2268, 632);
constexpr frame::identity s00633_id = frame::condensation_identity("C00596", 2270, 633);
constexpr frame::identity s00634_id = frame::condensation_identity("C00597", 2272, 634);
constexpr frame::identity s00635_id = frame::condensation_identity("C00598", 2274, 635);
constexpr frame::identity s00636_id = frame::condensation_identity("C00599", 2276, 636);
constexpr frame::identity s00637_id = frame::condensation_identity("C00600", 2278, 637);
constexpr frame::identity s00638_id = frame::condensation_identity("C00601", 2280, 638);
constexpr frame::identity s00639_id = frame::condensation_identity("C00602", 2282, 639);
constexpr frame::identity s00640_id = frame::condensation_identity("C00603", 2284, 640);
constexpr frame::identity s00641_id = frame::condensation_identity("C00604", 2286, 641);
constexpr frame::identity s00642_id = frame::condensation_identity("C00605", 2288, 642);
constexpr frame::identity s00643_id = frame::condensation_identity("C00606", 2290, 643);
constexpr frame::identity s00644_id = frame::condensation_identity("C00607", 2292, 644);
constexpr frame::identity s00645_id = frame::condensation_identity("C00608", 2294, 645);
constexpr frame::identity s00646_id = frame::condensation_identity("C00609", 2296, 646);
constexpr frame::identity s00647_id = frame::condensation_identity("C00610", 2298, 647);
constexpr frame::identity s00648_id = frame::condensation_identity("C00611", 2300, 648);
constexpr frame::identity s00649_id = frame::condensation_identity("C00612", 2302, 649);
constexpr frame::identity s00650_id = frame::condensation_identity("C00613", 2304, 650);
constexpr frame::identity s00651_id = frame::condensation_identity("C00614", 2306, 651);

// c00590(i:3) = SUM(k:1; SUM(m:45; SUM(n:46; c00116(map91(n), k) * c00293(map91(n), map90(m), k)
//                                            * c00132(map91(n), map90(m), k) * c00123(i, map91(n), map90(m), k))))
void s00627(frame::formula_context& ctx) {
  run_formula(s00627_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c123 = view_of(coef::c00123);
    const auto c132 = view_of(coef::c00132);
    const auto c293 = c00293();
    fill(590, 3, [&](idx i) {
      return stored(sum(1, [&](idx k) {
        return sum(45, [&](idx m) {
          return sum(46, [&](idx n) {
            return c116(in2(n), k) * c293(in2(n), in1(m), k) * c132(in2(n), in1(m), k) * c123(i, in2(n), in1(m), k);
          });
        });
      }));
    });
  });
}
// c00591(i:46) = SUM(k:1; SUM(m:45; c00116(map91(i), k) * c00293(map91(i), map90(m), k) * c00375(map91(i), map90(m), k)))
void s00628(frame::formula_context& ctx) {
  run_formula(s00628_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c293 = c00293();
    const auto c375 = c00375();
    fill(591, 46, [&](idx i) {
      return stored(sum(1, [&](idx k) {
        return sum(45, [&](idx m) { return c116(in2(i), k) * c293(in2(i), in1(m), k) * c375(in2(i), in1(m), k); });
      }));
    });
  });
}
// c00592(i:45) = SUM(k:1; SUM(m:46; c00116(map91(m), k) * c00293(map91(m), map90(i), k) * c00375(map91(m), map90(i), k)))
void s00629(frame::formula_context& ctx) {
  run_formula(s00629_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c293 = c00293();
    const auto c375 = c00375();
    fill(592, 45, [&](idx i) {
      return stored(sum(1, [&](idx k) {
        return sum(46, [&](idx m) { return c116(in2(m), k) * c293(in2(m), in1(i), k) * c375(in2(m), in1(i), k); });
      }));
    });
  });
}
// c00593(i:1) = SUM(k:45; SUM(m:46; c00116(map91(m), i) * c00293(map91(m), map90(k), i) * c00375(map91(m), map90(k), i)))
void s00630(frame::formula_context& ctx) {
  run_formula(s00630_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c293 = c00293();
    const auto c375 = c00375();
    fill(593, 1, [&](idx i) {
      return stored(sum(45, [&](idx k) {
        return sum(46, [&](idx m) { return c116(in2(m), i) * c293(in2(m), in1(k), i) * c375(in2(m), in1(k), i); });
      }));
    });
  });
}
// c00594(i:46, j:1) = SUM(k:45; -(c00116(map91(i), j) * c00293(map91(i), map90(k), j)))
void s00631(frame::formula_context& ctx) {
  run_formula(s00631_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c293 = c00293();
    fill(594, 46, 1, [&](idx i, idx j) {
      return stored(sum_minus(45, [&](idx k) { return c116(in2(i), j) * c293(in2(i), in1(k), j); }));
    });
  });
}
// c00595 = SUM(k:1; SUM(m:45; SUM(n:46; -c00293(map91(n), map90(m), k)))), one value stored in every run.
void s00632(frame::formula_context& ctx) {
  run_formula(s00632_id, ctx, [](frame::eval&) {
    const auto c293 = c00293();
    frame::scalar_coefficient(595) = stored(sum(1, [&](idx k) {
      return sum(45, [&](idx m) { return sum_minus(46, [&](idx n) { return c293(in2(n), in1(m), k); }); });
    }));
  });
}
// c00596(i:1) = -(SUM(k:2; -(c00174(k, i) - c00178(k, i)))): the difference in binary32.
void s00633(frame::formula_context& ctx) {
  run_formula(s00633_id, ctx, [](frame::eval&) {
    const auto c174 = view_of(coef::c00174);
    const auto c178 = view_of(coef::c00178);
    fill(596, 1, [&](idx i) { return negated(sum_minus(2, [&](idx k) { return c174(k, i) - c178(k, i); })); });
  });
}
// c00597(i:2, j:1) = -1.0 / c00160(i, j): the binary64 -1.0 over the divisor
// widened, rounded once. A zero divisor (+0.0 or -0.0, tested in binary32)
// stores 1.0 and is a division by zero (2) recorded with indices "c" and "d";
// a NaN divisor divides. The rounded quotient is stored itself (it does
// not join a +0.0 total), so +infinity gives -0.0 and -infinity +0.0.
void s00634(frame::formula_context& ctx) {
  frame::run_formula(s00634_id, ctx, [&](frame::eval& ev) {
    const auto c160 = view_of(coef::c00160);
    const auto c597 = view_of(coef::c00597);
    for (std::int32_t j = 1; j <= frame::size(1); ++j)
      for (std::int32_t i = 1; i <= frame::size(2); ++i)
        c597(i, j) = frame::r32(ev.quotient(-1.0, c160(i, j), frame::no_default, 1,
                                            [&] { return frame::where{{"c", i, 2}, {"d", j, 1}}; }));
  });
}
// c00598(i:3, j:1) = -(SUM(k:2; c00160(k, j) * c00597(k, j) * c00537(i, k, j)))
void s00635(frame::formula_context& ctx) {
  run_formula(s00635_id, ctx, [](frame::eval&) {
    const auto c160 = c00160();
    const auto c597 = c00597();
    const auto c537 = c00537();
    fill(598, 3, 1, [&](idx i, idx j) {
      return negated(sum(2, [&](idx k) { return c160(k, j) * c597(k, j) * c537(i, k, j); }));
    });
  });
}
// c00599(i:3, j:1) = -(SUM(k:2; c00160(k, j) * c00597(k, j) * c00538(i, k, j)))
void s00636(frame::formula_context& ctx) {
  run_formula(s00636_id, ctx, [](frame::eval&) {
    const auto c160 = c00160();
    const auto c597 = c00597();
    const auto c538 = c00538();
    fill(599, 3, 1, [&](idx i, idx j) {
      return negated(sum(2, [&](idx k) { return c160(k, j) * c597(k, j) * c538(i, k, j); }));
    });
  });
}
// c00600(i:1, j:1) = -(SUM(k:2; -(c00160(k, j) * c00597(k, j) * c00028(k, i, j) * c00116(k, j) * c00375(k, i, j))))
void s00637(frame::formula_context& ctx) {
  run_formula(s00637_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const auto c116 = c00116();
    const auto c160 = c00160();
    const auto c375 = c00375();
    const auto c597 = c00597();
    fill(600, 1, 1, [&](idx i, idx j) {
      return negated(sum_minus(2, [&](idx k) { return c160(k, j) * c597(k, j) * c028(k, i, j) * c116(k, j) * c375(k, i, j); }));
    });
  });
}
// c00601(i:1) = -(SUM(k:2; c00160(k, i) * c00597(k, i) * c00539(k, i)))
void s00638(frame::formula_context& ctx) {
  run_formula(s00638_id, ctx, [](frame::eval&) {
    const auto c160 = c00160();
    const auto c539 = c00539();
    const auto c597 = c00597();
    fill(601, 1, [&](idx i) { return negated(sum(2, [&](idx k) { return c160(k, i) * c597(k, i) * c539(k, i); })); });
  });
}
// c00602(i:3, j:2) = -(SUM(k:1; c00160(j, k) * c00597(j, k) * c00537(i, j, k)))
void s00639(frame::formula_context& ctx) {
  run_formula(s00639_id, ctx, [](frame::eval&) {
    const auto c160 = c00160();
    const auto c537 = c00537();
    const auto c597 = c00597();
    fill(602, 3, 2, [&](idx i, idx j) {
      return negated(sum(1, [&](idx k) { return c160(j, k) * c597(j, k) * c537(i, j, k); }));
    });
  });
}
// c00603(i:3, j:2) = -(SUM(k:1; c00160(j, k) * c00597(j, k) * c00538(i, j, k)))
void s00640(frame::formula_context& ctx) {
  run_formula(s00640_id, ctx, [](frame::eval&) {
    const auto c160 = c00160();
    const auto c538 = c00538();
    const auto c597 = c00597();
    fill(603, 3, 2, [&](idx i, idx j) {
      return negated(sum(1, [&](idx k) { return c160(j, k) * c597(j, k) * c538(i, j, k); }));
    });
  });
}
// c00604(i:2) = -(SUM(k:1; c00160(i, k) * c00597(i, k) * c00539(i, k)))
void s00641(frame::formula_context& ctx) {
  run_formula(s00641_id, ctx, [](frame::eval&) {
    const auto c160 = c00160();
    const auto c539 = c00539();
    const auto c597 = c00597();
    fill(604, 2, [&](idx i) { return negated(sum(1, [&](idx k) { return c160(i, k) * c597(i, k) * c539(i, k); })); });
  });
}
// c00605(i:2, j:1) = -(SUM(k:1; -(c00160(i, k) * c00597(i, k) * c00028(i, j, k) * c00116(i, k) * c00375(i, j, k))))
void s00642(frame::formula_context& ctx) {
  run_formula(s00642_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const auto c116 = c00116();
    const auto c160 = c00160();
    const auto c375 = c00375();
    const auto c597 = c00597();
    fill(605, 2, 1, [&](idx i, idx j) {
      return negated(sum_minus(1, [&](idx k) { return c160(i, k) * c597(i, k) * c028(i, j, k) * c116(i, k) * c375(i, j, k); }));
    });
  });
}
// c00606(i:2, j:1) = SUM(k:5; c00112(i, k, j) * c00071(i, j) - c00112(i, k, j) * (c00071(i, j) - c00074(k, j)) * c00081(i, k, j))
//                  + c00071(i, j) * c00113(i, j)
// Two terms per k, each entering the total on its own; the bracket is binary32.
void s00643(frame::formula_context& ctx) {
  run_formula(s00643_id, ctx, [](frame::eval&) {
    const auto c071 = c00071();
    const auto c074 = c00074();
    const auto c081 = c00081();
    const auto c112 = view_of(coef::c00112);
    const auto c113 = view_of(coef::c00113);
    fill(606, 2, 1, [&](idx i, idx j) {
      frame::sum64 total;
      for (idx k = 1; k <= size(5); ++k) {
        total.add(c112(i, k, j) * c071(i, j));
        total.sub(c112(i, k, j) * (c071(i, j) - c074(k, j)) * c081(i, k, j));
      }
      total.add(c071(i, j) * c113(i, j));
      return total.stored();
    });
  });
}
// c00607(i:2, j:1) = SUM(k:5; (c00074(k, j) * c00133(i, k, j) - c00133(i, k, j) * c00071(i, j)) * c00081(i, k, j))
void s00644(frame::formula_context& ctx) {
  run_formula(s00644_id, ctx, [](frame::eval&) {
    const auto c071 = c00071();
    const auto c074 = c00074();
    const auto c081 = c00081();
    const auto c133 = view_of(coef::c00133);
    fill(607, 2, 1, [&](idx i, idx j) {
      return stored(sum(5, [&](idx k) {
        return (c074(k, j) * c133(i, k, j) - c133(i, k, j) * c071(i, j)) * c081(i, k, j);
      }));
    });
  });
}
// c00608(i:2, j:1) = SUM(k:5; c00056(i, k, j) * c00071(i, j)
//                    + (-(c00056(i, k, j) * (c00071(i, j) - c00074(k, j))) - c00055(i, k, j) * c00071(i, j)
//                       + c00055(i, k, j) * c00074(k, j)) * c00081(i, k, j)) + c00367(i, j)
// Two terms per k; the bracket is one binary32 value, left to right.
void s00645(frame::formula_context& ctx) {
  run_formula(s00645_id, ctx, [](frame::eval&) {
    const auto c055 = c00055();
    const auto c056 = c00056();
    const auto c071 = c00071();
    const auto c074 = c00074();
    const auto c081 = c00081();
    const auto c367 = view_of(coef::c00367);
    fill(608, 2, 1, [&](idx i, idx j) {
      frame::sum64 total;
      for (idx k = 1; k <= size(5); ++k) {
        total.add(c056(i, k, j) * c071(i, j));
        const float bracket =
            -(c056(i, k, j) * (c071(i, j) - c074(k, j))) - c055(i, k, j) * c071(i, j) + c055(i, k, j) * c074(k, j);
        total.add(bracket * c081(i, k, j));
      }
      total.add(c367(i, j));
      return total.stored();
    });
  });
}
// c00609(i:2, j:1) = SUM(k:5; -((1.0 - c00074(k, j)) * c00031(map14(i), k, j) * c00081(i, k, j)))
void s00646(frame::formula_context& ctx) {
  run_formula(s00646_id, ctx, [](frame::eval&) {
    const auto c031 = c00031();
    const auto c074 = c00074();
    const auto c081 = c00081();
    fill(609, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(5, [&](idx k) { return (one - c074(k, j)) * c031(in13(i), k, j) * c081(i, k, j); }));
    });
  });
}
// c00610(i:2, j:1) = SUM(k:5; -(c00031(map14(i), k, j) * c00081(i, k, j)))
void s00647(frame::formula_context& ctx) {
  run_formula(s00647_id, ctx, [](frame::eval&) {
    const auto c031 = c00031();
    const auto c081 = c00081();
    fill(610, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(5, [&](idx k) { return c031(in13(i), k, j) * c081(i, k, j); }));
    });
  });
}
// c00611(i:2, j:1) = SUM(k:5; c00031(map14(i), k, j) * c00074(k, j) * c00081(i, k, j))
void s00648(frame::formula_context& ctx) {
  run_formula(s00648_id, ctx, [](frame::eval&) {
    const auto c031 = c00031();
    const auto c074 = c00074();
    const auto c081 = c00081();
    fill(611, 2, 1, [&](idx i, idx j) {
      return stored(sum(5, [&](idx k) { return c031(in13(i), k, j) * c074(k, j) * c081(i, k, j); }));
    });
  });
}
// c00612(i:2, j:1) = SUM(k:5; f(j) * c00056(i, k, j) * c00071(i, j)
//                    + (-(f(j) * c00056(i, k, j) * (c00071(i, j) - c00074(k, j))) - f(j) * c00055(i, k, j) * c00071(i, j)
//                       + f(j) * c00055(i, k, j) * c00074(k, j)) * c00081(i, k, j))
//                  + (f(j) * c00050(i, j) * c00071(i, j) + c00541(i, j)),   f(j) = c00198(j) * 0.01
// As C00608; the last term is one binary32 value.
void s00649(frame::formula_context& ctx) {
  run_formula(s00649_id, ctx, [](frame::eval&) {
    const percent f;
    const auto c050 = view_of(coef::c00050);
    const auto c055 = c00055();
    const auto c056 = c00056();
    const auto c071 = c00071();
    const auto c074 = c00074();
    const auto c081 = c00081();
    const auto c541 = view_of(coef::c00541);
    fill(612, 2, 1, [&](idx i, idx j) {
      const float fj = f(j);
      frame::sum64 total;
      for (idx k = 1; k <= size(5); ++k) {
        total.add(fj * c056(i, k, j) * c071(i, j));
        const float bracket = -(fj * c056(i, k, j) * (c071(i, j) - c074(k, j))) - fj * c055(i, k, j) * c071(i, j) +
                              fj * c055(i, k, j) * c074(k, j);
        total.add(bracket * c081(i, k, j));
      }
      total.add(fj * c050(i, j) * c071(i, j) + c541(i, j));
      return total.stored();
    });
  });
}
// c00613(i:3, j:2, l:1) = SUM(k:1; c00127(i, j, l, k) * c00116(j, k) * c00131(j, l, k))
void s00650(frame::formula_context& ctx) {
  run_formula(s00650_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c127 = view_of(coef::c00127);
    const auto c131 = c00131();
    fill(613, 3, 2, 1, [&](idx i, idx j, idx l) {
      return stored(sum(1, [&](idx k) { return c127(i, j, l, k) * c116(j, k) * c131(j, l, k); }));
    });
  });
}
// c00614(i:2, j:1) = SUM(k:1; c00139(i, j, k) * c00116(i, k) * c00131(i, j, k))
void s00651(frame::formula_context& ctx) {
  run_formula(s00651_id, ctx, [](frame::eval&) {
    const auto c116 = c00116();
    const auto c131 = c00131();
    const auto c139 = view_of(coef::c00139);
    fill(614, 2, 1, [&](idx i, idx j) {
      return stored(sum(1, [&](idx k) { return c139(i, j, k) * c116(i, k) * c131(i, j, k); }));
    });
  });
}

namespace {
constexpr frame::formula_step m00032_step_list[] = {
    frame::formula(2258, "s00627", &s00627, "C00590"),
    frame::formula(2260, "s00628", &s00628, "C00591"),
    frame::formula(2262, "s00629", &s00629, "C00592"),
    frame::formula(2264, "s00630", &s00630, "C00593"),
    frame::formula(2266, "s00631", &s00631, "C00594"),
    frame::formula(2268, "s00632", &s00632, "C00595"),
    frame::formula(2270, "s00633", &s00633, "C00596"),
    frame::formula(2272, "s00634", &s00634, "C00597"),
    frame::formula(2274, "s00635", &s00635, "C00598"),
    frame::formula(2276, "s00636", &s00636, "C00599"),
    frame::formula(2278, "s00637", &s00637, "C00600"),
    frame::formula(2280, "s00638", &s00638, "C00601"),
    frame::formula(2282, "s00639", &s00639, "C00602"),
    frame::formula(2284, "s00640", &s00640, "C00603"),
    frame::formula(2286, "s00641", &s00641, "C00604"),
    frame::formula(2288, "s00642", &s00642, "C00605"),
    frame::formula(2290, "s00643", &s00643, "C00606"),
    frame::formula(2292, "s00644", &s00644, "C00607"),
    frame::formula(2294, "s00645", &s00645, "C00608"),
    frame::formula(2296, "s00646", &s00646, "C00609"),
    frame::formula(2298, "s00647", &s00647, "C00610"),
    frame::formula(2300, "s00648", &s00648, "C00611"),
    frame::formula(2302, "s00649", &s00649, "C00612"),
    frame::formula(2304, "s00650", &s00650, "C00613"),
    frame::formula(2306, "s00651", &s00651, "C00614"),
};
constexpr frame::routine_info m00032_routine_list[] = {
    {.name = "s00627", .id = &s00627_id, .run = &s00627, .csno = 590, .rules = rules},
    {.name = "s00628", .id = &s00628_id, .run = &s00628, .csno = 591, .rules = rules},
    {.name = "s00629", .id = &s00629_id, .run = &s00629, .csno = 592, .rules = rules},
    {.name = "s00630", .id = &s00630_id, .run = &s00630, .csno = 593, .rules = rules},
    {.name = "s00631", .id = &s00631_id, .run = &s00631, .csno = 594, .rules = rules},
    {.name = "s00632", .id = &s00632_id, .run = &s00632, .csno = 595, .rules = rules},
    {.name = "s00633", .id = &s00633_id, .run = &s00633, .csno = 596, .rules = rules},
    {.name = "s00634", .id = &s00634_id, .run = &s00634, .csno = 597, .divisions = 1, .rules = rules},
    {.name = "s00635", .id = &s00635_id, .run = &s00635, .csno = 598, .rules = rules},
    {.name = "s00636", .id = &s00636_id, .run = &s00636, .csno = 599, .rules = rules},
    {.name = "s00637", .id = &s00637_id, .run = &s00637, .csno = 600, .rules = rules},
    {.name = "s00638", .id = &s00638_id, .run = &s00638, .csno = 601, .rules = rules},
    {.name = "s00639", .id = &s00639_id, .run = &s00639, .csno = 602, .rules = rules},
    {.name = "s00640", .id = &s00640_id, .run = &s00640, .csno = 603, .rules = rules},
    {.name = "s00641", .id = &s00641_id, .run = &s00641, .csno = 604, .rules = rules},
    {.name = "s00642", .id = &s00642_id, .run = &s00642, .csno = 605, .rules = rules},
    {.name = "s00643", .id = &s00643_id, .run = &s00643, .csno = 606, .rules = rules},
    {.name = "s00644", .id = &s00644_id, .run = &s00644, .csno = 607, .rules = rules},
    {.name = "s00645", .id = &s00645_id, .run = &s00645, .csno = 608, .rules = rules},
    {.name = "s00646", .id = &s00646_id, .run = &s00646, .csno = 609, .rules = rules},
    {.name = "s00647", .id = &s00647_id, .run = &s00647, .csno = 610, .rules = rules},
    {.name = "s00648", .id = &s00648_id, .run = &s00648, .csno = 611, .rules = rules},
    {.name = "s00649", .id = &s00649_id, .run = &s00649, .csno = 612, .rules = rules},
    {.name = "s00650", .id = &s00650_id, .run = &s00650, .csno = 613, .rules = rules},
    {.name = "s00651", .id = &s00651_id, .run = &s00651, .csno = 614, .rules = rules},
};
}  // namespace

std::span<const frame::formula_step> m00032_steps() { return m00032_step_list; }
void m00032(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00032_step_list); }

registry_part condensation_m00032() {
  static constexpr frame::block_info blocks[] = {{.name = "m00032", .formula_steps = m00032_step_list, .run = &m00032}};
  return {m00032_routine_list, blocks};
}

}  // namespace voskuv7_dv
