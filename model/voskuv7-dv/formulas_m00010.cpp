// Block m00010: the ratios XSHRSAVEEV and EVSCALFACT, the copy UTILELASEV,
// the trade-margin total VTMD and, in the first or preliminary pass only,
// the base-year copies BEVFP to BVMFB with the sums BVOS and BVCB and the
// rates BOUTAX and BINCTAX (routines s00176 to s00198). Between them the
// block runs four set statements, allocates five fixed coefficients in
// post-simulation pass 2 and sets both zero-divide values to 0.
// XSHRSAVEEV and EVSCALFACT refuse zero over zero (the record names r);
// BOUTAX and BINCTAX take either value, which then is multiplied by 100.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/formula_terms.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::add64;
using frame::coefficient;
using frame::mul64;
using frame::r32;
using frame::sub32;
using frame::where;
using terms::percent_of;

// out = from over (S_a, S_b), bit for bit.
void copy2_over(std::int32_t from, std::int32_t out, std::int32_t a, std::int32_t b) {
  // Source and result are opened over the same two sets, so the numbers a and b must describe both
  // coefficients. The order of arguments is source, result, then the sets.
  const auto x = coefficient<2>(from, {a, b});
  const auto o = coefficient<2>(out, {a, b});
  // A plain assignment: nothing is computed, so no rounding can occur.
  loop2(a, b, [&](I i, I j) { o(i, j) = x(i, j); });
}
// out = from over (S_a, S_b, S_c), bit for bit.
void copy3_over(std::int32_t from, std::int32_t out, std::int32_t a, std::int32_t b, std::int32_t c) {
  // The same scheme with three sets. A set may appear twice, as in s00184, where S1 stands for
  // both region indexes.
  const auto x = coefficient<3>(from, {a, b, c});
  const auto o = coefficient<3>(out, {a, b, c});
  loop3(a, b, c, [&](I i, I j, I k) { o(i, j, k) = x(i, j, k); });
}

// XSHRSAVEEV(r) = SAVEEV(r) / INCOMEEV(r).
constexpr frame::identity s00176_id = frame::formula_identity("XSHRSAVEEV", 991, 176, 3999, zero_divides);
void s00176(frame::formula_context& ctx) {
  frame::run_formula(s00176_id, ctx, [&](frame::eval& ev) {
    const auto saveev = view_of(coef::c00193);
    const auto incomeev = view_of(coef::c00181);
    const auto o = view_of(coef::c00196);
    // Both inputs are filled by block m00009, so that block has to run first. The denominator is
    // the one used for XSHRPRIVEV and XSHRGOVEV, which makes the three shares comparable.
    loop1(1, [&](I r) {
      o(r) = r32(ev.quotient(saveev(r), incomeev(r), frame::ndz_mode, 1, [&] { return where{{"r", r, 1}}; }));
    });
  });
}
// UTILELASEV(r) = UTILELAS(r).
constexpr frame::identity s00177_id = frame::formula_identity("UTILELASEV", 1000, 177, 4043);
void s00177(frame::formula_context& ctx) {
  frame::run_formula(s00177_id, ctx, [&](frame::eval&) {
    const auto utilelas = view_of(coef::c00094);
    const auto o = view_of(coef::c00197);
    // The copy is marked first_pass. In later passes it holds the old value while UTILELAS may
    // have moved, and s00178 measures that movement.
    loop1(1, [&](I r) { o(r) = utilelas(r); });
  });
}
// EVSCALFACT(r) = [UTILELASEV(r) / UTILELAS(r)] * [INCOMEEV(r) / INCOME(r)]:
// two binary64 quotients (divisions 1 and 2) and their binary64 product,
// rounded once.
constexpr frame::identity s00178_id = frame::formula_identity("EVSCALFACT", 1012, 178, 4098, zero_divides);
void s00178(frame::formula_context& ctx) {
  frame::run_formula(s00178_id, ctx, [&](frame::eval& ev) {
    const auto income = view_of(coef::c00043);
    const auto utilelas = view_of(coef::c00094);
    const auto incomeev = view_of(coef::c00181);
    const auto utilelasev = view_of(coef::c00197);
    const auto o = view_of(coef::c00198);
    // In the first pass the copies equal their sources, as long as INCOME and UTILELAS have not
    // changed since they were copied, so both quotients are 1 and so is the result. Later, with
    // UTILELASEV 1 and UTILELAS 1.25, INCOMEEV 100 and INCOME 125, it is 0.8 * 0.8 = 0.64.
    loop1(1, [&](I r) {
      // One callable serves both divisions. Inside this loop the name hides the map lookup at(map,
      // element) that block m00009 uses.
      const auto at = [&] { return where{{"r", r, 1}}; };
      // The division numbers 1 and 2 distinguish the two quotients of the same element, and they
      // agree with divisions = 2 in the routine list.
      const double q1 = ev.quotient(utilelasev(r), utilelas(r), frame::ndz_mode, 1, at);
      const double q2 = ev.quotient(incomeev(r), income(r), frame::ndz_mode, 2, at);
      o(r) = r32(mul64(q1, q2));
    });
  });
}
// VTMD(m, r) = SUM(k:S1, SUM(c:S2, VTMFSD(m, c, k, r))).
constexpr frame::identity s00179_id = frame::formula_identity("VTMD", 1014, 179, 4103);
void s00179(frame::formula_context& ctx) {
  frame::run_formula(s00179_id, ctx, [&](frame::eval&) {
    const auto vtmfsd = view_of(coef::c00119);
    const auto o = view_of(coef::c00199);
    // These are the same terms in the same order as in VTMCOMM of block m00009, with k as the
    // region that is summed away. The result goes to a coefficient of its own, 199.
    loop2(3, 1, [&](I m, I r) {
      o(m, r) = r32(total(1, [&](I k) { return total(2, [&](I c) { return vtmfsd(m, c, k, r); }); }));
    });
  });
}

