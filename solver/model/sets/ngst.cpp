// The set statement at run time: pass gate, size by kind, element names,
// size bound and store check.
#include "solver/model/sets/ngst.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/how_much_data.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/datafiles/ngcfn.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/sets/element_store.h"
#include "solver/model/sets/ngst_steps.h"
#include "solver/model/sets/ngstexp.h"
#include "solver/print/updated_data_files.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using namespace ngst_steps;
namespace t = nbngcom1;

// The code defaults to a program error; callers pass user_err_id where the model or its data is at
// fault. Callers rely on this not returning and use no else branch or return after it.
[[noreturn]] void ngst_stop(rt::text_ref errmes, std::string_view message,
                            std::int32_t code = termination::prog_err_id) {
  model_stops::stop(kRname, errmes, message, code);
}

void ngst_out(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }
std::string num(std::int64_t v) { return std::string(m_str::str_from_int8(v).view()); }
std::string quoted(std::string_view s) { return "\"" + std::string(rt::trim(s)) + "\""; }

// The code comes from stiscn, which has two uses: one of these constants marks a special kind,
// while for a plain intertemporal set a positive value is the number of the coefficient that
// shifts its start. Anything unlisted is therefore plain.
kind kind_of(std::int32_t code) {
  switch (code) {
    case ngbas1::setequalityint: return kind::equality;
    case ngbas1::setproductint: return kind::product;
    case ngbas1::setconditionint: return kind::condition;
    case ngbas1::setrankedint: return kind::ranked;
    case ngbas1::setexpressionint: return kind::expression;
    case ngbas1::setcomplementint: return kind::complement_unknown;
    default: return kind::plain;
  }
}

// Whether the statement acts in the pass that runs.
bool acts_in_this_pass(char postsim) {
  // For simulation statements, the first pass does the work only if no preliminary pass was made;
  // outside the first pass, only the preliminary pass does it. A statement thus does not act again
  // in a first pass that follows a preliminary one.
  if (postsim == 'n') return ngrun1::fstpas ? !fvinc1::didpre : fvinc1::prelim;
  if (postsim == 'y' && !psimmod1::postsimpass2) return false;
  // Reached by 'y' in post-simulation pass 2 and by codes other than 'n' and 'y'.
  return !(ngrun1::fstpas && fvinc1::didpre);
}

// The value of the scalar integer coefficient csno.
std::int32_t integer_value(std::int32_t csno, rt::text_ref errmes) {
  // ngctp points the handles at the coefficient's storage. Only the integer one is read, at its
  // first value, so csno must be an integer coefficient that already has its value.
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
  return cvip.pivalues1(1);
}

