/*
 * Picks the solutions to write from the SSL setting, cuts each solution vector down to its
 * retained components and puts them on the Solution file in one of two forms. ngcmst checks the
 * counts, derives the retained positions from the CND list, then fetches for each solution a
 * vector, a description and a component list: from the work files for a subtotal, from the run's
 * results for a multi-step solution. The work files are read front to back, so subtotals must be
 * taken in number order. Both sources share the same buffers, including the list array behind
 * r.sblist. Inconsistent counts or records end in a stop.
 */
#include "solver/output/solution_results.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/closure/pointer_lists.h"
#include "solver/har/classic_writes.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/model/cnd_work_file.h"
#include "solver/print/sequential_items.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/named_settings.h"
#include "solver/sim/extrapolation.h"

namespace {

constexpr char kSolutionResultsName[] = "NGCMST";
constexpr std::string_view kSolutionResultsFill = "    ";
constexpr std::int32_t kDescLen = 77;

// Leaves the message in errmes as well as passing it to error_stop. The throw keeps the
// [[noreturn]] promise, since returning from such a function is undefined behaviour.
[[noreturn]] void solution_results_stop(const std::string& message, std::int32_t code, rt::text_ref errmes) {
  errmes = message;
  termination::error_stop(kSolutionResultsName, message, code);
  throw std::logic_error("error_stop returned");
}

// The message is whatever errmes holds at the time; the status code and the unit number identify
// the failed read.
[[noreturn]] void io_stop(std::int32_t code, const rt::io_status& st, std::int32_t unit, rt::text_ref errmes) {
  termination::error_stop(kSolutionResultsName, errmes.view(), code, st.code, unit);
  throw std::logic_error("error_stop returned");
}

// A work file whose contents contradict what the run knows stops naming
// the file: it was damaged after it was written.
[[noreturn]] void damaged_work_file(std::int32_t unit, const std::string& what, rt::text_ref errmes) {
  // The result of the inquiry is ignored, because the stop has to follow whether or not the unit's
  // name was found.
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  solution_results_stop("E-Damaged work file \"" + info.name + "\": " + what, termination::user_err_id, errmes);
}

// Both overloads view the array's storage as one flat run of elements without copying, so a span
// must not outlive the array's allocation.
template <class T>
std::span<T> solution_results_all_of(rt::farray_view<T, 1> a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}
template <class T, int R>
std::span<T> solution_results_all_of(rt::farray<T, R>& a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}

// The record of the work files that leads an item: the 4-character field
// and, in `tail`, what follows it.
void read_lead_record(std::int32_t unit, std::span<std::byte> tail, rt::text_ref errmes) {
  // The 4-character field and the payload are one record, so they are read together and then
  // split; a second read would start at the next record. For one integer the buffer is 4 + 4 = 8
  // bytes, of which the last 4 are handed on. The field itself is not checked.
  std::vector<std::byte> rec(kSolutionResultsFill.size() + tail.size());
  const auto st = rt::read_record(unit, std::span<std::byte>(rec));
  if (st.end_of_file()) io_stop(termination::end_in_read_err_id, st, unit, errmes);
  if (!st.ok()) io_stop(termination::read_err_id, st, unit, errmes);
  std::memcpy(tail.data(), rec.data() + kSolutionResultsFill.size(), tail.size());
}

std::int32_t read_lead_int(std::int32_t unit, rt::text_ref errmes) {
  std::int32_t v = 0;
  read_lead_record(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&v, 1)), errmes);
  return v;
}


// The length is clamped to 0..20 because a negative value cast to size_t would turn into a huge
// count.
std::string solution_results_digits(std::int32_t n, rt::text_ref errmes) {
  rt::ftext<20> buf;
  std::int32_t len = 0;
  kxpitc(n, buf.ref(), len, errmes);
  return std::string(buf.view().substr(0, static_cast<std::size_t>(std::clamp(len, 0, 20))));
}