// The first-pass copies and sums.
constexpr frame::identity s00180_id = frame::formula_identity("BEVFP", 1102, 180, 4612);
// BEVFP is one of the three inputs of BVOS, together with BVMFP and BVDFP from the next two
// routines, so all three copies must precede s00183.
void s00180(frame::formula_context& ctx) {
  frame::run_formula(s00180_id, ctx, [&](frame::eval&) { copy3_over(9, 200, 6, 5, 1); });
}
constexpr frame::identity s00181_id = frame::formula_identity("BVMFP", 1104, 181, 4617);
void s00181(frame::formula_context& ctx) {
  frame::run_formula(s00181_id, ctx, [&](frame::eval&) { copy3_over(6, 201, 2, 5, 1); });
}
constexpr frame::identity s00182_id = frame::formula_identity("BVDFP", 1106, 182, 4622);
void s00182(frame::formula_context& ctx) {
  frame::run_formula(s00182_id, ctx, [&](frame::eval&) { copy3_over(5, 202, 2, 5, 1); });
}
// BVOS(j, r) = SUM(c:S2, BVMFP(c, j, r) + BVDFP(c, j, r)) + SUM(e:S6,
// BEVFP(e, j, r)): the pair enters its total one term at a time, the two
// totals are added in binary64.
constexpr frame::identity s00183_id = frame::formula_identity("BVOS", 1108, 183, 4627);
void s00183(frame::formula_context& ctx) {
  frame::run_formula(s00183_id, ctx, [&](frame::eval&) {
    const auto bevfp = view_of(coef::c00200);
    const auto bvmfp = view_of(coef::c00201);
    const auto bvdfp = view_of(coef::c00202);
    const auto o = view_of(coef::c00203);
    // Example: BVMFP and BVDFP of 5 and 15 for one commodity and 10 and 20 for another give flows
    // of 50; a BEVFP sum of 30 brings BVOS to 80.
    loop2(5, 1, [&](I j, I r) {
      // Both coefficients go into one running sum, alternating within each c. Adding each pair
      // first, or summing the two coefficients separately, would change the order of the additions
      // and could change the last bits.
      const double flows = total_of_terms(2, [&](I c, frame::sum64& s) {
        s.add(bvmfp(c, j, r));
        s.add(bvdfp(c, j, r));
      });
      o(j, r) = r32(add64(flows, total(6, [&](I e) { return bevfp(e, j, r); })));
    });
  });
}
constexpr frame::identity s00184_id = frame::formula_identity("BVXSB", 1110, 184, 4635);
// The second index is the region that s00192 keeps and the third the one it sums over.
void s00184(frame::formula_context& ctx) {
  frame::run_formula(s00184_id, ctx, [&](frame::eval&) { copy3_over(26, 204, 2, 1, 1); });
}
constexpr frame::identity s00185_id = frame::formula_identity("BVDPB", 1112, 185, 4640);
void s00185(frame::formula_context& ctx) {
  frame::run_formula(s00185_id, ctx, [&](frame::eval&) { copy2_over(16, 205, 2, 1); });
}
constexpr frame::identity s00186_id = frame::formula_identity("BVDGB", 1114, 186, 4645);
void s00186(frame::formula_context& ctx) {
  frame::run_formula(s00186_id, ctx, [&](frame::eval&) { copy2_over(12, 206, 2, 1); });
}
constexpr frame::identity s00187_id = frame::formula_identity("BVDFB", 1116, 187, 4650);
void s00187(frame::formula_context& ctx) {
  frame::run_formula(s00187_id, ctx, [&](frame::eval&) { copy3_over(3, 207, 2, 5, 1); });
}
constexpr frame::identity s00188_id = frame::formula_identity("BEVFB", 1118, 188, 4655);
void s00188(frame::formula_context& ctx) {
  frame::run_formula(s00188_id, ctx, [&](frame::eval&) { copy3_over(8, 208, 6, 5, 1); });
}
constexpr frame::identity s00189_id = frame::formula_identity("BVDB", 1120, 189, 4660);
// BVDB is a direct input of the rebuilt BVCB and has to be filled before s00192.
void s00189(frame::formula_context& ctx) {
  frame::run_formula(s00189_id, ctx, [&](frame::eval&) { copy2_over(36, 209, 2, 1); });
}
constexpr frame::identity s00190_id = frame::formula_identity("BVST", 1122, 190, 4666);
// BVST runs over the margin set S3 rather than S2, which is why s00192 reaches it through map1.
void s00190(frame::formula_context& ctx) {
  frame::run_formula(s00190_id, ctx, [&](frame::eval&) { copy2_over(30, 210, 3, 1); });
}
// BVCB first as the copy of VCB, then (s00192) rebuilt from its parts.
constexpr frame::identity s00191_id = frame::formula_identity("BVCB", 1124, 191, 4671);
// This copy must stay ahead of s00192. Both write coefficient 211 over the same sets, and the
// later one determines the value that remains.
void s00191(frame::formula_context& ctx) {
  frame::run_formula(s00191_id, ctx, [&](frame::eval&) { copy2_over(37, 211, 2, 1); });
}
// BVCB(c, r) = (SUM(s:S1, BVXSB(c, r, s)) + BVDB(c, r)) + SUM(m:S3 with
// map1(m) = c, BVST(m, r)), in binary64.
constexpr frame::identity s00192_id = frame::formula_identity("BVCB", 1125, 192, 4673);
void s00192(frame::formula_context& ctx) {
  frame::run_formula(s00192_id, ctx, [&](frame::eval&) {
    const auto bvxsb = view_of(coef::c00204);
    const auto bvdb = view_of(coef::c00209);
    const auto bvst = view_of(coef::c00210);
    const auto o = view_of(coef::c00211);
    // Every element over S2 and S1 is written again here, so nothing of the copy from s00191
    // remains after this step.
    loop2(2, 1, [&](I c, I r) {
      // BVDB is widened so that the addition is done in binary64, and the head stays unrounded
      // until the margin total is added. Example: BVXSB of 40 and 10, BVDB of 45 and a mapped BVST
      // of 5 give 95 for the head and 100 for BVCB.
      const double head = add64(total(1, [&](I s) { return bvxsb(c, r, s); }), frame::w64(bvdb(c, r)));
      o(c, r) = r32(add64(head, total_mapped(3, 1, c, [&](I m) { return bvst(m, r); })));
    });
  });
}
constexpr frame::identity s00193_id = frame::formula_identity("BVEB", 1127, 193, 4679);
// The source, coefficient 8, is the same one that s00188 copies to BEVFB. This second copy is the
// base of the rate in s00197.
void s00193(frame::formula_context& ctx) {
  frame::run_formula(s00193_id, ctx, [&](frame::eval&) { copy3_over(8, 212, 6, 5, 1); });
}
constexpr frame::identity s00194_id = frame::formula_identity("BMAKEACT", 1129, 194, 4684);
// BMAKEACT is both the minuend and the denominator in s00195, so it has to be filled first.
void s00194(frame::formula_context& ctx) {
  frame::run_formula(s00194_id, ctx, [&](frame::eval&) { copy2_over(34, 213, 5, 1); });
}
// BOUTAX(j, r) = 100 * ((BMAKEACT(j, r) - BVOS(j, r)) / BMAKEACT(j, r)).
constexpr frame::identity s00195_id = frame::formula_identity("BOUTAX", 1131, 195, 4689, zero_divides);
void s00195(frame::formula_context& ctx) {
  frame::run_formula(s00195_id, ctx, [&](frame::eval& ev) {
    const auto bvos = view_of(coef::c00203);
    const auto bmakeact = view_of(coef::c00213);
    const auto o = view_of(coef::c00214);
    // The rate is relative to BMAKEACT, not to BVOS. With the BVOS of 80 from the example above
    // and a BMAKEACT of 100, the result is 100 * (20 / 100) = 20; a BVOS above BMAKEACT gives a
    // negative rate.
    loop2(5, 1, [&](I j, I r) {
      // The difference is rounded to binary32 before the division. When BMAKEACT is zero, the
      // quotient is one of the two values that the step list sets to 0 ahead of statement 1102, so
      // the rate is 0 whether or not BVOS is zero. The record uses the names i and j for the loop
      // variables j and r.
      o(j, r) = r32(percent_of(ev, sub32(bmakeact(j, r), bvos(j, r)), bmakeact(j, r), 1,
                               [&] { return where{{"i", j, 5}, {"j", r, 1}}; }));
    });
  });
}
constexpr frame::identity s00196_id = frame::formula_identity("BEVOS", 1133, 196, 4694);
// BEVOS is subtracted from BVEB in s00197 and must be copied before it.
void s00196(frame::formula_context& ctx) {
  frame::run_formula(s00196_id, ctx, [&](frame::eval&) { copy3_over(7, 215, 6, 5, 1); });
}
// BINCTAX(e, r) = SUM(j:S5, 100 * ((BVEB(e, j, r) - BEVOS(e, j, r)) /
// BVEB(e, j, r))), each term in binary64.
constexpr frame::identity s00197_id = frame::formula_identity("BINCTAX", 1135, 197, 4699, zero_divides);
void s00197(frame::formula_context& ctx) {
  frame::run_formula(s00197_id, ctx, [&](frame::eval& ev) {
    const auto bveb = view_of(coef::c00212);
    const auto bevos = view_of(coef::c00215);
    const auto o = view_of(coef::c00216);
    // The rates are added over j without weights. Example: BVEB 100 with BEVOS 80 gives 20, BVEB
    // 50 with BEVOS 45 gives 10, and BINCTAX is 30.
    loop2(6, 1, [&](I e, I r) {
      o(e, r) = r32(total(5, [&](I j) {
        // A zero BVEB makes only its own term 0, by the values set in the step list, and leaves
        // the other terms as they are. The record holds e under the name i and r under the name j;
        // the summation index is not part of it.
        return percent_of(ev, sub32(bveb(e, j, r), bevos(e, j, r)), bveb(e, j, r), 1,
                          [&] { return where{{"i", e, 6}, {"j", r, 1}}; });
      }));
    });
  });
}
constexpr frame::identity s00198_id = frame::formula_identity("BVMFB", 1137, 198, 4705);
void s00198(frame::formula_context& ctx) {
  frame::run_formula(s00198_id, ctx, [&](frame::eval&) { copy3_over(4, 217, 2, 5, 1); });
}

