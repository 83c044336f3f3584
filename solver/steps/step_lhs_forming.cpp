// Forming the LHS of a step for the by-blocks step solver and the checks
// that run before the pivots are chosen or reused.
#include "solver/cmtext/cmquery.h"
#include "solver/steps/step_lhs_forming.h"

#include <algorithm>
#include <utility>

#include "solver/base/checks.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/steps/equation_scaling.h"
#include "solver/steps/lhs_checks.h"
#include "solver/lu/sparse_lu.h"
#include "solver/manref/kxmanref.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/print/column_output.h"
#include "solver/print/empty_rows_report.h"
#include "solver/runctl/text_input.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
namespace t = nbngcom1;
using m_str::str_from_int;

constexpr std::string_view kStepLhsFormingName = "NGSIM";
constexpr i32 kMaxOmit = 50;

using step_common::debug_on;
using step_common::say;
using step_common::stop;

void check_direct_lhs(i32 totrow, i32 lhsnz, rt::text_ref errmes) {
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  eqrcz2(totrow, totrow, "lhs", std::min(ngmnz::mmnz1, ngmnz::mmnz2), ngmnz::mmnz, lhsnz, ngmnz::eqcoef,
         ngmnz::eqrow, ngmnz::eqcol, fvinc1::mmncvc, fvinc1::numcvc, fvinc1::cvcnam, fvinc1::cvcncp, fvinc1::endcmp,
         fvinc5::mmlist, fvinc5::endlst, true, fvinc1::mmncvc, fvinc1::cvcnin, fvinc1::dcvcsn, fvinc1::cvcstn, true,
         t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true, fvinc3::mmel, fvinc3::stel, true, t::mmneq, t::numeq,
         t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn, static_cast<i32>(fvinc5::iww.size()),
         fvinc5::iww, fvinc5::mmncol + 1, fvinc5::colptr, rowne, rowaez, colne, colaez, errmes);
  if (!(rowne || colne)) return;
  say(R"(\\n  The LHS Matrix must be structurally singular because\\n   at least one row or column contains no entries.)");
  kxmanref::manreftt("kxd1.2.13.2", "[See section 2.13.2 of KXD-1.]", errmes);
  kxmanref::manreftt("kxd3.15.1", "[See section 15.1 of KXD-3.]", errmes);
  kxmanref::manreftt("kxd3.15.2", "[See section 15.2 of KXD-3.]", errmes);
  say("  See above for detailed information about the row(s)   and/or column(s) which show these problems.");
  // The closure decides which columns are there: where to change it.
  say(" ");
  cm_say_closure_statements();
  ngsin1.lhsing = true;
  stop(kStepLhsFormingName, "E-One row or column of LHS Matrix has no entries", termination::user_err_id, errmes);
}

void cut_lhs_from_system(i32& lhsnz, rt::text_ref errmes) {
  rt::farray<i32, 1> nendco;
  if (!alloc_protocol::try_allocate(nendco, std::max(fvinc5::mmcomp, 1))) {
    errmes = "Allocation would exceed memory limit";
    alloc_protocol::allocation_failed(kStepLhsFormingName, errmes);
  }
  zbflhm("ng", fvinc1::numcvc, fvinc1::mmncvc, fvinc1::cvcncp, fvinc1::cvcnam, true, fvinc1::mmncvc, fvinc1::cvcnin,
         fvinc1::dcvcsn, fvinc1::cvcstn, true, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, true, fvinc3::mmel,
         fvinc3::stel, true, t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn,
         fvinc1::totrow, fvinc1::endcmp, fvinc5::mmlist, fvinc5::tndlst, fvinc5::endlst, ngmnz::mmnz1, ngmnz::eqcoef,
         ngmnz::eqcol, ngmnz::mmnz, ngmnz::eqrow, fvinc5::mmncol + 1, fvinc5::colptr, false, 0, false, lhsnz,
         fvinc5::mmcomp, nendco, static_cast<i32>(fvinc5::iww.size()), fvinc5::iww, errmes);
}

// The older kernels with iterative refinement or equation warnings keep a
// copy of the unfactorised LHS at the top ends of the arrays; without it
// the copy positions lie one past the arrays' ends.
void copy_for_older_kernels(bool use48, bool itref, bool wrnens, i32 lhnzor, i32& lhscst, i32& lhsrst,
                            bool& restorelhs28, rt::text_ref errmes) {
  if (!use48 && (itref || wrnens)) {
    if (ngmnz::mmnz > ngmnz::mmnz1) stop(kStepLhsFormingName, "E-MMNZ,MMNZ1 problem", termination::prog_err_id, errmes);
    incpar(2 * lhnzor, ngmnz::mmnz, "MMNZ", errmes);
    if (ngmnz::mmnz1 > ngmnz::mmnz2) {
      kx_output::kx_to_out_5('t', 0, "MMNZ1=", str_from_int(ngmnz::mmnz1), ", MMNZ2=", str_from_int(ngmnz::mmnz2),
                             ". Expect MMNZ2 >= MMNZ1.");
      stop(kStepLhsFormingName, "E-MMNZ1,MMNZ2 problem (MA28) case", termination::prog_err_id, errmes);
    }
    lhscst = ngmnz::mmnz1 - lhnzor + 1;
    lhsrst = ngmnz::mmnz - lhnzor + 1;
    // From the top down: the copy's slots may overlap the entries still to
    // be copied, and copying the last entry first never overwrites one
    // that is still waiting.
    for (i32 k = lhnzor; k >= 1; --k) {
      ngmnz::eqcoef(lhscst + k - 1) = ngmnz::eqcoef(k);
      ngmnz::eqcol(lhscst + k - 1) = ngmnz::eqcol(k);
      ngmnz::eqrow(lhsrst + k - 1) = ngmnz::eqrow(k);
    }
  } else if (!use48) {
    lhscst = ngmnz::mmnz1 + 1;
    lhsrst = ngmnz::mmnz + 1;
    restorelhs28 = true;
  } else {
    restorelhs28 = true;
  }
}

}  // namespace