// The sizes of the special kinds and of plain sets.
void size_by_kind(statement& st, rt::text_ref errmes) {
  // Ranked, product and condition sets take their size from other sets, so those must have been
  // settled by earlier statements. Equality, expression and complement kinds leave here untouched
  // and are sized by size_by_expression.
  const std::int32_t s = st.setno;
  switch (st.k) {
    case kind::ranked:
      t::ssz(s) = t::ssz(t::stisin(s));
      return;
    case kind::product: {
      // Multiplied in 64 bits so that an overflow can be reported: 50,000 by 50,000 gives
      // 2,500,000,000, above the 32-bit limit of 2,147,483,647, where a 32-bit product could not
      // hold the result.
      const std::int64_t n = static_cast<std::int64_t>(t::ssz(t::stisin(s))) * t::ssz(t::stiein(s));
      if (n > std::numeric_limits<std::int32_t>::max()) {
        ngst_out("\\\\n Error in specifying size of set '" + std::string(t::stnam(s).trimmed()) + "'.");
        ngst_out(" Specified size " + num(n) + " exceeds maximum size " +
                 num(std::numeric_limits<std::int32_t>::max()) + ".");
        ngst_stop(errmes, "E-Unexpected set size", termination::user_err_id);
      }
      t::ssz(s) = static_cast<std::int32_t>(n);
      return;
    }
    case kind::condition: {
      // The condition routine has left a flag per element of the big set
      // at the condition subset's map; they become the kept positions.
      const std::int64_t start = t::ssmpst(t::stiein(s));
      const std::int32_t n = t::ssz(t::stisin(s));
      // The whole stretch of n flags must lie inside the subset store before it is read or
      // rewritten. With an empty big set only the start is checked, since no entry is touched.
      if (start < 1 || (n > 0 && start + n - 1 > fvinc6::dssmp)) ngst_stop(errmes, "E-ELPOS problem");
      std::int32_t count = 0;
      for (std::int64_t e = 0; e < n; ++e) {
        if (fvinc6::ssmp(start + e) == 1) ++count;
      }
      std::int64_t written = 0;
      // Packs the positions in place: flags 0 1 1 0 1 become 2 3 5 0 1 here, and the loop further
      // down clears the tail to give 2 3 5 0 0. Writing cannot overtake reading because at most e
      // - 1 positions have been written when flag e is read, so a written position 1 is not
      // mistaken for a flag.
      for (std::int64_t e = 1; e <= n; ++e) {
        if (fvinc6::ssmp(start + e - 1) == 1) fvinc6::ssmp(start + written++) = e;
      }
      if (written != count) ngst_stop(errmes, "E-ELPOS problem");
      for (std::int64_t p = start + count; p <= start + n - 1; ++p) fvinc6::ssmp(p) = 0;
      t::ssz(s) = count;
      const bool runtime = (fvinc1::prelim || psimmod1::postsimpass2) && fvinc1::runtss;
      // The store's used length grows by the actual count when sizes are settled at run time,
      // otherwise by the declared maximum. stszub still holds that maximum here because ngst
      // overwrites it only at its end.
      fvinc6::nssmp += runtime ? count : t::stszub(s);
      return;
    }
    case kind::plain:
      break;
    default:
      return;  // step 6
  }
  const char type = t::sttp(s), szst = t::stszst(s), elst = t::stelstorig(s);
  // For a non-intertemporal set the size is fixed ('f'), held in an integer coefficient ('c'), or
  // taken from the names on the file ('e').
  if (type == 'n' && (szst == 'f' || szst == 'c' || szst == 'e')) {
    if (szst == 'f') {
      t::ssz(s) = t::stszub(s);
    } else if (szst == 'c') {
      if (t::stszcn(s) <= 0) ngst_stop(errmes, "E-Unexpected SZCN");
      t::ssz(s) = integer_value(t::stszcn(s), errmes);
    }
    return;  // "e": the names counted at the header
  }
  if (type == 'i' && (elst == 'f' || elst == 'i')) {
    if (elst == 'f') {
      t::ssz(s) = t::stszub(s);
      return;
    }
    // For an intertemporal set stisin and stiein are the fixed parts of its two ends, not set
    // numbers as in the special kinds; a coefficient may be added to each. Ends 1 and 5 give size
    // 5, and ends 3 and 1 give -1, which is raised to 0, an empty set.
    std::int64_t start = t::stisin(s), end = t::stiein(s);
    if (t::stiscn(s) > 0) start += integer_value(t::stiscn(s), errmes);
    if (t::stiecn(s) > 0) end += integer_value(t::stiecn(s), errmes);
    const std::int64_t size = std::max<std::int64_t>(end - start + 1, 0);
    // The sums are 64-bit, so start and size are tested against the 32-bit range before the casts
    // below narrow them.
    if (start < std::numeric_limits<std::int32_t>::min() || start > std::numeric_limits<std::int32_t>::max() ||
        size > std::numeric_limits<std::int32_t>::max()) {
      ngst_out("\\\\n Error in specifying size of set '" + std::string(t::stnam(s).trimmed()) + "'.");
      ngst_out(" Specified size " + num(size) + " exceeds maximum size " + num(t::stszub(s)) + ".");
      ngst_stop(errmes, "E-Unexpected set size", termination::user_err_id);
    }
    // Kept in the statement record, which ngst hands on to place_names.
    st.start = static_cast<std::int32_t>(start);
    t::ssz(s) = static_cast<std::int32_t>(size);
    // A size declared as fixed must agree with the one worked out from the two ends.
    if (szst == 'f' && t::ssz(s) != t::stszub(s)) ngst_stop(errmes, "E-Size and Max size expected equal");
    return;
  }
  // No known combination matched, so the three codes are printed before the stop to show which
  // table entry is inconsistent.
  ngst_out("TYPE=" + quoted(std::string(1, type)) + ", SZST=" + quoted(std::string(1, szst)));
  ngst_out("ELST=" + quoted(std::string(1, elst)));
  ngst_stop(errmes, "E-Unexpected TYPE, SZST and/or ELST");
}

