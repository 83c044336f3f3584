// Backsolves of block m00078: the decomposition terms of export taxes,
// government imports, margins, output, technology and all efficiency
// effects, the purchasers' and basic prices that feed them, value added and
// the primary-factor and intermediate composites.
#include "model/voskuv7-dv/backsolve_arrays.h"
#include "model/voskuv7-dv/backsolve_kit.h"

namespace voskuv7_dv {

namespace {
using namespace bs;

// CNTqxs(i, r, s): the partial sum t4 - t5 + t6 - t7 is binary32; from t8
// on every addition is binary64.
inline constexpr auto s02312_id = frame::backsolve_identity("CNTqxs", 289, "E_CNTqxs", 210, 1064);
// The effects are first gathered with the opposite sign, as t1 to t17, and the whole sum is
// negated at the end. Reading a sign from the middle of the formula therefore gives the reverse of
// the effect on CNTqxs.
void s02312(frame::backsolve_context& ctx) {
  run(s02312_id, ctx, [] {
    BS_BIND(xtaxd, c116, vtfsd, fobshr, trnshr, evscalfact, c375, pds, pms, pop, qms, ams, amdstwist, amdstwistave, pt,
            atm, atf, ats, atd, atall, tx, txs, tm, tms, cntqxs);
    const std::int64_t n1 = size(1), n3 = size(3);
    for (std::int64_t s = 1; s <= n1; ++s) {
      for (std::int64_t r = 1; r <= n1; ++r) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          // evscalfact is taken at r, the second index of xtaxd, not at s. With xtaxd = 200 and
          // evscalfact = 1, K is 2, and with C00116 = 3, Kc is 6. Terms that work through prices
          // take Kc, while pop and qms take K.
          const float K = xtaxd(i, r, s) * (0.01f * evscalfact(r));
          const float Kc = K * c116(i, s);
          // The three margin sums t1 to t3 share this weight, but they enter with different signs:
          // atall and atm are subtracted and pt is added.
          const auto margin = [&](std::int64_t m) { return vtfsd(m, i, r, s) * (trnshr(i, r, s) * Kc); };
          const double t1 = sigma(n3, [&](std::int64_t m) { return margin(m) * atall(m, i, r, s); });
          const double t2 = sigma(n3, [&](std::int64_t m) { return margin(m) * atm(map(1, m)); });
          const double t3 = sigma(n3, [&](std::int64_t m) { return margin(m) * pt(m); });
          const float t4 = pds(i, r) * (fobshr(i, r, s) * Kc);
          const float t5 = pms(i, s) * Kc;
          const float t6 = K * pop(r);
          const float t7 = qms(i, s) * K;
          // The weight is zero where C00116 is 1. In the example above it is (3 - 1) x 2 = 4.
          const float t8 = (c116(i, s) - 1.0f) * K * ams(i, r, s);
          const float t9 = amdstwist(i, r, s) * K;
          const float t10 = K * amdstwistave(i, s);
          const float t11 = atf(i) * (c375(i, r, s) * Kc);
          const float t12 = c375(i, r, s) * Kc * ats(r);
          const float t13 = c375(i, r, s) * Kc * atd(s);
          const float t14 = tx(i, r) * (fobshr(i, r, s) * Kc);
          const float t15 = fobshr(i, r, s) * Kc * txs(i, r, s);
          const float t16 = tm(i, s) * Kc;
          const float t17 = Kc * tms(i, r, s);
          // The first four terms are combined before widening, so their rounding is that of
          // binary32. Widening them one by one would alter the last digits of the result.
          const double inner = w64(t4 - t5 + t6 - t7) - w64(t8) - w64(t9) + w64(t10);
          const double middle = -t2 + (t3 + inner) - w64(t11) - w64(t12) - w64(t13);
          // The nesting fixes the order of addition: t3 joins the inner group, then t2 is taken
          // off, then t1, and the tax terms t14 to t17 come last.
          const double total = -t1 + middle + w64(t14) + w64(t15) + w64(t16) + w64(t17);
          cntqxs(i, r, s) = r32(-total);
        }
      }
    }
  });
}

// pgm, ppd, pfe, pfob: a basic price plus its tax or margin term.
inline constexpr auto s02313_id = frame::backsolve_identity("pgm", 18, "E_pgm", 87, 685);
// Both this step and s02314 write their result for later steps of the block, which read the arrays
// as they stand and do not form the sum again.
void s02313(frame::backsolve_context& ctx) {
  run(s02313_id, ctx, [] {
    BS_BIND(pms, tgm, pgm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) pgm(i, r) = pms(i, r) + tgm(i, r);
    }
  });
}

inline constexpr auto s02314_id = frame::backsolve_identity("ppd", 21, "E_ppd", 84, 680);
void s02314(frame::backsolve_context& ctx) {
  run(s02314_id, ctx, [] {
    BS_BIND(pds, tpd, ppd);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) ppd(i, r) = pds(i, r) + tpd(i, r);
    }
  });
}

