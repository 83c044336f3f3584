/*
 * Tallies single characters at fixed places in the figures records and prints two summaries from
 * the counts. ngwoas checks its dimensions and the CND work file flags, then reads the retained
 * list and walks the variables in step with it, adding each retained record to one totals object.
 * A second totals object takes the data records. Each set of counts goes through ngwexs and then
 * ngface, between a title and an END line. A bad character in a record, or a list that does not
 * fit the counts, ends the run.
 */
#include "solver/output/accuracy_summaries.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/cnd_work_file.h"
#include "solver/model/convergence_summary.h"
#include "solver/base/named_settings.h"
#include "solver/sim/ngface.h"

namespace {

constexpr std::string_view kRoutine = "NGWOAS";
// Sizes the per-verdict arrays, and ngwoas refuses a caller whose mmres differs. Verdict
// characters therefore run from '1' (code 49, verdict 1) to 'B' (code 66, verdict 18).
constexpr std::int32_t kVerdicts = 18;
constexpr std::int32_t kFigures = 20;

[[noreturn]] void accuracy_summaries_stop(rt::text_ref errmes, const std::string& message, std::int32_t code) {
  model_stops::stop(kRoutine, errmes, message, code);
}

// The totals of one summary: per verdict the count and the fewest agreeing
// figures, per number of figures the count (linearised and levels).
struct totals {
  std::array<std::int32_t, kVerdicts> sum{};
  std::array<std::int32_t, kVerdicts> minf{};
  // Indexed by the number of figures itself, so slot 0 is in use and the arrays need one element
  // more than kFigures; sum and minf are indexed by verdict less one.
  std::array<std::int32_t, kFigures + 1> npfig{};
  std::array<std::int32_t, kFigures + 1> lnpfig{};
  // Starting at machf means the first record of a verdict can only lower the minimum; a verdict
  // without records keeps machf and a count of 0.
  explicit totals(std::int32_t machf) { minf.fill(machf); }

  // A digit of a figures record; anything else is a corrupt record.
  static std::int32_t digit(char c, rt::text_ref errmes) {
    if (c < '0' || c > '9') accuracy_summaries_stop(errmes, std::string("E-Unexpected figures record character: ") + c,
                                 termination::prog_err_id);
    return c - '0';
  }
  // The verdict of a figures record (code 48 plus its number).
  static std::int32_t verdict(char c, rt::text_ref errmes) {
    // A ':' has code 58 and gives verdict 10, so verdicts above 9 still fit in one character.
    const std::int32_t v = static_cast<unsigned char>(c) - 48;
    if (v < 1 || v > kVerdicts)
      accuracy_summaries_stop(errmes, std::string("E-Unexpected figures record character: ") + c,
                              termination::prog_err_id);
    return v;
  }
  // Leaves lnpfig alone: only variable records carry a levels figure, which ngwoas counts
  // separately.
  void add(std::int32_t figures, std::int32_t v) {
    ++npfig[static_cast<std::size_t>(figures)];
    ++sum[static_cast<std::size_t>(v - 1)];
    auto& m = minf[static_cast<std::size_t>(v - 1)];
    m = std::min(m, figures);
  }
};

const std::string kDashes53(53, '-');
const std::string kDashes54(54, '-');

}  // namespace

