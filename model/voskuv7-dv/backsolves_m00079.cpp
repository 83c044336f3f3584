// Backsolves of block m00079: value added and the import and margin
// quantities, the decomposition terms of government and investment
// purchases, output, factor use and trade, and the prices of imports by
// users.
#include "model/voskuv7-dv/backsolve_arrays.h"
#include "model/voskuv7-dv/backsolve_kit.h"

namespace voskuv7_dv {

namespace {
using namespace bs;

// The second, fourth and fifth numbers given here come back further down: 58 and 2 in this
// routine's BACKSOLVE_ROUTINE entry, 301 in its row of m00079_table. The other routines follow the
// same pattern, so a renumbering has to touch three places.
inline constexpr auto s02329_id = frame::backsolve_identity("qva", 58, "E_qva", 2, 301);
void s02329(frame::backsolve_context& ctx) {
  run(s02329_id, ctx, [] {
    BS_BIND(c72, po, qo, ao, pva, ava, qva);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // Regrouped, this is qo - ava - ao less c72 times the price gap (pva - ava) - (po + ao).
        // With c72 = 0.5, qo = 2, pva = 1 and the rest zero, qva = 2 - 0.5 = 1.5. ava and ao each
        // act twice, directly and through the price gap.
        qva(a, r) = qo(a, r) - ava(a, r) - ao(a, r) - c72(a, r) * (pva(a, r) - ava(a, r) - po(a, r) - ao(a, r));
      }
    }
  });
}

inline constexpr auto s02330_id = frame::backsolve_identity("pfm", 6, "E_pfm", 83, 671);
void s02330(frame::backsolve_context& ctx) {
  run(s02330_id, ctx, [] {
    BS_BIND(pms, tfm, pfm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // pms carries no a index, so one value of it serves the whole a loop and differences
        // across a come from tfm alone.
        for (std::int64_t i = 1; i <= size(2); ++i) pfm(i, a, r) = pms(i, r) + tfm(i, a, r);
      }
    }
  });
}

// The decomposition terms of a user's domestic purchases (government:
// CNTqgd, households: CNTqpd): w the tax share, B = c00071 x w.
void domestic_user(std::int32_t tax, std::int32_t price, std::int32_t result, bool government) {
  // Variables and coefficients that differ between the two users are bound by number, while the
  // shared ones are bound by name. The result number passed in must be the one in the caller's
  // identity, since the caller's id is not consulted here.
  const auto t = C2(tax, 2, 1);
  BS_BIND(c71, evscalfact);
  const auto p = V2(price, 2, 1);  // pds (government) or ppd (households)
  BS_BIND(pop);
  const auto pa = V2(government ? 127 : 119, 2, 1);
  const auto qa = V2(government ? 128 : 120, 2, 1);
  const auto ad = V2(government ? 129 : 121, 2, 1);
  const auto out = V2(result, 2, 1);
  frame::view<float, 2> tgd;  // read by the government's term only
  // For households tgd stays a default-constructed view, so the household branch must not index
  // it.
  if (government) tgd = V2(171, 2, 1);
  for (std::int64_t r = 1; r <= size(1); ++r) {
    for (std::int64_t i = 1; i <= size(2); ++i) {
      // The percentage scaling evscalfact x 0.01 is formed first and then multiplied by t. With t
      // = 5 and evscalfact = 2, w = 0.1; a c71 of 0.5 then gives B = 0.05.
      const float w = t(i, r) * (evscalfact(r) * 0.01f);
      const float B = c71(i, r) * w;
      if (government) {
        // Regrouped: w x (qa + ad - pop) - B x (p + tgd - pa), a per-head quantity effect less a
        // substitution effect. With w = 0.1, B = 0.05, pop = 1, qa = 3, p = 2, pa = 1 and ad = tgd
        // = 0, the inner sum is 0.1 + 0.1 - 0.05 - 0.3 = -0.15, so the result is 0.15.
        out(i, r) = -(B * tgd(i, r) + (w * pop(r) + p(i, r) * B - pa(i, r) * B - qa(i, r) * w - w * ad(i, r)));
      } else {
        // The same expression without the tgd term: w x (qa + ad - pop) - B x (p - pa).
        out(i, r) = -(w * pop(r) + p(i, r) * B - B * pa(i, r) - qa(i, r) * w - w * ad(i, r));
      }
    }
  }
}

