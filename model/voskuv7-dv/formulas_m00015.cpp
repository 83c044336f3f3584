// Block m00015: the last share slice of WTOT, the three slices of
// CGDSCOMP, the quantity-change tables DQXS to DQC and their total DTOT
// (routines s00267 to s00282); then fourteen read, write or display
// statements and, last of all, one set and three subset statements, so
// the formulas see the sets as they stood before them.
//
// A DQ table is (q / 100) * coefficient in binary32: the variable's value
// over the literal 100 rounded, then the product rounded. The WTOT slice
// divides the negated product by the binary64 total, so a default that
// takes the quotient's place is stored as it is, not negated.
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
using frame::mul32;
using frame::neg32;
using frame::r32;
using frame::variable;
using frame::where;
using terms::over_100_times;

// out = (v / 100) * c over (a, S1).
void dq2(std::int32_t vcno, std::int32_t csno, std::int32_t out, std::int32_t a) {
  // Here a is the number of a set, not a count of elements. The variable, the source coefficient
  // and the output are opened over the same pair of sets that loop2 walks, so one (i, r) addresses
  // matching elements in all three. A caller has to pass tables that really have this shape.
  const auto v = variable<2>(vcno, {a, 1});
  const auto c = coefficient<2>(csno, {a, 1});
  const auto o = coefficient<2>(out, {a, 1});
  // The division comes first. With v = 5 and c = 200, 5 / 100 is rounded to the binary32 nearest
  // 0.05, and its product with 200 rounds to 10. Multiplying first can give a different last bit,
  // so the two orders are not interchangeable.
  loop2(a, 1, [&](I i, I r) { o(i, r) = over_100_times(v(i, r), c(i, r)); });
}
// out = (v / 100) * c over (a, b, S1).
void dq3(std::int32_t vcno, std::int32_t csno, std::int32_t out, std::int32_t a, std::int32_t b) {
  // As in dq2, a and b are set numbers, and the last dimension is fixed to S1 for all three
  // tables.
  const auto v = variable<3>(vcno, {a, b, 1});
  const auto c = coefficient<3>(csno, {a, b, 1});
  const auto o = coefficient<3>(out, {a, b, 1});
  loop3(a, b, 1, [&](I i, I j, I r) { o(i, j, r) = over_100_times(v(i, j, r), c(i, j, r)); });
}
// CGDSCOMP(r, k) = x(r) (a coefficient or a variable over S1).
void cgdscomp_slice(const frame::view<float, 1>& x, I k) {
  // One call fills column k and leaves the other columns alone, so the table is complete after the
  // calls with k = 1, 2 and 3. The caller passes x as an opened view, which lets a coefficient and
  // a variable share this loop.
  const auto o = view_of(coef::c00261);
  loop1(1, [&](I r) { o(r, k) = x(r); });
}

