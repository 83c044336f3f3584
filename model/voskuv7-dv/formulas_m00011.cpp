// Block m00011: in the first or preliminary pass only, the base-year copies
// BVMPB to BVFOB and BSAVE, the percentage tax rates BMTAX, BXTAX and BETAX
// and the balance ISBAL (routines s00199 to s00216); in post-simulation
// passes 2 and 3 the nonzero-over-zero value 0.5; then five set statements,
// three allocations in post-simulation pass 2 and nine subset statements.
// The rates take either zero-divide value, which then is multiplied by 100.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/formula_terms.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::coefficient;
using frame::r32;
using frame::sub32;
using frame::where;
using terms::rate3;

// out(i, r, s) = from(i, r, s) over (S2, S1, S1), bit for bit.
void copy3(std::int32_t from, std::int32_t out) {
  // The lists in braces are set numbers, not lengths: the first index runs over set 2 and both
  // others over set 1. Source and target are viewed with the same list, so one triple of positions
  // addresses the same cell in both.
  const auto x = coefficient<3>(from, {2, 1, 1});
  const auto o = coefficient<3>(out, {2, 1, 1});
  // Plain assignment with no arithmetic, so no rounding step can make the base copy differ from
  // its source.
  loop3(2, 1, 1, [&](I i, I r, I s) { o(i, r, s) = x(i, r, s); });
}

