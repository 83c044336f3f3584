/*
 * Turns the one to three solutions of a subinterval, each computed with its own number of steps,
 * into a single result, and does the same for the updated data. Both entry points get one weight
 * per solution from the method and the step counts and add the weighted values in double
 * precision. ngpext takes one column per call: column 1 goes from pndsol to endsol, a later one
 * through the ENS and PNS work files, so columns are expected in ascending order. ngextdat walks
 * the coefficients, has sets of three values judged by ngtds and stores the extrapolated values
 * before range-testing them.
 */
#include "solver/sim/extrapolation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/base/model_stops.h"
#include "solver/model/cnd_work_file.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/kx_output.h"
#include "solver/print/header_echo_off.h"
#include "solver/model/ngrdpcu.h"
#include "solver/model/solution_method.h"
#include "solver/model/updated_copies.h"
#include "solver/model/convergence_summary.h"
#include "solver/sim/ngcuv.h"
#include "solver/base/named_settings.h"
#include "solver/sim/auto_accuracy.h"
#include "solver/sim/extrapolation_report.h"



namespace {

constexpr char kPext[] = "NGPEXT";

[[noreturn]] void pext_stop(std::string_view message, rt::text_ref errmes) {
  model_stops::stop(kPext, errmes, message, termination::prog_err_id);
}

// The type ('p' or 'c') of every component position of the
// condensed-plus-backsolved variables.
std::vector<char> position_types(const multistep_results& r, rt::text_ref errmes) {
  // Variables of 2 components typed 'p' and 3 typed 'c' give p p c c c, so position y has its type
  // at index y - 1.
  const std::int32_t tbcol = r.tbcol;
  std::vector<char> t;
  t.reserve(static_cast<std::size_t>(std::max(tbcol, 0)));
  for (std::int32_t i = 1; i <= r.numbvc; ++i) {
    for (std::int32_t k = 1; k <= r.bvcncp(i); ++k) t.push_back(r.bvctp(i));
  }
  // The match with tbcol is what lets ngpext index the types by y - 1 for y up to tbcol without a
  // further check.
  if (static_cast<std::int32_t>(t.size()) != tbcol) pext_stop("E-TBCOL differs from the components of the variables", errmes);
  return t;
}

// Without a retained list the endogenous components are judged: all of a
// backsolved variable, and of a condensed one those of the endogenous list.
// Returns the length of the partial list built in `list`.
std::int32_t endogenous_list(const multistep_results& r, rt::farray<std::int32_t, 1>& cmp,
                             rt::farray<std::int32_t, 1>& list, rt::text_ref errmes) {
  // Three cursors run together: bv counts condensed and backsolved variables, cv the condensed
  // ones alone, and at is how far endlst has been used up.
  const std::int32_t numbvc = r.numbvc;
  std::vector<std::int32_t> entries;
  std::int32_t bv = 0, cv = 0, at = 0;
  // With too few counts in endcmp, a condensed variable keeps its full component count instead of
  // being cut to its endogenous ones.
  const bool known = r.endcmp.size() >= r.numcvc;
  for (std::int32_t v = 1; v <= r.numvc && v <= r.vcstat.size() && bv < numbvc; ++v) {
    const char st = r.vcstat(v);
    if (st != 'c' && st != 'b') continue;
    ++bv;
    const std::int32_t c = r.bvcncp(bv);
    cmp(bv) = c;
    if (st != 'c') continue;
    ++cv;
    if (!known) continue;
    const std::int32_t n = r.endcmp(cv);
    cmp(bv) = n;
    // Only a partly endogenous variable has entries copied. With 4 components of which 2 and 4 are
    // endogenous, cmp is 2 and the list gains 2, 4; with all 4 endogenous, cmp is 4 and nothing is
    // added, which ngexsl reads as the whole variable.
    if (n > 0 && n < c) {
      if (at + n > r.tndlst || r.endlst.size() < at + n) pext_stop("E-Endogenous list shorter than its counts", errmes);
      for (std::int32_t k = 1; k <= n; ++k) entries.push_back(r.endlst(at + k));
    }
    // A wholly endogenous variable takes no room in endlst, so the position must not move past
    // entries that belong to the next variable.
    if (n < c) at += n;
  }
  if (bv != numbvc) {
    // Tables without the variables' statuses: every component.
    for (std::int32_t i = 1; i <= numbvc; ++i) cmp(i) = r.bvcncp(i);
    // The list stays as the caller allocated it: with each count equal to the variable's full
    // size, ngexsl never looks into it.
    return 0;
  }
  // One element is allocated even for an empty list; the returned length, not the size, says how
  // many entries count.
  list.allocate(std::max<std::int64_t>(static_cast<std::int64_t>(entries.size()), 1));
  for (std::size_t k = 0; k < entries.size(); ++k) list(static_cast<std::int64_t>(k) + 1) = entries[k];
  return static_cast<std::int32_t>(entries.size());
}

}  // namespace


