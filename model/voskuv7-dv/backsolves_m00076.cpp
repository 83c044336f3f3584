// Backsolves of block m00076: the trade balance, saving and investment
// values, the two twist averages, the domestic/import twists and the
// sourcing shifts that read them. Run first in every solution column.
#include "model/voskuv7-dv/backsolve_arrays.h"
#include "model/voskuv7-dv/backsolve_kit.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace bs;

// del_tbalc(i, r) from E_del_tbalc: minus thirty terms added in binary64 in
// the order written (sums over s of set 1 and k of set 3; t2 and t6 carry a
// conditional factor on the element of set 2 that k of set 3 is).
inline constexpr auto s02278_id = frame::backsolve_identity("del_tbalc", 240, "E_del_tbalc", 161, 896);
void s02278(frame::backsolve_context& ctx) {
  run(s02278_id, ctx, [] {
    BS_BIND(vfob, vcif, vmsb, vst, c116, vtfsd, fobshr, trnshr, vxw, vmcif, c375, c524, c525, c526, c527, c528, c529,
            c530, c531, c532, c533, c597, c621, c767, c886, pds, pms, qst, qms, ams, amdstwist, pt, atm, atf, ats, atd,
            atall, tx, txs, tm, tms, del_tbalc);
    const std::int64_t n1 = size(1), n3 = size(3);
    for (std::int64_t r = 1; r <= n1; ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // F scales the terms on the import side of r and G those on the export side. Both are
        // binary32, with the division by 100 rounded before the product.
        const float F = (vmcif(i, r) / 100.0f) * c597(i, r);
        const float G = (vxw(i, r) / 100.0f) * c767(i, r);
        // nF and nG carry the minus of terms that are written with one, so that every term can be
        // added to the total alike.
        const float nF = (-(vmcif(i, r) / 100.0f)) * c597(i, r);
        const float nG = (-(vxw(i, r) / 100.0f)) * c767(i, r);
        const float T = c116(i, r);
        // The share of the margin on imports from s that t1, t23 and t25 share.
        const auto fob = [&](std::int64_t s) {
          // Equal in algebra to vcif * fobshr * (T - 1) * F, but left as a difference of two
          // products because factoring it would change the binary32 rounding. With vcif 200, T 1.1
          // and fobshr 0.9 it is (198 - 180) * F.
          return (vcif(i, s, r) * T * fobshr(i, s, r) - vcif(i, s, r) * fobshr(i, s, r)) * F;
        };
        // sigma returns binary64, so the total keeps that precision from the first term on. The
        // additions round as well, which makes the order of the terms part of the result.
        double total = sigma(n1, [&](std::int64_t s) { return fob(s) * pds(i, s); });  // t1
        // The sum visits all of set 3, but only a k that maps to element i of set 2 contributes;
        // the others add a zero. Where the factor is not zero, pds is therefore read at (i, r).
        total += sigma(n3, [&](std::int64_t k) {                                       // t2
          return w64(pds(map(1, k), r)) * when(map(1, k) == i, vst(k, r) * G);
        });
        // The whole product is formed and rounded in binary32 and then widened, so w64 adds no
        // precision to the factors. The other single terms work the same way.
        total += w64((nG * c621(i, r)) * pds(i, r));  // t3
        total += w64((c527(i, r) * F) * pms(i, r));   // t4
        // The index order tells the direction: (i, r, s) with G or nG is a flow out of r, and (i,
        // s, r) with F or nF is a flow into r. The rate c116 is taken at the destination, hence
        // (i, s) here and T = c116(i, r) for imports.
        total += sigma(n1, [&](std::int64_t s) { return ((vfob(i, r, s) * G) * c116(i, s)) * pms(i, s); });
        total += sigma(n3, [&](std::int64_t k) {  // t6
          return w64(qst(k, r)) * when(map(1, k) == i, vst(k, r) * G);
        });
        total += w64((c528(i, r) * F) * qms(i, r));  // t7
        total += sigma(n1, [&](std::int64_t s) { return (vfob(i, r, s) * G) * qms(i, s); });
        total += sigma(n1, [&](std::int64_t s) { return ((vcif(i, s, r) * nF) * (T - 1.0f)) * ams(i, s, r); });
        total += sigma(n1, [&](std::int64_t s) {  // t10
          return ((vfob(i, r, s) * G) * (c116(i, s) - 1.0f)) * ams(i, r, s);
        });
        // Two effects of the same twist are joined in one binary32 coefficient: the direct one
        // through nF and one through c529 and c886. Splitting them into two sums would round
        // differently.
        total += sigma(n1, [&](std::int64_t s) {  // t11
          return (vcif(i, s, r) * nF + vmsb(i, s, r) * ((c529(i, r) * F) * c886(i, r))) * amdstwist(i, s, r);
        });
        total += sigma(n1, [&](std::int64_t s) { return (vfob(i, r, s) * G) * amdstwist(i, r, s); });
        // For each destination s1 the inner sum over sources s2 starts from +0.0 and passes its
        // binary64 total to the outer sum unrounded. This term takes size(1) squared additions for
        // every (i, r).
        total += sigma(n1, [&](std::int64_t s1) {  // t13
          return sigma(n1, [&](std::int64_t s2) {
            return (vmsb(i, s2, s1) * ((vfob(i, r, s1) * nG) * c886(i, s1))) * amdstwist(i, s2, s1);
          });
        });
        total += sigma(n3, [&](std::int64_t k) { return (c530(k, i, r) * F - c524(k, i, r) * G) * pt(k); });
        // pt in the term before is read at k itself, but atm is indexed by set 2, so k has to go
        // through map 1 first.
        total += sigma(n3, [&](std::int64_t k) {  // t15
          return (c531(k, i, r) * F - c525(k, i, r) * G) * atm(map(1, k));
        });
        total += w64((c532(i, r) * F - c526(i, r) * G) * atf(i));  // t16
        // The untaxed product comes first, so the sign is opposite to that in `fob`: with vcif
        // 200, c375 0.5 and T 1.1 the bracket is 100 - 110 = -10.
        total += sigma(n1, [&](std::int64_t s) {                   // t17
          return ((vcif(i, s, r) * c375(i, s, r) - vcif(i, s, r) * T * c375(i, s, r)) * F) * ats(s);
        });
        total += w64((c526(i, r) * nG) * ats(r));  // t18
        total += w64((c532(i, r) * F) * atd(r));   // t19
        total += sigma(n1, [&](std::int64_t s) {   // t20
          return (((vfob(i, r, s) * G) * c116(i, s)) * c375(i, r, s)) * atd(s);
        });
        // The sum over k is completed for each s and its total is then added, so swapping the two
        // loops would change the order of the additions.
        total += sigma(n1, [&](std::int64_t s) {  // t21
          return sigma(n3, [&](std::int64_t k) {
            return ((vtfsd(k, i, s, r) * (vcif(i, s, r) * trnshr(i, s, r)) -
                     vtfsd(k, i, s, r) * ((vcif(i, s, r) * T) * trnshr(i, s, r))) *
                    F) *
                   atall(k, i, s, r);
          });
        });
        total += sigma(n1, [&](std::int64_t s) {  // t22
          return sigma(n3, [&](std::int64_t k) {
            return (vtfsd(k, i, r, s) * (((vfob(i, r, s) * G) * c116(i, s)) * trnshr(i, r, s))) * atall(k, i, r, s);
          });
        });
        total += sigma(n1, [&](std::int64_t s) { return fob(s) * tx(i, s); });      // t23
        total += w64((nG * c621(i, r)) * tx(i, r));                                 // t24
        total += sigma(n1, [&](std::int64_t s) { return fob(s) * txs(i, s, r); });  // t25
        // The factor c116 * fobshr is taken off 1 before the flow is scaled; with 1.1 and 0.9 it
        // leaves about 0.01 of vfob * G.
        total += sigma(n1, [&](std::int64_t s) {                                    // t26
          return ((1.0f - c116(i, s) * fobshr(i, r, s)) * (vfob(i, r, s) * G)) * txs(i, r, s);
        });
        total += w64((F * c533(i, r)) * tm(i, r));  // t27
        total += sigma(n1, [&](std::int64_t s) { return ((vfob(i, r, s) * nG) * c116(i, s)) * tm(i, s); });
        total += sigma(n1, [&](std::int64_t s) { return ((vcif(i, s, r) * F) * T) * tms(i, s, r); });
        total += sigma(n1, [&](std::int64_t s) { return ((vfob(i, r, s) * nG) * c116(i, s)) * tms(i, r, s); });
        // The leading minus applies to the finished sum: the total is rounded to binary32 once and
        // then negated, which is exact. A total of +0.0 is thus stored as -0.0.
        del_tbalc(i, r) = -r32(total);
      }
    }
  });
}

