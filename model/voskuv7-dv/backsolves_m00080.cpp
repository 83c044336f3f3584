// Backsolves of block m00080: household and government quantities and
// prices, import prices by route, the endowment decomposition terms,
// intermediate composites and the prices and quantities of commodities by
// producing industry.
#include "model/voskuv7-dv/backsolve_arrays.h"
#include "model/voskuv7-dv/backsolve_kit.h"

namespace voskuv7_dv {

namespace {
using namespace bs;

// qpd and qgd: a user's demand for the domestic good from its composite.
void domestic_demand(std::int32_t qa_no, std::int32_t p_no, std::int32_t pa_no, std::int32_t a_no,
                     std::int32_t result) {
  // The caller passes array numbers, so s02346 and s02357 share this formula; the coefficient
  // c71(i, r) is bound here because it is the same for both.
  BS_BIND(c71);
  const auto qa = V2(qa_no, 2, 1);
  const auto p = V2(p_no, 2, 1);
  const auto pa = V2(pa_no, 2, 1);
  const auto ad = V2(a_no, 2, 1);
  const auto out = V2(result, 2, 1);
  for (std::int64_t r = 1; r <= size(1); ++r) {
    // Where p equals pa the c71 term vanishes and demand follows qa plus the shift ad. With qa =
    // 2, p = 3, pa = 1, c71 = 0.5 and ad = 0.1 the result is 2 - 2 * 0.5 + 0.1 = 1.1.
    for (std::int64_t i = 1; i <= size(2); ++i) out(i, r) = qa(i, r) - (p(i, r) - pa(i, r)) * c71(i, r) + ad(i, r);
  }
}

// The numbers of an identity recur further down: 513 in m00080_table, 19 and 42 in the
// BACKSOLVE_ROUTINE entry, and 19 again as the result array in the call below. A change to one has
// to be carried to the others.
inline constexpr auto s02346_id = frame::backsolve_identity("qpd", 19, "E_qpd", 42, 513);
void s02346(frame::backsolve_context& ctx) {
  // The five arguments have one integer type, so a swapped pair would compile and read the wrong
  // array. Their order is composite quantity, domestic price, composite price, shift, result.
  run(s02346_id, ctx, [] { domestic_demand(120, 21, 119, 121, 19); });
}

// pcif(i, s, r): its three sums over m formed apart, combined in binary64.
inline constexpr auto s02347_id = frame::backsolve_identity("pcif", 33, "E_pcif", 77, 644);
void s02347(frame::backsolve_context& ctx) {
  run(s02347_id, ctx, [] {
    BS_BIND(vtfsd, fobshr, trnshr, c375, pfob, pt, atm, atf, ats, atd, atall, pcif);
    const std::int64_t n3 = size(3);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t s = 1; s <= size(1); ++s) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          // The weight of margin m is one product shared by the three sums, so they all see the
          // same rounded value.
          const auto margin = [&](std::int64_t m) { return vtfsd(m, i, s, r) * trnshr(i, s, r); };
          const double s1 = sigma(n3, [&](std::int64_t m) { return margin(m) * atall(m, i, s, r); });
          // atm is indexed through map 1, while pt in the next sum takes m directly; the two
          // arrays run over different sets, and an unmapped m would pick another element of atm.
          const double s2 = sigma(n3, [&](std::int64_t m) { return margin(m) * atm(map(1, m)); });
          const double s3 = sigma(n3, [&](std::int64_t m) { return margin(m) * pt(m); });
          // The terms carry the opposite sign of the result, which the store below turns round.
          // With fobshr * pfob = 1.8, s3 = 0.1, c375 = 0.1, atf = 1 and the rest 0, inner is -0.1
          // - 1.8 + 0.1 = -1.8 and pcif becomes 1.8: technical change lowers the price, the fob
          // and transport prices raise it.
          const double inner = s2 + (-s3 - w64(fobshr(i, s, r) * pfob(i, s, r))) + w64(atf(i) * c375(i, s, r)) +
                               w64(c375(i, s, r) * ats(s)) + w64(c375(i, s, r) * atd(r));
          pcif(i, s, r) = r32(-(s1 + inner));
        }
      }
    }
  });
}

