// The formula phase of a pass (formula blocks, the closure completion and
// the shocks once per run, the condensation formulas, the replay of the
// extra statements), the coefficient-value files after it, and the way to
// the memory set-up of the preliminary pass or to the submatrix phase.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/program/main/decision_tables.h"
#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "solver/sim/pass_flags.h"
#include "solver/output/coefficient_files.h"
#include "solver/output/avc_file.h"
#include "solver/model/datafiles/ngrwcv.h"
#include "solver/runctl/ioerr.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/fvcomp.h"
#include "solver/har/close_new_files.h"
#include "solver/har/records_4b.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/header_positioning.h"
#include "solver/steps/step_driver.h"
#include "solver/model/action_timing.h"
#include "solver/model/datafiles/ngcdf.h"
#include "solver/model/datafiles/ngdorwd.h"
#include "solver/model/datafiles/nglssw.h"
#include "solver/model/dolevl.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/output/closure_info_file.h"
#include "solver/output/condensation_info.h"
#include "solver/output/condensed_lists.h"
#include "solver/output/environment_choice.h"
#include "solver/output/information_files.h"
#include "solver/output/levels_values.h"
#include "solver/output/shock_list.h"
#include "solver/output/subtotal_file.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/runstate/run_commons.h"
#include "solver/runstate/newtrptlog.h"

