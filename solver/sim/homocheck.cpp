/*
 * Compares a simulation's results with those a real or nominal homogeneity test predicts, then
 * reports the differences in the log and in a header-array file. ngthsim classifies the variables,
 * builds the expected results, turns each component into a metric, and writes a summary followed
 * by detail headers. The passes over components walk the variables in the same order and move an
 * offset on by the size of each in-system variable, tested or not. That shared walk keeps
 * allresvec, metrics and endsol aligned, so a pass that skips a variable must still advance its
 * offset.
 */
#include "solver/sim/homocheck.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_list.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/sorting.h"
#include "solver/base/termination.h"
#include "solver/har/close_new_files.h"
#include "solver/har/putheaders.h"
#include "solver/base/kxcnta.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/steps/homo_report.h"

namespace homocheck {

namespace t = nbngcom1;
using homo_report::at;
using homo_report::rule;
using homo_report::say;

namespace {

constexpr std::string_view kHomocheckRoutine = "NGTHSIM";

bool in_system(std::int32_t v) { return t::vcstat(v) == 'c' || t::vcstat(v) == 'b'; }

// A change variable without ORIG_LEVEL value.
bool no_levels(std::int32_t v) { return t::vctp(v) == 'c' && t::vclev(v) == 0; }

}  // namespace

// Gives a relative error when both magnitudes are at least 1, and the plain signed difference
// otherwise, which also keeps the division away from zero. Expected 2 and simulated 2.5 give 0.5 /
// 2 = 0.25, while expected 0 and simulated 0.3 give -0.3. Callers that rank metrics therefore have
// to take the absolute value first.
float calcmetric(float expected, float simulated) {
  const float e = std::fabs(expected), s = std::fabs(simulated);
  if (e < 1.0f || s < 1.0f) return expected - simulated;
  return std::fabs(expected - simulated) / std::min(e, s);
}

// The two-character joiner brings a long name to exactly 12 characters, the width of an element
// name in the report's summary header.
std::string shortenvarname(std::string_view thisname) { return homo_report::shortened(thisname, ".."); }

void ngthsim(std::int32_t /*slnun*/, bool /*slnop*/, rt::text_ref errmes) {
  kx_callinfo::scope ci(kHomocheckRoutine);
  // Any setting other than 'r' runs the nominal test.
  const char test = ngbas1::autohomosimtodo == 'r' ? 'r' : 'n';
  say("\\\\n");
  say(test == 'r' ? rule('=', 33) + " checking REAL homogeneity sim " + rule('=', 33)
                  : rule('=', 32) + " checking NOMINAL homogeneity sim " + rule('=', 31));
  homo_report::list_unspecified();

  // Classification.
  const std::int32_t numvc = std::max(t::numvc, 0);
  std::vector<char> haszeroshock(static_cast<std::size_t>(numvc)), isknown(static_cast<std::size_t>(numvc));
  std::int64_t nvar = 0;
  std::int32_t numknown = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    haszeroshock[at(v)] = homo_report::held(test, t::vcvpqtype(v));
    // A change variable without levels has a known expected result only when the test holds it,
    // because then the answer is zero whatever its level.
    isknown[at(v)] = in_system(v) && t::vcvpqtype(v) != ngbas1::vpqtypeunspecified &&
                     !(no_levels(v) && !haszeroshock[at(v)]);
    // Untested in-system variables are counted too, since their components also take up places in
    // endsol.
    if (in_system(v)) nvar += t::ncp(v);
    if (isknown[at(v)]) ++numknown;
  }
  if (numvc == 0 || numknown == 0) {
    say("\\\\n %% No variable has meaningful results on Solution");
    say("  file containing expected homogeneity results, so no point in continuing.");
    homo_report::stop(kHomocheckRoutine, errmes, "E-No meaningful \"expected\" results", termination::kError);
  }
  // The results cover every in-system component; the levels every
  // component of the in-system variables with levels.
  std::int64_t nlev = 0;
  for (std::int32_t v = 1; v <= numvc; ++v)
    if (in_system(v) && t::vclev(v) > 0) nlev += t::ncp(v);
  // The loops below index both arrays by these totals, so the sizes are checked once here.
  if (fvinc5::endsol.size() < nvar || fvinc5::prelev.size() < nlev)
    homo_report::stop(kHomocheckRoutine, errmes, "E-ENDSOL/PRELEV smaller than the system's components",
                      termination::kInternalError);

