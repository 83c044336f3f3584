// Block m00008: tax and endowment totals, export and import values, the six
// columns of GDPEXP and GDP, world totals, PW_PM, VOW and the world values
// VWOW and VWOU (routines s00128 to s00150), with the set statement 810
// handed to the library. Only PW_PM divides (ndzval for a nonzero over
// zero, zero over zero refused). GDPEXP's second extent is built in (6);
// each of its statements writes its own column.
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
using frame::mul32;
using frame::r32;
using frame::w64;
using frame::where;

// GDPEXP over (S1, the built-in 6).
frame::view<float, 2> gdpexp() { return view_of(coef::c00162); }

// out(r) = SUM(a:S5, SUM(k:S6, x(k, a, r))).
void total_over_activities(std::int32_t x, std::int32_t out) {
  // Coefficient x must be laid out as S6 by S5 by S1, with the region last; the result keeps only
  // the region.
  const auto v = coefficient<3>(x, {6, 5, 1});
  const auto o = coefficient<1>(out, {1});
  // For each activity the S6 sum is finished first and then enters the outer sum as one number.
  // Rounding to binary32 happens once, at the store, so swapping the loops could change the last
  // bits of a result.
  loop1(1, [&](I r) { o(r) = r32(total(5, [&](I a) { return total(6, [&](I k) { return v(k, a, r); }); })); });
}
// out(r) = SUM(i:S2, x(i, r)).
void total_over_commodities(std::int32_t x, std::int32_t out) {
  // This drops the first index and keeps the region, the reverse of total_over_regions, although
  // both take an S2 by S1 array. The output must be a vector over S1.
  const auto v = coefficient<2>(x, {2, 1});
  const auto o = coefficient<1>(out, {1});
  loop1(1, [&](I r) { o(r) = r32(total(2, [&](I i) { return v(i, r); })); });
}
// out(i) = SUM(r:S1, x(i, r)).
void total_over_regions(std::int32_t x, std::int32_t out) {
  // The same input shape is summed across a row here, so the output has the length of S2. For
  // cells 1, 2 in row one and 3, 4 in row two this stores 3 and 7, while total_over_commodities
  // would store 4 and 6.
  const auto v = coefficient<2>(x, {2, 1});
  const auto o = coefficient<1>(out, {2});
  loop1(2, [&](I i) { o(i) = r32(total(1, [&](I r) { return v(i, r); })); });
}
// out(i, r) = SUM(s:S1, x(i, r, s)).
void total_over_destinations(std::int32_t x, std::int32_t out) {
  // The index summed away is the last one. An array with the wanted region in the last place, such
  // as VCIF in s00134, therefore needs its own loop.
  const auto v = coefficient<3>(x, {2, 1, 1});
  const auto o = coefficient<2>(out, {2, 1});
  loop2(2, 1, [&](I i, I r) { o(i, r) = r32(total(1, [&](I s) { return v(i, r, s); })); });
}
// GDPEXP(r, column) = SUM(i:S2, x(i, r)).
void gdpexp_column(std::int32_t column, std::int32_t x) {
  // The column is a plain number from 1 to 6 and nothing here checks it. Only that column is
  // written, so the column routines can run in any order among themselves but must all precede
  // GDP.
  const auto v = coefficient<2>(x, {2, 1});
  const auto o = gdpexp();
  loop1(1, [&](I r) { o(r, column) = r32(total(2, [&](I i) { return v(i, r); })); });
}

