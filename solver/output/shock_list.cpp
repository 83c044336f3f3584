/*
 * Builds the list of shocked components with their values, writes it to the shock file together
 * with the closure, and reads both back. The two routines share the fvinc1 and fvinc5 arrays:
 * shcomp counts the shocked components of each variable, shlst and tshlst hold the component
 * lists, and shock holds the tshock values packed in variable and component order. Any change to
 * one of these has to be matched in the others, or values end up on the wrong components. ngresl
 * needs the variables and their component counts in place before it is called. It also expects a
 * UVAL record, which ngshk does not write.
 */
#include "solver/output/shock_list.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/closure/choice_of_components.h"
#include "solver/closure/cmchsh.h"
#include "solver/closure/pointer_lists.h"
#include "solver/closure/terminal_shocks.h"
#include "solver/har/close_new_files.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/fvinc_closure.h"
#include "solver/print/header_echo_off.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

// Passed both when records are written and when they are read, so that the two sides agree on the
// fill.
constexpr std::string_view kShockListFill = "    ";

// Failure is signalled by a message beginning with "E"; an empty message counts as success.
bool shock_list_failed(rt::text_ref errmes) { return errmes.view().starts_with("E"); }

// Lends the array's storage without owning it, so a span is made afresh for each call and not
// kept.
template <class T>
std::span<T> shock_list_span_of(rt::farray_view<T, 1> a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}

// A record holding only the item's four-character name.
void name_record(std::string_view caller, std::int32_t unit, std::string_view name, rt::text_ref errmes) {
  // The record carries no count or values; the data follow in records of their own, and a reader
  // finds them by this name.
  if (auto st = rt::write_record(unit, rt::as_record_bytes(name)); !st.ok()) {
    errmes = "E-Error writing name record " + std::string(name);
    termination::error_stop(caller, errmes.view(), termination::write_err_id, st.code, unit);
  }
}

}  // namespace

