// Block m00007: margin supply shares, import cost and trade shares, the
// domestic and stock shares, tax levels, endowment and revenue shares and
// the capital ratios (routines s00104 to s00127), with two places where the
// block sets zdzval to 0.5. FOBSHR, LevTPD and LevTPM take either zero-divide
// value; every other division takes ndzval for a nonzero over zero and
// refuses zero over zero; VTSUPPSHR's second statement is guarded.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::add32;
using frame::coefficient;
using frame::r32;
using frame::sub32;
using frame::where;

// out(c, r) = num(c, r) / den(c, r) under `rule`, indices c (S2) and r (S1).
void ratio2_under(frame::eval& ev, std::int32_t num, std::int32_t den, std::int32_t out, frame::zero_divide_rule rule) {
  // The three numbers are coefficient table numbers: 36 here is the array other routines reach as
  // coef::c00036. The {2, 1} are set numbers, not sizes, so numerator, divisor and output must all
  // be laid out over S2 by S1. All three arguments have the same integer type, so the compiler
  // cannot catch a swapped numerator and divisor, which would store the inverse ratio.
  const auto x = coefficient<2>(num, {2, 1});
  const auto y = coefficient<2>(den, {2, 1});
  // The const fixes the view itself, not the elements behind it, so the loop can still store
  // through it.
  const auto o = coefficient<2>(out, {2, 1});
  loop2(2, 1, [&](I c, I r) {
    // The rule settles a zero divisor before r32 rounds the result to the stored binary32 value.
    // For example, 3 over 4 stores 0.75, 3 over 0 stores ndzval, and 0 over 0 has a value only
    // when the caller passes both_allowed. The callable supplies the cell's place, each entry
    // giving an index label, its position and the set it runs over.
    o(c, r) = r32(ev.quotient(x(c, r), y(c, r), rule, 1, [&] { return where{{"c", c, 2}, {"r", r, 1}}; }));
  });
}

