// Reuse of the kept pivots from one step to the next. The scan is linear in
// the order and the entries: the kept rows of a column are marked once, and
// each of the step's own entries is looked up in its column's marks.
#include "solver/steps/pivot_reuse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lhs_names.h"
#include "solver/steps/pivot_file_records.h"
#include "solver/steps/pivot_reuse_decision.h"
#include "solver/steps/pivot_reuse_prepare.h"
#include "solver/steps/pivot_modify.h"
#include "solver/lu/sparse_lu.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/lu_step_state.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
namespace t = nbngcom1;
constexpr char kPivotReuseName[] = "NGSIM3";
// Limits the list of distinct equation and variable pairs collected for new entries; one more pair
// than this ends the run.
constexpr i32 kMaxNewSubmat = 600;

using step_common::debug_on;
using step_common::int_text;
using step_common::say_and_check;
using step_common::stop;
using step_common::stop_on_error;

std::string real(float v) { return m_str::str_from_re(v).chars(); }

// Gives a view of n elements after skipping from of them, cut to what the array holds. For an
// array of 10, skipping 8 and asking for 5 gives the last 2, and skipping 12 gives an empty view.
// The caller passes the size it gets on to the writer, along with the count it wanted.
template <class T>
std::span<const T> part_of(const rt::farray<T, 1>& a, std::int64_t from, std::int64_t n) {
  const std::int64_t lo = std::clamp<std::int64_t>(from, 0, a.size());
  const std::int64_t len = std::clamp<std::int64_t>(n, 0, a.size() - lo);
  return {a.data() + lo, static_cast<std::size_t>(len)};
}

// The work vectors of one attempt, all zero at the start.
struct work_arrays {
  // The two mark vectors keep at least one element even for order zero. A zero in markcol matches
  // no column, since columns count from 1.
  explicit work_arrays(i32 n)
      : numnewincol(n), numnewindiagpermcol(n), numnewoffdiagpermcol(n), wherenewincol(n), wherenewindiagcol(n),
        wherenewinoffdiagcol(n), eqcoladdindiag(n), eqcoladdoffdiag(n), newsubmateqno(kMaxNewSubmat),
        newsubmatcvcno(kMaxNewSubmat), markpos(std::max(n, 1)), markcol(std::max(n, 1)) {}
  rt::farray<i32, 1> numnewincol, numnewindiagpermcol, numnewoffdiagpermcol, wherenewincol, wherenewindiagcol,
      wherenewinoffdiagcol, eqcoladdindiag, eqcoladdoffdiag, newsubmateqno, newsubmatcvcno;
  // Sized later, when the number of diagonal blocks is known, and only if new entries are to be
  // checked.
  rt::farray<i32, 1> newfoundindiagblock;
  // Kept position and column of each row of the current column.
  rt::farray<i32, 1> markpos, markcol;
};

// The kept pattern comes from the pivot work file: its column starts and
// rows must describe lhsnzpivot entries of an N by N matrix before the scan
// indexes anything with them.
void check_kept_pattern(i32 n, i32 lhsnzpivot, rt::text_ref errmes) {
  // The first start, the closing start and the rising order together confine every column's range
  // to 1 to lhsnzpivot. For order 2 and 3 entries, starts 1, 3, 4 pass, while 1, 5, 4 fail because
  // the closing one is smaller than the one before.
  bool ok = fvinc5::colptr(1) == 1 && fvinc5::colptr(n + 1) == lhsnzpivot + 1;
  for (i32 q = 1; q <= n && ok; ++q) ok = fvinc5::colptr(q) <= fvinc5::colptr(q + 1);
  // The rows later index markpos and markcol, which have one element per row, so a row of 0 or
  // beyond n must be caught here.
  for (i32 k = 1; k <= lhsnzpivot && ok; ++k) ok = ngmnz::eqrow(k) >= 1 && ngmnz::eqrow(k) <= n;
  if (!ok)
    stop(kPivotReuseName, "E-Kept LHS pattern on the pivot work file is damaged", termination::user_err_id, errmes);
}