// The checks come first, then the start values for the subinterval, the extrapolated column, the
// agreement report, and last the carrying on. The start values must be settled before endsol is
// written, because endsol still holds the end of the subinterval before.
void ngpext(const multistep_results& r, std::int32_t ksubto, std::int32_t tsxlst, bool autacc, bool scshm,
            std::int32_t ksint, std::int32_t nsint, multistep_work_files files, const accuracy_marks& marks,
            rt::text_ref errmes) {
  const std::int32_t dmstsl = r.dmstsl, nmstsl = r.nmstsl, mbncol = r.mbncol, tbcol = r.tbcol, mmsbt = r.mmsbt,
                     nsubto = r.nsubto;
  const rt::farray_view<std::int32_t, 1> mstsl = r.mstsl;
  const rt::farray_view<float, 3> mstsol = r.mstsol;
  const rt::farray_view<float, 1> pndsol = r.pndsol, endsol = r.endsol;
  const std::string_view method = r.method;
  const std::int32_t slxun = files.slxun, pnsun = files.pnsun, ensun = files.ensun;
  const bool slxop = files.slxop;
  bool pnsop = files.pnsop, ensop = files.ensop;
  kx_callinfo::scope ci(kPext);
  if (scshm) pext_stop("E-SCSHM should not be true", errmes);
  if (nmstsl < 1 || nmstsl > 3 || nmstsl > dmstsl || mstsl.size() < nmstsl) pext_stop("E-Unexpected NMSTSL", errmes);
  // Column 1 is the cumulative result, so nsubto subtotals allow ksubto up to nsubto + 1.
  if (ksubto < 1 || ksubto > nsubto + 1 || nsubto > mmsbt) pext_stop("E-Unexpected KSUBTO", errmes);
  if (tbcol < 0 || tbcol > mbncol || mstsol.extent(1) < tbcol || mstsol.extent(2) < ksubto ||
      mstsol.extent(3) < nmstsl || pndsol.size() < tbcol || endsol.size() < tbcol) {
    pext_stop("E-Solution arrays smaller than their counts", errmes);
  }
  const std::vector<char> types = position_types(r, errmes);

  // Without automatic accuracy every subinterval is accepted: the results
  // of the one before become the start of this one, before any column of
  // this subinterval overwrites them.
  if (r.carried == nullptr) pext_stop("E-No record of the subintervals taken over", errmes);
  multistep_carry& carried = *r.carried;
  // Nothing has accumulated before the first subinterval, so each component starts from zero and
  // the record of accepted subintervals is put back to 0.
  if (ksint == 1) {
    for (std::int32_t y = 1; y <= tbcol; ++y) pndsol(y) = 0.0f;
    carried.accepted_through = 0;
  } else if (!autacc && carried.accepted_through < ksint - 1) {
    // In subinterval 3 this runs while accepted_through is below 2. It copies the end of
    // subinterval 2 to the start, and ngceps is called for the work files with the same
    // subinterval number, 2.
    for (std::int32_t y = 1; y <= tbcol; ++y) pndsol(y) = endsol(y);
    bool eo = ensop, po = pnsop;
    ngceps(files.ensfil, files.pnsfil, carried, mbncol, pndsol, ensun, pnsun, eo, po, tbcol, nsubto, autacc, true,
           ksint - 1, errmes);
    // The flags as they stand after ngceps are the ones the subtotal branch further down tests.
    pnsop = po;
    ensop = eo;
  }

  // The extrapolated column.
  std::array<std::int32_t, 3> steps{};
  for (std::int32_t k = 1; k <= nmstsl; ++k) steps[static_cast<std::size_t>(k - 1)] = mstsl(k);
  std::array<double, 3> w{};
  extrapolation::weights(method, std::span(steps.data(), static_cast<std::size_t>(nmstsl)),
                         std::span(w.data(), static_cast<std::size_t>(nmstsl)));
  // At least one element is allocated, so that tbcol of 0 still gives a valid array; the loops
  // over y then do nothing.
  rt::farray<float, 1> extsol(std::max(tbcol, 1));
  for (std::int32_t y = 1; y <= tbcol; ++y) {
    double v = 0.0;
    // Extrapolation weights can differ in sign and largely cancel, hence the sum in double with a
    // single rounding at the end. For errors polynomial in 1/n and 2, 4 and 6 steps, the weights
    // 0.5, -4 and 4.5 take 10.5, 10.25 and 10.1667 to 10.
    for (std::int32_t k = 1; k <= nmstsl; ++k) v += w[static_cast<std::size_t>(k - 1)] * mstsol(y, ksubto, k);
    extsol(y) = static_cast<float>(v);
    // This picks out a sum that is finite in double but too large for a float; a sum that is
    // already infinite or NaN is a different case and does not stop here.
    if (!std::isfinite(extsol(y)) && std::isfinite(v)) {
      pext_stop("E-Extrapolated value out of the range of reals", errmes);
    }
  }

  // The report of the agreement of the solutions.
  if (nmstsl > 1 || slxop) {
    const std::int32_t numbvc = r.numbvc;
    // Both arrays get at least one element. endogenous_list may allocate slxlst anew, so its size
    // is read afterwards, when the call to ngexsl is put together.
    rt::farray<std::int32_t, 1> slxcmp(std::max(numbvc, 1)), slxlst(std::max(tsxlst, 1));
    std::int32_t nlist = 0;
    if (r.iscndwkfil && r.slxoncndwk) {
      nlist = read_cnd_list(rt::trim(r.cndwkfil), kPext, "SLXR", "TSXLST", termination::prog_err_id, numbvc, r.bvcncp,
                            slxcmp, slxlst, errmes);
      // ngexsl checks at its end that it has used up exactly this many list entries, so a count
      // that differs from the caller's is stopped before the report begins.
      if (nlist != tsxlst) pext_stop("E-FoundTSXLSTValue problem", errmes);
    } else {
      nlist = endogenous_list(r, slxcmp, slxlst, errmes);
    }
    // Stands in for the shock list when there is none; the zero counts passed along with it keep
    // ngexsl from reading its element.
    rt::farray<std::int32_t, 1> noshocks(1);
    const bool withshocks = r.shlst.size() > 0;
    ngexsl(r,
           {.slxun = slxun, .slxop = slxop, .mmncol = static_cast<std::int32_t>(mstsol.extent(1)), .extsol = extsol,
            .slxcmp = slxcmp, .dslxlst = static_cast<std::int32_t>(slxlst.size()), .tsxlst = nlist, .slxlst = slxlst,
            .mmlist = withshocks ? static_cast<std::int32_t>(r.shlst.size()) : 0,
            .shlst = withshocks ? r.shlst.view() : noshocks.view(), .tshlst = withshocks ? r.tshlst.get() : 0,
            .ksint = ksint, .nsint = nsint, .ksubto = ksubto, .autacc = autacc},
           marks, errmes);
  }

  // Carried on from the earlier subintervals.
  if (ksubto == 1) {
    // The type selects how the earlier result and this change combine. This is the one place in
    // the function that writes endsol; subtotals leave it untouched and return through the file
    // instead.
    for (std::int32_t y = 1; y <= tbcol; ++y) {
      endsol(y) = static_cast<float>(extrapolation::carry(pndsol(y), extsol(y), types[static_cast<std::size_t>(y - 1)]));
    }
    return;
  }
  // A subtotal: its share of this subinterval's change grows with the
  // cumulative result before it, so that the subtotals add up to the
  // cumulative result.
  const std::int32_t k = ksubto - 1;
  if (!ensop) pext_stop("E-Expect ENSOP to be true", errmes);
  // The buffers are mbncol long, the record length passed to the file calls, while tbcol values
  // are used; the rest stays zero.
  std::vector<float> prior(static_cast<std::size_t>(std::max(mbncol, 1)), 0.0f);
  // In the first subinterval there is no earlier subtotal, so prior keeps its zeros and the PNS
  // file is not needed.
  if (ksint > 1) {
    if (!pnsop) pext_stop("E-Expect PNSOP to be true", errmes);
    // The unit is rewound for subtotal 1 alone; the later subtotals read on from where the one
    // before stopped. The same holds for the writes to ENS below.
    if (k == 1) kxrew(pnsun, errmes);
    solution_records::read(pnsun, k, mbncol, prior, tbcol, kPext, errmes);
  }
  std::vector<float> sub(static_cast<std::size_t>(std::max(mbncol, 1)), 0.0f);
  for (std::int32_t y = 1; y <= tbcol; ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    // With a cumulative result of 10 percent before this subinterval, an earlier subtotal of 4 and
    // a new share of 2, the subtotal becomes 4 + 2 * 1.1 = 6.2. For a change variable it is simply
    // 4 + 2 = 6.
    const double grow = types[i] == 'p' ? 1.0 + pndsol(y) / 100.0 : 1.0;
    sub[i] = static_cast<float>(prior[i] + extsol(y) * grow);
  }
  if (k == 1) kxrew(ensun, errmes);
  solution_records::write(ensun, k, mbncol, sub, tbcol, kPext, errmes);
}