inline constexpr auto s02315_id = frame::backsolve_identity("CNTqgm", 286, "E_CNTqgm", 207, 1058);
// On paper the result is K x (qgm - pop), with qgm written out in pgm, pga, qga and agm. The step
// therefore does not need qgm, which s02318 computes only later.
void s02315(frame::backsolve_context& ctx) {
  run(s02315_id, ctx, [] {
    BS_BIND(mgtax, c71, evscalfact, pgm, pop, pga, qga, agm, cntqgm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        const float K = mgtax(i, r) * (evscalfact(r) * 0.01f);
        // With K = 2, C00071 = 0.5, pgm = 3, pga = 1, pop = 1, qga = 4 and agm = 0, this is -(3 +
        // 2 - 1 - 8 - 0) = 4. That agrees with 2 x (3 - 1), as s02318 gives qgm = 3 for the same
        // inputs.
        cntqgm(i, r) =
            -(pgm(i, r) * (c71(i, r) * K) + K * pop(r) - pga(i, r) * (c71(i, r) * K) - qga(i, r) * K - K * agm(i, r));
      }
    }
  });
}

inline constexpr auto s02316_id = frame::backsolve_identity("CNTtech_atmfsd", 304, "E_CNTtech_atmfsd", 225, 1094);
void s02316(frame::backsolve_context& ctx) {
  run(s02316_id, ctx, [] {
    BS_BIND(c119, evscalfact, atm, atf, ats, atd, atall);
    const auto out = view_of(arrays::cnttech_atmfsd);
    for (std::int64_t s = 1; s <= size(1); ++s) {
      for (std::int64_t r = 1; r <= size(1); ++r) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          for (std::int64_t m = 1; m <= size(3); ++m) {
            // The scale uses evscalfact of s, the last index, while CNTqxs takes it at r.
            const float K = c119(m, i, r, s) * (evscalfact(s) * 0.01f);
            // The double negation leaves K times the sum of the five shifts. With K = 2, an atm of
            // 1, an atall of 0.5 and the rest 0, the result is 3. The products are added singly,
            // not as K times one sum, which matters for rounding. map(1, m) turns the margin m
            // into the index of atm.
            out(m, i, r, s) = -(-(atm(map(1, m)) * K) - K * atf(i) - K * ats(r) - K * atd(s) - K * atall(m, i, r, s));
          }
        }
      }
    }
  });
}

// CNTqo(a, r): the conditions test MAKES (and, where it holds, MAKEB); a
// failed condition makes a factor 0 that still multiplies its variable.
inline constexpr auto s02317_id = frame::backsolve_identity("CNTqo", 270, "E_CNTqo", 191, 1026);
void s02317(frame::backsolve_context& ctx) {
  run(s02317_id, ctx, [] {
    BS_BIND(makes, makeb, ptax, c82, esubq, evscalfact, c393, c434, c450, c451, pds, pop, to, po, qo, qc, cntqo);
    const std::int64_t n2 = size(2);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // The weight of commodity i in activity a. It is formed anew on each call, and the lambdas
        // below ask for it only where their condition holds.
        const auto K = [&](std::int64_t i) {
          return evscalfact(r) * 0.01f * ptax(i, a, r) * c82(a, r) * c434(i, a, r);
        };
        const auto sells = [&](std::int64_t i) { return makes(i, a, r) > 0.0f; };
        const auto both = [&](std::int64_t i) { return makes(i, a, r) > 0.0f && makeb(i, a, r) > 0.0f; };
        // Here both arrays must be positive. With makes = 4 and makeb = 0 the factor is 0, so
        // neither esubq nor K is read, but qc is still multiplied by that 0 and a non-finite qc
        // would come through.
        const double t1 =
            sigma(n2, [&](std::int64_t i) { return w64(qc(i, r)) * (both(i) ? w64(K(i) * esubq(i, r)) : 0.0); });
        // The to term needs only makes to be positive. For makes = 4 and makeb = 0 it still counts
        // with -K, while the qc and pds terms of that commodity are zero.
        const double t2 = sigma(n2, [&](std::int64_t i) { return (sells(i) ? w64(-K(i)) : 0.0) * w64(to(i, a, r)); });
        const double t3 = sigma(n2, [&](std::int64_t i) { return w64(pds(i, r)) * (both(i) ? w64(K(i)) : 0.0); });
        const float t4 = c393(a, r) * pop(r);
        const float t5 = c450(a, r) * po(a, r);
        const float t6 = c451(a, r) * qo(a, r);
        // The brackets set the order of addition, from t3 + t4 outwards to t1. The negation then
        // makes a positive to raise CNTqo when K is positive, and a positive pds lower it.
        cntqo(a, r) = r32(-(t1 + (t2 + (t3 + w64(t4)) + w64(t5) + w64(t6))));
      }
    }
  });
}

