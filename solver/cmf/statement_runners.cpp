// The runners of the extra FILE, TRANSFER, WRITE and DISPLAY statements.
#include "solver/cmf/statement_runners.h"
#include "solver/cmf/statement_scanner.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/cmf/extra_commons.h"
#include "solver/cmf/file_transfer.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/write_display.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/parser_state.h"

namespace {

namespace t = nbngcom1;

}  // namespace

// Turns parsed FILE, TRANSFER, WRITE and DISPLAY statements into finished table entries and,
// except for FILE, into records on the EXS file. The caller has already entered the statement as
// number t::numig. A runner lets its parser fill the tables, treats an end of file as an internal
// error, returns without a record when an error flag is set, and then completes the entry. The
// runners share the nbngcom1 tables, and exsuse tells the caller that the EXS file holds work.
// ngpe3t does the most: it also reorders the statements its parse created and lists what the
// statement refers to.
void nbs_write_exs(std::int32_t exsun, std::string_view kind, std::int32_t number, rt::text_ref errmes) {
  const rt::ftext<4> blanks;
  const rt::ftext<2> k(kind);
  const rt::io_status st = rt::write_record(
      exsun, {std::as_bytes(std::span(blanks.data(), 4)), std::as_bytes(std::span(k.data(), 2)),
              rt::as_record_bytes(number)});
  if (!st.ok()) {
    errmes = "E-Error writing EXS file";
    termination::error_stop("NBSWEXS", errmes.view(), termination::write_err_id, st.code, exsun);
  }
}

void nbs_add_references(std::int32_t ig, const std::int32_t* refs, std::int32_t n, rt::text_ref errmes) {
  // Grows to at least twice the old size plus one: with room for 10, 9 in use and 3 to add, 12 do
  // not fit and the new size is 21.
  if (t::tcsrig + n > t::dcsrig) t::nbacrg("d", std::max(2 * t::dcsrig + 1, t::tcsrig + n), t::tcsrig + n, errmes);
  for (std::int32_t k = 0; k < n; ++k) t::csrig(++t::tcsrig) = refs[k];
  // csrig is one flat list without start positions. The entries of a statement are found by
  // summing the counts before it, so references must be added in statement order.
  t::ncsrig(ig) = n;
}

