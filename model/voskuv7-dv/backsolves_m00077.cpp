// Backsolves of block m00077: the shifts and sourcing of intermediate and
// final users, the expenditure categories of GDP, the old factor-use
// quantity, the trade margins and world prices, the decomposition of the
// tax terms by source and the investment expansion.
#include "model/voskuv7-dv/backsolve_arrays.h"
#include "model/voskuv7-dv/backsolve_kit.h"
#include "model/voskuv7-dv/built_in_extents.h"

namespace voskuv7_dv {

namespace {
using namespace bs;

// The numbers 121 and 44 come back in the routine list at the end of the file, and 517 in the step
// table, so the three places have to be changed together. The same holds for each identity below.
inline constexpr auto s02295_id = frame::backsolve_identity("apd", 121, "E_apd", 44, 517);
// One binary32 product per element, with no sum. The result carries the sign of apdmtwist as long
// as pmshr is positive, and a pmshr of 0 gives 0 for a finite twist.
void s02295(frame::backsolve_context& ctx) {
  run(s02295_id, ctx, [] {
    BS_BIND(pmshr, apdmtwist, apd);
    // Sets count from 1 and the size is included in the loop. A set of size 0 therefore leaves the
    // result array as it was.
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) apd(i, r) = pmshr(i, r) * apdmtwist(i, r);
    }
  });
}

// afm and afd share their formula but for the import share's 1.
void firm_sourcing(std::int32_t result, bool imported) {
  BS_BIND(fmshr, afdmtwist);
  // The result array is chosen by number, so the caller decides which variable is overwritten. Its
  // elements are addressed (i, a, r), like fmshr and afdmtwist.
  const auto out = V3(result, 2, 5, 1);
  for (std::int64_t r = 1; r <= size(1); ++r) {
    for (std::int64_t a = 1; a <= size(5); ++a) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // The two forms cancel when weighted by the import share. With fmshr 0.25 and a twist of
        // 2, the imported form gives -0.75 x 2 = -1.5 and the other 0.25 x 2 = 0.5, and 0.25 x
        // -1.5 + 0.75 x 0.5 = 0. Changing one form without the other would break this balance.
        out(i, a, r) = imported ? (fmshr(i, a, r) - 1.0f) * afdmtwist(i, a, r) : fmshr(i, a, r) * afdmtwist(i, a, r);
      }
    }
  }
}

inline constexpr auto s02296_id = frame::backsolve_identity("afm", 71, "E_afm", 13, 363);
void s02296(frame::backsolve_context& ctx) {
  // The 71 must be the same number as in the identity above, since it selects the array written.
  // The flag true takes the fmshr - 1 form.
  run(s02296_id, ctx, [] { firm_sourcing(71, true); });
}

inline constexpr auto s02297_id = frame::backsolve_identity("afd", 70, "E_afd", 12, 362);
void s02297(frame::backsolve_context& ctx) {
  // Here 70 selects the array and false takes the plain fmshr form. The two steps read the same
  // inputs and neither reads the other's result, so their order does not matter.
  run(s02297_id, ctx, [] { firm_sourcing(70, false); });
}

// vgdpexp(r, g): every one of the twelve variables times its conditional
// factor (-1 for its category g, else 0: a 0 still multiplies, so a
// non-finite value at r reaches every g), added in binary64, negated.
inline constexpr auto s02298_id = frame::backsolve_identity("vgdpexp", 317, "E_vgdpexp", 238, 1491);
void s02298(frame::backsolve_context& ctx) {
  run(s02298_id, ctx, [] {
    // The categories 1 to 6 are written into the terms below as literals, so the extent of set 19
    // is checked before any array is bound or written.
    require_extent(s02298_id, 19, 6);
    BS_BIND(pinv, pgov, v41, qinv, v227, v236, v309, v310, v311, v312, v313, v314, vgdpexp);
    for (std::int64_t g = 1; g <= size(19); ++g) {
      // The factor is tested again for each term because g is captured by reference from the loop.
      // For g = 2, minus_one_at(2) is -1 and minus_one_at(1), (3), (4), (5) and (6) are 0.
      const auto minus_one_at = [&](std::int64_t category) { return when(g == category, -1.0f); };
      for (std::int64_t r = 1; r <= size(1); ++r) {
        // Each category is served by two of the twelve terms. For g = 2 these are pinv and qinv:
        // with 1.5 and 2 the sum is -1.5 - 2 = -3.5, and the closing negation gives 3.5. The other
        // ten terms add a zero when their variables are finite.
        double total = minus_one_at(2) * w64(pinv(r));
        total += minus_one_at(3) * w64(pgov(r));
        total += minus_one_at(1) * w64(v41(r));
        total += minus_one_at(2) * w64(qinv(r));
        total += minus_one_at(6) * w64(v227(r));
        total += minus_one_at(6) * w64(v236(r));
        total += minus_one_at(1) * w64(v309(r));
        total += minus_one_at(3) * w64(v310(r));
        total += minus_one_at(4) * w64(v311(r));
        total += minus_one_at(5) * w64(v312(r));
        total += minus_one_at(4) * w64(v313(r));
        total += minus_one_at(5) * w64(v314(r));
        // The sign is turned in binary64 and the value is rounded to binary32 once, here. Rounding
        // the terms one by one could change the last digits.
        vgdpexp(r, g) = r32(-total);
      }
    }
  });
}

