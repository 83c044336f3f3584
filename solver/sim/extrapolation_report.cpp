/*
 * Measures how well three solutions of different step counts agree and reports it component by
 * component. ngnfa counts the figures two numbers share; judge applies it to the solutions and
 * their extrapolations and chooses a verdict from 1 to 18; ngtds adds the figures of the level
 * behind a percentage change. ngexsl walks the variables with running positions into the solution
 * and list arrays, judges the selected components, writes their lines to the XAC file and leaves
 * counts and short codes in the accuracy marks. ngexsl_combine merges verdicts from successive
 * subintervals.
 */
#include "solver/sim/extrapolation_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/warning_count.h"
#include "solver/model/component_names.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_accuracy.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/model/solution_method.h"
#include "solver/model/convergence_summary.h"
#include "solver/base/named_settings.h"
#include "solver/sim/extrapolation_rules.h"

namespace {

// Verdicts 14 to 18 are 9 to 13 shifted by 5 for solutions that do not move in one direction,
// which makes 18 the highest.
constexpr std::int32_t kVerdicts = 18;
constexpr std::int32_t kFigures = 20;

// 10**k in single precision as an integer power is formed: by squaring.
float ipow10(std::int32_t k) {
  // Each pass uses one binary digit of k: for 5, binary 101, p takes 10, x grows to 100 and 10000,
  // and p ends at 100000. The last squaring is skipped, as its result would not be used and could
  // overflow.
  if (k < 0) return 1.0f / ipow10(-k);
  float p = 1.0f, x = 10.0f;
  for (std::uint32_t u = static_cast<std::uint32_t>(k); u != 0; u >>= 1) {
    if (u & 1u) p *= x;
    if (u > 1) x *= x;
  }
  return p;
}

// A debug number beyond the end of the table counts as switched off.
bool debug_on(const multistep_results& r, std::int32_t n) { return r.debg.size() >= n && r.debg(n) != 0; }

}  // namespace

// Finds how many figures val1 and val2 share, from 0 to machf, by scaling both size and difference
// until the size lies in [1, 10). The second value is the reference, so swapping the arguments can
// change the answer: 3 against 1 leaves at once with 0, while 1 against 3 goes on to the scaling.
void ngnfa(float val1, float val2, std::int32_t machf, std::int32_t& nfig, rt::text_ref errmes) {
  const float a = val1, b = val2;
  const std::int32_t p = machf;
  if (a == b) {
    nfig = p;
    return;
  }
  // A zero reference falls back on the size of the other value. As equal values have left already,
  // r cannot be zero here, which the scaling loop relies on.
  float r = b != 0.0f ? std::fabs(b) : std::fabs(a);
  float d = std::fabs(b - a);
  if (d > r) {
    nfig = 0;
    return;
  }
  // The difference is within half a unit of figure p relative to r: for r of 200 and p of 6 the
  // limit is 0.0001.
  if (d <= 0.5f * r * ipow10(-p)) {
    nfig = p;
    return;
  }
  // Scale r into [1, 10) and d alike.
  std::int32_t k = 0;
  // The bound on k ends the loop for an infinite r, which division by ten never brings down.
  while (r >= 10.0f && k < 1000) {
    r /= 10.0f;
    ++k;
  }
  if (r >= 10.0f) {
    // r is infinite: the difference overflowed.
    nfig = 0;
    // errmes also serves as the mark that the warning was given: as long as it begins with this
    // text, the warning is neither counted nor printed again.
    if (!errmes.view().starts_with("W-Implied floating point")) {
      termination::kxwrn("in", 1);
      kx_output::kx_to_out_1('t', 0, R"(\\n %%Warning. Implied floating point overflow detected while extrapolating.)");
      errmes = "W-Implied floating point overflow detected in routineNGNFA ";
    }
    return;
  }
  if (k > 0) {
    if (k <= 20) {
      d *= ipow10(-k);
    } else {
      for (std::int32_t i = 0; i < k; ++i) d /= 10.0f;
    }
  } else {
    // The negated comparison also lets a NaN in, which then runs to the bound of 1000 and is
    // picked out by the test after the loop.
    while (!(r >= 1.0f) && k < 1000) {
      r *= 10.0f;
      ++k;
    }
    if (!(r >= 1.0f)) {
      // r is not a number.
      if (b == 0.0f) {
        nfig = p;
        return;
      }
      float x = std::fabs(a);
      for (std::int32_t i = 0; i < 1000 && !(x >= 1.0f); ++i) x *= 10.0f;
      nfig = x >= 1.0f ? 0 : p;
      return;
    }
    // Up to 20 the power of ten is applied in one go. For the tiniest r, k can reach 45, and
    // 10**45 does not fit in a float, so larger scalings go step by step.
    if (k <= 20) {
      d *= ipow10(k);
    } else {
      for (std::int32_t i = 0; i < k; ++i) d *= 10.0f;
    }
  }
  nfig = 0;
  // The largest j that still fits wins, hence the count downwards. For 2.001 against 2.0012 the
  // difference is about 0.0002, which is below 0.0005 but not below 0.00005, so nfig is 4.
  for (std::int32_t j = p; j >= 0; --j) {
    if (d < 5.0f * ipow10(-j)) {
      nfig = j;
      break;
    }
  }
}