inline constexpr auto s02348_id = frame::backsolve_identity("pmds", 34, "E_pmds", 78, 647);
void s02348(frame::backsolve_context& ctx) {
  run(s02348_id, ctx, [] {
    BS_BIND(pcif, tm, tms, pmds);
    for (std::int64_t d = 1; d <= size(1); ++d) {
      for (std::int64_t s = 1; s <= size(1); ++s) {
        // pcif comes from s02347, so this step has to follow it in the table. tm(i, d) has no
        // source index and shifts the price from every s alike, while tms differs by route.
        for (std::int64_t i = 1; i <= size(2); ++i) pmds(i, s, d) = pcif(i, s, d) + tm(i, d) + tms(i, s, d);
      }
    }
  });
}

// CNTqe and CNTendw: a binary64 sum over a of set 5 times EVSCALFACT x 0.01
// (formed in binary32).
void endowment_term(bool with_evfb, std::int32_t result) {
  BS_BIND(evos);
  // Without with_evfb this view stays default-constructed and must not be indexed; the conditional
  // in the sum below evaluates just the chosen arm, which keeps it untouched.
  frame::view<float, 3> evfb;  // read by CNTqe only
  if (with_evfb) evfb = C3(8, 6, 5, 1);
  BS_BIND(evscalfact, qes, pop);
  const auto out = V2(result, 6, 1);
  for (std::int64_t r = 1; r <= size(1); ++r) {
    for (std::int64_t e = 1; e <= size(6); ++e) {
      // The flag picks the weight: evfb - evos for CNTqe, evos alone for CNTendw. With qes = 3,
      // pop = 1, evfb = 10 and evos = 8, one a adds 2 * 2 = 4 in the first case and 2 * 8 = 16 in
      // the second.
      const double s = sigma(size(5), [&](std::int64_t a) {
        return with_evfb ? (qes(e, a, r) - pop(r)) * (evfb(e, a, r) - evos(e, a, r))
                         : (qes(e, a, r) - pop(r)) * evos(e, a, r);
      });
      out(e, r) = r32(s * w64(evscalfact(r) * 0.01f));
    }
  }
}

inline constexpr auto s02349_id = frame::backsolve_identity("CNTqe", 272, "E_CNTqe", 193, 1030);
void s02349(frame::backsolve_context& ctx) {
  run(s02349_id, ctx, [] { endowment_term(true, 272); });
}

inline constexpr auto s02350_id = frame::backsolve_identity("qint", 55, "E_qint", 1, 297);
void s02350(frame::backsolve_context& ctx) {
  run(s02350_id, ctx, [] {
    BS_BIND(c72, po, qo, ao, pint, aint, qint);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        // aint and ao appear both outside and inside the price bracket, so their net weight is c72
        // - 1 and they cancel, apart from rounding, where c72 is 1. With qo = 1, pint = 2, po = 1,
        // c72 = 0.5 and no technical change, qint is 1 - 1 * 0.5 = 0.5.
        qint(a, r) = qo(a, r) - aint(a, r) - ao(a, r) - (pint(a, r) - aint(a, r) - po(a, r) - ao(a, r)) * c72(a, r);
      }
    }
  });
}

inline constexpr auto s02351_id = frame::backsolve_identity("CNTendw", 297, "E_CNTendw", 218, 1080);
void s02351(frame::backsolve_context& ctx) {
  // The flag is false, so evfb is not bound and the weight is evos; apart from that and the result
  // array this is the same computation as CNTqe.
  run(s02351_id, ctx, [] { endowment_term(false, 297); });
}

inline constexpr auto s02352_id = frame::backsolve_identity("CNTtech_ava", 301, "E_CNTtech_ava", 222, 1088);
void s02352(frame::backsolve_context& ctx) {
  run(s02352_id, ctx, [] {
    BS_BIND(vva, evscalfact, ava);
    const auto out = view_of(arrays::cnttech_ava);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // Unlike endowment_term, this keeps a as a dimension of the result and does not subtract
      // pop. With vva = 50, evscalfact = 2 and ava = 3 the term is 50 * 0.02 * 3 = 3.
      for (std::int64_t a = 1; a <= size(5); ++a) out(a, r) = vva(a, r) * (evscalfact(r) * 0.01f) * ava(a, r);
    }
  });
}

