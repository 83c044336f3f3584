#include "solver/steps/shock_steps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/model/solution_method.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/sim_stops.h"

namespace {

bool failed(rt::text_ref errmes) { return errmes.view().starts_with("E"); }


// Spreads the shock list over the columns of the condensed system: the
// shocked columns (status "s" in the cumulative column) take the shocks in
// order, every other column 0.
void spread(std::string_view rname, std::int32_t totcol, rt::farray_view<char, 2> shenv, std::int32_t tshock,
            const float* shk, rt::farray_view<float, 1> x, rt::text_ref errmes) {
  std::int32_t k = 0;
  for (std::int32_t c = 1; c <= totcol; ++c) {
    if (shenv(c, 1) == 's') {
      if (++k > tshock) sim_stops::stop(rname, errmes, "E-More shocked columns than shocks");
      x(c) = shk[k - 1];
    } else {
      x(c) = 0.0F;
    }
  }
  tsteqi(k, tshock, "E 1 200", errmes);
}

// Names the Command file's statements that shock variable `name` (the
// shock statements of every kind whose variable is `name`, any case), each
// with its file and line: the values a pass refuses are the sum of what
// they gave.
void say_shock_statements(std::string_view name) {
  static constexpr std::string_view kKinds[] = {"shock",  "ashock",         "tshock",          "final_level",
                                                "change", "percent_change", "tfinal_level",    "achange",
                                                "tchange", "apercent_change", "tpercent_change"};
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (std::int32_t k = 1; k <= kxcm::ncm; ++k) {
    const std::string_view text = cm_statement_text(k, kxcm::cmch, kxcm::cmst, kxcm::cmen);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) continue;
    const std::string_view kind = text.substr(0, blank);
    if (std::none_of(std::begin(kKinds), std::end(kKinds), [&](std::string_view x) { return same(x, kind); }))
      continue;
    std::string_view rest = text.substr(blank + 1);
    const std::size_t end = rest.find_first_of(" (=");
    if (same(rest.substr(0, end), name)) cm_say_statement_place(k, "The shock statement");
  }
}

}  // namespace

void ngnwsh(std::string_view action, std::int32_t numcvc, rt::text_array_view cvcnam,
            rt::farray_view<std::int32_t, 1> shcmp, std::int32_t /*mmshk*/, std::int32_t tshock,
            rt::farray_view<float, 1> shock, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGNWSH";
  kx_callinfo::scope ci(kRname);
  bool found = false;
  std::int32_t kn = 0;
  gicfd("$del_Newton", numcvc, cvcnam, 1, numcvc, found, kn, errmes);
  if (!found) sim_stops::stop(kRname, errmes, "E-Newton variable not found");
  std::int32_t nbef = 0;
  for (std::int32_t k = 1; k < kn; ++k) nbef += shcmp(k);
  if (nbef >= tshock) sim_stops::stop(kRname, errmes, "E-NBEF problem");
  const std::string_view a = rt::trim(action);
  if (a == "add") {
    shock(nbef + 1) = 1.0F;
  } else if (a == "only") {
    for (std::int32_t i = 1; i <= tshock; ++i) shock(i) = 0.0F;
    shock(nbef + 1) = 1.0F;
  } else {
    sim_stops::stop(kRname, errmes, "E-Unexpected ACTION");
  }
}

void ngfssb(std::int32_t /*mmshk*/, std::int32_t tshock, rt::farray_view<float, 1> shock, std::int32_t /*mmnrow*/,
            std::int32_t totrow, rt::farray_view<float, 1> endsol, std::int32_t /*mmncol*/, std::int32_t totcol,
            rt::farray_view<float, 1> fulsol, std::int32_t /*mmsbt*/, std::int32_t /*nsubto*/, std::int32_t ksubto,
            rt::farray_view<char, 2> shenv, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGFSSB";
  kx_callinfo::scope ci(kRname);
  for (std::int32_t i = 1; i <= totcol; ++i) fulsol(i) = 0.0F;
  std::int32_t kend = 0, kshk = 0;
  for (std::int32_t i = 1; i <= totcol; ++i) {
    const char st = shenv(i, 1);
    if (st == 'n') {
      // Counted first: a column beyond the solved rows is caught by the
      // count check below, not read.
      if (++kend <= totrow) fulsol(i) = endsol(kend);
    } else if (st == 's') {
      if (++kshk <= tshock && shenv(i, ksubto) == 's') fulsol(i) = shock(kshk);
    }
  }
  tsteqi(kend, totrow, "E 1 360", errmes);
  tsteqi(kshk, tshock, "E 2 360", errmes);
}