namespace {

// The verdict of three solutions, and the figures the two extrapolations
// that use the last solution agree to.
struct judged {
  // Verdicts are counted from 1, so callers subtract 1 for an array index; nfig can be -1 when the
  // values are too small for figures to mean anything.
  std::int32_t verdict = 0;
  std::int32_t nfig = 0;
};

// Compares the last two solutions with each other, and the extrapolations from solutions 1-2, 2-3
// and 1-2-3 among themselves. The verdict is then the first test in the chain that holds, so the
// order of the tests is part of the result.
judged judge(const tds_method& how, std::array<float, 3> s, std::int32_t machf, std::int32_t reqf,
             rt::text_ref errmes) {
  const auto ext = [&](const extrapolation::rule& r, std::initializer_list<int> which) {
    std::array<double, 3> v{};
    std::size_t m = 0;
    for (int i : which) v[m++] = s[static_cast<std::size_t>(i)];
    return static_cast<float>(r.at_zero(std::span(v.data(), m)));
  };
  const float e12 = ext(how.e12, {0, 1}), e23 = ext(how.e23, {1, 2}), e123 = ext(how.e123, {0, 1, 2});
  for (float v : {s[0], s[1], s[2], e12, e23, e123}) {
    // A NaN would fail the comparisons below and slip through to some ordinary verdict, so it ends
    // the run before any figures are counted.
    if (std::isnan(v)) model_stops::stop("NGTDS", errmes, "E-Arithmetic problems in NGNFA", termination::prog_err_id);
  }
  std::int32_t nlast = 0, nx = 0, n1 = 0, n2 = 0;
  ngnfa(s[1], s[2], machf, nlast, errmes);
  ngnfa(e23, e123, machf, nx, errmes);
  ngnfa(e12, e23, machf, n1, errmes);
  ngnfa(e12, e123, machf, n2, errmes);
  // The least agreement between any two of the three extrapolations; verdicts 3 and 4 ask for this
  // stricter count, 7 and 8 just for nx.
  const std::int32_t nxall = std::min({nx, n1, n2});

  judged j;
  // Full agreement of the last two solutions overrides the extrapolations, which can magnify
  // rounding noise.
  j.nfig = nlast >= machf ? machf : nx;
  const float mag = std::max({std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2]), std::fabs(e123)});
  // Agreement that counts as good when no figures are required.
  const std::int32_t good = reqf > 0 ? reqf : std::max(machf - 2, 1);
  // A step without change makes the product zero and counts as monotonic. The subtraction is done
  // in double so that close floats keep their difference.
  const double d1 = static_cast<double>(s[1]) - s[0], d2 = static_cast<double>(s[2]) - s[1];
  const bool monotonic = d1 * d2 >= 0.0;
  const double expected = how.expected;
  // With no first difference the ratio cannot be formed: 0 if the second is zero as well,
  // otherwise 2, which counts as not shrinking.
  const double ratio = d1 != 0.0 ? std::fabs(d2 / d1) : (d2 == 0.0 ? 0.0 : 2.0);
  const bool shrinking = ratio < 1.0;

  if (nlast >= machf) {
    j.verdict = 1;
  } else if (reqf > 0 && nlast >= reqf) {
    j.verdict = 2;
  } else if (nxall >= machf) {
    j.verdict = 3;
  } else if (reqf > 0 && nxall >= reqf) {
    j.verdict = 4;
  } else if (mag <= ipow10(-machf)) {
    // With machf 6, values up to 0.000001 in size get verdict 5 and those up to 0.00001 get 6,
    // whatever their figures.
    j.verdict = 5;
  } else if (mag <= ipow10(-(machf - 1))) {
    j.verdict = 6;
  } else if (monotonic && shrinking && nx >= good) {
    j.verdict = 7;
  } else if (monotonic && shrinking && nx >= good - 1) {
    j.verdict = 8;
  } else {
    // What is left is sorted by closeness, smallness and shrinking. With machf 6, no required
    // figures and 2, 4 and 6 Euler steps, the values 1, 1.5 and 1.3 have a ratio of 0.4 against a
    // limit of 2/3, which gives 11, and 16 because they turn back.
    const bool close = nlast >= good - 1;
    const bool near_zero = mag <= ipow10(-good);
    std::int32_t v;
    if (close) {
      v = 9;
    } else if (near_zero) {
      v = 10;
    } else if (ratio <= 2.0 * expected) {
      v = 11;
    } else if (shrinking) {
      v = 12;
    } else {
      v = 13;
    }
    j.verdict = monotonic ? v : v + 5;
  }
  // Replaces the count found earlier, so that callers can leave out figures for values this close
  // to zero.
  if (j.verdict == 5 || j.verdict == 6) j.nfig = -1;
  return j;
}

}  // namespace