// The copies of the updated flows under their base-year names.
constexpr frame::identity s00199_id = frame::formula_identity("BVMPB", 1139, 199, 4710);
// The source comes first and the target second: 17 is the current flow VMPB and 218 its base copy
// BVMPB. Block m00013 later compares the two in PRIVATE, so this copy is limited to the first
// pass; repeating it after the flow has been updated would overwrite the base value and lose the
// change.
void s00199(frame::formula_context& ctx) {
  frame::run_formula(s00199_id, ctx, [&](frame::eval&) { copy2(17, 218); });
}
// The statement number 1141 and the routine number 200 appear again in the step list and the
// routine list, so a renumbering has to touch all three places.
constexpr frame::identity s00200_id = frame::formula_identity("BVMPP", 1141, 200, 4715);
void s00200(frame::formula_context& ctx) {
  frame::run_formula(s00200_id, ctx, [&](frame::eval&) { copy2(19, 219); });
}
// Source 18 is VDPP. PRIVATE reads the copy 220 as its base flow at agents' prices, while the
// matching base flow 205 is not written in this block.
constexpr frame::identity s00201_id = frame::formula_identity("BVDPP", 1143, 201, 4720);
void s00201(frame::formula_context& ctx) {
  frame::run_formula(s00201_id, ctx, [&](frame::eval&) { copy2(18, 220); });
}
// This copy and the next two keep the government flows 13, 15 and 14 as 221, 222 and 223, which
// GOVT in block m00013 sets against the current values.
constexpr frame::identity s00202_id = frame::formula_identity("BVMGB", 1145, 202, 4725);
void s00202(frame::formula_context& ctx) {
  frame::run_formula(s00202_id, ctx, [&](frame::eval&) { copy2(13, 221); });
}
constexpr frame::identity s00203_id = frame::formula_identity("BVMGP", 1147, 203, 4730);
void s00203(frame::formula_context& ctx) {
  frame::run_formula(s00203_id, ctx, [&](frame::eval&) { copy2(15, 222); });
}
constexpr frame::identity s00204_id = frame::formula_identity("BVDGP", 1149, 204, 4735);
void s00204(frame::formula_context& ctx) {
  frame::run_formula(s00204_id, ctx, [&](frame::eval&) { copy2(14, 223); });
}
// For this and the next three copies the source numbers do not rise with the targets: 21, 23, 22
// and 20 go to 224, 225, 226 and 227. Keep each pair together when editing.
constexpr frame::identity s00205_id = frame::formula_identity("BVMIB", 1151, 205, 4740);
void s00205(frame::formula_context& ctx) {
  frame::run_formula(s00205_id, ctx, [&](frame::eval&) { copy2(21, 224); });
}
constexpr frame::identity s00206_id = frame::formula_identity("BVMIP", 1153, 206, 4745);
void s00206(frame::formula_context& ctx) {
  frame::run_formula(s00206_id, ctx, [&](frame::eval&) { copy2(23, 225); });
}
constexpr frame::identity s00207_id = frame::formula_identity("BVDIP", 1155, 207, 4750);
void s00207(frame::formula_context& ctx) {
  frame::run_formula(s00207_id, ctx, [&](frame::eval&) { copy2(22, 226); });
}
constexpr frame::identity s00208_id = frame::formula_identity("BVDIB", 1157, 208, 4755);
void s00208(frame::formula_context& ctx) {
  frame::run_formula(s00208_id, ctx, [&](frame::eval&) { copy2(20, 227); });
}
// This flow has three indices, hence copy3 instead of copy2. BMTAX reads the result as its
// minuend, so the step must stay ahead of s00211.
constexpr frame::identity s00209_id = frame::formula_identity("BVMSB", 1159, 209, 4760);
void s00209(frame::formula_context& ctx) {
  frame::run_formula(s00209_id, ctx, [&](frame::eval&) { copy3(29, 228); });
}
// BVCIF serves BMTAX twice, as the amount subtracted and as the denominator, so it too must be
// filled before s00211.
constexpr frame::identity s00210_id = frame::formula_identity("BVCIF", 1161, 210, 4765);
void s00210(frame::formula_context& ctx) {
  frame::run_formula(s00210_id, ctx, [&](frame::eval&) { copy3(28, 229); });
}
// BMTAX = 100 * ((BVMSB - BVCIF) / BVCIF).
constexpr frame::identity s00211_id = frame::formula_identity("BMTAX", 1163, 211, 4770, zero_divides);
// The coefficient arguments are minuend, subtrahend, denominator and target, followed by the sets
// of the first two indices. With BVMSB 110 and BVCIF 100 the rate is 100 * (10 / 100) = 10.
void s00211(frame::formula_context& ctx) {
  frame::run_formula(s00211_id, ctx, [&](frame::eval& ev) { rate3(ev, 228, 229, 229, 230, 2, 1); });
}
// Must precede s00213, where BVFOB is both minuend and denominator.
constexpr frame::identity s00212_id = frame::formula_identity("BVFOB", 1165, 212, 4775);
void s00212(frame::formula_context& ctx) {
  frame::run_formula(s00212_id, ctx, [&](frame::eval&) { copy3(27, 231); });
}
// BXTAX = 100 * ((BVFOB - BVXSB) / BVFOB).
constexpr frame::identity s00213_id = frame::formula_identity("BXTAX", 1167, 213, 4780, zero_divides);
// Here the denominator is the minuend 231, not the subtrahend as in BMTAX. BVFOB 100 and BVXSB 80
// give 20, whereas dividing by BVXSB would give 25.
void s00213(frame::formula_context& ctx) {
  frame::run_formula(s00213_id, ctx, [&](frame::eval& ev) { rate3(ev, 231, 204, 231, 232, 2, 1); });
}
// BETAX(e, j, r) = 100 * ((BEVFP - BEVFB) / BEVFB).
constexpr frame::identity s00214_id = frame::formula_identity("BETAX", 1169, 214, 4785, zero_divides);
// Neither input, 200 or 208, is written in this block, so both must already hold their base
// values. The sets 6 and 5 are those of e and j.
void s00214(frame::formula_context& ctx) {
  frame::run_formula(s00214_id, ctx, [&](frame::eval& ev) { rate3(ev, 200, 208, 208, 233, 6, 5); });
}
constexpr frame::identity s00215_id = frame::formula_identity("BSAVE", 1171, 215, 4790);
// Saving has a single index, so the copy is written out as one loop over set 1. It must run before
// s00216, which reads 234 back.
void s00215(frame::formula_context& ctx) {
  frame::run_formula(s00215_id, ctx, [&](frame::eval&) {
    const auto save = view_of(coef::c00024);
    const auto o = view_of(coef::c00234);
    loop1(1, [&](I r) { o(r) = save(r); });
  });
}
// ISBAL(r) = NETINV(r) - BSAVE(r), in binary32.
constexpr frame::identity s00216_id = frame::formula_identity("ISBAL", 1173, 216, 4795);
// The balance uses the BSAVE just copied and runs under the same pass condition, so it describes
// the base year and is not recomputed later. NETINV 120 and BSAVE 150 give -30.
void s00216(frame::formula_context& ctx) {
  frame::run_formula(s00216_id, ctx, [&](frame::eval&) {
    const auto netinv = view_of(coef::c00066);
    const auto bsave = view_of(coef::c00234);
    const auto o = view_of(coef::c00235);
    loop1(1, [&](I r) { o(r) = sub32(netinv(r), bsave(r)); });
  });
}

using frame::allocation;
using frame::formula;
using frame::set_statement;
using frame::subset_statement;

// Nonzero over zero gives 0.5 for the rest of post-simulation passes 2 and 3.
constexpr frame::formula_step half_for_nonzero_over_zero() {
  // The value reaches quotients in later blocks. In those passes a UOUTAX cell with nonzero
  // numerator and zero MAKEBACT becomes 100 * 0.5 = 50, while a rate cell in FIRM, PRIVATE or GOVT
  // takes 0.5 itself.
  frame::formula_step s = frame::nonzero_by_zero_default(0.5f);
  // Set on the finished step, so the default changes in these two passes only; the rates above,
  // which belong to the first pass, are not governed by it.
  s.when = frame::pass_condition::post_simulation_2_or_3;
  return s;
}