// c00128(m) >= 0.
constexpr frame::identity s00104_id = frame::assertion_identity("", 621, 104, 2268);
// None of this block's formulas writes c00128, so the check covers values that were in place
// before the block started.
void s00104(frame::formula_context& ctx) {
  frame::run_assertion(s00104_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto v = view_of(coef::c00128);
    loop1(3, [&](I m) {
      // The test is written as a negated >= so that a NaN fails too; rewriting it as v(m) < 0
      // would let a NaN pass. Both 0 and -0.0 pass. The two lists given to fail are the position
      // and the set it belongs to.
      if (!(v(m) >= 0.0f)) as.fail({m}, {3});
    });
  });
}
// VTSUPPSHR(m, r) = VTRPROV(r) / VT.
constexpr frame::identity s00105_id = frame::formula_identity("VTSUPPSHR", 624, 105, 2282, zero_divides);
// This first pass fills every (m, r) cell, and s00106 then replaces the rows that have their own
// divisor, so it has to run first. The numerator has no m index, so all rows m get the same share
// for a given r. With VTRPROV(r) = 20 and VT = 80, each m stores 0.25 in column r.
void s00105(frame::formula_context& ctx) {
  frame::run_formula(s00105_id, ctx, [&](frame::eval& ev) {
    const auto vtrprov = view_of(coef::c00125);
    // VT is a single number, read once into a local before the loop, so all cells divide by the
    // same value.
    const float vt = frame::scalar_coefficient(126);
    const auto o = view_of(coef::c00129);
    loop2(3, 1, [&](I m, I r) {
      o(m, r) = r32(ev.quotient(vtrprov(r), vt, frame::ndz_mode, 1, [&] { return where{{"m", m, 3}, {"r", r, 1}}; }));
    });
  });
}
// VTSUPPSHR(m, r) = VST(m, r) / VTMPROV(m) where VTMPROV(m) is not 0: the
// loop over m outermost, its test once per m.
constexpr frame::identity s00106_id = frame::formula_identity("VTSUPPSHR", 625, 106, 2284, zero_divides);
void s00106(frame::formula_context& ctx) {
  frame::run_formula(s00106_id, ctx, [&](frame::eval&) {
    const auto vst = view_of(coef::c00030);
    const auto vtmprov = view_of(coef::c00124);
    const auto o = view_of(coef::c00129);
    for (I m = 1; m <= n(3); ++m) {
      // Skipping the row leaves the values that s00105 stored there, which serve as the fallback;
      // nothing is reset to zero. The comparison also catches -0.0, while a NaN does not equal
      // zero and goes on to the division. Because the test comes first, no zero-divide rule or
      // place record is passed for this division.
      if (vtmprov(m) == 0.0f) continue;
      loop1(1, [&](I r) { o(m, r) = r32(guarded(vst(m, r), vtmprov(m))); });
    }
  });
}
// VCIFCOST(c, s, d) = VFOB(c, s, d) + VTFSD(c, s, d), in binary32.
constexpr frame::identity s00107_id = frame::formula_identity("VCIFCOST", 637, 107, 2352);
// s00108 uses this sum as its divisor, so it must be stored before FOBSHR is computed. The
// addition is rounded to binary32 at once, and the ratio therefore sees the rounded cost rather
// than an exact sum.
void s00107(frame::formula_context& ctx) {
  frame::run_formula(s00107_id, ctx, [&](frame::eval&) {
    const auto vfob = view_of(coef::c00027);
    const auto vtfsd = view_of(coef::c00120);
    const auto o = view_of(coef::c00130);
    loop3(2, 1, 1, [&](I c, I s, I d) { o(c, s, d) = add32(vfob(c, s, d), vtfsd(c, s, d)); });
  });
}
// FOBSHR(c, s, d) = VFOB(c, s, d) / VCIFCOST(c, s, d): both zero cases allowed.
constexpr frame::identity s00108_id = frame::formula_identity("FOBSHR", 640, 108, 2358, zero_divides);
// With VFOB = 90 and a cost of 120 the share is 0.75. When both are zero the result is zdzval,
// which the step just before this one in the list sets to 0.5. Moving this formula ahead of that
// step would make such cells depend on whatever default was in force earlier.
void s00108(frame::formula_context& ctx) {
  frame::run_formula(s00108_id, ctx, [&](frame::eval& ev) {
    const auto vfob = view_of(coef::c00027);
    const auto vcifcost = view_of(coef::c00130);
    const auto o = view_of(coef::c00131);
    loop3(2, 1, 1, [&](I c, I s, I d) {
      o(c, s, d) = r32(ev.quotient(vfob(c, s, d), vcifcost(c, s, d), frame::both_allowed, 1,
                                   [&] { return where{{"c", c, 2}, {"s", s, 1}, {"d", d, 1}}; }));
    });
  });
}
// TRNSHR(c, s, d) = 1 - FOBSHR(c, s, d), in binary32.
constexpr frame::identity s00109_id = frame::formula_identity("TRNSHR", 643, 109, 2364);
// The complement is taken from the stored FOBSHR, so s00108 must have run. A FOBSHR of 0.75 gives
// 0.25, and a cell where both value and cost were zero gets 1 - 0.5 = 0.5, which keeps the two
// shares complementary there as well.
void s00109(frame::formula_context& ctx) {
  frame::run_formula(s00109_id, ctx, [&](frame::eval&) {
    const auto fobshr = view_of(coef::c00131);
    const auto o = view_of(coef::c00132);
    loop3(2, 1, 1, [&](I c, I s, I d) { o(c, s, d) = sub32(1.0f, fobshr(c, s, d)); });
  });
}
// FDCSHR(c, a, r) = VDFB(c, a, r) / VDB(c, r).
constexpr frame::identity s00110_id = frame::formula_identity("FDCSHR", 651, 110, 2419, zero_divides);
// The divisor has no a index: one VDB(c, r) serves all activities a of that commodity and region.
// If VDB(c, r) is zero, a cell with nonzero VDFB takes ndzval, but a cell with zero VDFB is
// refused.
void s00110(frame::formula_context& ctx) {
  frame::run_formula(s00110_id, ctx, [&](frame::eval& ev) {
    const auto vdfb = view_of(coef::c00003);
    const auto vdb = view_of(coef::c00036);
    const auto o = view_of(coef::c00133);
    loop3(2, 5, 1, [&](I c, I a, I r) {
      o(c, a, r) = r32(ev.quotient(vdfb(c, a, r), vdb(c, r), frame::ndz_mode, 1,
                                   [&] { return where{{"c", c, 2}, {"a", a, 5}, {"r", r, 1}}; }));
    });
  });
}
// PDCSHR(c, r) = VDPB(c, r) / VDB(c, r), with the same divisor, coefficient 36, as FDCSHR.
constexpr frame::identity s00111_id = frame::formula_identity("PDCSHR", 653, 111, 2423, zero_divides);
void s00111(frame::formula_context& ctx) {
  frame::run_formula(s00111_id, ctx, [&](frame::eval& ev) { ratio2_under(ev, 16, 36, 134, frame::ndz_mode); });
}
// GDCSHR divides coefficient 12 by VDB, cell by cell. Its divisor matches that of PDCSHR and
// IDCSHR, so a zero VDB(c, r) brings the zero-divide rule into play in all three.
constexpr frame::identity s00112_id = frame::formula_identity("GDCSHR", 655, 112, 2427, zero_divides);
void s00112(frame::formula_context& ctx) {
  frame::run_formula(s00112_id, ctx, [&](frame::eval& ev) { ratio2_under(ev, 12, 36, 135, frame::ndz_mode); });
}
// IDCSHR differs from the two shares above only in its numerator, coefficient 20, and its output,
// coefficient 136.
constexpr frame::identity s00113_id = frame::formula_identity("IDCSHR", 657, 113, 2431, zero_divides);
void s00113(frame::formula_context& ctx) {
  frame::run_formula(s00113_id, ctx, [&](frame::eval& ev) { ratio2_under(ev, 20, 36, 136, frame::ndz_mode); });
}
// DSSHR(c, r) = VDB(c, r) / VCB(c, r). VDB, the divisor of the preceding shares, is the numerator
// here: with VDB = 60 and VCB = 80 the result is 0.75.
constexpr frame::identity s00114_id = frame::formula_identity("DSSHR", 662, 114, 2453, zero_divides);
void s00114(frame::formula_context& ctx) {
  frame::run_formula(s00114_id, ctx, [&](frame::eval& ev) { ratio2_under(ev, 36, 37, 137, frame::ndz_mode); });
}
// STSHR(m, r) = VST(m, r) / VCB(map1(m), r).
constexpr frame::identity s00115_id = frame::formula_identity("STSHR", 664, 115, 2457, zero_divides);
// The output is indexed by m in S3 but VCB by commodity, so map1 turns m into the row to divide
// by. If map1(m) is 4, row m divides by VCB(4, r). Using m directly would pick the VCB row of an
// unrelated commodity.
void s00115(frame::formula_context& ctx) {
  frame::run_formula(s00115_id, ctx, [&](frame::eval& ev) {
    const auto vst = view_of(coef::c00030);
    const auto vcb = view_of(coef::c00037);
    const auto o = view_of(coef::c00138);
    loop2(3, 1, [&](I m, I r) {
      o(m, r) = r32(ev.quotient(vst(m, r), vcb(at(1, m), r), frame::ndz_mode, 1,
                                [&] { return where{{"m", m, 3}, {"r", r, 1}}; }));
    });
  });
}
// XSSHR(c, s, d) = VXSB(c, s, d) / VCB(c, s).
constexpr frame::identity s00116_id = frame::formula_identity("XSSHR", 666, 116, 2461, zero_divides);
// The divisor uses the source index s, not the destination d, so each cell is one destination's
// part of what VCB holds for the source. With VXSB(c, s, d) = 10 and VCB(c, s) = 200 the share is
// 0.05.
void s00116(frame::formula_context& ctx) {
  frame::run_formula(s00116_id, ctx, [&](frame::eval& ev) {
    const auto vxsb = view_of(coef::c00026);
    const auto vcb = view_of(coef::c00037);
    const auto o = view_of(coef::c00139);
    loop3(2, 1, 1, [&](I c, I s, I d) {
      o(c, s, d) = r32(ev.quotient(vxsb(c, s, d), vcb(c, s), frame::ndz_mode, 1,
                                   [&] { return where{{"c", c, 2}, {"s", s, 1}, {"d", d, 1}}; }));
    });
  });
}
// LevTPD = VDPP / VDPB and LevTPM = VMPP / VMPB: both zero cases allowed.
constexpr frame::identity s00117_id = frame::formula_identity("LevTPD", 677, 117, 2508, zero_divides);
// LevTPD and LevTPM accept zero over zero, so a cell with no value on either side gets zdzval
// instead of being refused. The second default step in the list, placed just before these two
// formulas, sets that value to 0.5.
void s00117(frame::formula_context& ctx) {
  frame::run_formula(s00117_id, ctx, [&](frame::eval& ev) { ratio2_under(ev, 18, 16, 140, frame::both_allowed); });
}
constexpr frame::identity s00118_id = frame::formula_identity("LevTPM", 678, 118, 2510, zero_divides);
void s00118(frame::formula_context& ctx) {
  frame::run_formula(s00118_id, ctx, [&](frame::eval& ev) { ratio2_under(ev, 19, 17, 141, frame::both_allowed); });
}
// VENDWM(e, r) = SUM(a:S5, EVFB(map4(e), a, r)).
constexpr frame::identity s00119_id = frame::formula_identity("VENDWM", 698, 119, 2599);
// Position e of S9 is not an EVFB row; map4 gives the row. The sum is rounded only when stored,
// and s00120 divides by that rounded total.
void s00119(frame::formula_context& ctx) {
  frame::run_formula(s00119_id, ctx, [&](frame::eval&) {
    const auto evfb = view_of(coef::c00008);
    const auto o = view_of(coef::c00142);
    loop2(9, 1, [&](I e, I r) { o(e, r) = r32(total(5, [&](I a) { return evfb(at(4, e), a, r); })); });
  });
}
// ENDWMSHR(e, a, r) = EVFB(map4(e), a, r) / VENDWM(e, r).
constexpr frame::identity s00120_id = frame::formula_identity("ENDWMSHR", 700, 120, 2603, zero_divides);
// Numerator and total go through the same map4 row, so the shares over a add up to about 1 when
// the total is not zero. EVFB values of 2 and 6 give a total of 8 and shares of 0.25 and 0.75. A
// row that is zero for every a is zero over zero, which is refused.
void s00120(frame::formula_context& ctx) {
  frame::run_formula(s00120_id, ctx, [&](frame::eval& ev) {
    const auto evfb = view_of(coef::c00008);
    const auto vendwm = view_of(coef::c00142);
    const auto o = view_of(coef::c00143);
    loop3(9, 5, 1, [&](I e, I a, I r) {
      o(e, a, r) = r32(ev.quotient(evfb(at(4, e), a, r), vendwm(e, r), frame::ndz_mode, 1,
                                   [&] { return where{{"e", e, 9}, {"a", a, 5}, {"r", r, 1}}; }));
    });
  });
}
// c00144(map6(e), r) < 0: 0 and a NaN fail.
constexpr frame::identity s00121_id = frame::assertion_identity("", 705, 121, 2625);
// The lookup goes through map6, but a failure is reported with e, the position in S10, and not
// with the mapped row. Zero is a failure because the bound is strict, unlike the one in s00104.
void s00121(frame::formula_context& ctx) {
  frame::run_assertion(s00121_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto v = view_of(coef::c00144);
    loop2(10, 1, [&](I e, I r) {
      if (!(v(at(6, e), r) < 0.0f)) as.fail({e, r}, {10, 1});
    });
  });
}
// REVSHR(e, a, r) = EVOS(e, a, r) / VES(e, r).
constexpr frame::identity s00122_id = frame::formula_identity("REVSHR", 708, 122, 2635, zero_divides);
// Unlike ENDWMSHR and CAPSHR, the divisor is VES as it stands in the table, not a total computed
// in this block.
void s00122(frame::formula_context& ctx) {
  frame::run_formula(s00122_id, ctx, [&](frame::eval& ev) {
    const auto evos = view_of(coef::c00007);
    const auto ves = view_of(coef::c00033);
    const auto o = view_of(coef::c00145);
    loop3(6, 5, 1, [&](I e, I a, I r) {
      o(e, a, r) = r32(ev.quotient(evos(e, a, r), ves(e, r), frame::ndz_mode, 1,
                                   [&] { return where{{"e", e, 6}, {"a", a, 5}, {"r", r, 1}}; }));
    });
  });
}
// INVKERATIO(r) = REGINV(r) / (VKB(r) + NETINV(r)), the sum in binary32.
constexpr frame::identity s00123_id = frame::formula_identity("INVKERATIO", 721, 123, 2703, zero_divides);
// The zero test applies to the rounded sum, so a VKB and NETINV that cancel count as a zero
// divisor. REGINV = 20, VKB = 95 and NETINV = 5 give 20 / 100 = 0.2.
void s00123(frame::formula_context& ctx) {
  frame::run_formula(s00123_id, ctx, [&](frame::eval& ev) {
    const auto reginv = view_of(coef::c00065);
    const auto netinv = view_of(coef::c00066);
    const auto vkb = view_of(coef::c00146);
    const auto o = view_of(coef::c00147);
    loop1(1, [&](I r) {
      o(r) = r32(ev.quotient(reginv(r), add32(vkb(r), netinv(r)), frame::ndz_mode, 1,
                             [&] { return where{{"r", r, 1}}; }));
    });
  });
}
// GROSSCAP(r) = SUM(e:S7, VES(map3(e), r)).
constexpr frame::identity s00124_id = frame::formula_identity("GROSSCAP", 724, 124, 2712);
// Only the VES rows that map3 names for S7 enter the sum, and s00125 reads the stored result
// twice.
void s00124(frame::formula_context& ctx) {
  frame::run_formula(s00124_id, ctx, [&](frame::eval&) {
    const auto ves = view_of(coef::c00033);
    const auto o = view_of(coef::c00148);
    loop1(1, [&](I r) { o(r) = r32(total(7, [&](I e) { return ves(at(3, e), r); })); });
  });
}
// GRNETRATIO(r) = GROSSCAP(r) / (GROSSCAP(r) - VDEP(r)), the difference in binary32.
constexpr frame::identity s00125_id = frame::formula_identity("GRNETRATIO", 726, 125, 2717, zero_divides);
// GROSSCAP = 100 and VDEP = 20 give 100 / 80 = 1.25. If VDEP equals a nonzero GROSSCAP the divisor
// is zero and ndzval is stored; if both are zero the division is refused. s00124 must run first.
void s00125(frame::formula_context& ctx) {
  frame::run_formula(s00125_id, ctx, [&](frame::eval& ev) {
    const auto vdep = view_of(coef::c00025);
    const auto grosscap = view_of(coef::c00148);
    const auto o = view_of(coef::c00149);
    loop1(1, [&](I r) {
      o(r) = r32(ev.quotient(grosscap(r), sub32(grosscap(r), vdep(r)), frame::ndz_mode, 1,
                             [&] { return where{{"r", r, 1}}; }));
    });
  });
}
// CAPACTS(e, r) = SUM(a:S5, EVOS(map3(e), a, r)).
constexpr frame::identity s00126_id = frame::formula_identity("CAPACTS", 732, 126, 2733);
// This keeps one total per mapped row and region as the divisor for s00127, adding the same EVOS
// cells that routine later divides.
void s00126(frame::formula_context& ctx) {
  frame::run_formula(s00126_id, ctx, [&](frame::eval&) {
    const auto evos = view_of(coef::c00007);
    const auto o = view_of(coef::c00150);
    loop2(7, 1, [&](I e, I r) { o(e, r) = r32(total(5, [&](I a) { return evos(at(3, e), a, r); })); });
  });
}
// CAPSHR(e, a, r) = EVOS(map3(e), a, r) / CAPACTS(e, r).
constexpr frame::identity s00127_id = frame::formula_identity("CAPSHR", 733, 127, 2735, zero_divides);
// Both routines must use map3 in the same way, or the shares would no longer add up to about 1
// over a. Cells of 3 and 9 give CAPACTS = 12 and shares of 0.25 and 0.75.
void s00127(frame::formula_context& ctx) {
  frame::run_formula(s00127_id, ctx, [&](frame::eval& ev) {
    const auto evos = view_of(coef::c00007);
    const auto capacts = view_of(coef::c00150);
    const auto o = view_of(coef::c00151);
    loop3(7, 5, 1, [&](I e, I a, I r) {
      o(e, a, r) = r32(ev.quotient(evos(at(3, e), a, r), capacts(e, r), frame::ndz_mode, 1,
                                   [&] { return where{{"e", e, 7}, {"a", a, 5}, {"r", r, 1}}; }));
    });
  });
}

