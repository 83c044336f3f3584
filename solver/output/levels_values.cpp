/*
 * Works out which variables have levels values and what these are before and after a simulation,
 * and copies the cumulative solution to its destination. The routines walk the variables in the
 * same order and keep running offsets, so the arrays fit together only while they agree on which
 * variables are passed over. `nglevc` gives the flags and the total length, `ngorlv` fills
 * `prelev`, and `ngfnlv` combines that with `endsol` into `pstlev`, so it must come after
 * `ngorlv`. `ngetsp` needs none of the levels arrays.
 */
#include "solver/output/levels_values.h"

#include <span>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/updated_copies.h"
#include "solver/runctl/arith_problems.h"
#include "solver/sim/ng1datcv.h"

namespace {

// Puts the message in `errmes` before ending the run. The throw keeps the noreturn promise should
// `error_stop` ever come back.
[[noreturn]] void levels_values_internal_stop(const char* rname, const std::string& message, rt::text_ref errmes) {
  errmes = message;
  termination::error_stop(rname, message, termination::prog_err_id);
  throw std::logic_error("error_stop returned");
}

// These are the statuses with a place in `endsol`. 'B' is left out, and `ngetsp` deals with it
// separately.
bool in_results(char status) { return status == 'c' || status == 'b'; }

}  // namespace

void nglevc(std::int32_t /*mmnvc*/, std::int32_t numvc, rt::farray_view<char, 1> vcstat,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<std::int32_t, 1> vclev, std::int32_t mmnbvc,
            std::int32_t numbvc, rt::farray_view<char, 1> vclvc1, std::int32_t& tlval, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGLVEC";
  kx_callinfo::scope ci(kRname);
  tlval = 0;
  std::int32_t kbvc = 0;
  for (std::int32_t kvar = 1; kvar <= numvc; ++kvar) {
    if (!in_results(vcstat(kvar))) continue;
    ++kbvc;
    // More such variables than the flags have room for is the same fault as
    // a count that differs at the end.
    if (kbvc > numbvc || kbvc > mmnbvc) levels_values_internal_stop(kRname, "E-Unexpected KBVC", errmes);
    if (vclev(kvar) != 0) {
      vclvc1(kbvc) = 'y';
      // With component counts 2, 2, 3 and `vclev` 0, 4, 7 the flags become "nyy" and the total 2 +
      // 3 = 5.
      tlval += ncp(kvar);
    } else {
      vclvc1(kbvc) = 'n';
    }
  }
  // Too many variables already stop inside the loop, so this catches too few.
  if (kbvc != numbvc) levels_values_internal_stop(kRname, "E-Unexpected KBVC", errmes);
}

void ngorlv(std::int32_t mmlval, rt::farray_view<float, 1> prelev, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGORLV";
  kx_callinfo::scope ci(kRname);
  namespace t = nbngcom1;
  const char* pgkind = ngbas1::isngprog ? "ng" : "fv";
  std::int32_t s = 0;
  for (std::int32_t kvar = 1; kvar <= t::numvc; ++kvar) {
    // A variable passed over here leaves `s` alone, because `prelev` has no room for it.
    if (!in_results(t::vcstat(kvar)) || t::vclev(kvar) == 0) continue;
    const std::int32_t n = t::ncp(kvar);
    tstlei(s + n, mmlval, "E 1 100", errmes);
    // A negative `vclev` means a literal, held as text and repeated for all components; a positive
    // one is the number of the levels coefficient.
    if (t::vclev(kvar) < 0) {
      bool ok = false;
      float value = 0.0F;
      kxchtr(t::vclevc(kvar).view(), ok, value, errmes);
      if (!ok) levels_values_internal_stop(kRname, "E-VCLEVC conversion error", errmes);
      for (std::int32_t k = 1; k <= n; ++k) prelev(s + k) = value;
    } else if (n > 0) {
      // The span covers the whole array and the start is given as the position s + 1, counted from
      // 1.
      std::span<float> out(prelev.data(), static_cast<std::size_t>(mmlval));
      ngcuvtvsd(pgkind, "cs", t::vclev(kvar), false, mmlval, out, s + 1, false, 0, {}, 1, 0, {}, 1, errmes);
    }
    s += n;
  }
}