// Statements 1139 to 1191.
constexpr frame::formula_step m00011_step_list[] = {
    formula(1139, "s00199", &s00199, "BVMPB", first_pass),
    formula(1141, "s00200", &s00200, "BVMPP", first_pass),
    formula(1143, "s00201", &s00201, "BVDPP", first_pass),
    formula(1145, "s00202", &s00202, "BVMGB", first_pass),
    formula(1147, "s00203", &s00203, "BVMGP", first_pass),
    formula(1149, "s00204", &s00204, "BVDGP", first_pass),
    formula(1151, "s00205", &s00205, "BVMIB", first_pass),
    formula(1153, "s00206", &s00206, "BVMIP", first_pass),
    formula(1155, "s00207", &s00207, "BVDIP", first_pass),
    formula(1157, "s00208", &s00208, "BVDIB", first_pass),
    formula(1159, "s00209", &s00209, "BVMSB", first_pass),
    formula(1161, "s00210", &s00210, "BVCIF", first_pass),
    formula(1163, "s00211", &s00211, "BMTAX", first_pass),
    formula(1165, "s00212", &s00212, "BVFOB", first_pass),
    formula(1167, "s00213", &s00213, "BXTAX", first_pass),
    formula(1169, "s00214", &s00214, "BETAX", first_pass),
    formula(1171, "s00215", &s00215, "BSAVE", first_pass),
    formula(1173, "s00216", &s00216, "ISBAL", first_pass),
    half_for_nonzero_over_zero(),
    set_statement(1178),
    set_statement(1179),
    set_statement(1180),
    allocation(238),
    set_statement(1181),
    allocation(237),
    set_statement(1182),
    allocation(239),
    subset_statement(1183),
    subset_statement(1184),
    subset_statement(1185),
    subset_statement(1186),
    subset_statement(1187),
    subset_statement(1188),
    subset_statement(1189),
    subset_statement(1190),
    subset_statement(1191),
};

// Here csno is the number of the coefficient the routine writes, equal to the target passed in its
// body. Only the three rate routines state a division count, matching the zero_divides mark in
// their identities; a new quotient needs both.
constexpr frame::routine_info m00011_routine_list[] = {
    {.name = "s00199", .id = &s00199_id, .run = &s00199, .csno = 218},
    {.name = "s00200", .id = &s00200_id, .run = &s00200, .csno = 219},
    {.name = "s00201", .id = &s00201_id, .run = &s00201, .csno = 220},
    {.name = "s00202", .id = &s00202_id, .run = &s00202, .csno = 221},
    {.name = "s00203", .id = &s00203_id, .run = &s00203, .csno = 222},
    {.name = "s00204", .id = &s00204_id, .run = &s00204, .csno = 223},
    {.name = "s00205", .id = &s00205_id, .run = &s00205, .csno = 224},
    {.name = "s00206", .id = &s00206_id, .run = &s00206, .csno = 225},
    {.name = "s00207", .id = &s00207_id, .run = &s00207, .csno = 226},
    {.name = "s00208", .id = &s00208_id, .run = &s00208, .csno = 227},
    {.name = "s00209", .id = &s00209_id, .run = &s00209, .csno = 228},
    {.name = "s00210", .id = &s00210_id, .run = &s00210, .csno = 229},
    {.name = "s00211", .id = &s00211_id, .run = &s00211, .csno = 230, .divisions = 1},
    {.name = "s00212", .id = &s00212_id, .run = &s00212, .csno = 231},
    {.name = "s00213", .id = &s00213_id, .run = &s00213, .csno = 232, .divisions = 1},
    {.name = "s00214", .id = &s00214_id, .run = &s00214, .csno = 233, .divisions = 1},
    {.name = "s00215", .id = &s00215_id, .run = &s00215, .csno = 234},
    {.name = "s00216", .id = &s00216_id, .run = &s00216, .csno = 235},
};
}  // namespace

// The span refers to an array with static storage, so callers may keep it but do not own it.
std::span<const frame::formula_step> m00011_steps() { return m00011_step_list; }
// Runs the same list that m00011_steps exposes, so an edit to the list changes both what is
// reported and what is executed.
void m00011(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00011_step_list); }

registry_part formulas_m00011() {
  // Static, so the array still exists after the function returns and any view of it held by the
  // returned part stays valid.
  static constexpr frame::block_info blocks[] = {{.name = "m00011", .formula_steps = m00011_step_list, .run = &m00011}};
  return {m00011_routine_list, blocks};
}

}  // namespace voskuv7_dv
