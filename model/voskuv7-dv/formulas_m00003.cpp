// Block m00003: flows, expenditures, incomes and the tax revenues built from
// the base-year data (routines s00009 to s00033 and the membership
// function of statement 201). No formula here divides; the precision of the
// totals is what the tests pin down: a SUM with two terms adds them to its
// binary64 total one at a time, and VDB and VCB mix binary32 additions with
// binary64 totals in the order written.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::add32;
using frame::add64;
using frame::coefficient;
using frame::r32;
using frame::sub32;
using frame::w64;

// out(j, i) = a(j, i) + b(j, i) over (S2, S1), in binary32.
void sum_of_two(std::int32_t a, std::int32_t b, std::int32_t out) {
  // The numbers in braces name index sets, not sizes: {2, 1} puts the first index over S2 and the
  // second over S1. The loop below has to pass j and i in that same order.
  const auto x = coefficient<2>(a, {2, 1});
  const auto y = coefficient<2>(b, {2, 1});
  const auto o = coefficient<2>(out, {2, 1});
  // add32 already yields binary32, so the store needs no r32, unlike the binary64 totals further
  // down.
  loop2(2, 1, [&](I j, I i) { o(j, i) = add32(x(j, i), y(j, i)); });
}
// out(j, i) = a(j, i) - b(j, i) over (S2, S1), in binary32.
void difference_of_two(std::int32_t a, std::int32_t b, std::int32_t out) {
  const auto x = coefficient<2>(a, {2, 1});
  const auto y = coefficient<2>(b, {2, 1});
  const auto o = coefficient<2>(out, {2, 1});
  // The order of the arguments sets the sign: with a = 5 and b = 3 the element is 2, and with the
  // two swapped it would be -2. No clamp is applied, so negative differences are stored as they
  // are.
  loop2(2, 1, [&](I j, I i) { o(j, i) = sub32(x(j, i), y(j, i)); });
}
// out(j, k, i) = a(j, k, i) - b(j, k, i) over (first, S5, S1), in binary32.
void difference_of_three_index(std::int32_t first, std::int32_t a, std::int32_t b, std::int32_t out) {
  // Only the first index set varies between callers: they pass 2 for S2 or 6 for S6, while the
  // other two indexes stay over S5 and S1.
  const auto x = coefficient<3>(a, {first, 5, 1});
  const auto y = coefficient<3>(b, {first, 5, 1});
  const auto o = coefficient<3>(out, {first, 5, 1});
  loop3(first, 5, 1, [&](I j, I k, I i) { o(j, k, i) = sub32(x(j, k, i), y(j, k, i)); });
}
// out(i) = SUM(j:S2, a(j, i)).
void total_over_s2(std::int32_t a, std::int32_t out) {
  const auto x = coefficient<2>(a, {2, 1});
  const auto o = coefficient<1>(out, {1});
  // The total runs in binary64 and r32 rounds it once, at the store. Rounding inside the lambda or
  // after each term could change the last bits.
  loop1(1, [&](I i) { o(i) = r32(total(2, [&](I j) { return x(j, i); })); });
}
// out(i) = SUM(j:S2, a(j, i) + b(j, i)): each term enters the total on its own.
void total_of_pairs(std::int32_t a, std::int32_t b, std::int32_t out) {
  const auto x = coefficient<2>(a, {2, 1});
  const auto y = coefficient<2>(b, {2, 1});
  const auto o = coefficient<1>(out, {1});
  loop1(1, [&](I i) {
    // The lambda gets the running total itself, so x and y are never added to each other first.
    // Take the pairs (16777216, 1) and (1, 0): one at a time they give 16777218, which binary32
    // can hold. Adding each pair in binary32 first would lose a 1, and the result would round to
    // 16777216.
    o(i) = r32(total_of_terms(2, [&](I j, frame::sum64& s) {
      s.add(x(j, i));
      s.add(y(j, i));
    }));
  });
}
// out(i) = SUM(k:S5, SUM(j:first, a(j, k, i))): each inner total added unrounded.
void double_total(std::int32_t first, std::int32_t a, std::int32_t out) {
  const auto x = coefficient<3>(a, {first, 5, 1});
  const auto o = coefficient<1>(out, {1});
  // The nesting fixes the order of additions: for each k the terms over j form their own binary64
  // subtotal, and the subtotals are then added over k. One flat loop, or the two sums swapped,
  // could round differently.
  loop1(1, [&](I i) { o(i) = r32(total(5, [&](I k) { return total(first, [&](I j) { return x(j, k, i); }); })); });
}