// The steps depend on their order. Zero shocks are removed before the Newton variable gets its
// slot, since that slot starts at zero and would be dropped with them. The file and the saved
// status flags come last, so both describe the final list.
void ngshk(std::string_view caller, std::int32_t swkun, bool szendn, std::int32_t numucs, std::int32_t npassa,
           std::int32_t nsint, std::int32_t shun, bool pgdocp, bool autac0, std::int32_t mmcmch, cm_chars cmch,
           std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, bool ssinav, std::int32_t& lfnowr,
           char& lffowr, std::int32_t wrun, std::int32_t wrfsno, bool wrshk, bool autshk, bool usenwt,
           rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSHK";
  kx_callinfo::scope ci(kRname);
  namespace t = nbngcom1;
  namespace f1 = fvinc1;
  namespace f5 = fvinc5;
  // For states that the program itself should have ruled out; user, below, is for what the person
  // running the model can put right. Callers return straight after either one.
  auto internal = [&](std::string_view m) {
    errmes = m;
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
  };
  auto user = [&](std::string_view m) {
    errmes = m;
    termination::error_stop(kRname, errmes.view(), termination::user_err_id);
  };
  std::int32_t mmrlr = 0;
  kxbnf1("mmrlr", mmrlr, errmes);
  if (!szendn) return internal("E-Expect SZENDN true");
  bool isrec = false, iscmdf = false;
  kxrec(isrec, errmes);
  kxcmdf(iscmdf, errmes);
  if (shock_list_failed(errmes)) return;

  // A file the model's write statements left open is closed and kept first.
  if (lfnowr != 0) {
    // The format letter decides how the file is closed: 'h' as a Header Array file, anything else
    // as a sequential one.
    if (lffowr == 'h')
      clnwhf(wrun, "keep", errmes);
    else
      clseq(wrun, "keep", errmes);
    if (shock_list_failed(errmes)) return;
    t::afs(lfnowr, wrfsno) = (wrfsno >= 3 && wrfsno <= 7) ? 'd' : 'k';
    // Both are the caller's variables, so clearing them tells it that no write file is open any
    // more.
    lfnowr = 0;
    lffowr = ' ';
  }

  const std::int32_t nvar = f1::numcvc;
  std::int32_t tcol = 0;
  for (std::int32_t k = 1; k <= nvar; ++k) tcol += f1::cvcncp(k);
  // At least 1, so that the flag arrays have an element even when there are no components.
  // Variables with 3 and 2 components give 5.
  const std::int32_t dset = std::max(tcol, 1);
  rt::farray<char, 1> bset(dset), sset(dset);
  rt::farray<std::int32_t, 1> comps(std::max(f5::mmcomp, 1));
  rt::ftext<512> shfile;

  // Normally runs once. It repeats only when a shocked variable's type rules out several steps and
  // recovery mode allows the question to be put again.
  for (;;) {
    // What is set up here is released by deallssi4 after the input, so each new round has to set
    // it up again.
    fvinc6::setupssi4(errmes);
    if (shock_list_failed(errmes)) return;
    // Without a command file the work is split: chss settles which components are shocked and
    // zbshk then fetches their values. cmchsh, in the other branch, does both in one call.
    if (!iscmdf) {
      std::int32_t nvch = 0;
      rt::farray<std::int32_t, 1> vord(1);
      chss("exogenous", "shocked", "am1fsLw", nvar, f1::cvcnam, f1::cvcncp, f5::mmlist, "MMLIST", f1::excmp,
           f5::texlst, f5::exlst, f1::shcomp, f5::tshlst, f5::shlst, f5::tshock, 80, dset, bset, dset, sset, ssinav,
           t::mmnst, t::numst, t::stnam, nvar, f1::cvcnin, f1::dcvcsn, f1::cvcstn, false, 1, vord, nvch, ssinav,
           t::ssz, t::stelst, t::sttp, t::stadd, fvinc3::mmel, fvinc3::stel, t::mmnss, t::numss, t::ssltsn,
           t::ssbgsn, t::ssios, t::ssmpst, fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp, errmes);
      if (shock_list_failed(errmes)) return;
      // Has to come between the two calls, because zbshk fills shock, which has room for mmshk
      // values.
      if (f5::tshock > f5::mmshk) {
        kx_output::kx_to_out_3(
            't', 0, R"(\\n **STOP because must increase parameter MMSHK (declared in subroutine SSEQB) to at least )",
            std::to_string(f5::tshock), ".");
        kx_output::kx_to_out_3('t', 0, " (Total number of variables shocked is ", std::to_string(f5::tshock),
                               R"(.)\\n)");
        return user("E-MMSHK too small");
      }
      const std::int64_t n = std::max<std::int64_t>(nvar, 0);
      zbshk(nvar, f1::cvcnam, rt::farray_view<const std::int32_t, 1>(f1::cvcncp.data(), n),
            rt::farray_view<const std::int32_t, 1>(f1::shcomp.data(), n), f5::mmshk, f5::tshock, f5::shock, shun,
            shfile.ref(), errmes);
    } else {
      kx_output::kx_to_out_1('t', 0, R"(\\n SHOCKS\\n ------\\n)");
      cmchsh(caller, nvar, f1::cvcnam, f1::cvcncp, f1::cvctp, f1::cvcvpqtype, ngbas1::autohomosimtodo, t::mmnvc,
             t::numvc, t::vclev, t::vcnam, t::vclevc, t::mmncs, t::numcs, numucs, t::csnam, t::cssize, t::cscalc,
             t::cspostsim, t::csnind, t::csstnp, f1::dcsstn, t::csstn, f5::mmlist, "MMLIST", f1::excmp, f5::texlst,
             f5::exlst, f1::shcomp, f5::tshlst, f5::shlst, f5::tshock, f5::mmshk, "MMSHK", f5::shock, shun,
             shfile.ref(), dset, bset, dset, sset, f5::mmcomp, "MMCOMP", comps, mmcmch, cmch, mmcm, cmst, cmen, ncm,
             ssinav, f1::cvcnin, f1::dcvcsn, f1::cvcstn, t::mmnst, t::numst, t::ssz, t::stnam, t::stelst, t::sttp,
             t::stadd, fvinc3::mmel, fvinc3::stel, t::mmnss, t::numss, t::ssios, t::ssltsn, t::ssbgsn, t::ssmpst,
             fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp, autshk, true, f1::cvclvn,
             static_cast<std::int32_t>(ngdebg::debg.size()), ngdebg::debg, errmes);
    }
    fvinc6::deallssi4();
    if (shock_list_failed(errmes)) return;

    // A variable of unspecified type cannot be split over steps.
    if (f5::nmstsl <= 1 && npassa <= 1) break;
    std::int32_t bad = 0;
    // Finds the first shocked variable whose type is not 'p', 'c' or 'n'; bad stays 0 when there
    // is none.
    for (std::int32_t k = 1; k <= nvar && bad == 0; ++k) {
      const char tp = f1::cvctp(k);
      if (f1::shcomp(k) > 0 && tp != 'p' && tp != 'c' && tp != 'n') bad = k;
    }
    if (bad == 0) break;
    kx_output::kx_to_out_3('t', 0, " Variable '", f1::cvcnam(bad).trimmed(), "' is of unspecified type, and so");
    kx_output::kx_to_out_1('t', 0, "  cannot be shocked in a multi-step simulation.");
    // Outside recovery mode there is nobody to ask again, so the run stops. Otherwise the next
    // round takes the whole list anew, not just the variable named above.
    if (!isrec) {
      errmes = "E-Unexpected input in non-recovery mode";
      termination::error_stop(kRname, errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    kx_output::kx_to_out_1('t', 0, R"(\\n Please re-specify the shocks.)");
  }

  // Zero shocks leave the list, unless every value is zero.
  const bool keep_zeros = ngdebg::debg.size() >= 97 && ngdebg::debg(97) != 0;
  if (!keep_zeros) {
    // Turns the lists into one flag per component, running through the variables in order. The
    // i-th 'y' then belongs to shock(i), which the next loop relies on.
    ssltc('y', 'n', f1::shcomp, f5::shlst, f1::cvcncp, tcol, nvar, f5::mmlist, dset, 1, bset, errmes);
    if (shock_list_failed(errmes)) return;
    std::int32_t taken = 0, nonzero = 0, walked = 0;
    // Packs the nonzero values to the front and clears the flags of the zero ones. Flags y n y y
    // with values 0, 2, 3 become n n y y with values 2, 3. Packing in place works because nonzero
    // never runs ahead of taken, so no unread value is overwritten.
    for (std::int32_t c = 1; c <= tcol; ++c) {
      ++walked;
      if (bset(c) != 'y') continue;
      ++taken;
      // More flags than values would read past the list; leaving here makes the check after the
      // loop fail.
      if (taken > f5::tshock) break;
      const float v = f5::shock(taken);
      if (v == 0.0F) {
        bset(c) = 'n';
      } else {
        f5::shock(++nonzero) = v;
      }
    }
    if (taken != f5::tshock || walked != tcol) return internal("E-OSHPOS or CSOFAR problem");
    // When all values are zero, the counts, lists and values keep the state they had before this
    // pass.
    if (nonzero > 0) {
      std::int32_t c = 0, total = 0;
      // Counts the remaining flags per variable, with c running on across variables. In the
      // example, two variables of 2 components each get the counts 0 and 2.
      for (std::int32_t k = 1; k <= nvar; ++k) {
        std::int32_t n = 0;
        for (std::int32_t j = 1; j <= f1::cvcncp(k); ++j)
          if (bset(++c) == 'y') ++n;
        f1::shcomp(k) = n;
        total += n;
      }
      f5::tshock = nonzero;
      // Rebuilds the component lists from the flags, so that they match the new counts and the
      // packed values.
      ssctl('y', dset, 1, bset, nvar, f1::cvcncp, nvar, 0, f1::shcomp, f5::mmlist, "MMLIST", 0, f5::shlst,
            f5::tshlst, errmes);
      if (shock_list_failed(errmes)) return;
      if (total != f5::tshock) return internal("E-SHCOMP,TSHOCK problem");
      kx_output::kx_to_out_3('t', 0, "(Total number of nonzero shocks is ", std::to_string(f5::tshock), ".)");
    }
  }

  // The Newton variable's shock, which the Newton steps set.
  if (usenwt) {
    bool found = false;
    std::int32_t kn = 0;
    // Looks the variable up by name; kn is its number, which fixes where its value belongs in the
    // packed list.
    gicfd("$del_Newton", nvar, f1::cvcnam, 1, nvar, found, kn, errmes);
    if (!found) {
      kx_output::kx_to_out_2('t', 0, R"(\\n %% The Newton variable "$del_Newton" is not in the model.)",
                             R"(\\n   Did you use option NWT when you ran Nimro?)");
      kxmanref::manreftt("kxd3.7.6", "[See section 7.6 of KXD-3.]", errmes);
      return user("E-Newton variable not found");
    }
    if (f1::shcomp(kn) > 0) return internal("E-Newton variable should not be shocked");
    // One more slot is asked for before the values move up, as the shift writes to position tshock
    // + 1.
    incpar(f5::tshock + 1, f5::mmshk, "MMSHK", errmes);
    if (shock_list_failed(errmes)) return;
    f1::shcomp(kn) = 1;
    // The slot follows the shocks of all earlier variables. With counts 2 and 0 before it and 3
    // shocks in all, p is 3: the old third value moves to 4 and position 3 becomes 0.
    std::int32_t p = 1;
    for (std::int32_t k = 1; k < kn; ++k) p += f1::shcomp(k);
    // Goes from the top down, so that each value is moved before its place is overwritten.
    for (std::int32_t i = f5::tshock; i >= p; --i) f5::shock(i + 1) = f5::shock(i);
    f5::shock(p) = 0.0F;
    ++f5::tshock;
  }

  if (wrshk) {
    name_record(kRname, swkun, "SHOC", errmes);
    wr1r1b(swkun, f5::mmshk, shock_list_span_of<float>(f5::shock), 1, f5::tshock, mmrlr, kShockListFill, errmes);
    {
      // Lives in a block of its own, so the echo is off for the three lists only.
      model_reads::echo_off quiet(errmes);
      wrptr(swkun, "OREX", "4b", "Exogenous components", nvar, nvar, f1::excmp, f5::texlst, f5::mmlist, f5::exlst,
            errmes);
      wrptr(swkun, "ORND", "4b", "Endogenous components", nvar, nvar, f1::endcmp, f5::tndlst, f5::mmlist,
            f5::endlst, errmes);
      wrptr(swkun, "SHCK", "4b", "Shocked components", nvar, nvar, f1::shcomp, f5::tshlst, f5::mmlist, f5::shlst,
            errmes);
    }
    if (shock_list_failed(errmes)) return;
    // Repeats the values of SHOC under a second name; ngresl reads the SHOC copy.
    name_record(kRname, swkun, "SHCI", errmes);
    wr1r1b(swkun, f5::mmshk, shock_list_span_of<float>(f5::shock), 1, f5::tshock, mmrlr, kShockListFill, errmes);
    if (shock_list_failed(errmes)) return;
  }

  // The closure and shock status of every component, kept for the later
  // subintervals of a complementarity run.
  if (pgdocp && (nsint >= 2 || autac0)) {
    // The saved flags need one place per component, so the room is checked before ssltc fills the
    // arrays.
    if (f5::mmncol < tcol) {
      kx_output::kx_to_out_4('t', 0, "DimCPAP=", std::to_string(f5::mmncol),
                             " is too small. Needs to be at least TCOL=", std::to_string(tcol));
      return internal("E-DimCPAP too small");
    }
    // Here 'x' marks an exogenous component, and in the next call 'y' marks a shocked one; 'n'
    // stands for the rest in both. A Newton shock added above is already in the counts.
    ssltc('x', 'n', f1::excmp, f5::exlst, f1::cvcncp, tcol, nvar, f5::mmlist, f5::mmncol, 1, f5::cpxnap, errmes);
    ssltc('y', 'n', f1::shcomp, f5::shlst, f1::cvcncp, tcol, nvar, f5::mmlist, f5::mmncol, 1, f5::cpshap, errmes);
  }
}

// Restores the closure, the shocks and the threshold from the shock file. The lists are read first
// because their counts tell how many values SHOC must hold. uma28 is set only at the very end, so
// after an early return it still has the caller's value.
void ngresl(std::int32_t swkun, float& uma28, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGRESL";
  kx_callinfo::scope ci(kRname);
  namespace f1 = fvinc1;
  namespace f5 = fvinc5;
  kx_output::kx_to_out_1('t', 0, " [Reading closure and shock information.]");
  model_reads::echo_off quiet(errmes);
  const std::int32_t nvar = f1::numcvc;
  rptrd(swkun, "OREX", true, "4b", nvar, f1::cvcncp, f1::excmp, f5::texlst, f5::mmlist, "MMLIST", f5::exlst, errmes);
  rptrd(swkun, "ORND", true, "4b", nvar, f1::cvcncp, f1::endcmp, f5::tndlst, f5::mmlist, "MMLIST", f5::endlst,
        errmes);
  rptrd(swkun, "SHCK", true, "4b", nvar, f1::cvcncp, f1::shcomp, f5::tshlst, f5::mmlist, "MMLIST", f5::shlst, errmes);
  if (shock_list_failed(errmes)) return;
  // The total is not read as a number of its own but summed from the counts, which gives the check
  // on the SHOC values something independent to compare with.
  f5::tshock = 0;
  for (std::int32_t k = 1; k <= nvar; ++k) f5::tshock += f1::shcomp(k);

  // ngshk writes SHOC ahead of the three lists, so after reading them the unit has to go back to
  // the start.
  if (auto st = rt::rewind_unit(swkun); !st.ok()) {
    errmes = "E-Error rewinding the shock file";
    termination::error_stop(kRname, errmes.view(), termination::read_err_id, st.code, swkun);
    return;
  }
  rt::ftext<4> tempch, tfilpb;
  posfil(swkun, "SHOC", tempch.ref(), errmes);
  if (shock_list_failed(errmes)) return;
  std::int32_t n1 = 0;
  r1r1bd(swkun, f5::mmshk, "MMSHK", shock_list_span_of<float>(f5::shock), 1, n1, kShockListFill, tfilpb.ref(), errmes);
  if (shock_list_failed(errmes)) return;
  // The values carry no component numbers. A count that differs from the lists would shift them
  // onto other components, so the run stops.
  if (n1 != f5::tshock) {
    errmes = "E-N1/TSHOCK problem";
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
    return;
  }
  posfil(swkun, "UVAL", tempch.ref(), errmes);
  if (shock_list_failed(errmes)) return;
  // Room for exactly one value, the same limit that is passed to r1r1bd.
  std::array<float, 1> u{};
  std::int32_t nu = 0;
  r1r1bd(swkun, 1, "UVAL", u, 1, nu, kShockListFill, tfilpb.ref(), errmes);
  if (shock_list_failed(errmes)) return;
  if (nu != 1) {
    // A threshold record without its value: the file is damaged.
    errmes = "E-No value after UVAL on the shock file";
    termination::error_stop(kRname, errmes.view(), termination::user_err_id);
    return;
  }
  uma28 = u[0];
}