// Writes the pattern that will be factorised as the kept pattern, with the
// header of the pivot information that the factorisation puts after it.
void save_pattern(i32 kstepa, i32 ksint, i32 kmstsl, i32 totrow, i32 lhsnz, i32 mmi, i32 pwkun,
                  bool modifypivotinfo, i32 eqcolskipforeqrow, i32& lhsnzpivot, i32& lhsnz1, rt::text_ref lhsath,
                  rt::text_ref errmes) {
  const bool first_section = kstepa == 1 && kmstsl == 1;
  lhsath = first_section ? "LH1 " : "LH2 ";
  kxrew(pwkun, errmes);
  // Only the very first section writes its own name; in the other cases posfil is given the
  // section name to find the place.
  if (first_section && ksint == 1) {
    pivot_file_put4(kPivotReuseName, pwkun, "LH1 ", errmes);
  } else {
    rt::ftext<4> seen;
    posfil(pwkun, lhsath.view().substr(0, 4), seen.ref(), errmes);
  }
  // After a modification the rows of the enlarged pattern lie in eqcol.
  const auto rows = modifypivotinfo ? part_of(ngmnz::eqcol, eqcolskipforeqrow, lhsnz) : part_of(ngmnz::eqrow, 0, lhsnz);
  wr1i1b(pwkun, static_cast<i32>(rows.size()), rows, 1, lhsnz, mmi, "    ", errmes);
  // Only the n column starts are written. The closing one follows from the entry count as count +
  // 1, the relation check_kept_pattern demands.
  const auto starts = part_of(fvinc5::colptr, 0, totrow);
  wr1i1b(pwkun, static_cast<i32>(starts.size()), starts, 1, totrow, mmi, "    ", errmes);
  pivot_file_put4(kPivotReuseName, pwkun, first_section ? "PIV1" : "PIV2", errmes);
  // The second section now has a new pattern and just the header of its pivots, so what was known
  // about the old contents no longer holds.
  if (!first_section) ngpiv2lh2.piv2lh2valid = false;
  lhsnzpivot = lhsnz;
  if (first_section) lhsnz1 = lhsnz;
}

}  // namespace

// Classifies one new entry and adds it to the counts that the insertion needs later. The row comes
// in unpermuted and the column permuted, so the kept permutation and the block table must already
// be in place. An entry raises its original column's count and exactly one of the three totals;
// those inside or above the blocks are also counted by permuted column, and those inside by block
// as well.
void ngsim3pm1(i32 thisrow, i32 permutedcol, i32 totrow, i32 blockskipiww, rt::text_ref posstring,
               i32& numnewabovediag, i32& numnewindiag, i32& numnewbelowdiag, rt::farray_view<i32, 1> numnewincol,
               rt::farray_view<i32, 1> numnewindiagpermcol, rt::farray_view<i32, 1> numnewoffdiagpermcol,
               i32 /*numdiagblocks*/, rt::farray_view<i32, 1> newfoundindiagblock, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGSIM3PM1");
  const i32 n = totrow;
  const i32 p = fvinc5::ikeep1(thisrow);
  // Turns the permuted column back into the original one, as the kept pattern that is to be
  // enlarged is ordered by original column.
  ++numnewincol(fvinc5::ikeep1(n + permutedcol));
  i32 block = -1, order = -1;
  ngsim3pm2(p, permutedcol, n, blockskipiww, posstring, block, order, errmes);
  const std::string pos(posstring.trimmed());
  if (pos == "below") {
    ++numnewbelowdiag;
  } else if (pos == "above") {
    ++numnewabovediag;
    ++numnewoffdiagpermcol(permutedcol);
  } else if (pos == "in") {
    ++numnewindiag;
    ++numnewindiagpermcol(permutedcol);
    ++newfoundindiagblock(block);
  } else {
    stop("NGSIM3PM1", "E-Unexpected PosString: " + pos, termination::prog_err_id, errmes);
  }
  // The rest only describes the entry; the counts are complete at this point.
  if (!debug_on(147)) return;
  say_and_check(kPivotReuseName, errmes, " This entry would be in row ", int_text(p), " and col ",
                int_text(permutedcol), " of permuted matrix.");
  std::string where = pos;
  if (pos == "in") {
    where = p == permutedcol ? "in (on " : p < permutedcol ? "in (above " : "in (below ";
    where += fvinc5::iww(blockskipiww + p) < 0 ? "diag in triangular)" : "diagonal)";
  }
  say_and_check(kPivotReuseName, errmes, " This entry would be ", where, " diagonal blocks in permuted matrix.");
  if (pos == "in")
    say_and_check(kPivotReuseName, errmes, " This is diagonal block number ", int_text(block), ", of size ",
                  int_text(order), ".");
}