inline constexpr auto s02279_id = frame::backsolve_identity("vsave", 362, "E_vsave", 283, 1618);
void s02279(frame::backsolve_context& ctx) {
  run(s02279_id, ctx, [] {
    BS_BIND(psave, qsave, vsave);
    // No sum or conditional factor occurs here, so the addition is plain binary32; the same holds
    // for the next three routines.
    for (std::int64_t r = 1; r <= size(1); ++r) vsave(r) = psave(r) + qsave(r);
  });
}

inline constexpr auto s02280_id = frame::backsolve_identity("vdepr", 361, "E_vdepr", 282, 1617);
void s02280(frame::backsolve_context& ctx) {
  run(s02280_id, ctx, [] {
    BS_BIND(pinv, kb, vdepr);
    for (std::int64_t r = 1; r <= size(1); ++r) vdepr(r) = pinv(r) + kb(r);
  });
}

inline constexpr auto s02281_id = frame::backsolve_identity("vnetinv", 360, "E_vnetinv", 281, 1616);
void s02281(frame::backsolve_context& ctx) {
  run(s02281_id, ctx, [] {
    BS_BIND(vdep, reginv, c887, pinv, kb, qinv, vnetinv);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // In algebra this is pinv plus the value of s02282, but c887 enters each product separately,
      // so the last bits may differ. With pinv 2, vdep 50, kb 3, reginv 200, qinv 4 and c887 -0.01
      // it gives (2 - 1.5) + 8 = 8.5.
      vnetinv(r) = (pinv(r) + vdep(r) * c887(r) * kb(r)) - c887(r) * reginv(r) * qinv(r);
    }
  });
}