inline constexpr auto s02318_id = frame::backsolve_identity("qgm", 16, "E_qgm", 52, 536);
void s02318(frame::backsolve_context& ctx) {
  run(s02318_id, ctx, [] {
    BS_BIND(c71, pgm, pga, qga, agm, qgm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // The quantity falls as pgm rises above pga, by C00071 for each unit. With agm = 0, qga =
        // 4, C00071 = 0.5, pgm = 3 and pga = 1 it is 4 - 0.5 x 2 = 3. CNTalleffcr reads this
        // result.
        qgm(i, r) = agm(i, r) + (qga(i, r) - c71(i, r) * (pgm(i, r) - pga(i, r)));
      }
    }
  });
}

inline constexpr auto s02319_id = frame::backsolve_identity("pva", 57, "E_pva", 7, 345);
// The price is the vashr-weighted peb and tfe less the weighted efficiency shifts. The eleven
// shifts are the ones that s02321 adds up to afe, but here they are taken singly, so this step
// does not depend on afe and may run before it.
void s02319(frame::backsolve_context& ctx) {
  run(s02319_id, ctx, [] {
    BS_BIND(vashr, c666, c667, c668, c669, c670, peb, afecom, afesec, afereg, afeall, afecomreg, afelab, afelabact,
            afelabreg, afendwxc, afendwxcact, afendwxcreg, tfe, pva);
    const std::int64_t ne = size(6);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // by_e fixes a and r and sums over set 6. It takes a function of e, so variables indexed
        // (e, a, r), (e, r) or just (e) can share the same weights.
        const auto by_e = [&](auto&& v) { return sigma(ne, [&](std::int64_t e) { return vashr(e, a, r) * v(e); }); };
        const double t1 = by_e([&](std::int64_t e) { return tfe(e, a, r); });
        // The coefficient has a first and the shift has x first. The same swap applies to the
        // afelab sum in the next line.
        const double t2 = sigma(size(15), [&](std::int64_t x) { return c669(a, x, r) * afendwxc(x, a, r); });
        const double t3 = sigma(size(14), [&](std::int64_t l) { return c667(a, l, r) * afelab(l, a, r); });
        const double t4 = by_e([&](std::int64_t e) { return afecomreg(e, r); });
        const double t5 = by_e([&](std::int64_t e) { return afeall(e, a, r); });
        // afereg(r) and afesec(a) do not vary with e, so both use the one coefficient C00666 in
        // place of a sum. C00668 and C00670 serve the two labour and the two other-endowment
        // shifts in the same way.
        const float t6 = c666(a, r) * afereg(r);
        const double t7 = by_e([&](std::int64_t e) { return peb(e, a, r); });
        const double t8 = by_e([&](std::int64_t e) { return afecom(e); });
        const float t9 = afesec(a) * c666(a, r);
        const float t10 = afelabact(a, r) * c668(a, r);
        const float t11 = c668(a, r) * afelabreg(r);
        const float t12 = afendwxcact(a, r) * c670(a, r);
        const float t13 = c670(a, r) * afendwxcreg(r);
        const double inner = t4 + (t5 + (w64(t6) + (-t7 + t8 + w64(t9))));
        const double group = t2 + (t3 + inner + w64(t10) + w64(t11)) + w64(t12) + w64(t13);
        // The sum is built with the sign turned. With t7 = 3, t1 = 1, t8 = 0.5 and the rest 0,
        // group is -3 + 0.5 = -2.5 and the result is -(-1 - 2.5) = 3.5: the prices raise pva and
        // the shift lowers it.
        pva(a, r) = r32(-(-t1 + group));
      }
    }
  });
}

inline constexpr auto s02320_id = frame::backsolve_identity("qid", 23, "E_qid", 59, 554);
void s02320(frame::backsolve_context& ctx) {
  run(s02320_id, ctx, [] {
    BS_BIND(c71, pid, pia, qinv, aid, qid);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // Rearranged, this is qinv + aid - C00071 x (pid - pia). With C00071 = 0.5, pid = 3, pia =
        // 1, qinv = 2 and aid = 0 it gives -(1.5 - 0.5 - 2 - 0) = 1.
        qid(i, r) = -(pid(i, r) * c71(i, r) - c71(i, r) * pia(i, r) - qinv(r) - aid(i, r));
      }
    }
  });
}

