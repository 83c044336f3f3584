// Condensation block m00028: formulas C00490 to C00514 (routines s00527 to
// s00551), sums over sets 1 and 2 of products of shares and tax rates,
// negated after rounding (s00527 to s00535) or followed by a coefficient of
// block m00026 or m00027 that joins the same total. No formula here
// divides; nothing reads a result of this block.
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

A3 c00139() { return view_of(coef::c00139); }

// The share products of a double sum over sets 1 and 2, for (i:3, j:1):
//   by_use:    SUM(k:1; SUM(m:2; [-]x(m, k, j) * c00116(m, j) * c00132(m, k, j) * c00123(i, m, k, j)))
//   by_source: SUM(k:1; SUM(m:2; [-]x(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k)))
// each inner sum from its own +0.0, its products subtracted under `minus`.
struct share_sums {
  A2 c116 = c00116();
  A3 c132 = c00132();
  A4 c123 = c00123();
  double by_use(const A3& x, bool minus, idx i, idx j) const {
    return sum(1, [&](idx k) {
      auto t = [&](idx m) { return x(m, k, j) * c116(m, j) * c132(m, k, j) * c123(i, m, k, j); };
      return minus ? sum_minus(2, t) : sum(2, t);
    });
  }
  double by_source(const A3& x, bool minus, idx i, idx j) const {
    return sum(1, [&](idx k) {
      auto t = [&](idx m) { return x(m, j, k) * c116(m, k) * c132(m, j, k) * c123(i, m, j, k); };
      return minus ? sum_minus(2, t) : sum(2, t);
    });
  }
};
}  // namespace

constexpr frame::identity s00527_id = frame::condensation_identity("C00490", 2058, 527);
constexpr frame::identity s00528_id = frame::condensation_identity("C00491", 2060, 528);
constexpr frame::identity s00529_id = frame::condensation_identity("C00492", 2062, 529);
constexpr frame::identity s00530_id = frame::condensation_identity("C00493", 2064, 530);
constexpr frame::identity s00531_id = frame::condensation_identity("C00494", 2066, 531);
constexpr frame::identity s00532_id = frame::condensation_identity("C00495", 2068, 532);
constexpr frame::identity s00533_id = frame::condensation_identity("C00496", 2070, 533);
constexpr frame::identity s00534_id = frame::condensation_identity("C00497", 2072, 534);
constexpr frame::identity s00535_id = frame::condensation_identity("C00498", 2074, 535);
constexpr frame::identity s00536_id = frame::condensation_identity("C00499", 2076, 536);
constexpr frame::identity s00537_id = frame::condensation_identity("C00500", 2078, 537);
constexpr frame::identity s00538_id = frame::condensation_identity("C00501", 2080, 538);
constexpr frame::identity s00539_id = frame::condensation_identity("C00502", 2082, 539);
constexpr frame::identity s00540_id = frame::condensation_identity("C00503", 2084, 540);
constexpr frame::identity s00541_id = frame::condensation_identity("C00504", 2086, 541);
constexpr frame::identity s00542_id = frame::condensation_identity("C00505", 2088, 542);
constexpr frame::identity s00543_id = frame::condensation_identity("C00506", 2090, 543);
constexpr frame::identity s00544_id = frame::condensation_identity("C00507", 2092, 544);
constexpr frame::identity s00545_id = frame::condensation_identity("C00508", 2094, 545);
constexpr frame::identity s00546_id = frame::condensation_identity("C00509", 2096, 546);
constexpr frame::identity s00547_id = frame::condensation_identity("C00510", 2098, 547);
constexpr frame::identity s00548_id = frame::condensation_identity("C00511", 2100, 548);
constexpr frame::identity s00549_id = frame::condensation_identity("C00512", 2102, 549);
constexpr frame::identity s00550_id = frame::condensation_identity("C00513", 2104, 550);
constexpr frame::identity s00551_id = frame::condensation_identity("C00514", 2106, 551);