void ngpshk(std::int32_t /*axtun*/, std::int32_t kstep, std::int32_t /*kstepa*/, std::int32_t nstep,
            std::int32_t /*ksint*/, std::int32_t nsint, std::int32_t numcvc, rt::farray_view<std::int32_t, 1> shcmp,
            rt::farray_view<char, 1> cvctp, std::int32_t /*mmshk*/, std::int32_t tshock,
            rt::farray_view<float, 1> shock, std::int32_t /*nmstsl*/, rt::farray_view<std::int32_t, 1> /*mstsl*/,
            std::int32_t /*kmstsl*/, std::string_view method, rt::text_array_view cvcnam, bool autacc,
            double /*sidone*/, double silen, std::int32_t /*mmdebg*/, rt::farray_view<std::int32_t, 1> /*debg*/,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPSHK";
  kx_callinfo::scope ci(kRname);
  const solution_method::kind rule = solution_method::of(method);
  const std::int32_t npass = solution_method::passes(rule, nstep);
  if (nstep < 1 || kstep < 1 || kstep > npass) {
    sim_stops::stop(kRname, errmes, "E-Unexpected KSTEP " + std::to_string(kstep) + " of " + std::to_string(npass));
  }
  // The share of the whole shock that this subinterval carries: its length
  // under automatic accuracy, else an equal part.
  const double share = autacc ? silen : 1.0 / static_cast<double>(nsint < 1 ? 1 : nsint);
  if (!(share > 0.0) || share > 1.0 + 1e-9) sim_stops::stop(kRname, errmes, "E-Unexpected subinterval length");
  const bool whole = npass == 1 && share == 1.0;
  const bool last_gragg = rule == solution_method::kind::gragg && kstep == npass;

  std::int32_t pos = 0;
  for (std::int32_t v = 1; v <= numcvc; ++v) {
    const std::int32_t n = shcmp(v);
    if (n <= 0) continue;
    if (pos + n > tshock) sim_stops::stop(kRname, errmes, "E-SHCMP,TSHOCK problem");
    const char tp = cvctp(v);
    if (whole) {
      // One pass over the whole simulation: the totals are the pass's shocks.
      pos += n;
      continue;
    }
    if (tp != 'c' && tp != 'p') {
      sim_stops::stop(kRname, errmes,
                      "E-Shocked variable " + std::string(rt::trim(cvcnam(v).view())) + " has type '" +
                          std::string(1, tp) + "'; only a change or a percentage change can be split over steps",
                      termination::user_err_id);
    }
    for (std::int32_t k = pos + 1; k <= pos + n; ++k) {
      const double total = shock(k);
      double s = 0.0;
      if (tp == 'c') {
        // A straight line: every recurrence moves by the same amount.
        s = total * share / static_cast<double>(nstep);
      } else {
        // Geometric: the levels grow by g each step, so every recurrence,
        // written in levels, lands exactly on 1 + total/100.
        const double base = 1.0 + total / 100.0;
        if (!(base > 0.0)) {
          say_shock_statements(rt::trim(cvcnam(v).view()));
          sim_stops::stop(kRname, errmes,
                          "E-Percentage-change shock of -100 or less to variable " +
                              std::string(rt::trim(cvcnam(v).view())) + " cannot be split over steps",
                          termination::user_err_id);
        }
        const double g = std::pow(base, share / static_cast<double>(nstep));
        if (!solution_method::two_step(rule) || kstep == 1) {
          s = 100.0 * (g - 1.0);
        } else if (last_gragg) {
          s = 100.0 * (1.0 - 1.0 / g);
        } else {
          s = 100.0 * (g - 1.0 / g) / 2.0;
        }
      }
      shock(k) = static_cast<float>(s);
    }
    pos += n;
  }
  if (pos != tshock) sim_stops::stop(kRname, errmes, "E-SHCMP,TSHOCK problem");
}

namespace {

// The right-hand sides that the submatrix phase of a pass adds its shock
// terms into start from zero: those of the current solution (the cumulative
// column and the subtotals) and, at the run's first pass, the first-step
// right-hand sides of solutions 2 and 3.
void clear_shock_side(std::int32_t totrow, bool first_pass, std::int32_t nmstsl) {
  auto& cum = fvinc5::cumcol;
  const std::int64_t rows = std::min<std::int64_t>(totrow, cum.extent(1));
  const std::int64_t cols = std::min<std::int64_t>(fvinc5::nsubto + 1, cum.extent(2));
  for (std::int64_t j = 1; j <= cols; ++j)
    for (std::int64_t r = 1; r <= rows; ++r) cum(r, j) = 0.0F;
  if (!first_pass) return;
  auto& ms = fvinc5::mstsol;
  const std::int64_t mrows = std::min<std::int64_t>(totrow, ms.extent(1));
  const std::int64_t mcols = std::min<std::int64_t>(fvinc5::nsubto + 1, ms.extent(2));
  for (std::int64_t m = 2; m <= std::min<std::int64_t>(nmstsl, ms.extent(3)); ++m)
    for (std::int64_t j = 1; j <= mcols; ++j)
      for (std::int64_t r = 1; r <= mrows; ++r) ms(r, j, m) = 0.0F;
}

}  // namespace