// The number of names at the header of a set read from a file; the file
// becomes the current read file unless it is already.
void count_names_on_file(statement& st, rt::text_ref errmes) {
  // Must follow size_by_kind: for sizes 'f' and 'c' the size is already set and stays, and only
  // 'e' takes it from the count. The count is kept in st.nread in either case.
  const std::int32_t s = st.setno;
  const std::int32_t file = t::stelfn(s);
  if (file != ngrun1::lfnord) {
    ngcfn(t::mmnfl, t::afn, file, ngrun1::rdfsno, errmes);
    ngcofl(t::afn(file, ngrun1::rdfsno).view(), ngrun1::rdun, ngrun1::lfnord, ' ', "r", "h", file, ngrun1::rdfsno,
           t::mmnfl, t::afs, 0, errmes);
  }
  hahmd1(ngrun1::rdun, t::stelhd(s).view(), st.nread, errmes);
  if (t::stszst(s) == 'e') t::ssz(s) = st.nread;
  // Too many names is the user's error, but only while maximum sizes bind; with runtsz the count
  // on the file may exceed stszub.
  if (st.nread > t::stszub(s) && !fvinc1::runtsz) {
    ngst_out("\\\\n  At header '" + std::string(t::stelhd(s).trimmed()) + "' expected at most " + num(t::stszub(s)) +
        " names but found " + num(st.nread) + ".");
    ngst_stop(errmes, "E-Too many names", termination::user_err_id);
  }
}

// Sets defined by expressions, and equal sets.
void size_by_expression(statement& st, rt::text_ref errmes) {
  const std::int32_t s = st.setno;
  // An equal set copies the other set's size. A difference between intertemporal and
  // non-intertemporal is only announced, while any other mismatch of types stops the run.
  if (st.k == kind::equality) {
    const std::int32_t other = t::stisin(s);
    t::ssz(s) = t::ssz(other);
    const char mine = t::sttp(s), theirs = t::sttp(other);
    if (mine != theirs) {
      if (mine == 'i' && theirs == 'n') {
        ngst_out("  [Converting non-intertemporal set to intertemporal]");
      } else if (mine == 'n' && theirs == 'i') {
        ngst_out("  [Converting intertemporal set to non-intertemporal]");
      } else {
        ngst_stop(errmes, "E-Unexpected STTP combination in Set Equality case");
      }
    }
    return;
  }
  // A - B with B's elements unknown: only the size can be had.
  std::int32_t skip = 0;
  // The terms of all set expressions lie one after another in setexparray, so those of set s begin
  // after the terms of sets 1 to s - 1. If these hold 0 and 3 terms, set 3 starts at entry 4.
  for (std::int32_t k = 1; k < s; ++k) skip += ngbas1::ntermssetexp(k);
  // Looks for exactly set, complement operator, set; the tests for positive values make sure that
  // both operands are set numbers.
  if (ngbas1::ntermssetexp(s) == 3 && ngbas1::setexparray(skip + 2) == ngbas1::complementint &&
      ngbas1::setexparray(skip + 1) > 0 && ngbas1::setexparray(skip + 3) > 0) {
    const std::int32_t big = ngbas1::setexparray(skip + 1), little = ngbas1::setexparray(skip + 3);
    if (t::stelst(little) == 'u' && t::stelst(big) != 'u') {
      // Sizes 10 and 4 give 6, which counts right when B's elements all belong to A. A larger B
      // gives a negative size, which ngst refuses later.
      t::ssz(s) = t::ssz(big) - t::ssz(little);
      // With B's elements unknown, those of the result cannot be known either, so its own status
      // has to be 'u'.
      if (t::stelst(s) != 'u') {
        ngst_out("BIGSETNO=" + num(big) + ", LITSETNO=" + num(little) + ",\\\\n STELST(BIGSETNO)=" +
            std::string(1, t::stelst(big)) + ", STELST(LITSETNO)=" + std::string(1, t::stelst(little)));
        ngst_out("STELST(SETNO)=" + std::string(1, t::stelst(s)) + ", SETNO=" + num(s));
        ngst_stop(errmes, "E-Expect stelstUnknown");
      }
      if (t::sttp(big) != 'n' || t::sttp(little) != 'n') ngst_stop(errmes, "E-Expect Non-Intertemporal sets");
      return;
    }
  }
  bool doneok = false;
  rt::ftext<20> errortype;
  std::int32_t size = 0;
  // Every other expression is evaluated in full. The size comes back in a local and is stored only
  // after doneok is confirmed; evaluated and neweltstart stay in st for the steps that follow.
  ngstexp("ng", s, 0, true, false, 0, ngstexp_context{}, doneok, errortype, size, st.neweltstart, errmes);
  if (!doneok) ngst_stop(errmes, "E-Expect DoneOK true [1]");
  st.evaluated = true;
  t::ssz(s) = size;
}