// c00490(i:3, j:2, l:1) = -SUM(k:1; c00139(j, l, k) * c00116(j, k) * c00132(j, l, k) * c00123(i, j, l, k))
void s00527(frame::formula_context& ctx) {
  run_formula(s00527_id, ctx, [](frame::eval&) {
    const auto c139 = c00139();
    const auto c116 = c00116();
    const auto c132 = c00132();
    const auto c123 = c00123();
    fill(490, 3, 2, 1, [&](idx i, idx j, idx l) {
      return negated(sum(1, [&](idx k) { return c139(j, l, k) * c116(j, k) * c132(j, l, k) * c123(i, j, l, k); }));
    });
  });
}
// c00491(i:2, j:1) = -SUM(k:1; c00139(i, j, k) * c00116(i, k) * c00375(i, j, k))
void s00528(frame::formula_context& ctx) {
  run_formula(s00528_id, ctx, [](frame::eval&) {
    const auto c139 = c00139();
    const auto c116 = c00116();
    const auto c375 = c00375();
    fill(491, 2, 1, [&](idx i, idx j) {
      return negated(sum(1, [&](idx k) { return c139(i, j, k) * c116(i, k) * c375(i, j, k); }));
    });
  });
}
// c00492(i:2, j:1) = -SUM(k:1; c00061(i, j, k))
void s00529(frame::formula_context& ctx) {
  run_formula(s00529_id, ctx, [](frame::eval&) {
    const auto c061 = c00061();
    fill(492, 2, 1, [&](idx i, idx j) { return negated(sum(1, [&](idx k) { return c061(i, j, k); })); });
  });
}
// c00493(i:3, j:1) = -SUM(k:1; SUM(m:2; -c00061(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k)))
void s00530(frame::formula_context& ctx) {
  run_formula(s00530_id, ctx, [](frame::eval&) {
    const share_sums sh;
    const auto c061 = c00061();
    fill(493, 3, 1, [&](idx i, idx j) { return negated(sh.by_source(c061, true, i, j)); });
  });
}
// c00494(i:3, j:1) = -SUM(k:1; SUM(m:2; c00061(m, j, k) * c00116(m, k) * c00132(m, j, k) * c00123(i, m, j, k)))
void s00531(frame::formula_context& ctx) {
  run_formula(s00531_id, ctx, [](frame::eval&) {
    const share_sums sh;
    const auto c061 = c00061();
    fill(494, 3, 1, [&](idx i, idx j) { return negated(sh.by_source(c061, false, i, j)); });
  });
}
// c00495(i:2, j:1) = -SUM(k:1; c00061(i, j, k) * c00116(i, k) * c00375(i, j, k))
void s00532(frame::formula_context& ctx) {
  run_formula(s00532_id, ctx, [](frame::eval&) {
    const auto c061 = c00061();
    const auto c116 = c00116();
    const auto c375 = c00375();
    fill(495, 2, 1, [&](idx i, idx j) {
      return negated(sum(1, [&](idx k) { return c061(i, j, k) * c116(i, k) * c375(i, j, k); }));
    });
  });
}
// c00496(i:1) = -SUM(k:1; SUM(m:2; c00061(m, i, k) * c00116(m, k) * c00375(m, i, k)))
void s00533(frame::formula_context& ctx) {
  run_formula(s00533_id, ctx, [](frame::eval&) {
    const auto c061 = c00061();
    const auto c116 = c00116();
    const auto c375 = c00375();
    fill(496, 1, [&](idx i) {
      return negated(sum(1, [&](idx k) {
        return sum(2, [&](idx m) { return c061(m, i, k) * c116(m, k) * c375(m, i, k); });
      }));
    });
  });
}
// c00497(i:1, j:1) = -SUM(k:2; c00061(k, i, j) * c00116(k, j) * c00375(k, i, j))
void s00534(frame::formula_context& ctx) {
  run_formula(s00534_id, ctx, [](frame::eval&) {
    const auto c061 = c00061();
    const auto c116 = c00116();
    const auto c375 = c00375();
    fill(497, 1, 1, [&](idx i, idx j) {
      return negated(sum(2, [&](idx k) { return c061(k, i, j) * c116(k, j) * c375(k, i, j); }));
    });
  });
}
// c00498(i:2, j:1) = -SUM(k:1; c00027(i, j, k))
void s00535(frame::formula_context& ctx) {
  run_formula(s00535_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    fill(498, 2, 1, [&](idx i, idx j) { return negated(sum(1, [&](idx k) { return c027(i, j, k); })); });
  });
}
// c00499(i:2, j:1) = SUM(k:1; -c00063(i, k, j) * c00116(i, j))
void s00536(frame::formula_context& ctx) {
  run_formula(s00536_id, ctx, [](frame::eval&) {
    const auto c063 = c00063();
    const auto c116 = c00116();
    fill(499, 2, 1, [&](idx i, idx j) { return stored(sum_minus(1, [&](idx k) { return c063(i, k, j) * c116(i, j); })); });
  });
}
// c00500(i:2, j:1) = SUM(k:1; -c00063(i, k, j))
void s00537(frame::formula_context& ctx) {
  run_formula(s00537_id, ctx, [](frame::eval&) {
    const auto c063 = c00063();
    fill(500, 2, 1, [&](idx i, idx j) { return stored(sum_minus(1, [&](idx k) { return c063(i, k, j); })); });
  });
}
// c00501(i:2, j:1) = SUM(k:1; c00063(i, k, j))
void s00538(frame::formula_context& ctx) {
  run_formula(s00538_id, ctx, [](frame::eval&) {
    const auto c063 = c00063();
    fill(501, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return c063(i, k, j); })); });
  });
}
// c00502(i:3, j:1) = SUM(k:1; SUM(m:2; c00063(m, k, j) * c00116(m, j) * c00132(m, k, j) * c00123(i, m, k, j))) + c00456(i, j)
void s00539(frame::formula_context& ctx) {
  run_formula(s00539_id, ctx, [](frame::eval&) {
    const share_sums sh;
    const auto c063 = c00063();
    const auto c456 = view_of(coef::c00456);
    fill(502, 3, 1, [&](idx i, idx j) { return stored(sh.by_use(c063, false, i, j) + w64(c456(i, j))); });
  });
}
// c00503(i:3, j:1) = SUM(k:1; SUM(m:2; -c00063(m, k, j) * ...)) + c00457(i, j)
void s00540(frame::formula_context& ctx) {
  run_formula(s00540_id, ctx, [](frame::eval&) {
    const share_sums sh;
    const auto c063 = c00063();
    const auto c457 = view_of(coef::c00457);
    fill(503, 3, 1, [&](idx i, idx j) { return stored(sh.by_use(c063, true, i, j) + w64(c457(i, j))); });
  });
}
// c00504(i:2, j:1) = SUM(k:1; -c00063(i, k, j) * c00116(i, j) * c00375(i, k, j)) + c00458(i, j)
void s00541(frame::formula_context& ctx) {
  run_formula(s00541_id, ctx, [](frame::eval&) {
    const auto c063 = c00063();
    const auto c116 = c00116();
    const auto c375 = c00375();
    const auto c458 = view_of(coef::c00458);
    fill(504, 2, 1, [&](idx i, idx j) {
      return stored(sum_minus(1, [&](idx k) { return c063(i, k, j) * c116(i, j) * c375(i, k, j); }) + w64(c458(i, j)));
    });
  });
}
// c00505(i:1, j:1) = SUM(k:2; -c00063(k, i, j) * c00116(k, j) * c00375(k, i, j)) + c00459(i, j)
void s00542(frame::formula_context& ctx) {
  run_formula(s00542_id, ctx, [](frame::eval&) {
    const auto c063 = c00063();
    const auto c116 = c00116();
    const auto c375 = c00375();
    const auto c459 = view_of(coef::c00459);
    fill(505, 1, 1, [&](idx i, idx j) {
      return stored(sum_minus(2, [&](idx k) { return c063(k, i, j) * c116(k, j) * c375(k, i, j); }) + w64(c459(i, j)));
    });
  });
}
// c00506(i:1) = SUM(k:1; SUM(m:2; -c00063(m, k, i) * c00116(m, i) * c00375(m, k, i))) + c00460(i)
void s00543(frame::formula_context& ctx) {
  run_formula(s00543_id, ctx, [](frame::eval&) {
    const auto c063 = c00063();
    const auto c116 = c00116();
    const auto c375 = c00375();
    const auto c460 = view_of(coef::c00460);
    fill(506, 1, [&](idx i) {
      const double s = sum(1, [&](idx k) {
        return sum_minus(2, [&](idx m) { return c063(m, k, i) * c116(m, i) * c375(m, k, i); });
      });
      return stored(s + w64(c460(i)));
    });
  });
}
// c00507(i:2, j:1) = SUM(k:1; c00063(i, k, j) * c00116(i, j)) + c00461(i, j)
void s00544(frame::formula_context& ctx) {
  run_formula(s00544_id, ctx, [](frame::eval&) {
    const auto c063 = c00063();
    const auto c116 = c00116();
    const auto c461 = view_of(coef::c00461);
    fill(507, 2, 1, [&](idx i, idx j) {
      return stored(sum(1, [&](idx k) { return c063(i, k, j) * c116(i, j); }) + w64(c461(i, j)));
    });
  });
}
// c00508(i:2, j:1) = SUM(k:1; c00028(i, k, j) * c00116(i, j))
void s00545(frame::formula_context& ctx) {
  run_formula(s00545_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    const auto c116 = c00116();
    fill(508, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return c028(i, k, j) * c116(i, j); })); });
  });
}
// c00509(i:2, j:1) = SUM(k:1; c00028(i, k, j))
void s00546(frame::formula_context& ctx) {
  run_formula(s00546_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    fill(509, 2, 1, [&](idx i, idx j) { return stored(sum(1, [&](idx k) { return c028(i, k, j); })); });
  });
}
// c00510(i:2, j:1) = SUM(k:1; -c00028(i, k, j))
void s00547(frame::formula_context& ctx) {
  run_formula(s00547_id, ctx, [](frame::eval&) {
    const auto c028 = c00028();
    fill(510, 2, 1, [&](idx i, idx j) { return stored(sum_minus(1, [&](idx k) { return c028(i, k, j); })); });
  });
}
// c00511(i:3, j:1) = SUM(k:1; SUM(m:2; -c00028(m, k, j) * ...)) + SUM(k:1; SUM(m:2; c00027(m, j, k) * ...)) + c00467(i, j)
void s00548(frame::formula_context& ctx) {
  run_formula(s00548_id, ctx, [](frame::eval&) {
    const share_sums sh;
    const auto c027 = c00027();
    const auto c028 = c00028();
    const auto c467 = view_of(coef::c00467);
    fill(511, 3, 1, [&](idx i, idx j) {
      return stored(sh.by_use(c028, true, i, j) + sh.by_source(c027, false, i, j) + w64(c467(i, j)));
    });
  });
}
// c00512(i:3, j:1) = SUM(k:1; SUM(m:2; c00028(m, k, j) * ...)) + SUM(k:1; SUM(m:2; -c00027(m, j, k) * ...)) + c00468(i, j)
void s00549(frame::formula_context& ctx) {
  run_formula(s00549_id, ctx, [](frame::eval&) {
    const share_sums sh;
    const auto c027 = c00027();
    const auto c028 = c00028();
    const auto c468 = view_of(coef::c00468);
    fill(512, 3, 1, [&](idx i, idx j) {
      return stored(sh.by_use(c028, false, i, j) + sh.by_source(c027, true, i, j) + w64(c468(i, j)));
    });
  });
}
// c00513(i:2, j:1) = SUM(k:1; c00028(i, k, j) * c00116(i, j) * c00375(i, k, j))
//                  + SUM(k:1; -c00027(i, j, k) * c00116(i, k) * c00375(i, j, k)) + c00469(i, j)
void s00550(frame::formula_context& ctx) {
  run_formula(s00550_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const auto c028 = c00028();
    const auto c116 = c00116();
    const auto c375 = c00375();
    const auto c469 = view_of(coef::c00469);
    fill(513, 2, 1, [&](idx i, idx j) {
      const double s1 = sum(1, [&](idx k) { return c028(i, k, j) * c116(i, j) * c375(i, k, j); });
      const double s2 = sum_minus(1, [&](idx k) { return c027(i, j, k) * c116(i, k) * c375(i, j, k); });
      return stored(s1 + s2 + w64(c469(i, j)));
    });
  });
}
// c00514(i:1) = SUM(k:1; SUM(m:2; -c00027(m, i, k) * c00116(m, k) * c00375(m, i, k)))
void s00551(frame::formula_context& ctx) {
  run_formula(s00551_id, ctx, [](frame::eval&) {
    const auto c027 = c00027();
    const auto c116 = c00116();
    const auto c375 = c00375();
    fill(514, 1, [&](idx i) {
      return stored(sum(1, [&](idx k) {
        return sum_minus(2, [&](idx m) { return c027(m, i, k) * c116(m, k) * c375(m, i, k); });
      }));
    });
  });
}