// ps(i, a, r): the MAKEB and MAKES tests choose binary64 factors k1..k4
// (a failed test a 0.0 that still multiplies, -0.0 for k3 where only MAKES
// fails); the value times C00434 in binary64, rounded once.
inline constexpr auto s02353_id = frame::backsolve_identity("ps", 12, "E_ps", 24, 415);
void s02353(frame::backsolve_context& ctx) {
  run(s02353_id, ctx, [] {
    BS_BIND(makes, makeb, c82, esubq, c434, pds, to, po, qo, qc, ps);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          double k1 = 0.0, k2 = 0.0, k3 = 0.0, k4 = 0.0;
          // A NaN in makeb compares false and takes the failed path. There the to term survives,
          // since no factor guards it: for finite operands ps becomes -to * c434, not zero.
          if (makeb(i, a, r) > 0.0f) {
            k1 = w64(esubq(i, r));
            k2 = w64(-esubq(i, r));
            k4 = w64(1.0f);
            k3 = makes(i, a, r) > 0.0f ? w64(-(c82(a, r) * esubq(i, r))) : -0.0;
          }
          // Zero factors are multiplied, not skipped, so an infinite or NaN operand still reaches
          // the result. With both tests passed, esubq = 2, c82 = 0.5, qc = 3, qo = 1, po = 4, pds
          // = 5 and to = 0.5, the value is 6 + (-2 + (-4 + (5 - 0.5))) = 4.5; c434 = 0.5 then
          // gives ps = 2.25.
          const double value = k1 * w64(qc(i, r)) +
                               (k2 * w64(qo(a, r)) + (k3 * w64(po(a, r)) + (k4 * w64(pds(i, r)) - w64(to(i, a, r)))));
          ps(i, a, r) = r32(value * w64(c434(i, a, r)));
        }
      }
    }
  });
}

inline constexpr auto s02354_id = frame::backsolve_identity("pgd", 17, "E_pgd", 86, 684);
void s02354(frame::backsolve_context& ctx) {
  run(s02354_id, ctx, [] {
    BS_BIND(pds, tgd, pgd);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      // s02357 reads this result as array 17, its domestic price.
      for (std::int64_t i = 1; i <= size(2); ++i) pgd(i, r) = pds(i, r) + tgd(i, r);
    }
  });
}

inline constexpr auto s02355_id = frame::backsolve_identity("pes", 7, "E_pes", 98, 714);
void s02355(frame::backsolve_context& ctx) {
  run(s02355_id, ctx, [] {
    BS_BIND(peb, tinc, pes);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t e = 1; e <= size(6); ++e) pes(e, a, r) = peb(e, a, r) - tinc(e, a, r);
      }
    }
  });
}

inline constexpr auto s02356_id = frame::backsolve_identity("pfa", 60, "E_pfa", 16, 369);
void s02356(frame::backsolve_context& ctx) {
  run(s02356_id, ctx, [] {
    BS_BIND(fmshr, pds, pfm, tfd, pfa);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          const float f = fmshr(i, a, r);
          // This is a share-weighted price written with inner signs reversed: (1 - f) * (pds +
          // tfd) + f * pfm. With f = 0.25, pds = 2, tfd = 1 and pfm = 4 it gives 1.5 + 0.75 + 1 =
          // 3.25. At f = 0 the import price drops out, at f = 1 the domestic price and its tax do.
          pfa(i, a, r) = -(-(pds(i, r) * (1.0f - f)) - f * pfm(i, a, r) - (1.0f - f) * tfd(i, a, r));
        }
      }
    }
  });
}

inline constexpr auto s02357_id = frame::backsolve_identity("qgd", 15, "E_qgd", 51, 535);
void s02357(frame::backsolve_context& ctx) {
  // Array 17 is pgd from s02354, which is why that step stands earlier in the table.
  run(s02357_id, ctx, [] { domestic_demand(128, 17, 127, 129, 15); });
}

inline constexpr auto s02358_id = frame::backsolve_identity("compvalad", 216, "E_compvalad", 133, 828);
void s02358(frame::backsolve_context& ctx) {
  run(s02358_id, ctx, [] {
    BS_BIND(qo, v215, compvalad);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) compvalad(a, r) = qo(a, r) - v215(r);
    }
  });
}