// Forms once what depends on the method and the step counts, so that it can be reused for any
// number of components. Anything but three solutions stops the run, since the verdicts compare two
// overlapping pairs.
tds_method::tds_method(std::int32_t dmstsl, std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl,
                       std::string_view method, rt::text_ref errmes) {
  if (nmstsl != 3 || dmstsl < 3 || mstsl.size() < 3) {
    model_stops::stop("NGTDS", errmes, "E-Not implemented", termination::prog_err_id);
  }
  // The step counts must be stored first, because the three rules below are built from parts of
  // this array.
  steps = {mstsl(1), mstsl(2), mstsl(3)};
  e12 = extrapolation::rule(method, std::span(steps.data(), 2));
  e23 = extrapolation::rule(method, std::span(steps.data() + 1, 2));
  e123 = extrapolation::rule(method, steps);
  // How much the differences should shrink if the error goes as the
  // method's power of the step length.
  const auto x = [&](std::int32_t n) { return solution_method::extrapolation_abscissa(method, n); };
  // If the abscissa is 1/n, steps 2, 4 and 6 give 1/2, 1/4 and 1/6, and the expected shrinkage is
  // (1/12) / (1/4) = 1/3.
  const double x1 = x(steps[0]), x2 = x(steps[1]), x3 = x(steps[2]);
  expected = x2 != x1 ? std::fabs((x3 - x2) / (x2 - x1)) : 1.0;
}