// qgdpexp and pgdpexp: the variable of category g (conditional factors
// that select, adding no other variable), 0 for the others.
void gdp_category(const frame::identity& id, std::int32_t result, const std::int32_t (&by_category)[6]) {
  // by_category has exactly six entries, and a seventh element of set 19 would have no variable to
  // take, so the extent is checked first.
  require_extent(id, 19, 6);
  const auto out = V2(result, 1, -6);
  for (std::int64_t g = 1; g <= size(19); ++g) {
    for (std::int64_t r = 1; r <= size(1); ++r) {
      double total = 0.0;
      for (std::int64_t c = 1; c <= 6; ++c) {
        // The category c counts from 1 and the C++ array from 0, hence c - 1. For g = 4 in s02299
        // the fourth entry, 311, supplies the value.
        const float x = V1(by_category[c - 1], 1)(r);
        // The first category starts the sum and the other five are added to it. Since when() picks
        // the value itself and does not multiply, a non-finite variable stays in its own category,
        // unlike in vgdpexp.
        total = c == 1 ? when(g == c, x) : total + when(g == c, x);
      }
      out(r, g) = r32(total);
    }
  }
}

inline constexpr auto s02299_id = frame::backsolve_identity("qgdpexp", 316, "E_qgdpexp", 237, 1490);
void s02299(frame::backsolve_context& ctx) {
  // The position in the list is the category, so reordering it moves values between categories.
  // The entries 309, 310, 311, 312 and 236 stand at categories 1, 3, 4, 5 and 6, where s02298
  // places v309, v310, v311, v312 and v236.
  run(s02299_id, ctx, [] { gdp_category(s02299_id, 316, {309, 137, 310, 311, 312, 236}); });
}

inline constexpr auto s02300_id = frame::backsolve_identity("pgdpexp", 315, "E_pgdpexp", 236, 1489);
void s02300(frame::backsolve_context& ctx) {
  // The list must keep the category order of s02298, where v41 belongs to 1, pinv to 2, pgov to 3,
  // v313 to 4, v314 to 5 and v227 to 6. For each category qgdpexp and pgdpexp then hold the two
  // parts that vgdpexp adds.
  run(s02300_id, ctx, [] { gdp_category(s02300_id, 315, {41, 29, 38, 313, 314, 227}); });
}

