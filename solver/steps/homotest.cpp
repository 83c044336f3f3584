/*
 * Adds up, for each row of the equation matrix, the terms of the variables that a nominal or real
 * homogeneity test moves; a homogeneous row sums to about zero. `nghomot` walks the columns of the
 * condensed variables, marks rows whose terms could not all be tested, picks the worst row of each
 * equation block and prints a sorted table. `write_report` then puts the results into a Header
 * Array file. Both share the arrays in `work` and rely on one layout: the rows of condensed
 * equations follow each other in equation order, so a running `rowpos` must advance past each
 * block.
 */
#include "solver/steps/homotest.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "solver/model/array_utils.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_list.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/sorting.h"
#include "solver/base/termination.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/creation_information.h"
#include "solver/har/putheaders.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/print/lhs_texts.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/steps/homo_report.h"

namespace homotest {

namespace t = nbngcom1;
using homo_report::at;
using homo_report::rule;
using homo_report::say;

namespace {

constexpr std::string_view kHomotestRoutine = "NGHOMOT";
// One dimension is taken by "Details", so an equation with 15 or more arguments cannot be written.
constexpr std::int32_t kCapacity = 15;  // dimensions of a report header

// The work arrays of one check.
struct work {
  std::int32_t ncondeq = 0;                 // condensed equations
  // Signed sum of the terms, kept in double because large terms may nearly cancel.
  std::vector<double> eqrowsum;             // per row
  // Sum of the terms' absolute values, the yardstick against which the signed sum is judged.
  std::vector<float> eqrowsumabsterms;      // per row
  // Nonzero when at least one nonzero of the row belongs to a variable that could not be tested.
  std::vector<char> eqrownotdone;           // per row
  // Indexed by equation number, including equations that are not condensed. Starts at 1 and is
  // settled for condensed equations once the row marks are known.
  std::vector<char> eqblocknotdone;         // per equation
  // Starts at 1 and drops to 0 for untestable variables. Nonzeros of held variables keep the 1,
  // since they rightly add nothing.
  std::vector<char> valueprocessed;         // per nonzero
  rt::farray<float, 2> eqsummary;           // (condensed equations, 5)
  // The short equation names followed by the five column titles, so one array names both
  // dimensions of `eqsummary`.
  rt::farray<rt::ftext<40>, 1> eqsummarystel;
};

// The row of nonzero `nz`, which must be a row of the matrix.
std::int32_t row_of(rt::farray_view<std::int32_t, 1> eqrow, std::int32_t nz, rt::text_ref errmes) {
  // Callers use the result to index the row vectors without a further check, so a bad row has to
  // stop the run here.
  const std::int32_t row = eqrow(nz);
  if (row < 1 || row > fvinc1::totrow)
    homo_report::stop(kHomotestRoutine, errmes, "E-EQROW outside 1..TOTROW", termination::kInternalError);
  return row;
}

// The current values of coefficient `csno` as flat single and double views.
void getcoeffrval(std::int32_t csno, rt::farray_view<float, 1>& r, rt::farray_view<double, 1>& d,
                  rt::text_ref errmes) {
  // Both views are emptied first so that nothing from an earlier coefficient can remain in them.
  r = {};
  d = {};
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
  std::int32_t pointerdim = 0;
  ngptrdim("cs", csno, pointerdim, errmes);
  rt::farray_view<std::int32_t, 1> i;
  array_utils::flatten_ptr_array(cvrp, cvdp, cvip, r, d, i, pointerdim);
}

// The check's terms of the columns of one change variable with levels.
void add_levels_terms(work& w, std::int32_t v, std::int32_t first_nz, std::int32_t last_nz, std::int32_t firstcol,
                      std::int32_t ncomp, rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqrow,
                      rt::farray_view<std::int32_t, 1> eqcol, rt::text_ref errmes) {
  // A positive number refers to a levels coefficient and a negative one to a constant held as text
  // in `vclevc`. The caller has already sorted out 0 and numbers above `numcs`.
  const std::int32_t lev = t::vclev(v);
  float constant = 0.0f;
  rt::farray_view<float, 1> r;
  rt::farray_view<double, 1> d;
  const bool dbl = lev > 0 && ngbas1::usedoublec;
  if (lev < 0) {
    bool ok = false;
    kxchtr(t::vclevc(v).view(), ok, constant, errmes);
    if (!ok) homo_report::stop(kHomotestRoutine, errmes, "E-VCLEVC conversion error", termination::kInternalError);
  } else {
    getcoeffrval(lev, r, d, errmes);
    // The levels coefficient must hold a value for every component.
    if ((dbl ? d.size() : r.size()) < ncomp)
      homo_report::stop(kHomotestRoutine, errmes, "E-ORIG_LEVEL coefficient smaller than its variable",
                        termination::kInternalError);
  }
  for (std::int32_t nz = first_nz; nz <= last_nz; ++nz) {
    // Turns the matrix column into a position within the variable: with firstcol 11, column 13 is
    // component 3.
    const std::int32_t comp = eqcol(nz) - firstcol + 1;
    if (comp < 1 || comp > ncomp)
      homo_report::stop(kHomotestRoutine, errmes, "E-EQCOL outside its variable's columns",
                        termination::kInternalError);
    double term = 0.0;
    // A change variable moves by one percent of its level, which makes its term comparable with a
    // percentage-change coefficient: level 50 and coefficient 4 give 50 / 100 * 4 = 2.
    if (dbl) {
      term = (d(comp) / 100.0) * static_cast<double>(eqcoef(nz));
    } else {
      const float level = lev < 0 ? constant : r(comp);
      // The product is formed in single precision and widened afterwards; widening earlier would
      // alter the last digits of the sums.
      term = static_cast<double>((level / 100.0f) * eqcoef(nz));
    }
    const std::int32_t row = row_of(eqrow, nz, errmes);
    w.eqrowsum[at(row)] += term;
    w.eqrowsumabsterms[at(row)] =
        static_cast<float>(static_cast<double>(w.eqrowsumabsterms[at(row)]) + std::fabs(term));
  }
}

// The report Header Array file.
void write_report(const work& w, std::string_view prognv, rt::text_ref errmes) {
  const char test = ngbas1::homotypetocheck;
  const std::string name = report_file_name(test, errmes);
  const std::int32_t unit = homo_report::open_report(name, kHomotestRoutine, errmes);
  wrcref(unit, prognv, "header", errmes);

  // VPQ types of all variables and of the condensed ones.
  rt::farray<rt::ftext<17>, 1> all(std::max(t::numvc, 1)), cond(std::max(t::numvc, 1));
  std::int32_t kcvc = 0;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    std::string name_type(t::vcnam(v).view());  // appended in place, not a chain of temporaries
    name_type += ' ';
    name_type += t::vcvpqtype(v);
    all(v) = name_type;
    // `cond` is packed in the order of the condensed variables, and the count is checked against
    // `numcvc` before either list is written.
    if (t::vcstat(v) == 'c') cond(++kcvc) = all(v).view();
  }
  if (kcvc != fvinc1::numcvc)
    homo_report::stop(kHomotestRoutine, errmes, "E-KCVC/NUMCVC problem", termination::kInternalError);
  putcv(unit, "VPQT", all, all.size(), 1, t::numvc, 17,
        "VPQN (all var). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", errmes);
  putcv(unit, "CVPQ", cond, cond.size(), 1, kcvc, 17,
        "VPQN (condensed var). v=Value,p=Price,q=Quantity,n=None,u=Unspecified", errmes);

