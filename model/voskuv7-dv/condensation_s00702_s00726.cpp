// Condensation formulas C00665 to C00689 (routines s00702 to s00726), run
// by block m00035. Most work through subset maps: c00073 read at the
// set-13 positions of set 6 (map13), elements of sets 14, 15, 17 and 18
// matched through set 6 (map22, map25, map34, map36) or against the set-6
// positions of set 9 (map4), and counts of matching elements as binary64
// weights. Every weighted product is formed for each k, also where the
// count is 0.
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

auto c073() { return view_of(coef::c00073); }
auto c077() { return view_of(coef::c00077); }
auto c080() { return view_of(coef::c00080); }
auto c143() { return view_of(coef::c00143); }
auto c325() { return view_of(coef::c00325); }
auto c326() { return view_of(coef::c00326); }

// SUM(k:6; SUM(m:s; IF(map_ss(m) = k; 1)) * x(k, i, j)) over (i:5, j:1).
template <class X>
void weighted_over_6(std::int32_t out_csno, std::int32_t ss, std::int32_t s, X&& x) {
  const auto out = coefficient<2>(out_csno, {5, 1});
  over(5, 1, [&](idx i, idx j) {
    out(i, j) = stored(sum(6, [&](idx k) { return frame::mul64(count(ss, s, k), w64(x(k, i, j))); }));
  });
}
// SUM(k:6; IF(k = map_ss(j); c080(k, i, l))) over (i:5, j:s, l:1).
void c080_at_map(std::int32_t out_csno, std::int32_t ss, std::int32_t s) {
  const auto a = c080();
  const auto out = coefficient<3>(out_csno, {5, s, 1});
  over(5, s, 1, [&](idx i, idx j, idx l) {
    const idx p = map(ss, j);
    out(i, j, l) = stored(sum_where(6, [&](idx k) { return k == p; }, [&](idx k) { return a(k, i, l); }));
  });
}
// -((c077(k, l) - 1) * c143(i, k, l)): binary32, the sign flipped exactly.
float minus_taxed(const frame::view<float, 2>& a77, const frame::view<float, 3>& a143, idx i, idx k, idx l) {
  return frame::neg32(frame::mul32(frame::sub32(a77(k, l), one), a143(i, k, l)));
}
}  // namespace

// c00665(i:5, j:1) = SUM(k:6; SUM(m:15; IF(map25(m) = k; 1)) * c00073(map13(k), i, j))
constexpr frame::identity s00702_id = frame::condensation_identity("C00665", 2408, 702);
void s00702(frame::formula_context& ctx) {
  run_formula(s00702_id, ctx, [](frame::eval&) {
    const auto a = c073();
    weighted_over_6(665, 25, 15, [&](idx k, idx i, idx j) { return a(map(13, k), i, j); });
  });
}
// c00666(i:5, j:1) = SUM(k:6; c00080(k, i, j))
constexpr frame::identity s00703_id = frame::condensation_identity("C00666", 2410, 703);
void s00703(frame::formula_context& ctx) {
  run_formula(s00703_id, ctx, [](frame::eval&) {
    const auto a = c080();
    const auto out = view_of(coef::c00666);
    over(5, 1, [&](idx i, idx j) { out(i, j) = stored(sum(6, [&](idx k) { return a(k, i, j); })); });
  });
}
// c00667(i:5, j:14, l:1) = SUM(k:6; IF(k = map22(j); c00080(k, i, l)))
constexpr frame::identity s00704_id = frame::condensation_identity("C00667", 2412, 704);
void s00704(frame::formula_context& ctx) {
  run_formula(s00704_id, ctx, [](frame::eval&) { c080_at_map(667, 22, 14); });
}
// c00668(i:5, j:1) = SUM(k:6; SUM(m:14; IF(map22(m) = k; 1)) * c00080(k, i, j))
constexpr frame::identity s00705_id = frame::condensation_identity("C00668", 2414, 705);
void s00705(frame::formula_context& ctx) {
  run_formula(s00705_id, ctx, [](frame::eval&) {
    const auto a = c080();
    weighted_over_6(668, 22, 14, [&](idx k, idx i, idx j) { return a(k, i, j); });
  });
}
// c00669(i:5, j:15, l:1) = SUM(k:6; IF(k = map25(j); c00080(k, i, l)))
constexpr frame::identity s00706_id = frame::condensation_identity("C00669", 2416, 706);
void s00706(frame::formula_context& ctx) {
  run_formula(s00706_id, ctx, [](frame::eval&) { c080_at_map(669, 25, 15); });
}
// c00670(i:5, j:1) = SUM(k:6; SUM(m:15; IF(map25(m) = k; 1)) * c00080(k, i, j))
constexpr frame::identity s00707_id = frame::condensation_identity("C00670", 2418, 707);
void s00707(frame::formula_context& ctx) {
  run_formula(s00707_id, ctx, [](frame::eval&) {
    const auto a = c080();
    weighted_over_6(670, 25, 15, [&](idx k, idx i, idx j) { return a(k, i, j); });
  });
}