namespace {

constexpr char kExtdat[] = "NGEXTDAT";

// The updated values of coefficient `cs` that multi-step solution k left on
// its UC file of this subinterval.
void read_solution_values(const multistep_results& r, std::int32_t cs, std::int32_t kmstsl, std::int32_t ksint,
                          std::span<float> out, rt::text_ref errmes) {
  // The read call has no output array: the values go into the run's tables and are fetched from
  // there by ngcuvtv, so they must be copied to out before the file of the next solution is read.
  std::int32_t un = 0;
  kxuni2("new", un, "UC567", errmes);
  rt::ftext<512> ucname;
  if (r.updated_data_file == nullptr) {
    model_stops::stop(kExtdat, errmes, "E-No name for the UC567 files", termination::prog_err_id);
  }
  r.updated_data_file(kmstsl, ksint, ucname.ref());
  bool ok = false;
  opflpn(un, rt::trim(ucname.view()), "old", "header", ok, errmes);
  if (!ok) {
    model_stops::stop(kExtdat, errmes, "E-Error opening UC567 file: " + std::string(rt::trim(ucname.view())),
                      termination::user_err_id);
  }
  // The header on the file is the coefficient's number in four digits, so coefficient 12 is looked
  // up as "0012".
  char header[16];
  std::snprintf(header, sizeof header, "%04d", cs);
  rt::farray<std::int32_t, 1> sets(7), elts(7);
  // csstnp gives where the coefficient's sets begin in csstn: a start of 5 with 3 indices takes
  // entries 5, 6 and 7.
  for (std::int32_t j = 1; j <= std::min(r.csnind(cs), 7); ++j) sets(j) = r.csstn(r.csstnp(cs) + j - 1);
  rt::ftext<3> txoo;
  {
    // The inner braces end the life of quiet right after the read, before the unit is closed.
    model_reads::echo_off quiet(errmes);
    ngrdpcu(un, "h", header, "cs", cs, sets, elts, false, "nnnn", false, txoo.ref(), errmes);
  }
  // The file is closed before its unit number is given back, as another open could otherwise be
  // handed a number still in use.
  clseq(un, "keep", errmes);
  kxunit("end", un, errmes);
  std::vector<std::int32_t> noint(1);
  ngcuvtv("ng", "cs", cs, false, static_cast<std::int32_t>(out.size()), out, 1, 1, noint, 1, errmes);
}

}  // namespace

