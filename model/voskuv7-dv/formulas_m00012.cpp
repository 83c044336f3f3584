// Block m00012: the sets and subsets of the reporting tables, with the
// allocation of their fixed coefficients in post-simulation pass 2; then
// the seven columns of WELFARE, the position mappings UCOM2COMM and
// UACT2ACTS and the contribution table CNTalleff gathered through the maps
// of subsets 38, 40 and 39 (routines s00217 to s00228). No formula divides.
//
// In post-simulation passes 2 and 3 the library checks each mapping before
// the CNTalleff formula that indexes with it. In every other pass the two
// formulas check the values they index with themselves, the same way: a
// value outside its target set would read outside CNTalleffcr or CNTqca.
#include <string>

#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_terms.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/kx_output.h"
#include "solver/base/model_stops.h"
#include "solver/runstate/psimmod1.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::add32;
using frame::coefficient;
using frame::int_coefficient;
using frame::r32;
using frame::variable;

// WELFARE(r, column) = v(r), bit for bit.
void welfare_copy(std::int32_t vcno, I column) {
  const auto v = variable<1>(vcno, {1});
  const auto o = view_of(coef::c00236);
  loop1(1, [&](I r) { o(r, column) = v(r); });
}

// Outside post-simulation passes 2 and 3: every value of mapping `csno`
// (named `name`, over set `domain`) that the formula indexes with must lie
// within set `codomain`; otherwise the values out of range are reported as
// the mapping check reports them and the run stops.
void check_mapping(const frame::identity& id, std::int32_t csno, std::string_view name, std::int32_t domain,
                   std::int32_t codomain, rt::text_ref errmes) {
  if (psimmod1::postsimpass2 || psimmod1::postsimpass3) return;
  if (n(1) == 0) return;  // nothing is indexed
  const auto values = int_coefficient<1>(csno, {domain});
  bool outofrange = false;
  for (I i = 1; i <= n(domain); ++i) {
    const std::int32_t v = values(i);
    if (v >= 1 && v <= n(codomain)) continue;
    outofrange = true;
    kx_output::kx_to_out_1('t', 0,
                           R"(\\n %% The value )" + std::to_string(v) + " in position " + std::to_string(i) +
                               " of set mapping '" + std::string(name) + R"('\\n     is out of range.)");
    kx_output::kx_to_out_1('t', 0, " (This value should be between 1 and " + std::to_string(n(codomain)) + ".)");
  }
  if (outofrange) {
    model_stops::stop(id.callinfo.view(), errmes, "E-Set mapping goes out of range", termination::user_err_id);
  }
}

