// Backsolves of block m00081: the composite technical changes, margins and
// transport prices, the decomposition terms of government and factor
// purchases, of all efficiency effects and of technology by region, the
// firms' domestic and endowment demands, and the two decompositions of
// firms' purchases by source.
#include "model/voskuv7-dv/backsolve_arrays.h"
#include "model/voskuv7-dv/backsolve_kit.h"
#include "model/voskuv7-dv/built_in_extents.h"

namespace voskuv7_dv {

namespace {
using namespace bs;

inline constexpr auto s02363_id = frame::backsolve_identity("afa", 62, "E_afa", 18, 378);
void s02363(frame::backsolve_context& ctx) {
  run(s02363_id, ctx, [] {
    BS_BIND(afcom, afsec, v86, afall, afa);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // These are the four shifts that qfm and qfa weight by c74 - 1, here added unweighted. The
        // grouping fixes the order of rounding. s02377 reads the sum for its position 4.
        for (std::int64_t i = 1; i <= size(2); ++i) afa(i, a, r) = v86(r) + (afcom(i) + afsec(a)) + afall(i, a, r);
      }
    }
  });
}

inline constexpr auto s02364_id = frame::backsolve_identity("atmfsd", 154, "E_atmfsd", 75, 632);
void s02364(frame::backsolve_context& ctx) {
  run(s02364_id, ctx, [] {
    BS_BIND(atm, atf, ats, atd, atall, atmfsd);
    for (std::int64_t d = 1; d <= size(1); ++d) {
      for (std::int64_t s = 1; s <= size(1); ++s) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          for (std::int64_t m = 1; m <= size(3); ++m) {
            // Four of the five parts are common to many routes and just atall is specific to one.
            // atm needs map 1 because m runs over set 3 and atm over another set. The result feeds
            // ptrans, qtmfsd and position 6 of CNTtechr.
            atmfsd(m, i, s, d) = atd(d) + (ats(s) + (atm(map(1, m)) + atf(i))) + atall(m, i, s, d);
          }
        }
      }
    }
  });
}

inline constexpr auto s02365_id = frame::backsolve_identity("ptrans", 150, "E_ptrans", 71, 608);
void s02365(frame::backsolve_context& ctx) {
  run(s02365_id, ctx, [] {
    BS_BIND(vtfsd, pt, atmfsd, ptrans);
    for (std::int64_t d = 1; d <= size(1); ++d) {
      for (std::int64_t s = 1; s <= size(1); ++s) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          // Each margin's price is lowered by its technical change before it is weighted. With two
          // margins, pt = 3 and 1, atmfsd = 1 and 0, vtfsd = 0.25 and 0.75, the sum is 0.5 + 0.75
          // = 1.25.
          ptrans(i, s, d) =
              r32(sigma(size(3), [&](std::int64_t m) { return (pt(m) - atmfsd(m, i, s, d)) * vtfsd(m, i, s, d); }));
        }
      }
    }
  });
}

inline constexpr auto s02366_id = frame::backsolve_identity("c2_cr", 246, "E_c2_cr", 167, 927);
void s02366(frame::backsolve_context& ctx) {
  run(s02366_id, ctx, [] {
    BS_BIND(sx_cr, v217, pxwcom, c2_cr);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // The term is zero where v217 moves exactly with pxwcom(i), which has no region index.
      for (std::int64_t i = 1; i <= size(2); ++i) c2_cr(i, r) = (v217(i, r) - pxwcom(i)) * sx_cr(i, r);
    }
  });
}

// CNTqgr(r, k) by the position k in set 20: 1 domestic, 2 imported; the
// value is added to 0.0 before its rounding.
inline constexpr auto s02367_id = frame::backsolve_identity("CNTqgr", 285, "E_CNTqgr", 206, 1056);
void s02367(frame::backsolve_context& ctx) {
  run(s02367_id, ctx, [] {
    require_extent(s02367_id, 20, 2);
    BS_BIND(dgtax, mgtax, evscalfact, qgd, qgm, pop, cntqgr);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      const float K = evscalfact(r) * 0.01f;
      for (std::int64_t k = 1; k <= size(20); ++k) {
        if (k == 1 || k == 2) {
          // Both names are references to views picked by position, so the two sources run through
          // one formula and q and tax must be switched together.
          const auto& q = k == 1 ? qgd : qgm;
          const auto& tax = k == 1 ? dgtax : mgtax;
          const double s = sigma(size(2), [&](std::int64_t i) { return (q(i, r) - pop(r)) * tax(i, r); });
          // Adding 0.0 turns a sum of -0.0 into +0.0 and leaves other values alone; without it the
          // stored zero could differ in sign.
          cntqgr(r, k) = r32(0.0 + s * w64(K));
        } else {
          cntqgr(r, k) = 0.0f;
        }
      }
    }
  });
}