// qfactorOLD(r) = C00812(r) x (29 terms in binary64), with
// G(a, r) = C00358(a, r) - C00359(a, r) x c00072(a, r).
inline constexpr auto s02301_id = frame::backsolve_identity("qfactorOLD", 343, "E_qfactorOLD", 264, 1583);
void s02301(frame::backsolve_context& ctx) {
  run(s02301_id, ctx, [] {
    BS_BIND(c72, vashr, c356, c357, c358, c359, c360, c361, c362, c363, c666, c667, c668, c669, c670, c721, c722, c723,
            c725, c726, c728, c729, c755, c756, c757, c758, c812, peb, po, qo, ao, ava, afetwist, afetwistave, afecom,
            afesec, afereg, afeall, afecomreg, afelab, afelabact, afelabreg, afendwxc, afendwxcact, afendwxcreg, tfe,
            qfactor_old);
    const std::int64_t na = size(5), ne = size(6), nl = size(14), nx = size(15), nj = size(17), nh = size(18);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // G is worked out anew at each use, from coefficients that this step does not write, so all
      // terms see one value per (a, r). With C00358 = 5, C00359 = 2 and C00072 = 0.5 it is 5 - 2 x
      // 0.5 = 4.
      const auto G = [&](std::int64_t a) { return c358(a, r) - c359(a, r) * c72(a, r); };
      // Sums over j of set 17 (h of set 18) and a of set 5 of a coefficient
      // times a variable at the element of set 6 that j (h) is.
      const auto by_j = [&](const auto& c, const auto& v) {
        // The coefficient is indexed (a, j, r) but the variable (e, a, r), with e = map(34, j). If
        // two elements j map to the same e, that element of the variable is counted once for each,
        // with its own coefficient.
        return sigma(nj, [&](std::int64_t j) {
          return sigma(na, [&](std::int64_t a) { return c(a, j, r) * v(map(34, j), a, r); });
        });
      };
      const auto by_h = [&](const auto& c, const auto& v) {
        return sigma(nh, [&](std::int64_t h) {
          return sigma(na, [&](std::int64_t a) { return c(a, h, r) * v(map(36, h), a, r); });
        });
      };
      // G(a) does not depend on e, so the inner sum spreads G(a) over set 6 by vashr. The same
      // weights serve peb, afeall and tfe.
      const auto shares = [&](const auto& v) {
        return sigma(na, [&](std::int64_t a) {
          return sigma(ne, [&](std::int64_t e) { return vashr(e, a, r) * G(a) * v(e, a, r); });
        });
      };
      // The 29 terms are added one after another into one binary64 total. The numbers at the line
      // ends give a term's position. Floating-point addition is not associative, so moving a term
      // can change the last digits of the result.
      double total = by_j(c356, peb);  // 1
      total += by_h(c357, peb);        // 2
      total += shares(peb);            // 3
      total += sigma(na, [&](std::int64_t a) { return c359(a, r) * c72(a, r) * po(a, r); });
      total += sigma(na, [&](std::int64_t a) { return c359(a, r) * qo(a, r); });
      // The factor C00072 - 1 makes the ao and ava terms vanish where C00072 is exactly 1. With
      // 0.5 and C00359 = 2 the coefficient is -1.
      total += sigma(na, [&](std::int64_t a) { return (c72(a, r) - 1.0f) * c359(a, r) * ao(a, r); });
      total += sigma(na, [&](std::int64_t a) { return (c72(a, r) - 1.0f) * c359(a, r) * ava(a, r); });
      total += sigma(nj, [&](std::int64_t j) {  // 8
        return sigma(na, [&](std::int64_t a) { return c362(a, j, r) * afetwist(j, a, r); });
      });
      total += sigma(na, [&](std::int64_t a) { return c363(a, r) * afetwistave(a, r); });
      // These three terms give afecom the coefficients C00755, C00721 and C00722, which are
      // already summed over a because afecom has no a index. Terms 18 to 20 use the same three for
      // afecomreg, which differs only by its r.
      total += sigma(ne, [&](std::int64_t e) { return c755(e, r) * afecom(e); });
      total += sigma(nj, [&](std::int64_t j) { return c721(j, r) * afecom(map(34, j)); });
      total += sigma(nh, [&](std::int64_t h) { return c722(h, r) * afecom(map(36, h)); });
      // The coefficient has a direct part, C00723, less the part that works through G. With C00723
      // = 3, G = 4 and C00666 = 0.5 it is 3 - 2 = 1.
      total += sigma(na, [&](std::int64_t a) { return (c723(a, r) - G(a) * c666(a, r)) * afesec(a); });
      total += w64(c756(r) * afereg(r));  // 14
      // This is the one term of the sum that is subtracted as a whole. The by_j and by_h terms of
      // afeall that follow are added, with their own coefficients C00360 and C00361.
      total -= shares(afeall);            // 15
      total += by_j(c360, afeall);
      total += by_h(c361, afeall);
      total += sigma(ne, [&](std::int64_t e) { return c755(e, r) * afecomreg(e, r); });
      total += sigma(nj, [&](std::int64_t j) { return c721(j, r) * afecomreg(map(34, j), r); });
      total += sigma(nh, [&](std::int64_t h) { return c722(h, r) * afecomreg(map(36, h), r); });
      total += sigma(nl, [&](std::int64_t l) {  // 21
        // The coefficients are stored (a, l, r) and the shift (l, a, r). Swapping the indexes
        // would still compile and would read the wrong elements.
        return sigma(na, [&](std::int64_t a) { return (c725(a, l, r) - G(a) * c667(a, l, r)) * afelab(l, a, r); });
      });
      total += sigma(na, [&](std::int64_t a) { return (c726(a, r) - G(a) * c668(a, r)) * afelabact(a, r); });
      total += w64(c757(r) * afelabreg(r));     // 23
      total += sigma(nx, [&](std::int64_t x) {  // 24
        return sigma(na, [&](std::int64_t a) { return (c728(a, x, r) - G(a) * c669(a, x, r)) * afendwxc(x, a, r); });
      });
      total += sigma(na, [&](std::int64_t a) { return (c729(a, r) - G(a) * c670(a, r)) * afendwxcact(a, r); });
      total += w64(c758(r) * afendwxcreg(r));  // 26
      // tfe repeats the coefficients of peb in terms 1 to 3, so only the sum of the two matters
      // for the result. A peb of 1 with a tfe of 2 acts like a peb of 3, up to rounding.
      total += shares(tfe);                    // 27
      total += by_j(c356, tfe);
      total += by_h(c357, tfe);
      // The scale is applied once to the finished total, in binary64, before the single rounding
      // to binary32.
      qfactor_old(r) = r32(w64(c812(r)) * total);
    }
  });
}