inline constexpr auto s02331_id = frame::backsolve_identity("CNTqgd", 287, "E_CNTqgd", 208, 1060);
void s02331(frame::backsolve_context& ctx) {
  // 46 selects the coefficient, 1 the price and 287 the result, which repeats the variable number
  // in s02331_id.
  run(s02331_id, ctx, [] { domestic_user(46, 1, 287, true); });
}

inline constexpr auto s02332_id = frame::backsolve_identity("CNTtech_ams", 305, "E_CNTtech_ams", 226, 1096);
void s02332(frame::backsolve_context& ctx) {
  run(s02332_id, ctx, [] {
    BS_BIND(vmsb, evscalfact, ams);
    const auto out = view_of(arrays::cnttech_ams);
    for (std::int64_t d = 1; d <= size(1); ++d) {
      for (std::int64_t s = 1; s <= size(1); ++s) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          out(i, s, d) = vmsb(i, s, d) * (evscalfact(s) * 0.01f) * ams(i, s, d);
        }
      }
    }
  });
}

inline constexpr auto s02333_id = frame::backsolve_identity("qpm", 20, "E_qpm", 43, 514);
void s02333(frame::backsolve_context& ctx) {
  run(s02333_id, ctx, [] {
    BS_BIND(c71, pms, ppa, qpa, apm, tpm, qpm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // Equals qpa + apm - c71 x (pms + tpm - ppa). The sum pms + tpm is what s02334 stores in
        // ppm, but that step stands later in the table, so the sum is built here from its parts.
        // With c71 = 2, pms = 3, tpm = 1, ppa = 2, qpa = 5 and apm = 0, qpm = 5 - 4 = 1.
        qpm(i, r) = -(c71(i, r) * tpm(i, r) + (pms(i, r) * c71(i, r) - ppa(i, r) * c71(i, r) - qpa(i, r) - apm(i, r)));
      }
    }
  });
}

inline constexpr auto s02334_id = frame::backsolve_identity("ppm", 22, "E_ppm", 85, 681);
void s02334(frame::backsolve_context& ctx) {
  run(s02334_id, ctx, [] {
    BS_BIND(pms, tpm, ppm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) ppm(i, r) = pms(i, r) + tpm(i, r);
    }
  });
}

// qmw(i, d) = T x C00597(i, d) in binary64, T from its first part on.
inline constexpr auto s02335_id = frame::backsolve_identity("qmw", 235, "E_qmw", 156, 886);
// Variables that depend on the source s are weighted and summed over s; those without an s index,
// such as pms, qms, atf and atd, take a coefficient already held per (i, d). The work parallels
// s02338, whose qxs comes later in the table and so is not read here.
void s02335(frame::backsolve_context& ctx) {
  run(s02335_id, ctx, [] {
    BS_BIND(vcif, c116, vtfsd, fobshr, trnshr, c375, c534, c535, c536, c537, c538, c539, c540, c597, pms, pfob, qms,
            ams, amdstwist, amdstwistave, pt, atm, atf, ats, atd, atall, tm, tms, qmw);
    const std::int64_t n1 = size(1), n3 = size(3);
    for (std::int64_t d = 1; d <= n1; ++d) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        const float R = c116(i, d);
        // V is the weight vcif x R shared by most price terms. The ams and amdstwist terms bypass
        // it: with vcif = 10 and R = 5, V is 50, while ams is weighted by 10 x 4 = 40 and
        // amdstwist by 10 alone. At R = 1 the ams term vanishes.
        const auto V = [&](std::int64_t s) { return vcif(i, s, d) * R; };
        double T = sigma(n1, [&](std::int64_t s) { return V(s) * fobshr(i, s, d) * pfob(i, s, d); });
        // The product is taken in float and widened afterwards. Widening the operands instead
        // would change the rounding of the result.
        T += w64(c534(i, d) * pms(i, d));
        T += w64(c535(i, d) * qms(i, d));
        T += minus_sigma(n1, [&](std::int64_t s) { return vcif(i, s, d) * (R - 1.0f) * ams(i, s, d); });
        T += minus_sigma(n1, [&](std::int64_t s) { return vcif(i, s, d) * amdstwist(i, s, d); });
        T += w64(c536(i, d) * amdstwistave(i, d));
        T += sigma(n3, [&](std::int64_t m) { return c537(m, i, d) * pt(m); });
        // m runs over set 3, which indexes pt directly; atm is indexed through map(1, m), so the
        // two subscripts are not interchangeable.
        T += sigma(n3, [&](std::int64_t m) { return atm(map(1, m)) * c538(m, i, d); });
        T += w64(atf(i) * c539(i, d));
        T += minus_sigma(n1, [&](std::int64_t s) { return V(s) * c375(i, s, d) * ats(s); });
        T += w64(c539(i, d) * atd(d));
        T += sigma(n1, [&](std::int64_t s) {
          return minus_sigma(
              n3, [&](std::int64_t m) { return vtfsd(m, i, s, d) * (V(s) * trnshr(i, s, d)) * atall(m, i, s, d); });
        });
        T += w64(c540(i, d) * tm(i, d));
        T += sigma(n1, [&](std::int64_t s) { return V(s) * tms(i, s, d); });
        // The scaling by c597 happens in binary64, and the result is rounded to float once, at the
        // store.
        qmw(i, d) = r32(T * w64(c597(i, d)));
      }
    }
  });
}