  // Expected results.
  std::vector<float> allresvec, metrics;
  try {
    allresvec.assign(static_cast<std::size_t>(nvar), unknownvalue);
    metrics.assign(static_cast<std::size_t>(nvar), 0.0f);
  } catch (const std::bad_alloc&) {
    termination::error_stop(kHomocheckRoutine, errmes.view(), termination::kAllocationError, 1);
    // Keeps control from running on with unallocated vectors should error_stop come back.
    throw std::logic_error("error_stop returned");
  }
  {
    // offset counts the components of all in-system variables, levpos only those of variables with
    // stored levels. If a two-component variable without levels comes first, the next one starts
    // at offset 2 but still at levpos 0.
    std::int64_t offset = 0, levpos = 0;
    bool listed = false;
    for (std::int32_t v = 1; v <= numvc; ++v) {
      if (!in_system(v)) continue;
      const std::int32_t ncp = t::ncp(v);
      const auto fill = [&](float value) {
        for (std::int32_t j = 1; j <= ncp; ++j) allresvec[static_cast<std::size_t>(offset + j - 1)] = value;
      };
      const char vpq = t::vcvpqtype(v);
      // Variables of unspecified type keep the unknownvalue set at allocation. The others start
      // from zero, which stays as the expected result of a held variable.
      if (vpq != ngbas1::vpqtypeunspecified) {
        fill(0.0f);
        if (!haszeroshock[at(v)]) {
          if (t::vctp(v) == 'p') {
            fill(simshockpercent);
          } else if (t::vctp(v) == 'c') {
            if (t::vclev(v) > 0) {
              // The expected change is one percent of each component's own level, so a level of
              // 250 gives 2.5.
              for (std::int32_t j = 1; j <= ncp; ++j)
                allresvec[static_cast<std::size_t>(offset + j - 1)] = fvinc5::prelev(levpos + j) / 100.0f;
            } else if (t::vclev(v) < 0) {
              bool ok = false;
              float value = 0.0f;
              // A negative vclev means one level for the whole variable, held as text in vclevc;
              // "2.5" gives an expected change of 0.025 for each component.
              kxchtr(t::vclevc(v).view(), ok, value, errmes);
              if (!ok)
                homo_report::stop(kHomocheckRoutine, errmes, "E-VCLEVC conversion error", termination::kInternalError);
              fill(value / 100.0f);
            } else {
              fill(unknownvalue);
              // The flag prints the heading once, ahead of the first variable listed.
              if (!listed) homo_report::say_no_orig_level_heading();
              listed = true;
              say("    " + std::string(t::vcnam(v).trimmed()));
            }
          }
        }
      }
      // This stands outside the type tests because a held or unspecified variable with levels also
      // occupies its part of prelev.
      if (t::vclev(v) > 0) levpos += ncp;
      offset += ncp;
    }
  }

  // Metrics and the worst component of every tested variable.
  for (std::int64_t k = 1; k <= nvar; ++k) metrics[at(k)] = calcmetric(allresvec[at(k)], fvinc5::endsol(k));
  auto badvaroutput = kx_list_str::create_list_str(20, "BadVar");
  // One row for each known variable, numbered by iknown in variable order. Rows of variables that
  // pass stay zero.
  rt::farray<float, 2> checksummary(numknown, 3);
  checksummary.fill(0.0f);
  std::vector<float> worstmetrics;
  {
    std::int64_t offset = 0;
    std::int32_t iknown = 0;
    for (std::int32_t v = 1; v <= numvc; ++v) {
      if (!in_system(v)) continue;
      const std::int32_t ncp = t::ncp(v);
      if (isknown[at(v)]) {
        ++iknown;
        std::int32_t nbad = 0;
        std::int64_t badvar = 0;
        float maxmetric = 0.0f;
        for (std::int32_t j = 1; j <= ncp; ++j) {
          const float m = std::fabs(metrics[static_cast<std::size_t>(offset + j - 1)]);
          if (m > homotol) ++nbad;
          // With >= a metric of zero can still set badvar, and among equal metrics the last
          // component wins: 0.1, 0.3, 0.3 picks the third.
          if (m >= maxmetric) maxmetric = m, badvar = offset + j;
        }
        if (nbad > 0) {
          // The summary row stores the signed metric, while the log table shows its magnitude.
          checksummary(iknown, 1) = metrics[at(badvar)];
          checksummary(iknown, 2) = fvinc5::endsol(badvar);
          checksummary(iknown, 3) = allresvec[at(badvar)];
          rt::ftext<128> text;
          std::int32_t len = 0;
          // badvar counts over the whole system, so the offset is taken off to get the component's
          // number within its variable.
          kxcta2(v, static_cast<std::int32_t>(badvar - offset), t::mmnvc, t::numvc, t::vcnam, t::vcnind, t::dvcstn,
                 t::vcstn, t::mmnst, t::stelst, t::ssz, t::stadd, fvinc3::mmel, fvinc3::stel, ",", true, text, len,
                 errmes);
          const auto [name, elements] = homo_report::split_component(text.view(), len);
          std::string metric(m_str::str_from_re(maxmetric).view());
          if (metric.size() < 19) metric.resize(19, ' ');
          kx_list_str::list_str_append(
              badvaroutput, m_str::str_from_line_char(homo_report::table_line(name, metric, nbad, ncp, elements)));
          // Appended in step with badvaroutput, so a position in the sort below names the matching
          // table line.
          worstmetrics.push_back(maxmetric);
        }
      }
      offset += ncp;
    }
  }