inline constexpr auto s02302_id = frame::backsolve_identity("pm_cr", 244, "E_pm_cr", 165, 923);
void s02302(frame::backsolve_context& ctx) {
  run(s02302_id, ctx, [] {
    BS_BIND(sm_crs, smt_cr, pds, pt, tx, txs, pm_cr);
    const std::int64_t n1 = size(1);
    for (std::int64_t s = 1; s <= n1; ++s) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // The region r in sm_crs(i, r, s) is summed away and s stays as the index of the result.
        // The tx and txs sums below use the same weights, so the three variables act as one added
        // price.
        double total = sigma(n1, [&](std::int64_t r) { return sm_crs(i, r, s) * pds(i, r); });
        // Only the m that map(1, m) sends to commodity i bring in their pt. If m = 2 maps to 5,
        // smt_cr(2, s) x pt(2) counts at i = 5 and is a zero product at the other i. The product
        // is still formed there, so a non-finite pt(m) reaches them as well.
        total += sigma(size(3), [&](std::int64_t m) { return when(map(1, m) == i, smt_cr(m, s)) * w64(pt(m)); });
        total += sigma(n1, [&](std::int64_t r) { return sm_crs(i, r, s) * tx(i, r); });
        total += sigma(n1, [&](std::int64_t r) { return sm_crs(i, r, s) * txs(i, r, s); });
        pm_cr(i, s) = r32(total);
      }
    }
  });
}

inline constexpr auto s02303_id = frame::backsolve_identity("pmw", 226, "E_pmw", 147, 868);
void s02303(frame::backsolve_context& ctx) {
  run(s02303_id, ctx, [] {
    BS_BIND(vcif, fobshr, trnshr, c375, vtfsd, pds, tx, txs, pt, atm, atf, ats, atd, atall, c472, c473, c474, c597,
            pmw);
    const std::int64_t n1 = size(1), n3 = size(3);
    for (std::int64_t s = 1; s <= n1; ++s) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // The weight shared by the pds, tx and txs terms. These three are subtracted, while the pt
        // and shift terms are added, so the final sign of each effect also depends on the sign of
        // C00597.
        const auto cf = [&](std::int64_t r) { return vcif(i, r, s) * fobshr(i, r, s); };
        double total = -sigma(n1, [&](std::int64_t r) { return cf(r) * pds(i, r); });
        total += sigma(n3, [&](std::int64_t m) { return c472(m, i, s) * pt(m); });
        total += sigma(n3, [&](std::int64_t m) { return c473(m, i, s) * atm(map(1, m)); });
        // atf(i) and atd(s) do not vary with r, so one coefficient already summed over r, C00474,
        // serves both. ats(r) does vary with it, so its weight is built inside a sum over r.
        total += w64(c474(i, s) * atf(i));
        total += sigma(n1, [&](std::int64_t r) { return vcif(i, r, s) * c375(i, r, s) * ats(r); });
        total += w64(c474(i, s) * atd(s));
        total += sigma(n1, [&](std::int64_t r) {
          return sigma(n3, [&](std::int64_t m) {
            // atall has all four indexes, so no stored coefficient is used and its weight is
            // multiplied out for each pair (r, m).
            return vcif(i, r, s) * trnshr(i, r, s) * vtfsd(m, i, r, s) * atall(m, i, r, s);
          });
        });
        total -= sigma(n1, [&](std::int64_t r) { return cf(r) * tx(i, r); });
        total -= sigma(n1, [&](std::int64_t r) { return cf(r) * txs(i, r, s); });
        pmw(i, s) = r32(w64(c597(i, s)) * total);
      }
    }
  });
}