// CNTqfeer(e, r) = -T. A sum over the elements k of set 17 (18) and a of
// set 5 has the factor in braces where map34(k) (map36(k)) is e, else 0;
// either way it multiplies the widened variable.
inline constexpr auto s02336_id = frame::backsolve_identity("CNTqfeer", 274, "E_CNTqfeer", 195, 1034);
void s02336(frame::backsolve_context& ctx) {
  run(s02336_id, ctx, [] {
    BS_BIND(etax, c77, evscalfact, c348, c349, c350, c351, pfe, pop, pva, qva, afe, afetwist, afetwistave);
    const auto out = view_of(arrays::cntqfeer);
    const std::int64_t n5 = size(5);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t e = 1; e <= size(6); ++e) {
        // g is the tax value scaled to a percentage contribution: etax = 5 and evscalfact = 2 give
        // 0.1. It and the three factors below depend on e and a but not on k, which works because
        // a factor is used just where k maps to e.
        const auto g = [&](std::int64_t a) { return evscalfact(r) * 0.01f * etax(e, a, r); };
        // Over k of subset `ssno` (set `setno`) and a: {factor(a)} x value(k, a).
        const auto over = [&](std::int32_t ssno, std::int32_t setno, auto&& factor, auto&& value) {
          // The outer sum visits the whole set and the test on the map picks the elements
          // belonging to e. If map(34, 3) is 2, k = 3 brings its factor into e = 2 and a zero
          // elsewhere. Since the zero is still multiplied, an infinite or NaN value would reach
          // every e; skipping those elements would change that.
          return sigma(size(setno), [&](std::int64_t k) {
            const bool here = map(ssno, k) == e;
            return sigma(n5, [&](std::int64_t a) { return (here ? w64(factor(a)) : 0.0) * w64(value(k, a)); });
          });
        };
        const auto own = [&](std::int64_t a) { return g(a) * c77(a, r); };
        // With g = 0.1 and c77 = 0.5, own is 0.05, shift is 0.05 and twist is -0.1. At c77 = 1
        // shift is zero, so afe drops out.
        const auto shift = [&](std::int64_t a) { return -(g(a) * (c77(a, r) - 1.0f)); };
        const auto twist = [&](std::int64_t a) { return -g(a); };
        double T = over(34, 17, own, [&](std::int64_t k, std::int64_t a) { return pfe(map(34, k), a, r); });
        T += over(36, 18, own, [&](std::int64_t k, std::int64_t a) { return pfe(map(36, k), a, r); });
        T += w64(c348(e, r) * pop(r));
        T += sigma(n5, [&](std::int64_t a) { return c349(e, a, r) * pva(a, r); });
        T += sigma(n5, [&](std::int64_t a) { return c350(e, a, r) * qva(a, r); });
        T += over(34, 17, shift, [&](std::int64_t k, std::int64_t a) { return afe(map(34, k), a, r); });
        T += over(36, 18, shift, [&](std::int64_t k, std::int64_t a) { return afe(map(36, k), a, r); });
        // afetwist is indexed by k itself, unlike pfe and afe, which go through the map. The twist
        // is summed over set 17 and has no counterpart for set 18.
        T += over(34, 17, twist, [&](std::int64_t k, std::int64_t a) { return afetwist(k, a, r); });
        T += sigma(n5, [&](std::int64_t a) { return c351(e, a, r) * afetwistave(a, r); });
        out(e, r) = -r32(T);
      }
    }
  });
}