namespace {
// SUM(k:5; IF(map_ss(j) = map4(i); -((c077(k, l) - 1) * c143(i, k, l))))
// over (i:9, j:s, l:1); the condition does not depend on k.
void taxed_where_same(std::int32_t out_csno, std::int32_t ss, std::int32_t s) {
  const auto a77 = c077();
  const auto a143 = c143();
  const auto out = coefficient<3>(out_csno, {9, s, 1});
  over(9, s, 1, [&](idx i, idx j, idx l) {
    const bool same = map(ss, j) == map(4, i);
    out(i, j, l) = stored(sum_where(5, [&](idx) { return same; },
                                    [&](idx k) { return minus_taxed(a77, a143, i, k, l); }));
  });
}
}  // namespace

// c00671(i:9, j:17, l:1) = SUM(k:5; IF(map34(j) = map4(i); -((c00077(k, l) - 1) * c00143(i, k, l))))
constexpr frame::identity s00708_id = frame::condensation_identity("C00671", 2420, 708);
void s00708(frame::formula_context& ctx) {
  run_formula(s00708_id, ctx, [](frame::eval&) { taxed_where_same(671, 34, 17); });
}
// c00672(i:9, j:18, l:1): as C00671 with map36 over set 18.
constexpr frame::identity s00709_id = frame::condensation_identity("C00672", 2422, 709);
void s00709(frame::formula_context& ctx) {
  run_formula(s00709_id, ctx, [](frame::eval&) { taxed_where_same(672, 36, 18); });
}
// c00673(i:9, j:5, l:1) = SUM(k:17; IF(map34(k) = map4(i); -((c00077(j, l) - 1) * c00143(i, j, l))))
//                       + SUM(k:18; IF(map36(k) = map4(i); the same term))
constexpr frame::identity s00710_id = frame::condensation_identity("C00673", 2424, 710);
void s00710(frame::formula_context& ctx) {
  run_formula(s00710_id, ctx, [](frame::eval&) {
    const auto a77 = c077();
    const auto a143 = c143();
    const auto out = view_of(coef::c00673);
    over(9, 5, 1, [&](idx i, idx j, idx l) {
      const idx p = map(4, i);
      auto term = [&](idx) { return minus_taxed(a77, a143, i, j, l); };
      const double s17 = sum_where(17, [&](idx k) { return map(34, k) == p; }, term);
      const double s18 = sum_where(18, [&](idx k) { return map(36, k) == p; }, term);
      out(i, j, l) = stored(s17 + s18);
    });
  });
}
// c00674(i:9, j:1) = SUM(k:17; SUM(m:5; IF(map34(k) = map4(i); -((c00077(m, j) - 1) * c00143(i, m, j)))))
//                  + SUM(k:18; SUM(m:5; IF(map36(k) = map4(i); the same term)))
constexpr frame::identity s00711_id = frame::condensation_identity("C00674", 2426, 711);
void s00711(frame::formula_context& ctx) {
  run_formula(s00711_id, ctx, [](frame::eval&) {
    const auto a77 = c077();
    const auto a143 = c143();
    const auto out = view_of(coef::c00674);
    over(9, 1, [&](idx i, idx j) {
      const idx p = map(4, i);
      auto inner = [&](std::int32_t ss) {
        return [&, ss](idx k) {
          return sum_where(5, [&](idx) { return map(ss, k) == p; },
                           [&](idx m) { return minus_taxed(a77, a143, i, m, j); });
        };
      };
      out(i, j) = stored(sum(17, inner(34)) + sum(18, inner(36)));
    });
  });
}