inline constexpr auto s02282_id = frame::backsolve_identity("qnetinv", 359, "E_qnetinv", 280, 1615);
void s02282(frame::backsolve_context& ctx) {
  run(s02282_id, ctx, [] {
    BS_BIND(vdep, reginv, c887, kb, qinv, qnetinv);
    // Here c887 multiplies the finished difference: the same numbers give (150 - 800) * -0.01 =
    // 6.5.
    for (std::int64_t r = 1; r <= size(1); ++r) qnetinv(r) = (vdep(r) * kb(r) - reginv(r) * qinv(r)) * c887(r);
  });
}

// The factor times the binary64 sum is a binary64 product, rounded once.
inline constexpr auto s02283_id = frame::backsolve_identity("amdstwistave", 149, "E_amdstwistave", 67, 583);
void s02283(frame::backsolve_context& ctx) {
  run(s02283_id, ctx, [] {
    BS_BIND(vmsb, c886, amdstwist);
    // BS_BIND names the local after the array; binding the result by hand allows the shorter name.
    const auto ave = view_of(arrays::amdstwistave);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // Each product is binary32 and only the adding is binary64. With vmsb 30 and 70, twists 1
        // and 2 and c886 0.01, s is 170 and the average 1.7.
        const double s = sigma(size(1), [&](std::int64_t s1) { return vmsb(i, s1, r) * amdstwist(i, s1, r); });
        ave(i, r) = r32(w64(c886(i, r)) * s);
      }
    }
  });
}

// k runs over set 17, subset 35 of set 13: VFP is read at map35(k).
inline constexpr auto s02284_id = frame::backsolve_identity("afetwistave", 69, "E_afetwistave", 8, 346);
void s02284(frame::backsolve_context& ctx) {
  run(s02284_id, ctx, [] {
    BS_BIND(vfp, c885, afetwist);
    const auto ave = view_of(arrays::afetwistave);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t j = 1; j <= size(5); ++j) {
        // The two factors use different positions for one element: if map 35 takes 2 to 5, the
        // second term is vfp(5, j, r) * afetwist(2, j, r).
        const double s = sigma(size(17), [&](std::int64_t k) { return vfp(map(35, k), j, r) * afetwist(k, j, r); });
        ave(j, r) = r32(w64(c885(j, r)) * s);
      }
    }
  });
}

// A twist of one user: the shared twists plus the user's own, in binary32
// from left to right.
void twist(std::int32_t own_all, std::int32_t own_com, std::int32_t own_reg, std::int32_t result) {
  BS_BIND(all, com, reg);
  // The numbers passed in must belong to variables over these sets: (2, 1) for own_all and the
  // result, 2 for own_com and 1 for own_reg.
  const auto oall = V2(own_all, 2, 1);
  const auto ocom = V1(own_com, 2);
  const auto oreg = V1(own_reg, 1);
  const auto out = V2(result, 2, 1);
  for (std::int64_t r = 1; r <= size(1); ++r) {
    for (std::int64_t i = 1; i <= size(2); ++i) {
      out(i, r) = all(i, r) + com(i) + reg(r) + oall(i, r) + ocom(i) + oreg(r);
    }
  }
}