// vxwfob (with C00621) and qxw (with C00620) share most of their terms;
// vxwfob has a VST x pds term more and another form of the txs term.
void export_side(bool vxwfob, std::int32_t own, std::int32_t result) {
  BS_BIND(vfob, fobshr, trnshr, c375, vst, c116, vtfsd, pds, pms, qst, qms, amdstwistave, tx, tm, ams, amdstwist, txs,
          tms, pt, atm, atf, ats, atd, atall, c524, c525, c526);
  // own names the coefficient that scales the pds and tx terms, 621 for vxwfob and 620 for qxw. It
  // belongs with the flag, so the two arguments must be changed as a pair.
  const auto cown = C2(own, 2, 1);
  BS_BIND(c767);
  const auto out = V2(result, 2, 1);
  const std::int64_t n1 = size(1), n3 = size(3);
  for (std::int64_t r = 1; r <= n1; ++r) {
    for (std::int64_t i = 1; i <= size(2); ++i) {
      // vfob x C00116 is the weight of the terms that work through the market of region s. The
      // terms with plain vfob lack the factor C00116.
      const auto vc = [&](std::int64_t s) { return vfob(i, r, s) * c116(i, s); };
      double total = 0.0;
      if (vxwfob) {
        // pds(i, r) is the same for each m, and when() keeps only the vst of margins that map to
        // i. The qst term below uses the same selection, there with a variable that changes with
        // m.
        total = -sigma(n3, [&](std::int64_t m) { return when(map(1, m) == i, vst(m, r)) * w64(pds(i, r)); });
        total += w64(cown(i, r) * pds(i, r));
      } else {
        total = w64(cown(i, r) * pds(i, r));
      }
      total -= sigma(n1, [&](std::int64_t s) { return vc(s) * pms(i, s); });
      total -= sigma(n3, [&](std::int64_t m) { return when(map(1, m) == i, vst(m, r)) * w64(qst(m, r)); });
      total -= sigma(n1, [&](std::int64_t s) { return vfob(i, r, s) * qms(i, s); });
      // The coefficient vanishes where C00116 is 1. With C00116 = 3 and vfob = 10 it is 20, and
      // the term is subtracted.
      total -= sigma(n1, [&](std::int64_t s) { return (c116(i, s) - 1.0f) * vfob(i, r, s) * ams(i, r, s); });
      total -= sigma(n1, [&](std::int64_t s) { return vfob(i, r, s) * amdstwist(i, r, s); });
      total += sigma(n1, [&](std::int64_t s) { return vfob(i, r, s) * amdstwistave(i, s); });
      total += sigma(n3, [&](std::int64_t m) { return c524(m, i, r) * pt(m); });
      total += sigma(n3, [&](std::int64_t m) { return c525(m, i, r) * atm(map(1, m)); });
      // atf(i) and ats(r) are constant over s and share the summed coefficient C00526. atd(s) is
      // not, so its weight is formed inside the sum, and it is subtracted instead of added.
      total += w64(c526(i, r) * atf(i));
      total += w64(c526(i, r) * ats(r));
      total -= sigma(n1, [&](std::int64_t s) { return vc(s) * c375(i, r, s) * atd(s); });
      total -= sigma(n1, [&](std::int64_t s) {
        return sigma(n3,
                     [&](std::int64_t m) { return vc(s) * trnshr(i, r, s) * vtfsd(m, i, r, s) * atall(m, i, r, s); });
      });
      total += w64(cown(i, r) * tx(i, r));
      if (vxwfob) {
        // Multiplied out, this adds vc x fobshr x txs, as in the other branch, and takes away vfob
        // x txs. With vfob = 10, C00116 = 2 and fobshr = 0.9 the weight is -(10 x (1 - 1.8)) = 8,
        // against 18 in the qxw form, and the gap of 10 is vfob.
        total -= sigma(
            n1, [&](std::int64_t s) { return vfob(i, r, s) * (1.0f - c116(i, s) * fobshr(i, r, s)) * txs(i, r, s); });
      } else {
        total += sigma(n1, [&](std::int64_t s) { return vc(s) * fobshr(i, r, s) * txs(i, r, s); });
      }
      total += sigma(n1, [&](std::int64_t s) { return vc(s) * tm(i, s); });
      total += sigma(n1, [&](std::int64_t s) { return vc(s) * tms(i, r, s); });
      // Both results are scaled by the same C00767, so a change to it moves vxwfob and qxw
      // together.
      out(i, r) = r32(w64(c767(i, r)) * total);
    }
  }
}

inline constexpr auto s02304_id = frame::backsolve_identity("vxwfob", 205, "E_vxwfob", 134, 846);
void s02304(frame::backsolve_context& ctx) {
  run(s02304_id, ctx, [] { export_side(true, 621, 205); });
}

