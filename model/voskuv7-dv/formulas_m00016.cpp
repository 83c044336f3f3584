// Block m00016: the sets and subsets of the summary tables, and between
// them COSTSUM, GDPINC and SALESUM (routines s00283 to s00292), each
// written at a fixed element, at the element the first entry of a subset
// map names (subsets 86 to 89), or at the elements subset 64 or 75 maps
// set 6 to. Where two statements write the same element the later one
// stands; elements no statement names keep their values. No formula
// divides.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::coefficient;
using frame::r32;
using frame::sub32;

// COSTSUM(j, r, M(1)) = SUM(i:S2, flows(i, j, r)), M the map of subset `ssno`.
void costsum_total(std::int32_t flows, std::int32_t ssno) {
  const auto f = coefficient<3>(flows, {2, 5, 1});
  const auto o = view_of(coef::c00274);
  loop2(5, 1, [&](I j, I r) { o(j, r, at(ssno, 1)) = r32(total(2, [&](I i) { return f(i, j, r); })); });
}
// COSTSUM(j, r, M64(e)) = EVFP(e, j, r), j the outer loop, then r, e the
// inner one.
void costsum_factors() {
  const auto evfp = view_of(coef::c00009);
  const auto o = view_of(coef::c00274);
  for (I j = 1; j <= n(5); ++j) {
    for (I r = 1; r <= n(1); ++r) {
      for (I e = 1; e <= n(6); ++e) o(j, r, at(64, e)) = evfp(e, j, r);
    }
  }
}

constexpr frame::identity s00283_id = frame::formula_identity("COSTSUM", 1393, 283, 5471);
void s00283(frame::formula_context& ctx) {
  frame::run_formula(s00283_id, ctx, [&](frame::eval&) { costsum_total(5, 86); });
}
constexpr frame::identity s00284_id = frame::formula_identity("COSTSUM", 1396, 284, 5473);
void s00284(frame::formula_context& ctx) {
  frame::run_formula(s00284_id, ctx, [&](frame::eval&) { costsum_total(6, 87); });
}
constexpr frame::identity s00285_id = frame::formula_identity("COSTSUM", 1397, 285, 5474);
void s00285(frame::formula_context& ctx) {
  frame::run_formula(s00285_id, ctx, [&](frame::eval&) { costsum_factors(); });
}
constexpr frame::identity s00286_id = frame::formula_identity("COSTSUM", 1400, 286, 5475);
void s00286(frame::formula_context& ctx) {
  frame::run_formula(s00286_id, ctx, [&](frame::eval&) { costsum_total(44, 88); });
}
// Statements 1401 and 1402 repeat 1397 and 1400.
constexpr frame::identity s00287_id = frame::formula_identity("COSTSUM", 1401, 287, 5476);
void s00287(frame::formula_context& ctx) {
  frame::run_formula(s00287_id, ctx, [&](frame::eval&) { costsum_factors(); });
}
constexpr frame::identity s00288_id = frame::formula_identity("COSTSUM", 1402, 288, 5477);
void s00288(frame::formula_context& ctx) {
  frame::run_formula(s00288_id, ctx, [&](frame::eval&) { costsum_total(44, 88); });
}
// GDPINC(r, M75(e)) = SUM(j:S5, EVFP(e, j, r)): r the outer loop, e inside
// it, the SUM innermost.
constexpr frame::identity s00289_id = frame::formula_identity("GDPINC", 1405, 289, 5483);
void s00289(frame::formula_context& ctx) {
  frame::run_formula(s00289_id, ctx, [&](frame::eval&) {
    const auto evfp = view_of(coef::c00009);
    const auto o = view_of(coef::c00275);
    for (I r = 1; r <= n(1); ++r) {
      for (I e = 1; e <= n(6); ++e) o(r, at(75, e)) = r32(total(5, [&](I j) { return evfp(e, j, r); }));
    }
  });
}
// GDPINC(r, M89(1)) = INDTAX(r) - TAXRFU(r), in binary32.
constexpr frame::identity s00290_id = frame::formula_identity("GDPINC", 1408, 290, 5485);
void s00290(frame::formula_context& ctx) {
  frame::run_formula(s00290_id, ctx, [&](frame::eval&) {
    const auto taxrfu = view_of(coef::c00059);
    const auto indtax = view_of(coef::c00089);
    const auto o = view_of(coef::c00275);
    loop1(1, [&](I r) { o(r, at(89, 1)) = sub32(indtax(r), taxrfu(r)); });
  });
}
// SALESUM(i, r, 1) = SUM(j:S5, VDFB(i, j, r)).
constexpr frame::identity s00291_id = frame::formula_identity("SALESUM", 1411, 291, 5491);
void s00291(frame::formula_context& ctx) {
  frame::run_formula(s00291_id, ctx, [&](frame::eval&) {
    const auto vdfb = view_of(coef::c00003);
    const auto o = view_of(coef::c00276);
    loop2(2, 1, [&](I i, I r) { o(i, r, 1) = r32(total(5, [&](I j) { return vdfb(i, j, r); })); });
  });
}
// SALESUM(i, r, 2) = VDPB(i, r).
constexpr frame::identity s00292_id = frame::formula_identity("SALESUM", 1412, 292, 5493);
void s00292(frame::formula_context& ctx) {
  frame::run_formula(s00292_id, ctx, [&](frame::eval&) {
    const auto vdpb = view_of(coef::c00016);
    const auto o = view_of(coef::c00276);
    loop2(2, 1, [&](I i, I r) { o(i, r, 2) = vdpb(i, r); });
  });
}

