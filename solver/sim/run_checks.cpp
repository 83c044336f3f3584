/*
 * Judges results the solver has already produced and reports what looks wrong, leaving the results
 * themselves unchanged. ngcshs works out what part of each shock should have arrived, reads the
 * whole shocks from the shock file and compares them with the matching result components. ngcrmv
 * compares each component's rate of change with a running average kept in the caller's arrays, so
 * it has to be called once per subinterval, in order from 1. Both write warnings to the terminal
 * and stop the run when table sizes contradict each other.
 */
#include "solver/sim/run_checks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/warning_count.h"
#include "solver/base/kxcnta.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/shock_steps.h"
#include "solver/steps/sim_stops.h"

namespace {

// Narrowing to float first prints the value at the results' own precision.
std::string double_text(double v) { return m_str::s2c(m_str::str_from_re(static_cast<float>(v))); }

// Name of component `cmp` of entry `k` of a variable table.
std::string component_name(std::int32_t k, std::int32_t cmp, std::int32_t n, rt::text_array_view nam,
                           rt::farray_view<std::int32_t, 1> nin, std::int32_t dstn,
                           rt::farray_view<std::int32_t, 1> stn, rt::text_ref errmes) {
  namespace t = nbngcom1;
  rt::ftext<512> chr;
  std::int32_t lchar = 0;
  kxcta2(k, cmp, n, n, nam, nin, dstn, stn, t::mmnst, t::stelst, t::ssz, t::stadd, fvinc3::mmel, fvinc3::stel, ",",
         true, chr, lchar, errmes);
  // The name is the first lchar characters of the buffer; a negative length gives an empty name.
  return std::string(chr.view().substr(0, static_cast<std::size_t>(std::max(lchar, 0))));
}

// A result this close to its shock has received it: the recurrences carry
// single-precision rounding over many passes.
bool agrees(double got, double want) { return std::abs(got - want) <= 1e-4 * std::max(1.0, std::abs(want)); }

}  // namespace

void ngcshs(std::string_view whencalled, std::int32_t swkun, std::int32_t kmstsl, std::int32_t ksint, bool pgdocpsim,
            double sidone, double silen, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCSHS";
  kx_callinfo::scope ci(kRname);
  namespace f1 = fvinc1;
  namespace f5 = fvinc5;
  namespace t = nbngcom1;
  const std::string_view w = rt::trim(whencalled);
  // Tested before the complementarity return, so an unknown stage name stops those runs too.
  if (w != "endmstsl" && w != "endint" && w != "end") sim_stops::stop(kRname, errmes, "E-Unexpected WHENCALLED");
  if (pgdocpsim) return;
  const bool autacc = ngrcw1.autacc;
  // Held as a double so that ksint / nsint keeps its fraction, and taken as 1 when no count is
  // set.
  const double nsint = ngrun1::nsint > 0 ? ngrun1::nsint : 1;
  double share = 1.0;
  // With nsint 4 and no automatic accuracy, a multi-step solution should carry 0.25 of the shock
  // and the end of subinterval 3 should carry 0.75. Automatic accuracy uses the lengths silen and
  // sidone + silen instead. The stage "end" keeps 1.
  if (w == "endmstsl") share = autacc ? silen : 1.0 / nsint;
  if (w == "endint") share = autacc ? sidone + silen : ksint / nsint;

  std::vector<float> totals(static_cast<std::size_t>(std::max(f5::mmshk, 1)));
  std::int32_t tshock = 0;
  shock_steps::read_totals(kRname, swkun, f5::mmshk,
                           rt::farray_view<float, 1>(totals.data(), static_cast<std::int64_t>(totals.size())), tshock,
                           errmes);
  if (errmes.starts_with('E')) return;

  std::vector<float> res(static_cast<std::size_t>(std::max(f5::tbcol, 1)));
  if (w == "endmstsl") {
    f5::readpartmstsol(1, kmstsl, static_cast<std::int32_t>(res.size()), res.data(), errmes);
  } else {
    // copy_n does not check its source, so an endsol shorter than tbcol has to stop here.
    if (f5::endsol.size() < f5::tbcol) sim_stops::stop(kRname, errmes, "E-ENDSOL smaller than TBCOL");
    std::copy_n(f5::endsol.data(), std::max(f5::tbcol, 0), res.data());
  }

  // Walk the condensed columns alongside the results, which hold the
  // condensed and backsolved variables in variable order.
  std::int32_t col = 0, pos = 0, kc = 0, kshk = 0, bad = 0;
  // col counts condensed components for shenv, pos counts condensed and backsolved ones for res,
  // and kshk counts shocked ones for totals. With x (condensed, 2 components), b (backsolved, 1)
  // and w (condensed, 1), w is column 3 of shenv but result 4.
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    const char st = t::vcstat(v);
    if (st != 'c' && st != 'b') continue;
    const std::int32_t n = t::ncp(v);
    if (st == 'c') {
      ++kc;
      const char tp = kc <= f1::numcvc ? f1::cvctp(kc) : ' ';
      for (std::int32_t k = 1; k <= n; ++k) {
        if (f5::shenv(col + k, 1) != 's') continue;
        // Counted before the type test below, because a skipped component still uses up its entry
        // in totals.
        if (++kshk > tshock) sim_stops::stop(kRname, errmes, "E-More shocked columns than shocks");
        const double total = totals[static_cast<std::size_t>(kshk - 1)];
        // Shocks of other types are split over no passes: only their whole
        // can be checked.
        if (tp != 'c' && tp != 'p' && share != 1.0) continue;
        // Half of a 21 per cent change is 10, since 1.1 times 1.1 is 1.21, while half of an
        // ordinary change of 6 is 3.
        const double want = shock_steps::share_of(tp, total, share);
        if (pos + k > f5::tbcol) sim_stops::stop(kRname, errmes, "E-TBCOL too small for the variables' components");
        const double got = res[static_cast<std::size_t>(pos + k - 1)];
        if (agrees(got, want)) continue;
        ++bad;
        kx_output::kx_to_out_1(
            't', 0,
            " %%WARNING. Shocked component " +
                component_name(kc, k, f1::numcvc, f1::cvcnam, f1::cvcnin, f1::dcvcsn, f1::cvcstn, errmes) +
                " has result " + double_text(got) + " instead of its shock " + double_text(want) + ".");
      }
      col += n;
    }
    pos += n;
  }
  // Shocks are paired with columns by position alone, so a differing count puts every pairing
  // above in doubt.
  if (kshk != tshock) sim_stops::stop(kRname, errmes, "E-Shocked columns and shocks differ in number");
  if (bad > 0) {
    kx_output::kx_to_out_1('t', 0,
                           "    (" + std::to_string(bad) + " shocked components did not receive their shocks (" +
                               std::string(w) + ").)");
    termination::kxwrn("in", bad, "accuracy");
  }
}