  // The summary per condensed block.
  const std::int32_t n = w.ncondeq;
  {
    // The matrix keeps one row even without condensed equations, but n = 0 then copies no values.
    std::vector<float> values(w.eqsummary.data(), w.eqsummary.data() + static_cast<std::size_t>(n) * 5);
    const std::int64_t dims[7] = {n, 5, 1, 1, 1, 1, 1}, start[7] = {1, 1, 1, 1, 1, 1, 1};
    rt::farray<rt::ftext<40>, 1> setnames(kCapacity);
    setnames(1) = "CondEqNames";
    setnames(2) = "SummaryInfo";
    const char status[2] = {'k', 'k'};
    // The row names start at element 1 of `eqsummarystel` and the column titles right after them
    // at n + 1.
    const std::int32_t elno[2] = {0, 0}, elad[2] = {1, n + 1};
    putheaders::put7re_setel se{.writse = true, .acdmkn = true, .acdim = 2, .csname = "EqSummary", .stknow = true,
                                .ddset = 2, .stname = setnames, .stelst = status, .elno = elno, .elad = elad,
                                .mmel = n + 5, .stel = w.eqsummarystel};
    putheaders::put7re(unit, "0000", values, dims, start, dims, se,
                       "Summary across all condensed eq. First col=1 if all terms used", true, errmes);
  }