void ngsim_form_lhs(bool lhrhdn, bool first_step, bool use48, bool sort_direct, bool ludecomposetranspose,
                    bool scaleq, bool itref, bool wrnens, i32 kstepa, i32 kmstsl, i32 ksinta, i32& lhsnz, i32& lhnzor,
                    i32& lhscst, i32& lhsrst, bool& restorelhs28, rt::text_ref errmes) {
  const i32 totrow = fvinc1::totrow;
  if (lhrhdn) {
    lhsnz = ngmnz::eqnz;
    if (first_step)
      kx_output::kx_to_out_3('t', 0, R"(\\n  (Total number of endogenous variables is )", str_from_int(totrow), ".)");
    kx_output::kx_to_out_3('t', 0, R"(  (Total number of nonzero entries \\n   in the left hand side matrix is )",
                           str_from_int(lhsnz), ".)");
    if (use48 && sort_direct) sort_lhs_by_column(totrow, lhsnz);
    check_direct_lhs(totrow, lhsnz, errmes);
  } else {
    cut_lhs_from_system(lhsnz, errmes);
  }

  lhnzor = lhsnz;
  if (ludecomposetranspose) transpose_lhs(totrow, lhsnz);
  if (scaleq)
    ngsim2(static_cast<i32>(ngdebg::debg.size()), ngdebg::debg, fvinc5::mmnrow, totrow, lhsnz, fvinc5::dsimrw,
           ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, kstepa, kmstsl, ksinta, fvinc5::dscal, fvinc5::rscal,
           fvinc5::cscal, ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, fvinc5::simrw, errmes);

  copy_for_older_kernels(use48, itref, wrnens, lhnzor, lhscst, lhsrst, restorelhs28, errmes);
}

void ngsim_form_restored_lhs(bool lhrhdn, bool use48, bool sort_direct, bool ludecomposetranspose, bool itref,
                             bool wrnens, i32& lhsnz, i32 lhnzor, i32& lhscst, i32& lhsrst, bool& restorelhs28,
                             rt::text_ref errmes) {
  lhsnz = lhnzor;
  // The entries come back in the order the kernel's layout gave them; the
  // column order is brought back where the first attempt had it (the cut
  // and the transpose sort, and so does a direct LHS for pivot reuse).
  if (!lhrhdn || ludecomposetranspose || (use48 && sort_direct)) sort_lhs_by_column(fvinc1::totrow, lhsnz);
  copy_for_older_kernels(use48, itref, wrnens, lhnzor, lhscst, lhsrst, restorelhs28, errmes);
}

void sort_lhs_by_column(i32 ncol, i32 n) {
  // The arrays' places behind the entries are work space (a pass's
  // factorisation puts its factors there): where they hold n more, the sort
  // moves the entries from copies there rather than from room mapped for it,
  // whose pages the kernel would clear every pass.
  const bool room = n >= 0 && 2LL * n <= std::min(ngmnz::eqcoef.size(), ngmnz::eqrow.size());
  float* const spare_a = room ? ngmnz::eqcoef.data() + n : nullptr;
  i32* const spare_i = room ? ngmnz::eqrow.data() + n : nullptr;
  mc20a(ncol, n, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), fvinc5::colptr.data(), ngmnz::eqcol.data(), 0, spare_a,
        spare_i);
  fvinc5::colptr(ncol + 1) = n + 1;
  i32* const col = ngmnz::eqcol.data();
  for (i32 j = 1; j <= ncol; ++j) std::fill(col + fvinc5::colptr(j) - 1, col + fvinc5::colptr(j + 1) - 1, j);
}

void transpose_lhs(i32 totrow, i32 lhsnz) {
  for (i32 k = 1; k <= lhsnz; ++k) std::swap(ngmnz::eqrow(k), ngmnz::eqcol(k));
  sort_lhs_by_column(totrow, lhsnz);
  say(" [Have formed transpose of LHS matrix.]");
}

