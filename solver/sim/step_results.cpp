#include "solver/sim/step_results.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/simres0.h"
#include "solver/model/updated_copies.h"
#include "solver/model/solution_method.h"
#include "solver/sim/ng1datcv.h"
#include "solver/runctl/arith_problems.h"
#include "solver/steps/shock_steps.h"
#include "solver/steps/sim_stops.h"

namespace {

bool in_results(char status) { return status == 'c' || status == 'b'; }


// Names the first result that went wrong when the processor's flags show an
// arithmetic problem, and stops. `bad` is that result's position among the
// condensed and backsolved components (0: none found, the first is named).
void poll_arithmetic(std::string_view rname, std::int32_t bad, const multistep_results& r, rt::text_ref errmes) {
  const std::int32_t numbvc = r.numbvc;
  std::int32_t kb = 1, cmp = 1;
  if (bad > 0) {
    std::int32_t before = 0;
    for (kb = 1; kb <= numbvc && before + r.bvcncp(kb) < bad; ++kb) before += r.bvcncp(kb);
    cmp = bad - before;
  }
  if (kb > numbvc || numbvc < 1) return;
  const bool fatal = r.arithmetic_problem == nullptr || r.arithmetic_problem(kb, cmp, rname, errmes);
  if (fatal) {
    sim_stops::stop(rname, errmes, "E-Arithmetic problem encountered during routine " + std::string(rname),
                    termination::user_err_id);
  }
}

// Values vals(start .. start + n - 1) into variable v's storage.
void store_values(std::string_view rname, std::int32_t v, std::int32_t n, std::int32_t dim,
                  rt::farray_view<float, 1> vals, std::int32_t start, rt::text_ref errmes) {
  if (n <= 0) return;
  if (ngbas1::isngprog) {
    ng1datcv("ng", "vc", v, dim, std::span<const float>(vals.data(), static_cast<std::size_t>(dim)), start, 0, {}, 1,
             errmes);
    return;
  }
  // The interpreting solver keeps the values in the results array, from
  // the variable's start there (nothing to do while it is not set up).
  if (!simres0::simres.allocated() || nbngcom1::vcwkst.size() < v) return;
  const std::int32_t w = nbngcom1::vcwkst(v);
  if (w < 1 || w + n - 1 > simres0::dsmres) sim_stops::stop(rname, errmes, "E-Variable beyond the results array");
  for (std::int32_t k = 0; k < n; ++k) simres0::simres(w + k) = vals(start + k);
}

}  // namespace

void ngpbu(std::int32_t mmncol, std::int32_t mbncol, std::int32_t mmnrow, std::int32_t mmsbt, std::int32_t nsubto,
           std::int32_t ksubto, std::int32_t totrow, std::int32_t totcol, rt::farray_view<float, 2> cumcol,
           rt::farray_view<float, 1> fulsol, std::int32_t& tbcol, std::int32_t numvc,
           rt::farray_view<char, 1> vcstat, rt::farray_view<std::int32_t, 1> ncp, std::int32_t mmshk,
           std::int32_t tshock, rt::farray_view<float, 1> shock, rt::farray_view<char, 2> shenv,
           std::int32_t /*mmdebg*/, rt::farray_view<std::int32_t, 1> /*debg*/, std::int32_t /*kstepa*/,
           std::int32_t /*npassa*/, bool /*cpdoac*/, bool /*cprdos*/, std::int32_t /*cstsun*/, bool cstsop,
           rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPBU";
  kx_callinfo::scope ci(kRname);
  if (ksubto < 1 || ksubto > nsubto + 1) sim_stops::stop(kRname, errmes, "E-Unexpected KSUBTO");
  // The subtotal solutions are kept in memory by this program's step
  // solvers; a work file of them is never opened.
  if (cstsop) sim_stops::stop(kRname, errmes, "E-Subtotal solutions on a work file are not expected");
  tstlei(totrow, mmnrow, "E 1 100", errmes);
  tstlei(totcol, mmncol, "E 1 110", errmes);
  tstlei(ksubto, mmsbt + 1, "E 1 120", errmes);
  if (cumcol.extent(1) < totrow || cumcol.extent(2) < ksubto || shenv.extent(1) < totcol ||
      shenv.extent(2) < ksubto || fulsol.size() < mbncol) {
    sim_stops::stop(kRname, errmes, "E-Solution arrays smaller than their counts");
  }

  // The columns of the condensed system first, in column order...
  std::vector<float> cond(static_cast<std::size_t>(std::max(totcol, 1)));
  rt::farray_view<float, 1> condv(cond.data(), static_cast<std::int64_t>(cond.size()));
  rt::farray_view<float, 1> endsol(totrow > 0 ? &cumcol(1, ksubto) : cond.data(), std::max(totrow, 0));
  ngfssb(mmshk, tshock, shock, mmnrow, totrow, endsol, mmncol, totcol, condv, mmsbt, nsubto, ksubto, shenv, errmes);

  // ... then laid out over the condensed and backsolved variables in
  // variable order; the backsolve blocks fill the backsolved components.
  // Each condensed variable's values also go to its storage, where the
  // backsolve and update statements read them: the generated program's own
  // arrays, or the interpreting solver's results array.
  std::int32_t kc = 0, kf = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const char st = vcstat(v);
    if (!in_results(st)) continue;
    const std::int32_t n = ncp(v);
    tstlei(kf + n, mbncol, "E 1 130", errmes);
    if (st == 'c') {
      tstlei(kc + n, totcol, "E 1 140", errmes);
      for (std::int32_t k = 1; k <= n; ++k) fulsol(kf + k) = cond[static_cast<std::size_t>(kc + k - 1)];
      kc += n;
      store_values(kRname, v, n, mbncol, fulsol, kf + 1, errmes);
    } else {
      for (std::int32_t k = 1; k <= n; ++k) fulsol(kf + k) = 0.0F;
    }
    kf += n;
  }
  tsteqi(kc, totcol, "E 1 150", errmes);
  tbcol = kf;
}