  // One header per condensed equation: its rows' results by the
  // equation's sets and the four "Details".
  const std::int32_t tel = fvinc1::tpstel;
  // The set element names fill the first `tel` slots and the four titles the next ones, which is
  // why `object_sets` is given tel + 1 below. With tel = 100 the first title starts at offset
  // 1200.
  std::string names(static_cast<std::size_t>(tel + 4) * 12, ' ');
  for (std::int32_t e = 1; e <= tel; ++e) names.replace(at(e) * 12, 12, fvinc3::stel(e).view().substr(0, 12));
  // The order must match columns 1 to 4 of the data below. A title has 12 characters at most;
  // "AllTerm1Not0" fills its slot exactly.
  const char* details[4] = {"EqSum", "EqRatio", "SumABSTerms", "AllTerm1Not0"};
  for (std::size_t k = 0; k < 4; ++k) names.replace((static_cast<std::size_t>(tel) + k) * 12, std::string_view(details[k]).size(), details[k]);

  std::int32_t counter = 0;
  std::int64_t rowpos = 0;
  for (std::int32_t e = 1; e <= t::numeq; ++e) {
    if (t::eqstat(e) != 'c') continue;
    // Counts equations that are then skipped as well, so a header's number is always the
    // equation's position among the condensed ones.
    ++counter;
    const std::int32_t nind = t::eqnind(e), rows = t::neq(e);
    const std::string eqname(t::eqnam(e).trimmed());
    const std::string header = homo_report::header_number(counter);
    if (nind >= kCapacity || header.empty()) {
      say("Sorry, cannot write values for equation \"" + eqname + "\" to HA file");
      if (header.empty())
        say("  since report header names have four digits and this would be header number " +
            std::to_string(counter) + ".");
      else
        say("  since number of equation arguments is " + std::to_string(nind) + ".");
      // The rows of a skipped equation still have to be passed over, or the next equation would
      // show the wrong sums.
      rowpos += rows;
      continue;
    }
    const homo_report::header_sets sets =
        homo_report::object_sets(nind, t::eqstnp(e), t::deqstn, t::eqstn, 4, tel + 1, errmes);

    std::vector<float> data(static_cast<std::size_t>(rows) * 4);
    for (std::int32_t r = 1; r <= rows; ++r) {
      const std::size_t row = static_cast<std::size_t>(rowpos + r - 1);
      // First index fastest: with 3 rows, row 2 of column 3 is element 1 + 2 * 3 = 7.
      const auto col = [&](std::int32_t c) -> float& { return data[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows)]; };
      col(1) = static_cast<float>(w.eqrowsum[row]);
      col(2) = calcratio(w.eqrowsum[row], w.eqrowsumabsterms[row]);
      col(3) = w.eqrowsumabsterms[row];
      col(4) = w.eqrownotdone[row] ? 0.0f : 1.0f;
    }
    const std::string lname = std::string(t::eqnam(e).view()) +
                              (w.eqblocknotdone[at(e)] ? " Some info not available here" : " All info available here");
    homo_report::put_v3(unit, header, sets, names, data, homo_report::shortened(eqname, "@@"), lname, true, errmes);
    rowpos += rows;
  }
  clnwhf(unit, "keep", errmes);
  say("\\\\n Equation row sum info written to Homogeneity Report file:\\\\n   " + name + ".");
}

}  // namespace