// Solution vectors read from the ENS work file into `vec` (mbncol values).
void read_subtotal_solution(const multistep_results& r, std::int32_t ensun, std::int32_t j, rt::farray<float, 1>& vec, rt::text_ref errmes) {
  // mbncol is the room in `vec`, tbcol the number of values the record has to state; the two
  // messages belong to a wrong solution number and a wrong length.
  solution_records::read(ensun, j, r.mbncol, solution_results_all_of(vec), r.tbcol, kSolutionResultsName, errmes,
                         {"E-Unexepcted SubtNoRead (ENSUN)", "E-TBCOL problem after R1R1BD"});
}

// Subtotal j of the subtotal work file: its description, its counts over
// the condensed variables into sbcomp and its list into r.sblist.
void read_subtotal_definition(const multistep_results& r, std::int32_t sbtun, std::int32_t j, std::int32_t numcvc,
                              rt::farray<std::int32_t, 1>& sbcomp, rt::ftext<kDescLen>& sbtdes,
                              rt::text_ref errmes) {
  // `r` is const, but sblist and tsubli are reached through pointers, so this function does change
  // what they point to.
  rt::farray<std::int32_t, 1>& sblist = *r.sblist;
  // Nothing seeks in this file: the leading number is the check that reading is still in step with
  // j.
  tsteqi(read_lead_int(sbtun, errmes), j, "E 2 450", errmes);
  read_lead_record(sbtun, std::as_writable_bytes(std::span<char>(sbtdes.data(), kDescLen)), errmes);
  // The length stays in a local until it has been checked, so *r.tsubli does not take a value that
  // the arrays cannot hold.
  const std::int32_t tsubli = read_lead_int(sbtun, errmes);
  // The list length sizes what follows: it must fit the list arrays.
  if (tsubli < 0 || tsubli > std::max<std::int32_t>(r.mmlist, 0) || tsubli > sblist.size())
    damaged_work_file(sbtun,
                      "subtotal " + std::to_string(j) + " has a list of " + std::to_string(tsubli) +
                          " entries, more than the " + std::to_string(std::min<std::int64_t>(r.mmlist, sblist.size())) +
                          " the run holds",
                      errmes);
  *r.tsubli = tsubli;
  // Serves two reads: first the number of counts, which must be numcvc since the file covers the
  // condensed variables alone, then the number of list entries, which must repeat the length read
  // above.
  std::int32_t nread = 0;
  rt::ftext<4> tfilpb;
  rd1i1b(sbtun, sbcomp.size(), solution_results_all_of(sbcomp), 1, nread, kSolutionResultsFill, tfilpb.ref(), errmes);
  tsteqi(nread, numcvc, "E 2 460", errmes);
  if (sblist.size() < 1) {
    // Nothing to hold a list in: the empty list's record is passed over.
    std::int32_t none[1] = {0};
    rd1i1b(sbtun, 1, std::span<std::int32_t>(none), 1, nread, kSolutionResultsFill, tfilpb.ref(), errmes);
  } else {
    rd1i1b(sbtun, sblist.size(), solution_results_all_of(sblist), 1, nread, kSolutionResultsFill,
           tfilpb.ref(), errmes);
  }
  tsteqi(nread, *r.tsubli, "E 2 470", errmes);
}

// Counts over the condensed variables become counts over the condensed and
// backsolved variables, in variable-number order: a backsolved variable has
// none of a subtotal's (shocked) components.
void spread_counts(const multistep_results& r, std::int32_t numcvc, std::int32_t numbvc,
                   rt::farray<std::int32_t, 1>& sbcomp, rt::text_ref errmes) {
  // The number of backsolved variables. Example: numcvc 2, numbvc 3, counts {1, 2} and statuses c,
  // b, s, c. The shift is 1, the move gives {1, 1, 2}, and the walk over the variables then writes
  // 1, 0 and 2, skipping the 's' variable.
  const std::int32_t shift = numbvc - numcvc;
  if (shift < 0 || sbcomp.size() < numbvc)
    solution_results_stop("E-NUMCVC/NUMBVC problem", termination::prog_err_id, errmes);
  // Runs from the top down because source and target overlap: going upwards would overwrite counts
  // not yet moved.
  for (std::int32_t i = numcvc; i >= 1; --i) sbcomp(shift + i) = sbcomp(i);
  std::int32_t next = shift, placed = 0;
  for (std::int32_t v = 1; v <= r.numvc && v <= r.vcstat.size(); ++v) {
    const char st = r.vcstat(v);
    if (st != 'c' && st != 'b') continue;
    // Tested before the array is touched, so neither the write index `placed` nor the read index
    // `next` can pass numbvc when the statuses disagree with the counts.
    if (++placed > numbvc || (st == 'c' && next >= numbvc))
      solution_results_stop("E-NUMCVC/NUMBVC problem", termination::prog_err_id, errmes);
    sbcomp(placed) = st == 'c' ? sbcomp(++next) : 0;
  }
  // Both indexes must end at numbvc: this proves that vcstat holds exactly numcvc 'c' and numbvc -
  // numcvc 'b' variables, and so that no count was overwritten before it was read.
  if (placed != numbvc || next != numbvc)
    solution_results_stop("E-NUMCVC/NUMBVC problem", termination::prog_err_id, errmes);
}

}  // namespace