void ngfnlv(bool jstpst, std::string_view which, std::int32_t /*mmnvc*/, std::int32_t numvc,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat,
            rt::farray_view<std::int32_t, 1> vclev, std::int32_t /*mmnbvc*/, rt::farray_view<char, 1> bvctp,
            rt::farray_view<float, 1> endsol, std::int32_t mmlval, rt::farray_view<float, 1> prelev,
            rt::farray_view<float, 1> pstlev, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGFNLV";
  const std::string_view w = rt::trim(which);
  if ((w == "post" && !jstpst) || w == "change")
    levels_values_internal_stop(kRname, "E-Unexpected call to NGFNLV", errmes);
  if (w != "post") levels_values_internal_stop(kRname, "E-Unexpected WHICH", errmes);
  kxaprw("before working out final levels values in routine NGFNLV", "", errmes);
  // `r` moves past every variable with results, but `s` only past those with levels values. If the
  // first variable has 2 components and no levels, the next reads `endsol` from 3 and `prelev`
  // from 1.
  std::int32_t r = 0, s = 0, kbvc = 0;
  for (std::int32_t kvar = 1; kvar <= numvc; ++kvar) {
    if (!in_results(vcstat(kvar))) continue;
    ++kbvc;
    const std::int32_t n = ncp(kvar);
    if (vclev(kvar) != 0) {
      const char type = bvctp(kbvc);
      if (type != 'p' && type != 'c') levels_values_internal_stop(kRname, "E-Unexpected TYPE,VCLEV", errmes);
      tstlei(s + n, mmlval, "E 1 100", errmes);
      for (std::int32_t k = 1; k <= n; ++k) {
        const float x = endsol(r + k), pre = prelev(s + k);
        if (type == 'p') {
          // A percentage change of 10 on 2.0 gives 1.1 * 2.0 = 2.2, and -100 gives 0. The work is
          // in double and rounded to float once.
          const double m = static_cast<double>(x) / 100.0 + 1.0;
          pstlev(s + k) = static_cast<float>(m * static_cast<double>(pre));
        } else {
          pstlev(s + k) = pre + x;
        }
      }
      s += n;
    }
    r += n;
  }
  kxaprw("while working out final levels values in routine NGFNLV", "", errmes);
}

void ngetsp(std::int32_t /*mmnvc*/, std::int32_t numvc, rt::farray_view<char, 1> vcstat,
            rt::farray_view<std::int32_t, 1> vcwkst, std::int32_t mbncol, rt::farray_view<float, 1> endsol,
            std::int32_t dsmres, rt::farray_view<float, 1> simres, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGETSP";
  kx_callinfo::scope ci(kRname);
  // `e` is the position in `endsol` and `w` the one in the results; a 'B' variable takes room only
  // in the latter.
  std::int32_t e = 1, w = 1;
  for (std::int32_t kvc = 1; kvc <= numvc; ++kvc) {
    const char st = vcstat(kvc);
    if (!in_results(st) && st != 'B') continue;
    std::int32_t t = 0;
    ngcvsiz("vc", kvc, t, errmes);
    // The recorded start must equal the sum of the sizes so far, or values would land on another
    // variable's places.
    if (vcwkst(kvc) != w) levels_values_internal_stop(kRname, "E-VCWKST/SimResStart problem", errmes);
    if (st == 'B') {
      if (ngbas1::isfalvor) {
        tstlei(w + t - 1, dsmres, "E 1 100", errmes);
        for (std::int32_t k = 0; k < t; ++k) simres(w + k) = 0.0F;
      }
    } else {
      tstlei(e + t - 1, mbncol, "E 1 110", errmes);
      // A generated program keeps the values in its variables' storage, so `simres` may be shorter
      // than the solution.
      if (ngbas1::isngprog) {
        std::span<const float> src(endsol.data(), static_cast<std::size_t>(mbncol));
        ng1datcv("ng", "vc", kvc, mbncol, src, e, 0, {}, 1, errmes);
      } else {
        tstlei(w + t - 1, dsmres, "E 1 120", errmes);
        for (std::int32_t k = 0; k < t; ++k) simres(w + k) = endsol(e + k);
      }
      e += t;
    }
    w += t;
  }
}