// The signed sum as a share of the absolute sum, near 0 for a balanced row and 1 when all terms
// are positive. A row without terms gives 0 instead of a division by zero. For absolute sums up to
// 1e-6 a positive ratio is capped by that sum, so sum 5e-8 over 1e-7 gives 1e-7, not 0.5.
float calcratio(double rowsum, float rowsumabsterms) {
  if (rowsumabsterms == 0.0f) return 0.0f;
  float ratio = static_cast<float>(rowsum / static_cast<double>(rowsumabsterms));
  if (rowsumabsterms <= 1.0e-6f) ratio = std::min(ratio, rowsumabsterms);
  return ratio;
}

// For rows with small terms the metric cannot exceed the sum itself, which keeps tiny imbalances
// from looking large: sum 0.02 over 0.5 has ratio 0.04 but metric 0.02. With sum 2 over 50 the
// metric stays 0.04.
float row_metric(double rowsum, float rowsumabsterms) {
  float m = std::fabs(calcratio(rowsum, rowsumabsterms));
  if (rowsumabsterms < 1.0f) m = static_cast<float>(std::min(static_cast<double>(m), std::fabs(rowsum)));
  return m;
}

std::string shorteneqname(std::string_view name) { return homo_report::shortened(name, ".."); }

std::string report_file_name(char test, rt::text_ref errmes) {
  std::string root;
  if (fvinc1::pgdsim) {
    root = homo_report::solution_root(errmes);
  } else {
    // The suffix is the text after the last "." of the file's own name; a
    // "." in a folder name ("./run") is no suffix.
    root = std::string(kxbas1_variables::state.cmdfil.trimmed());
    const std::size_t dot = root.rfind('.'), slash = root.rfind('/');
    // "runs.v2/model.cmf" becomes "runs.v2/model", while "runs.v2/model" is left whole because its
    // last "." comes before the last "/".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) root.erase(dot);
  }
  std::string name = std::string(rt::trim(root)) + (test == 'r' ? "-rhomo-check.har" : "-nhomo-check.har");
  if (name.size() > 512) name.resize(512);
  return name;
}