namespace solution_groups {

// Rounds up nsubtolocal / 999: 999 solutions give 1, 1000 give 2, 1999 give 3. force_two raises a
// size of 1 and leaves larger ones alone.
std::int32_t group_size(std::int32_t nsubtolocal, bool force_two) {
  const std::int32_t g = 1 + (std::max(nsubtolocal, 1) - 1) / 999;
  return force_two && g == 1 ? 2 : g;
}

std::string part_name(std::int32_t first, std::int32_t last, rt::text_ref errmes) {
  if (first == last) return "for subtotal number " + solution_results_digits(first, errmes);
  return "for subtotal numbers " + solution_results_digits(first, errmes) + " to " +
         solution_results_digits(last, errmes);
}

}  // namespace solution_groups

// Works in three stages: checks and allocation, the loop over subtotals followed by multi-step
// solutions, then the cumulative solution and the arrays that cover all groups.
// totcumendogretained is set before the first solution is written.
void ngcmst(std::int32_t slnun, std::string_view ssl, const multistep_results& r, std::int32_t xmcndr,
            std::int32_t numcvc, std::int32_t& totcumendogretained, bool sbtop, std::int32_t sbtun, bool ensop,
            std::int32_t ensun, rt::farray_view<std::int32_t, 1> shcomp, rt::text_ref errmes) {
  const std::int32_t numbvc = r.numbvc;
  const rt::farray_view<std::int32_t, 1> bvcncp = r.bvcncp;
  rt::farray<std::int32_t, 1>& sblist = *r.sblist;
  kx_callinfo::scope ci(kSolutionResultsName);
  // Handed to the sequential record writers further down; the header form does not use it.
  std::int32_t mmrlr = 0;
  kxbnf1("mmrlr", mmrlr, errmes);

  const std::int32_t nsubto = r.nsubto, nmstsl = r.nmstsl;
  std::int32_t nsubtolocal = 0;
  const std::string_view s = rt::trim(ssl);
  // With 2 subtotals and 3 multi-step solutions, "n" gives 2 solutions, "a" gives 5 and "l" gives
  // 3.
  if (s == "n") nsubtolocal = nsubto;
  else if (s == "a") nsubtolocal = nsubto + nmstsl;
  else if (s == "l") nsubtolocal = nsubto + 1;
  else solution_results_stop("E-Unexpected SSL: " + std::string(ssl), termination::prog_err_id, errmes);

  const std::string wt(rt::trim(r.solution_form));
  if (wt != "ha" && wt != "4b") solution_results_stop("E-Unexpected WriteType:" + wt, termination::prog_err_id, errmes);
  const bool ha = wt == "ha";

  const std::int32_t mbncol = std::max<std::int32_t>(r.mbncol, 1);
  // These sizes guard the unchecked pointer reads below: `pick` walks endsol up to tbcol, and a
  // vector buffer of mbncol values has to cover tbcol too.
  if (r.tbcol > r.mbncol || r.endsol.size() < r.tbcol || bvcncp.size() < numbvc ||
      shcomp.size() < numcvc)
    solution_results_stop("E-Solution arrays smaller than their counts", termination::prog_err_id, errmes);

  rt::farray<float, 1> thissubtotalsol;
  if (nsubtolocal > 0) thissubtotalsol.allocate(mbncol);
  // Without subtotals the ENS unit is neither required to be open nor touched.
  if (nsubto > 0) {
    if (!ensop) solution_results_stop("E-Expect ENSOP to be true", termination::prog_err_id, errmes);
    kxrew(ensun, errmes);
  }
  rt::farray<std::int32_t, 1> sbcomp;
  // Sized for numbvc although the sources fill numcvc counts, because spread_counts widens them in
  // place.
  if (nsubtolocal > 0) sbcomp.allocate(std::max(numbvc, 1));

  // Group arrays of the header form.
  const std::int32_t g = ha ? solution_groups::group_size(nsubtolocal, r.debg.size() >= 172 && r.debg(172) != 0) : 1;
  const std::int32_t mmlist = std::max<std::int32_t>(r.mmlist, 1);
  rt::farray<std::int32_t, 1> comparray, listarray, numberinlistarray;
  rt::farray<rt::ftext<kDescLen>, 1> subtotaldescarray;
  if (ha) {
    // comparray and listarray hold one group and are refilled for the next; the descriptions and
    // list lengths are kept for all solutions, as they are written after the loop.
    comparray.allocate(std::max(numbvc, 1) * g);
    listarray.allocate(mmlist * g);
    subtotaldescarray.allocate(std::max(nsubtolocal, 1));
    numberinlistarray.allocate(std::max(nsubtolocal, 1));
  }

  // The CND list.
  const std::int32_t tcnlst = r.tcnlst;
  rt::farray<std::int32_t, 1> cndcmp(std::max(numbvc, 1)), cndlst(std::max(tcnlst, 1));
  {
    // The entries read must number exactly tcnlst, the length under which cndlst is passed to
    // sbset.
    const std::int32_t total = read_cnd_list(rt::trim(r.cndwkfil), kSolutionResultsName, "CMND", "TCNLST",
                                             termination::user_err_id, numbvc, bvcncp, cndcmp, cndlst, errmes);
    if (total != tcnlst) solution_results_stop("TCNLST problem", termination::prog_err_id, errmes);
  }

  // Which component positions are retained.
  rt::farray<std::int32_t, 1> cmpwk3(mbncol), nolist(1);
  std::int32_t tbigse = 0, tcer = 0;
  {
    const std::int32_t mmcomp = std::max<std::int32_t>(r.mmcomp, 1);
    rt::farray<std::int32_t, 1> cmpwk1(mmcomp);
    sbset(numbvc, bvcncp, bvcncp, 1, 0, nolist, cndcmp, tcnlst, cndlst, mbncol, mmcomp, cmpwk3, tbigse, tcer, cmpwk1,
          errmes);
  }
  if (tbigse != r.tbcol) solution_results_stop("E-Check after SBSET failed", termination::prog_err_id, errmes);
  totcumendogretained = tcer;

  const std::int32_t ldv = std::max(tcer, 1);
  rt::farray<float, 1> solvalarray, simrwlocal;
  if (ha) {
    solvalarray.allocate(ldv * g);
  } else {
    // xmcndr limits the sequential form's buffer; the header form sizes its array from tcer and
    // does not consult it.
    incpar(tcer, xmcndr, "XMCNDR", errmes);
    simrwlocal.allocate(std::max(xmcndr, 1));
  }
  const sequential_items::records rec{kSolutionResultsName, slnun, errmes};
  const std::int32_t ldc = std::max(numbvc, 1);

  // The retained values of `vec` into column `col` of solvalarray, or the
  // sequential form's buffer.
  auto pick = [&](const float* vec, std::int32_t col) {
    float* to = ha ? &solvalarray((col - 1) * ldv + 1) : &simrwlocal(1);
    std::int32_t n = 0;
    for (std::int32_t p = 1; p <= tbigse; ++p) {
      if (cmpwk3(p) != 1) continue;
      // Values past tcer are counted but not stored, so a mismatch reaches the check below without
      // overrunning the column.
      if (n < tcer) to[n] = vec[p - 1];
      ++n;
    }
    tsteqi(n, tcer, "E 1 110", errmes);
  };

  rt::ftext<kDescLen> sbtdes;
  std::int32_t group = 0, gfirst = 0, gsize = 0, totlist = 0;
  bool sbt_rewound = false;
  for (std::int32_t j = 1; j <= nsubtolocal; ++j) {
    // With g = 2 and 3 solutions, j = 1 opens a group of 2 and j = 3 (3 - 1 == 2) opens one of
    // min(2, 1) = 1. The test for j == 1 is needed because gfirst and gsize both start at 0.
    if (j == 1 || j - gfirst == gsize) {
      gfirst = j;
      gsize = std::min(g, nsubtolocal - j + 1);
      ++group;
      totlist = 0;
    }
    const std::int32_t col = j - gfirst + 1;
    const bool subtotal = j <= nsubto;

    // The solution vector.
    std::int32_t kmstsl = 0;
    if (subtotal) {
      read_subtotal_solution(r, ensun, j, thissubtotalsol, errmes);
    } else {
      // Under "a" the multi-step solutions follow the subtotals from number 1; otherwise only "l"
      // gets here, since "n" ends at nsubto.
      kmstsl = s == "a" ? j - nsubto : nmstsl;
      r.read_solution(kmstsl, solution_results_all_of(thissubtotalsol), errmes);
    }
    pick(thissubtotalsol.data(), col);

    // Its description and component list.
    if (subtotal) {
      if (!sbtop) solution_results_stop("E - Subtotal unit not open", termination::prog_err_id, errmes);
      // Rewound once, before the first subtotal: a rewind at each pass would bring back subtotal 1
      // every time.
      if (!sbt_rewound) {
        kxrew(sbtun, errmes);
        sbt_rewound = true;
      }
      read_subtotal_definition(r, sbtun, j, numcvc, sbcomp, sbtdes, errmes);
    } else {
      if (kmstsl < 1 || kmstsl > r.mstsl.size())
        solution_results_stop("E-Unexpected multi-step solution number", termination::prog_err_id, errmes);
      sbtdes = "Results from the " + solution_results_digits(r.mstsl(kmstsl), errmes) + "-step solution";
      // eqptr puts the shock list into sblist, so the list has to fit both its source and its
      // target.
      if (r.tshlst < 0 || r.tshlst > sblist.size() || r.tshlst > r.shlst.size())
        solution_results_stop("E-Shock list longer than the subtotal list array", termination::prog_err_id, errmes);
      std::int32_t tsubli = 0;
      eqptr(numcvc, shcomp, r.mmlist, r.tshlst, r.shlst, sbcomp, tsubli, sblist, errmes);
      *r.tsubli = tsubli;
    }
    // Either source leaves counts over the condensed variables, so the widening is common to both.
    spread_counts(r, numcvc, numbvc, sbcomp, errmes);
    const std::int32_t tsubli = *r.tsubli;

    if (ha) {
      std::copy_n(&sbcomp(1), numbvc, &comparray((col - 1) * ldc + 1));
      subtotaldescarray(j) = sbtdes.view();
      // Lists are packed end to end with no padding; numberinlistarray tells where each one stops.
      if (totlist + tsubli > listarray.size()) incpar(totlist + tsubli, listarray.size(), "MMLIST", errmes);
      if (tsubli > 0) std::copy_n(&sblist(1), tsubli, &listarray(totlist + 1));
      totlist += tsubli;
      numberinlistarray(j) = tsubli;
      // The group is complete: its three headers go out before the next pass reuses the arrays.
      if (col == gsize) {
        if (group == 1) {
          std::int32_t ns1a[1] = {g};
          putiv(slnun, "NS1A", ns1a, 1, 1, 1, 1,
                "Number of subtotals in all dddS arrays (may be fewer in the last one)", errmes);
          std::int32_t stls[2] = {nsubtolocal, tcer};
          putiv(slnun, "STLS", stls, 2, 1, 2, 1,
                "Number of subtotals and total number of cum-retained endog components", errmes);
        }
        // Group 1 becomes "001", giving the header name "001C". A number too wide for the format
        // shows as asterisks, hence the search for '*'.
        const auto nnn = rt::format_int("(I3.3)", group);
        if (!nnn || nnn->find('*') != std::string::npos) {
          errmes = "E-Group number " + std::to_string(group) + " has more than three digits";
          termination::error_stop(kSolutionResultsName, errmes.view(), termination::int_write_err_id);
          throw std::logic_error("error_stop returned");
        }
        const std::string part = solution_groups::part_name(gfirst, j, errmes);
        // ldc by g is the shape in memory, numbvc by gsize the part written; a short last group
        // therefore leaves out stale columns.
        putim(slnun, *nnn + "C", solution_results_all_of(comparray), ldc, g, numbvc, gsize, "COMP arrays " + part,
              errmes);
        putiv(slnun, *nnn + "L", solution_results_all_of(listarray), listarray.size(), 1, totlist, 1,
              "LIST arrays " + part, errmes);
        putrm(slnun, *nnn + "S", solution_results_all_of(solvalarray), ldv, g, tcer, gsize,
              rt::ftext<70>("Results " + part + " (cum-retained endog comps only)").view(), errmes);
      }
    } else {
      if (j == 1) {
        rec.name("STLS");
        rec.ints({nsubtolocal});
        rec.ints({tcer});
      }
      // Solutions carry their number j here, the cumulative one below carries 0.
      rec.ints({0, j});
      rec.text(sbtdes.view());
      wr1i1b(slnun, sbcomp.size(), solution_results_all_of(sbcomp), 1, numbvc, mmrlr, kSolutionResultsFill, errmes);
      // An empty list still gets its record, so that every block has the same sequence of parts.
      if (sblist.size() < 1) {
        const std::int32_t none[1] = {0};
        wr1i1b(slnun, 1, std::span<const std::int32_t>(none), 1, 0, mmrlr, kSolutionResultsFill, errmes);
      } else {
        wr1i1b(slnun, sblist.size(), solution_results_all_of(sblist), 1, tsubli, mmrlr,
               kSolutionResultsFill, errmes);
      }
      wr1r1b(slnun, simrwlocal.size(), solution_results_all_of(simrwlocal), 1, tcer, mmrlr, kSolutionResultsFill,
             errmes);
    }
    kx_output::kx_to_out_1('t', 0, R"(\\n Subtotal )" + std::to_string(j) + " written to Solution file.");
  }

  // The cumulative solution, a group of its own.
  pick(r.endsol.data(), 1);
  if (ha) {
    putrm(slnun, "CUMS", solution_results_all_of(solvalarray), ldv, g, tcer, 1,
          "Cumulative solution (cum-retained endogenous components only)", errmes);
  } else {
    rec.name("CUMS");
    rec.ints({tcer});
    rec.ints({0, 0});
    wr1r1b(slnun, simrwlocal.size(), solution_results_all_of(simrwlocal), 1, tcer, mmrlr, kSolutionResultsFill, errmes);
  }
  kx_output::kx_to_out_1('t', 0, R"(\\n (Final cumulative solution written to Solution file.))");

  if (ha && nsubtolocal > 0) {
    putcv(slnun, "STDS", rt::text_array_view(subtotaldescarray), nsubtolocal, 1, nsubtolocal, kDescLen,
          "Subtotal Descriptions", errmes);
    // With a single solution the length of its LIST array already says the same.
    if (nsubtolocal > 1)
      putiv(slnun, "STNL", solution_results_all_of(numberinlistarray), nsubtolocal, 1, nsubtolocal, 1,
            "Number in LIST arrays for all subtotals", errmes);
  }

  // The list array is released only if solutions were written; after that r.sblist points to an
  // unallocated array.
  if (nsubtolocal > 0) {
    if (!sblist.allocated()) {
      errmes = "E-Deallocation problem";
      termination::error_stop(kSolutionResultsName, errmes.view(), termination::dealloc_err_id);
      throw std::logic_error("error_stop returned");
    }
    sblist.deallocate();
  }
}