// CNTqfe(e, a, r): the sums over x of set 17 and y of set 18 carry a
// conditional factor on map34(x) = e (map36(y) = e) that still multiplies.
inline constexpr auto s02368_id = frame::backsolve_identity("CNTqfe", 275, "E_CNTqfe", 196, 1036);
void s02368(frame::backsolve_context& ctx) {
  run(s02368_id, ctx, [] {
    BS_BIND(etax, c77, evscalfact, c349, c350, c351, pfe, pop, pva, qva, afe, afetwist, afetwistave);
    const auto out = view_of(arrays::cntqfe);
    const std::int64_t nx = size(17), ny = size(18);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      const float K = evscalfact(r) * 0.01f;
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t e = 1; e <= size(6); ++e) {
          // Quantities and prices enter below with reversed sign, and the store negates the total.
          // EK is the tax scaled to its contribution: etax = 50 and evscalfact = 1 give EK = 0.5,
          // or 0.25 for own when c77 is 0.5.
          const float EK = etax(e, a, r) * K;
          const float own = EK * c77(a, r);
          const float shift = -((c77(a, r) - 1.0f) * EK);
          // The price is read at map(34, x), not at e, so entries of other elements are read too
          // and multiplied by zero; an infinite or NaN one would still spoil this e. Replacing the
          // factor by a skip would change that behaviour.
          const double S1 =
              sigma(nx, [&](std::int64_t x) { return when(map(34, x) == e, own) * w64(pfe(map(34, x), a, r)); });
          const double S2 =
              sigma(ny, [&](std::int64_t y) { return when(map(36, y) == e, own) * w64(pfe(map(36, y), a, r)); });
          const double S3 =
              sigma(nx, [&](std::int64_t x) { return when(map(34, x) == e, shift) * w64(afe(map(34, x), a, r)); });
          const double S4 =
              sigma(ny, [&](std::int64_t y) { return when(map(36, y) == e, shift) * w64(afe(map(36, y), a, r)); });
          // afetwist is indexed by x itself, unlike pfe and afe, and has a term over set 17 but
          // none over set 18.
          const double S5 =
              sigma(nx, [&](std::int64_t x) { return when(map(34, x) == e, -EK) * w64(afetwist(x, a, r)); });
          // With EK = 0.5, c77 = 0.5, one matching x, pfe = 4, pop = 1 and the rest 0, S1 is 1 and
          // the pop term 0.5, so the total is 1.5 and the stored value -1.5. S2 is added before
          // S1, and the order matters for the last bits.
          const double total = S2 + S1 + w64(EK * pop(r)) + w64(c349(e, a, r) * pva(a, r)) +
                               w64(c350(e, a, r) * qva(a, r)) + S3 + S4 + S5 + w64(c351(e, a, r) * afetwistave(a, r));
          out(e, a, r) = r32(-total);
        }
      }
    }
  });
}

inline constexpr auto s02369_id = frame::backsolve_identity("qfd", 2, "E_qfd", 10, 360);
void s02369(frame::backsolve_context& ctx) {
  run(s02369_id, ctx, [] {
    BS_BIND(c71, pds, pfa, qfa, afd, tfd, qfd);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          // With signs resolved this is qfa + afd - c71 * (pds + tfd - pfa). For c71 = 2, pds = 2,
          // tfd = 1, pfa = 2.5 and qfa = 3 it gives 3 - 2 * 0.5 = 2. The taxed price is built from
          // pds and tfd instead of read from pfd, which s02372 stores later in this block.
          qfd(i, a, r) = -(tfd(i, a, r) * c71(i, r) +
                           (pds(i, r) * c71(i, r) - pfa(i, a, r) * c71(i, r) - qfa(i, a, r) - afd(i, a, r)));
        }
      }
    }
  });
}