// afe(e, a, r) = X + (L + M): the labour (L, elements l of set 14 that are
// e) and other-endowment (X, set 15) shifts enter their binary64 sums one
// value at a time.
inline constexpr auto s02321_id = frame::backsolve_identity("afe", 63, "E_afe", 20, 398);
void s02321(frame::backsolve_context& ctx) {
  run(s02321_id, ctx, [] {
    BS_BIND(afecom, afesec, afereg, afeall, afecomreg, afelab, afelabact, afelabreg, afendwxc, afendwxcact, afendwxcreg,
            afe);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t e = 1; e <= size(6); ++e) {
          // M holds the five shifts that apply to each e, whatever the two maps say. It is added
          // up wholly in binary32 and widened only when it joins L and X.
          const float M = afereg(r) + (afecom(e) + afesec(a)) + afeall(e, a, r) + afecomreg(e, r);
          frame::sum64 L;
          for (std::int64_t l = 1; l <= size(14); ++l) {
            // Elements l that belong to another e are skipped, not multiplied by 0, so their
            // values cannot reach this e. If no l maps to e, no labour shift enters.
            if (map(22, l) != e) continue;
            // All three values are added for each matching l, including the two that have no l
            // index. Adding them singly to the binary64 sum avoids a binary32 subtotal, which
            // could round differently.
            L.add(afelabreg(r)).add(afelabact(a, r)).add(afelab(l, a, r));
          }
          frame::sum64 X;
          for (std::int64_t x = 1; x <= size(15); ++x) {
            if (map(25, x) != e) continue;
            X.add(afendwxcreg(r)).add(afendwxcact(a, r)).add(afendwxc(x, a, r));
          }
          // The brackets put L and M together first and X last. Only the finished sum is rounded
          // to binary32.
          afe(e, a, r) = r32(X.value() + (L.value() + w64(M)));
        }
      }
    }
  });
}

inline constexpr auto s02322_id = frame::backsolve_identity("CNTtech_afe", 300, "E_CNTtech_afe", 221, 1086);
void s02322(frame::backsolve_context& ctx) {
  run(s02322_id, ctx, [] {
    BS_BIND(vfp, evscalfact, afe);
    const auto out = view_of(arrays::cnttech_afe);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t e = 1; e <= size(6); ++e) {
          // vfp does not share the index e of afe, so map(13, e) translates it. With vfp = 200,
          // evscalfact = 1 and afe = 1.5 the term is 200 x 0.01 x 1.5 = 3. There is no negation
          // here, so the sign follows afe.
          out(e, a, r) = vfp(map(13, e), a, r) * (evscalfact(r) * 0.01f) * afe(e, a, r);
        }
      }
    }
  });
}

inline constexpr auto s02323_id = frame::backsolve_identity("CNTtech_aint", 302, "E_CNTtech_aint", 223, 1090);
void s02323(frame::backsolve_context& ctx) {
  run(s02323_id, ctx, [] {
    BS_BIND(vdfp, vmfp, evscalfact, aint);
    const auto out = view_of(arrays::cnttech_aint);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // aint does not vary with i but is multiplied inside the sum, so each product is rounded
        // in binary32 before it is added. Taking it outside would be equal on paper only. Its
        // value is the one that s02310 of block m00077 writes.
        const double s = sigma(size(2), [&](std::int64_t i) { return (vmfp(i, a, r) + vdfp(i, a, r)) * aint(a, r); });
        // The scale is applied after the sum, in binary64. CNTtech_af instead multiplies it into
        // each element's coefficient in binary32.
        out(a, r) = r32(s * w64(evscalfact(r) * 0.01f));
      }
    }
  });
}

inline constexpr auto s02324_id = frame::backsolve_identity("CNTtech_af", 303, "E_CNTtech_af", 224, 1092);
void s02324(frame::backsolve_context& ctx) {
  run(s02324_id, ctx, [] {
    BS_BIND(vdfp, vmfp, evscalfact, afcom, afsec, v86, afall);
    const auto out = view_of(arrays::cnttech_af);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          const float K = (vdfp(i, a, r) + vmfp(i, a, r)) * (evscalfact(r) * 0.01f);
          // The two negations cancel and leave K times the sum of the four shifts. With vdfp +
          // vmfp = 300 and evscalfact = 1, K is 3, and an afcom of 1 with an afall of 1 gives 6.
          out(i, a, r) = -(-(afcom(i) * K) - K * afsec(a) - K * v86(r) - K * afall(i, a, r));
        }
      }
    }
  });
}