using frame::formula;
using frame::set_statement;
using frame::subset_statement;

// Statements 1369 to 1412.
constexpr frame::formula_step m00016_step_list[] = {
    subset_statement(1369),
    subset_statement(1370),
    subset_statement(1371),
    subset_statement(1372),
    subset_statement(1373),
    subset_statement(1374),
    subset_statement(1375),
    subset_statement(1376),
    set_statement(1377),
    subset_statement(1378),
    subset_statement(1379),
    subset_statement(1380),
    subset_statement(1381),
    subset_statement(1382),
    subset_statement(1383),
    subset_statement(1384),
    subset_statement(1385),
    subset_statement(1386),
    subset_statement(1387),
    subset_statement(1388),
    set_statement(1389),
    set_statement(1391),
    subset_statement(1392),
    formula(1393, "s00283", &s00283, "COSTSUM"),
    set_statement(1394),
    subset_statement(1395),
    formula(1396, "s00284", &s00284, "COSTSUM"),
    formula(1397, "s00285", &s00285, "COSTSUM"),
    set_statement(1398),
    subset_statement(1399),
    formula(1400, "s00286", &s00286, "COSTSUM"),
    formula(1401, "s00287", &s00287, "COSTSUM"),
    formula(1402, "s00288", &s00288, "COSTSUM"),
    frame::read_write_display(1403),
    formula(1405, "s00289", &s00289, "GDPINC"),
    set_statement(1406),
    subset_statement(1407),
    formula(1408, "s00290", &s00290, "GDPINC"),
    frame::read_write_display(1409),
    formula(1411, "s00291", &s00291, "SALESUM"),
    formula(1412, "s00292", &s00292, "SALESUM"),
};

constexpr frame::routine_info m00016_routine_list[] = {
    {.name = "s00283", .id = &s00283_id, .run = &s00283, .csno = 274},
    {.name = "s00284", .id = &s00284_id, .run = &s00284, .csno = 274},
    {.name = "s00285", .id = &s00285_id, .run = &s00285, .csno = 274},
    {.name = "s00286", .id = &s00286_id, .run = &s00286, .csno = 274},
    {.name = "s00287", .id = &s00287_id, .run = &s00287, .csno = 274},
    {.name = "s00288", .id = &s00288_id, .run = &s00288, .csno = 274},
    {.name = "s00289", .id = &s00289_id, .run = &s00289, .csno = 275},
    {.name = "s00290", .id = &s00290_id, .run = &s00290, .csno = 275},
    {.name = "s00291", .id = &s00291_id, .run = &s00291, .csno = 276},
    {.name = "s00292", .id = &s00292_id, .run = &s00292, .csno = 276},
};
}  // namespace

std::span<const frame::formula_step> m00016_steps() { return m00016_step_list; }
void m00016(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00016_step_list); }

registry_part formulas_m00016() {
  static constexpr frame::block_info blocks[] = {{.name = "m00016", .formula_steps = m00016_step_list, .run = &m00016}};
  return {m00016_routine_list, blocks};
}

}  // namespace voskuv7_dv
