// Block m00009: world income, trade balance, the export and import shares
// SX_CR, SM_CR, SM_CRS and SMT_CR, the copies of the base-year values made
// in the first pass only (INCOMEEV to VPPEV, PRIVEXPEV to SAVEEV) and the
// shares and elasticities computed from them (routines s00151 to s00175).
// Every division takes ndzval for a nonzero over zero and refuses zero over
// zero; EYEV multiplies by a reciprocal that takes ndzval when its total is
// zero.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/formula_loops.h"
#include "model/voskuv7-dv/formula_modes.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace loops;
using frame::add64;
using frame::coefficient;
using frame::mul32;
using frame::mul64;
using frame::r32;
using frame::sub32;
using frame::sub64;
using frame::w64;
using frame::where;

// out(r) = num(r) / den(r); the record names r.
void ratio1(frame::eval& ev, std::int32_t num, std::int32_t den, std::int32_t out) {
  // All three arguments are coefficient numbers over S1, in the order numerator, denominator,
  // result. They are plain 32-bit integers, so a swapped pair still compiles and would give the
  // inverse ratio or write to the wrong coefficient.
  const auto x = coefficient<1>(num, {1});
  const auto y = coefficient<1>(den, {1});
  const auto o = coefficient<1>(out, {1});
  loop1(1, [&](I r) {
    // The quotient is rounded once, by r32, when it is stored. The literal 1 is the number of the
    // division within the calling routine and agrees with divisions = 1 in the rows of s00174 and
    // s00175 below.
    o(r) = r32(ev.quotient(x(r), y(r), frame::ndz_mode, 1, [&] { return where{{"r", r, 1}}; }));
  });
}
// The denominator of SX_CR: SUM(s, SUM(c, VFOB(c, r, s))) + SUM(k, VST(k, r)).
template <class Vfob, class Vst>
double world_exports(const Vfob& vfob, const Vst& vst, I r) {
  // The result depends on r alone and stays in binary64, so the callers round only after dividing.
  // Both SX_CR routines must use this one denominator, or their shares would no longer add up to
  // one. Example: in a region whose margin commodity exports 50 and supplies 10 of VST while its
  // one other commodity exports 40, the total is 100 and the shares are 0.6 and 0.4.
  return add64(total(1, [&](I s) { return total(2, [&](I c) { return vfob(c, r, s); }); }),
               total(3, [&](I k) { return vst(k, r); }));
}