inline constexpr auto s02285_id = frame::backsolve_identity("aidmtwist", 140, "E_aidmtwist", 63, 560);
void s02285(frame::backsolve_context& ctx) {
  // The result number comes last in the call. Variable 140 is read again by s02290 and s02291, so
  // this step has to run before them.
  run(s02285_id, ctx, [] { twist(141, 142, 143, 140); });
}

inline constexpr auto s02286_id = frame::backsolve_identity("agdmtwist", 131, "E_agdmtwist", 55, 541);
void s02286(frame::backsolve_context& ctx) {
  // Variable 131 feeds s02292 and s02293.
  run(s02286_id, ctx, [] { twist(132, 133, 134, 131); });
}

inline constexpr auto s02287_id = frame::backsolve_identity("apdmtwist", 123, "E_apdmtwist", 46, 519);
void s02287(frame::backsolve_context& ctx) {
  // Variable 123 feeds s02294.
  run(s02287_id, ctx, [] { twist(124, 125, 126, 123); });
}

inline constexpr auto s02288_id = frame::backsolve_identity("afdmtwist", 72, "E_afdmtwist", 14, 364);
void s02288(frame::backsolve_context& ctx) {
  // The result has a third dimension j over set 5, so `twist` cannot serve. The user's own terms
  // are again added from left to right, but here they come before the shared ones.
  run(s02288_id, ctx, [] {
    BS_BIND(afdmtwistall, afdmtwistact, v75, v76, all, com, reg, afdmtwist);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t j = 1; j <= size(5); ++j) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          afdmtwist(i, j, r) = afdmtwistall(i, j, r) + afdmtwistact(j) + v75(i) + v76(r) + all(i, r) + com(i) + reg(r);
        }
      }
    }
  });
}

inline constexpr auto s02289_id = frame::backsolve_identity("admtwist", 77, "E_admtwist", 15, 368);
void s02289(frame::backsolve_context& ctx) {
  run(s02289_id, ctx, [] {
    BS_BIND(all, com, reg, admtwist);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // The shared twists are added in the reverse of the order used in `twist`; bringing the two
      // into line could change the last bit.
      for (std::int64_t i = 1; i <= size(2); ++i) admtwist(i, r) = reg(r) + com(i) + all(i, r);
    }
  });
}

// A sourcing shift from its twist: (SHR - 1) x twist for imports, SHR x
// twist for the domestic source.
void sourcing(std::int32_t shr, std::int32_t twist_no, std::int32_t result, bool imported) {
  const auto share = C2(shr, 2, 1);
  const auto tw = V2(twist_no, 2, 1);
  const auto out = V2(result, 2, 1);
  for (std::int64_t r = 1; r <= size(1); ++r) {
    for (std::int64_t i = 1; i <= size(2); ++i) {
      // With share 0.3 and twist 2 the import shift is -1.4 and the domestic one 0.6, so the two
      // differ by the twist itself.
      out(i, r) = imported ? (share(i, r) - 1.0f) * tw(i, r) : share(i, r) * tw(i, r);
    }
  }
}

inline constexpr auto s02290_id = frame::backsolve_identity("aim", 139, "E_aim", 62, 559);
void s02290(frame::backsolve_context& ctx) {
  // aim and aid have to use the same share, coefficient 110, and the same twist, variable 140;
  // only the result number and the flag differ.
  run(s02290_id, ctx, [] { sourcing(110, 140, 139, true); });
}

inline constexpr auto s02291_id = frame::backsolve_identity("aid", 138, "E_aid", 61, 558);
void s02291(frame::backsolve_context& ctx) {
  run(s02291_id, ctx, [] { sourcing(110, 140, 138, false); });
}

inline constexpr auto s02292_id = frame::backsolve_identity("agm", 130, "E_agm", 54, 540);
void s02292(frame::backsolve_context& ctx) {
  // The same pairing for agm and agd, with coefficient 109 and variable 131.
  run(s02292_id, ctx, [] { sourcing(109, 131, 130, true); });
}

inline constexpr auto s02293_id = frame::backsolve_identity("agd", 129, "E_agd", 53, 539);
void s02293(frame::backsolve_context& ctx) {
  run(s02293_id, ctx, [] { sourcing(109, 131, 129, false); });
}

}  // namespace