  // Log summary.
  say("");
  if (worstmetrics.empty()) {
    say(" SUCCESS: all tested variables are homogenous");
  } else {
    const auto badcount = static_cast<std::int32_t>(worstmetrics.size());
    std::vector<std::int32_t> order(worstmetrics.size());
    // The sort fills order with entry numbers, and the loop below uses them to fetch the stored
    // lines, which are not moved themselves.
    kxqsort(badcount, true, rt::farray_view<float, 1>(worstmetrics.data(), badcount),
            rt::farray_view<std::int32_t, 1>(order.data(), badcount));
    say(rule('-', 16) + " Summary of tested variable components with nonzero metric (NZM) " + rule('-', 16) + "\\\\n");
    say("     Variable       |    MaxErrMet       |    nNZM  / var Size | Component with MaxErrMet");
    say(homo_report::table_rule());
    for (std::int32_t j : order) kx_output::kx_to_out_1('t', 0, kx_list_str::list_str_get(badvaroutput, j));
    say("");
  }
  kx_list_str::list_str_destroy(badvaroutput);

  // Report file.
  std::string name = homo_report::solution_root(errmes) + (test == 'r' ? "-rhomo-sim.har" : "-nhomo-sim.har");
  // The root alone may fill 512 characters, so the added ending can exceed that length.
  if (name.size() > 512) name.resize(512);
  const std::int32_t unit = homo_report::open_report(name, kHomocheckRoutine, errmes);
  {
    // One run of 12-character names: the known variables in the order of the checksummary rows,
    // then the three column labels.
    std::string names;
    for (std::int32_t v = 1; v <= numvc; ++v) {
      if (!isknown[at(v)]) continue;
      std::string s = shortenvarname(t::vcnam(v).view());
      s.resize(12, ' ');
      names += s;
    }
    for (const char* s : {"MaxErrMet   ", "SimResult   ", "ExpectedRes "}) names += s;
    rt::farray<rt::ftext<40>, 1> setnames(15);
    setnames(1) = "CondVarNames";
    setnames(2) = "SummaryInfo";
    const char status[2] = {'k', 'k'};
    // Both sets share that name store. With 5 known variables the first set starts at 1 and the
    // labels start at 6.
    const std::int32_t elno[2] = {0, 0}, elad[2] = {1, numknown + 1};
    const std::int64_t dims[7] = {numknown, 3, 1, 1, 1, 1, 1}, start[7] = {1, 1, 1, 1, 1, 1, 1};
    putheaders::put7re_setel se{.writse = true, .acdmkn = true, .acdim = 2, .csname = "VarSummary", .stknow = true,
                                .ddset = 2, .stname = setnames, .stelst = status, .elno = elno, .elad = elad,
                                .mmel = numknown + 3, .stel = rt::text_array_view(names.data(), 12, numknown + 3)};
    putheaders::put7re(unit, "0000", std::span<float>(checksummary.data(), static_cast<std::size_t>(numknown) * 3),
                       dims, start, dims, se, "Summary across checked condensed Variables", false, errmes);
  }
  {
    // Detail headers: the model's element names, then the three "Details".
    const std::int32_t mmel = fvinc3::mmel;
    // The details labels go after the model's own elements, at mmel + 1, which is the position
    // handed to object_sets below. Their text must stay at 36 characters, three names of 12.
    std::string names(static_cast<std::size_t>(mmel + 3) * 12, ' ');
    for (std::int32_t e = 1; e <= mmel; ++e) names.replace(at(e) * 12, 12, fvinc3::stel(e).view().substr(0, 12));
    names.replace(static_cast<std::size_t>(mmel) * 12, 36, "Metric      SimResult   ExpectedRes ");
    std::int64_t offset = 0;
    for (std::int32_t v = 1; v <= numvc; ++v) {
      if (!in_system(v)) continue;
      const std::int32_t ncp = t::ncp(v), nind = t::vcnind(v);
      // The start is saved and the offset moved on before any continue, so a skipped variable does
      // not shift the data of those after it.
      const std::int64_t first = offset;
      offset += ncp;
      // Stricter than isknown: a held change variable without levels has a summary row but no
      // detail header.
      if (t::vcvpqtype(v) == ngbas1::vpqtypeunspecified || no_levels(v)) continue;
      // The header is the variable's own number, so skipped variables leave gaps. Numbering from 1
      // keeps "0000" for the summary.
      const std::string header = homo_report::header_number(v);
      const std::string vname(t::vcnam(v).trimmed());
      if (header.empty()) {
        say("Sorry, cannot write values for variable \"" + vname + "\" to HA file");
        say("  since report header names have four digits and this would be header number " + std::to_string(v) +
            ".");
        continue;
      }
      const homo_report::header_sets sets =
          homo_report::object_sets(nind, t::vcstnp(v), t::dvcstn, t::vcstn, 3, mmel + 1, errmes);
      if (sets.ndim > 15) {
        say("Sorry, cannot write values for variable \"" + vname + "\" to HA file");
        say("  since number of variable arguments is " + std::to_string(nind) + ".");
        continue;
      }
      std::vector<float> data(static_cast<std::size_t>(ncp) * 3);
      for (std::int32_t j = 1; j <= ncp; ++j) {
        const std::size_t k = static_cast<std::size_t>(first + j - 1), n = static_cast<std::size_t>(ncp);
        // The three details lie one whole column after another. For two components the order is
        // both metrics, both simulated results, then both expected ones.
        data[at(j)] = metrics[k];
        data[at(j) + n] = fvinc5::endsol(static_cast<std::int64_t>(k) + 1);
        data[at(j) + 2 * n] = allresvec[k];
      }
      const std::string lname = "Detailed Infomation for variable " + std::string(t::vcnam(v).view());
      // put7re takes seven sizes, with unused ones left at 1; objects of more dimensions go
      // through put_v3.
      if (sets.ndim <= 7) {
        std::int64_t dims[7] = {1, 1, 1, 1, 1, 1, 1}, start[7] = {1, 1, 1, 1, 1, 1, 1};
        char status[15];
        for (std::int32_t k = 1; k <= 15; ++k) status[at(k)] = sets.status(k).view()[0];
        for (std::int32_t k = 1; k <= sets.ndim; ++k) dims[at(k)] = sets.sizes(k);
        putheaders::put7re_setel se{.writse = true, .acdmkn = true, .acdim = sets.ndim, .csname = t::vcnam(v).view(),
                                    .stknow = true, .ddset = sets.ndim, .stname = sets.setnames, .stelst = status,
                                    .elno = sets.elno, .elad = sets.elad, .mmel = mmel + 3,
                                    .stel = rt::text_array_view(names.data(), 12, mmel + 3)};
        putheaders::put7re(unit, header, data, dims, start, dims, se, lname, false, errmes);
      } else {
        homo_report::put_v3(unit, header, sets, names, data, t::vcnam(v).view(), lname, false, errmes);
      }
    }
  }

  say("\\\\n");
  say(test == 'r' ? rule('=', 31) + " END OF REAL homogeneity sim check " + rule('=', 32)
                  : rule('=', 31) + " END OF NOMINAL homogeneity sim check " + rule('=', 31));
  say("\\\\n");
  // The file is closed only after the last header has been written.
  clnwhf(unit, "keep", errmes);
}

}  // namespace homocheck
