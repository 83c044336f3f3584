/*
 * Writes a model's closure to a file and reads it back, and decides whether a stored set of
 * variables still fits the current one. Writing and reading go through the same order: identity,
 * variables, exogenous list, endogenous list; the variable sizes are therefore known before a list
 * is read. A Solution file with backsolved variables takes a longer path, where status letters
 * pick the condensed variables and the endogenous list is worked out instead of read. Nothing here
 * opens or closes a unit, and the write type is either given, taken from the run state or learned
 * from the file.
 */
#include "solver/closure/environment_file.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/base/unit_io.h"
#include "solver/closure/closure_common.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_records.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/print/rmodel.h"
#include "solver/print/variable_headers.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/named_settings.h"

namespace {

using closure_common::stop;

void show_old_identity(std::string_view model, std::int32_t versn, std::string_view modid, rt::text_ref errmes) {
  kx_output::kx_to_out_1('t', 0, " INFORMATION FROM THE OLD FILE IS AS FOLLOWS:");
  tmodel(0, model, versn, modid, errmes);
}

// The number of values of a header of a Header Array file, 0 when it is
// missing (the read that follows then stops with the reader's message).
std::int32_t header_size(std::int32_t unit, std::string_view header, rt::text_ref errmes) {
  // Both results start at "nothing there", so a missing header and a header with no values give
  // the same 0, and a negative count is raised to 0. Callers can size arrays with the result
  // directly.
  bool found = false;
  std::int32_t ndata = 0;
  rhmdv2(unit, "ha", header, false, found, ndata, errmes);
  return found ? std::max<std::int32_t>(ndata, 0) : 0;
}

// Work arrays sized by counts from the file: a failed allocation is the
// allocation stop, never a crash.
template <class T>
rt::farray<T, 1> work_array(std::string_view caller, std::int32_t n) {
  // At least one element is allocated, so a count of 0 from a missing header still gives a valid
  // array to hand to the reader. For n = 0 the array has 1 element, for n = 5 it has 5.
  try {
    return rt::farray<T, 1>(std::max<std::int32_t>(n, 1));
  } catch (const std::bad_alloc&) {
    termination::error_stop(caller, "E-Allocation failed for " + std::to_string(n) + " values",
                            termination::kAllocationError);
    // There is no array to return on this path, so should the stop ever come back, the throw keeps
    // the function from running off its end.
    throw std::logic_error("error_stop returned");
  }
}

}  // namespace

void environment_file_opening(std::int32_t unit, std::string_view writetype, std::string_view version_name,
                              rt::text_ref errmes) {
  static constexpr char kRname[] = "ENVIRONMENT_FILE_OPENING";
  kx_callinfo::scope ci(kRname);
  // Only the first two characters count, so "ha" followed by blanks is still taken as "ha".
  rt::ftext<2> wt(writetype.substr(0, std::min<std::size_t>(2, writetype.size())));
  std::array<std::int32_t, 1> version{1};
  if (wt.view() == "4b") {
    // The bare four-character record names the header, and the integer record written below
    // belongs to it, so the two must stay together and in this order. No write type is recorded in
    // this form.
    if (auto st = rt::write_record(unit, rt::as_record_bytes(std::string_view("XXVN"))); !st.ok()) {
      termination::error_stop(kRname, errmes.view(), termination::write_err_id, st.code, unit);
      return;
    }
    // The record length comes from the run's named setting "mmrli", not from the caller, and has
    // to be fetched before the integer record is written.
    std::int32_t mrecl = 0;
    kxbnf1("mmrli", mrecl, errmes);
    wr1i1b(unit, 1, version, 1, 1, mrecl, "    ", errmes);
    return;
  }
  // From here on the type is taken to be "ha"; anything else has to stop before the first header
  // is written.
  if (wt.view() != "ha") stop(kRname, "E-Unexpected WriteType:" + wt.str(), termination::kInternalError, errmes);
  // The write type goes out ahead of the version, so it is the first thing on the file.
  kxflwt("wr", unit, wt.ref(), errmes);
  putiv(unit, "XXVN", version, 1, 1, 1, 1, version_name, errmes);
}