namespace {

// The verdict comes from the values as given; for a percentage change the figures are counted a
// second time on the levels.
void judge_component(const tds_method& how, float sol1, float sol2, float sol3, std::int32_t machf,
                     std::int32_t reqf, std::int32_t& verdict, std::int32_t& nfig, char vctype, std::int32_t& lnfig,
                     rt::text_ref errmes) {
  const judged j = judge(how, {sol1, sol2, sol3}, machf, reqf, errmes);
  verdict = j.verdict;
  nfig = j.nfig;
  lnfig = nfig;
  // Small percentages can differ much while their levels agree: 0.01 against 0.02 shares no
  // figures, but 1.0001 against 1.0002 shares 4.
  if (vctype == 'p') {
    // The levels value behind a percentage change: 1 + x/100.
    const auto lev = [](float v) { return 1.0f + v / 100.0f; };
    std::array<float, 3> l{lev(sol1), lev(sol2), lev(sol3)};
    std::array<double, 3> v{sol1, sol2, sol3};
    std::int32_t nl = 0, nx = 0;
    ngnfa(l[1], l[2], machf, nl, errmes);
    std::array<double, 2> v23{v[1], v[2]};
    // The percentages are extrapolated first and converted afterwards, so that the levels rest on
    // the same extrapolated results as the verdict.
    const float e23 = lev(static_cast<float>(how.e23.at_zero(v23)));
    const float e123 = lev(static_cast<float>(how.e123.at_zero(v)));
    ngnfa(e23, e123, machf, nx, errmes);
    lnfig = nl >= machf ? machf : nx;
  }
}

}  // namespace

void ngtds(std::int32_t dmstsl, std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl, float sol1, float sol2,
           float sol3, std::string_view method, std::int32_t machf, std::int32_t reqf, std::int32_t& verdict,
           std::int32_t& nfig, char vctype, std::int32_t& lnfig, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGTDS");
  // This form builds the rules anew at each call; a loop over many components does better with the
  // overload that takes a finished tds_method.
  judge_component(tds_method(dmstsl, nmstsl, mstsl, method, errmes), sol1, sol2, sol3, machf, reqf, verdict, nfig,
                  vctype, lnfig, errmes);
}

void ngtds(const tds_method& how, float sol1, float sol2, float sol3, std::int32_t machf, std::int32_t reqf,
           std::int32_t& verdict, std::int32_t& nfig, char vctype, std::int32_t& lnfig, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGTDS");
  judge_component(how, sol1, sol2, sol3, machf, reqf, verdict, nfig, vctype, lnfig, errmes);
}

namespace {

constexpr char kExsl[] = "NGEXSL";

[[noreturn]] void exsl_stop(std::string_view message, rt::text_ref errmes) {
  model_stops::stop(kExsl, errmes, message, termination::prog_err_id);
}

// Lines to the XAC file; a failed write stops the run naming the unit.
struct xac_file {
  std::int32_t unit;
  rt::text_ref errmes;
  void line(std::string_view text) const {
    // The status is tested per line, so a failure stops the run at the first line that could not
    // be written.
    if (const rt::io_status st = rt::write_line(unit, text); !st.ok()) {
      termination::fatal_stop(kExsl, errmes.view(), termination::write_err_id, st.code, unit);
    }
  }
};

// Stores a number in one character. Above 9 it runs on through the character table, so 18 becomes
// 'B'; undigit is the exact inverse.
char digit(std::int32_t n) { return static_cast<char>('0' + n); }
std::int32_t undigit(char c) { return static_cast<std::int32_t>(c) - '0'; }

std::string field(std::string_view s, std::size_t n) {
  std::string t(s.substr(0, std::min(n, s.size())));
  t.resize(n, ' ');
  return t;
}

std::string_view trimmed1(std::string_view s) { return s.substr(0, rt::len_trim1(s)); }

// The name of component cmpno (0: the variable) of backsolved variable bvcno.
void component_name(const multistep_results& r, std::int32_t bvcno, std::int32_t cmpno, rt::text_ref name,
                    std::int32_t& lname, rt::text_ref errmes) {
  // Without a naming function the variable's own name is given for each component, and cmpno has
  // no effect.
  if (r.component_name != nullptr) {
    r.component_name(bvcno, cmpno, name, lname, errmes);
    return;
  }
  const std::string_view n = rt::trim(r.bvcnam(bvcno).view());
  name = n;
  lname = static_cast<std::int32_t>(n.size());
}

}  // namespace