inline constexpr auto s02359_id = frame::backsolve_identity("qfm", 4, "E_qfm", 11, 361);
void s02359(frame::backsolve_context& ctx) {
  run(s02359_id, ctx, [] {
    BS_BIND(c71, c74, pfm, pint, qint, pfa, afm, afcom, afsec, v86, afall, qfm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          const float c = c74(a, r);
          // Read with the signs resolved, this is qint - (pfa - pint) * c - (pfm - pfa) * c71 +
          // afm, plus (c - 1) times the sum of afcom, afsec, v86 and afall. With c = 0.5, c71 = 2,
          // qint = 1, pfa = 3, pint = 1, pfm = 4 and no technical change it is 1 - 1 - 2 = -2. At
          // c = 1 the four common shifts have no effect, but afm still does.
          qfm(i, a, r) =
              -(pfm(i, a, r) * c71(i, r) - pint(a, r) * c - qint(a, r) - pfa(i, a, r) * (c71(i, r) - c) - afm(i, a, r) -
                (c - 1.0f) * afcom(i) - afsec(a) * (c - 1.0f) - (c - 1.0f) * v86(r) - (c - 1.0f) * afall(i, a, r));
        }
      }
    }
  });
}

// pca(i, a, r): binary64 factors k1..k5 chosen by MAKEB and MAKES, -0.0
// where the table says so; where MAKEB fails every factor is 0.0.
inline constexpr auto s02360_id = frame::backsolve_identity("pca", 14, "E_pca", 26, 433);
void s02360(frame::backsolve_context& ctx) {
  run(s02360_id, ctx, [] {
    BS_BIND(makes, makeb, c82, esubq, pds, ps, po, qo, qc, pca);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          double k1 = 0.0, k2 = 0.0, k3 = 0.0, k4 = 0.0, k5 = 0.0;
          // Every term below has one of the five factors, so where makeb fails the outcome for
          // finite operands is a zero, possibly a negative one because of the final negation.
          if (makeb(i, a, r) > 0.0f) {
            k1 = w64(-esubq(i, r));
            k3 = w64(-1.0f);
            if (makes(i, a, r) > 0.0f) {
              k2 = w64(c82(a, r) * esubq(i, r));
              k4 = w64(-(c82(a, r) * esubq(i, r)));
              k5 = w64(esubq(i, r));
            } else {
              // With makes failed, po, ps and qo lose their influence for finite operands, and pca
              // reduces to esubq * qc + pds.
              k2 = k4 = k5 = -0.0;
            }
          }
          // k2 and k4 are equal in size and opposite in sign, so po and ps act through their
          // difference. With esubq = 2, c82 = 0.5, qc = 3, po = 4, pds = 5, ps = 2.25 and qo = 1
          // the value is -6 + ((4 + (-5 - 2.25)) + 2) = -7.25, and pca is 7.25.
          const double value =
              k1 * w64(qc(i, r)) +
              ((k2 * w64(po(a, r)) + (k3 * w64(pds(i, r)) + w64(ps(i, a, r)) * k4)) + k5 * w64(qo(a, r)));
          pca(i, a, r) = r32(-value);
        }
      }
    }
  });
}

inline constexpr auto s02361_id = frame::backsolve_identity("qfa", 61, "E_qfa", 4, 316);
void s02361(frame::backsolve_context& ctx) {
  run(s02361_id, ctx, [] {
    BS_BIND(c74, pint, qint, pfa, afcom, afsec, v86, afall, qfa);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          const float c = c74(a, r);
          // This equals qint - c * (pfa - pint) + (c - 1) * (afcom + afsec + v86 + afall), the
          // part of qfm that does not depend on the source. With c = 0.5, pfa = 3, pint = 1, qint
          // = 1 and afall = 0.2 it is 1 - 1 - 0.1 = -0.1. Regrouping the terms can change the last
          // bits of the result.
          qfa(i, a, r) = -(c * pfa(i, a, r) + (-(pint(a, r) * c) - qint(a, r)) - (c - 1.0f) * afcom(i) -
                           afsec(a) * (c - 1.0f) - (c - 1.0f) * v86(r) - afall(i, a, r) * (c - 1.0f));
        }
      }
    }
  });
}