void wren4(std::int32_t unit, std::string_view model, std::int32_t versn, std::string_view modid, std::int32_t nvar,
           rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> ncomp, rt::farray_view<std::int32_t, 1> excmp,
           rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist, std::int32_t texlst,
           rt::farray_view<std::int32_t, 1> exlst, std::int32_t tndlst, rt::farray_view<std::int32_t, 1> endlst,
           std::int32_t /*mmrli*/, std::int32_t /*mmrlch*/, rt::text_ref errmes) {
  kx_callinfo::scope ci("WREN4");
  // The type comes from the run state, while environment_file_opening gets it as an argument. Both
  // must name the same form, or the opening headers and the closure headers of one file would be
  // written differently.
  const std::string_view wt = kxbas1_variables::state.programenvfilewritetype.view();
  // In the "4b" form the reader must know the lengths: the name in 8 and
  // the identifier in 60 characters, as the run state keeps them.
  const rt::ftext<8> name(model);
  const rt::ftext<60> identifier(modid);
  // rden4 reads in this same order, so a header added or moved here needs the same change there.
  wmodel(unit, wt, name.view(), versn, identifier.view(), errmes);
  wrvars(unit, wt, "?", nvar, nvar, vnam, ncomp, errmes);
  // The first nvar is the room in the count array and the second the number of variables; here
  // they are equal. mmlist is only the room of the list, texlst the entries in use.
  wrptr(unit, "OREX", wt, "Exogenous components", nvar, nvar, excmp, texlst, mmlist, exlst, errmes);
  wrptr(unit, "ORND", wt, "Endogenous components", nvar, nvar, endcmp, tndlst, mmlist, endlst, errmes);
}

void rden4(std::int32_t unit, rt::text_ref model, std::int32_t& versn, rt::text_ref modid, std::int32_t mmnvar,
           std::string_view name1, std::int32_t& nvar, rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> ncomp,
           std::int32_t& maxncomp, rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp,
           std::int32_t mmlist, std::string_view name3, std::int32_t& texlst, rt::farray_view<std::int32_t, 1> exlst,
           std::int32_t& tndlst, rt::farray_view<std::int32_t, 1> endlst, bool echmod, rt::text_ref errmes) {
  static constexpr char kRname[] = "RDEN4";
  kx_callinfo::scope ci(kRname);
  rt::ftext<2> wt;
  // The form is learned before anything else is read, because each later read is told which form
  // to expect.
  kxflwt("rd", unit, wt.ref(), errmes);
  rmodel(unit, true, wt.view(), model, versn, modid, errmes);
  // The identity is shown before the variables are read, so a file that stops the run further down
  // has already been named in the output.
  if (echmod) show_old_identity(model.view(), versn, modid.view(), errmes);
  rdvars(unit, true, wt.view(), mmnvar, name1, maxncomp, nvar, vnam, ncomp, errmes);
  // A closure is over at least one variable; a file naming none holds none.
  if (nvar < 1) har_records::damaged_in(unit, "VARS", kRname, "no variables");
  // nvar and ncomp as just read from this file are the sizes the lists are read against, so these
  // calls cannot move above rdvars.
  rptrd(unit, "OREX", true, wt.view(), nvar, ncomp, excmp, texlst, mmlist, name3, exlst, errmes);
  rptrd(unit, "ORND", true, wt.view(), nvar, ncomp, endcmp, tndlst, mmlist, name3, endlst, errmes);
}