// INCOMEWLD = SUM(r:S1, INCOME(r)).
constexpr frame::identity s00151_id = frame::formula_identity("INCOMEWLD", 901, 151, 3655);
void s00151(frame::formula_context& ctx) {
  frame::run_formula(s00151_id, ctx, [&](frame::eval&) {
    const auto income = view_of(coef::c00043);
    // Only the finished total is rounded to binary32; rounding each partial sum would change the
    // low digits.
    frame::scalar_coefficient(172) = r32(total(1, [&](I r) { return income(r); }));
  });
}
// TBAL(r) = VXWREGION(r) - VMWREGION(r), in binary32.
constexpr frame::identity s00152_id = frame::formula_identity("TBAL", 905, 152, 3666);
void s00152(frame::formula_context& ctx) {
  frame::run_formula(s00152_id, ctx, [&](frame::eval&) {
    const auto vxwregion = view_of(coef::c00159);
    const auto vmwregion = view_of(coef::c00161);
    const auto o = view_of(coef::c00173);
    // Both operands are already binary32 and sub32 rounds the difference itself, so no r32 is
    // needed. A region that imports more than it exports gets a negative balance.
    loop1(1, [&](I r) { o(r) = sub32(vxwregion(r), vmwregion(r)); });
  });
}
// SX_CR(map1(m), r) = [SUM(s, VFOB(map1(m), r, s)) + VST(m, r)] / world exports.
constexpr frame::identity s00153_id = frame::formula_identity("SX_CR", 908, 153, 3685, zero_divides);
void s00153(frame::formula_context& ctx) {
  frame::run_formula(s00153_id, ctx, [&](frame::eval& ev) {
    const auto vfob = view_of(coef::c00027);
    const auto vst = view_of(coef::c00030);
    const auto o = view_of(coef::c00174);
    // The loop runs over the margin set S3, but the result is stored under the S2 element that
    // map1 gives for m. This routine therefore fills only the rows of SX_CR that map1 reaches, and
    // s00154 fills those that map2 reaches. The value is assigned, not accumulated, so each m
    // needs its own c.
    loop2(3, 1, [&](I m, I r) {
      const I c = at(1, m);
      // VST is indexed by m itself and VFOB by the mapped c; mixing the two indexes would read
      // another commodity. The VST value is widened first so that the addition is done in
      // binary64.
      const double num = add64(total(1, [&](I s) { return vfob(c, r, s); }), w64(vst(m, r)));
      o(c, r) = r32(ev.quotient(num, world_exports(vfob, vst, r), frame::ndz_mode, 1,
                                [&] { return where{{"m", m, 3}, {"r", r, 1}}; }));
    });
  });
}
// SX_CR(map2(n), r) = SUM(s, VFOB(map2(n), r, s)) / world exports.
constexpr frame::identity s00154_id = frame::formula_identity("SX_CR", 909, 154, 3690, zero_divides);
void s00154(frame::formula_context& ctx) {
  frame::run_formula(s00154_id, ctx, [&](frame::eval& ev) {
    const auto vfob = view_of(coef::c00027);
    const auto vst = view_of(coef::c00030);
    const auto o = view_of(coef::c00174);
    // The second half of SX_CR: these commodities have no VST term in the numerator, yet the
    // denominator still includes the VST of the region. The record names the S4 element nn, not
    // the S2 element c that it maps to.
    loop2(4, 1, [&](I nn, I r) {
      const I c = at(2, nn);
      const double num = total(1, [&](I s) { return vfob(c, r, s); });
      o(c, r) = r32(ev.quotient(num, world_exports(vfob, vst, r), frame::ndz_mode, 1,
                                [&] { return where{{"n", nn, 4}, {"r", r, 1}}; }));
    });
  });
}
// VTMCOMM(m, r) = SUM(s:S1, SUM(c:S2, VTMFSD(m, c, s, r))).
constexpr frame::identity s00155_id = frame::formula_identity("VTMCOMM", 911, 155, 3698);
void s00155(frame::formula_context& ctx) {
  frame::run_formula(s00155_id, ctx, [&](frame::eval&) {
    const auto vtmfsd = view_of(coef::c00119);
    const auto o = view_of(coef::c00175);
    // The region kept is the last index of VTMFSD, while the third index and the commodity are
    // summed away. The rounded result feeds s00156 and s00160, so this step has to come before
    // both.
    loop2(3, 1, [&](I m, I r) {
      o(m, r) = r32(total(1, [&](I s) { return total(2, [&](I c) { return vtmfsd(m, c, s, r); }); }));
    });
  });
}
// VMWDCRALL(c, r) = SUM(s:S1, VFOB(c, s, r)) + SUM(m:S3 with map1(m) = c,
// VTMCOMM(m, r)).
constexpr frame::identity s00156_id = frame::formula_identity("VMWDCRALL", 913, 156, 3703);
void s00156(frame::formula_context& ctx) {
  frame::run_formula(s00156_id, ctx, [&](frame::eval&) {
    const auto vfob = view_of(coef::c00027);
    const auto vtmcomm = view_of(coef::c00175);
    const auto o = view_of(coef::c00176);
    // Here r stands in the third place of VFOB and the sum runs over the second, the reverse of
    // the export totals in s00153 and s00154. The result is thus what region r buys, not what it
    // sells.
    loop2(2, 1, [&](I c, I r) {
      // The mapped total adds the VTMCOMM of those m whose map1 element is c. For a commodity that
      // no m maps to, it adds nothing and the VFOB sum stands alone. Example: VFOB of 60 and 30
      // from two regions and a VTMCOMM of 10 give 100.
      o(c, r) = r32(add64(total(1, [&](I s) { return vfob(c, s, r); }),
                          total_mapped(3, 1, c, [&](I m) { return vtmcomm(m, r); })));
    });
  });
}
// VMWDATOT(r) = SUM(c:S2, VMWDCRALL(c, r)).
constexpr frame::identity s00157_id = frame::formula_identity("VMWDATOT", 915, 157, 3708);
void s00157(frame::formula_context& ctx) {
  frame::run_formula(s00157_id, ctx, [&](frame::eval&) {
    const auto vmwdcrall = view_of(coef::c00176);
    const auto o = view_of(coef::c00177);
    // The total is taken from the stored binary32 values of s00156, the same ones that s00158
    // divides, so numerators and denominator agree.
    loop1(1, [&](I r) { o(r) = r32(total(2, [&](I c) { return vmwdcrall(c, r); })); });
  });
}
// SM_CR(c, s) = VMWDCRALL(c, s) / VMWDATOT(s).
constexpr frame::identity s00158_id = frame::formula_identity("SM_CR", 917, 158, 3713, zero_divides);
void s00158(frame::formula_context& ctx) {
  frame::run_formula(s00158_id, ctx, [&](frame::eval& ev) {
    const auto vmwdcrall = view_of(coef::c00176);
    const auto vmwdatot = view_of(coef::c00177);
    const auto o = view_of(coef::c00178);
    // For each region s the shares add up to one over c, apart from rounding. Purchases of 30 and
    // 70 give a total of 100 and shares of 0.3 and 0.7. A region with no purchases at all has zero
    // over zero for every c.
    loop2(2, 1, [&](I c, I s) {
      o(c, s) = r32(ev.quotient(vmwdcrall(c, s), vmwdatot(s), frame::ndz_mode, 1,
                                [&] { return where{{"c", c, 2}, {"s", s, 1}}; }));
    });
  });
}
// SM_CRS(c, r, s) = VFOB(c, r, s) / VMWDCRALL(c, s).
constexpr frame::identity s00159_id = frame::formula_identity("SM_CRS", 919, 159, 3718, zero_divides);
void s00159(frame::formula_context& ctx) {
  frame::run_formula(s00159_id, ctx, [&](frame::eval& ev) {
    const auto vfob = view_of(coef::c00027);
    const auto vmwdcrall = view_of(coef::c00176);
    const auto o = view_of(coef::c00179);
    // The denominator is per commodity and region, unlike the regional total used in s00158. With
    // the VFOB values 60 and 30 and the VTMCOMM value 10 from the example in s00156, the shares
    // are 0.6 and 0.3; the missing 0.1 is the margin share that s00160 computes.
    loop3(2, 1, 1, [&](I c, I r, I s) {
      o(c, r, s) = r32(ev.quotient(vfob(c, r, s), vmwdcrall(c, s), frame::ndz_mode, 1,
                                   [&] { return where{{"c", c, 2}, {"r", r, 1}, {"s", s, 1}}; }));
    });
  });
}
// SMT_CR(m, s) = VTMCOMM(m, s) / VMWDCRALL(map1(m), s).
constexpr frame::identity s00160_id = frame::formula_identity("SMT_CR", 921, 160, 3723, zero_divides);
void s00160(frame::formula_context& ctx) {
  frame::run_formula(s00160_id, ctx, [&](frame::eval& ev) {
    const auto vtmcomm = view_of(coef::c00175);
    const auto vmwdcrall = view_of(coef::c00176);
    const auto o = view_of(coef::c00180);
    // VTMCOMM is indexed by m, but the denominator by the commodity, hence the lookup through
    // map1. For a given commodity, these shares and the SM_CRS shares over r add up to one,
    // because both use the denominator in which s00156 added their numerators.
    loop2(3, 1, [&](I m, I s) {
      o(m, s) = r32(ev.quotient(vtmcomm(m, s), vmwdcrall(at(1, m), s), frame::ndz_mode, 1,
                                [&] { return where{{"m", m, 3}, {"s", s, 1}}; }));
    });
  });
}
// The first-pass copies.
constexpr frame::identity s00161_id = frame::formula_identity("INCOMEEV", 947, 161, 3838);
// Coefficient 43 is INCOME, the one s00151 sums, and 181 is the copy that later ratios divide by.
// The step is marked first_pass, so the copy keeps its value when INCOME changes afterwards.
void s00161(frame::formula_context& ctx) {
  frame::run_formula(s00161_id, ctx, [&](frame::eval&) { copy1(43, 181); });
}
// In each formula_identity the second argument is the statement number, which the step list
// repeats, and the third is the number in the routine's name. These have to be changed together.
constexpr frame::identity s00162_id = frame::formula_identity("UTILPRIVEV", 950, 162, 3845);
void s00162(frame::formula_context& ctx) {
  frame::run_formula(s00162_id, ctx, [&](frame::eval&) { copy1(98, 182); });
}
constexpr frame::identity s00163_id = frame::formula_identity("UTILGOVEV", 953, 163, 3852);
void s00163(frame::formula_context& ctx) {
  frame::run_formula(s00163_id, ctx, [&](frame::eval&) { copy1(99, 183); });
}
constexpr frame::identity s00164_id = frame::formula_identity("UTILSAVEEV", 956, 164, 3859);
void s00164(frame::formula_context& ctx) {
  frame::run_formula(s00164_id, ctx, [&](frame::eval&) { copy1(100, 184); });
}
constexpr frame::identity s00165_id = frame::formula_identity("VPPEV", 961, 165, 3886);
void s00165(frame::formula_context& ctx) {
  // VPP has two indexes, so copy1 does not fit. The values are assigned without arithmetic, which
  // keeps them exact.
  frame::run_formula(s00165_id, ctx, [&](frame::eval&) {
    const auto vpp = view_of(coef::c00040);
    const auto o = view_of(coef::c00185);
    loop2(2, 1, [&](I c, I r) { o(c, r) = vpp(c, r); });
  });
}
// VPPREGEV(r) = SUM(c:S2, VPPEV(c, r)).
constexpr frame::identity s00166_id = frame::formula_identity("VPPREGEV", 964, 166, 3893);
// The step has no first_pass mark, but its only input is VPPEV, which this block writes in the
// first pass alone. The total therefore changes only if VPPEV is changed elsewhere.
void s00166(frame::formula_context& ctx) {
  frame::run_formula(s00166_id, ctx, [&](frame::eval&) {
    const auto vppev = view_of(coef::c00185);
    const auto o = view_of(coef::c00186);
    loop1(1, [&](I r) { o(r) = r32(total(2, [&](I c) { return vppev(c, r); })); });
  });
}
// CONSHREV(c, r) = VPPEV(c, r) / VPPREGEV(r).
constexpr frame::identity s00167_id = frame::formula_identity("CONSHREV", 966, 167, 3902, zero_divides);
void s00167(frame::formula_context& ctx) {
  frame::run_formula(s00167_id, ctx, [&](frame::eval& ev) {
    const auto vppev = view_of(coef::c00185);
    const auto vppregev = view_of(coef::c00186);
    const auto o = view_of(coef::c00187);
    // The shares of a region add up to one over c, apart from rounding. The property of EYEV
    // described in s00168 rests on this.
    loop2(2, 1, [&](I c, I r) {
      o(c, r) = r32(ev.quotient(vppev(c, r), vppregev(r), frame::ndz_mode, 1,
                                [&] { return where{{"c", c, 2}, {"r", r, 1}}; }));
    });
  });
}
// EYEV(c, r) = (ALPHA(c, r) + (S2 + T) * F) - S3 with, for each element,
//   S1 = SUM(i, c00069(i, r) * CONSHREV(i, r)), F = 1 / S1 (ndzval when S1 is 0),
//   S2 = SUM(i, CONSHREV(i, r) * c00069(i, r) * ALPHA(i, r)),
//   S3 = SUM(i, ALPHA(i, r) * CONSHREV(i, r)), T = (1 - ALPHA(c, r)) * c00069(c, r),
// every product binary32, the rest binary64.
constexpr frame::identity s00168_id = frame::formula_identity("EYEV", 968, 168, 3907, zero_divides);
void s00168(frame::formula_context& ctx) {
  frame::run_formula(s00168_id, ctx, [&](frame::eval& ev) {
    const auto c69 = view_of(coef::c00069);
    const auto alpha = view_of(coef::c00102);
    const auto conshrev = view_of(coef::c00187);
    const auto o = view_of(coef::c00188);
    // Example for one region and two commodities: CONSHREV 0.5 and 0.5, c00069 1 and 3, ALPHA 0.5
    // and 0.25. Then S1 = 2, F = 0.5, S2 = 0.625 and S3 = 0.375. For the first commodity T = 0.5
    // and EYEV = 0.5 + 1.125 * 0.5 - 0.375 = 0.6875; the second gets 1.3125. Weighted by CONSHREV
    // they add up to 1, which holds in general, apart from rounding, when the shares add up to one
    // and S1 is not zero.
    loop2(2, 1, [&](I c, I r) {
      const double s1 = total(2, [&](I i) { return mul32(c69(i, r), conshrev(i, r)); });
      // The numerator is the constant 1, so zero over zero cannot arise here; a zero S1 is a
      // nonzero over zero.
      const double f = ev.quotient(1.0, s1, frame::ndz_mode, 1, [&] { return where{{"c", c, 2}, {"r", r, 1}}; });
      // Each mul32 rounds, so the grouping counts: CONSHREV times c00069 is rounded before ALPHA
      // is applied. Another grouping could change the last bits of S2.
      const double s2 = total(2, [&](I i) { return mul32(mul32(conshrev(i, r), c69(i, r)), alpha(i, r)); });
      const double s3 = total(2, [&](I i) { return mul32(alpha(i, r), conshrev(i, r)); });
      // T is the only part besides the leading ALPHA that depends on c; the three totals are the
      // same for every commodity of a region.
      const float t = mul32(sub32(1.0f, alpha(c, r)), c69(c, r));
      // The additions and the product with F are done in binary64 in this order, with S3
      // subtracted last and one rounding at the end.
      o(c, r) = r32(sub64(add64(w64(alpha(c, r)), mul64(add64(s2, w64(t)), f)), s3));
    });
  });
}
// UELASPRIVEV(r) = SUM(c:S2, CONSHREV(c, r) * c00069(c, r)).
constexpr frame::identity s00169_id = frame::formula_identity("UELASPRIVEV", 971, 169, 3926);
void s00169(frame::formula_context& ctx) {
  frame::run_formula(s00169_id, ctx, [&](frame::eval&) {
    const auto c69 = view_of(coef::c00069);
    const auto conshrev = view_of(coef::c00187);
    const auto o = view_of(coef::c00189);
    // This is the same sum as S1 in s00168, but here it is rounded to binary32 when stored. Using
    // this coefficient in place of S1 could alter EYEV in its last bits, and it is filled only
    // after EYEV.
    loop1(1, [&](I r) { o(r) = r32(total(2, [&](I c) { return mul32(conshrev(c, r), c69(c, r)); })); });
  });
}
// XWCONSHREV(c, r) = CONSHREV(c, r) * c00069(c, r) / UELASPRIVEV(r).
constexpr frame::identity s00170_id = frame::formula_identity("XWCONSHREV", 974, 170, 3937, zero_divides);
void s00170(frame::formula_context& ctx) {
  frame::run_formula(s00170_id, ctx, [&](frame::eval& ev) {
    const auto c69 = view_of(coef::c00069);
    const auto conshrev = view_of(coef::c00187);
    const auto uelasprivev = view_of(coef::c00189);
    const auto o = view_of(coef::c00190);
    // The numerator is the very product that s00169 adds up, so the results add up to one over c,
    // apart from rounding. With the figures of the EYEV example the products are 0.5 and 1.5, the
    // total is 2 and the results are 0.25 and 0.75.
    loop2(2, 1, [&](I c, I r) {
      o(c, r) = r32(ev.quotient(mul32(conshrev(c, r), c69(c, r)), uelasprivev(r), frame::ndz_mode, 1,
                                [&] { return where{{"c", c, 2}, {"r", r, 1}}; }));
    });
  });
}
constexpr frame::identity s00171_id = frame::formula_identity("PRIVEXPEV", 978, 171, 3961);
void s00171(frame::formula_context& ctx) {
  frame::run_formula(s00171_id, ctx, [&](frame::eval&) { copy1(41, 191); });
}
constexpr frame::identity s00172_id = frame::formula_identity("GOVEXPEV", 981, 172, 3972);
void s00172(frame::formula_context& ctx) {
  frame::run_formula(s00172_id, ctx, [&](frame::eval&) { copy1(39, 192); });
}
constexpr frame::identity s00173_id = frame::formula_identity("SAVEEV", 984, 173, 3980);
// SAVEEV is filled here, but its ratio to INCOMEEV is computed by s00176 in block m00010, which
// therefore depends on this step.
void s00173(frame::formula_context& ctx) {
  frame::run_formula(s00173_id, ctx, [&](frame::eval&) { copy1(24, 193); });
}
constexpr frame::identity s00174_id = frame::formula_identity("XSHRPRIVEV", 987, 174, 3988, zero_divides);
// PRIVEXPEV (191) over INCOMEEV (181) into 194. Both inputs are first-pass copies, so the share
// describes the base year even when the step runs in a later pass.
void s00174(frame::formula_context& ctx) {
  frame::run_formula(s00174_id, ctx, [&](frame::eval& ev) { ratio1(ev, 191, 181, 194); });
}
constexpr frame::identity s00175_id = frame::formula_identity("XSHRGOVEV", 989, 175, 3994, zero_divides);
// GOVEXPEV (192) over the same INCOMEEV: 20 out of an income of 80 gives 0.25.
void s00175(frame::formula_context& ctx) {
  frame::run_formula(s00175_id, ctx, [&](frame::eval& ev) { ratio1(ev, 192, 181, 195); });
}