namespace {
// SUM(k:17; IF(map34(k) = map4(i); -(w * count_k)))
// + SUM(k:18; IF(map36(k) = map4(i); -(w * count_k))) over (i:9, j:5, l:1),
// w = (c077(j, l) - 1) * c143(i, j, l) in binary32 and widened; count_k
// the elements of set s that map_ss sends onto map34(k) (map36(k)), formed
// only for a k that matches.
void weighted_taxed(std::int32_t out_csno, std::int32_t ss, std::int32_t s) {
  const auto a77 = c077();
  const auto a143 = c143();
  const auto out = coefficient<3>(out_csno, {9, 5, 1});
  over(9, 5, 1, [&](idx i, idx j, idx l) {
    const idx p = map(4, i);
    auto part = [&](std::int32_t big_ss, std::int32_t big_s) {
      return sum_where(big_s, [&](idx k) { return map(big_ss, k) == p; }, [&](idx k) {
        const float w = frame::mul32(frame::sub32(a77(j, l), one), a143(i, j, l));
        return frame::neg64(times(w, count(ss, s, map(big_ss, k))));
      });
    };
    out(i, j, l) = stored(part(34, 17) + part(36, 18));
  });
}
// SUM(k:17; IF(map34(k) = map4(i); SUM(m:5; -(count_k * w(m)))))
// + the same over set 18 with map36, over (i:9, j:1); w(m) = (c077(m, j) -
// 1) * c143(i, m, j) in binary32, widened; count_k formed for every m.
void weighted_taxed_over_5(std::int32_t out_csno, std::int32_t ss, std::int32_t s) {
  const auto a77 = c077();
  const auto a143 = c143();
  const auto out = coefficient<2>(out_csno, {9, 1});
  over(9, 1, [&](idx i, idx j) {
    const idx p = map(4, i);
    auto part = [&](std::int32_t big_ss, std::int32_t big_s) {
      return sum_where(big_s, [&](idx k) { return map(big_ss, k) == p; }, [&](idx k) {
        return sum_minus(5, [&](idx m) {
          const float w = frame::mul32(frame::sub32(a77(m, j), one), a143(i, m, j));
          return frame::mul64(count(ss, s, map(big_ss, k)), w64(w));
        });
      });
    };
    out(i, j) = stored(part(34, 17) + part(36, 18));
  });
}
}  // namespace

// c00675(i:9, j:5, l:1): the taxed term weighted by the count over set 14 (map22).
constexpr frame::identity s00712_id = frame::condensation_identity("C00675", 2428, 712);
void s00712(frame::formula_context& ctx) {
  run_formula(s00712_id, ctx, [](frame::eval&) { weighted_taxed(675, 22, 14); });
}
// c00676(i:9, j:1): summed over set 5, weighted by the count over set 14 (map22).
constexpr frame::identity s00713_id = frame::condensation_identity("C00676", 2430, 713);
void s00713(frame::formula_context& ctx) {
  run_formula(s00713_id, ctx, [](frame::eval&) { weighted_taxed_over_5(676, 22, 14); });
}
// c00677(i:9, j:5, l:1): as C00675, counting over set 15 (map25).
constexpr frame::identity s00714_id = frame::condensation_identity("C00677", 2432, 714);
void s00714(frame::formula_context& ctx) {
  run_formula(s00714_id, ctx, [](frame::eval&) { weighted_taxed(677, 25, 15); });
}
// c00678(i:9, j:1): as C00676, counting over set 15 (map25).
constexpr frame::identity s00715_id = frame::condensation_identity("C00678", 2434, 715);
void s00715(frame::formula_context& ctx) {
  run_formula(s00715_id, ctx, [](frame::eval&) { weighted_taxed_over_5(678, 25, 15); });
}