inline constexpr auto s02370_id = frame::backsolve_identity("qtmfsd", 151, "E_qtmfsd", 70, 595);
void s02370(frame::backsolve_context& ctx) {
  run(s02370_id, ctx, [] {
    BS_BIND(qxs, atmfsd, qtmfsd);
    for (std::int64_t d = 1; d <= size(1); ++d) {
      for (std::int64_t s = 1; s <= size(1); ++s) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          // qxs has no margin index, so the margins on a route differ through atmfsd alone; s02364
          // has to have filled it first.
          for (std::int64_t m = 1; m <= size(3); ++m) qtmfsd(m, i, s, d) = qxs(i, s, d) - atmfsd(m, i, s, d);
        }
      }
    }
  });
}

inline constexpr auto s02371_id = frame::backsolve_identity("qia", 136, "E_qia", 57, 546);
void s02371(frame::backsolve_context& ctx) {
  run(s02371_id, ctx, [] {
    BS_BIND(qinv, qia);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // Every commodity of a region receives the same value, since qinv has no commodity index.
      for (std::int64_t i = 1; i <= size(2); ++i) qia(i, r) = qinv(r);
    }
  });
}

inline constexpr auto s02372_id = frame::backsolve_identity("pfd", 5, "E_pfd", 82, 670);
void s02372(frame::backsolve_context& ctx) {
  run(s02372_id, ctx, [] {
    BS_BIND(pds, tfd, pfd);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) pfd(i, a, r) = pds(i, r) + tfd(i, a, r);
      }
    }
  });
}

inline constexpr auto s02373_id = frame::backsolve_identity("CNTqim", 283, "E_CNTqim", 204, 1052);
void s02373(frame::backsolve_context& ctx) {
  run(s02373_id, ctx, [] {
    BS_BIND(mitax, evscalfact, qim, pop);
    const auto out = view_of(arrays::cntqim);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // The weight is built as mitax * 0.01 and then times evscalfact, whereas the other terms
        // scale evscalfact first; the two orders can round differently.
        out(i, r) = (qim(i, r) - pop(r)) * (mitax(i, r) * 0.01f * evscalfact(r));
      }
    }
  });
}

