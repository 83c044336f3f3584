/*
 * Writes the levels results of a simulation, either as headers of a Header Array file ("ha") or as
 * sequential records ("4b"), with a selector for the parts wanted. The levels arrays are packed:
 * only variables flagged 'y' in `vclvc1` take space in them, so positions there differ from
 * positions among all components. In the "4b" form, asking for everything ends with
 * `write_retained_levels`, which picks out the retained components of three solutions. Computed
 * totals are compared with those the caller passes, and a mismatch stops the run.
 */
#include "solver/output/levels_results.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/har/classic_writes.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/model/cnd_work_file.h"
#include "solver/print/sequential_items.h"
#include "solver/model/ngmemwf.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/named_settings.h"

namespace {

constexpr char kLevelsResultsName[] = "WRLSL4";
constexpr char kFill[] = "    ";

[[noreturn]] void levels_results_stop(const std::string& message, std::int32_t code, rt::text_ref errmes) {
  errmes = message;
  termination::error_stop(kLevelsResultsName, message, code);
  // Needed for `[[noreturn]]`, should `error_stop` come back.
  throw std::logic_error("error_stop returned");
}


std::span<const float> all_of(rt::farray_view<float, 1> a) { return {a.data(), static_cast<std::size_t>(a.size())}; }

// The three levels solutions of the cumulatively-retained endogenous
// components, laid out as the subtotal solutions are.
void write_retained_levels(const sequential_items::records& rec, std::int32_t numbvc, rt::farray_view<char, 1> vclvc1,
                           std::int32_t mbncol, std::int32_t tbcol, std::int32_t tlval,
                           rt::farray_view<float, 1> prelev, rt::farray_view<float, 1> pstlev,
                           rt::farray_view<std::int32_t, 1> bvcncp, std::int32_t tcnlst, std::int32_t mmcomp,
                           std::int32_t mrecl, rt::text_ref errmes) {
  // Lengths are raised to at least 1, so the arrays have an element to point to even when the
  // counts are zero.
  rt::farray<std::int32_t, 1> cndcmp(std::max(numbvc, 1)), cndlst(std::max(tcnlst, 1));
  const std::int32_t total = read_cnd_list(kLevelsResultsName, "CMND", "TCNLST", termination::user_err_id, numbvc,
                                           bvcncp, cndcmp, cndlst, errmes);
  if (total != tcnlst) levels_results_stop("TCNLST problem", termination::prog_err_id, errmes);

  std::int32_t tcer = 0;
  inttot(numbvc, numbvc, cndcmp, tcer, errmes);
  rt::farray<std::int32_t, 1> cmpwk3(std::max(mbncol, 1)), cmpwk1(std::max(mmcomp, 1)), nolist(1);
  std::int32_t tbigse = 0, tsubse = 0;
  sbset(numbvc, bvcncp, bvcncp, 1, 0, nolist, cndcmp, tcnlst, cndlst, std::max(mbncol, 1), std::max(mmcomp, 1),
        cmpwk3, tbigse, tsubse, cmpwk1, errmes);
  // The marks in `cmpwk3` fit the loops below only if they span all `tbcol` components and select
  // `tcer` of them.
  if (tbigse != tbcol || tsubse != tcer)
    levels_results_stop("E-Check after SBSET failed", termination::prog_err_id, errmes);

  rec.name("STLV");
  // The number of solutions that follow, then the number of values in each.
  rec.ints({3});
  rec.ints({tcer});
  static constexpr const char* kDescriptions[] = {"Original (that is, pre-simulation) levels values",
                                                  "Final (that is, post-simulation) levels values",
                                                  "Changes in levels values"};
  rt::farray<float, 1> values(std::max(tcer, 1));
  for (std::int32_t a = 1; a <= 3; ++a) {
    // Each solution repeats its number, description and both component lists before its values.
    rec.ints({0, a});
    rec.text(rt::ftext<77>(kDescriptions[a - 1]).view());
    wr1i1b(rec.unit, cndcmp.size(), {cndcmp.data(), static_cast<std::size_t>(cndcmp.size())}, 1, numbvc, mrecl,
           kFill, errmes);
    wr1i1b(rec.unit, cndlst.size(), {cndlst.data(), static_cast<std::size_t>(cndlst.size())}, 1, tcnlst, mrecl,
           kFill, errmes);
    // `n` counts retained values, `p` the components passed and `q` the levels values passed. With
    // variables of 3 and 2 components of which only the second has levels, its second component is
    // tested at `cmpwk3(5)` but read from `prelev(2)`.
    std::int32_t n = 0, p = 0, q = 0;
    for (std::int32_t i = 1; i <= numbvc; ++i) {
      const bool has = vclvc1(i) == 'y';
      for (std::int32_t j = 1; j <= bvcncp(i); ++j) {
        // Going past `tbcol` does not stop the run here, but leaves `p` too large, so the checks
        // after the loop do.
        if (p + j > tbcol || cmpwk3(p + j) != 1) continue;
        if (++n > tcer) levels_results_stop("E-LevResXSkip problem", termination::prog_err_id, errmes);
        if (!has) {
          // A retained component without levels keeps its place with this filler, so the values
          // stay in step with the component lists.
          values(n) = 1.0E10F;
        } else if (q + j > tlval) {
          levels_results_stop("E-LvalSkip problem", termination::prog_err_id, errmes);
        } else {
          // The third solution is the final value minus the original one: 100 and 103 give 3.
          values(n) = a == 1 ? prelev(q + j) : a == 2 ? pstlev(q + j) : pstlev(q + j) - prelev(q + j);
        }
      }
      p += bvcncp(i);
      // `q` moves only past variables that have levels, while `p` moves past every variable.
      if (has) q += bvcncp(i);
    }
    if (n != tcer) levels_results_stop("E-LevResXSkip problem", termination::prog_err_id, errmes);
    if (p != tbcol) levels_results_stop("E-Cmpwk3Skip problem", termination::prog_err_id, errmes);
    if (q != tlval) levels_results_stop("E-LvalSkip problem", termination::prog_err_id, errmes);
    wr1r1b(rec.unit, values.size(), {values.data(), static_cast<std::size_t>(values.size())}, 1, tcer, mrecl, kFill,
           errmes);
  }
}

}  // namespace