// WELFARE(r, 1) = SUM(k:S21, CNTalleffr(r, k)).
constexpr frame::identity s00217_id = frame::formula_identity("WELFARE", 1219, 217, 4851);
void s00217(frame::formula_context& ctx) {
  frame::run_formula(s00217_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00217_id, 21, 8);
    const auto cntalleffr = variable<2>(292, {1, -8});
    const auto o = view_of(coef::c00236);
    loop1(1, [&](I r) { o(r, 1) = r32(total(21, [&](I k) { return cntalleffr(r, k); })); });
  });
}
constexpr frame::identity s00218_id = frame::formula_identity("WELFARE", 1220, 218, 4853);
void s00218(frame::formula_context& ctx) {
  frame::run_formula(s00218_id, ctx, [&](frame::eval&) { welfare_copy(296, 2); });
}
// WELFARE(r, 3) = SUM(k:S22, CNTtechr(k, r)).
constexpr frame::identity s00219_id = frame::formula_identity("WELFARE", 1221, 219, 4855);
void s00219(frame::formula_context& ctx) {
  frame::run_formula(s00219_id, ctx, [&](frame::eval&) {
    require_at_most_extent(s00219_id, 22, 7);
    const auto cnttechr = variable<2>(298, {-7, 1});
    const auto o = view_of(coef::c00236);
    loop1(1, [&](I r) { o(r, 3) = r32(total(22, [&](I k) { return cnttechr(k, r); })); });
  });
}
constexpr frame::identity s00220_id = frame::formula_identity("WELFARE", 1222, 220, 4857);
void s00220(frame::formula_context& ctx) {
  frame::run_formula(s00220_id, ctx, [&](frame::eval&) { welfare_copy(268, 4); });
}
constexpr frame::identity s00221_id = frame::formula_identity("WELFARE", 1223, 221, 4859);
void s00221(frame::formula_context& ctx) {
  frame::run_formula(s00221_id, ctx, [&](frame::eval&) { welfare_copy(294, 5); });
}
constexpr frame::identity s00222_id = frame::formula_identity("WELFARE", 1224, 222, 4861);
void s00222(frame::formula_context& ctx) {
  frame::run_formula(s00222_id, ctx, [&](frame::eval&) { welfare_copy(295, 6); });
}
constexpr frame::identity s00223_id = frame::formula_identity("WELFARE", 1225, 223, 4863);
void s00223(frame::formula_context& ctx) {
  frame::run_formula(s00223_id, ctx, [&](frame::eval&) { welfare_copy(267, 7); });
}
// UCOM2COMM(u) = u, UACT2ACTS(a) = a: the loop position as an integer.
constexpr frame::identity s00224_id = frame::formula_identity("UCOM2COMM", 1228, 224, 4876);
void s00224(frame::formula_context& ctx) {
  frame::run_formula(s00224_id, ctx, [&](frame::eval&) {
    const auto o = int_coefficient<1>(237, {27});
    loop1(27, [&](I u) { o(u) = u; });
  });
}
constexpr frame::identity s00225_id = frame::formula_identity("UACT2ACTS", 1230, 225, 4879);
void s00225(frame::formula_context& ctx) {
  frame::run_formula(s00225_id, ctx, [&](frame::eval&) {
    const auto o = int_coefficient<1>(238, {26});
    loop1(26, [&](I a) { o(a) = a; });
  });
}
// CNTalleff(map38(k), r) = CNTqfeer(k, r) + CNTqe(k, r), in binary32.
constexpr frame::identity s00226_id = frame::formula_identity("CNTalleff", 1232, 226, 4884);
void s00226(frame::formula_context& ctx) {
  frame::run_formula(s00226_id, ctx, [&](frame::eval&) {
    const auto cntqe = variable<2>(272, {6, 1});
    const auto cntqfeer = variable<2>(274, {6, 1});
    const auto o = view_of(coef::c00239);
    loop2(6, 1, [&](I k, I r) { o(at(38, k), r) = add32(cntqfeer(k, r), cntqe(k, r)); });
  });
}
// CNTalleff(map40(u), r) = CNTalleffcr(UCOM2COMM(u), r).
constexpr frame::identity s00227_id = frame::formula_identity("CNTalleff", 1233, 227, 4886);
void s00227(frame::formula_context& ctx) {
  frame::run_formula(s00227_id, ctx, [&](frame::eval&) {
    check_mapping(s00227_id, 237, "UCOM2COMM", 27, 2, ctx.errmes);
    const auto ucom2comm = int_coefficient<1>(237, {27});
    const auto cntalleffcr = variable<2>(293, {2, 1});
    const auto o = view_of(coef::c00239);
    loop2(27, 1, [&](I u, I r) { o(at(40, u), r) = cntalleffcr(ucom2comm(u), r); });
  });
}
// CNTalleff(map39(a), r) = SUM(k:S2, CNTqca(k, UACT2ACTS(a), r)).
constexpr frame::identity s00228_id = frame::formula_identity("CNTalleff", 1234, 228, 4888);
void s00228(frame::formula_context& ctx) {
  frame::run_formula(s00228_id, ctx, [&](frame::eval&) {
    check_mapping(s00228_id, 238, "UACT2ACTS", 26, 5, ctx.errmes);
    const auto uact2acts = int_coefficient<1>(238, {26});
    const auto cntqca = variable<3>(271, {2, 5, 1});
    const auto o = view_of(coef::c00239);
    loop2(26, 1, [&](I a, I r) {
      const I j = uact2acts(a);
      o(at(39, a), r) = r32(total(2, [&](I k) { return cntqca(k, j, r); }));
    });
  });
}