namespace model_program {

using namespace detail;

// Step 4: the completion body, shared by the points after the completion
// block and in the replay. `ended`: the run goes to its end.
void main_program::completion_body(step& next, bool& ended) {
  using namespace nbngcom1;
  auto& errmes = kxmain1::errmes;
  ended = false;
  l_.szendn = true;
  ngpreq(numvc, vcnind, vcpgch, ncp, vcstat, dvcstn, vcstn, numeq, eqnind, eqpgch, neq, eqstat, deqstn, eqstn, mmnst,
         ssz, fvinc5::mmncol, fvinc5::mmnrow, nbngcom1::colbf, fvinc1::totcol, nbngcom1::rowbf, fvinc1::totrow,
         errmes.ref());
  if (ngrun1::wrcdi) {
    ngcnsi(ngrun1::cdifil.trimmed(), mmnvc, numvc, rt::text_array_view(vcnam), ncp, vcstat, mmneq, numeq,
           rt::text_array_view(eqnam), neq, eqstat, errmes.ref());
  }
  ngcvc("c", numvc, rt::text_array_view(vcnam), ncp, vcstat, fvinc1::numcvc, rt::text_array_view(fvinc1::cvcnam),
        fvinc1::cvcncp, errmes.ref());
  if (ngrun1::wrsvi) {
    write_information_file("svi");
  }
  if (ngrun1::ksinta != 1) return;
  if (!fvinc1::pgdsim && !ngrun1::usoebc && !l_.doclos) {
    if (l_.doshck) shock_step();
    return;
  }
  if (ngrun1::lfnowr != 0) {
    if (ngrun1::lffowr == 'h') {
      clnwhf(ngrun1::wrun, "keep", errmes.ref());
    } else {
      clseq(ngrun1::wrun, "keep", errmes.ref());
    }
    ngrun1::lfnowr = 0;
    ngrun1::lffowr = ' ';
  }
  const bool analyse = ngclospluszeros.solnisclosurepluszeros != 0;
  if (analyse) termination_types::activate_error_handling("ngfven1clos");
  ngen("ng", ngrun1::usoebc, l_.identity.view(), ngpf1.mmi, ngpf1.mmr, ngpf1.mmc, ngun1.envun,
       l_.opcf.ludecomposetranspose != 0, ngpf1.uma28, nglg1.luop, nglg1.savelu, ngun1.saveun, fvinc5::bgset1,
       fvinc5::sbset1, ngpf1.abtsim, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, true,
       errmes.ref());
  if (analyse) {
    termination_types::deactivate_error_handling("ngfven1clos");
    errmes.blank();
  }
  if (ngpf1.abtsim && !l_.svef) {
    next = step::summaries;
    ended = true;
    return;
  }
  if (ngrun1::wrcli) write_information_file("cli");
  if (fvinc1::pgdsim) {
    shock_step();
  } else if (ngrun1::usoebc) {
    next = step::summaries;
    ended = true;
  } else if (l_.doshck) {
    shock_step();
  }
}

// The Set/Variable ("svi") or Closure ("cli") Information file.
void main_program::write_information_file(std::string_view kind) {
  using namespace nbngcom1;
  auto& errmes = kxmain1::errmes;
  const bool svi = kind == "svi";
  std::int32_t& un = svi ? ngrun1::sviun : ngrun1::cliun;
  const rt::ftext<512>& file = svi ? ngrun1::svifil : ngrun1::clifil;
  ngwcli(kind, ngun1.axtun, file.trimmed(), un, mmnst, numst, rt::text_array_view(stnam), ssz,
         rt::text_array_view(stlb), stszub, stelst, stadd, fvinc3::mmel, rt::text_array_view(fvinc3::stel), mmnvc,
         numvc, rt::text_array_view(vcnam), ncp, vcstat, vcnind, rt::text_array_view(vclb), dvcstn, vcstn,
         fvinc1::mmncvc, fvinc1::excmp, fvinc1::mmnbvc, fvinc1::numbvc, rt::text_array_view(fvinc1::bvcnam),
         fvinc1::bvcncp, fvinc1::bvcnin, fvinc1::bvctp, fvinc1::dbvcsn, fvinc1::bvcstn, fvinc5::mmlist, fvinc5::exlst,
         true, mmnss, numss, ssltsn, ssbgsn, errmes.ref());
  // Both files end with the same section of the variables outside the
  // condensed system, which the writer knows under "svi".
  vncsvi("svi", un, mmnvc, numvc, rt::text_array_view(vcnam), vcnind, rt::text_array_view(vclb), ncp, vcstat, dvcstn,
         vcstn, errmes.ref());
  clseq(un, "keep", errmes.ref());
}

// Step 5.1 to 5.5: the shocks and subtotals. Returns true when they were read.
bool main_program::shock_step() {
  if (!(ngrun1::fstpas && l_.shock_in_model && !l_.shdone && !ngpf1.abtsim && !l_.isfnlv)) return false;
  read_shocks();
  return true;
}

// Steps 5.1 to 5.5 without their condition.
void main_program::read_shocks() {
  namespace t = nbngcom1;
  namespace f1 = fvinc1;
  namespace f5 = fvinc5;
  auto& errmes = kxmain1::errmes;
  std::int32_t lfnowr = ngrun1::lfnowr;
  char lffowr = ngrun1::lffowr;
  ngshk("ng", ngun1.swkun, l_.szendn, l_.numucs, ngrun1::npassa, ngrun1::nsint, ngun1.shun, l_.pgdocp, cplog4.autac0,
        kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, true, lfnowr, lffowr, ngrun1::wrun,
        ngrun1::wrfsno, fvinc1::pgdsim, l_.opcf.autshk != 0, l_.usenwt, errmes.ref());
  ngrun1::lfnowr = lfnowr;
  ngrun1::lffowr = lffowr;
  if (f5::nsubto > 0 && cplog1.cpdoap && !cplog7.cpskac && !cplog8.cpsubtotonapprox)
    stop("E-Expect NSUBTO=0 here", termination::kInternalError);
  // The subtotals are read only when the run counted some: a run without a
  // simulation counts none, whatever its Command file holds.
  check_subtotal_definitions();
  l_.shdone = true;
  build_shock_environment();
}


// Reads the subtotal definitions again and checks their count against
// `nsubto` (nothing when there are none).
void main_program::check_subtotal_definitions() {
  namespace t = nbngcom1;
  namespace f1 = fvinc1;
  namespace f5 = fvinc5;
  auto& errmes = kxmain1::errmes;
  if (f5::nsubto <= 0) return;
  std::int32_t n = 0;
  fvinc6::setupssi4(errmes.ref());
  rt::ftext<77> sbtdes;
  bool approx = false, reexamine = false;
  zbuist("ng", l_.iscmdf, nglg1.sbtop, ngun1.sbtun, kxcm::mmcmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
         kxcm::cmch, ngbas1::slnfil.trimmed(), "sln", n, f1::mmncvc, f1::numcvc, f1::cvcncp,
         rt::text_array_view(f1::cvcnam), f5::mmlist, f1::shcomp, f5::tshlst, f5::shlst, f1::sbcomp, f5::tsubli,
         f5::sblist, f1::excmp, f5::texlst, f5::exlst, 80, f5::mmncol, f5::bgset1, f5::sbset1, f5::mmcomp, true, true,
         true, true, t::mmnst, t::numst, t::ssz, t::stelst, rt::text_array_view(t::stnam), t::sttp, t::stadd,
         f1::cvcnin, f1::dcvcsn, f1::cvcstn, sbtdes.ref(), fvinc3::mmel, rt::text_array_view(fvinc3::stel), t::mmnss,
         t::numss, t::ssltsn, t::ssbgsn, t::ssios, t::ssmpst, fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp, true,
         rt::text_array_view(f1::cvclvn), approx, reexamine, errmes.ref());
  if (n == f5::nsubto) {
    say(" (Number of subtotal columns is " + num(f5::nsubto) + ".)");
  } else {
    stop("E - Inconsistent NSUBTO", termination::kInternalError);
  }
  fvinc6::deallssi4();
}

namespace {

// Marks the columns of one condensed variable from a pointer list: `count`
// components chosen (all when it equals the variable's size), the partial
// ones listed from `at` in `list`.
template <class Mark>
void walk_list(std::int32_t count, std::int32_t n, rt::farray_view<std::int32_t, 1> list, std::int32_t& at,
               Mark mark) {
  if (count <= 0) return;
  if (count >= n) {
    for (std::int32_t k = 1; k <= n; ++k) mark(k);
    return;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    ++at;
    if (at >= 1 && at <= list.size()) {
      const std::int32_t k = list(at);
      if (k >= 1 && k <= n) mark(k);
    }
  }
}

}  // namespace

// The status of every column of the condensed system for the right-hand
// sides: "n" endogenous, "s" exogenous and shocked, "x" exogenous without a
// shock; for subtotal k, "s" when the column's shock belongs to it; and the
// LHS column of every endogenous column. Built once the closure, the shocks
// and the subtotals are known.
void main_program::build_shock_environment() {
  namespace f1 = fvinc1;
  namespace f5 = fvinc5;
  auto& errmes = kxmain1::errmes;
  if (!f5::shenv.allocated()) return;
  const std::int64_t rows = f5::shenv.extent(1), cols = f5::shenv.extent(2);
  for (std::int64_t j = 1; j <= cols; ++j)
    for (std::int64_t c = 1; c <= rows; ++c) f5::shenv(c, j) = 'x';
  std::int32_t base = 0, atex = 0, atsh = 0;
  for (std::int32_t kc = 1; kc <= f1::numcvc; ++kc) {
    const std::int32_t n = f1::cvcncp(kc);
    std::vector<char> st(static_cast<std::size_t>(std::max(n, 0)), 'n');
    walk_list(f1::excmp(kc), n, f5::exlst, atex, [&](std::int32_t k) { st[static_cast<std::size_t>(k - 1)] = 'x'; });
    walk_list(f1::shcomp(kc), n, f5::shlst, atsh, [&](std::int32_t k) { st[static_cast<std::size_t>(k - 1)] = 's'; });
    for (std::int32_t k = 1; k <= n && base + k <= rows; ++k) f5::shenv(base + k, 1) = st[static_cast<std::size_t>(k - 1)];
    base += n;
  }
  // The LHS column of every endogenous full column, in column order.
  if (f5::lhsmap.allocated()) {
    std::int32_t lcol = 0;
    for (std::int64_t c = 1; c <= f5::lhsmap.size(); ++c)
      f5::lhsmap(c) = c <= rows && f5::shenv(c, 1) == 'n' ? ++lcol : 0;
  }
  // The subtotals, from their work file.
  if (f5::nsubto <= 0 || !nglg1.sbtop) return;
  kxrew(ngun1.sbtun, errmes.ref());
  rt::farray<std::int32_t, 1> counts(std::max(f1::numcvc, 1));
  rt::farray<std::int32_t, 1> list(std::max<std::int32_t>(f5::mmlist, 1));
  for (std::int32_t j = 1; j <= f5::nsubto && j + 1 <= cols; ++j) {
    std::vector<std::byte> rec;
    for (int r = 0; r < 3; ++r) {  // number, description, list length
      if (!rt::read_record(ngun1.sbtun, rec).ok()) stop("E-Subtotal work file cannot be read", termination::kError);
    }
    std::int32_t nread = 0;
    rt::ftext<4> tfilpb;
    rd1i1b(ngun1.sbtun, static_cast<std::int32_t>(counts.size()),
           std::span<std::int32_t>(counts.data(), static_cast<std::size_t>(counts.size())), 1, nread, "    ",
           tfilpb.ref(), errmes.ref());
    rd1i1b(ngun1.sbtun, static_cast<std::int32_t>(list.size()),
           std::span<std::int32_t>(list.data(), static_cast<std::size_t>(list.size())), 1, nread, "    ",
           tfilpb.ref(), errmes.ref());
    std::int32_t b = 0, at = 0;
    for (std::int32_t kc = 1; kc <= f1::numcvc; ++kc) {
      const std::int32_t n = f1::cvcncp(kc);
      walk_list(counts(kc), n, list, at, [&](std::int32_t k) {
        if (b + k <= rows && f5::shenv(b + k, 1) == 's') f5::shenv(b + k, j + 1) = 's';
      });
      b += n;
    }
  }
  kxrew(ngun1.sbtun, errmes.ref());
}

// The formula phase of a pass: the formulas, reads and data actions of the
// statement file, up to the extra statements.
step main_program::formula_phase() {
  auto& errmes = kxmain1::errmes;
  rt::ftext<4> tempch;
  posfil(ngun1.axsun, "BCBC", tempch.ref(), errmes.ref());
  l_.cpu_formula = cpu_now();
  l_.elapsed_formula.start();
  if (ngrun1::rcpueachact) nbngcom1::fmcputime.fill(0.0F);
  fvinc1::zdzval = 0.0F;
  fvinc1::ndzval = 0.0F;
  if (ngrun1::fstpas && (l_.pgdoeq || l_.doclos)) find_closure_and_shock_points();
  kx_callinfo::callinfo_push("read_formula_write");
  l_.this_actp = "1 ";
  l_.this_no = 0;
  const auto& fb = model_.formula_blocks;
  const std::size_t at = std::min(model_.completion_after, fb.size());
  call_formula_blocks(fb.subspan(0, at));
  // The closure and shocks of a model that states its closure, once its
  // formula blocks before the completion have run.
  if ((l_.pgdoeq || l_.doclos || ngrun1::wrsvi) && ngrun1::fstpas && l_.closure_in_model && !l_.szendn) {
    step next = step::formula_phase;
    bool ended = false;
    completion_body(next, ended);
    if (ended) return next;
  } else if (ngrun1::ksinta == 1 && (fvinc1::pgdsim || l_.doshck)) {
    shock_step();
  }
  // Step 5.6: a run from an existing Equations file goes to its result
  // writes in its first pass.
  if (ngrun1::usoebc && ngrun1::kstepa == 1 && ngrun1::kmstsl == 1 && ngrun1::ksinta == 1) return step::result_writes;
  // Step 6.
  if (fvinc1::docbc == 0) return step::solve_point;
  // Step 7: the rest of the model's formulas.
  call_formula_blocks(fb.subspan(at));
  // Step 8: late shock point.
  if (ngrun1::ksinta == 1 && (fvinc1::pgdsim || l_.doshck) && ngrun1::fstpas && l_.shock_in_model && l_.isfnlv &&
      !l_.shdone) {
    read_shocks();
  }
  // Step 9: condensation formulas.
  call_formula_blocks(model_.condensation_blocks);
  return step::extra_replay;
}

// The closure point and the shock point (first pass of the run).
void main_program::find_closure_and_shock_points() {
  using namespace nbngcom1;
  auto& errmes = kxmain1::errmes;
  rt::ftext<2> kind;
  std::int32_t no = 0;
  bool in_model = false;
  nglssw(mmnig, numig, igtp, igpostsim, l_.axs.numigo, mmnwr, wrfln, ngrun1::dowr, mmnfl, fltyp, flfm, false, kind,
         no, in_model, errmes.ref());
  l_.closure_kind = std::string(kind.view());
  l_.closure_no = no;
  l_.closure_in_model = in_model;
  nglssw(mmnig, numig, igtp, igpostsim, l_.axs.numigo, mmnwr, wrfln, ngrun1::dowr, mmnfl, fltyp, flfm, l_.isfnlv,
         kind, no, in_model, errmes.ref());
  l_.shock_kind = std::string(kind.view());
  l_.shock_no = no;
  l_.shock_in_model = in_model;
}

// The replay of the extra statements, then the end of the formula phase.
step main_program::extra_replay() {
  auto& errmes = kxmain1::errmes;
  l_.this_actp = "1 ";
  l_.this_no = 0;
  if (l_.exsuse) kxrew(ngun1.exsun, errmes.ref());
  for (;;) {
    // The closure at the extra statement that states it.
    if ((l_.pgdoeq || l_.doclos || ngrun1::wrsvi) && ngrun1::fstpas && !l_.szendn &&
        rt::trim(l_.this_actp) == rt::trim(l_.closure_kind) && l_.this_no == l_.closure_no) {
      step next = step::extra_replay;
      bool ended = false;
      completion_body(next, ended);
      if (ended) return next;
    }
    // The shocks at the extra statement that states them.
    if (ngrun1::ksinta == 1 && (fvinc1::pgdsim || l_.doshck) && !l_.shdone && ngrun1::fstpas && !ngpf1.abtsim &&
        rt::trim(l_.this_actp) == rt::trim(l_.shock_kind) && l_.this_no >= l_.shock_no) {
      read_shocks();
    }
    if (ngrun1::usoebc) return step::result_writes;
    if (fvinc1::docbc == 0) return step::solve_point;
    if (!l_.exsuse) break;
    l_.this_actp = "??";
    l_.this_no = -4;
    const exs_record r = read_exs_record();
    if (r.kind == "dn") break;
    if (r.kind == "ss" || r.kind == "tr" || r.kind == "st" || r.kind == "rd" || r.kind == "wr" || r.kind == "ds") {
      rt::ftext<2> lsactp;
      std::int32_t lsacno = 0;
      ngdeac("ng", r.kind, r.number, l_.axs.lowmem, l_.opcf.sertab != 0, l_.doud, lsactp.ref(), lsacno, errmes.ref());
      l_.this_actp = std::string(lsactp.view());
      l_.this_no = lsacno;
      continue;
    }
    stop("E-Unexpected ThisACTP on extra (EXS) file: " + r.kind, termination::kInternalError);
  }
  return formula_end();
}

// One record of the EXS work file: 4 blanks, the kind, the statement number.
main_program::exs_record main_program::read_exs_record() {
  auto& errmes = kxmain1::errmes;
  std::vector<std::byte> rec;
  const rt::io_status st = rt::read_record(ngun1.exsun, rec);
  if (st.end_of_file()) {
    kxeofe(ngun1.exsun, errmes.ref());
    stop("E-End of EXS file before its last record", termination::kError);
  }
  if (!st.ok() || rec.size() < 6) {
    kxrerr(ngun1.exsun, st.ok() ? -1 : st.code, errmes.ref());
    stop("E-Error reading the EXS file", termination::kError);
  }
  exs_record r;
  kxbas1_variables::state.tfilpb = std::string_view(reinterpret_cast<const char*>(rec.data()), 4);
  r.kind.assign(reinterpret_cast<const char*>(rec.data()) + 4, 2);
  std::int32_t n = 0;
  if (rec.size() >= 10) std::memcpy(&n, rec.data() + 6, 4);
  r.number = n;
  return r;
}

// The end of the formula phase.
step main_program::formula_end() {
  auto& errmes = kxmain1::errmes;
  if (l_.pgdoeq && ngrun1::fstpas) {
    if (!l_.szendn) stop("E-Expect SZENDN  true", termination::kInternalError);
    if (fvinc1::pgdsim && !l_.shdone && !ngpf1.abtsim) stop("E-Expect SHDONE true", termination::kInternalError);
  }
  kx_callinfo::callinfo_pop("read_formula_write");
  if (ngmemwf::udcshm != 0 && !psimmod1::postsimjob) free_updates();
  if (ngrun1::kstepa == 1) {
    if (ngrun1::kmstsl == 1 && ngrun1::ksinta == 1 && dolevl.dolev) {
      if (!cplog1.cpdoac) {
        fvinc5::alllva(fvinc5::tlval, true, errmes.ref());
        ngorlv(fvinc5::mmlval, fvinc5::prelev, errmes.ref());
      }
      if (cplog1.cpdoap) ngorlv(fvinc5::mmlval, fvinc5::prelvi, errmes.ref());
    } else if (cplog1.cpdoap) {
      ngorlv(fvinc5::mmlval, fvinc5::prelvi, errmes.ref());
    }
  }
  ngcdf('c', data_file_flags(), errmes.ref());
  if (cplog1.cpdoac && !cplog1a.cpfstpasdoneaccrun) cplog1a.cpfstpasdoneaccrun = true;
  if (ngrun1::rcpueachact) ngcpu1act("fm", 0.0, -1, 0, errmes.ref());
  const float end = cpu_now();
  if (ngpf1.rcpu) {
    say("[CPU for reads, formulas etc is " + fixed2(end - l_.cpu_formula) + " seconds.]");
    l_.elapsed_formula.report("Elapsed time for reads, formulas etc is:");
  }
  return step::result_writes;
}

// Coefficient-value files after the formula phase.
step main_program::result_writes() {
  auto& errmes = kxmain1::errmes;
  const std::int32_t ps = psimmod1::postsimpass1 ? 1 : psimmod1::postsimpass2 ? 2 : psimmod1::postsimpass3 ? 3 : 0;
  const value_file_plan plan = coefficient_file_calls(
      ngrun1::fstpas, ngrun1::ksinta, ps, ngrun1::wrslc, ngrun1::wrudc, ngrun1::wravc, ngrun1::wrcvl,
      psimmod1::dopostsimpass1, psimmod1::dopostsimpass2, psimmod1::dopostsimpass3);
  for (const auto& c : plan.calls) {
    ngwacv(c.sets, c.type, ngrun1::udcun, ngrun1::udcfil.trimmed(), ngrun1::avcun, ngrun1::kmstsl, l_.numucs,
           fvinc1::echo1, ngrun1::fstpas, fvcomp_numcp(), ngrun1::wrcvl, ngrun1::slcasc, errmes.ref());
  }
  if (plan.avc_file) {
    ngwavc(ngrun1::udcfil.trimmed(), ngrun1::avcun, ngrun1::slcfil.trimmed(), l_.numucs, errmes.ref());
  }
  if (ngrun1::dumpcuvallsteps) {
    ngdcuvalls("cs", errmes.ref());
    if (ps == 3) ngdcuvalls("vc", errmes.ref());
  }
  if (ngrun1::usoebc && ngrun1::kstepa == 1 && ngrun1::kmstsl == 1 && ngrun1::ksinta == 1) return step::solve_point;
  if (psimmod1::postsimjob) {
    if (ps == 1 && newtrptlog.rnwtpasend == 0) return psimmod1::dopostsimpass2 ? step::pass_end : step::postsim_decision;
    if (ps == 2) return step::memory_setup;
    if (ps == 3) return step::postsim_decision;
  }
  if (ngrun1::udcpas && ngrun1::wrudc) {
    ngwacv("all", "udctmp", ngrun1::udcun, ngrun1::udcfil.trimmed(), ngrun1::avcun, ngrun1::kmstsl, l_.numucs,
           fvinc1::echo1, ngrun1::fstpas, fvcomp_numcp(), ngrun1::wrcvl, ngrun1::slcasc, errmes.ref());
    if (newtrptlog.rnwterrend == 0) return step::end_of_solution;
  }
  if (!l_.coefficient_range_ok) {
    say("\\\\n Values of at least one coefficient are not in the required range.\\\\n (See the earlier message.)");
    stop("E-Coeff out of range", termination::kError);
  }
  return step::after_result_writes;
}

}  // namespace model_program