[[noreturn]] void size_error(std::int32_t s, const std::string& why, rt::text_ref errmes) {
  ngst_out("\\\\n Error in specifying size of set '" + std::string(t::stnam(s).trimmed()) + "'.");
  ngst_out(why);
  ngst_stop(errmes, "E-Unexpected set size", termination::user_err_id);
}

}  // namespace

// Runs one set statement in a fixed order: check the tables, leave if another pass is meant,
// settle the size, place the names, check the bounds and record the final size. The statement
// record carries what one step finds to the next. The table checks come before the pass gate, so a
// bad entry stops the run even in a pass where the statement does nothing.
void ngst(std::string_view caller, std::int32_t igno, bool sertab, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRname);
  if (igno < 1 || igno > t::numig || t::igtp(igno) != "st") ngst_stop(errmes, "E-Expect set here");
  statement st;
  st.caller = caller;
  st.sertab = sertab;
  st.setno = t::igtbn(igno);
  const std::int32_t s = st.setno;
  if (s < 1 || s > t::numst) ngst_stop(errmes, "E-Expect set here");
  st.k = kind_of(t::stiscn(s));
  if (st.k == kind::complement_unknown && (t::stelst(s) != 'u' || t::sttp(s) != 'n')) {
    ngst_stop(errmes, "E-Expected simple KU set complement");
  }
  if (st.k != kind::plain && st.k != kind::equality && t::sttp(s) == 'i') {
    ngst_stop(errmes, "E-Unexpected ISCOMP/SETCND,TYPE");
  }
  // Taken before size_by_kind overwrites ssz, the only moment when the old size can still be had.
  st.size_at_entry = t::ssz(s);
  // Leaves the size and the names as they were and prints nothing.
  if (!acts_in_this_pass(t::igpostsim(igno))) return;

  ngst_out("Set '" + std::string(t::stnam(s).trimmed()) + "'");
  // The order matters: this settles plain and derived sizes, then the file count may replace a
  // plain one, and expression kinds, which it passes over, are sized last.
  size_by_kind(st, errmes);
  if (st.k == kind::plain && t::sttp(s) == 'n' && t::stelstorig(s) == 'r') count_names_on_file(st, errmes);
  if (st.k == kind::equality || st.k == kind::expression || st.k == kind::complement_unknown) {
    size_by_expression(st, errmes);
  }
  // A negative size is the model's error whatever settles the sizes; it is
  // refused before any room is made for it.
  if (t::ssz(s) < 0) size_error(s, " Specified set size is negative.", errmes);

  place_names(st, errmes);

  if (!fvinc1::runtsz && t::ssz(s) > t::stszub(s)) {
    size_error(s, " Specified size " + num(t::ssz(s)) + " exceeds maximum size " + num(t::stszub(s)) + ".", errmes);
  }
  if (t::stadd(s) > 0) {
    // Last entry the set takes up in the name store: start 101 with size 5 gives 105. An empty set
    // counts as one entry, giving 101. The sum is 64-bit and capped on the next line so that the
    // cast cannot wrap.
    const std::int64_t last = static_cast<std::int64_t>(t::stadd(s)) + std::max(t::ssz(s), 1) - 1;
    ngincp(static_cast<std::int32_t>(std::min<std::int64_t>(last, std::numeric_limits<std::int32_t>::max())),
           fvinc3::mmel, "MMEL", errmes);
  }
  ngst_out("  [Set has size " + num(t::ssz(s)) + ".]");
  if (t::stelst(s) != 'u' && t::stadd(s) > 0) {
    for (std::int32_t k = 0; k < t::ssz(s); ++k) {
      const std::int32_t p = t::stadd(s) + k;
      // Only blank long names are filled from the short store, so a long name already in place is
      // kept.
      if (fvinc3::longstel(p).trimmed().empty()) fvinc3::longstel(p) = fvinc3::stel(p).view();
    }
  }
  ngst_check_element_store(errmes);
  // Has to come last: the bound checks, their messages and the growth of the subset store above
  // need the declared maximum. Afterwards maximum and actual size are the same.
  t::stszub(s) = t::ssz(s);
}