namespace {
// SUM(k:17; IF(map34(k) = j; v)) + SUM(k:18; IF(map36(k) = j; v)) over
// (i:5, j:6, l:1), v(i, j, l) formed afresh for each matching k.
template <class V>
void hits_from_17_and_18(std::int32_t out_csno, V&& v) {
  const auto out = coefficient<3>(out_csno, {5, 6, 1});
  over(5, 6, 1, [&](idx i, idx j, idx l) {
    auto term = [&](idx) { return v(i, j, l); };
    const double s17 = sum_where(17, [&](idx k) { return map(34, k) == j; }, term);
    const double s18 = sum_where(18, [&](idx k) { return map(36, k) == j; }, term);
    out(i, j, l) = stored(s17 + s18);
  });
}
}  // namespace

// c00679(i:5, j:6, l:1) = SUM(k:17; IF(map34(k) = j; c00077(i, l) - 1)) + SUM(k:18; IF(map36(k) = j; c00077(i, l) - 1))
constexpr frame::identity s00716_id = frame::condensation_identity("C00679", 2436, 716);
void s00716(frame::formula_context& ctx) {
  run_formula(s00716_id, ctx, [](frame::eval&) {
    const auto a77 = c077();
    hits_from_17_and_18(679, [&](idx i, idx, idx l) { return frame::sub32(a77(i, l), one); });
  });
}
// c00680(i:5, j:6, l:1): (c00077(i, l) - 1) * SUM(m:14; IF(map22(m) = j; 1)) per hit.
constexpr frame::identity s00717_id = frame::condensation_identity("C00680", 2438, 717);
void s00717(frame::formula_context& ctx) {
  run_formula(s00717_id, ctx, [](frame::eval&) {
    const auto a77 = c077();
    hits_from_17_and_18(680, [&](idx i, idx j, idx l) { return times(frame::sub32(a77(i, l), one), count(22, 14, j)); });
  });
}
// c00681(i:5, j:6, l:1): (c00077(i, l) - 1) * SUM(m:15; IF(map25(m) = j; 1)) per hit.
constexpr frame::identity s00718_id = frame::condensation_identity("C00681", 2440, 718);
void s00718(frame::formula_context& ctx) {
  run_formula(s00718_id, ctx, [](frame::eval&) {
    const auto a77 = c077();
    hits_from_17_and_18(681, [&](idx i, idx j, idx l) { return times(frame::sub32(a77(i, l), one), count(25, 15, j)); });
  });
}
// c00682(i:17, j:1) = SUM(k:5; c00325(k, i, j))
constexpr frame::identity s00719_id = frame::condensation_identity("C00682", 2442, 719);
void s00719(frame::formula_context& ctx) {
  run_formula(s00719_id, ctx, [](frame::eval&) {
    const auto a = c325();
    const auto out = view_of(coef::c00682);
    over(17, 1, [&](idx i, idx j) { out(i, j) = stored(sum(5, [&](idx k) { return a(k, i, j); })); });
  });
}
// c00683(i:18, j:1) = SUM(k:5; c00326(k, i, j))
constexpr frame::identity s00720_id = frame::condensation_identity("C00683", 2444, 720);
void s00720(frame::formula_context& ctx) {
  run_formula(s00720_id, ctx, [](frame::eval&) {
    const auto a = c326();
    const auto out = view_of(coef::c00683);
    over(18, 1, [&](idx i, idx j) { out(i, j) = stored(sum(5, [&](idx k) { return a(k, i, j); })); });
  });
}
// c00684(i:5, j:1) = SUM(k:17; c00325(i, k, j)) + SUM(k:18; c00326(i, k, j))
constexpr frame::identity s00721_id = frame::condensation_identity("C00684", 2446, 721);
void s00721(frame::formula_context& ctx) {
  run_formula(s00721_id, ctx, [](frame::eval&) {
    const auto a = c325();
    const auto b = c326();
    const auto out = view_of(coef::c00684);
    over(5, 1, [&](idx i, idx j) {
      out(i, j) = stored(sum(17, [&](idx k) { return a(i, k, j); }) + sum(18, [&](idx k) { return b(i, k, j); }));
    });
  });
}
// c00685(i:1) = SUM(k:17; SUM(m:5; c00325(m, k, i))) + SUM(k:18; SUM(m:5; c00326(m, k, i)))
constexpr frame::identity s00722_id = frame::condensation_identity("C00685", 2448, 722);
void s00722(frame::formula_context& ctx) {
  run_formula(s00722_id, ctx, [](frame::eval&) {
    const auto a = c325();
    const auto b = c326();
    const auto out = view_of(coef::c00685);
    over(1, [&](idx i) {
      const double s17 = sum(17, [&](idx k) { return sum(5, [&](idx m) { return a(m, k, i); }); });
      const double s18 = sum(18, [&](idx k) { return sum(5, [&](idx m) { return b(m, k, i); }); });
      out(i) = stored(s17 + s18);
    });
  });
}