// apm (VCNO 122) from E_apm (equation 45, statement 518), over (i:2, r:1):
// apm(i, r) = (PMSHR(i, r) - 1.0) * apdmtwist(i, r), in binary32.
constinit const frame::identity s02294_id = frame::backsolve_identity("apm", 122, "E_apm", 45, 518);
// The same formula as the import case of `sourcing`, written out with mul32 and sub32. It reads
// variable 123, the result of s02287, which therefore has to stand earlier in the block's table.
void s02294(frame::backsolve_context& ctx) {
  frame::run_backsolve(s02294_id, ctx, [&](frame::eval&) {
    const auto pmshr = view_of(coef::c00107);
    const auto apdmtwist = frame::variable<2>(123, {2, 1});
    const auto apm = frame::variable<2>(122, {2, 1});
    for (std::int32_t r = 1; r <= frame::size(1); ++r)
      for (std::int32_t i = 1; i <= frame::size(2); ++i)
        apm(i, r) = frame::mul32(frame::sub32(pmshr(i, r), 1.0f), apdmtwist(i, r));
  });
}

namespace {
// The block: the twists before the shifts that read them.
inline constexpr frame::backsolve_step m00076_table[] = {
    frame::backsolve(896, "s02278", &s02278, "del_tbalc", "E_del_tbalc"),
    frame::backsolve(1618, "s02279", &s02279, "vsave", "E_vsave"),
    frame::backsolve(1617, "s02280", &s02280, "vdepr", "E_vdepr"),
    frame::backsolve(1616, "s02281", &s02281, "vnetinv", "E_vnetinv"),
    frame::backsolve(1615, "s02282", &s02282, "qnetinv", "E_qnetinv"),
    frame::backsolve(583, "s02283", &s02283, "amdstwistave", "E_amdstwistave"),
    frame::backsolve(346, "s02284", &s02284, "afetwistave", "E_afetwistave"),
    frame::backsolve(560, "s02285", &s02285, "aidmtwist", "E_aidmtwist"),
    frame::backsolve(541, "s02286", &s02286, "agdmtwist", "E_agdmtwist"),
    frame::backsolve(519, "s02287", &s02287, "apdmtwist", "E_apdmtwist"),
    frame::backsolve(364, "s02288", &s02288, "afdmtwist", "E_afdmtwist"),
    frame::backsolve(368, "s02289", &s02289, "admtwist", "E_admtwist"),
    frame::backsolve(559, "s02290", &s02290, "aim", "E_aim"),
    frame::backsolve(558, "s02291", &s02291, "aid", "E_aid"),
    frame::backsolve(540, "s02292", &s02292, "agm", "E_agm"),
    frame::backsolve(539, "s02293", &s02293, "agd", "E_agd"),
    frame::backsolve(518, "s02294", &s02294, "apm", "E_apm"),
};
// The block's registry entry below names this same table, so a step added there reaches both.
void m00076(frame::backsolve_context& ctx) { frame::run_backsolve_block(ctx, m00076_table); }

// The variable and equation numbers repeat those in each routine's identity, and the names stand
// in the step table too. A change to one routine, such as 240 and 161 of s02278, has to be made in
// all the places that carry it.
constinit const frame::routine_info m00076_routine_list[] = {
    BACKSOLVE_ROUTINE(s02278, 240, 161), BACKSOLVE_ROUTINE(s02279, 362, 283), BACKSOLVE_ROUTINE(s02280, 361, 282),
    BACKSOLVE_ROUTINE(s02281, 360, 281), BACKSOLVE_ROUTINE(s02282, 359, 280), BACKSOLVE_ROUTINE(s02283, 149, 67),
    BACKSOLVE_ROUTINE(s02284, 69, 8),    BACKSOLVE_ROUTINE(s02285, 140, 63),  BACKSOLVE_ROUTINE(s02286, 131, 55),
    BACKSOLVE_ROUTINE(s02287, 123, 46),  BACKSOLVE_ROUTINE(s02288, 72, 14),   BACKSOLVE_ROUTINE(s02289, 77, 15),
    BACKSOLVE_ROUTINE(s02290, 139, 62),  BACKSOLVE_ROUTINE(s02291, 138, 61),  BACKSOLVE_ROUTINE(s02292, 130, 54),
    BACKSOLVE_ROUTINE(s02293, 129, 53),  BACKSOLVE_ROUTINE(s02294, 122, 45),
};
constinit const frame::block_info m00076_block_list[] = {{.name = "m00076", .backsolve_steps = m00076_table, .run = &m00076}};
}  // namespace

// Both lists have static storage duration, so a reference to them stays valid after the return.
registry_part backsolves_m00076() { return {m00076_routine_list, m00076_block_list}; }

}  // namespace voskuv7_dv