// CNTalleffr(r, k) by the position k in set 21: every term is formed for
// every k, a term of another position with a factor 0.0 that still
// multiplies.
inline constexpr auto s02374_id = frame::backsolve_identity("CNTalleffr", 292, "E_CNTalleffr", 213, 1070);
void s02374(frame::backsolve_context& ctx) {
  run(s02374_id, ctx, [] {
    require_extent(s02374_id, 21, 8);
    BS_BIND(ptax, dgtax, mgtax, dptax, mptax, ditax, mitax, dftax, mftax, etax, inctax, xtaxd, mtax, c77, evscalfact,
            c352, c353, c354, c355, qfd, qfm, qes, pfe, qca, qgd, qgm, qpd, qpm, qid, qim, qxs, pop, pva, qva, afe,
            afetwist, afetwistave);
    const auto out = view_of(arrays::cntalleffr);
    const std::int64_t n1 = size(1), n2 = size(2), n5 = size(5), n6 = size(6), nx = size(17), ny = size(18);
    for (std::int64_t r = 1; r <= n1; ++r) {
      const float K = evscalfact(r) * 0.01f;
      // Factors are negated here and the total is negated again at the store, so a tax times a
      // quantity ends up positive. For k = 3, K = 0.01, dftax = 20 and qfd = 5 the term is -0.2 *
      // 5 = -1 and contributes 1 to the result.
      const auto t = [&](float x) { return -(K * x); };
      // The binary64 factor of an element of set 6 that x (y) stands for:
      // the sum over e of set 6 of the bracketed product where e is that
      // element, times K, negated.
      const auto u = [&](std::int64_t mapped, auto&& bracket) {
        // bracket() does not depend on e, so the sum picks out a single product, the one for
        // mapped, and would be zero if mapped lay outside set 6.
        const double s = sigma(n6, [&](std::int64_t e) { return when(e == mapped, bracket()); });
        return -(s * w64(K));
      };
      for (std::int64_t k = 1; k <= size(21); ++k) {
        // Positions are compared here and not in the loops, so each tax term is added for each k,
        // with a zero factor outside its own position. Non-finite quantities therefore reach all
        // positions of the region.
        const auto at = [&](std::int64_t position, float x) { return when(k == position, t(x)); };
        // Σ over a of Σ over i of [k = position]·t(tax(i, a, r))·q(i, a, r).
        const auto firm = [&](std::int64_t position, const auto& tax, const auto& q) {
          return sigma(n5, [&](std::int64_t a) {
            return sigma(n2, [&](std::int64_t i) { return at(position, tax(i, a, r)) * w64(q(i, a, r)); });
          });
        };
        const auto user = [&](std::int64_t position, const auto& tax, const auto& q) {
          return sigma(n2, [&](std::int64_t i) { return at(position, tax(i, r)) * w64(q(i, r)); });
        };
        // Over x of set 17 (y of 18) and a: [k = 1]·u(x, a)·value(x, a).
        const auto endowment = [&](std::int32_t ssno, std::int64_t n, auto&& bracket, auto&& value) {
          return sigma(n, [&](std::int64_t x) {
            const std::int64_t mapped = map(ssno, x);
            return sigma(n5, [&](std::int64_t a) {
              // The costly factor u is formed for k = 1 alone, yet value is read and multiplied
              // for every k, which keeps the rule that a foreign term counts as a multiplied zero.
              const double f = k == 1 ? u(mapped, [&] { return bracket(mapped, a); }) : 0.0;
              return f * w64(value(x, mapped, a));
            });
          });
        };
        // This bracket is negative and u negates it once more. With etax = 50, c77 = 0.5 and K =
        // 0.01 it is -25 and u gives 0.25; pfe = 4 then adds 1 to the total, which the store turns
        // into -1, as S1 does in CNTqfe.
        const auto own = [&](std::int64_t e, std::int64_t a) { return -(etax(e, a, r) * c77(a, r)); };
        const auto shift = [&](std::int64_t e, std::int64_t a) { return (c77(a, r) - 1.0f) * etax(e, a, r); };
        const auto plain = [&](std::int64_t e, std::int64_t a) { return etax(e, a, r); };
        // The three readers share one signature of x, mapped element and a: pfe and afe use the
        // mapped element, the twist uses x.
        const auto pfe_at = [&](std::int64_t, std::int64_t e, std::int64_t a) { return pfe(e, a, r); };
        const auto afe_at = [&](std::int64_t, std::int64_t e, std::int64_t a) { return afe(e, a, r); };
        const auto twist_at = [&](std::int64_t x, std::int64_t, std::int64_t a) { return afetwist(x, a, r); };
        // The terms are accumulated in a fixed order, T1 to T20, and moving one can change the
        // rounded result. A position may collect several terms: 3 takes both domestic and imported
        // purchases of firms.
        double total = firm(3, dftax, qfd);       // T1
        total += firm(3, mftax, qfm);             // T2
        total += sigma(n5, [&](std::int64_t a) {  // T3
          return sigma(n6, [&](std::int64_t e) { return at(2, inctax(e, a, r)) * w64(qes(e, a, r)); });
        });
        total += endowment(34, nx, own, pfe_at);  // T4
        total += endowment(36, ny, own, pfe_at);  // T5
        total += firm(2, ptax, qca);              // T6
        total += user(6, dgtax, qgd);             // T7
        total += user(6, mgtax, qgm);             // T8
        total += user(4, dptax, qpd);             // T9
        total += user(4, mptax, qpm);             // T10
        total += user(5, ditax, qid);             // T11
        total += user(5, mitax, qim);             // T12
        // Here r is the second index of xtaxd and qxs and the sum runs over the third; in T14 the
        // roles are exchanged. The loops look alike, but swapping the indices would charge the
        // flows of the wrong side.
        total += sigma(n1, [&](std::int64_t s) {  // T13
          return sigma(n2, [&](std::int64_t i) { return at(7, xtaxd(i, r, s)) * w64(qxs(i, r, s)); });
        });
        total += sigma(n1, [&](std::int64_t s) {  // T14
          return sigma(n2, [&](std::int64_t i) { return at(8, mtax(i, s, r)) * w64(qxs(i, s, r)); });
        });
        total += w64(pop(r) * c352(r, k));                                                      // P
        // c353, c354 and c355 carry k as an index, as c352 does, so no position test is needed,
        // and K is not applied to them here.
        total += sigma(n5, [&](std::int64_t a) { return c353(a, k, r) * pva(a, r); });          // T15
        total += sigma(n5, [&](std::int64_t a) { return c354(a, k, r) * qva(a, r); });          // T16
        total += endowment(34, nx, shift, afe_at);                                              // T17
        total += endowment(36, ny, shift, afe_at);                                              // T18
        total += endowment(34, nx, plain, twist_at);                                            // T19
        total += sigma(n5, [&](std::int64_t a) { return c355(a, k, r) * afetwistave(a, r); });  // T20
        out(r, k) = r32(-total);
      }
    }
  });
}