using frame::allocation;
using frame::formula;
using frame::set_statement;

// Statements 991 to 1137.
constexpr frame::formula_step m00010_step_list[] = {
    formula(991, "s00176", &s00176, "XSHRSAVEEV"),
    formula(1000, "s00177", &s00177, "UTILELASEV", first_pass),
    set_statement(1007),
    allocation(246),
    allocation(247),
    set_statement(1008),
    allocation(240),
    set_statement(1009),
    allocation(259),
    set_statement(1010),
    allocation(236),
    formula(1012, "s00178", &s00178, "EVSCALFACT"),
    formula(1014, "s00179", &s00179, "VTMD"),
    frame::zero_divide_default(0.0f, 0.0f),
    formula(1102, "s00180", &s00180, "BEVFP", first_pass),
    formula(1104, "s00181", &s00181, "BVMFP", first_pass),
    formula(1106, "s00182", &s00182, "BVDFP", first_pass),
    formula(1108, "s00183", &s00183, "BVOS", first_pass),
    formula(1110, "s00184", &s00184, "BVXSB", first_pass),
    formula(1112, "s00185", &s00185, "BVDPB", first_pass),
    formula(1114, "s00186", &s00186, "BVDGB", first_pass),
    formula(1116, "s00187", &s00187, "BVDFB", first_pass),
    formula(1118, "s00188", &s00188, "BEVFB", first_pass),
    formula(1120, "s00189", &s00189, "BVDB", first_pass),
    formula(1122, "s00190", &s00190, "BVST", first_pass),
    formula(1124, "s00191", &s00191, "BVCB", first_pass),
    formula(1125, "s00192", &s00192, "BVCB", first_pass),
    formula(1127, "s00193", &s00193, "BVEB", first_pass),
    formula(1129, "s00194", &s00194, "BMAKEACT", first_pass),
    formula(1131, "s00195", &s00195, "BOUTAX", first_pass),
    formula(1133, "s00196", &s00196, "BEVOS", first_pass),
    formula(1135, "s00197", &s00197, "BINCTAX", first_pass),
    formula(1137, "s00198", &s00198, "BVMFB", first_pass),
};