// qca(i, a, r): binary32, or 0.0 where MAKES is not above 0 (or NaN).
inline constexpr auto s02362_id = frame::backsolve_identity("qca", 13, "E_qca", 22, 413);
void s02362(frame::backsolve_context& ctx) {
  run(s02362_id, ctx, [] {
    BS_BIND(makes, c82, ps, po, qo, qca);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t i = 1; i <= size(2); ++i) {
          // Here the failed case is a plain 0.0 and the operands are not read, so a NaN in ps or
          // po cannot spread, unlike in ps and pca. With qo = 1, ps = 3, po = 2 and c82 = 0.5 the
          // passed case gives 0.5.
          qca(i, a, r) = makes(i, a, r) > 0.0f ? qo(a, r) - (ps(i, a, r) - po(a, r)) * c82(a, r) : 0.0f;
        }
      }
    }
  });
}

// The block: pcif before pmds, pgd before qgd, qint and pfa before qfm and
// qfa, ps before pca and qca.
inline constexpr frame::backsolve_step m00080_table[] = {
    frame::backsolve(513, "s02346", &s02346, "qpd", "E_qpd"),
    frame::backsolve(644, "s02347", &s02347, "pcif", "E_pcif"),
    frame::backsolve(647, "s02348", &s02348, "pmds", "E_pmds"),
    frame::backsolve(1030, "s02349", &s02349, "CNTqe", "E_CNTqe"),
    frame::backsolve(297, "s02350", &s02350, "qint", "E_qint"),
    frame::backsolve(1080, "s02351", &s02351, "CNTendw", "E_CNTendw"),
    frame::backsolve(1088, "s02352", &s02352, "CNTtech_ava", "E_CNTtech_ava"),
    frame::backsolve(415, "s02353", &s02353, "ps", "E_ps"),
    frame::backsolve(684, "s02354", &s02354, "pgd", "E_pgd"),
    frame::backsolve(714, "s02355", &s02355, "pes", "E_pes"),
    frame::backsolve(369, "s02356", &s02356, "pfa", "E_pfa"),
    frame::backsolve(535, "s02357", &s02357, "qgd", "E_qgd"),
    frame::backsolve(828, "s02358", &s02358, "compvalad", "E_compvalad"),
    frame::backsolve(361, "s02359", &s02359, "qfm", "E_qfm"),
    frame::backsolve(433, "s02360", &s02360, "pca", "E_pca"),
    frame::backsolve(316, "s02361", &s02361, "qfa", "E_qfa"),
    frame::backsolve(413, "s02362", &s02362, "qca", "E_qca"),
};
void m00080(frame::backsolve_context& ctx) { frame::run_backsolve_block(ctx, m00080_table); }

// constinit makes this list part of static initialisation, so it is ready before any dynamic
// initialiser runs. The two numbers of an entry repeat the array and equation numbers of the
// routine's identity.
constinit const frame::routine_info m00080_routine_list[] = {
    BACKSOLVE_ROUTINE(s02346, 19, 42),   BACKSOLVE_ROUTINE(s02347, 33, 77),   BACKSOLVE_ROUTINE(s02348, 34, 78),
    BACKSOLVE_ROUTINE(s02349, 272, 193), BACKSOLVE_ROUTINE(s02350, 55, 1),    BACKSOLVE_ROUTINE(s02351, 297, 218),
    BACKSOLVE_ROUTINE(s02352, 301, 222), BACKSOLVE_ROUTINE(s02353, 12, 24),   BACKSOLVE_ROUTINE(s02354, 17, 86),
    BACKSOLVE_ROUTINE(s02355, 7, 98),    BACKSOLVE_ROUTINE(s02356, 60, 16),   BACKSOLVE_ROUTINE(s02357, 15, 51),
    BACKSOLVE_ROUTINE(s02358, 216, 133), BACKSOLVE_ROUTINE(s02359, 4, 11),    BACKSOLVE_ROUTINE(s02360, 14, 26),
    BACKSOLVE_ROUTINE(s02361, 61, 4),    BACKSOLVE_ROUTINE(s02362, 13, 22),
};
constinit const frame::block_info m00080_block_list[] = {{.name = "m00080", .backsolve_steps = m00080_table, .run = &m00080}};
}  // namespace

// Everything above has internal linkage; this function is the way by which the rest of the program
// reaches the block and its routines.
registry_part backsolves_m00080() { return {m00080_routine_list, m00080_block_list}; }

}  // namespace voskuv7_dv