inline constexpr auto s02305_id = frame::backsolve_identity("vmwcif", 206, "E_vmwcif", 138, 852);
void s02305(frame::backsolve_context& ctx) {
  run(s02305_id, ctx, [] {
    BS_BIND(vcif, fobshr, trnshr, c375, c116, vtfsd, pds, pms, qms, amdstwistave, tx, tm, ams, amdstwist, txs, tms, pt,
            atm, atf, ats, atd, atall, c527, c528, c529, c530, c531, c532, c533, c597, vmwcif);
    const std::int64_t n1 = size(1), n3 = size(3);
    for (std::int64_t s = 1; s <= n1; ++s) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // Algebraically H is vcif x fobshr x (C00116 - 1). With 10, 0.5 and 3 it is 15 - 5 = 10.
        // It is kept as a difference of two products, and the factored form could round
        // differently. pds, tx and txs all take this weight.
        const auto H = [&](std::int64_t r) {
          return vcif(i, r, s) * c116(i, s) * fobshr(i, r, s) - fobshr(i, r, s) * vcif(i, r, s);
        };
        double total = sigma(n1, [&](std::int64_t r) { return H(r) * pds(i, r); });
        total += w64(c527(i, s) * pms(i, s));
        total += w64(c528(i, s) * qms(i, s));
        total -= sigma(n1, [&](std::int64_t r) { return vcif(i, r, s) * (c116(i, s) - 1.0f) * ams(i, r, s); });
        total -= sigma(n1, [&](std::int64_t r) { return vcif(i, r, s) * amdstwist(i, r, s); });
        total += w64(c529(i, s) * amdstwistave(i, s));
        total += sigma(n3, [&](std::int64_t m) { return c530(m, i, s) * pt(m); });
        total += sigma(n3, [&](std::int64_t m) { return c531(m, i, s) * atm(map(1, m)); });
        total += w64(c532(i, s) * atf(i));
        total += sigma(n1, [&](std::int64_t r) {
          // The same difference with the opposite sign: vcif x C00375 x (1 - C00116). It is zero
          // where C00116 is 1, as are H and the ams weight. The atall weight below follows the
          // same pattern.
          return (vcif(i, r, s) * c375(i, r, s) - vcif(i, r, s) * c116(i, s) * c375(i, r, s)) * ats(r);
        });
        total += w64(c532(i, s) * atd(s));
        total += sigma(n1, [&](std::int64_t r) {
          return sigma(n3, [&](std::int64_t m) {
            return (vcif(i, r, s) * trnshr(i, r, s) * vtfsd(m, i, r, s) -
                    vcif(i, r, s) * c116(i, s) * trnshr(i, r, s) * vtfsd(m, i, r, s)) *
                   atall(m, i, r, s);
          });
        });
        total += sigma(n1, [&](std::int64_t r) { return H(r) * tx(i, r); });
        total += sigma(n1, [&](std::int64_t r) { return H(r) * txs(i, r, s); });
        // tm(i, s) has no r, so the summed C00533 is enough. tms(i, r, s) varies by r and needs
        // its weight inside the sum.
        total += w64(c533(i, s) * tm(i, s));
        total += sigma(n1, [&](std::int64_t r) { return vcif(i, r, s) * c116(i, s) * tms(i, r, s); });
        // The scale C00597 is the one that s02303 applies to pmw, so the two results share its
        // sign and its zeros.
        vmwcif(i, s) = r32(w64(c597(i, s)) * total);
      }
    }
  });
}

inline constexpr auto s02306_id = frame::backsolve_identity("qxw", 231, "E_qxw", 152, 878);
void s02306(frame::backsolve_context& ctx) {
  run(s02306_id, ctx, [] { export_side(false, 620, 231); });
}

// The decomposition of a tax term by source (set 20: 1 domestic, 2
// imported; another element keeps only the population terms, and the
// built-in extent of 2 stops a larger set first).
inline constexpr auto s02307_id = frame::backsolve_identity("CNTqpr", 281, "E_CNTqpr", 202, 1048);
void s02307(frame::backsolve_context& ctx) {
  run(s02307_id, ctx, [] {
    require_extent(s02307_id, 20, 2);
    BS_BIND(dptax, mptax, c71, evscalfact, c475, pds, pms, pop, ppa, qpa, apd, apm, tpd, tpm, cntqpr);
    const std::int64_t n2 = size(2);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // F depends on r alone and is formed before the loop over d. It enters each tax coefficient
      // as the first factor, which fixes the order of the binary32 products.
      const float F = 0.01f * evscalfact(r);
      for (std::int64_t d = 1; d <= size(20); ++d) {
        const auto dom = [&](std::int64_t i) { return F * dptax(i, r) * c71(i, r); };
        const auto imp = [&](std::int64_t i) { return F * mptax(i, r) * c71(i, r); };
        // k1 is the negative of dom or imp, whichever d selects, and 0 for another d. With F x
        // dptax = 0.5 and C00071 = 2, the weight at d = 1 is 1 for pds and tpd and -1 for ppa, so
        // these effects cancel when pds + tpd equals ppa.
        const auto k1 = [&](std::int64_t i) {
          return d == 1 ? w64(-F * dptax(i, r) * c71(i, r)) : when(d == 2, -F * mptax(i, r) * c71(i, r));
        };
        // qpa is weighted by the tax without C00071, and apd and apm take the same weight in their
        // own source. In the example above that is -0.5, which the closing negation turns into
        // +0.5.
        const auto k2 = [&](std::int64_t i) { return d == 1 ? w64(-F * dptax(i, r)) : when(d == 2, -F * mptax(i, r)); };
        double total = sigma(n2, [&](std::int64_t i) { return when(d == 1, dom(i)) * w64(pds(i, r)); });
        total += sigma(n2, [&](std::int64_t i) { return when(d == 2, imp(i)) * w64(pms(i, r)); });
        total += w64(c475(d, r) * pop(r));
        total += sigma(n2, [&](std::int64_t i) { return k1(i) * w64(ppa(i, r)); });
        total += sigma(n2, [&](std::int64_t i) { return k2(i) * w64(qpa(i, r)); });
        total += sigma(n2, [&](std::int64_t i) { return when(d == 1, -F * dptax(i, r)) * w64(apd(i, r)); });
        total += sigma(n2, [&](std::int64_t i) { return when(d == 2, -F * mptax(i, r)) * w64(apm(i, r)); });
        total += sigma(n2, [&](std::int64_t i) { return when(d == 1, dom(i)) * w64(tpd(i, r)); });
        total += sigma(n2, [&](std::int64_t i) { return when(d == 2, imp(i)) * w64(tpm(i, r)); });
        // The result is indexed (r, d), while the population coefficient C00475 is indexed (d, r).
        // The negation turns the signs written above, so a positive qpa raises the term when the
        // tax coefficient is positive.
        cntqpr(r, d) = r32(-total);
      }
    }
  });
}