// TAXRINC(r) adds coefficient 60 over S6 and S5.
constexpr frame::identity s00128_id = frame::formula_identity("TAXRINC", 769, 128, 3014);
void s00128(frame::formula_context& ctx) {
  frame::run_formula(s00128_id, ctx, [&](frame::eval&) { total_over_activities(60, 154); });
}
// VENDWREG(r) adds EVFB over the same two sets and is the input of the world total in s00130.
constexpr frame::identity s00129_id = frame::formula_identity("VENDWREG", 776, 129, 3063);
void s00129(frame::formula_context& ctx) {
  frame::run_formula(s00129_id, ctx, [&](frame::eval&) { total_over_activities(8, 155); });
}
// VENDWWLD = SUM(r:S1, VENDWREG(r)).
constexpr frame::identity s00130_id = frame::formula_identity("VENDWWLD", 780, 130, 3084);
// The world figure adds regional totals that were already rounded to binary32, so its last bits
// can differ from a direct sum over EVFB.
void s00130(frame::formula_context& ctx) {
  frame::run_formula(s00130_id, ctx, [&](frame::eval&) {
    const auto vendwreg = view_of(coef::c00155);
    // The call gives access to the stored scalar itself, so the assignment writes coefficient 156
    // in the table.
    frame::scalar_coefficient(156) = r32(total(1, [&](I r) { return vendwreg(r); }));
  });
}
// VXDFOB(i, r) adds VFOB over destinations. VXW, PW_PM and VOW all read it, so it comes before
// them.
constexpr frame::identity s00131_id = frame::formula_identity("VXDFOB", 793, 131, 3166);
void s00131(frame::formula_context& ctx) {
  frame::run_formula(s00131_id, ctx, [&](frame::eval&) { total_over_destinations(27, 157); });
}
// VXW(i, r) = SUM(m:S3 with map1(m) = i, VST(m, r)) + VXDFOB(i, r), binary64.
constexpr frame::identity s00132_id = frame::formula_identity("VXW", 795, 132, 3171);
// A commodity that no m maps to gets an empty sum of 0, and VXW is then just VXDFOB. If one m maps
// to i with VST = 5 and VXDFOB = 20, the result is 25. The single rounding comes after the
// addition, so the margin sum is not rounded separately.
void s00132(frame::formula_context& ctx) {
  frame::run_formula(s00132_id, ctx, [&](frame::eval&) {
    const auto vst = view_of(coef::c00030);
    const auto vxdfob = view_of(coef::c00157);
    const auto o = view_of(coef::c00158);
    loop2(2, 1, [&](I i, I r) {
      o(i, r) = r32(add64(total_mapped(3, 1, i, [&](I m) { return vst(m, r); }), w64(vxdfob(i, r))));
    });
  });
}
// VXWREGION(r) adds the rounded VXW over commodities, so s00132 has to run first.
constexpr frame::identity s00133_id = frame::formula_identity("VXWREGION", 797, 133, 3176);
void s00133(frame::formula_context& ctx) {
  frame::run_formula(s00133_id, ctx, [&](frame::eval&) { total_over_commodities(158, 159); });
}
// VMCIF(i, r) = SUM(s:S1, VCIF(i, s, r)): the sum runs over the second index.
constexpr frame::identity s00134_id = frame::formula_identity("VMCIF", 799, 134, 3181);
// In VCIF the source is the second index and the importing region r the third. Calling
// total_over_destinations here would add over importers and leave a total by source, with the same
// shape and no error to show it.
void s00134(frame::formula_context& ctx) {
  frame::run_formula(s00134_id, ctx, [&](frame::eval&) {
    const auto vcif = view_of(coef::c00028);
    const auto o = view_of(coef::c00160);
    loop2(2, 1, [&](I i, I r) { o(i, r) = r32(total(1, [&](I s) { return vcif(i, s, r); })); });
  });
}
// VMWREGION(r) adds VMCIF over commodities, as VXWREGION does for VXW.
constexpr frame::identity s00135_id = frame::formula_identity("VMWREGION", 801, 135, 3186);
void s00135(frame::formula_context& ctx) {
  frame::run_formula(s00135_id, ctx, [&](frame::eval&) { total_over_commodities(160, 161); });
}
// GDPEXP columns 1 to 3: private, investment and government spending.
constexpr frame::identity s00136_id = frame::formula_identity("GDPEXP", 812, 136, 3256);
// Spending is read from coefficient 40, which is also the VPP term of s00150.
void s00136(frame::formula_context& ctx) {
  frame::run_formula(s00136_id, ctx, [&](frame::eval&) { gdpexp_column(1, 40); });
}
// Column 2 adds coefficient 42 over commodities.
constexpr frame::identity s00137_id = frame::formula_identity("GDPEXP", 813, 137, 3258);
void s00137(frame::formula_context& ctx) {
  frame::run_formula(s00137_id, ctx, [&](frame::eval&) { gdpexp_column(2, 42); });
}
// Column 3 reads coefficient 38, known as VGP in s00150; the table numbers do not follow the
// column order.
constexpr frame::identity s00138_id = frame::formula_identity("GDPEXP", 814, 138, 3259);
void s00138(frame::formula_context& ctx) {
  frame::run_formula(s00138_id, ctx, [&](frame::eval&) { gdpexp_column(3, 38); });
}
// GDPEXP(r, 4) = SUM(s:S1, SUM(i:S2, VFOB(i, r, s))).
constexpr frame::identity s00139_id = frame::formula_identity("GDPEXP", 815, 139, 3260);
// Region r is the source, so this is exports at VFOB. It adds the three-index array directly
// rather than the stored VXDFOB, which avoids one intermediate rounding to binary32.
void s00139(frame::formula_context& ctx) {
  frame::run_formula(s00139_id, ctx, [&](frame::eval&) {
    const auto vfob = view_of(coef::c00027);
    const auto o = gdpexp();
    loop1(1, [&](I r) {
      o(r, 4) = r32(total(1, [&](I s) { return total(2, [&](I i) { return vfob(i, r, s); }); }));
    });
  });
}
// GDPEXP(r, 5) = SUM(m:S3, VST(m, r)).
constexpr frame::identity s00140_id = frame::formula_identity("GDPEXP", 816, 140, 3261);
// All margins m count toward the region, so no map is needed here, unlike in VXW, where VST has to
// be placed by commodity.
void s00140(frame::formula_context& ctx) {
  frame::run_formula(s00140_id, ctx, [&](frame::eval&) {
    const auto vst = view_of(coef::c00030);
    const auto o = gdpexp();
    loop1(1, [&](I r) { o(r, 5) = r32(total(3, [&](I m) { return vst(m, r); })); });
  });
}
// GDPEXP(r, 6) = -SUM(s:S1, SUM(i:S2, VCIF(i, s, r))): negated after the
// rounding, so a zero total stores -0.0.
constexpr frame::identity s00141_id = frame::formula_identity("GDPEXP", 817, 141, 3262);
// Here r is the third index of VCIF, the importer, whereas s00139 has it second in VFOB. Storing
// imports with a minus sign lets s00142 form GDP by plain addition: an import total of 25 is
// stored as -25.
void s00141(frame::formula_context& ctx) {
  frame::run_formula(s00141_id, ctx, [&](frame::eval&) {
    const auto vcif = view_of(coef::c00028);
    const auto o = gdpexp();
    loop1(1, [&](I r) {
      o(r, 6) = frame::neg32(r32(total(1, [&](I s) { return total(2, [&](I i) { return vcif(i, s, r); }); })));
    });
  });
}
// GDP(r) = SUM(e:S19, GDPEXP(r, e)).
constexpr frame::identity s00142_id = frame::formula_identity("GDP", 821, 142, 3270);
// Positions of S19 are used directly as column numbers, so the set has to line up with columns 1
// to 6. Columns of 60, 20, 18, 30, 2 and -25 give 105. Since the sum has no subtraction of its
// own, imports reduce it only through the sign stored by s00141.
void s00142(frame::formula_context& ctx) {
  frame::run_formula(s00142_id, ctx, [&](frame::eval&) {
    const auto g = gdpexp();
    const auto o = view_of(coef::c00163);
    loop1(1, [&](I r) { o(r) = r32(total(19, [&](I e) { return g(r, e); })); });
  });
}
// VXWCOMMOD(i) adds VXW over regions, the other direction from VXWREGION.
constexpr frame::identity s00143_id = frame::formula_identity("VXWCOMMOD", 831, 143, 3348);
void s00143(frame::formula_context& ctx) {
  frame::run_formula(s00143_id, ctx, [&](frame::eval&) { total_over_regions(158, 164); });
}
// VXWLD = SUM(r:S1, VXWREGION(r)).
constexpr frame::identity s00144_id = frame::formula_identity("VXWLD", 833, 144, 3352);
// The world total is built from VXWREGION and not from VXWCOMMOD. Both add up the same VXW cells,
// but each rounds its partial totals, so the two routes may disagree in the last bits.
void s00144(frame::formula_context& ctx) {
  frame::run_formula(s00144_id, ctx, [&](frame::eval&) {
    const auto vxwregion = view_of(coef::c00159);
    frame::scalar_coefficient(165) = r32(total(1, [&](I r) { return vxwregion(r); }));
  });
}
// VMWCOMMOD(i) adds VMCIF over regions and depends on s00134.
constexpr frame::identity s00145_id = frame::formula_identity("VMWCOMMOD", 835, 145, 3357);
void s00145(frame::formula_context& ctx) {
  frame::run_formula(s00145_id, ctx, [&](frame::eval&) { total_over_regions(160, 166); });
}
// VXDXSB(i, r) adds VXSB over destinations, the same way VXDFOB does for VFOB, so the two match
// cell by cell for the ratio in s00147.
constexpr frame::identity s00146_id = frame::formula_identity("VXDXSB", 837, 146, 3362);
void s00146(frame::formula_context& ctx) {
  frame::run_formula(s00146_id, ctx, [&](frame::eval&) { total_over_destinations(26, 167); });
}
// PW_PM(i, r) = VXDFOB(i, r) / VXDXSB(i, r); the record names i "c".
constexpr frame::identity s00147_id =
    frame::formula_identity("PW_PM", 839, 147, 3367, frame::divides::zero_divide_mode);