using frame::formula;

// Statements 901 to 989.
constexpr frame::formula_step m00009_step_list[] = {
    formula(901, "s00151", &s00151, "INCOMEWLD"),
    formula(905, "s00152", &s00152, "TBAL"),
    formula(908, "s00153", &s00153, "SX_CR"),
    formula(909, "s00154", &s00154, "SX_CR"),
    formula(911, "s00155", &s00155, "VTMCOMM"),
    formula(913, "s00156", &s00156, "VMWDCRALL"),
    formula(915, "s00157", &s00157, "VMWDATOT"),
    formula(917, "s00158", &s00158, "SM_CR"),
    formula(919, "s00159", &s00159, "SM_CRS"),
    formula(921, "s00160", &s00160, "SMT_CR"),
    formula(947, "s00161", &s00161, "INCOMEEV", first_pass),
    formula(950, "s00162", &s00162, "UTILPRIVEV", first_pass),
    formula(953, "s00163", &s00163, "UTILGOVEV", first_pass),
    formula(956, "s00164", &s00164, "UTILSAVEEV", first_pass),
    formula(961, "s00165", &s00165, "VPPEV", first_pass),
    formula(964, "s00166", &s00166, "VPPREGEV"),
    formula(966, "s00167", &s00167, "CONSHREV"),
    formula(968, "s00168", &s00168, "EYEV"),
    formula(971, "s00169", &s00169, "UELASPRIVEV"),
    formula(974, "s00170", &s00170, "XWCONSHREV"),
    formula(978, "s00171", &s00171, "PRIVEXPEV", first_pass),
    formula(981, "s00172", &s00172, "GOVEXPEV", first_pass),
    formula(984, "s00173", &s00173, "SAVEEV", first_pass),
    formula(987, "s00174", &s00174, "XSHRPRIVEV"),
    formula(989, "s00175", &s00175, "XSHRGOVEV"),
};