using frame::allocation;
using frame::formula;
using frame::set_statement;
using frame::subset_statement;
constexpr auto post23 = frame::pass_condition::post_simulation_2_or_3;

// Statements 1192 to 1234.
constexpr frame::formula_step m00012_step_list[] = {
    subset_statement(1192),
    subset_statement(1193),
    subset_statement(1194),
    subset_statement(1195),
    set_statement(1196),
    allocation(241),
    subset_statement(1197),
    subset_statement(1198),
    subset_statement(1199),
    subset_statement(1200),
    subset_statement(1201),
    subset_statement(1202),
    subset_statement(1203),
    subset_statement(1204),
    subset_statement(1205),
    subset_statement(1206),
    subset_statement(1207),
    subset_statement(1208),
    set_statement(1209),
    set_statement(1210),
    allocation(252),
    subset_statement(1211),
    set_statement(1212),
    set_statement(1213),
    allocation(245),
    set_statement(1214),
    allocation(244),
    allocation(248),
    allocation(249),
    allocation(250),
    allocation(251),
    allocation(257),
    set_statement(1215),
    allocation(255),
    set_statement(1216),
    allocation(260),
    set_statement(1217),
    allocation(261),
    formula(1219, "s00217", &s00217, "WELFARE"),
    formula(1220, "s00218", &s00218, "WELFARE"),
    formula(1221, "s00219", &s00219, "WELFARE"),
    formula(1222, "s00220", &s00220, "WELFARE"),
    formula(1223, "s00221", &s00221, "WELFARE"),
    formula(1224, "s00222", &s00222, "WELFARE"),
    formula(1225, "s00223", &s00223, "WELFARE"),
    frame::read_write_display(1226),
    formula(1228, "s00224", &s00224, "UCOM2COMM"),
    formula(1230, "s00225", &s00225, "UACT2ACTS"),
    formula(1232, "s00226", &s00226, "CNTalleff"),
    frame::mapping_check(237, post23),
    formula(1233, "s00227", &s00227, "CNTalleff"),
    frame::mapping_check(238, post23),
    formula(1234, "s00228", &s00228, "CNTalleff"),
};

constexpr frame::routine_info m00012_routine_list[] = {
    {.name = "s00217", .id = &s00217_id, .run = &s00217, .csno = 236},
    {.name = "s00218", .id = &s00218_id, .run = &s00218, .csno = 236},
    {.name = "s00219", .id = &s00219_id, .run = &s00219, .csno = 236},
    {.name = "s00220", .id = &s00220_id, .run = &s00220, .csno = 236},
    {.name = "s00221", .id = &s00221_id, .run = &s00221, .csno = 236},
    {.name = "s00222", .id = &s00222_id, .run = &s00222, .csno = 236},
    {.name = "s00223", .id = &s00223_id, .run = &s00223, .csno = 236},
    {.name = "s00224", .id = &s00224_id, .run = &s00224, .csno = 237},
    {.name = "s00225", .id = &s00225_id, .run = &s00225, .csno = 238},
    {.name = "s00226", .id = &s00226_id, .run = &s00226, .csno = 239},
    {.name = "s00227", .id = &s00227_id, .run = &s00227, .csno = 239},
    {.name = "s00228", .id = &s00228_id, .run = &s00228, .csno = 239},
};
}  // namespace

std::span<const frame::formula_step> m00012_steps() { return m00012_step_list; }
void m00012(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00012_step_list); }

registry_part formulas_m00012() {
  static constexpr frame::block_info blocks[] = {{.name = "m00012", .formula_steps = m00012_step_list, .run = &m00012}};
  return {m00012_routine_list, blocks};
}

}  // namespace voskuv7_dv