namespace {

// The run's figures record of updated-data value `t` (4 characters: the
// figures and verdict of the subintervals before, then those so far): the
// fewest figures and the combined verdict over the subintervals, which the
// overall data summary at the end of the run counts.
void record_data_figures(const multistep_results& r, std::int32_t t, std::int32_t ksint, std::int32_t machf,
                         std::int32_t nfig, std::int32_t verdict) {
  // The record is optional: without a table, or for a value beyond its size, nothing is stored and
  // the run goes on.
  if (r.datnfga == nullptr || t > r.dimdatnfga || t > r.datnfga->size()) return;
  const auto digit = [](std::int32_t n) { return static_cast<char>('0' + n); };
  const auto undigit = [](char c) { return static_cast<std::int32_t>(c) - '0'; };
  rt::text_ref stored = (*r.datnfga)(t);
  std::string cd(stored.view().substr(0, std::min<std::size_t>(4, stored.view().size())));
  cd.resize(4, ' ');
  // The first subinterval, or a record without a digit in second place, starts afresh. With machf
  // 6, 4 figures and verdict 7 it becomes "6477"; a following 3 figures with verdict 9 turn it
  // into "4378", as 7 and 9 combine to 8.
  if (ksint == 1 || cd[1] < '0' || cd[1] > '9') {
    cd[0] = digit(machf);
    // A negative nfig means that figures say nothing about the value, so it counts as full
    // accuracy and cannot lower the minimum.
    cd[1] = digit(nfig >= 0 ? nfig : machf);
    cd[2] = digit(verdict);
    cd[3] = digit(verdict);
  } else {
    cd[0] = cd[1];
    if (nfig >= 0 && nfig < undigit(cd[1])) cd[1] = digit(nfig);
    cd[2] = cd[3];
    cd[3] = digit(ngexsl_combine(undigit(cd[3]), verdict));
  }
  stored = cd;
}

}  // namespace