void ngcrmv(std::int32_t ksint, std::int32_t tbcol, std::int32_t dimmv, rt::farray_view<float, 1> mvmaxp,
            rt::farray_view<float, 1> mvmaxc, rt::farray_view<float, 1> mvmeap, rt::farray_view<float, 1> mvmeac,
            rt::farray_view<std::int32_t, 1> mvsint, std::int32_t numbvc, rt::farray_view<std::int32_t, 1> bvcncp,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCRMV";
  kx_callinfo::scope ci(kRname);
  if (tbcol > dimmv) sim_stops::stop(kRname, errmes, "E-DIMMV smaller than TBCOL");
  // A rate of change ten times its earlier average (and not tiny) means the
  // path bends sharply there: too few steps, or no solution nearby.
  constexpr double kJump = 10.0, kTiny = 1e-3;
  std::int32_t i = 0;
  for (std::int32_t kb = 1; kb <= numbvc; ++kb) {
    for (std::int32_t c = 1; c <= bvcncp(kb); ++c) {
      if (++i > tbcol) sim_stops::stop(kRname, errmes, "E-TBCOL too small for the variables' components");
      const double now = mvmeac(i), before = mvmeap(i);
      // The difference must exceed ten times the earlier average, with 0.001 as the least average
      // used: going from 2 to 25 is reported, from 2 to 20 is not. A fall to zero does not pass,
      // since the difference is then no larger than the average itself.
      if (ksint > 1 && std::abs(now - before) > kJump * std::max(std::abs(before), kTiny) && std::abs(now) > kTiny) {
        // A later jump overwrites an earlier one; a component without a jump keeps the value it
        // had.
        mvsint(i) = ksint;
        kx_output::kx_to_out_1('t', 0,
                               " %%Convergence problem with " +
                                   component_name(kb, c, numbvc, fvinc1::bvcnam, fvinc1::bvcnin, fvinc1::dbvcsn,
                                                  fvinc1::bvcstn, errmes) +
                                   ".");
      }
      // The earlier subintervals' average and largest, this one included.
      const double k = ksint > 1 ? ksint : 1;
      // Updated after the test so that the current rate does not soften its own comparison. An
      // average of 2 over two subintervals and a rate of 5 in the third give 2 + 3/3 = 3. The
      // first subinterval replaces whatever the arrays held.
      mvmeap(i) = static_cast<float>(ksint > 1 ? before + (now - before) / k : now);
      mvmaxp(i) = ksint > 1 ? std::max(mvmaxp(i), mvmaxc(i)) : mvmaxc(i);
    }
  }
}