using frame::assertion;
using frame::formula;
using frame::read_write_display;

// Statements 620 to 733.
constexpr frame::formula_step m00007_step_list[] = {
    read_write_display(620),
    assertion(621, "s00104", &s00104, "", 2268),
    formula(624, "s00105", &s00105, "VTSUPPSHR"),
    formula(625, "s00106", &s00106, "VTSUPPSHR"),
    formula(637, "s00107", &s00107, "VCIFCOST"),
    frame::zero_by_zero_default(0.5f),
    formula(640, "s00108", &s00108, "FOBSHR"),
    formula(643, "s00109", &s00109, "TRNSHR"),
    formula(651, "s00110", &s00110, "FDCSHR"),
    formula(653, "s00111", &s00111, "PDCSHR"),
    formula(655, "s00112", &s00112, "GDCSHR"),
    formula(657, "s00113", &s00113, "IDCSHR"),
    formula(662, "s00114", &s00114, "DSSHR"),
    formula(664, "s00115", &s00115, "STSHR"),
    formula(666, "s00116", &s00116, "XSSHR"),
    frame::zero_by_zero_default(0.5f),
    formula(677, "s00117", &s00117, "LevTPD"),
    formula(678, "s00118", &s00118, "LevTPM"),
    formula(698, "s00119", &s00119, "VENDWM"),
    formula(700, "s00120", &s00120, "ENDWMSHR"),
    read_write_display(704),
    assertion(705, "s00121", &s00121, "", 2625),
    formula(708, "s00122", &s00122, "REVSHR"),
    read_write_display(718),
    formula(721, "s00123", &s00123, "INVKERATIO"),
    formula(724, "s00124", &s00124, "GROSSCAP"),
    formula(726, "s00125", &s00125, "GRNETRATIO"),
    formula(732, "s00126", &s00126, "CAPACTS"),
    formula(733, "s00127", &s00127, "CAPSHR"),
};