namespace {
// SUM(k:17; IF(map34(k) = map_ss(j); c00325(i, k, l)))
// + SUM(k:18; IF(map36(k) = map_ss(j); c00326(i, k, l))) over (i:5, j:s, l:1).
void picks_at_map(std::int32_t out_csno, std::int32_t ss, std::int32_t s) {
  const auto a = c325();
  const auto b = c326();
  const auto out = coefficient<3>(out_csno, {5, s, 1});
  over(5, s, 1, [&](idx i, idx j, idx l) {
    const idx p = map(ss, j);
    const double s17 = sum_where(17, [&](idx k) { return map(34, k) == p; }, [&](idx k) { return a(i, k, l); });
    const double s18 = sum_where(18, [&](idx k) { return map(36, k) == p; }, [&](idx k) { return b(i, k, l); });
    out(i, j, l) = stored(s17 + s18);
  });
}
}  // namespace

// c00686(i:5, j:14, l:1): the elements of sets 17 and 18 that fall on map22(j).
constexpr frame::identity s00723_id = frame::condensation_identity("C00686", 2450, 723);
void s00723(frame::formula_context& ctx) {
  run_formula(s00723_id, ctx, [](frame::eval&) { picks_at_map(686, 22, 14); });
}
// c00687(i:5, j:1) = SUM(k:17; SUM(m:14; IF(map22(m) = map34(k); 1)) * c00325(i, k, j))
//                  + SUM(k:18; SUM(m:14; IF(map22(m) = map36(k); 1)) * c00326(i, k, j))
constexpr frame::identity s00724_id = frame::condensation_identity("C00687", 2452, 724);
void s00724(frame::formula_context& ctx) {
  run_formula(s00724_id, ctx, [](frame::eval&) {
    const auto a = c325();
    const auto b = c326();
    const auto out = view_of(coef::c00687);
    over(5, 1, [&](idx i, idx j) {
      const double s17 = sum(17, [&](idx k) { return frame::mul64(count(22, 14, map(34, k)), w64(a(i, k, j))); });
      const double s18 = sum(18, [&](idx k) { return frame::mul64(count(22, 14, map(36, k)), w64(b(i, k, j))); });
      out(i, j) = stored(s17 + s18);
    });
  });
}
// c00688(i:1) = SUM(k:17; SUM(m:5; c00325(m, k, i) * SUM(n:14; IF(map22(n) = map34(k); 1))))
//             + SUM(k:18; SUM(m:5; c00326(m, k, i) * SUM(n:14; IF(map22(n) = map36(k); 1))))
// The count depends on k alone: formed once per k, before the sum over m.
constexpr frame::identity s00725_id = frame::condensation_identity("C00688", 2454, 725);
void s00725(frame::formula_context& ctx) {
  run_formula(s00725_id, ctx, [](frame::eval&) {
    const auto a = c325();
    const auto b = c326();
    const auto out = view_of(coef::c00688);
    over(1, [&](idx i) {
      const double s17 = sum(17, [&](idx k) {
        const double n = count(22, 14, map(34, k));
        return sum(5, [&](idx m) { return times(a(m, k, i), n); });
      });
      const double s18 = sum(18, [&](idx k) {
        const double n = count(22, 14, map(36, k));
        return sum(5, [&](idx m) { return times(b(m, k, i), n); });
      });
      out(i) = stored(s17 + s18);
    });
  });
}
// c00689(i:5, j:15, l:1): the elements of sets 17 and 18 that fall on map25(j).
constexpr frame::identity s00726_id = frame::condensation_identity("C00689", 2456, 726);
void s00726(frame::formula_context& ctx) {
  run_formula(s00726_id, ctx, [](frame::eval&) { picks_at_map(689, 25, 15); });
}