inline constexpr auto s02337_id = frame::backsolve_identity("c1_cr", 245, "E_c1_cr", 166, 925);
void s02337(frame::backsolve_context& ctx) {
  run(s02337_id, ctx, [] {
    BS_BIND(sx_cr, sm_cr, pxwcom);
    const float pxwwld = frame::scalar_variable(225);
    BS_BIND(c1_cr);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // The gap between pxwcom and the single scalar pxwwld is weighted by the difference of the
      // two shares. With a gap of 2, sx_cr = 0.4 and sm_cr = 0.1 the term is 0.6; equal shares
      // give zero.
      for (std::int64_t i = 1; i <= size(2); ++i) c1_cr(i, r) = (pxwcom(i) - pxwwld) * (sx_cr(i, r) - sm_cr(i, r));
    }
  });
}

inline constexpr auto s02338_id = frame::backsolve_identity("qxs", 31, "E_qxs", 66, 582);
void s02338(frame::backsolve_context& ctx) {
  run(s02338_id, ctx, [] {
    BS_BIND(c116, vtfsd, fobshr, trnshr, c375, pms, pfob, qms, ams, amdstwist, amdstwistave, pt, atm, atf, ats, atd,
            atall, tm, tms, qxs);
    const std::int64_t n1 = size(1), n3 = size(3);
    for (std::int64_t d = 1; d <= n1; ++d) {
      for (std::int64_t s = 1; s <= n1; ++s) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          const float R = c116(i, d), W = trnshr(i, s, d) * R, Q = c375(i, s, d) * R;
          // X gathers, in float, the terms that need no sum over m, and is widened once when added
          // to T. With R = 5, fobshr = 1, pfob = 2, pms = 1, qms = 3 and the rest zero, X = 10 - 5
          // - 3 = 2, and the negation at the store gives qxs = -2.
          const float X = fobshr(i, s, d) * R * pfob(i, s, d) - pms(i, d) * R - qms(i, d) - (R - 1.0f) * ams(i, s, d) -
                          amdstwist(i, s, d) + amdstwistave(i, d);
          double T = sigma(n3, [&](std::int64_t m) { return vtfsd(m, i, s, d) * W * pt(m); });
          T += w64(X);
          T += minus_sigma(n3, [&](std::int64_t m) { return vtfsd(m, i, s, d) * W * atm(map(1, m)); });
          T -= w64(atf(i) * Q);
          T -= w64(Q * ats(s));
          T -= w64(Q * atd(d));
          T += minus_sigma(n3, [&](std::int64_t m) { return vtfsd(m, i, s, d) * W * atall(m, i, s, d); });
          T += w64(tm(i, d) * R);
          T += w64(R * tms(i, s, d));
          qxs(i, s, d) = -r32(T);
        }
      }
    }
  });
}