namespace {
constexpr frame::formula_step m00028_step_list[] = {
    frame::formula(2058, "s00527", &s00527, "C00490"),
    frame::formula(2060, "s00528", &s00528, "C00491"),
    frame::formula(2062, "s00529", &s00529, "C00492"),
    frame::formula(2064, "s00530", &s00530, "C00493"),
    frame::formula(2066, "s00531", &s00531, "C00494"),
    frame::formula(2068, "s00532", &s00532, "C00495"),
    frame::formula(2070, "s00533", &s00533, "C00496"),
    frame::formula(2072, "s00534", &s00534, "C00497"),
    frame::formula(2074, "s00535", &s00535, "C00498"),
    frame::formula(2076, "s00536", &s00536, "C00499"),
    frame::formula(2078, "s00537", &s00537, "C00500"),
    frame::formula(2080, "s00538", &s00538, "C00501"),
    frame::formula(2082, "s00539", &s00539, "C00502"),
    frame::formula(2084, "s00540", &s00540, "C00503"),
    frame::formula(2086, "s00541", &s00541, "C00504"),
    frame::formula(2088, "s00542", &s00542, "C00505"),
    frame::formula(2090, "s00543", &s00543, "C00506"),
    frame::formula(2092, "s00544", &s00544, "C00507"),
    frame::formula(2094, "s00545", &s00545, "C00508"),
    frame::formula(2096, "s00546", &s00546, "C00509"),
    frame::formula(2098, "s00547", &s00547, "C00510"),
    frame::formula(2100, "s00548", &s00548, "C00511"),
    frame::formula(2102, "s00549", &s00549, "C00512"),
    frame::formula(2104, "s00550", &s00550, "C00513"),
    frame::formula(2106, "s00551", &s00551, "C00514"),
};
constexpr frame::routine_info m00028_routine_list[] = {
    {.name = "s00527", .id = &s00527_id, .run = &s00527, .csno = 490, .rules = rules},
    {.name = "s00528", .id = &s00528_id, .run = &s00528, .csno = 491, .rules = rules},
    {.name = "s00529", .id = &s00529_id, .run = &s00529, .csno = 492, .rules = rules},
    {.name = "s00530", .id = &s00530_id, .run = &s00530, .csno = 493, .rules = rules},
    {.name = "s00531", .id = &s00531_id, .run = &s00531, .csno = 494, .rules = rules},
    {.name = "s00532", .id = &s00532_id, .run = &s00532, .csno = 495, .rules = rules},
    {.name = "s00533", .id = &s00533_id, .run = &s00533, .csno = 496, .rules = rules},
    {.name = "s00534", .id = &s00534_id, .run = &s00534, .csno = 497, .rules = rules},
    {.name = "s00535", .id = &s00535_id, .run = &s00535, .csno = 498, .rules = rules},
    {.name = "s00536", .id = &s00536_id, .run = &s00536, .csno = 499, .rules = rules},
    {.name = "s00537", .id = &s00537_id, .run = &s00537, .csno = 500, .rules = rules},
    {.name = "s00538", .id = &s00538_id, .run = &s00538, .csno = 501, .rules = rules},
    {.name = "s00539", .id = &s00539_id, .run = &s00539, .csno = 502, .rules = rules},
    {.name = "s00540", .id = &s00540_id, .run = &s00540, .csno = 503, .rules = rules},
    {.name = "s00541", .id = &s00541_id, .run = &s00541, .csno = 504, .rules = rules},
    {.name = "s00542", .id = &s00542_id, .run = &s00542, .csno = 505, .rules = rules},
    {.name = "s00543", .id = &s00543_id, .run = &s00543, .csno = 506, .rules = rules},
    {.name = "s00544", .id = &s00544_id, .run = &s00544, .csno = 507, .rules = rules},
    {.name = "s00545", .id = &s00545_id, .run = &s00545, .csno = 508, .rules = rules},
    {.name = "s00546", .id = &s00546_id, .run = &s00546, .csno = 509, .rules = rules},
    {.name = "s00547", .id = &s00547_id, .run = &s00547, .csno = 510, .rules = rules},
    {.name = "s00548", .id = &s00548_id, .run = &s00548, .csno = 511, .rules = rules},
    {.name = "s00549", .id = &s00549_id, .run = &s00549, .csno = 512, .rules = rules},
    {.name = "s00550", .id = &s00550_id, .run = &s00550, .csno = 513, .rules = rules},
    {.name = "s00551", .id = &s00551_id, .run = &s00551, .csno = 514, .rules = rules},
};
}  // namespace

std::span<const frame::formula_step> m00028_steps() { return m00028_step_list; }
void m00028(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00028_step_list); }

registry_part condensation_m00028() {
  static constexpr frame::block_info blocks[] = {{.name = "m00028", .formula_steps = m00028_step_list, .run = &m00028}};
  return {m00028_routine_list, blocks};
}

}  // namespace voskuv7_dv