// WTOT(i, r, N + 3) = (-(c3_cr(i, r) * v294(r))) / SUM(k:S32, SUM(c:S2,
// WTOT(c, r, k))), WTOT's third-argument position p stored at
// ((p - 1) mod 3 + 1, (p - 1) div 3 + 1).
constexpr frame::identity s00267_id = frame::formula_identity("WTOT", 1319, 267, 5308, zero_divides);
// Positions 1 to N of WTOT must already hold the values that s00262 to s00264 store in block
// m00014. Position 3 holds -c3_cr, so the total below already counts c3_cr as negative, and the
// numerator is negated to match. With N = 3 and sums over i of 10, 6 and 4 for c1_cr, c2_cr and
// c3_cr, the total is 12; for v294(r) = 3 the three share slices then sum to 2.5, 1.5 and -1,
// which add up to v294(r).
void s00267(frame::formula_context& ctx) {
  frame::run_formula(s00267_id, ctx, [&](frame::eval& ev) {
    // The limit on N keeps the write at N + 3 inside the stored 3 by 2 elements. N = 3 gives p =
    // 6, stored at (3, 2), the last one; N = 4 would give p = 7 and map to (1, 3), past the end.
    require_at_most_extent(s00267_id, 32, 3);
    const auto w = view_of(coef::c00260);
    // Returns a reference, because the same mapping serves the reads in the total and the write of
    // the share.
    const auto at_p = [&](I i, I r, I p) -> float& { return w(i, r, (p - 1) % 3 + 1, (p - 1) / 3 + 1); };
    const auto c3 = variable<2>(247, {2, 1});
    const auto v294 = variable<1>(294, {1});
    const I nn = n(32);
    loop2(2, 1, [&](I i, I r) {
      // The total depends on r alone. It reads positions 1 to N while the loop writes N + 3, so
      // storing a share for one i does not change the total for the next. The order, k outside c,
      // is that of s00266; swapping the sums could change the last bits of the binary64 result.
      const double den = total(32, [&](I k) { return total(2, [&](I c) { return at_p(c, r, k); }); });
      // The product is rounded to binary32 before its sign is flipped and it is divided, and the
      // quotient is rounded once more when stored. For c3_cr = 4, v294 = 3 and a total of 24 the
      // numerator is -12 and the share -0.5.
      at_p(i, r, nn + 3) = r32(ev.quotient(neg32(mul32(c3(i, r), v294(r))), den, frame::both_allowed, 1,
                                           [&] { return where{{"i", i, 2}, {"r", r, 1}}; }));
    });
  });
}
constexpr frame::identity s00268_id = frame::formula_identity("CGDSCOMP", 1322, 268, 5324);
// Slice 1 is taken from coefficient 235, while slices 2 and 3 come from variables 29 and 27.
void s00268(frame::formula_context& ctx) {
  frame::run_formula(s00268_id, ctx, [&](frame::eval&) { cgdscomp_slice(view_of(coef::c00235), 1); });
}
constexpr frame::identity s00269_id = frame::formula_identity("CGDSCOMP", 1323, 269, 5326);
void s00269(frame::formula_context& ctx) {
  frame::run_formula(s00269_id, ctx, [&](frame::eval&) { cgdscomp_slice(variable<1>(29, {1}), 2); });
}
constexpr frame::identity s00270_id = frame::formula_identity("CGDSCOMP", 1324, 270, 5328);
void s00270(frame::formula_context& ctx) {
  frame::run_formula(s00270_id, ctx, [&](frame::eval&) { cgdscomp_slice(variable<1>(27, {1}), 3); });
}
// DQXS(i, r, s) = (qxs(i, r, s) / 100) * BVXSB(i, r, s).
constexpr frame::identity s00271_id = frame::formula_identity("DQXS", 1327, 271, 5354);
// This table has to be filled before s00282 sums it. TRADE slice 2 uses the same two inputs but
// multiplies before dividing by 100, so the two tables can differ in the last bit.
void s00271(frame::formula_context& ctx) {
  frame::run_formula(s00271_id, ctx, [&](frame::eval&) {
    const auto bvxsb = view_of(coef::c00204);
    const auto o = view_of(coef::c00262);
    const auto qxs = variable<3>(31, {2, 1, 1});
    loop3(2, 1, 1, [&](I i, I r, I s) { o(i, r, s) = over_100_times(qxs(i, r, s), bvxsb(i, r, s)); });
  });
}
constexpr frame::identity s00272_id = frame::formula_identity("DQDS", 1329, 272, 5360);
// The arguments are the variable, the source coefficient, the output coefficient and the set of
// the first index. The output number, here 263, has to agree with the csno given for the routine
// in m00015_routine_list.
void s00272(frame::formula_context& ctx) {
  frame::run_formula(s00272_id, ctx, [&](frame::eval&) { dq2(165, 209, 263, 2); });
}
constexpr frame::identity s00273_id = frame::formula_identity("DQFE", 1331, 273, 5366);
// Variable 10 and coefficient 208 also feed slice 2 of WPFACTOR, where the product is formed
// before the division.
void s00273(frame::formula_context& ctx) {
  frame::run_formula(s00273_id, ctx, [&](frame::eval&) { dq3(10, 208, 264, 6, 5); });
}
constexpr frame::identity s00274_id = frame::formula_identity("DQFM", 1333, 274, 5372);
void s00274(frame::formula_context& ctx) {
  frame::run_formula(s00274_id, ctx, [&](frame::eval&) { dq3(4, 217, 265, 2, 5); });
}
constexpr frame::identity s00275_id = frame::formula_identity("DQFD", 1335, 275, 5378);
void s00275(frame::formula_context& ctx) {
  frame::run_formula(s00275_id, ctx, [&](frame::eval&) { dq3(2, 207, 266, 2, 5); });
}
constexpr frame::identity s00276_id = frame::formula_identity("DQPM", 1337, 276, 5384);
void s00276(frame::formula_context& ctx) {
  frame::run_formula(s00276_id, ctx, [&](frame::eval&) { dq2(20, 218, 267, 2); });
}
constexpr frame::identity s00277_id = frame::formula_identity("DQPD", 1339, 277, 5390);
void s00277(frame::formula_context& ctx) {
  frame::run_formula(s00277_id, ctx, [&](frame::eval&) { dq2(19, 205, 268, 2); });
}
constexpr frame::identity s00278_id = frame::formula_identity("DQGM", 1341, 278, 5396);
void s00278(frame::formula_context& ctx) {
  frame::run_formula(s00278_id, ctx, [&](frame::eval&) { dq2(16, 221, 269, 2); });
}
constexpr frame::identity s00279_id = frame::formula_identity("DQGD", 1343, 279, 5402);
void s00279(frame::formula_context& ctx) {
  frame::run_formula(s00279_id, ctx, [&](frame::eval&) { dq2(15, 206, 270, 2); });
}
constexpr frame::identity s00280_id = frame::formula_identity("DQO", 1345, 280, 5408);
// The first index runs over set 5 here, unlike the other dq2 calls, which use set 2.
void s00280(frame::formula_context& ctx) {
  frame::run_formula(s00280_id, ctx, [&](frame::eval&) { dq2(52, 203, 271, 5); });
}
constexpr frame::identity s00281_id = frame::formula_identity("DQC", 1347, 281, 5414);
void s00281(frame::formula_context& ctx) {
  frame::run_formula(s00281_id, ctx, [&](frame::eval&) { dq2(106, 211, 272, 2); });
}
// DTOT(r, s) = SUM(i:S2, DQXS(i, r, s)).
constexpr frame::identity s00282_id = frame::formula_identity("DTOT", 1349, 282, 5420);
void s00282(frame::formula_context& ctx) {
  frame::run_formula(s00282_id, ctx, [&](frame::eval&) {
    const auto dqxs = view_of(coef::c00262);
    const auto o = view_of(coef::c00273);
    // The sum is kept in binary64 and rounded to binary32 once, at the store. It adds the DQXS
    // values as stored, so their own rounding is already included. Stored values 1.5, -0.5 and 2
    // give 3.
    loop2(1, 1, [&](I r, I s) { o(r, s) = r32(total(2, [&](I i) { return dqxs(i, r, s); })); });
  });
}