// qfe(e, a, r) = U2 + U1: only the elements x of set 17 (y of set 18)
// that stand for e enter, each operand added to the binary64 sum on its own.
inline constexpr auto s02375_id = frame::backsolve_identity("qfe", 10, "E_qfe", 6, 344);
void s02375(frame::backsolve_context& ctx) {
  run(s02375_id, ctx, [] {
    BS_BIND(c77, pfe, pva, qva, afe, afetwist, afetwistave, qfe);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t e = 1; e <= size(6); ++e) {
          // Both sums start afresh for each e, so an element that no x or y stands for gets 0.0.
          frame::sum64 U1, U2;
          for (std::int64_t x = 1; x <= size(17); ++x) {
            // Elements that do not match are skipped outright, unlike in CNTqfe, so their values
            // cannot affect this e. Each match adds the whole set of terms.
            if (map(34, x) != e) continue;
            U1.sub(afe(e, a, r)).add(afetwist(x, a, r)).sub(afetwistave(a, r)).add(qva(a, r));
            // With afe = 0, afetwist = 1, afetwistave = 0.25, qva = 2, pfe = 3, pva = 1 and c77 =
            // 0.5 the line above adds 2.75 and this one takes off 1, so U1 is 1.75. afe enters
            // twice, with net weight c77 - 1.
            U1.sub((pfe(e, a, r) - afe(e, a, r) - pva(a, r)) * c77(a, r));
          }
          for (std::int64_t y = 1; y <= size(18); ++y) {
            if (map(36, y) != e) continue;
            // Set 18 has the same terms without the twist pair.
            U2.sub(afe(e, a, r)).add(qva(a, r));
            U2.sub((pfe(e, a, r) - afe(e, a, r) - pva(a, r)) * c77(a, r));
          }
          qfe(e, a, r) = r32(U2.value() + U1.value());
        }
      }
    }
  });
}

inline constexpr auto s02376_id = frame::backsolve_identity("CNTqfm", 277, "E_CNTqfm", 198, 1040);
void s02376(frame::backsolve_context& ctx) {
  run(s02376_id, ctx, [] {
    BS_BIND(mftax, evscalfact, qfm, pop);
    const auto out = view_of(arrays::cntqfm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      const float K = evscalfact(r) * 0.01f;
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // Summed over a and i, these entries give the imported position of CNTqfr, apart from
        // rounding.
        for (std::int64_t i = 1; i <= size(2); ++i) out(i, a, r) = mftax(i, a, r) * K * (qfm(i, a, r) - pop(r));
      }
    }
  });
}