// Decides whether this step can use the kept pivots. It settles what is allowed, scans the step's
// own entries against the kept pattern, and leaves the case with new entries to ngsim3cl. On
// return nd48a is false if the kept pivots serve and true if the matrix has to be analysed;
// modifypivotinfo tells that new entries were fitted in. lhsnz may have grown to the kept count,
// and the pattern to be factorised is saved when it differs from the one on file.
void ngsim3(bool rupiv, bool canupv, bool pvfail, bool usedlu, bool rcpu, i32 kstepa, i32 ksint, i32 ksinta,
            i32 kmstsl, i32& lhsnz, i32& lhsnzpivot, i32& lhsnz1, i32 /*mmr*/, i32 mmi, i32 pwkun, bool& nd48a,
            rt::text_ref lhsath, bool keepaddingtorupivlhsma48, bool ludecomposetranspose, std::string_view pivath,
            bool& modifypivotinfo, bool& modifypivotinfoallabove, bool& use48ajob2,
            std::string_view modifypivotinfocmffile, rt::text_ref errmes) {
  kx_callinfo::scope ci(kPivotReuseName);
  modifypivotinfo = false;
  modifypivotinfoallabove = false;
  // Starts from the answer that an analysis is needed, so each path that gives up can simply fall
  // through.
  nd48a = true;
  bool lhsnzorigset = false, ikeep1read = false;
  const i32 maxposuse = ngmnz::mmnz48;
  float t0 = 0;
  kxcpu(t0, errmes);
  const i32 n = fvinc1::totrow;

  // Settings.
  std::string setting(rt::strip(modifypivotinfocmffile));
  // Lower case makes the comparison with "no" and "above" independent of how the setting was
  // typed; any other text allows changes inside the blocks too, subject to the next condition.
  for (char& c : setting) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool maymodifypivotinfo = setting != "no";
  // The narrower rule applies on request, and also whenever nzshm is nonzero or use48orig is set,
  // whatever the setting says.
  const bool modifypivotinfoonlyifallabove = setting == "above" || ngmemwf::nzshm != 0 || ng48or.use48orig;
  if (debug_on(47) && maymodifypivotinfo) {
    if (modifypivotinfoonlyifallabove)
      say_and_check(
          kPivotReuseName, errmes,
          R"( [Release 10 reuse of pivots idea - call MA48B if all\\n  "new" entries are above (but not IN) diagonal of \\n   permuted matrix - now in force.])");
    else
      say_and_check(
          kPivotReuseName, errmes,
          R"( [Release 10 reuse of pivots idea - call MA48B if all\\n  "new" entries are in or above diagonal of \\n   permuted matrix - now in force.])");
  }
  // These two flags steer the scan. The first keeps it going past new entries so that they can be
  // collected for padding; the second has each new entry classified in the permuted matrix. While
  // either is on, a new entry does not end the scan.
  bool checkallnewpos = keepaddingtorupivlhsma48;
  bool checknewpermutedpos = maymodifypivotinfo;
  if (debug_on(147)) checkallnewpos = checknewpermutedpos = true;
  // Comes last so that switch 98 wins over switch 147; the check of permuted positions is left as
  // it was.
  if (debug_on(98)) checkallnewpos = false;

  // Whether to try.
  bool justenlarginglhspositions = false;
  bool attempt = rupiv && canupv && !pvfail;
  if (attempt) {
    if (kstepa == 1) {
      // In the first step an attempt is made only for the sake of padding, and not when ksinta is
      // 1, since nothing from before could be drawn on under that rule.
      attempt = keepaddingtorupivlhsma48 && ksinta != 1 && !cplog1.cpdoap && !cplog1.cpdoac;
      if (attempt && !debug_on(120)) {
        // The matrix is just widened to the kept pattern here. The pivots are still computed anew,
        // so fitting entries into the old ones would be wasted work and is switched off.
        justenlarginglhspositions = true;
        maymodifypivotinfo = false;
        if (!debug_on(147)) checknewpermutedpos = false;
      }
    } else {
      attempt = !(usedlu && ksint == 1 && kstepa == 2);
    }
  }

  i32 lhsnzorig = 0, eqcolskipforeqrow = 0;
  std::vector<work_arrays> held;  // the work arrays exist only during an attempt
  if (attempt) {
    held.emplace_back(n);
    work_arrays& w = held.back();
    // The step's own entries are read behind the kept ones. With 16 kept and 18 own entries, own
    // entry 1 is at position 17 and own entry 18 at position 34.
    const i32 copyskippos = lhsnzpivot;
    bool storednewentriesok = false;
    i32 numnewsubmat = 0, numbernewentries = 0, newskipeqcoef = 0, newskipeqrow = 0, newskipeqcol = 0;
    if (checkallnewpos || checknewpermutedpos) {
      storednewentriesok = keepaddingtorupivlhsma48 || maymodifypivotinfo;
      // New entries are collected behind both sets; in the same example the first goes to position
      // 35. The three skips start equal but are passed on separately.
      newskipeqcoef = newskipeqrow = newskipeqcol = lhsnzpivot + lhsnz;
    }
    const bool rupivaddsubmatfornewentry = debug_on(149) ? keepaddingtorupivlhsma48 : false;
    if (debug_on(149) && debug_on(47) && keepaddingtorupivlhsma48)
      say_and_check(
          kPivotReuseName, errmes,
          R"( [Release 10 reuse of pivots idea - add whole\\n    submatrix when get "new" entry - now in force.])");

    enum class outcome { reuse, give_up };
    outcome result = outcome::give_up;
    // More entries than the kept pattern has places means that some do not fit, and with both
    // checks off nothing could be done about them, so the pivot file need not be read.
    if (lhsnz > lhsnzpivot && !checkallnewpos && !checknewpermutedpos) {
      say_and_check(kPivotReuseName, errmes, "(Unable to reuse pivots - more LHS entries this time)");
    } else {
      // Preparation.
      bool localcanreusepivots = true;
      i32 numdiagblocks = 0, nkeep1 = 0, iptrl = 0, iptru = 0, iptrd = 0, iptro = 0, nblock = 0, mblock = 0,
          blockskipiww = 0;
      rt::ftext<4> gotostring;
      // Brings in the kept pattern and, if new entries are checked, the permutation and block
      // table. A blank answer means go on and "6499" means give up; any other text ends the run.
      ngsim3pr(checknewpermutedpos, checkallnewpos, rcpu, localcanreusepivots, lhsnz, lhsnzorigset, lhsnzorig,
               lhsnzpivot, n, pwkun, copyskippos, lhsath.view().substr(0, 4), pivath, ikeep1read, numdiagblocks,
               nkeep1, iptrl, iptru, iptrd, iptro, nblock, mblock, blockskipiww, gotostring.ref(), errmes);
      const std::string prgoto(gotostring.trimmed());
      if (!prgoto.empty() && prgoto != "6499")
        stop(kPivotReuseName, "E-Unexpected NGSIM3PR gotoString: " + prgoto, termination::prog_err_id, errmes);
      if (prgoto.empty()) {
        check_kept_pattern(n, lhsnzpivot, errmes);
        // Has one counter per diagonal block, a number known only after the preparation.
        if (checkallnewpos || checknewpermutedpos) w.newfoundindiagblock = rt::farray<i32, 1>(numdiagblocks);

        // Scan.
        i32 numnewabovediag = 0, numnewindiag = 0, numnewbelowdiag = 0;
        bool nomodifyasblocknolongertriang = false, islastlhsentry = false, decide = false;
        // The permuted order needs the kept permutation, which is read only
        // when new entries are checked.
        const bool usepermutedcolorder = (maymodifypivotinfo || debug_on(92)) && ikeep1read;
        auto& iww = fvinc5::iww;
        auto& ikeep1 = fvinc5::ikeep1;
        i32 count = 0;
        for (i32 j = 1; j <= n && !decide; ++j) {
          const i32 q = usepermutedcolorder ? ikeep1(n + j) : j;
          // permcol is the permuted position of original column q. If the permutation was not read
          // it is merely q, which does no harm because it is used only for checking permuted
          // positions.
          const i32 permcol = usepermutedcolorder ? j : (ikeep1read ? iww(n + 1 + q) : q);
          for (i32 k = fvinc5::colptr(q); k < fvinc5::colptr(q + 1); ++k) {
            const i32 r = ngmnz::eqrow(k);
            w.markpos(r) = k;
            // Storing the column along with the position saves clearing the marks between columns.
            // A row marked in column 2 still carries a 2 when column 5 is scanned, and so does not
            // match there.
            w.markcol(r) = q;
          }
          // iww(1) to iww(n + 1) hold the starts of the step's own entries by original column, and
          // the column check inside confirms that the entries really are grouped that way.
          for (i32 own = iww(q); own < iww(q + 1) && !decide; ++own) {
            const i32 at = own + copyskippos;
            ++count;
            // Entries are counted over the whole scan, because in permuted column order the last
            // one met need not be the last one stored.
            const bool last = count == lhsnzorig;
            islastlhsentry = last;
            const i32 col = ngmnz::eqcol(at), r = ngmnz::eqrow(at);
            const float value = ngmnz::eqcoef(at);
            if (col != q) {
              say_and_check(kPivotReuseName, errmes, " COL=", int_text(col), ", CurrentCol=", int_text(q));
              stop(kPivotReuseName, "E-COL/CurrentCol problem", termination::prog_err_id, errmes);
            }
            if (r >= 1 && r <= n && w.markcol(r) == q) {
              // The value moves into the kept position, so afterwards the matrix lies in the kept
              // arrangement. Positions that no own entry reaches keep what the preparation left
              // there.
              ngmnz::eqcoef(w.markpos(r)) = value;
              // If the final entry fits but an earlier one did not, this is the last chance to ask
              // for a decision; without it the loop would end as if everything had fitted.
              if (last && (checkallnewpos || checknewpermutedpos) && !localcanreusepivots) decide = true;
              continue;
            }
            // A new entry.
            localcanreusepivots = false;
            // When the transposed matrix is factorised, rows and columns swap meaning: the stored
            // column is then the equation and the stored row the variable.
            const i32 eqline = ludecomposetranspose ? q : r;
            const i32 varcol = ludecomposetranspose ? r : q;
            const std::string coltext = lhs_column_text(varcol, errmes);
            const std::string rowtext = lhs_row_text(eqline, errmes);
            bool found = false;
            i32 newentrycvcno = 0, newentryeqno = 0;
            // The two numbers found are needed for collecting submatrices, but a name missing from
            // its table ends the run in any case.
            gicfd(lhs_name_part(coltext, 15), fvinc1::mmncvc, fvinc1::cvcnam, 1, fvinc1::numcvc, found, newentrycvcno,
                  errmes);
            if (!found) stop(kPivotReuseName, "E-Unknown CVC variable", termination::prog_err_id, errmes);
            gicfd(lhs_name_part(rowtext, 20), t::mmneq, t::eqnam, 1, t::numeq, found, newentryeqno, errmes);
            if (!found) stop(kPivotReuseName, "E-Unknown equation block", termination::prog_err_id, errmes);
            if (debug_on(147))
              say_and_check(kPivotReuseName, errmes, "[NGSIM3. \"New\" entry ", real(value), " in row ", int_text(r),
                            ", col ", int_text(q), R"( (unpermuted LHS).]\\n [Eq: )", rowtext, ". Var: ", coltext,
                            ".] [OrigEntryPos=", int_text(own), "]");

            // Once an entry has ruled the modification out, later ones are no longer classified,
            // so the counts then cover only part of the new entries.
            if (checknewpermutedpos) {
              rt::ftext<20> posstring;
              ngsim3pm1(r, permcol, n, blockskipiww, posstring.ref(), numnewabovediag, numnewindiag,
                        numnewbelowdiag, w.numnewincol, w.numnewindiagpermcol, w.numnewoffdiagpermcol, numdiagblocks,
                        w.newfoundindiagblock, errmes);
              stop_on_error(kPivotReuseName, errmes);
              const std::string pos(posstring.trimmed());
              if (pos == "below") {
                // An entry below the diagonal blocks would break the block triangular form that
                // the kept pivots rest on, so they can no longer be modified for this step.
                checknewpermutedpos = false;
              } else if (pos == "in") {
                if (modifypivotinfoonlyifallabove) {
                  checknewpermutedpos = false;
                } else if (const i32 p = ikeep1(r); p > permcol) {
                  // The entry is inside the block but below its diagonal. For a triangular block
                  // of permuted rows 5 and 6 that is row 6, column 5; in a full block the same
                  // place is acceptable.
                  const i32 b = iww(blockskipiww + 2 * n + p);
                  if (iww(blockskipiww + p) < 0 && !debug_on(169)) {
                    checknewpermutedpos = false;
                    nomodifyasblocknolongertriang = true;
                    say_and_check(kPivotReuseName, errmes,
                                  R"(\\n [Not reusing pivots since otherwise triangular diagonal\\n  block number )",
                                  int_text(b), " would be no longer triangular.]");
                    kxmanref::manreftt("kxd9.5.4", "[See section 5.4 of KXD-9.]", errmes);
                    stop_on_error(kPivotReuseName, errmes);
                  }
                }
              } else if (pos != "above") {
                stop(kPivotReuseName, "E-Unexpected PosString (1): " + pos, termination::prog_err_id, errmes);
              }
            }
            // With both checks off there is no use for further new entries. The scan stops here
            // and the stored ones are declared incomplete, so the decision does not build on a
            // partial list.
            if (!checkallnewpos && !checknewpermutedpos) {
              storednewentriesok = false;
              decide = true;
              break;
            }
            if (rupivaddsubmatfornewentry) {
              bool known = false;
              // Many new entries can belong to the same pair of equation and variable, so a pair
              // is listed once. The search is linear, with kMaxNewSubmat as its upper limit.
              for (i32 s = 1; s <= numnewsubmat && !known; ++s)
                known = w.newsubmateqno(s) == newentryeqno && w.newsubmatcvcno(s) == newentrycvcno;
              if (!known) {
                if (numnewsubmat >= kMaxNewSubmat)
                  stop(kPivotReuseName, "E-MaxNewSubmat is too small", termination::prog_err_id, errmes);
                ++numnewsubmat;
                w.newsubmateqno(numnewsubmat) = newentryeqno;
                w.newsubmatcvcno(numnewsubmat) = newentrycvcno;
              }
            }
            if (debug_on(147))
              say_and_check(kPivotReuseName, errmes, "Increasing NumberNewEntries to ", int_text(numbernewentries + 1));
            // Counts the entry first and takes it back if one of the three arrays has no room, so
            // the number stays equal to the entries really stored. With a skip of 34 the third new
            // entry needs position 37 in each array.
            ++numbernewentries;
            const std::int64_t m = numbernewentries;
            if (newskipeqcoef + m > ngmnz::eqcoef.size() || newskipeqcol + m > ngmnz::eqcol.size() ||
                newskipeqrow + m > ngmnz::eqrow.size()) {
              --numbernewentries;
              storednewentriesok = false;
              if (debug_on(147))
                say_and_check(kPivotReuseName, errmes, "SingleEntry. Setting StoredNewEntriesOk false. ThisEqCoefPos=",
                              std::to_string(newskipeqcoef + m), ", MaxEqCoefPosUse=", int_text(maxposuse), ".");
            } else {
              ngmnz::eqcoef(newskipeqcoef + numbernewentries) = value;
              ngmnz::eqcol(newskipeqcol + numbernewentries) = q;
              ngmnz::eqrow(newskipeqrow + numbernewentries) = r;
              if (debug_on(147))
                say_and_check(kPivotReuseName, errmes, "[Added single entry ", real(value), ", row=", int_text(r),
                              ", col=", int_text(q), ".]");
            }
            if (last) decide = true;
          }
        }

        // No decision asked for means that no new entry was met: a new one either ends the scan at
        // once or leaves the question to the last entry. The kept pivots then fit as they are,
        // which also covers a step without entries.
        if (!decide) {
          result = outcome::reuse;
        } else {
          // Decision.
          bool storedsubmatentriesok = true;
          gotostring = " ";
          ngsim3cl(n, lhsnz, lhsnzpivot, numbernewentries, kmstsl, kstepa, blockskipiww, iptro, iptrd, pwkun, nblock,
                   mblock, numdiagblocks, w.newfoundindiagblock, keepaddingtorupivlhsma48, rcpu, pivath, nkeep1,
                   lhsnzorig, checkallnewpos, kMaxNewSubmat, numnewsubmat, w.newsubmatcvcno, w.newsubmateqno,
                   rupivaddsubmatfornewentry, storedsubmatentriesok, ludecomposetranspose, storednewentriesok,
                   maymodifypivotinfo, nomodifyasblocknolongertriang, modifypivotinfoonlyifallabove,
                   checknewpermutedpos, islastlhsentry, modifypivotinfo, modifypivotinfoallabove, numnewabovediag,
                   numnewindiag, numnewbelowdiag, maxposuse, copyskippos, newskipeqcoef, newskipeqrow, newskipeqcol,
                   w.numnewincol, w.wherenewincol, w.wherenewinoffdiagcol, w.wherenewindiagcol, w.eqcoladdindiag,
                   w.eqcoladdoffdiag, w.numnewindiagpermcol, w.numnewoffdiagpermcol, eqcolskipforeqrow,
                   gotostring.ref(), errmes);
          const std::string clgoto(gotostring.trimmed());
          // Here "6600" stands for reuse, with or without a modification, and "6499" for giving
          // up; other answers end the run.
          if (clgoto == "6600")
            result = outcome::reuse;
          else if (clgoto != "6499")
            stop(kPivotReuseName, "E-Unexpected NGSIM3CL gotoString: " + clgoto, termination::prog_err_id, errmes);
        }
      }
    }

    // Outcome.
    if (result == outcome::reuse) {
      // From now on the matrix has all the places of the kept pattern, including those this step
      // did not fill itself, so its count must be the kept one.
      lhsnz = lhsnzpivot;
      nd48a = false;
      // The analysis that follows wants a column number for each entry, whereas the kept pattern
      // has column starts. Starts 1, 3, 4 for two columns become the column numbers 1, 1, 2.
      if (justenlarginglhspositions)
        for (i32 q = 1; q <= n; ++q)
          for (i32 k = fvinc5::colptr(q); k < fvinc5::colptr(q + 1); ++k) ngmnz::eqcol(k) = q;
    }
  }

  // End of every call.
  if (lhsnzorigset && lhsnz > lhsnzorig) {
    if (nd48a)
      say_and_check(kPivotReuseName, errmes, R"( (Increased number of entries on left hand side\\n    from )",
                    int_text(lhsnzorig), " to ", int_text(lhsnz), " to assist in reusing pivots.)");
    else if (modifypivotinfo)
      say_and_check(kPivotReuseName, errmes, R"( (Increased number of entries on left hand side\\n    from )",
                    int_text(lhsnzorig), " to ", int_text(lhsnz), " as part of modifying pivots for reuse.)");
  }
  // Has to come after the outcome above, which set nd48a to false: the widened matrix is analysed
  // all the same, and its pattern is then saved below.
  if (justenlarginglhspositions) nd48a = true;

  // Room for two numbers per entry, plus one per row unless nzshm is nonzero: 20 entries of order
  // 7 need 47. The smallest of the three arrays is what counts.
  const std::int64_t need = 2LL * lhsnz + (ngmemwf::nzshm != 0 ? 0 : n);
  if (ngmnz::minmmnz < need) {
    say_and_check(kPivotReuseName, errmes, R"(\\n [Need to increase MinMMNZ to at least )", std::to_string(need),
                  " (NGSIM3).]");
    bool notdone = false;
    ngmnz::ngsvramnz(kPivotReuseName, "3", ngmemwf::nzshm == 0, static_cast<i32>(need), notdone, errmes);
  }

  // Plain reuse leaves the file alone, since the pattern on it is the one just matched. This has
  // to follow the steps above, which settle lhsnz and nd48a.
  if (rupiv && (nd48a || modifypivotinfo)) {
    save_pattern(kstepa, ksint, kmstsl, n, lhsnz, mmi, pwkun, modifypivotinfo, eqcolskipforeqrow, lhsnzpivot, lhsnz1,
                 lhsath, errmes);
  }

  if (attempt) {
    // The switch forces this choice after any attempt, including one that gave up.
    if (debug_on(180)) use48ajob2 = true;
    // Releases the work vectors before the factorisation, which may need the memory.
    held.clear();
  }
  if (debug_on(3)) {
    float t1 = 0;
    kxcpu(t1, errmes);
    say_and_check(kPivotReuseName, errmes, R"(\\n  Total CPU time for )",
                  nd48a ? "checking if could reuse pivots" : "reordering LHS for MA48B", " is ",
                  m_str::str_from_re(t1 - t0, "F12.2").chars(), " seconds.");
  }
}