// CNTalleffcr(i, r): sixty-four terms combined in binary64; the summand of
// t12 is binary64 from its three binary32 products on.
inline constexpr auto s02325_id = frame::backsolve_identity("CNTalleffcr", 293, "E_CNTalleffcr", 214, 1072);
void s02325(frame::backsolve_context& ctx) {
  run(s02325_id, ctx, [] {
    BS_BIND(dgtax, mgtax, dptax, mptax, ditax, mitax, dftax, mftax, xtaxd, mtax, c71, c72, c74, intshr, fmshr, c116,
            vtfsd, fobshr, trnshr, evscalfact, c370, c375, c382, c425, c542, c543, c551, c568, c569, c570, c571, c572,
            c612, c625, c626, c657, c658, c659, c660, pds, pms, qgm, ppd, qid, pim, pop, qms, po, qo, ao, aint, afd,
            afm, afcom, afsec, v86, afall, ppa, qpa, apd, apm, pga, qga, agd, pia, qinv, aim, ams, amdstwist,
            amdstwistave, pt, atm, atf, ats, atd, atall, tx, txs, tm, tms, tfd, tfm, tpm, tgd);
    const auto out = view_of(arrays::cntalleffcr);
    const std::int64_t n1 = size(1), n2 = size(2), n3 = size(3), n5 = size(5);
    for (std::int64_t r = 1; r <= n1; ++r) {
      for (std::int64_t i = 1; i <= n2; ++i) {
        // E scales each tax rate by region r, also in the sums over partners s. The lambdas and
        // constants that follow are the tax coefficients already multiplied by E.
        const float E = 0.01f * evscalfact(r);
        const auto Mf = [&](std::int64_t a) { return mftax(i, a, r) * E; };
        const auto Df = [&](std::int64_t a) { return dftax(i, a, r) * E; };
        // X and Mt look at trade from the two sides of r. For r = 1 and s = 2, X reads xtaxd(i, 1,
        // 2) and Mt reads mtax(i, 2, 1). The index order in fobshr, trnshr, ams and txs has to
        // follow whichever of the two a term uses.
        const auto X = [&](std::int64_t s) { return xtaxd(i, r, s) * E; };
        const auto Mt = [&](std::int64_t s) { return mtax(i, s, r) * E; };
        const float Dg = dgtax(i, r) * E, Mg = mgtax(i, r) * E, Dp = dptax(i, r) * E, Mp = mptax(i, r) * E;
        const float Di = ditax(i, r) * E, Mi = mitax(i, r) * E;
        const float ci = c71(i, r);
        // On paper G is (Mf + Df) x (C00072 - C00074). With Mf = 1, Df = 2, C00074 = 0.5 and
        // C00072 = 2 it is -0.5 - 1 + 6 = 4.5. It is left in expanded form, which settles the
        // rounding. Terms with G carry effects on an activity a through its inputs k.
        const auto G = [&](std::int64_t a) {
          return -(Mf(a) * c74(a, r)) - c74(a, r) * Df(a) - (-Mf(a) - Df(a)) * c72(a, r);
        };
        // This is minus the combined firm tax on commodity i in activity a. It weights po, qo, ao
        // and aint, and the final negation makes these effects positive for positive rates.
        const auto tax_sum = [&](std::int64_t a) { return -Mf(a) - Df(a); };
        const float t1 = ci * Dg * tgd(i, r);
        const double t2 = sigma(n5, [&](std::int64_t a) {
          return sigma(n2, [&](std::int64_t k) { return intshr(k, a, r) * G(a) * fmshr(k, a, r) * tfm(k, a, r); });
        });
        // The weight of i's own domestic tax shift combines a part through the composite price
        // with the direct part ci x Df. With fmshr = 0.25, ci = 2, C00074 = 0.5, Mf = 1 and Df = 2
        // it is 0.75 x (-1.5 - 4 + 1) + 4 = 0.625.
        const double t3 = sigma(n5, [&](std::int64_t a) {
          return ((1.0f - fmshr(i, a, r)) * (-((ci - c74(a, r)) * Mf(a)) - ci * Df(a) + Df(a) * c74(a, r)) +
                  ci * Df(a)) *
                 tfd(i, a, r);
        });
        // Here s is the partner that supplies r, so atall is read (m, i, s, r). The mirrored term
        // for sales from r to s is t53. In both, the minus sign is applied to the inner sum over
        // m.
        const double t4 = sigma(n1, [&](std::int64_t s) {
          return -sigma(n3, [&](std::int64_t m) {
            return vtfsd(m, i, s, r) * (Mt(s) * c116(i, r) * trnshr(i, s, r)) * atall(m, i, s, r);
          });
        });
        const double t5 = sigma(n1, [&](std::int64_t s) { return X(s) * c116(i, s) * c375(i, r, s) * atd(s); });
        const double t6 = sigma(n1, [&](std::int64_t s) { return Mt(s) * c116(i, r) * c375(i, s, r) * ats(s); });
        const float t7 = ats(r) * c571(i, r);
        const double t8 = sigma(n3, [&](std::int64_t m) { return atm(map(1, m)) * c569(m, i, r); });
        const double t9 = sigma(n3, [&](std::int64_t m) { return c568(m, i, r) * pt(m); });
        const double t10 = sigma(n1, [&](std::int64_t s) { return X(s) * amdstwistave(i, s); });
        // The afall of commodity i itself enters here with the factor C00074 - 1. The afall of all
        // inputs k, with i among them, enters again through G in t35, so the two terms together
        // give the full effect.
        const double t11 = sigma(n5, [&](std::int64_t a) {
          return (-(Mf(a) * (c74(a, r) - 1.0f)) - (c74(a, r) - 1.0f) * Df(a)) * afall(i, a, r);
        });
        const double t12 = sigma(n5, [&](std::int64_t a) {
          const float p1 = G(a) * c382(a, r), p2 = Mf(a) * (c74(a, r) - 1.0f), p3 = Df(a) * (c74(a, r) - 1.0f);
          return (-w64(p1) - w64(p2) - w64(p3)) * w64(afsec(a));
        });
        const double t13 = sigma(n2, [&](std::int64_t k) { return c659(i, k, r) * afcom(k); });
        const float t14 = pop(r) * c370(i, r);
        const double t15 = sigma(n2, [&](std::int64_t k) { return pms(k, r) * c658(i, k, r); });
        const double t16 = sigma(n1, [&](std::int64_t s) { return X(s) * c116(i, s) * pms(i, s); });
        const double t17 = sigma(n1, [&](std::int64_t s) { return Mt(s) * c116(i, r) * fobshr(i, s, r) * pds(i, s); });
        const float t18 = c626(i, r) * pds(i, r);
        const double t19 = sigma(n2, [&](std::int64_t k) { return pds(k, r) * c657(i, k, r); });
        const float t20 = c612(i, r) * pms(i, r);
        // Government imports enter through the finished qgm, which already contains its price and
        // shift effects. The domestic part has no such shortcut and is spelled out with pga, qga,
        // agd and tgd in t40, t41, t42 and t1.
        const float t21 = Mg * qgm(i, r);
        const float t22 = ppd(i, r) * (Dp * ci);
        // For investment the finished quantity is the domestic qid, and the import part is spelled
        // out in pim, pia, qinv and aim. Using a finished quantity and its parts for the same tax
        // would count the effect twice.
        const float t23 = Di * qid(i, r);
        const float t24 = pim(i, r) * (Mi * ci);
        const double t25 = sigma(n1, [&](std::int64_t s) { return X(s) * qms(i, s); });
        const float t26 = c542(i, r) * qms(i, r);
        const double t27 = sigma(n5, [&](std::int64_t a) { return tax_sum(a) * c72(a, r) * po(a, r); });
        const double t28 = sigma(n5, [&](std::int64_t a) { return tax_sum(a) * qo(a, r); });
        const double t29 = sigma(n5, [&](std::int64_t a) { return tax_sum(a) * (c72(a, r) - 1.0f) * ao(a, r); });
        const double t30 = sigma(n5, [&](std::int64_t a) { return tax_sum(a) * (c72(a, r) - 1.0f) * aint(a, r); });
        const double t31 = sigma(n5, [&](std::int64_t a) { return Df(a) * afd(i, a, r); });
        const double t32 = sigma(n5, [&](std::int64_t a) { return Mf(a) * afm(i, a, r); });
        const float t33 = c425(i, r) * afcom(i);
        const float t34 = v86(r) * c660(i, r);
        const double t35 = sigma(n5, [&](std::int64_t a) {
          return -sigma(n2, [&](std::int64_t k) { return intshr(k, a, r) * G(a) * afall(k, a, r); });
        });
        const float t36 = (-(ci * Mp) - Dp * ci) * ppa(i, r);
        const float t37 = (-Mp - Dp) * qpa(i, r);
        const float t38 = Dp * apd(i, r);
        const float t39 = Mp * apm(i, r);
        const float t40 = ci * Dg * pga(i, r);
        const float t41 = qga(i, r) * Dg;
        const float t42 = Dg * agd(i, r);
        const float t43 = Mi * ci * pia(i, r);
        const float t44 = qinv(r) * Mi;
        const float t45 = aim(i, r) * Mi;
        const double t46 = sigma(n1, [&](std::int64_t s) { return X(s) * (c116(i, s) - 1.0f) * ams(i, r, s); });
        const double t47 = sigma(n1, [&](std::int64_t s) { return Mt(s) * (c116(i, r) - 1.0f) * ams(i, s, r); });
        const double t48 = sigma(n1, [&](std::int64_t s) { return X(s) * amdstwist(i, r, s); });
        const double t49 = sigma(n1, [&](std::int64_t s) { return Mt(s) * amdstwist(i, s, r); });
        const float t50 = c543(i, r) * amdstwistave(i, r);
        const float t51 = c570(i, r) * atf(i);
        const float t52 = atd(r) * c572(i, r);
        // atd is taken at r as the receiving region here, with its summed coefficient C00572. Its
        // effect through the regions s that r sells to is the separate sum t5.
        const double t53 = sigma(n1, [&](std::int64_t s) {
          return -sigma(n3, [&](std::int64_t m) {
            return vtfsd(m, i, r, s) * (X(s) * c116(i, s) * trnshr(i, r, s)) * atall(m, i, r, s);
          });
        });
        const float t54 = c625(i, r) * tx(i, r);
        const double t55 = sigma(n1, [&](std::int64_t s) { return Mt(s) * c116(i, r) * fobshr(i, s, r) * tx(i, s); });
        const double t56 =
            sigma(n1, [&](std::int64_t s) { return X(s) * c116(i, s) * fobshr(i, r, s) * txs(i, r, s); });
        const double t57 =
            sigma(n1, [&](std::int64_t s) { return Mt(s) * c116(i, r) * fobshr(i, s, r) * txs(i, s, r); });
        const double t58 = sigma(n1, [&](std::int64_t s) { return X(s) * c116(i, s) * tm(i, s); });
        const float t59 = c551(i, r) * tm(i, r);
        const double t60 = sigma(n1, [&](std::int64_t s) { return X(s) * c116(i, s) * tms(i, r, s); });
        const double t61 = sigma(n1, [&](std::int64_t s) { return Mt(s) * c116(i, r) * tms(i, s, r); });
        const double t62 = sigma(n5, [&](std::int64_t a) {
          return sigma(n2,
                       [&](std::int64_t k) { return intshr(k, a, r) * G(a) * (1.0f - fmshr(k, a, r)) * tfd(k, a, r); });
        });
        // The mirror of t3 for the imported input: fmshr replaces 1 - fmshr and the direct part is
        // ci x Mf. With the numbers used there the weight is 0.25 x -4.5 + 2 = 0.875.
        const double t63 = sigma(n5, [&](std::int64_t a) {
          return ((-((ci - c74(a, r)) * Mf(a)) - ci * Df(a) + c74(a, r) * Df(a)) * fmshr(i, a, r) + Mf(a) * ci) *
                 tfm(i, a, r);
        });
        const float t64 = ci * Mp * tpm(i, r);
        // The groups from the innermost out.
        const double g16 = -t16 + (t17 + w64(t18) + t19) + w64(t20);
        const double g15 = t15 + g16 - w64(t21) + w64(t22) - w64(t23) + w64(t24);
        const double g14 = w64(t14) + g15 - t25 + w64(t26) + t27 + t28 + t29 + t30 - t31 - t32;
        const double g13 = t13 + g14 + w64(t33);
        const double g12 = t12 + g13 + w64(t34) + t35;
        // A minus sign in the groups means a positive effect on the result, because the total is
        // negated at the end. The term t38, Dp x apd, is subtracted here and so raises CNTalleffcr
        // when Dp and apd are positive.
        const double g11 = t11 + g12 + w64(t36) + w64(t37) - w64(t38) - w64(t39) - w64(t40) - w64(t41) - w64(t42) -
                           w64(t43) - w64(t44) - w64(t45) - t46 - t47 - t48 - t49;
        const double g10 = t10 + g11 + w64(t50);
        const double g9 = t9 + g10;
        const double g8 = t8 + g9 + w64(t51);
        const double g7 = w64(t7) + g8;
        const double g6 = -t6 + g7;
        const double g5 = -t5 + g6 + w64(t52) + t53;
        const double g4 = t4 + g5 + w64(t54) + t55 + t56 + t57 + t58 + w64(t59) + t60 + t61 + t62;
        const double g3 = t3 + g4;
        const double g2 = t2 + g3 + t63 + w64(t64);
        // t1 is widened and added outermost, then the sign is turned and the value rounded to
        // binary32 once.
        out(i, r) = r32(-(w64(t1) + g2));
      }
    }
  });
}