// The larger number normally wins, as higher verdicts are mostly worse, and the order of the
// arguments does not matter. The exceptions keep a mixed history from being called too good or too
// bad: 3 with 5 gives 7, 7 with 9 gives 8, and 9 with 15 gives 14.
std::int32_t ngexsl_combine(std::int32_t x, std::int32_t y) {
  const std::int32_t a = std::min(x, y), b = std::max(x, y);
  if (a == b) return a;
  if (a >= 1 && a <= 8 && (b == 9 || b == 14 || b == 15)) return 8;
  if ((a == 3 || a == 4) && b == 5) return 7;
  if ((a == 3 || a == 4) && b == 6) return 8;
  if (a == 9 && b == 10) return 9;
  if (a == 9 && b == 15) return 14;
  if (a == 14 && b == 15) return 14;
  return b;
}

// Entry for callers that hold the solutions as separate arguments. It fills a results object from
// the run's tables, puts the given solutions in their place and passes on to the overload below.
void ngexsl(std::int32_t slxun, bool slxop, std::int32_t dmstsl, std::int32_t nmstsl,
            rt::farray_view<std::int32_t, 1> mstsl, std::int32_t mmncol, rt::farray_view<float, 3> mstsol,
            rt::farray_view<float, 1> extsol, rt::farray_view<std::int32_t, 1> slxcmp, std::int32_t dslxlst,
            std::int32_t tsxlst, rt::farray_view<std::int32_t, 1> slxlst, std::int32_t mmlist,
            rt::farray_view<std::int32_t, 1> shlst, std::int32_t tshlst, std::int32_t /*swkun*/, std::int32_t ksint,
            std::int32_t nsint, std::int32_t mmres, std::span<std::int32_t> vsum, std::int32_t mmfig,
            std::span<std::int32_t> vnpfig, bool autacc, std::int32_t dimmv, rt::text_array_view mvxtpc,
            std::int32_t /*mmsbt*/, std::int32_t /*nsubto*/, std::int32_t ksubto, std::int32_t dvnfga,
            rt::text_array_view vnfga, rt::text_ref errmes) {
  {
    kx_callinfo::scope ci(kExsl);
    if (mmres != kVerdicts || mmfig != kFigures) exsl_stop("E-LMMRES,LMMFIG problem", errmes);
    if (fvinc1::scshm) exsl_stop("E-SCSHM should not be true", errmes);
  }
  // The figures required stay clamped where the run keeps them.
  std::int32_t machf = 6;
  kxbnf1("machf", machf, errmes);
  // machf is clamped first because it is the upper limit for reqf. Both are written back to the
  // run's settings before the results object is formed from them.
  fvinc1::machf = std::clamp(machf, 0, mmfig);
  fvinc1::reqf = std::clamp(fvinc1::reqf, 0, fvinc1::machf);
  // The run's tables with the solutions given.
  multistep_results r = multistep_results_of_run();
  r.dmstsl = dmstsl;
  r.nmstsl = nmstsl;
  r.mstsl = mstsl;
  r.mstsol = mstsol;
  ngexsl(r,
         {.slxun = slxun, .slxop = slxop, .mmncol = mmncol, .extsol = extsol, .slxcmp = slxcmp, .dslxlst = dslxlst,
          .tsxlst = tsxlst, .slxlst = slxlst, .mmlist = mmlist, .shlst = shlst, .tshlst = tshlst, .ksint = ksint,
          .nsint = nsint, .ksubto = ksubto, .autacc = autacc},
         {.vsum = vsum, .vnpfig = vnpfig, .dimmv = dimmv, .mvxtpc = mvxtpc, .dvnfga = dvnfga, .vnfga = vnfga},
         errmes);
}