// CNTqca(i, a, r) = -T: the MAKES and MAKEB tests choose five binary64
// factors, each multiplying its widened variable.
inline constexpr auto s02339_id = frame::backsolve_identity("CNTqca", 271, "E_CNTqca", 192, 1028);
// K weights the pop term in every case, whatever the tests choose. Where makes is not positive the
// five factors stay zero and the result is just -K x pop.
void s02339(frame::backsolve_context& ctx) {
  run(s02339_id, ctx, [] {
    BS_BIND(makes, makeb, ptax, c82, esubq, evscalfact, c434, pds, pop, to, po, qo, qc);
    const auto out = view_of(arrays::cntqca);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          const float K = ptax(i, a, r) * (evscalfact(r) * 0.01f);
          const float U = c434(i, a, r) * (K * c82(a, r));
          // G and U are the same three-way product multiplied in a different order, so they can
          // differ in the last bit. Each is used in its own factors below, and merging them could
          // alter results.
          const float G = c82(a, r) * K * c434(i, a, r);
          double Bp = 0.0, Bt = 0.0, Ao = 0.0, Aq = 0.0, Ac = 0.0;
          if (makes(i, a, r) > 0.0f) {
            Bt = w64(-U);
            if (makeb(i, a, r) > 0.0f) {
              // Both flags positive: pds and qc enter, and po and qo gain esubq terms. With K =
              // 0.1, c82 = 2, c434 = 0.5 and esubq = 3, U = G = 0.1, so Bp = 0.1, Ao = -0.2 - 0.6
              // = -0.8, Aq = -0.3 - 0.1 = -0.4 and Ac = 0.3.
              Bp = w64(U);
              Ao = w64(-(K * c82(a, r))) + w64(U) * w64(-(c82(a, r) * esubq(i, r)));
              Aq = w64(G) * w64(-esubq(i, r)) + w64(-K);
              Ac = w64(G * esubq(i, r));
            } else {
              // Without a positive makeb, pds and qc keep zero factors, and Ao and Aq lose their
              // esubq parts. With the numbers above, Ao = -0.2 and Aq = -0.1, while Bt remains
              // -0.1.
              Ao = w64(-(K * c82(a, r)));
              Aq = w64(-K);
            }
          }
          double T = Bp * w64(pds(i, r));
          T += w64(K * pop(r));
          T += Bt * w64(to(i, a, r));
          T += Ao * w64(po(a, r));
          T += Aq * w64(qo(a, r));
          T += Ac * w64(qc(i, r));
          out(i, a, r) = -r32(T);
        }
      }
    }
  });
}

inline constexpr auto s02340_id = frame::backsolve_identity("CNTtech_ao", 299, "E_CNTtech_ao", 220, 1084);
void s02340(frame::backsolve_context& ctx) {
  run(s02340_id, ctx, [] {
    BS_BIND(vos, evscalfact, ao);
    const auto out = view_of(arrays::cnttech_ao);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) out(a, r) = vos(a, r) * (evscalfact(r) * 0.01f) * ao(a, r);
    }
  });
}

inline constexpr auto s02341_id = frame::backsolve_identity("qim", 24, "E_qim", 60, 555);
void s02341(frame::backsolve_context& ctx) {
  run(s02341_id, ctx, [] {
    BS_BIND(c71, pim, pia, qinv, aim, qim);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // Equals qinv + aim - c71 x (pim - pia); qinv has no i index and shifts each commodity of
        // the region alike. With c71 = 2, pim = 3, pia = 1, qinv = 5 and aim = 0, qim = 1.
        qim(i, r) = -(pim(i, r) * c71(i, r) - c71(i, r) * pia(i, r) - qinv(r) - aim(i, r));
      }
    }
  });
}

inline constexpr auto s02342_id = frame::backsolve_identity("CNTqms", 291, "E_CNTqms", 212, 1068);
void s02342(frame::backsolve_context& ctx) {
  run(s02342_id, ctx, [] {
    BS_BIND(mtax, evscalfact, qxs, pop);
    const auto out = view_of(arrays::cntqms);
    for (std::int64_t d = 1; d <= size(1); ++d) {
      for (std::int64_t s = 1; s <= size(1); ++s) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          // Scaling and population are both those of d. If qxs moves exactly with pop(d), the term
          // is zero.
          out(i, s, d) = mtax(i, s, d) * (evscalfact(d) * 0.01f) * (qxs(i, s, d) - pop(d));
        }
      }
    }
  });
}

inline constexpr auto s02343_id = frame::backsolve_identity("c3_cr", 247, "E_c3_cr", 168, 929);
void s02343(frame::backsolve_context& ctx) {
  run(s02343_id, ctx, [] {
    BS_BIND(sm_cr, pxwcom, pm_cr, c3_cr);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // Here sm_cr alone is the weight, on the gap between pm_cr and pxwcom: a gap of 2 and a
      // share of 0.1 give 0.2.
      for (std::int64_t i = 1; i <= size(2); ++i) c3_cr(i, r) = (pm_cr(i, r) - pxwcom(i)) * sm_cr(i, r);
    }
  });
}

inline constexpr auto s02344_id = frame::backsolve_identity("CNTqid", 284, "E_CNTqid", 205, 1054);
void s02344(frame::backsolve_context& ctx) {
  run(s02344_id, ctx, [] {
    BS_BIND(ditax, evscalfact, qid, pop);
    const auto out = view_of(arrays::cntqid);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t i = 1; i <= size(2); ++i) {
        // As in s02342, pop is subtracted first, so a change in qid equal to that in pop
        // contributes nothing. With qid = 5, pop = 1, ditax = 5 and evscalfact = 2 the result is 4
        // x 0.1 = 0.4.
        out(i, r) = (qid(i, r) - pop(r)) * (ditax(i, r) * 0.01f * evscalfact(r));
      }
    }
  });
}