inline constexpr auto s02326_id = frame::backsolve_identity("pfe", 11, "E_pfe", 97, 713);
void s02326(frame::backsolve_context& ctx) {
  run(s02326_id, ctx, [] {
    BS_BIND(peb, tfe, pfe);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // The result keeps the indexes of peb, with no map in between. pva does not read this
        // array but takes peb and tfe separately.
        for (std::int64_t e = 1; e <= size(6); ++e) pfe(e, a, r) = peb(e, a, r) + tfe(e, a, r);
      }
    }
  });
}

inline constexpr auto s02327_id = frame::backsolve_identity("pint", 54, "E_pint", 5, 324);
// The composite input price: the cost shares intshr are split by fmshr into an imported part with
// pms and tfm and a domestic part with pds and tfd. The four efficiency shifts then lower it.
void s02327(frame::backsolve_context& ctx) {
  run(s02327_id, ctx, [] {
    BS_BIND(intshr, fmshr, c382, pds, pms, afcom, afsec, v86, afall, tfd, tfm, pint);
    const std::int64_t n2 = size(2);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        const auto sh = [&](std::int64_t i) { return intshr(i, a, r); };
        const auto fm = [&](std::int64_t i) { return fmshr(i, a, r); };
        const double t1 = sigma(n2, [&](std::int64_t i) { return sh(i) * fm(i) * tfm(i, a, r); });
        const double t2 = sigma(n2, [&](std::int64_t i) { return (1.0f - fm(i)) * sh(i) * tfd(i, a, r); });
        const double t3 = sigma(n2, [&](std::int64_t i) { return afall(i, a, r) * sh(i); });
        const double t4 = sigma(n2, [&](std::int64_t i) { return sh(i) * afcom(i); });
        const double t5 = sigma(n2, [&](std::int64_t i) { return sh(i) * fm(i) * pms(i, r); });
        const double t6 = sigma(n2, [&](std::int64_t i) { return (1.0f - fm(i)) * sh(i) * pds(i, r); });
        // afsec(a) and v86(r) do not vary with i, so both use the coefficient C00382 in place of a
        // sum over the inputs.
        const float t7 = afsec(a) * c382(a, r);
        const float t8 = c382(a, r) * v86(r);
        const double inner = t4 + (-t5 - t6) + w64(t7) + w64(t8);
        // The negation gives prices and taxes a plus and the shifts a minus. With one input,
        // intshr = 1, fmshr = 0.25, pms = 4, pds = 2 and no taxes or shifts, t5 is 1 and t6 is
        // 1.5, and the result is 2.5.
        pint(a, r) = r32(-(-t1 + (-t2 + (t3 + inner))));
      }
    }
  });
}