// The ratio compares one export flow in two valuations, both summed over destinations: 125 over
// 100 gives 1.25. A commodity and region with no exports in either total is zero over zero, which
// this rule refuses, so such a cell does not quietly receive a default.
void s00147(frame::formula_context& ctx) {
  frame::run_formula(s00147_id, ctx, [&](frame::eval& ev) {
    const auto vxdfob = view_of(coef::c00157);
    const auto vxdxsb = view_of(coef::c00167);
    const auto o = view_of(coef::c00168);
    loop2(2, 1, [&](I i, I r) {
      o(i, r) = r32(ev.quotient(vxdfob(i, r), vxdxsb(i, r), frame::ndz_mode, 1,
                                [&] { return where{{"c", i, 2}, {"r", r, 1}}; }));
    });
  });
}
// VOW(i, r) = VDB(i, r) * PW_PM(i, r) + VXDFOB(i, r) (binary32 product and
// addition), widened, plus SUM(m:S3 with map1(m) = i, VST(m, r)).
constexpr frame::identity s00148_id = frame::formula_identity("VOW", 841, 148, 3372);
// VDB = 80, PW_PM = 1.25 and VXDFOB = 50 give a head of 150, and a mapped VST of 10 makes 160.
// s00147 must have run, since PW_PM multiplies the domestic part.
void s00148(frame::formula_context& ctx) {
  frame::run_formula(s00148_id, ctx, [&](frame::eval&) {
    const auto vst = view_of(coef::c00030);
    const auto vdb = view_of(coef::c00036);
    const auto vxdfob = view_of(coef::c00157);
    const auto pw_pm = view_of(coef::c00168);
    const auto o = view_of(coef::c00169);
    loop2(2, 1, [&](I i, I r) {
      // The product is rounded before the addition and the sum again after it. Doing this step in
      // binary64 would change the low bits of VOW and, through it, of VWOW.
      const float head = add32(mul32(vdb(i, r), pw_pm(i, r)), vxdfob(i, r));
      o(i, r) = r32(add64(w64(head), total_mapped(3, 1, i, [&](I m) { return vst(m, r); })));
    });
  });
}
// VWOW(i) adds VOW over regions, so it has to follow s00148.
constexpr frame::identity s00149_id = frame::formula_identity("VWOW", 843, 149, 3377);
void s00149(frame::formula_context& ctx) {
  frame::run_formula(s00149_id, ctx, [&](frame::eval&) { total_over_regions(169, 170); });
}
// VWOU(i) = SUM(r:S1, VPP(i, r) + VGP(i, r) + SUM(a:S5, VFP(map14(i), a, r))):
// per r the three terms enter the total one at a time, in this order.
constexpr frame::identity s00150_id = frame::formula_identity("VWOU", 845, 150, 3382);
// The loop index i is a commodity for VPP and VGP, but VFP needs the row that map14 gives.
void s00150(frame::formula_context& ctx) {
  frame::run_formula(s00150_id, ctx, [&](frame::eval&) {
    const auto vfp = view_of(coef::c00031);
    const auto vgp = view_of(coef::c00038);
    const auto vpp = view_of(coef::c00040);
    const auto o = view_of(coef::c00171);
    loop1(2, [&](I i) {
      o(i) = r32(total_of_terms(1, [&](I r, frame::sum64& s) {
        s.add(vpp(i, r));
        s.add(vgp(i, r));
        // The activity sum is completed on its own and enters as a single term. Adding each VFP
        // cell straight to s would change the order of the additions and possibly the last bits.
        s.add(total(5, [&](I a) { return vfp(at(14, i), a, r); }));
      }));
    });
  });
}