// MAKEBCOM(j:S2, i:S1) = SUM(k:S5, MAKEB(j, k, i)).
constexpr frame::identity s00009_id = frame::formula_identity("MAKEBCOM", 197, 9, 741);
void s00009(frame::formula_context& ctx) {
  frame::run_formula(s00009_id, ctx, [&](frame::eval&) {
    const auto makeb = view_of(coef::c00011);
    const auto o = view_of(coef::c00035);
    // The sum runs over the middle index, so each pair (j, i) gets its own total of the S5
    // elements. The same c00011 is also the first operand of PTAX in s00018.
    loop2(2, 1, [&](I j, I i) { o(j, i) = r32(total(5, [&](I k) { return makeb(j, k, i); })); });
  });
}

// VDB(j, i) = VDGB + VDPB + VDIB (binary32, left to right), widened, plus
// SUM(k:S5, VDFB(j, k, i)).
constexpr frame::identity s00010_id = frame::formula_identity("VDB", 199, 10, 746);
void s00010(frame::formula_context& ctx) {
  frame::run_formula(s00010_id, ctx, [&](frame::eval&) {
    const auto vdfb = view_of(coef::c00003);
    const auto vdgb = view_of(coef::c00012);
    const auto vdpb = view_of(coef::c00016);
    const auto vdib = view_of(coef::c00020);
    const auto o = view_of(coef::c00036);
    loop2(2, 1, [&](I j, I i) {
      // Both additions round to binary32 before anything is widened. With 16777216, 1 and 1 the
      // result stays 16777216, where binary64 additions would give 16777218, so moving these terms
      // into the total below changes results.
      const float three = add32(add32(vdgb(j, i), vdpb(j, i)), vdib(j, i));
      // The S5 total is completed on its own in binary64 and then added to the widened sum. The
      // only rounding of that result is the r32 at the store.
      o(j, i) = r32(add64(w64(three), total(5, [&](I k) { return vdfb(j, k, i); })));
    });
  });
}

// VCB(j, i) = VDB(j, i) + SUM(s:S1, VXSB(j, i, s)) + SUM(m:S3, IF(map1(m) = j,
// VST(m, i))), all in binary64.
constexpr frame::identity s00011_id = frame::formula_identity("VCB", 203, 11, 752);
void s00011(frame::formula_context& ctx) {
  frame::run_formula(s00011_id, ctx, [&](frame::eval&) {
    const auto vxsb = view_of(coef::c00026);
    const auto vst = view_of(coef::c00030);
    // This reads the stored VDB, already rounded to binary32, so s00010 must have run before this
    // routine.
    const auto vdb = view_of(coef::c00036);
    const auto o = view_of(coef::c00037);
    loop2(2, 1, [&](I j, I i) {
      // S1 appears twice here: i is held fixed as the second index of VXSB while s runs over the
      // whole set as the third, including the element where s equals i.
      const double first = add64(w64(vdb(j, i)), total(1, [&](I s) { return vxsb(j, i, s); }));
      // The arguments 3, 1 and j select the elements m of S3 that map 1 sends to j. If no m maps
      // to j, this part adds nothing and the element is VDB plus the VXSB total.
      o(j, i) = r32(add64(first, total_mapped(3, 1, j, [&](I m) { return vst(m, i); })));
    });
  });
}

// VGP(j, i) = c00014(j, i) + c00015(j, i), stored in c00038. The 205 and 12 in the identity repeat
// the statement number in the step list and the number in the routine name, so they have to change
// together.
constexpr frame::identity s00012_id = frame::formula_identity("VGP", 205, 12, 788);
void s00012(frame::formula_context& ctx) {
  frame::run_formula(s00012_id, ctx, [&](frame::eval&) { sum_of_two(14, 15, 38); });
}
// GOVEXP(i) = SUM(j:S2, VGP(j, i)). It adds VGP values already rounded to binary32, not the two
// sources one by one, so s00012 has to come first.
constexpr frame::identity s00013_id = frame::formula_identity("GOVEXP", 207, 13, 792);
void s00013(frame::formula_context& ctx) {
  frame::run_formula(s00013_id, ctx, [&](frame::eval&) { total_over_s2(38, 39); });
}
// VPP(j, i) = c00018(j, i) + c00019(j, i). Besides the total in s00015, the consumption shares of
// s00042 in block m00004 use it as their numerator.
constexpr frame::identity s00014_id = frame::formula_identity("VPP", 209, 14, 798);
void s00014(frame::formula_context& ctx) {
  frame::run_formula(s00014_id, ctx, [&](frame::eval&) { sum_of_two(18, 19, 40); });
}
// PRIVEXP(i) = SUM(j:S2, VPP(j, i)). It is later the divisor of CONSHR in s00042, so a zero total
// here reaches that routine's zero-divide rule.
constexpr frame::identity s00015_id = frame::formula_identity("PRIVEXP", 211, 15, 802);
void s00015(frame::formula_context& ctx) {
  frame::run_formula(s00015_id, ctx, [&](frame::eval&) { total_over_s2(40, 41); });
}
// VIP(j, i) = c00022(j, i) + c00023(j, i). This block does not total it over S2; s00039 in block
// m00004 does, to form REGINV.
constexpr frame::identity s00016_id = frame::formula_identity("VIP", 213, 16, 808);
void s00016(frame::formula_context& ctx) {
  frame::run_formula(s00016_id, ctx, [&](frame::eval&) { sum_of_two(22, 23, 42); });
}