inline constexpr auto s02328_id = frame::backsolve_identity("pfob", 32, "E_pfob", 76, 635);
void s02328(frame::backsolve_context& ctx) {
  run(s02328_id, ctx, [] {
    BS_BIND(pds, tx, txs, pfob);
    for (std::int64_t s = 1; s <= size(1); ++s) {
      for (std::int64_t r = 1; r <= size(1); ++r) {
        // pds(i, r) + tx(i, r) is the same for each s, and txs(i, r, s) makes the price differ by
        // destination. The brackets fix which binary32 addition comes first.
        for (std::int64_t i = 1; i <= size(2); ++i) pfob(i, r, s) = txs(i, r, s) + (pds(i, r) + tx(i, r));
      }
    }
  });
}

// The block: pgm before CNTqgm and qgm; ppd, qgm and qid before
// CNTalleffcr; afe before CNTtech_afe.
inline constexpr frame::backsolve_step m00078_table[] = {
    frame::backsolve(1064, "s02312", &s02312, "CNTqxs", "E_CNTqxs"),
    frame::backsolve(685, "s02313", &s02313, "pgm", "E_pgm"),
    frame::backsolve(680, "s02314", &s02314, "ppd", "E_ppd"),
    frame::backsolve(1058, "s02315", &s02315, "CNTqgm", "E_CNTqgm"),
    frame::backsolve(1094, "s02316", &s02316, "CNTtech_atmfsd", "E_CNTtech_atmfsd"),
    frame::backsolve(1026, "s02317", &s02317, "CNTqo", "E_CNTqo"),
    frame::backsolve(536, "s02318", &s02318, "qgm", "E_qgm"),
    frame::backsolve(345, "s02319", &s02319, "pva", "E_pva"),
    frame::backsolve(554, "s02320", &s02320, "qid", "E_qid"),
    frame::backsolve(398, "s02321", &s02321, "afe", "E_afe"),
    frame::backsolve(1086, "s02322", &s02322, "CNTtech_afe", "E_CNTtech_afe"),
    frame::backsolve(1090, "s02323", &s02323, "CNTtech_aint", "E_CNTtech_aint"),
    frame::backsolve(1092, "s02324", &s02324, "CNTtech_af", "E_CNTtech_af"),
    frame::backsolve(1072, "s02325", &s02325, "CNTalleffcr", "E_CNTalleffcr"),
    frame::backsolve(713, "s02326", &s02326, "pfe", "E_pfe"),
    frame::backsolve(324, "s02327", &s02327, "pint", "E_pint"),
    frame::backsolve(635, "s02328", &s02328, "pfob", "E_pfob"),
};
// The steps run in the order of the table above. CNTqgm does not wait for qgm, but it does need
// pgm, so s02313 may not be moved below it.
void m00078(frame::backsolve_context& ctx) { frame::run_backsolve_block(ctx, m00078_table); }