void rdensl(std::int32_t rdunit, bool justnumcvcfile, std::int32_t& numcvcfile, std::int32_t rqnumcvcfile,
            std::int32_t mmcomp, rt::farray_view<std::int32_t, 1> cmplst, rt::text_ref model, std::int32_t& versn,
            rt::text_ref modid, rt::text_array_view cvcnamfile, rt::farray_view<std::int32_t, 1> cvcncpfile,
            rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist,
            std::string_view name3, std::int32_t& texlst, rt::farray_view<std::int32_t, 1> exlst,
            std::int32_t& tndlst, rt::farray_view<std::int32_t, 1> endlst, bool echmod, rt::text_ref errmes) {
  static constexpr char kRname[] = "RDENSL";
  kx_callinfo::scope ci(kRname);
  rt::ftext<2> wt;
  kxflwt("rd", rdunit, wt.ref(), errmes);
  // The reads below look headers up by name and pass "ha" as a fixed type, so the other form is
  // turned away first.
  if (wt.view() != "ha") stop(kRname, "E-Can only read HA Solution file", termination::kInternalError, errmes);

  // The condensed and backsolved variables of VARS.
  const std::int32_t numbvcfile = header_size(rdunit, "VARS", errmes);
  // The arrays are sized by the file's own count, so the room given to rdvars is exactly what the
  // header holds.
  auto bvcnam = work_array<rt::ftext<15>>(kRname, numbvcfile);
  auto bvcncp = work_array<std::int32_t>(kRname, numbvcfile);
  std::int32_t nread = 0, maxle = 0;
  rdvars(rdunit, true, "ha", numbvcfile, "numbvcFile in RDENSL", maxle, nread, bvcnam, bvcncp, errmes);
  if (nread < 1) har_records::damaged_in(rdunit, "VARS", kRname, "no variables");

  // All variables of the model and their status letters.
  const std::int32_t numvc = header_size(rdunit, "VCNM", errmes);
  // VCNM sizes both arrays, as there has to be one letter for each name; the comparison of nstat
  // and nsread below enforces that before a letter is used.
  auto vcnam = work_array<rt::ftext<15>>(kRname, numvc);
  auto vcs0 = work_array<rt::ftext<1>>(kRname, numvc);
  std::int32_t nsread = 0, chl = 0, nstat = 0;
  rt::ftext<70> lname;
  getcvn(rdunit, "VCNM", vcnam, std::max(numvc, 1), 1, nsread, chl, lname, errmes);
  getcvn(rdunit, "VCS0", vcs0, std::max(numvc, 1), 1, nstat, chl, lname, errmes);
  if (nstat != nsread)
    har_records::damaged_in(rdunit, "VCS0", kRname,
                            std::to_string(nstat) + " status letters for " + std::to_string(nsread) + " variables");
  // Counted from the letters alone: c, b, o, c, c gives 3.
  numcvcfile = 0;
  for (std::int32_t i = 1; i <= nsread; ++i)
    if (vcs0(i)[0] == 'c') ++numcvcfile;
  // A count-only call ends here, after VARS, VCNM and VCS0 have been read and checked. The model
  // identity, the lists and the caller's arrays are left as they were.
  if (justnumcvcfile) return;

  rmodel(rdunit, true, "ha", model, versn, modid, errmes);
  if (echmod) show_old_identity(model.view(), versn, modid.view(), errmes);

  // The pointer list on the file runs over condensed and backsolved variables together, so it is
  // read into a work array of nread counts and thinned out afterwards.
  auto bvcex = work_array<std::int32_t>(kRname, nread);
  rptrd(rdunit, "OREX", true, "ha", nread, bvcncp, bvcex, texlst, mmlist, name3, exlst, errmes);

  // Nothing is stored past the caller's room for the condensed variables.
  incpar(numcvcfile, rqnumcvcfile, "RQNUMCVCFILE", errmes);
  // i walks all variables of the model, m those that VARS holds and k the condensed ones. With
  // letters c, b, o, c, c the fourth variable has m = 3 and k = 2, so its counts come from place 3
  // and go to place 2.
  std::int32_t k = 0, m = 0;
  for (std::int32_t i = 1; i <= nsread; ++i) {
    const char letter = vcs0(i)[0];
    if (letter != 'c' && letter != 'b') continue;
    ++m;
    // Tested before bvcex(m) and bvcncp(m) are read, as m may run past the nread variables of
    // VARS.
    if (m > nread) stop(kRname, "E-KCONDPLUSBS,NUMBVCFILE problem", termination::kInternalError, errmes);
    if (letter == 'c') {
      ++k;
      excmp(k) = bvcex(m);
      cvcnamfile(k) = vcnam(i).view();
      cvcncpfile(k) = bvcncp(m);
    } else if (bvcex(m) != 0) {
      // exlst is handed on unchanged, which is right only if no backsolved variable owns entries
      // in it. A non-zero count here would shift the entries of the condensed variables after it.
      stop(kRname, "E-Expect EXCMPFile=0", termination::kInternalError, errmes);
    }
  }
  if (k != numcvcfile) stop(kRname, "E-KCOND,NUMCVCFILE problem", termination::kInternalError, errmes);
  // Too few letters would leave variables of VARS unmatched, and counts may then have gone to the
  // wrong names.
  if (m != nread) stop(kRname, "E-KCONDPLUSBS,NUMBVCFILE problem", termination::kInternalError, errmes);
  // mmcomp is also the room of cmplst, so each size is held against it before opptr works with
  // that array.
  for (std::int32_t i = 1; i <= numcvcfile; ++i)
    if (cvcncpfile(i) > mmcomp) stop(kRname, "E-MMCOMP too small", termination::kInternalError, errmes);

  // The endogenous components are all the others.
  opptr(numcvcfile, cvcncpfile, excmp, texlst, exlst, mmlist, mmcomp, endcmp, tndlst, endlst, cmplst, errmes);
}