// CNTtechr(k, r) by the position k in set 22 (k outermost): only the
// formula of k is formed; the value is added to 0.0, then times K(r).
inline constexpr auto s02377_id = frame::backsolve_identity("CNTtechr", 298, "E_CNTtechr", 219, 1082);
void s02377(frame::backsolve_context& ctx) {
  run(s02377_id, ctx, [] {
    require_extent(s02377_id, 22, 7);
    BS_BIND(vdfp, vmfp, vmsb, vfp, vos, vva, c119, evscalfact, ao, aint, ava, afa, afe, ams, atmfsd);
    const auto out = view_of(arrays::cnttechr);
    const std::int64_t n1 = size(1), n2 = size(2), n3 = size(3), n5 = size(5), n6 = size(6);
    for (std::int64_t k = 1; k <= size(22); ++k) {
      for (std::int64_t r = 1; r <= n1; ++r) {
        // K(r) is applied once, after the switch, so each case leaves its sum unscaled in X.
        double X = 0.0;
        switch (k) {
          case 1:
            X = sigma(n5, [&](std::int64_t a) { return vos(a, r) * ao(a, r); });
            break;
          case 2:
            X = sigma(n5, [&](std::int64_t a) {
              // vfp is indexed through map 13 here and through map 14 in case 4: its first
              // dimension holds both the elements of set 6 and those of set 2, and an unmapped
              // index would read the wrong row.
              return sigma(n6, [&](std::int64_t e) { return vfp(map(13, e), a, r) * afe(e, a, r); });
            });
            break;
          case 3:
            X = sigma(n5, [&](std::int64_t a) { return vva(a, r) * ava(a, r); });
            break;
          case 4: {
            // Position 4 joins two effects: afa on domestic plus imported purchases, and aint on
            // the vfp entries of the same commodities. aint has no commodity index, so it applies
            // equally to each i. The order of steps matters, as afa comes from s02363.
            const double firms = sigma(n5, [&](std::int64_t a) {
              return sigma(n2, [&](std::int64_t i) { return (vmfp(i, a, r) + vdfp(i, a, r)) * afa(i, a, r); });
            });
            const double primary = sigma(n5, [&](std::int64_t a) {
              return sigma(n2, [&](std::int64_t i) { return vfp(map(14, i), a, r) * aint(a, r); });
            });
            X = firms + primary;
            break;
          }
          case 6:
            X = sigma(n1, [&](std::int64_t s) {
              return sigma(n2, [&](std::int64_t i) {
                // In this case and the next, s is the source and r the destination, so the effects
                // are credited to the importing region.
                return sigma(n3, [&](std::int64_t m) { return c119(m, i, s, r) * atmfsd(m, i, s, r); });
              });
            });
            break;
          case 7:
            X = sigma(n1, [&](std::int64_t s) {
              return sigma(n2, [&](std::int64_t i) { return vmsb(i, s, r) * ams(i, s, r); });
            });
            break;
          default:  // 5, and positions past those named
            X = 0.0;
            break;
        }
        // The 0.0 removes the sign of a negative zero before scaling. With X = 150 and evscalfact
        // = 2 the stored value is 150 * 0.02 = 3, apart from rounding.
        out(k, r) = r32((0.0 + X) * w64(evscalfact(r) * 0.01f));
      }
    }
  });
}

// CNTqfr(r, s) by the position s in set 20: the binary64 sum over a of the
// sums over c of binary32 products, times EVSCALFACT x 0.01 (binary32).
inline constexpr auto s02378_id = frame::backsolve_identity("CNTqfr", 276, "E_CNTqfr", 197, 1038);
void s02378(frame::backsolve_context& ctx) {
  run(s02378_id, ctx, [] {
    require_extent(s02378_id, 20, 2);
    BS_BIND(dftax, mftax, evscalfact, qfd, qfm, pop);
    const auto out = view_of(arrays::cntqfr);
    for (std::int64_t s = 1; s <= size(20); ++s) {
      for (std::int64_t r = 1; r <= size(1); ++r) {
        // Positions other than the two sources are set to zero and not left unwritten, so the
        // result is defined for the whole of set 20.
        if (s != 1 && s != 2) {
          out(r, s) = 0.0f;
          continue;
        }
        const auto& q = s == 1 ? qfd : qfm;
        const auto& tax = s == 1 ? dftax : mftax;
        const double total = sigma(size(5), [&](std::int64_t a) {
          // The pop rate is taken off each quantity before weighting, so purchases growing exactly
          // with pop add nothing. With qfd = 3, pop = 1 and dftax = 20 one pair adds 40, which K =
          // 0.01 scales to 0.4.
          return sigma(size(2), [&](std::int64_t c) { return (q(c, a, r) - pop(r)) * tax(c, a, r); });
        });
        out(r, s) = r32(w64(evscalfact(r) * 0.01f) * total);
      }
    }
  });
}