// INCOME(i) = PRIVEXP(i) + GOVEXP(i) + SAVE(i), in binary32.
constexpr frame::identity s00017_id = frame::formula_identity("INCOME", 215, 17, 814);
void s00017(frame::formula_context& ctx) {
  frame::run_formula(s00017_id, ctx, [&](frame::eval&) {
    const auto save = view_of(coef::c00024);
    const auto govexp = view_of(coef::c00039);
    const auto privexp = view_of(coef::c00041);
    const auto o = view_of(coef::c00043);
    // PRIVEXP and GOVEXP are added and rounded first, then SAVE. Another grouping could change the
    // last bit. Both totals must be current, so s00013 and s00015 run before this step.
    loop1(1, [&](I i) { o(i) = add32(add32(privexp(i), govexp(i)), save(i)); });
  });
}

// PTAX = MAKEB - MAKES.
constexpr frame::identity s00018_id = frame::formula_identity("PTAX", 217, 18, 825);
void s00018(frame::formula_context& ctx) {
  // The arguments are the first set (S2), the coefficient to subtract from (11), the one
  // subtracted (10) and the output (44).
  frame::run_formula(s00018_id, ctx, [&](frame::eval&) { difference_of_three_index(2, 11, 10, 44); });
}
// TAXROUT(i) = SUM(k:S5, SUM(j:S2, PTAX(j, k, i))). Negative PTAX elements offset positive ones: 3
// and -1 contribute 2.
constexpr frame::identity s00019_id = frame::formula_identity("TAXROUT", 219, 19, 829);
void s00019(frame::formula_context& ctx) {
  frame::run_formula(s00019_id, ctx, [&](frame::eval&) { double_total(2, 44, 45); });
}
// DGTAX = c00014 - c00012, the first source of VGP less the VDGB that s00010 reads.
constexpr frame::identity s00020_id = frame::formula_identity("DGTAX", 221, 20, 835);
void s00020(frame::formula_context& ctx) {
  frame::run_formula(s00020_id, ctx, [&](frame::eval&) { difference_of_two(14, 12, 46); });
}
// MGTAX = c00015 - c00013, built from the second source of VGP.
constexpr frame::identity s00021_id = frame::formula_identity("MGTAX", 223, 21, 839);
void s00021(frame::formula_context& ctx) {
  frame::run_formula(s00021_id, ctx, [&](frame::eval&) { difference_of_two(15, 13, 47); });
}
// TAXRGC(i) = SUM(j:S2, DGTAX(j, i) + MGTAX(j, i)). Both differences are read from their stored
// binary32 values, so s00020 and s00021 must precede it.
constexpr frame::identity s00022_id = frame::formula_identity("TAXRGC", 225, 22, 843);
void s00022(frame::formula_context& ctx) {
  frame::run_formula(s00022_id, ctx, [&](frame::eval&) { total_of_pairs(46, 47, 48); });
}
// DPTAX = c00018 - c00016, the first source of VPP less VDPB.
constexpr frame::identity s00023_id = frame::formula_identity("DPTAX", 227, 23, 849);
void s00023(frame::formula_context& ctx) {
  frame::run_formula(s00023_id, ctx, [&](frame::eval&) { difference_of_two(18, 16, 49); });
}
constexpr frame::identity s00024_id = frame::formula_identity("MPTAX", 229, 24, 853);
void s00024(frame::formula_context& ctx) {
  frame::run_formula(s00024_id, ctx, [&](frame::eval&) { difference_of_two(19, 17, 50); });
}
// TAXRPC(i) = SUM(j:S2, DPTAX(j, i) + MPTAX(j, i)), with DPTAX entering the total before MPTAX for
// each j.
constexpr frame::identity s00025_id = frame::formula_identity("TAXRPC", 231, 25, 857);
void s00025(frame::formula_context& ctx) {
  frame::run_formula(s00025_id, ctx, [&](frame::eval&) { total_of_pairs(49, 50, 51); });
}
// DITAX = c00022 - c00020, the first source of VIP less VDIB.
constexpr frame::identity s00026_id = frame::formula_identity("DITAX", 233, 26, 863);
void s00026(frame::formula_context& ctx) {
  frame::run_formula(s00026_id, ctx, [&](frame::eval&) { difference_of_two(22, 20, 52); });
}
constexpr frame::identity s00027_id = frame::formula_identity("MITAX", 235, 27, 867);
void s00027(frame::formula_context& ctx) {
  frame::run_formula(s00027_id, ctx, [&](frame::eval&) { difference_of_two(23, 21, 53); });
}
// TAXRIC(i) = SUM(j:S2, DITAX(j, i) + MITAX(j, i)), which needs the results of s00026 and s00027.
constexpr frame::identity s00028_id = frame::formula_identity("TAXRIC", 237, 28, 871);
void s00028(frame::formula_context& ctx) {
  frame::run_formula(s00028_id, ctx, [&](frame::eval&) { total_of_pairs(52, 53, 54); });
}
// DFTAX = c00005 - c00003 over (S2, S5, S1), where c00003 is the VDFB totalled in s00010.
constexpr frame::identity s00029_id = frame::formula_identity("DFTAX", 239, 29, 877);
void s00029(frame::formula_context& ctx) {
  frame::run_formula(s00029_id, ctx, [&](frame::eval&) { difference_of_three_index(2, 5, 3, 55); });
}
// MFTAX = c00006 - c00004. The same c00006 is the numerator of FMSHR in s00055.
constexpr frame::identity s00030_id = frame::formula_identity("MFTAX", 241, 30, 881);
void s00030(frame::formula_context& ctx) {
  frame::run_formula(s00030_id, ctx, [&](frame::eval&) { difference_of_three_index(2, 6, 4, 56); });
}