// Per coefficient the values are gathered, extrapolated, judged if there are three solutions,
// written back and range-tested. The counts in dsum and dnpfig start from zero at each call, so
// they cover this subinterval alone.
void ngextdat(const multistep_results& r, std::int32_t ksint, std::span<std::int32_t> dsum,
              std::span<std::int32_t> dnpfig, char udrtst, double silen, float minsil, char minsfl, bool& rtsiok,
              bool& contsi, rt::text_ref errmes) {
  kx_callinfo::scope ci(kExtdat);
  const std::int32_t mmfig = kMultistepFigures;
  if (dsum.size() < static_cast<std::size_t>(kMultistepVerdicts) || dnpfig.size() < static_cast<std::size_t>(mmfig + 1)) {
    model_stops::stop(kExtdat, errmes, "E-LMMRES,LMMFIG problem", termination::prog_err_id);
  }
  std::fill(dsum.begin(), dsum.end(), 0);
  std::fill(dnpfig.begin(), dnpfig.end(), 0);
  const std::int32_t nmstsl = r.nmstsl;
  if (nmstsl < 1 || nmstsl > 3 || r.mstsl.size() < nmstsl) {
    model_stops::stop(kExtdat, errmes, "E-Unexpected NMSTSL", termination::prog_err_id);
  }
  const std::string_view method = r.method;
  std::array<std::int32_t, 3> steps{};
  for (std::int32_t k = 1; k <= nmstsl; ++k) steps[static_cast<std::size_t>(k - 1)] = r.mstsl(k);
  std::array<double, 3> w{};
  extrapolation::weights(method, std::span(steps.data(), static_cast<std::size_t>(nmstsl)),
                         std::span(w.data(), static_cast<std::size_t>(nmstsl)));
  std::int32_t machf = 6;
  kxbnf1("machf", machf, errmes);
  machf = std::clamp(machf, 0, mmfig);
  std::array<std::int32_t, kMultistepVerdicts> minf{};
  // The minima start at the highest possible figure count, so that a verdict that never occurs
  // keeps machf.
  minf.fill(machf);
  const bool test_extrapolated = udrtst == 'e' || udrtst == 'b' || udrtst == 'w';
  std::int32_t datum = 0;  // the updated-data value's place among all of them
  // The rules depend on the method and step counts and not on the value, so one object serves all
  // coefficients; it stays empty unless three solutions are judged.
  std::optional<tds_method> how;  // formed at the first value judged

  const std::int32_t numcs = r.numcs;
  for (std::int32_t cs = 1; cs <= numcs; ++cs) {
    if (r.csiufm(cs) != 'y' || r.csow(cs) || r.cspostsim(cs) == 'y') continue;
    const std::int32_t nind = std::min(r.csnind(cs), 7);
    // Unused dimensions stay 1, which lets the range test treat each coefficient as having seven.
    std::array<std::int32_t, 7> dims{1, 1, 1, 1, 1, 1, 1};
    std::int64_t n = 1;
    for (std::int32_t j = 1; j <= nind; ++j) {
      dims[static_cast<std::size_t>(j - 1)] = r.csdim(cs, j);
      // A negative dimension counts as 0. With n of 0 the loop over values does nothing, though
      // the array still has one element.
      n *= std::max(r.csdim(cs, j), 0);
    }
    std::vector<float> values(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    std::vector<std::int32_t> noint(1);
    if (nmstsl == 1) {
      // One solution: its updated values are the data of the subinterval.
      ngcuvtv("ng", "cs", cs, true, static_cast<std::int32_t>(values.size()), values, 1, 1, noint, 1, errmes);
    } else {
      std::vector<std::vector<float>> sol(static_cast<std::size_t>(nmstsl), values);
      for (std::int32_t k = 1; k <= nmstsl; ++k) {
        read_solution_values(r, cs, k, ksint, sol[static_cast<std::size_t>(k - 1)], errmes);
      }
      for (std::size_t e = 0; e < static_cast<std::size_t>(n); ++e) {
        double v = 0.0;
        for (std::int32_t k = 0; k < nmstsl; ++k) v += w[static_cast<std::size_t>(k)] * sol[static_cast<std::size_t>(k)][e];
        values[e] = static_cast<float>(v);
        // Two solutions can be extrapolated but give no second extrapolation to compare with, so
        // they get no verdict.
        if (nmstsl != 3) continue;
        std::int32_t verdict = 0, nfig = 0, lnfig = 0;
        if (!how) how.emplace(3, 3, r.mstsl, method, errmes);
        // Passing 'c' asks for no separate levels figures; lnfig just receives a copy of nfig.
        ngtds(*how, sol[0][e], sol[1][e], sol[2][e], machf, std::clamp<std::int32_t>(r.reqf, 0, machf), verdict,
              nfig, 'c', lnfig, errmes);
        const auto vi = static_cast<std::size_t>(verdict - 1);
        if (vi < dsum.size()) ++dsum[vi];
        minf[vi] = std::min(minf[vi], nfig);
        // Verdicts 5 and 6 come with nfig -1 and are left out here, so the figure counts can add
        // up to less than the verdict counts.
        if (nfig >= 0 && static_cast<std::size_t>(nfig) < dnpfig.size()) ++dnpfig[static_cast<std::size_t>(nfig)];
        // The place runs on over the coefficients: after one of 6 values, the next begins at 7.
        // The record of a value is found again in later subintervals only if the same coefficients
        // are visited in the same order.
        record_data_figures(r, ++datum, ksint, machf, nfig, verdict);
      }
      std::vector<double> nodbl(1);
      // Both stores receive the result, so that the coefficient and its updated copy agree when
      // the next step reads either of them.
      ngvtcuv("cs", cs, false, static_cast<std::int64_t>(values.size()), values, 1, 1, nodbl, 1, errmes);
      ngvtcuv("uc", cs, false, static_cast<std::int64_t>(values.size()), values, 1, 1, nodbl, 1, errmes);
    }
    // The test stands outside the branches above, so a single solution's values are tested too,
    // although nothing was extrapolated.
    if (test_extrapolated) {
      rt::farray<std::int32_t, 1> d(7);
      for (std::int32_t j = 1; j <= 7; ++j) d(j) = dims[static_cast<std::size_t>(j - 1)];
      ngcuv(cs, 'e', std::span<const std::int32_t>(d.data(), 7), values, std::span<const std::int32_t>(d.data(), 7),
            silen, minsil, minsfl, rtsiok, contsi, errmes);
    }
  }

  if (nmstsl == 3) {
    std::array<rt::ftext<3>, kMultistepVerdicts> code;
    std::vector<std::int32_t> nolevels(static_cast<std::size_t>(mmfig + 1), 0);
    std::vector<std::int32_t> sum18(dsum.begin(), dsum.begin() + kMultistepVerdicts);
    kx_output::kx_to_out_1('t', 0, R"(\\nNEXT SUMMARY IS FOR ALL UPDATED DATA)");
    ngwexs('t', 0, machf, false, true, kMultistepVerdicts, sum18, minf, code, mmfig, dnpfig, false, nolevels, false, "d", errmes);
  }
}