using frame::formula;
using frame::read_write_display;

// Statements 738 to 845.
constexpr frame::formula_step m00008_step_list[] = {
    read_write_display(738),
    read_write_display(741),
    formula(769, "s00128", &s00128, "TAXRINC"),
    formula(776, "s00129", &s00129, "VENDWREG"),
    formula(780, "s00130", &s00130, "VENDWWLD"),
    formula(793, "s00131", &s00131, "VXDFOB"),
    formula(795, "s00132", &s00132, "VXW"),
    formula(797, "s00133", &s00133, "VXWREGION"),
    formula(799, "s00134", &s00134, "VMCIF"),
    formula(801, "s00135", &s00135, "VMWREGION"),
    frame::set_statement(810),
    formula(812, "s00136", &s00136, "GDPEXP"),
    formula(813, "s00137", &s00137, "GDPEXP"),
    formula(814, "s00138", &s00138, "GDPEXP"),
    formula(815, "s00139", &s00139, "GDPEXP"),
    formula(816, "s00140", &s00140, "GDPEXP"),
    formula(817, "s00141", &s00141, "GDPEXP"),
    read_write_display(818),
    formula(821, "s00142", &s00142, "GDP"),
    formula(831, "s00143", &s00143, "VXWCOMMOD"),
    formula(833, "s00144", &s00144, "VXWLD"),
    formula(835, "s00145", &s00145, "VMWCOMMOD"),
    formula(837, "s00146", &s00146, "VXDXSB"),
    formula(839, "s00147", &s00147, "PW_PM"),
    formula(841, "s00148", &s00148, "VOW"),
    formula(843, "s00149", &s00149, "VWOW"),
    formula(845, "s00150", &s00150, "VWOU"),
};