inline constexpr auto s02379_id = frame::backsolve_identity("CNTqfd", 278, "E_CNTqfd", 199, 1042);
void s02379(frame::backsolve_context& ctx) {
  run(s02379_id, ctx, [] {
    BS_BIND(dftax, evscalfact, qfd, pop);
    const auto out = view_of(arrays::cntqfd);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t c = 1; c <= size(2); ++c) {
          // This is the domestic summand of CNTqfr kept by commodity and activity, with the scale
          // applied to each entry instead of to the total; the two therefore agree up to rounding.
          // It reads qfd from s02369.
          out(c, a, r) = (dftax(c, a, r) * (evscalfact(r) * 0.01f)) * (qfd(c, a, r) - pop(r));
        }
      }
    }
  });
}

// The block: afa and atmfsd before their readers, qfd (s02369) before
// CNTalleffr and the two decompositions by source.
inline constexpr frame::backsolve_step m00081_table[] = {
    frame::backsolve(378, "s02363", &s02363, "afa", "E_afa"),
    frame::backsolve(632, "s02364", &s02364, "atmfsd", "E_atmfsd"),
    frame::backsolve(608, "s02365", &s02365, "ptrans", "E_ptrans"),
    frame::backsolve(927, "s02366", &s02366, "c2_cr", "E_c2_cr"),
    frame::backsolve(1056, "s02367", &s02367, "CNTqgr", "E_CNTqgr"),
    frame::backsolve(1036, "s02368", &s02368, "CNTqfe", "E_CNTqfe"),
    frame::backsolve(360, "s02369", &s02369, "qfd", "E_qfd"),
    frame::backsolve(595, "s02370", &s02370, "qtmfsd", "E_qtmfsd"),
    frame::backsolve(546, "s02371", &s02371, "qia", "E_qia"),
    frame::backsolve(670, "s02372", &s02372, "pfd", "E_pfd"),
    frame::backsolve(1052, "s02373", &s02373, "CNTqim", "E_CNTqim"),
    frame::backsolve(1070, "s02374", &s02374, "CNTalleffr", "E_CNTalleffr"),
    frame::backsolve(344, "s02375", &s02375, "qfe", "E_qfe"),
    frame::backsolve(1040, "s02376", &s02376, "CNTqfm", "E_CNTqfm"),
    frame::backsolve(1082, "s02377", &s02377, "CNTtechr", "E_CNTtechr"),
    frame::backsolve(1038, "s02378", &s02378, "CNTqfr", "E_CNTqfr"),
    frame::backsolve(1042, "s02379", &s02379, "CNTqfd", "E_CNTqfd"),
};
// The table drives the run, so its order decides which values a step sees: a reader placed ahead
// of afa, atmfsd or qfd would use what those arrays held before the block.
void m00081(frame::backsolve_context& ctx) { frame::run_backsolve_block(ctx, m00081_table); }

constinit const frame::routine_info m00081_routine_list[] = {
    BACKSOLVE_ROUTINE(s02363, 62, 18),   BACKSOLVE_ROUTINE(s02364, 154, 75),  BACKSOLVE_ROUTINE(s02365, 150, 71),
    BACKSOLVE_ROUTINE(s02366, 246, 167), BACKSOLVE_ROUTINE(s02367, 285, 206), BACKSOLVE_ROUTINE(s02368, 275, 196),
    BACKSOLVE_ROUTINE(s02369, 2, 10),    BACKSOLVE_ROUTINE(s02370, 151, 70),  BACKSOLVE_ROUTINE(s02371, 136, 57),
    BACKSOLVE_ROUTINE(s02372, 5, 82),    BACKSOLVE_ROUTINE(s02373, 283, 204), BACKSOLVE_ROUTINE(s02374, 292, 213),
    BACKSOLVE_ROUTINE(s02375, 10, 6),    BACKSOLVE_ROUTINE(s02376, 277, 198), BACKSOLVE_ROUTINE(s02377, 298, 219),
    BACKSOLVE_ROUTINE(s02378, 276, 197), BACKSOLVE_ROUTINE(s02379, 278, 199),
};
// The block entry ties the step table to the function that runs it, and both have to name the same
// block.
constinit const frame::block_info m00081_block_list[] = {{.name = "m00081", .backsolve_steps = m00081_table, .run = &m00081}};
}  // namespace

registry_part backsolves_m00081() { return {m00081_routine_list, m00081_block_list}; }

}  // namespace voskuv7_dv