using frame::formula;
using frame::read_write_display;

// Statements 1319 to 1368.
constexpr frame::formula_step m00015_step_list[] = {
    formula(1319, "s00267", &s00267, "WTOT"),
    read_write_display(1320),
    formula(1322, "s00268", &s00268, "CGDSCOMP"),
    formula(1323, "s00269", &s00269, "CGDSCOMP"),
    formula(1324, "s00270", &s00270, "CGDSCOMP"),
    read_write_display(1325),
    formula(1327, "s00271", &s00271, "DQXS"),
    formula(1329, "s00272", &s00272, "DQDS"),
    formula(1331, "s00273", &s00273, "DQFE"),
    formula(1333, "s00274", &s00274, "DQFM"),
    formula(1335, "s00275", &s00275, "DQFD"),
    formula(1337, "s00276", &s00276, "DQPM"),
    formula(1339, "s00277", &s00277, "DQPD"),
    formula(1341, "s00278", &s00278, "DQGM"),
    formula(1343, "s00279", &s00279, "DQGD"),
    formula(1345, "s00280", &s00280, "DQO"),
    formula(1347, "s00281", &s00281, "DQC"),
    formula(1349, "s00282", &s00282, "DTOT"),
    read_write_display(1352),
    read_write_display(1353),
    read_write_display(1354),
    read_write_display(1355),
    read_write_display(1356),
    read_write_display(1357),
    read_write_display(1358),
    read_write_display(1359),
    read_write_display(1360),
    read_write_display(1361),
    read_write_display(1362),
    read_write_display(1363),
    frame::set_statement(1365),
    frame::subset_statement(1366),
    frame::subset_statement(1367),
    frame::subset_statement(1368),
};

// Routines that write slices of one table share its csno, as the three with 261 do. The divisions
// entry goes with an identity that carries zero_divides, which in this block is s00267 with its
// one quotient. A new formula needs an entry here as well as a step in m00015_step_list.
constexpr frame::routine_info m00015_routine_list[] = {
    {.name = "s00267", .id = &s00267_id, .run = &s00267, .csno = 260, .divisions = 1},
    {.name = "s00268", .id = &s00268_id, .run = &s00268, .csno = 261},
    {.name = "s00269", .id = &s00269_id, .run = &s00269, .csno = 261},
    {.name = "s00270", .id = &s00270_id, .run = &s00270, .csno = 261},
    {.name = "s00271", .id = &s00271_id, .run = &s00271, .csno = 262},
    {.name = "s00272", .id = &s00272_id, .run = &s00272, .csno = 263},
    {.name = "s00273", .id = &s00273_id, .run = &s00273, .csno = 264},
    {.name = "s00274", .id = &s00274_id, .run = &s00274, .csno = 265},
    {.name = "s00275", .id = &s00275_id, .run = &s00275, .csno = 266},
    {.name = "s00276", .id = &s00276_id, .run = &s00276, .csno = 267},
    {.name = "s00277", .id = &s00277_id, .run = &s00277, .csno = 268},
    {.name = "s00278", .id = &s00278_id, .run = &s00278, .csno = 269},
    {.name = "s00279", .id = &s00279_id, .run = &s00279, .csno = 270},
    {.name = "s00280", .id = &s00280_id, .run = &s00280, .csno = 271},
    {.name = "s00281", .id = &s00281_id, .run = &s00281, .csno = 272},
    {.name = "s00282", .id = &s00282_id, .run = &s00282, .csno = 273},
};
}  // namespace

std::span<const frame::formula_step> m00015_steps() { return m00015_step_list; }
// Runs after m00014, since s00267 reads the WTOT elements stored there.
void m00015(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00015_step_list); }

registry_part formulas_m00015() {
  // Static storage keeps the array alive after the function returns, so a view of it in the
  // returned registry_part stays valid.
  static constexpr frame::block_info blocks[] = {{.name = "m00015", .formula_steps = m00015_step_list, .run = &m00015}};
  return {m00015_routine_list, blocks};
}

}  // namespace voskuv7_dv