void compat(std::string_view /*model*/, std::int32_t /*versio*/, std::int32_t nvar, rt::text_array_view var,
            rt::farray_view<std::int32_t, 1> vectle, std::string_view /*oldmod*/, std::int32_t /*oldver*/,
            std::int32_t nvold, rt::text_array_view oldvar, rt::farray_view<std::int32_t, 1> oldvec,
            std::string_view eqssuf, std::string_view oldfil, bool /*oldenv*/, rt::text_ref reply,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "COMPAT";
  kx_callinfo::scope ci(kRname);
  // Blanks around the word are dropped but its case counts: "equations" is not accepted.
  const std::string e(rt::trim(eqssuf));
  const bool equations = e == "Equations";
  if (!equations && e != "current model")
    stop(kRname, "E-unexpected EQSSUF: " + std::string(eqssuf), termination::kInternalError, errmes);

  // The first difference decides: number of variables, else the name, else
  // the number of components of the first variable that differs.
  enum class kind { none, number, name, count } diff = kind::none;
  // Stays 0 when the numbers of variables differ, since then no single variable is to blame.
  std::int32_t at = 0;
  // With unequal numbers the loop is skipped, so neither array is indexed beyond its own
  // variables.
  if (nvold != nvar) {
    diff = kind::number;
  } else {
    // The loop ends on the first difference with at on that variable. Counts 4, 5, 1 against 4, 6,
    // 1 stop at 2. The name is tested first, so a variable that differs in both is reported by
    // name.
    for (std::int32_t i = 1; i <= nvar && diff == kind::none; ++i) {
      bool same = false;
      iccheq(var(i).trimmed(), oldvar(i).trimmed(), same, errmes);
      if (!same) {
        diff = kind::name;
      } else if (vectle(i) != oldvec(i)) {
        diff = kind::count;
      }
      at = i;
    }
  }
  if (diff == kind::none) {
    reply = "ok";
    return;
  }

  using kx_output::kx_to_out_1;
  const std::string f(rt::trim(oldfil));
  const std::string n = std::to_string(at);
  // Place 0 holds no variable, so the names are looked up only when a variable was found to
  // differ.
  const std::string cur = diff == kind::number ? "" : std::string(var(at).trimmed());
  const std::string old = diff == kind::number ? "" : std::string(oldvar(at).trimmed());
  // The marks before the "n" are kept literally by the raw string; the output routine turns them
  // into a line break, which gives the blank line ahead of the message.
  kx_to_out_1('t', 0, R"(\\n  %% ERROR reading old economic environment.)");
  if (equations) {
    kx_to_out_1('t', 0, " Some information on the old file '" + f + "'");
    kx_to_out_1('t', 0, " is incompatible with the corresponding ");
    kx_to_out_1('t', 0, " information on the original '" + e + "' file.");
    switch (diff) {
      case kind::number:
        kx_to_out_1('t', 0, " The '" + e + "' file shows the model has " + std::to_string(nvar) + " vector variables ");
        kx_to_out_1('t', 0, "  but the information on old file '" + f + "'");
        kx_to_out_1('t', 0, " is that there are " + std::to_string(nvold) + " vector variables.");
        break;
      case kind::name:
        kx_to_out_1('t', 0, " The '" + e + "' file indicates that variable number " + n);
        kx_to_out_1('t', 0, " has name '" + cur + "'");
        kx_to_out_1('t', 0, "  but the information on old file '" + f + "'");
        kx_to_out_1('t', 0, " is that its name is '" + old + "'.");
        break;
      default:
        kx_to_out_1('t', 0, std::string(R"(\\n The ')") + e + "' file indicates that variable '" + cur + "'");
        kx_to_out_1('t', 0, " has length " + std::to_string(vectle(at)));
        kx_to_out_1('t', 0, "  but the information on old file '" + f + "'");
        kx_to_out_1('t', 0, " is that its length is " + std::to_string(oldvec(at)));
        break;
    }
  } else {
    kx_to_out_1('t', 0, " Some information on the old file '" + f + "' is incompatible with");
    kx_to_out_1('t', 0, " the corresponding information in the current model.");
    switch (diff) {
      case kind::number:
        kx_to_out_1('t', 0,
                    std::string(R"( The environment read from the file indicates there are\\n   )") +
                        std::to_string(nvold) + R"( vector variables\\n but the current model has\\n   )" +
                        std::to_string(nvar) + " vector variables");
        break;
      case kind::name:
        kx_to_out_1('t', 0,
                    std::string(R"( The environment read from the file indicates that\\n   variable number )") + n +
                        " has name '" + old + R"('\\n but in the current model\\n   variable number )" + n +
                        " has name '" + cur + "'.");
        break;
      default:
        // One name serves for both sides, as the two names were already found equal apart from
        // case.
        kx_to_out_1('t', 0,
                    std::string(R"( The environment read from the file indicates that\\n   variable ')") + cur +
                        "' has length " + std::to_string(oldvec(at)) +
                        R"(\\n but in the current model\\n   variable ')" + cur + "' has length " +
                        std::to_string(vectle(at)) + ".");
        break;
    }
  }
  reply = "no";
}