inline constexpr auto s02308_id = frame::backsolve_identity("CNTqia", 282, "E_CNTqia", 203, 1050);
void s02308(frame::backsolve_context& ctx) {
  run(s02308_id, ctx, [] {
    require_extent(s02308_id, 20, 2);
    BS_BIND(ditax, mitax, c71, evscalfact, c478, c733, pid, pim, pop, pia, qinv, aid, aim, cntqia);
    const std::int64_t n2 = size(2);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t d = 1; d <= size(20); ++d) {
        // The factors are multiplied in a different order from s02307, where 0.01 x evscalfact is
        // formed first. The products are equal on paper but may differ in the last binary32 digit,
        // so the two steps cannot simply share a helper.
        const auto dom = [&](std::int64_t i) { return 0.01f * ditax(i, r) * evscalfact(r) * c71(i, r); };
        const auto imp = [&](std::int64_t i) { return 0.01f * mitax(i, r) * evscalfact(r) * c71(i, r); };
        const auto k3 = [&](std::int64_t i) {
          return d == 1 ? w64(-0.01f * ditax(i, r) * evscalfact(r) * c71(i, r))
                        : when(d == 2, -0.01f * mitax(i, r) * evscalfact(r) * c71(i, r));
        };
        double total = sigma(n2, [&](std::int64_t i) { return when(d == 1, dom(i)) * w64(pid(i, r)); });
        total += sigma(n2, [&](std::int64_t i) { return when(d == 2, imp(i)) * w64(pim(i, r)); });
        total += w64(c478(d, r) * pop(r));
        total += sigma(n2, [&](std::int64_t i) { return k3(i) * w64(pia(i, r)); });
        // qinv has no commodity index, so its coefficient C00733 comes already summed over i. In
        // s02307 the matching qpa term needs a sum, because qpa varies by i.
        total += w64(c733(d, r) * qinv(r));
        total += sigma(
            n2, [&](std::int64_t i) { return when(d == 1, -0.01f * ditax(i, r) * evscalfact(r)) * w64(aid(i, r)); });
        total += sigma(
            n2, [&](std::int64_t i) { return when(d == 2, -0.01f * mitax(i, r) * evscalfact(r)) * w64(aim(i, r)); });
        cntqia(r, d) = r32(-total);
      }
    }
  });
}

inline constexpr auto s02309_id = frame::backsolve_identity("expand", 188, "E_expand", 106, 746);
void s02309(frame::backsolve_context& ctx) {
  run(s02309_id, ctx, [] {
    BS_BIND(qinv, qe, expand);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // map(11, k) turns an element of set 7 into the index that qe uses. With qinv = 5 and a qe
      // of 2 at that index, expand is 3. Elements k with the same mapped index get equal values.
      for (std::int64_t k = 1; k <= size(7); ++k) expand(k, r) = qinv(r) - qe(map(11, k), r);
    }
  });
}

inline constexpr auto s02310_id = frame::backsolve_identity("aint", 56, "E_aint", 21, 402);
void s02310(frame::backsolve_context& ctx) {
  run(s02310_id, ctx, [] {
    BS_BIND(v103, aintsec, aintall, aint);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // The parentheses fix the order of the two binary32 additions. The result is read by the
      // technology and efficiency terms of block m00078.
      for (std::int64_t a = 1; a <= size(5); ++a) aint(a, r) = (v103(r) + aintsec(a)) + aintall(a, r);
    }
  });
}