// Walks the variables in the order of the solution columns. The component lists are used up in
// step with that walk, so their entries must be ordered by variable and, within one, by component
// number.
void ngexsl(const multistep_results& r, const exsl_column& c, const accuracy_marks& marks, rt::text_ref errmes) {
  const std::int32_t slxun = c.slxun, dmstsl = r.dmstsl, nmstsl = r.nmstsl, mmncol = c.mmncol,
                     dslxlst = c.dslxlst, tsxlst = c.tsxlst, mmlist = c.mmlist, tshlst = c.tshlst, ksint = c.ksint,
                     nsint = c.nsint, ksubto = c.ksubto, dimmv = marks.dimmv, dvnfga = marks.dvnfga;
  const bool slxop = c.slxop, autacc = c.autacc;
  const rt::farray_view<std::int32_t, 1> mstsl = r.mstsl, slxcmp = c.slxcmp, slxlst = c.slxlst, shlst = c.shlst;
  const rt::farray_view<float, 3> mstsol = r.mstsol;
  const rt::farray_view<float, 1> extsol = c.extsol;
  const std::span<std::int32_t> vsum = marks.vsum, vnpfig = marks.vnpfig;
  const rt::text_array_view mvxtpc = marks.mvxtpc, vnfga = marks.vnfga;
  constexpr std::int32_t mmres = kVerdicts, mmfig = kFigures;
  kx_callinfo::scope ci(kExsl);
  // Subtotal columns are left out of the printed details unless debug number 164 is on.
  const bool details = ksubto == 1 || debug_on(r, 164);
  const bool wtf = slxop && details;
  // Two solutions get no verdict, so without lines to write there is nothing to do.
  if (!wtf && nmstsl == 2) return;

  std::int32_t machf = 6;
  kxbnf1("machf", machf, errmes);
  machf = std::clamp(machf, 0, mmfig);
  const std::int32_t reqf = std::clamp<std::int32_t>(r.reqf, 0, machf);
  const char sumch = wtf ? 'b' : 't';
  const std::int32_t sumun = wtf ? slxun : 0;
  const xac_file xac{slxun, errmes};
  const std::string_view method = r.method;
  const bool three = nmstsl == 3;
  const bool debug193 = debug_on(r, 193);

  if (ksint == 1 && wtf) {
    const std::string_view name = solution_method::names_in_reports(solution_method::of(method)).accuracy_heading;
    if (name.empty()) {
      exsl_stop("E-Unexpected method", errmes);
    } else {
      xac.line("  " + std::string(name));
    }
  }

  std::array<std::int32_t, kVerdicts> sum{};
  std::array<std::int32_t, kVerdicts> minf{};
  std::array<std::int32_t, kFigures + 1> npfig{}, lnpfig{};
  std::array<rt::ftext<3>, kVerdicts> code;
  // This call comes before the loop because it also fills code, the short texts that the component
  // lines print. minf gets its starting values after it, ready for the minima.
  if (three && slxop) {
    ngwexs('f', slxun, machf, ksint == 1 && details, false, kVerdicts, sum, minf, code, kFigures, npfig, false,
           lnpfig, false, "v", errmes);
  }
  minf.fill(machf);

  if (wtf) {
    xac.line("");
    if (nsint == 1) {
      xac.line("  ---> EXTRAPOLATION RESULTS.");
    } else {
      xac.line("  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number " + std::to_string(ksint) + ".");
    }
    // Every column is labelled, so that the block of the cumulative column
    // is told from those of the subtotals whatever their number.
    xac.line("");
    if (ksubto == 1) {
      xac.line("        Cumulative results.");
    } else {
      xac.line("        SUBTOTAL number " + std::to_string(ksubto - 1) + ".");
    }
    xac.line("   ");
  }

  // The codes of a component matter when results of several subintervals are combined, or under
  // automatic accuracy; a plain run with one subinterval skips them.
  const bool keep_codes = autacc || nsint > 1;
  std::optional<tds_method> how;  // formed at the first component judged
  // y0 is the number of components in the variables passed so far, so component k stands at y0 +
  // k. listus and shus count the entries used of the two lists.
  std::int32_t y0 = 0, listus = 0, shus = 0, cvno = 0, bvcno = 0, lastlabel = 0;
  const std::int32_t numvc = r.numvc;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const char st = r.vcstat(v);
    if (st != 'c' && st != 'b') continue;
    ++bvcno;
    if (st == 'c') ++cvno;
    const std::int32_t c = r.bvcncp(bvcno);
    const std::int32_t n = slxcmp(bvcno);
    // Shock counts are kept by condensed variable, hence the index cvno and the zero for a
    // backsolved one.
    const std::int32_t nsh = debug193 && st == 'c' ? r.shcomp(cvno) : 0;
    if (n + nsh == 0) {
      // A variable without selected components must still move the position on, or the ones after
      // it would read the wrong solutions.
      y0 += c;
      continue;
    }
    const char vtype = r.bvctp(bvcno);
    if (wtf) {
      rt::ftext<512> name;
      std::int32_t lname = 0;
      component_name(r, bvcno, 0, name.ref(), lname, errmes);
      std::int32_t found = 0;
      // The search goes on from the last label found, which requires the names to appear in the
      // same order in both tables.
      for (std::int32_t w = lastlabel + 1; w <= numvc && found == 0; ++w) {
        if (r.vcnam(w) == r.bvcnam(bvcno)) found = w;
      }
      if (found == 0) exsl_stop("E-Problem finding label", errmes);
      lastlabel = found;
      xac.line("");
      xac.line("  -->  Variable " + std::string(trimmed1(name.view())) + " " +
               std::string(trimmed1(r.vclb(found).view())));
    }
    std::int32_t taken = 0, shtaken = 0;
    for (std::int32_t k = 1; k <= c; ++k) {
      // A count equal to the full size means the whole variable and uses no list entries.
      // Otherwise, with 4 components and entries 2 and 4, the list is compared at its next entry
      // and moves on at k = 2 and k = 4.
      bool retained = n == c;
      if (!retained && n > 0 && taken < n && listus < tsxlst && listus < dslxlst && slxlst(listus + 1) == k) {
        retained = true;
        ++listus;
      }
      if (retained) ++taken;
      bool shocked = false;
      if (nsh > 0) {
        shocked = nsh == c;
        if (!shocked && shtaken < nsh && shus < tshlst && shus < mmlist && shlst(shus + 1) == k) {
          shocked = true;
          ++shus;
        }
        if (shocked) ++shtaken;
      }
      // A component that is shocked but not retained goes on to get a line, yet is kept out of the
      // counts below.
      if (!retained && !shocked) continue;
      const std::int32_t y = y0 + k;
      if (y > mmncol) exsl_stop("E-Component position beyond MMNCOL", errmes);
      std::int32_t verdict = 0, nfig = 0, lnfig = 0;
      if (three) {
        if (!how) how.emplace(dmstsl, nmstsl, mstsl, method, errmes);
        ngtds(*how, mstsol(y, ksubto, 1), mstsol(y, ksubto, 2), mstsol(y, ksubto, 3), machf, reqf, verdict, nfig,
              vtype, lnfig, errmes);
        const auto vi = static_cast<std::size_t>(verdict - 1);
        if (retained) {
          ++sum[vi];
          minf[vi] = std::min(minf[vi], nfig);
          if (nfig >= 0) ++npfig[static_cast<std::size_t>(nfig)];
          // A zero result of a change variable has no figures to count.
          if (lnfig >= 0) ++lnpfig[static_cast<std::size_t>(lnfig)];
        }
        if (ksubto == 1) {
          // Marks the worst case: not monotonic, not shrinking and without a single agreed figure.
          if (verdict == 18 && nfig == 0 && mvxtpc.elem_len() > 0 && keep_codes && y <= dimmv) mvxtpc(y) = "b";
          if (retained && keep_codes && y <= dvnfga) {
            // Six characters hold three pairs, each the state before this subinterval and after
            // it: figures, levels figures, verdict. With machf 6, a first result of 4, 5 and
            // verdict 7 gives "646577"; a second of 5, 4 and verdict 9 gives "445478".
            rt::text_ref stored = vnfga(y);
            std::string cd(stored.view().substr(0, std::min<std::size_t>(6, stored.view().size())));
            cd.resize(6, ' ');
            if (ksint == 1) {
              cd[0] = digit(machf);
              cd[1] = digit(nfig >= 0 ? nfig : machf);
              cd[2] = digit(machf);
              cd[3] = digit(lnfig >= 0 ? lnfig : machf);
              cd[4] = digit(verdict);
              cd[5] = digit(verdict);
            } else {
              // The state after the last subinterval becomes the state before this one, so it must
              // be moved over before the new minimum is formed.
              cd[0] = cd[1];
              cd[2] = cd[3];
              if (nfig >= 0 && nfig < undigit(cd[1])) cd[1] = digit(nfig);
              if (lnfig >= 0 && lnfig < undigit(cd[3])) cd[3] = digit(lnfig);
              cd[4] = cd[5];
              cd[5] = digit(ngexsl_combine(undigit(cd[5]), verdict));
            }
            stored = cd;
          }
        }
      }
      if (!wtf) continue;
      // With fewer than three solutions there is no verdict or figure count, so the line has just
      // the solutions and the extrapolated value.
      if (!three) {
        std::string l;
        for (std::int32_t s = 1; s <= nmstsl; ++s) l += " " + rt::fmt_g(mstsol(y, ksubto, s), 15, 6, 2, 1);
        l += " " + rt::fmt_g(extsol(y), 15, 6, 2, 1);
        xac.line(l);
        continue;
      }
      rt::ftext<512> cname;
      std::int32_t lc = 0;
      component_name(r, bvcno, k, cname.ref(), lc, errmes);
      const std::string_view cn = rt::trim(cname.view());
      std::string l = " ";
      // A long name gets a line of its own, and 25 blanks take its place so that the number
      // columns stay aligned.
      if (cn.size() > 25) {
        xac.line(" " + std::string(cn));
        l += std::string(25, ' ');
      } else {
        l += field(cn, 25);
      }
      for (std::int32_t s = 1; s <= 3; ++s) l += " " + rt::fmt_g(mstsol(y, ksubto, s), 15, 6, 2, 1);
      l += " " + rt::fmt_g(extsol(y), 15, 6, 2, 1);
      l += " " + std::string(code[static_cast<std::size_t>(verdict - 1)].view().substr(0, 3));
      l += verdict == 5 || verdict == 6 ? std::string("  ") : rt::fmt_i(nfig, 2);
      if (vtype == 'p') l += " L" + std::to_string(lnfig);
      xac.line(l);
    }
    y0 += c;
  }
  // Entries left over mean that the list was out of order or did not belong to these variables, so
  // the counts above would not cover what was asked for.
  if (listus != tsxlst) exsl_stop("tsxlst /= listus", errmes);

  if (three && details) {
    const bool form = ksubto == 1 && ksint == 1 && nsint == 1;
    ngwexs(sumch, sumun, machf, false, true, kVerdicts, sum, minf, code, kFigures, npfig, true, lnpfig, form, "v",
           errmes);
    kx_output::kx_to_out_1(sumch, sumun,
                           slxop || autacc ? R"(\\n (The summary above covers the XAC-retained variables.)\\n)"
                                           : R"(\\n (The summary above covers all endogenous variables.)\\n)");
  }
  // The totals are handed back for the cumulative column alone, so that later subtotal columns do
  // not overwrite them.
  if (ksubto == 1 && three) {
    for (std::int32_t i = 0; i < mmres && static_cast<std::size_t>(i) < vsum.size(); ++i) {
      vsum[static_cast<std::size_t>(i)] = sum[static_cast<std::size_t>(i)];
    }
    // No component can have more than machf figures, so the entries above that are left as the
    // caller set them.
    for (std::int32_t f = 0; f <= machf && static_cast<std::size_t>(f) < vnpfig.size(); ++f) {
      vnpfig[static_cast<std::size_t>(f)] = npfig[static_cast<std::size_t>(f)];
    }
  }
}