// Six routines list csno 162 because each fills one column of GDPEXP, so that number does not
// identify a single routine. Only s00147 has a division count. The set statement and the displays
// appear in the step list alone, as they have no routine here.
constexpr frame::routine_info m00008_routine_list[] = {
    {.name = "s00128", .id = &s00128_id, .run = &s00128, .csno = 154},
    {.name = "s00129", .id = &s00129_id, .run = &s00129, .csno = 155},
    {.name = "s00130", .id = &s00130_id, .run = &s00130, .csno = 156},
    {.name = "s00131", .id = &s00131_id, .run = &s00131, .csno = 157},
    {.name = "s00132", .id = &s00132_id, .run = &s00132, .csno = 158},
    {.name = "s00133", .id = &s00133_id, .run = &s00133, .csno = 159},
    {.name = "s00134", .id = &s00134_id, .run = &s00134, .csno = 160},
    {.name = "s00135", .id = &s00135_id, .run = &s00135, .csno = 161},
    {.name = "s00136", .id = &s00136_id, .run = &s00136, .csno = 162},
    {.name = "s00137", .id = &s00137_id, .run = &s00137, .csno = 162},
    {.name = "s00138", .id = &s00138_id, .run = &s00138, .csno = 162},
    {.name = "s00139", .id = &s00139_id, .run = &s00139, .csno = 162},
    {.name = "s00140", .id = &s00140_id, .run = &s00140, .csno = 162},
    {.name = "s00141", .id = &s00141_id, .run = &s00141, .csno = 162},
    {.name = "s00142", .id = &s00142_id, .run = &s00142, .csno = 163},
    {.name = "s00143", .id = &s00143_id, .run = &s00143, .csno = 164},
    {.name = "s00144", .id = &s00144_id, .run = &s00144, .csno = 165},
    {.name = "s00145", .id = &s00145_id, .run = &s00145, .csno = 166},
    {.name = "s00146", .id = &s00146_id, .run = &s00146, .csno = 167},
    {.name = "s00147", .id = &s00147_id, .run = &s00147, .csno = 168, .divisions = 1},
    {.name = "s00148", .id = &s00148_id, .run = &s00148, .csno = 169},
    {.name = "s00149", .id = &s00149_id, .run = &s00149, .csno = 170},
    {.name = "s00150", .id = &s00150_id, .run = &s00150, .csno = 171},
};
}  // namespace

std::span<const frame::formula_step> m00008_steps() { return m00008_step_list; }
// Running the whole list in order matters here: VXW feeds the export totals, VMCIF the import
// totals, and PW_PM feeds VOW, which feeds VWOW.
void m00008(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00008_step_list); }

registry_part formulas_m00008() {
  // As static data, the record outlives the call and can be referred to by the returned part.
  static constexpr frame::block_info blocks[] = {{.name = "m00008", .formula_steps = m00008_step_list, .run = &m00008}};
  return {m00008_routine_list, blocks};
}

}  // namespace voskuv7_dv