void wrlsl4(std::int32_t slnun, std::string_view writetype, std::string_view whichtowrite, std::int32_t numbvc,
            rt::farray_view<char, 1> vclvc1, std::int32_t mbncol, std::int32_t tbcol,
            rt::farray_view<float, 1> endsol, std::int32_t mmlval, std::int32_t tlval,
            rt::farray_view<float, 1> prelev, rt::farray_view<float, 1> pstlev,
            rt::farray_view<std::int32_t, 1> bvcncp, std::int32_t tcnlst, std::int32_t mmcomp, rt::text_ref errmes) {
  kx_callinfo::scope ci(kLevelsResultsName);
  const std::string_view which = rt::trim(whichtowrite);
  // Case matters: "A" selects everything, "a" only the post-simulation levels.
  if (which != "A" && which != "L" && which != "b" && which != "a" && which != "v")
    levels_results_stop("E-Unexpected WhichToWrite:" + std::string(whichtowrite), termination::prog_err_id, errmes);
  const std::string_view wt = rt::trim(writetype);
  if (wt != "ha" && wt != "4b")
    levels_results_stop("E-Unexpected WriteType:" + std::string(writetype), termination::prog_err_id, errmes);
  const bool all = which == "A";
  // Presents the flags as strings of one character, the form in which `putcv` and `wr1c1b` are
  // given them.
  const rt::text_array_view flags(vclvc1.data(), 1, vclvc1.size());

  // "L" matches none of the tests in this branch, as `endsol` is written only in the "4b" form.
  if (wt == "ha") {
    if (all) {
      std::int32_t none[1] = {0};
      putim(slnun, "LV61", none, 1, 1, 0, 0, "No data here. Just a marker on the file.", errmes);
    }
    if (all || which == "v") {
      putcv(slnun, "LVOK", flags, numbvc, 1, numbvc, 1,
            "VCLVC1(NUMBVC) - which var [header VARS] have levels results available", errmes);
      rt::farray<std::int32_t, 1> plev(std::max(numbvc, 1));
      std::int32_t skip = 0;
      for (std::int32_t i = 1; i <= numbvc; ++i) {
        // 0 marks a variable without levels; otherwise the entry is its first position, counted
        // from 1. Component counts 3, 2 and 4 with flags 'y', 'n', 'y' give 1, 0 and 4, and `skip`
        // ends at 7.
        plev(i) = 0;
        if (vclvc1(i) != 'y') continue;
        plev(i) = skip + 1;
        skip += bvcncp(i);
      }
      // Unless the sum equals `tlval`, the pointers would not fit the LEVB and LEVA data. Both
      // numbers are printed before the stop.
      if (skip != tlval) {
        kx_output::kx_to_out_1('t', 0, "SKIP=" + std::to_string(skip) + ", TLVAL=" + std::to_string(tlval));
        levels_results_stop("SKIP/TLVAL problem", termination::prog_err_id, errmes);
      }
      putiv(slnun, "PLEV", {plev.data(), static_cast<std::size_t>(plev.size())}, plev.size(), 1, numbvc, 1,
            "PLEV - pointer into LEVB/LEVA results for vars at header VARS", errmes);
    }
    if (all || which == "b")
      putrv(slnun, "LEVB", {prelev.data(), static_cast<std::size_t>(prelev.size())}, mmlval, 1, tlval, 1,
            "Pre-sim levels results for all levels variables (cond+backs, inc exog)", errmes);
    if (all || which == "a")
      putrv(slnun, "LEVA", {pstlev.data(), static_cast<std::size_t>(pstlev.size())}, mmlval, 1, tlval, 1,
            "Post-sim levels results for all levels variables (cond+backs, inc exog", errmes);
    return;
  }

  const sequential_items::records rec{kLevelsResultsName, slnun, errmes};
  // Separate record limits: `mrecl` goes to the writers of numbers, `mrecch` to the writer of the
  // flags.
  std::int32_t mrecl = 0, mrecch = 0;
  kxbnf1("mmrlr", mrecl, errmes);
  kxbnf1("mmrlch", mrecch, errmes);
  // A name without data, which serves as the marker that the "ha" form writes as a single zero.
  if (all) rec.name("LV61");
  if (all || which == "v") {
    rec.name("LVOK");
    wr1c1b(slnun, vclvc1.size(), flags, 1, numbvc, mrecch, kFill, errmes);
  }
  if (all || which == "L") {
    rec.name("LINS");
    // Covers all `tbcol` components, whereas the two levels records below hold only `tlval`
    // values.
    wr1r1b(slnun, mbncol, all_of(endsol), 1, tbcol, mrecl, kFill, errmes);
  }
  if (all || which == "b") {
    rec.name("LEVB");
    wr1r1b(slnun, mmlval, all_of(prelev), 1, tlval, mrecl, kFill, errmes);
  }
  if (all || which == "a") {
    rec.name("LEVA");
    wr1r1b(slnun, mmlval, all_of(pstlev), 1, tlval, mrecl, kFill, errmes);
  }
  if (all)
    write_retained_levels(rec, numbvc, vclvc1, mbncol, tbcol, tlval, prelev, pstlev, bvcncp, tcnlst, mmcomp, mrecl,
                          errmes);
}