// Here csno is the number of the coefficient a routine writes, so the two VTSUPPSHR routines share
// 129 and the assertions leave it out. The divisions field counts division expressions in the
// body, not cells. Display and default steps have no routine and thus no entry; a new routine
// needs a line both here and in the step list.
constexpr frame::routine_info m00007_routine_list[] = {
    {.name = "s00104", .id = &s00104_id, .run = &s00104},
    {.name = "s00105", .id = &s00105_id, .run = &s00105, .csno = 129, .divisions = 1},
    {.name = "s00106", .id = &s00106_id, .run = &s00106, .csno = 129, .divisions = 1},
    {.name = "s00107", .id = &s00107_id, .run = &s00107, .csno = 130},
    {.name = "s00108", .id = &s00108_id, .run = &s00108, .csno = 131, .divisions = 1},
    {.name = "s00109", .id = &s00109_id, .run = &s00109, .csno = 132},
    {.name = "s00110", .id = &s00110_id, .run = &s00110, .csno = 133, .divisions = 1},
    {.name = "s00111", .id = &s00111_id, .run = &s00111, .csno = 134, .divisions = 1},
    {.name = "s00112", .id = &s00112_id, .run = &s00112, .csno = 135, .divisions = 1},
    {.name = "s00113", .id = &s00113_id, .run = &s00113, .csno = 136, .divisions = 1},
    {.name = "s00114", .id = &s00114_id, .run = &s00114, .csno = 137, .divisions = 1},
    {.name = "s00115", .id = &s00115_id, .run = &s00115, .csno = 138, .divisions = 1},
    {.name = "s00116", .id = &s00116_id, .run = &s00116, .csno = 139, .divisions = 1},
    {.name = "s00117", .id = &s00117_id, .run = &s00117, .csno = 140, .divisions = 1},
    {.name = "s00118", .id = &s00118_id, .run = &s00118, .csno = 141, .divisions = 1},
    {.name = "s00119", .id = &s00119_id, .run = &s00119, .csno = 142},
    {.name = "s00120", .id = &s00120_id, .run = &s00120, .csno = 143, .divisions = 1},
    {.name = "s00121", .id = &s00121_id, .run = &s00121},
    {.name = "s00122", .id = &s00122_id, .run = &s00122, .csno = 145, .divisions = 1},
    {.name = "s00123", .id = &s00123_id, .run = &s00123, .csno = 147, .divisions = 1},
    {.name = "s00124", .id = &s00124_id, .run = &s00124, .csno = 148},
    {.name = "s00125", .id = &s00125_id, .run = &s00125, .csno = 149, .divisions = 1},
    {.name = "s00126", .id = &s00126_id, .run = &s00126, .csno = 150},
    {.name = "s00127", .id = &s00127_id, .run = &s00127, .csno = 151, .divisions = 1},
};
}  // namespace

// The list has static storage, so the returned span stays valid after the call.
std::span<const frame::formula_step> m00007_steps() { return m00007_step_list; }
// Steps run in list order, which matters because later formulas read coefficients that earlier
// ones store, and each 0.5 default must come before the ratios that use it.
void m00007(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00007_step_list); }

registry_part formulas_m00007() {
  // The static keeps the block record alive after the function returns, so the returned part can
  // refer to it.
  static constexpr frame::block_info blocks[] = {{.name = "m00007", .formula_steps = m00007_step_list, .run = &m00007}};
  return {m00007_routine_list, blocks};
}

}  // namespace voskuv7_dv