void ngpefl(std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t cmdnum, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras,
            rt::text_ref errmes) {
  bool eof = false;
  std::int32_t tbn = 0;
  rt::ftext<80> information;  // accepted, not kept
  nbsfl(eof, tbn, information, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
  if (eof) model_stops::stop("NGPEFL", errmes, "E-EOF error", termination::prog_err_id);
  if (!nbsdec::state.kxok) return;
  // numfl is the entry of the file just parsed. The error check above must come first, or the
  // flags could land on another file.
  t::flsm(t::numfl) = true;
  t::fludst(t::numfl) = 'n';
}

void ngpetr(std::int32_t exsun, bool& exsuse, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  bool eof = false;
  std::int32_t tbn = 0;
  nbstr(eof, tbn, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
  if (eof) model_stops::stop("NGPETR", errmes, "E-EOF error", termination::prog_err_id);
  if (!nbsdec::state.kxok) return;
  const std::int32_t f = t::trfln1(t::numtr);
  // A target of -f means the updated version of source file f itself, which exists only if
  // fludst(f) is 'y'. With f = 1, a target of -1 and 'n' the transfer is refused; any other target
  // is accepted.
  if (t::trfln2(t::numtr) != -f || t::fludst(f) == 'y') {
    nbs_write_exs(exsun, "tr", t::numig, errmes);
    exsuse = true;
    t::igtbn(t::numig) = t::numtr;
    t::igtp(t::numig) = "tr";
    return;
  }
  kx_output::kx_to_out_1('b', nbunits::infun,
                         "%% Semantic problem. Nothing on file '" + std::string(t::fllnam(f).trimmed()) +
                             R"(' is being\\n   updated, so updated version of this file is  .\\n  Hence transferring to updated version is not allowed.)");
  nbs_reject();
}

void ngpe3t(std::string_view caller, std::string_view igtype, std::int32_t exsun, std::int32_t, rt::text_array_view,
            bool& exsuse, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  constexpr std::string_view r = "NGPE3T";
  if (caller != "ng" && caller != "fv") model_stops::stop(r, errmes, "E-unexpected caller", termination::prog_err_id);
  if (igtype != "wr" && igtype != "ds") model_stops::stop(r, errmes, "E-Unexpected IGTYPE", termination::prog_err_id);
  if (!extras) model_stops::stop(r, errmes, "E-Expect EXTRAS true", termination::prog_err_id);
  const bool write = igtype == "wr";
  if (write) incpar(t::numwr + 1, t::mmnwr, "MMNWR", errmes);
  // The parse may append set and subset statements and raise numig, so the place of this statement
  // and the old set and subset counts are kept beforehand.
  const std::int32_t onumig = t::numig;
  std::int32_t kst = t::numst, kss = t::numss;

  bool eof = false;
  std::int32_t tbn = 0;
  nbsrwd_results p;
  nbsrwd(igtype, eof, p, tbn, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
  if (eof) model_stops::stop(r, errmes, "E-EOF encountered", termination::prog_err_id);
  // semok also stays false after an error in an earlier statement, so a correct WRITE that follows
  // a bad one is parsed but not recorded.
  if (!nbpflags::state.semok) return;

  // The WRITE or DISPLAY goes behind the statements its parse created.
  t::igtbn(onumig) = tbn;
  // Copied because the loop below overwrites this entry.
  const std::string kind(t::igtp(onumig).view());
  const std::int32_t tbnsaved = t::igtbn(onumig);
  // Moves the created statements down by one: wr, st, ss at 5, 6, 7 become st, ss, wr. The run can
  // then make the sets before the write needs them. With nothing created the loop does not run.
  for (std::int32_t k = onumig; k < t::numig; ++k) {
    t::igtp(k) = t::igtp(k + 1).view();
    t::igtbn(k) = t::igtbn(k + 1);
    t::ncsrig(k) = t::ncsrig(k + 1);
  }
  t::igtp(t::numig) = kind;
  t::igtbn(t::numig) = tbnsaved;

  if (write) {
    const std::int32_t w = t::numwr;
    t::wrfln(w) = p.xwrfln;
    t::wrhd(w) = p.xwrhd.view();
    t::wrcsn(w) = p.xwrcsn;
    t::wrlb(w) = p.xwrlb.view();
    t::wrln(w) = p.xwrln.view();
    for (std::int32_t k = 1; k <= 7; ++k) {
      // The tables count arguments from 1, the parse result from 0.
      t::wrarg(w, k) = p.xrdarg[static_cast<std::size_t>(k - 1)];
      t::wrseteltisin(w, k) = nbsrwd1.seteltisin(k);
    }
    t::wrvar(w) = p.xwrvar;
    t::wrtp(w) = p.wrtype;
    t::wrmaptp(w) = p.xwrmaptp;
    t::wrvltp(w) = p.xwrvltp;
  } else {
    const std::int32_t d = t::numds;
    t::dscsn(d) = p.xdscsn;
    t::dslb(d) = p.xdslb.view();
    for (std::int32_t k = 1; k <= 7; ++k) {
      t::dsarg(d, k) = p.xrdarg[static_cast<std::size_t>(k - 1)];
      t::dsseteltisin(d, k) = nbsrwd1.seteltisin(k);
    }
  }
  // The created sets and subsets take the same flag as the statement that needs them.
  const char flag = p.xigpsim == 'y' ? 'y' : nbsdec::state.dfpostsim;
  for (std::int32_t k = onumig; k <= t::numig; ++k) t::igpostsim(k) = flag;
  for (std::int32_t k = onumig; k < t::numig; ++k) {
    t::ncsrig(k) = 0;
    const std::string_view made = t::igtp(k).view();
    if (made == "st") {
      nbs_write_exs(exsun, "st", k, errmes);
      // Counts on from the totals before the parse, so with 2 sets known the first created one
      // gets number 3. This relies on the statements standing in the order their sets were made.
      ++kst;
      t::igtbn(k) = kst;
      t::stpostsim(kst) = flag;
    } else if (made == "ss") {
      nbs_write_exs(exsun, "ss", k, errmes);
      ++kss;
      t::igtbn(k) = kss;
      t::sspostsim(kss) = flag;
    } else {
      model_stops::stop(r, errmes, "E - Unexpected IGTP", termination::prog_err_id);
    }
  }
  // The coefficients and variables the statement needs, coefficients
  // positive and variables negative, so that memory control keeps them all
  // until the write: every entry of a table, a variable as -VCNO. A set has
  // none.
  std::vector<std::int32_t> refs;
  if (write && t::wrtabletype(t::numwr) != 'n') {
    const std::int32_t n = t::numcvwritetable(t::numwr);
    // The entries of this table are the last n of the shared list: with a total of 5 and n = 2,
    // numbers 4 and 5.
    for (std::int32_t k = t::totcvwritetable - n + 1; k <= t::totcvwritetable; ++k) refs.push_back(t::cvwritetable(k));
  } else if (write) {
    if (p.wrtype == 'c' && p.xwrcsn > 0) refs.push_back(p.xwrvar ? -p.xwrcsn : p.xwrcsn);
  } else if (p.xdscsn != 0) {
    // Taken as it is, since xdscsn already carries the minus sign for a variable.
    refs.push_back(p.xdscsn);
  }
  nbs_add_references(t::numig, refs.data(), static_cast<std::int32_t>(refs.size()), errmes);
  nssbfi.nssbefig = t::numss;
  // The subsets counted here must match those the parser made, otherwise the numbers given above
  // are wrong.
  if (onumig < t::numig && kss != t::numss) {
    model_stops::stop(r, errmes, "E-expect NUMSS=KSS here", termination::prog_err_id);
  }
  // Written after the records of the created statements, which keeps the EXS file in the order of
  // execution.
  nbs_write_exs(exsun, igtype, t::numig, errmes);
  t::igtbn(t::numig) = write ? t::numwr : t::numds;
  t::igtp(t::numig) = igtype;

  // Variables substituted out of the model have no values to write.
  std::vector<std::int32_t> variables;
  for (std::int32_t v : refs) {
    if (v < 0) variables.push_back(-v);
  }
  // Statuses other than 'b' and 'c' stop the run as a user error, rather than rejecting the one
  // statement.
  for (std::int32_t v : variables) {
    const char status = t::vcstat(v);
    if (status != 'b' && status != 'c') {
      kx_output::kx_to_out_1('t', 0,
                             R"(\\n %% Sorry, cannot write or display values of variable ")" +
                                 std::string(t::vcnam(v).trimmed()) +
                                 R"("\\n  since it has been substituted out of the model.\\n)");
      model_stops::stop(r, errmes, "E-Cannot write subbed out variable", termination::user_err_id);
    }
  }
  exsuse = true;
}