std::vector<i32> read_omit_data(i32 unit, rt::text_ref errmes) {
  rt::farray<i32, 1> buf(kMaxOmit);
  bool ok = false;
  kxini2(unit, "kx", kMaxOmit, buf, 1, 1, 1, ok, errmes);
  const i32 count = buf(1);
  // The file is the user's: its count sizes the read below.
  if (count < 0 || count > kMaxOmit)
    stop(kStepLhsFormingName, "E-Omit data: number of positions must be between 0 and 50", termination::user_err_id,
         errmes);
  if (count > 0) kxini2(unit, "kx", kMaxOmit, buf, 1, count, 1, ok, errmes);
  return std::vector<i32>(buf.data(), buf.data() + count);
}

void omit_lhs_entries(i32 totrow, const std::vector<i32>& positions, i32& lhsnz) {
  std::size_t next = 0;
  i32 freepos = 1;
  for (i32 j = 1; j <= totrow; ++j) {
    const i32 first = fvinc5::colptr(j), last = fvinc5::colptr(j + 1) - 1;
    fvinc5::colptr(j) = freepos;
    for (i32 k = first; k <= last; ++k) {
      if (next < positions.size() && k == positions[next]) {
        kx_output::kx_to_out_2('t', 0, "Omitting entry number ", str_from_int(k));
        ++next;
        continue;
      }
      ngmnz::eqcoef(freepos) = ngmnz::eqcoef(k);
      ngmnz::eqrow(freepos) = ngmnz::eqrow(k);
      ngmnz::eqcol(freepos) = ngmnz::eqcol(k);
      ++freepos;
    }
  }
  fvinc5::colptr(totrow + 1) = freepos;
  lhsnz = freepos - 1;
}

lhs_next ngsim_lhs_checks(i32 totrow, bool use48, bool uselu, bool reuslu, bool restorelhs28, i32 lhscst, i32 lhsrst,
                          i32& lhsnz, bool& pvfail, bool& us48a, rt::text_ref errmes) {
  if (debug_on(101)) {
    i32 un = 0;
    kxuni2("new", un, "DEBG  ", errmes);
    stop(kStepLhsFormingName, "E-Need to fix up DEBG option 101 - open transparent", termination::user_err_id, errmes);
  }
  if (debug_on(170)) {
    kx_output::kx_to_out_3('t', 0, "DEBG(170). ", str_from_int(totrow), " (TOTROW+1) COLPTR values follow:");
    kxtoai('t', 0, static_cast<i32>(fvinc5::colptr.size()), fvinc5::colptr, 1, totrow + 1, 1, errmes);
    kx_output::kx_to_out_5('t', 0, "LHSNZ=", str_from_int(lhsnz), ", TOTROW=", str_from_int(totrow),
                           ". Nonzeros in LHS follow in order EQCOEF,EQROW.");
    kxtoar('t', 0, ngmnz::mmnz1, ngmnz::eqcoef, lhscst, lhsnz, 1, errmes);
    kxtoai('t', 0, ngmnz::mmnz, ngmnz::eqrow, lhsrst, lhsnz, 1, errmes);
  }
  pvfail = false;
  if (restorelhs28) {
    const std::int64_t twice = 2LL * lhsnz;
    if (twice > ngmnz::mmnz || twice > ngmnz::mmnz1 || twice > ngmnz::mmnz2)
      stop(kStepLhsFormingName, "E-MMNZ,1,2/LHSNZ problem", termination::prog_err_id, errmes);
  }
  if (uselu || reuslu) {
    us48a = false;
    return lhs_next::read_stored_lu;
  }
  if (use48 && debug_on(39) && lhsnz == 3562731) {
    say("About to open Omit data");
    i32 un = 0;
    kxuni2("new", un, "OMITDT", errmes);
    rt::ftext<512> root;
    bool cmrtok = false;
    i32 lroot = 0;
    ngcmrt(root, cmrtok, lroot, errmes);
    if (!cmrtok) stop(kStepLhsFormingName, "E-CMRTOK is false.", termination::prog_err_id, errmes);
    bool openok = false;
    opflpn(un, std::string(root.view().substr(0, static_cast<std::size_t>(lroot))) + ".omt", "old", "formatted",
           openok, errmes);
    if (!openok) stop(kStepLhsFormingName, "E-OmitUnit not opened", termination::user_err_id, errmes);
    const auto positions = read_omit_data(un, errmes);
    clseq(un, "keep", errmes);
    kxunit("end", un, errmes);
    omit_lhs_entries(totrow, positions, lhsnz);
    kx_output::kx_to_out_5('t', 0, "After omitting ", str_from_int(static_cast<i32>(positions.size())), ", LHSNZ=",
                           str_from_int(lhsnz), R"(\\n OmitPosArray values are:)");
    if (!positions.empty()) {
      rt::farray<i32, 1> p(static_cast<std::int64_t>(positions.size()));
      std::copy(positions.begin(), positions.end(), p.data());
      kxtoai('t', 0, static_cast<i32>(positions.size()), p, 1, static_cast<i32>(positions.size()), 1, errmes);
    }
  }
  return use48 ? lhs_next::reuse_pivots_48 : lhs_next::reuse_pivots_28;
}