void ngcmpv(std::int32_t numvc, rt::farray_view<char, 1> vcstat, std::int32_t dorig, rt::farray_view<float, 1> orig,
            std::int32_t dfinal, rt::farray_view<float, 1> final, bool /*echo1*/, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCMPV";
  kx_callinfo::scope ci(kRname);
  // The pass's results are orig, the full solution column. A condensed
  // variable's values are already there (ngpbu put them there and into its
  // storage). In a generated program a backsolved variable's values were
  // computed into its own array by the backsolves and are gathered into
  // orig; there is no results array. The interpreting solver's storage is
  // the results array (final) itself: a backsolved variable is read from
  // it, a condensed one written to it, each at its start there. Variables
  // substituted out for good ("B") keep their place in the results array.
  std::int32_t e = 0, w = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const char st = vcstat(v);
    if (!in_results(st) && st != 'B') continue;
    const std::int32_t n = nbngcom1::ncp(v);
    if (nbngcom1::vcwkst.size() >= v && nbngcom1::vcwkst(v) != w + 1) {
      sim_stops::stop(kRname, errmes, "E-VCWKST/SimResStart problem");
    }
    if (in_results(st) && n > 0) {
      tstlei(e + n, dorig, "E 1 100", errmes);
      if (ngbas1::isngprog) {
        // A generated program keeps no results array: the variables' own
        // arrays hold the values, and the pass's results are orig alone.
        if (st == 'b') {
          ngcuvtvsd("ng", "vc", v, false, dorig, std::span<float>(orig.data(), static_cast<std::size_t>(dorig)),
                    e + 1, false, 0, {}, 1, 0, {}, 1, errmes);
        }
      } else {
        tstlei(w + n, dfinal, "E 1 110", errmes);
        if (st == 'b') {
          for (std::int32_t k = 1; k <= n; ++k) orig(e + k) = final(w + k);
        } else {
          for (std::int32_t k = 1; k <= n; ++k) final(w + k) = orig(e + k);
        }
      }
      e += n;
    }
    w += n;
  }
}

void ngsmv(std::int32_t mbncol, std::int32_t tbcol, rt::farray_view<float, 1> fulsol, std::int32_t dimmv,
           rt::farray_view<float, 1> mvmaxc, rt::farray_view<float, 1> mvmeac, rt::farray_view<char, 1> /*mvxtpc*/,
           rt::farray_view<std::int32_t, 1> /*mvsint*/, double silen, std::int32_t nstep, std::int32_t kstep,
           std::int32_t kmstsl, std::int32_t /*ksinta*/, std::int32_t /*ksint*/, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSMV";
  kx_callinfo::scope ci(kRname);
  // The path is followed once, by the first multi-step solution; Gragg's
  // closing pass smooths and is no step.
  if (kmstsl != 1 || kstep < 1 || kstep > nstep) return;
  tstlei(tbcol, mbncol, "E 1 100", errmes);
  tstlei(tbcol, dimmv, "E 1 110", errmes);
  // Changes per unit of the subinterval, so that subintervals of different
  // lengths and step counts compare.
  const double per = silen > 0.0 ? static_cast<double>(nstep) / silen : static_cast<double>(nstep);
  for (std::int32_t i = 1; i <= tbcol; ++i) {
    const double x = static_cast<double>(fulsol(i)) * per;
    if (kstep == 1) {
      mvmaxc(i) = static_cast<float>(std::abs(x));
      mvmeac(i) = static_cast<float>(x);
    } else {
      mvmaxc(i) = std::max(mvmaxc(i), static_cast<float>(std::abs(x)));
      mvmeac(i) = static_cast<float>(mvmeac(i) + (x - mvmeac(i)) / kstep);
    }
  }
}