void ngwoas(std::int32_t slxun, bool slxop, std::int32_t nmstsl, bool autacc, std::int32_t nsint,
            std::int32_t numbvc, rt::farray_view<std::int32_t, 1> bvcncp, std::int32_t tsxlst,
            rt::text_array_view vnfga, std::int32_t mmres, std::int32_t mmfig, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRoutine);
  // Tested before the early return below, so wrong dimensions stop the run even when there is
  // nothing to summarise.
  if (mmres != kVerdicts || mmfig != kFigures)
    accuracy_summaries_stop(errmes, "E-LMMRES,LMMFIG problem", termination::prog_err_id);
  if (nmstsl != 3) return;

  std::int32_t machf = 0;
  kxbnf1("machf", machf, errmes);
  const char mode = slxop ? 'b' : 't';
  // slxun is used only when slxop says the file is open; otherwise the output takes mode 't' with
  // unit 0.
  const std::int32_t unit = slxop ? slxun : 0;
  if (mmfig < machf) accuracy_summaries_stop(errmes, "mmfig < machf", termination::user_err_id);

  // The XAC-retained components, from the CND work file.
  if (!ngmemwf::iscndwkfil) accuracy_summaries_stop(errmes, "E-Expect ISCNDWKFIL to be true", termination::prog_err_id);
  if (!ngmemwf::slxoncndwk) accuracy_summaries_stop(errmes, "E-Expect SLXONCNDWK to be true", termination::prog_err_id);
  // At least one element each, so that zero variables or an empty list still gives the reader real
  // arrays.
  rt::farray<std::int32_t, 1> slxcmp(std::max(numbvc, 1)), slxlst(std::max(tsxlst, 1));
  slxcmp.fill(0), slxlst.fill(0);
  read_cnd_list(kRoutine, "SLXR", "TSXLST", termination::user_err_id, numbvc, bvcncp, slxcmp, slxlst, errmes);

  totals vars(machf);
  std::int32_t passed = 0, used = 0;
  for (std::int32_t v = 1; v <= numbvc; ++v) {
    const std::int32_t ncomp = bvcncp(v), nret = slxcmp(v);
    for (std::int32_t k = 1; k <= nret; ++k) {
      std::int32_t c = k;
      // A variable retained in full has no list entries, so its components are simply 1 to nret.
      // Only a partly retained one draws on slxlst, and `used` moves on only here.
      if (nret != ncomp) {
        if (used >= tsxlst) accuracy_summaries_stop(errmes, "E-LISTUS problem", termination::prog_err_id);
        c = slxlst(++used);
      }
      // Records lie variable after variable: with component counts 3, 2, 4, component 2 of the
      // third variable is record 5 + 2 = 7.
      const std::int64_t at = std::int64_t{passed} + c;
      // Holding c within this variable keeps a wrong entry from counting a neighbour's record, and
      // the size test guards the access that follows.
      if (c < 1 || c > ncomp || at > vnfga.size())
        accuracy_summaries_stop(errmes, "E-LISTUS problem", termination::prog_err_id);
      const std::string_view rec = vnfga(at).view();
      const std::int32_t figures = totals::digit(rec[1], errmes);
      vars.add(figures, totals::verdict(rec[5], errmes));
      ++vars.lnpfig[static_cast<std::size_t>(totals::digit(rec[3], errmes))];
    }
    // Moves on by all the components, retained or not, because vnfga covers the full solution.
    passed += ncomp;
  }
  // Entries left over mean that counts and list disagree, so the run stops before any summary is
  // printed.
  if (used != tsxlst) accuracy_summaries_stop(errmes, "E-LISTUS problem", termination::prog_err_id);

  std::array<rt::ftext<3>, kVerdicts> code{};
  kx_output::kx_to_out_1(mode, unit, R"(\\n)" + kDashes53 + R"(\\n ACCURACY SUMMARY FOR OVERALL RESULTS)");
  ngwexs(mode, unit, machf, false, true, kVerdicts, vars.sum, vars.minf, code, mmfig, vars.npfig, true, vars.lnpfig,
         true, "ov", errmes);
  kx_output::kx_to_out_1(mode, unit,
                         slxop || autacc ? R"(\\n (The summary above covers the XAC-retained variables.)\\n)"
                                         : R"(\\n (The summary above covers all endogenous variables.)\\n)");
  // Takes the levels counts in both places, while the data call further down puts its own counts
  // first and these second; vars must therefore stay intact until the end.
  ngface("end", 'v', nmstsl, autacc, nsint, nsint, mmfig, vars.lnpfig, vars.lnpfig, errmes);
  kx_output::kx_to_out_1(mode, unit, R"( END OF ACCURACY SUMMARY FOR OVERALL RESULTS\\n)" + kDashes54);

  totals data(machf);
  // Bounded by the stated count and by the array size, so a count of 0 gives an empty summary even
  // if the array is allocated.
  for (std::int32_t k = 1; k <= fvinc5::dimdatnfga && k <= fvinc5::datnfga.size(); ++k) {
    const std::string_view rec = fvinc5::datnfga(k).view();
    // A value no subinterval judged (none of its records was written).
    if (rt::trim(rec).empty()) continue;
    // Data records hold their verdict at position 3, not 5, as they have no levels figure: " 3 8"
    // is 3 figures, verdict 8.
    data.add(totals::digit(rec[1], errmes), totals::verdict(rec[3], errmes));
  }
  kx_output::kx_to_out_1(mode, unit, R"(\\n)" + kDashes53 + R"(\\n ACCURACY SUMMARY FOR OVERALL DATA)");
  ngwexs(mode, unit, machf, false, true, kVerdicts, data.sum, data.minf, code, mmfig, data.npfig, false,
         data.lnpfig, true, "od", errmes);
  ngface("end", 'd', nmstsl, autacc, nsint, nsint, mmfig, data.npfig, vars.lnpfig, errmes);
  kx_output::kx_to_out_1(mode, unit, R"( END OF ACCURACY SUMMARY FOR OVERALL DATA\\n)" + kDashes54);
}