// Two rows carry csno 211 because s00191 and s00192 both write BVCB. The set statements,
// allocations and zero-divide setting of the step list have no row here, since they are not
// routines.
constexpr frame::routine_info m00010_routine_list[] = {
    {.name = "s00176", .id = &s00176_id, .run = &s00176, .csno = 196, .divisions = 1},
    {.name = "s00177", .id = &s00177_id, .run = &s00177, .csno = 197},
    {.name = "s00178", .id = &s00178_id, .run = &s00178, .csno = 198, .divisions = 2},
    {.name = "s00179", .id = &s00179_id, .run = &s00179, .csno = 199},
    {.name = "s00180", .id = &s00180_id, .run = &s00180, .csno = 200},
    {.name = "s00181", .id = &s00181_id, .run = &s00181, .csno = 201},
    {.name = "s00182", .id = &s00182_id, .run = &s00182, .csno = 202},
    {.name = "s00183", .id = &s00183_id, .run = &s00183, .csno = 203},
    {.name = "s00184", .id = &s00184_id, .run = &s00184, .csno = 204},
    {.name = "s00185", .id = &s00185_id, .run = &s00185, .csno = 205},
    {.name = "s00186", .id = &s00186_id, .run = &s00186, .csno = 206},
    {.name = "s00187", .id = &s00187_id, .run = &s00187, .csno = 207},
    {.name = "s00188", .id = &s00188_id, .run = &s00188, .csno = 208},
    {.name = "s00189", .id = &s00189_id, .run = &s00189, .csno = 209},
    {.name = "s00190", .id = &s00190_id, .run = &s00190, .csno = 210},
    {.name = "s00191", .id = &s00191_id, .run = &s00191, .csno = 211},
    {.name = "s00192", .id = &s00192_id, .run = &s00192, .csno = 211},
    {.name = "s00193", .id = &s00193_id, .run = &s00193, .csno = 212},
    {.name = "s00194", .id = &s00194_id, .run = &s00194, .csno = 213},
    {.name = "s00195", .id = &s00195_id, .run = &s00195, .csno = 214, .divisions = 1},
    {.name = "s00196", .id = &s00196_id, .run = &s00196, .csno = 215},
    {.name = "s00197", .id = &s00197_id, .run = &s00197, .csno = 216, .divisions = 1},
    {.name = "s00198", .id = &s00198_id, .run = &s00198, .csno = 217},
};
}  // namespace

std::span<const frame::formula_step> m00010_steps() { return m00010_step_list; }
// The order of the list carries meaning beyond the formulas: the zero-divide values are set after
// EVSCALFACT and before the rates that rely on them, and each copy comes before the sums and rates
// that read it.
void m00010(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00010_step_list); }

registry_part formulas_m00010() {
  // Static storage keeps the array alive after the return. The run function and the step list
  // given here belong together, as m00010 runs that same list.
  static constexpr frame::block_info blocks[] = {{.name = "m00010", .formula_steps = m00010_step_list, .run = &m00010}};
  return {m00010_routine_list, blocks};
}

}  // namespace voskuv7_dv