void ngcbsl(const multistep_results& r, std::int32_t kmstsl, rt::farray_view<float, 1> fulsol,
            rt::farray_view<float, 2> lstsol, bool cprdos, std::int32_t kstep, std::int32_t nstep, std::int32_t ksubto,
            rt::text_ref errmes) {
  const std::int32_t mbncol = r.mbncol, tbcol = r.tbcol, numbvc = r.numbvc;
  const rt::farray_view<float, 3> mstsol = r.mstsol;
  const rt::farray_view<std::int32_t, 1> bvcncp = r.bvcncp;
  const rt::farray_view<char, 1> bvctp = r.bvctp;
  static constexpr char kRname[] = "NGCBSL";
  kx_callinfo::scope ci(kRname);
  if (cprdos) sim_stops::not_built("NGCBSL redo of a complementarity step", errmes);
  if (ksubto < 1 || ksubto > r.nsubto + 1) sim_stops::stop(kRname, errmes, "E-Unexpected KSUBTO");
  tstlei(ksubto, r.mmsbt + 1, "E 1 100", errmes);
  tstlei(kmstsl, r.dmstsl, "E 1 110", errmes);
  tstlei(tbcol, mbncol, "E 1 120", errmes);
  if (mstsol.extent(1) < tbcol || mstsol.extent(2) < ksubto || mstsol.extent(3) < kmstsl || fulsol.size() < tbcol) {
    sim_stops::stop(kRname, errmes, "E-Solution arrays smaller than their counts");
  }
  const solution_method::kind rule = solution_method::of(r.method);
  const std::int32_t npass = solution_method::passes(rule, nstep);
  if (kstep < 1 || kstep > npass) {
    sim_stops::stop(kRname, errmes, "E-Unexpected KSTEP " + std::to_string(kstep) + " of " + std::to_string(npass));
  }
  const bool two_step = solution_method::two_step(rule);
  if (two_step && (lstsol.extent(1) < tbcol || lstsol.extent(2) < ksubto)) {
    sim_stops::stop(kRname, errmes, "E-LSTSOL smaller than its counts");
  }

  // Each result on its levels form: a percentage change x is the levels
  // factor 1 + x/100, a change x the level itself. The step's solution
  // moves the levels by (current levels) * x/100, or by x; in the units of
  // the result that is L * x with L the cumulative result's levels factor
  // (1 for a change). A subtotal takes the cumulative column's factor, so
  // that the subtotals stay linear in their shocks and add up to the total.
  // The columns as plain pointers (element i at [i - 1]; the arrays are
  // contiguous by columns and at least tbcol long, checked above): the
  // loop runs over every component of every pass.
  float* const sol = tbcol > 0 ? &mstsol(1, ksubto, kmstsl) : nullptr;
  const float* const cumulative = tbcol > 0 ? &mstsol(1, 1, kmstsl) : nullptr;
  float* const last = two_step && tbcol > 0 ? &lstsol(1, ksubto) : nullptr;
  const float* const step = tbcol > 0 ? &fulsol(1) : nullptr;
  std::int32_t bad = 0, i = 0;
  for (std::int32_t kb = 1; kb <= numbvc; ++kb) {
    const char tp = bvctp(kb);
    for (std::int32_t c = 1; c <= bvcncp(kb); ++c) {
      ++i;
      if (i > tbcol) sim_stops::stop(kRname, errmes, "E-TBCOL too small for the variables' components");
      const auto at = static_cast<std::size_t>(i - 1);
      const double cur = kstep == 1 ? 0.0 : sol[at];
      const double cum = kstep == 1 ? 0.0 : cumulative[at];
      const double factor = tp == 'p' ? 1.0 + cum / 100.0 : 1.0;
      const double d = factor * static_cast<double>(step[at]);
      double next = cur + d;
      if (two_step && kstep > 1) {
        const float prev = last[at];
        // The slot is filled at every pass from the first on: an unfilled
        // one means the last-step values were lost between passes.
        if (prev == fvinc5::kNoLastStep) sim_stops::stop(kRname, errmes, "E-LSTSOL holds no last-step value");
        next = kstep > nstep ? (cur + prev + d) * 0.5 : prev + 2.0 * d;
      }
      if (two_step) last[at] = static_cast<float>(cur);
      sol[at] = static_cast<float>(next);
      if (bad == 0 && !std::isfinite(static_cast<float>(next))) bad = i;
    }
  }
  if (i != tbcol) sim_stops::stop(kRname, errmes, "E-TBCOL differs from the variables' components");
  bool isprob = false;
  rt::ftext<78> prbdsc;
  kxaprb(false, isprob, prbdsc, errmes);
  if (isprob) poll_arithmetic(kRname, bad, r, errmes);
}