// Each entry repeats the two numbers of its identity, for instance 289 and 210 for s02312. A step
// added to the table needs an entry here as well.
constinit const frame::routine_info m00078_routine_list[] = {
    BACKSOLVE_ROUTINE(s02312, 289, 210), BACKSOLVE_ROUTINE(s02313, 18, 87),   BACKSOLVE_ROUTINE(s02314, 21, 84),
    BACKSOLVE_ROUTINE(s02315, 286, 207), BACKSOLVE_ROUTINE(s02316, 304, 225), BACKSOLVE_ROUTINE(s02317, 270, 191),
    BACKSOLVE_ROUTINE(s02318, 16, 52),   BACKSOLVE_ROUTINE(s02319, 57, 7),    BACKSOLVE_ROUTINE(s02320, 23, 59),
    BACKSOLVE_ROUTINE(s02321, 63, 20),   BACKSOLVE_ROUTINE(s02322, 300, 221), BACKSOLVE_ROUTINE(s02323, 302, 223),
    BACKSOLVE_ROUTINE(s02324, 303, 224), BACKSOLVE_ROUTINE(s02325, 293, 214), BACKSOLVE_ROUTINE(s02326, 11, 97),
    BACKSOLVE_ROUTINE(s02327, 54, 5),    BACKSOLVE_ROUTINE(s02328, 32, 76),
};
// The block entry uses the same table as m00078(), so the steps it lists and those it runs stay
// the same.
constinit const frame::block_info m00078_block_list[] = {{.name = "m00078", .backsolve_steps = m00078_table, .run = &m00078}};
}  // namespace

// This is the one function of the block with external linkage. It hands out the routine list and
// the block list together.
registry_part backsolves_m00078() { return {m00078_routine_list, m00078_block_list}; }

}  // namespace voskuv7_dv