inline constexpr auto s02345_id = frame::backsolve_identity("CNTqpd", 280, "E_CNTqpd", 201, 1046);
void s02345(frame::backsolve_context& ctx) {
  // The price is variable 21 here, and 280 repeats the number in s02345_id. Passing false also
  // selects variables 119 to 121 for pa, qa and ad.
  run(s02345_id, ctx, [] { domestic_user(49, 21, 280, false); });
}

// The block: qva before CNTqfeer, qxs before CNTqms.
inline constexpr frame::backsolve_step m00079_table[] = {
    frame::backsolve(301, "s02329", &s02329, "qva", "E_qva"),
    frame::backsolve(671, "s02330", &s02330, "pfm", "E_pfm"),
    frame::backsolve(1060, "s02331", &s02331, "CNTqgd", "E_CNTqgd"),
    frame::backsolve(1096, "s02332", &s02332, "CNTtech_ams", "E_CNTtech_ams"),
    frame::backsolve(514, "s02333", &s02333, "qpm", "E_qpm"),
    frame::backsolve(681, "s02334", &s02334, "ppm", "E_ppm"),
    frame::backsolve(886, "s02335", &s02335, "qmw", "E_qmw"),
    frame::backsolve(1034, "s02336", &s02336, "CNTqfeer", "E_CNTqfeer"),
    frame::backsolve(925, "s02337", &s02337, "c1_cr", "E_c1_cr"),
    frame::backsolve(582, "s02338", &s02338, "qxs", "E_qxs"),
    frame::backsolve(1028, "s02339", &s02339, "CNTqca", "E_CNTqca"),
    frame::backsolve(1084, "s02340", &s02340, "CNTtech_ao", "E_CNTtech_ao"),
    frame::backsolve(555, "s02341", &s02341, "qim", "E_qim"),
    frame::backsolve(1068, "s02342", &s02342, "CNTqms", "E_CNTqms"),
    frame::backsolve(929, "s02343", &s02343, "c3_cr", "E_c3_cr"),
    frame::backsolve(1054, "s02344", &s02344, "CNTqid", "E_CNTqid"),
    frame::backsolve(1046, "s02345", &s02345, "CNTqpd", "E_CNTqpd"),
};
void m00079(frame::backsolve_context& ctx) { frame::run_backsolve_block(ctx, m00079_table); }

// The two numbers in each entry repeat the second and fourth arguments of that routine's identity.
// constinit makes the list ready before any dynamic initialisation runs.
constinit const frame::routine_info m00079_routine_list[] = {
    BACKSOLVE_ROUTINE(s02329, 58, 2),    BACKSOLVE_ROUTINE(s02330, 6, 83),    BACKSOLVE_ROUTINE(s02331, 287, 208),
    BACKSOLVE_ROUTINE(s02332, 305, 226), BACKSOLVE_ROUTINE(s02333, 20, 43),   BACKSOLVE_ROUTINE(s02334, 22, 85),
    BACKSOLVE_ROUTINE(s02335, 235, 156), BACKSOLVE_ROUTINE(s02336, 274, 195), BACKSOLVE_ROUTINE(s02337, 245, 166),
    BACKSOLVE_ROUTINE(s02338, 31, 66),   BACKSOLVE_ROUTINE(s02339, 271, 192), BACKSOLVE_ROUTINE(s02340, 299, 220),
    BACKSOLVE_ROUTINE(s02341, 24, 60),   BACKSOLVE_ROUTINE(s02342, 291, 212), BACKSOLVE_ROUTINE(s02343, 247, 168),
    BACKSOLVE_ROUTINE(s02344, 284, 205), BACKSOLVE_ROUTINE(s02345, 280, 201),
};
constinit const frame::block_info m00079_block_list[] = {{.name = "m00079", .backsolve_steps = m00079_table, .run = &m00079}};
}  // namespace

// Both lists have static storage duration, so references to them stay valid for the whole run.
registry_part backsolves_m00079() { return {m00079_routine_list, m00079_block_list}; }

}  // namespace voskuv7_dv