inline constexpr auto s02311_id = frame::backsolve_identity("qpev", 260, "E_qpev", 174, 969);
void s02311(frame::backsolve_context& ctx) {
  run(s02311_id, ctx, [] {
    BS_BIND(eyev, pop, v258, qpev);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // eyev moves the result between pop and v258. With pop = 1, v258 = 3 and eyev = 0.5 it is 1
      // + 0.5 x 2 = 2. An eyev of 0 gives pop for finite inputs.
      for (std::int64_t i = 1; i <= size(2); ++i) qpev(i, r) = pop(r) + eyev(i, r) * (v258(r) - pop(r));
    }
  });
}

// The block: apd (s02295) before CNTqpr (s02307), which reads it.
inline constexpr frame::backsolve_step m00077_table[] = {
    frame::backsolve(517, "s02295", &s02295, "apd", "E_apd"),
    frame::backsolve(363, "s02296", &s02296, "afm", "E_afm"),
    frame::backsolve(362, "s02297", &s02297, "afd", "E_afd"),
    frame::backsolve(1491, "s02298", &s02298, "vgdpexp", "E_vgdpexp"),
    frame::backsolve(1490, "s02299", &s02299, "qgdpexp", "E_qgdpexp"),
    frame::backsolve(1489, "s02300", &s02300, "pgdpexp", "E_pgdpexp"),
    frame::backsolve(1583, "s02301", &s02301, "qfactorOLD", "E_qfactorOLD"),
    frame::backsolve(923, "s02302", &s02302, "pm_cr", "E_pm_cr"),
    frame::backsolve(868, "s02303", &s02303, "pmw", "E_pmw"),
    frame::backsolve(846, "s02304", &s02304, "vxwfob", "E_vxwfob"),
    frame::backsolve(852, "s02305", &s02305, "vmwcif", "E_vmwcif"),
    frame::backsolve(878, "s02306", &s02306, "qxw", "E_qxw"),
    frame::backsolve(1048, "s02307", &s02307, "CNTqpr", "E_CNTqpr"),
    frame::backsolve(1050, "s02308", &s02308, "CNTqia", "E_CNTqia"),
    frame::backsolve(746, "s02309", &s02309, "expand", "E_expand"),
    frame::backsolve(402, "s02310", &s02310, "aint", "E_aint"),
    frame::backsolve(969, "s02311", &s02311, "qpev", "E_qpev"),
};
// The step order is the order of the table, so a new step that reads another's result has to stand
// after it there.
void m00077(frame::backsolve_context& ctx) { frame::run_backsolve_block(ctx, m00077_table); }

// constinit makes the compiler reject a list that would need initialisation at run time, so it is
// ready before any dynamic initialiser. The numbers repeat those in the identities, and each step
// of the table needs its entry here.
constinit const frame::routine_info m00077_routine_list[] = {
    BACKSOLVE_ROUTINE(s02295, 121, 44),  BACKSOLVE_ROUTINE(s02296, 71, 13),   BACKSOLVE_ROUTINE(s02297, 70, 12),
    BACKSOLVE_ROUTINE(s02298, 317, 238), BACKSOLVE_ROUTINE(s02299, 316, 237), BACKSOLVE_ROUTINE(s02300, 315, 236),
    BACKSOLVE_ROUTINE(s02301, 343, 264), BACKSOLVE_ROUTINE(s02302, 244, 165), BACKSOLVE_ROUTINE(s02303, 226, 147),
    BACKSOLVE_ROUTINE(s02304, 205, 134), BACKSOLVE_ROUTINE(s02305, 206, 138), BACKSOLVE_ROUTINE(s02306, 231, 152),
    BACKSOLVE_ROUTINE(s02307, 281, 202), BACKSOLVE_ROUTINE(s02308, 282, 203), BACKSOLVE_ROUTINE(s02309, 188, 106),
    BACKSOLVE_ROUTINE(s02310, 56, 21),   BACKSOLVE_ROUTINE(s02311, 260, 174),
};
// The block ties the name to the table and to the function that runs it. The function uses the
// same table, so the steps described and the steps run agree.
constinit const frame::block_info m00077_block_list[] = {{.name = "m00077", .backsolve_steps = m00077_table, .run = &m00077}};
}  // namespace

// The lists and steps above have internal linkage, so this function is how other source files
// reach the block.
registry_part backsolves_m00077() { return {m00077_routine_list, m00077_block_list}; }

}  // namespace voskuv7_dv