void ngprs(std::int32_t totrow, std::int32_t totcol, std::int32_t swkun, std::int32_t axtun, std::int32_t kstep,
           std::int32_t kstepa, std::int32_t nstep, std::int32_t ksint, std::int32_t nsint, std::int32_t nmstsl,
           rt::farray_view<std::int32_t, 1> mstsl, std::int32_t kmstsl, std::string_view method, std::int32_t numcvc,
           rt::text_array_view cvcnam, rt::farray_view<std::int32_t, 1> shcmp, rt::farray_view<char, 1> cvctp,
           std::int32_t mmshk, std::int32_t& tshock, rt::farray_view<float, 1> shock, std::int32_t mmncol,
           rt::farray_view<char, 2> shenv, rt::farray_view<float, 1> xshock, rt::farray_view<float, 1> xshoc2,
           rt::farray_view<float, 1> xshoc3, bool autacc, double sidone, double silen, std::int32_t mmdebg,
           rt::farray_view<std::int32_t, 1> debg, char newtan, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPRS";
  kx_callinfo::scope ci(kRname);
  tstlei(totcol, mmncol, "E 1 100", errmes);
  shock_steps::read_totals(kRname, swkun, mmshk, shock, tshock, errmes);
  if (failed(errmes)) return;
  const std::vector<float> totals(shock.data(), shock.data() + tshock);

  // The pass's own shocks, with the Newton correction when it carries one.
  auto partition = [&](std::int32_t ks, std::int32_t ka, std::int32_t ns, std::int32_t m, rt::farray_view<float, 1> s) {
    if (newtan != 'n') {
      ngpshk(axtun, ks, ka, ns, ksint, nsint, numcvc, shcmp, cvctp, mmshk, tshock, s, nmstsl, mstsl, m, method, cvcnam,
             autacc, sidone, silen, mmdebg, debg, errmes);
    }
    if (newtan == 'c') ngnwsh("add", numcvc, cvcnam, shcmp, mmshk, tshock, s, errmes);
    if (newtan == 'n') ngnwsh("only", numcvc, cvcnam, shcmp, mmshk, tshock, s, errmes);
  };
  partition(kstep, kstepa, nstep, kmstsl, shock);
  spread(kRname, totcol, shenv, tshock, shock.data(), xshock, errmes);
  clear_shock_side(totrow, kstep == 1 && kmstsl == 1, nmstsl);

  // The first pass of the run solves the first pass of every multi-step
  // solution at once: their shocks differ by their step counts only.
  if (kstep == 1 && kmstsl == 1) {
    for (std::int32_t m = 2; m <= nmstsl && m <= 3; ++m) {
      std::vector<float> s = totals;
      rt::farray_view<float, 1> sv(s.data(), static_cast<std::int64_t>(s.size()));
      partition(1, 1, mstsl(m), m, sv);
      spread(kRname, totcol, shenv, tshock, s.data(), m == 2 ? xshoc2 : xshoc3, errmes);
    }
    if (ksint == 1) shock_steps::mark_needed_submatrices(numcvc, shcmp);
  }
}

namespace shock_steps {

void mark_needed_submatrices(std::int32_t numcvc, rt::farray_view<std::int32_t, 1> shcmp) {
  if (nbngcom1::smnd.size() < nbngcom1::numvc) return;
  std::int32_t kc = 0;
  for (std::int32_t v = 1; v <= nbngcom1::numvc; ++v) {
    char flag = 'n';
    if (nbngcom1::vcstat(v) == 'c' && ++kc <= numcvc) {
      const bool endo = fvinc1::endcmp.size() >= kc && fvinc1::endcmp(kc) > 0;
      if (endo || (shcmp.size() >= kc && shcmp(kc) > 0)) flag = 'y';
    }
    nbngcom1::smnd(v) = flag;
  }
}

void read_totals(std::string_view rname, std::int32_t swkun, std::int32_t mmshk, rt::farray_view<float, 1> shock,
                 std::int32_t& tshock, rt::text_ref errmes) {
  if (auto st = rt::rewind_unit(swkun); !st.ok()) {
    errmes = "E-Error rewinding the shock work file";
    termination::error_stop(rname, errmes.view(), termination::read_err_id, st.code, swkun);
    return;
  }
  rt::ftext<4> tempch, tfilpb;
  posfil(swkun, cplog1.cpdoac ? "SHCI" : "SHOC", tempch.ref(), errmes);
  if (failed(errmes)) return;
  // The capacity named is what the caller's array really holds, so that a
  // damaged count on the file cannot write past it.
  if (shock.size() < mmshk) sim_stops::stop(rname, errmes, "E-SHOCK smaller than MMSHK");
  std::int32_t n = 0;
  r1r1bd(swkun, mmshk, "MMSHK", std::span<float>(shock.data(), static_cast<std::size_t>(mmshk)), 1, n, "    ",
         tfilpb.ref(), errmes);
  if (failed(errmes)) return;
  tshock = n;
}

double share_of(char tp, double total, double share) {
  if (tp == 'p') return 100.0 * (std::pow(1.0 + total / 100.0, share) - 1.0);
  return total * share;
}

}  // namespace shock_steps