void nghomot(std::int32_t /*mmnz*/, std::int32_t eqnz, rt::farray_view<float, 1> eqcoef,
             rt::farray_view<std::int32_t, 1> eqrow, rt::farray_view<std::int32_t, 1> eqcol, std::string_view prognv,
             rt::text_ref errmes) {
  kx_callinfo::scope ci(kHomotestRoutine);
  // Any letter other than "r" selects the nominal test.
  const char test = ngbas1::homotypetocheck == 'r' ? 'r' : 'n';
  say("");
  say(test == 'r' ? rule('=', 37) + " REAL homogeneity check " + rule('=', 36)
                  : rule('=', 35) + " NOMINAL homogeneity check " + rule('=', 35));

  work w;
  const std::int32_t totrow = fvinc1::totrow;
  try {
    // Negative counts are raised to 0 before the conversion to an unsigned size, here and in the
    // allocations below.
    w.eqrowsum.assign(static_cast<std::size_t>(std::max(totrow, 0)), 0.0);
    w.eqrowsumabsterms.assign(static_cast<std::size_t>(std::max(totrow, 0)), 0.0f);
    w.eqrownotdone.assign(static_cast<std::size_t>(std::max(totrow, 0)), 0);
    w.eqblocknotdone.assign(static_cast<std::size_t>(std::max(t::numeq, 0)), 1);
    w.valueprocessed.assign(static_cast<std::size_t>(std::max(eqnz, 0)), 1);
    for (std::int32_t e = 1; e <= t::numeq; ++e)
      if (t::eqstat(e) == 'c') ++w.ncondeq;
    w.eqsummary.allocate(std::max(w.ncondeq, 1), 5);
    w.eqsummarystel.allocate(w.ncondeq + 5);
  } catch (const std::bad_alloc&) {
    termination::error_stop(kHomotestRoutine, errmes.view(), termination::kAllocationError, 1);
    throw std::logic_error("error_stop returned");
  }
  w.eqsummary.fill(0.0f);
  {
    std::int32_t i = 0;
    for (std::int32_t e = 1; e <= t::numeq; ++e)
      if (t::eqstat(e) == 'c') w.eqsummarystel(++i) = shorteneqname(t::eqnam(e).view());
    const char* info[5] = {"AllTerm1Not0", "MaxErrMet", "EqSum", "EqRat", "EqSumABS"};
    // These titles must stay in the order in which columns 1 to 5 of `eqsummary` are filled
    // further down.
    for (std::int32_t k = 0; k < 5; ++k) w.eqsummarystel(w.ncondeq + 1 + k) = info[k];
  }

  homo_report::list_unspecified();

  // Row sums over the columns of the condensed variables.
  std::int32_t count = 0, k = 0;
  bool listed_no_level = false, overrun = false;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    if (t::vcstat(v) != 'c') continue;
    // The condensed-variable tables hold numcvc entries: more condensed
    // variables than that is the mismatch the report would find later.
    if (++k > fvinc1::numcvc)
      homo_report::stop(kHomotestRoutine, errmes, "E-KCVC/NUMCVC problem", termination::kInternalError);
    const std::int32_t c = fvinc1::cvcncp(k);
    // Columns beyond the matrix are never indexed: the count still grows
    // and is reported as the mismatch below.
    if (overrun || count + c > fvinc1::totcol) {
      overrun = true;
      count += c;
      continue;
    }
    if (fvinc5::colptr.size() < count + c + 1)
      homo_report::stop(kHomotestRoutine, errmes, "E-COLPTR shorter than TOTCOL+1", termination::kInternalError);
    // `colptr` holds the first nonzero of each column, so a variable's range ends just before the
    // next variable's first column. With count 3, c 2, colptr(4) = 10 and colptr(6) = 17 the
    // nonzeros are 10 to 16.
    const std::int32_t first_nz = fvinc5::colptr(count + 1), last_nz = fvinc5::colptr(count + c + 1) - 1;
    // An end one below the start is accepted: the columns hold no nonzeros and the loops over them
    // do nothing.
    if (first_nz < 1 || last_nz > eqnz || last_nz < first_nz - 1)
      homo_report::stop(kHomotestRoutine, errmes, "E-COLPTR outside the nonzeros", termination::kInternalError);
    // Taken before `count` moves on, as the levels terms need the variable's own first column.
    const std::int32_t firstcol = count + 1;
    count += c;
    const char vpq = t::vcvpqtype(v);
    const auto untested = [&] {
      // Marks nonzeros only; they are carried over to the rows after all variables have been
      // visited.
      for (std::int32_t nz = first_nz; nz <= last_nz; ++nz) w.valueprocessed[at(nz)] = 0;
    };
    // A held variable does not change in this test, so its columns contribute nothing and its rows
    // still count as tested.
    if (homo_report::held(test, vpq)) continue;
    if (vpq == ngbas1::vpqtypeunspecified) {
      untested();
      continue;
    }
    // Held and unspecified types are gone by now, so a type that is not moved either is an unknown
    // letter.
    if (!homo_report::scaled(test, vpq)) {
      homo_report::stop(kHomotestRoutine, errmes,
                        "E-Unexpexted VPQType: " + std::string(1, vpq) + " for " + std::string(t::vcnam(v).view()),
                        termination::kInternalError);
    }
    const char tp = fvinc1::cvctp(k);
    if (tp == 'p') {
      // The variable moves by 1 percent, so the coefficient itself is the term.
      for (std::int32_t nz = first_nz; nz <= last_nz; ++nz) {
        const std::int32_t row = row_of(eqrow, nz, errmes);
        w.eqrowsum[at(row)] += static_cast<double>(eqcoef(nz));
        w.eqrowsumabsterms[at(row)] += std::fabs(eqcoef(nz));
      }
    } else if (tp == 'c') {
      const std::int32_t lev = t::vclev(v);
      // Without a usable level the size of a one percent change is unknown, so the variable is
      // listed and its nonzeros are marked untested.
      if (lev == 0 || lev > t::numcs) {
        untested();
        if (!listed_no_level) homo_report::say_no_orig_level_heading();
        listed_no_level = true;
        say("    " + std::string(t::vcnam(v).trimmed()));
      } else {
        add_levels_terms(w, v, first_nz, last_nz, firstcol, c, eqcoef, eqrow, eqcol, errmes);
      }
    }
  }
  if (listed_no_level) say("");
  // One untested nonzero is enough to mark its row. After an overrun this is skipped, as the
  // column count is then too large and the comparison below stops the run.
  if (!overrun)
    for (std::int32_t nz = 1; nz <= eqnz; ++nz)
      if (!w.valueprocessed[at(nz)]) w.eqrownotdone[at(row_of(eqrow, nz, errmes))] = 1;
  if (count != fvinc1::totcol) {
    say("EqMatrixCol=" + std::to_string(count) + ", TOTCOL=" + std::to_string(fvinc1::totcol));
    homo_report::stop(kHomotestRoutine, errmes, "E-Expect EqMatrixCol=TOTCOL", termination::kInternalError);
  }

  // Blocks with untested rows.
  {
    std::int64_t rowpos = 0;
    bool any = false;
    for (std::int32_t e = 1; e <= t::numeq; ++e) {
      if (t::eqstat(e) != 'c') continue;
      const std::int32_t rows = t::neq(e);
      std::int32_t bad = 0;
      // Counts the block's marked rows; a single one makes the whole block incomplete.
      for (std::int32_t r = 1; r <= rows; ++r) bad += w.eqrownotdone[static_cast<std::size_t>(rowpos + r - 1)] ? 1 : 0;
      w.eqblocknotdone[at(e)] = bad > 0 ? 1 : 0;
      if (bad > 0) {
        if (!any) say(rule('-', 24) + " Equation blocks containing untested Components " + rule('-', 25) + "\\\\n");
        any = true;
        say("    " + std::string(t::eqnam(e).view()) + " :: " + std::to_string(bad) + " out of " +
            std::to_string(rows) + " could not be tested");
      }
      rowpos += rows;
    }
    if (any) say("");
  }

  // Block analysis: the largest metric of each block's tested rows.
  auto badeqoutput = kx_list_str::create_list_str(20, "BadEQ");
  // Grows in step with `badeqoutput`: entry j here is the metric of line j there, which lets the
  // sort order of one select lines of the other.
  std::vector<float> eqerrs;
  {
    std::int64_t rowpos = 0, rowofm = 0;
    std::int32_t i = 0;
    for (std::int32_t e = 1; e <= t::numeq; ++e) {
      if (t::eqstat(e) != 'c') continue;
      ++i;
      const std::int32_t rows = t::neq(e);
      float mmax = 0.0f, relsum = 0.0f, relratio = 0.0f, relabs = 0.0f;
      std::int32_t nnzm = 0;
      for (std::int32_t r = 1; r <= rows; ++r) {
        const std::size_t row = static_cast<std::size_t>(rowpos + r - 1);
        const float abs = w.eqrowsumabsterms[row];
        // Skips rows without tested terms, and rows whose absolute sum is not a number, since that
        // comparison is false too.
        if (!(abs > 0.0f)) continue;
        const float m = row_metric(w.eqrowsum[row], abs);
        // An untested row cannot become the block's worst row because its sum is incomplete, but
        // it is still counted in `nnzm` below if its metric is positive.
        if (m > mmax && !w.eqrownotdone[row]) {
          mmax = m;
          // Kept as a 1-based matrix row, which is turned into the component's name after the
          // loop.
          rowofm = static_cast<std::int64_t>(row) + 1;
          relsum = static_cast<float>(w.eqrowsum[row]);
          relratio = std::fabs(calcratio(w.eqrowsum[row], abs));
          relabs = abs;
        } else if (mmax == 0.0f && relabs == 0.0f) {
          // Until a positive metric turns up, the first row with terms supplies the absolute sum.
          // A block that balances exactly thus reports the size of its terms instead of 0.
          relabs = abs;
        }
        if (m > 0.0f) ++nnzm;
      }
      // Blocks whose largest metric is 0 get no line in the table, but their summary row is still
      // filled below.
      if (mmax > 0.0f) {
        eqerrs.push_back(mmax);
        rt::ftext<128> text;
        std::int32_t len = 0;
        kxeqn0(static_cast<std::int32_t>(rowofm), true, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true,
               fvinc3::mmel, fvinc3::stel, true, t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, true, t::deqstn,
               t::eqstn, text, len, errmes);
        const auto [name, elements] = homo_report::split_component(text.view(), len);
        const std::string metric(m_str::str_from_re(mmax, "(1PG15.7E2)").view());
        kx_list_str::list_str_append(
            badeqoutput, m_str::str_from_line_char(homo_report::table_line(
                             name, std::string(19 - std::min<std::size_t>(metric.size(), 19), ' ') + metric, nnzm,
                             rows, elements)));
      }
      w.eqsummary(i, 1) = w.eqblocknotdone[at(e)] ? 0.0f : 1.0f;
      w.eqsummary(i, 2) = mmax;
      w.eqsummary(i, 3) = relsum;
      w.eqsummary(i, 4) = relratio;
      w.eqsummary(i, 5) = relabs;
      rowpos += rows;
    }
  }
  if (!eqerrs.empty()) {
    const auto nbad = static_cast<std::int32_t>(eqerrs.size());
    // Receives 1-based positions, which the print loop uses to fetch the finished lines in sorted
    // order.
    std::vector<std::int32_t> order(eqerrs.size());
    kxqsort(nbad, true, rt::farray_view<float, 1>(eqerrs.data(), nbad), rt::farray_view<std::int32_t, 1>(order.data(), nbad));
    say(rule('-', 12) + " Summary of fully specified Equation components with nonzero metric (NZM) " + rule('-', 11) +
        "\\\\n");
    say("     Equation Block | MaxErrMet in Block |    nNZM  / nEquation| Component with MaxErrMet");
    say(homo_report::table_rule());
    for (std::int32_t j : order) kx_output::kx_to_out_1('t', 0, kx_list_str::list_str_get(badeqoutput, j));
    say("");
  }
  kx_list_str::list_str_destroy(badeqoutput);

  // Has to come after the block analysis, which fills `eqsummary` and settles the marks that the
  // report reads.
  write_report(w, prognv, errmes);

  say("");
  say(test == 'r' ? rule('=', 34) + " END OF REAL homogeneity check " + rule('=', 34)
                  : rule('=', 33) + " END OF NOMINAL homogeneity check " + rule('=', 32));
  say("");
}

}  // namespace homotest