// Each csno is the number of the coefficient that the routine writes; s00153 and s00154 both carry
// 174 because each fills part of SX_CR. The divisions field counts the numbered quotient calls in
// the code, not the elements divided, and it is set for exactly those routines whose identity
// carries zero_divides.
constexpr frame::routine_info m00009_routine_list[] = {
    {.name = "s00151", .id = &s00151_id, .run = &s00151, .csno = 172},
    {.name = "s00152", .id = &s00152_id, .run = &s00152, .csno = 173},
    {.name = "s00153", .id = &s00153_id, .run = &s00153, .csno = 174, .divisions = 1},
    {.name = "s00154", .id = &s00154_id, .run = &s00154, .csno = 174, .divisions = 1},
    {.name = "s00155", .id = &s00155_id, .run = &s00155, .csno = 175},
    {.name = "s00156", .id = &s00156_id, .run = &s00156, .csno = 176},
    {.name = "s00157", .id = &s00157_id, .run = &s00157, .csno = 177},
    {.name = "s00158", .id = &s00158_id, .run = &s00158, .csno = 178, .divisions = 1},
    {.name = "s00159", .id = &s00159_id, .run = &s00159, .csno = 179, .divisions = 1},
    {.name = "s00160", .id = &s00160_id, .run = &s00160, .csno = 180, .divisions = 1},
    {.name = "s00161", .id = &s00161_id, .run = &s00161, .csno = 181},
    {.name = "s00162", .id = &s00162_id, .run = &s00162, .csno = 182},
    {.name = "s00163", .id = &s00163_id, .run = &s00163, .csno = 183},
    {.name = "s00164", .id = &s00164_id, .run = &s00164, .csno = 184},
    {.name = "s00165", .id = &s00165_id, .run = &s00165, .csno = 185},
    {.name = "s00166", .id = &s00166_id, .run = &s00166, .csno = 186},
    {.name = "s00167", .id = &s00167_id, .run = &s00167, .csno = 187, .divisions = 1},
    {.name = "s00168", .id = &s00168_id, .run = &s00168, .csno = 188, .divisions = 1},
    {.name = "s00169", .id = &s00169_id, .run = &s00169, .csno = 189},
    {.name = "s00170", .id = &s00170_id, .run = &s00170, .csno = 190, .divisions = 1},
    {.name = "s00171", .id = &s00171_id, .run = &s00171, .csno = 191},
    {.name = "s00172", .id = &s00172_id, .run = &s00172, .csno = 192},
    {.name = "s00173", .id = &s00173_id, .run = &s00173, .csno = 193},
    {.name = "s00174", .id = &s00174_id, .run = &s00174, .csno = 194, .divisions = 1},
    {.name = "s00175", .id = &s00175_id, .run = &s00175, .csno = 195, .divisions = 1},
};
}  // namespace

// The list has static storage, so the returned span stays valid for the whole run.
std::span<const frame::formula_step> m00009_steps() { return m00009_step_list; }
// The order of the list matters: VTMCOMM, VMWDCRALL and VMWDATOT come before the shares built on
// them, and the EV copies before their totals and ratios.
void m00009(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00009_step_list); }

registry_part formulas_m00009() {
  // The array is static so that it outlives the call and the returned part can refer to it. The
  // block entry names the same step list that m00009 runs, so the two cannot differ.
  static constexpr frame::block_info blocks[] = {{.name = "m00009", .formula_steps = m00009_step_list, .run = &m00009}};
  return {m00009_routine_list, blocks};
}

}  // namespace voskuv7_dv