// TAXRIU(i) = SUM(k:S5, SUM(j:S2, DFTAX(j, k, i) + MFTAX(j, k, i))): the two
// terms enter the inner total one at a time.
constexpr frame::identity s00031_id = frame::formula_identity("TAXRIU", 243, 31, 885);
void s00031(frame::formula_context& ctx) {
  frame::run_formula(s00031_id, ctx, [&](frame::eval&) {
    const auto dftax = view_of(coef::c00055);
    const auto mftax = view_of(coef::c00056);
    const auto o = view_of(coef::c00057);
    loop1(1, [&](I i) {
      // total_of_pairs handles only two-index inputs, so the S5 sum is written out here. Each
      // inner total passes to the outer one as binary64, and r32 is applied once per i.
      o(i) = r32(total(5, [&](I k) {
        return total_of_terms(2, [&](I j, frame::sum64& s) {
          s.add(dftax(j, k, i));
          s.add(mftax(j, k, i));
        });
      }));
    });
  });
}
// ETAX = c00009 - c00008 over (S6, S5, S1). Here c00008 is subtracted, while INCTAX in s00034
// subtracts from it.
constexpr frame::identity s00032_id = frame::formula_identity("ETAX", 245, 32, 891);
void s00032(frame::formula_context& ctx) {
  frame::run_formula(s00032_id, ctx, [&](frame::eval&) { difference_of_three_index(6, 9, 8, 58); });
}
// TAXRFU(i) = SUM(k:S5, SUM(j:S6, ETAX(j, k, i))). The 6 must match the first set given in s00032.
constexpr frame::identity s00033_id = frame::formula_identity("TAXRFU", 247, 33, 895);
void s00033(frame::formula_context& ctx) {
  frame::run_formula(s00033_id, ctx, [&](frame::eval&) { double_total(6, 58, 59); });
}

using frame::formula;