namespace {
constexpr frame::routine_info s00702_s00726_routine_list[] = {
    {.name = "s00702", .id = &s00702_id, .run = &s00702, .csno = 665, .rules = rules},
    {.name = "s00703", .id = &s00703_id, .run = &s00703, .csno = 666, .rules = rules},
    {.name = "s00704", .id = &s00704_id, .run = &s00704, .csno = 667, .rules = rules},
    {.name = "s00705", .id = &s00705_id, .run = &s00705, .csno = 668, .rules = rules},
    {.name = "s00706", .id = &s00706_id, .run = &s00706, .csno = 669, .rules = rules},
    {.name = "s00707", .id = &s00707_id, .run = &s00707, .csno = 670, .rules = rules},
    {.name = "s00708", .id = &s00708_id, .run = &s00708, .csno = 671, .rules = rules},
    {.name = "s00709", .id = &s00709_id, .run = &s00709, .csno = 672, .rules = rules},
    {.name = "s00710", .id = &s00710_id, .run = &s00710, .csno = 673, .rules = rules},
    {.name = "s00711", .id = &s00711_id, .run = &s00711, .csno = 674, .rules = rules},
    {.name = "s00712", .id = &s00712_id, .run = &s00712, .csno = 675, .rules = rules},
    {.name = "s00713", .id = &s00713_id, .run = &s00713, .csno = 676, .rules = rules},
    {.name = "s00714", .id = &s00714_id, .run = &s00714, .csno = 677, .rules = rules},
    {.name = "s00715", .id = &s00715_id, .run = &s00715, .csno = 678, .rules = rules},
    {.name = "s00716", .id = &s00716_id, .run = &s00716, .csno = 679, .rules = rules},
    {.name = "s00717", .id = &s00717_id, .run = &s00717, .csno = 680, .rules = rules},
    {.name = "s00718", .id = &s00718_id, .run = &s00718, .csno = 681, .rules = rules},
    {.name = "s00719", .id = &s00719_id, .run = &s00719, .csno = 682, .rules = rules},
    {.name = "s00720", .id = &s00720_id, .run = &s00720, .csno = 683, .rules = rules},
    {.name = "s00721", .id = &s00721_id, .run = &s00721, .csno = 684, .rules = rules},
    {.name = "s00722", .id = &s00722_id, .run = &s00722, .csno = 685, .rules = rules},
    {.name = "s00723", .id = &s00723_id, .run = &s00723, .csno = 686, .rules = rules},
    {.name = "s00724", .id = &s00724_id, .run = &s00724, .csno = 687, .rules = rules},
    {.name = "s00725", .id = &s00725_id, .run = &s00725, .csno = 688, .rules = rules},
    {.name = "s00726", .id = &s00726_id, .run = &s00726, .csno = 689, .rules = rules},
};
}  // namespace

registry_part condensation_s00702_s00726() { return {s00702_s00726_routine_list, {}}; }

}  // namespace voskuv7_dv