// Statements 197 to 247.
constexpr frame::formula_step m00003_step_list[] = {
    formula(197, "s00009", &s00009, "MAKEBCOM"),
    formula(199, "s00010", &s00010, "VDB"),
    frame::membership_function(201),
    formula(203, "s00011", &s00011, "VCB"),
    formula(205, "s00012", &s00012, "VGP"),
    formula(207, "s00013", &s00013, "GOVEXP"),
    formula(209, "s00014", &s00014, "VPP"),
    formula(211, "s00015", &s00015, "PRIVEXP"),
    formula(213, "s00016", &s00016, "VIP"),
    formula(215, "s00017", &s00017, "INCOME"),
    formula(217, "s00018", &s00018, "PTAX"),
    formula(219, "s00019", &s00019, "TAXROUT"),
    formula(221, "s00020", &s00020, "DGTAX"),
    formula(223, "s00021", &s00021, "MGTAX"),
    formula(225, "s00022", &s00022, "TAXRGC"),
    formula(227, "s00023", &s00023, "DPTAX"),
    formula(229, "s00024", &s00024, "MPTAX"),
    formula(231, "s00025", &s00025, "TAXRPC"),
    formula(233, "s00026", &s00026, "DITAX"),
    formula(235, "s00027", &s00027, "MITAX"),
    formula(237, "s00028", &s00028, "TAXRIC"),
    formula(239, "s00029", &s00029, "DFTAX"),
    formula(241, "s00030", &s00030, "MFTAX"),
    formula(243, "s00031", &s00031, "TAXRIU"),
    formula(245, "s00032", &s00032, "ETAX"),
    formula(247, "s00033", &s00033, "TAXRFU"),
};

// Each csno repeats the number of the coefficient its routine writes: s00012 passes 38 as output
// and is listed with 38. Statement 201 has no entry, since the step list holds it as a membership
// function without a routine from this block.
constexpr frame::routine_info m00003_routine_list[] = {
    {.name = "s00009", .id = &s00009_id, .run = &s00009, .csno = 35},
    {.name = "s00010", .id = &s00010_id, .run = &s00010, .csno = 36},
    {.name = "s00011", .id = &s00011_id, .run = &s00011, .csno = 37},
    {.name = "s00012", .id = &s00012_id, .run = &s00012, .csno = 38},
    {.name = "s00013", .id = &s00013_id, .run = &s00013, .csno = 39},
    {.name = "s00014", .id = &s00014_id, .run = &s00014, .csno = 40},
    {.name = "s00015", .id = &s00015_id, .run = &s00015, .csno = 41},
    {.name = "s00016", .id = &s00016_id, .run = &s00016, .csno = 42},
    {.name = "s00017", .id = &s00017_id, .run = &s00017, .csno = 43},
    {.name = "s00018", .id = &s00018_id, .run = &s00018, .csno = 44},
    {.name = "s00019", .id = &s00019_id, .run = &s00019, .csno = 45},
    {.name = "s00020", .id = &s00020_id, .run = &s00020, .csno = 46},
    {.name = "s00021", .id = &s00021_id, .run = &s00021, .csno = 47},
    {.name = "s00022", .id = &s00022_id, .run = &s00022, .csno = 48},
    {.name = "s00023", .id = &s00023_id, .run = &s00023, .csno = 49},
    {.name = "s00024", .id = &s00024_id, .run = &s00024, .csno = 50},
    {.name = "s00025", .id = &s00025_id, .run = &s00025, .csno = 51},
    {.name = "s00026", .id = &s00026_id, .run = &s00026, .csno = 52},
    {.name = "s00027", .id = &s00027_id, .run = &s00027, .csno = 53},
    {.name = "s00028", .id = &s00028_id, .run = &s00028, .csno = 54},
    {.name = "s00029", .id = &s00029_id, .run = &s00029, .csno = 55},
    {.name = "s00030", .id = &s00030_id, .run = &s00030, .csno = 56},
    {.name = "s00031", .id = &s00031_id, .run = &s00031, .csno = 57},
    {.name = "s00032", .id = &s00032_id, .run = &s00032, .csno = 58},
    {.name = "s00033", .id = &s00033_id, .run = &s00033, .csno = 59},
};
}  // namespace

// The span refers to a namespace-scope array, so it stays valid after the call. The list places
// each routine after those whose results it reads, an order to keep when adding steps.
std::span<const frame::formula_step> m00003_steps() { return m00003_step_list; }
void m00003(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00003_step_list); }

registry_part formulas_m00003() {
  // Static storage keeps the array alive after the function returns, so the returned part may
  // refer to it. It names the same step list that m00003 runs.
  static constexpr frame::block_info blocks[] = {{.name = "m00003", .formula_steps = m00003_step_list, .run = &m00003}};
  return {m00003_routine_list, blocks};
}

}  // namespace voskuv7_dv
