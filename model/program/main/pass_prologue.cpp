// The pass prologue: what kind of pass this is, the servant's and master's
// share, the opening messages, Newton's method, echo and random numbers, the
// data-file versions, the do flags of the statements, and where the pass
// enters its work.
#include <algorithm>
#include <string>

#include "model/program/main/decision_tables.h"
#include "model/program/main/kxmain1.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/main_program.h"
#include "solver/sim/pass_flags.h"
#include "solver/model/kxsrnd.h"
#include "solver/model/coefficient_totals.h"
#include "solver/runstate/ngpf1.h"
#include "solver/base/dates.h"
#include "solver/base/text_array.h"
#include "solver/base/uniform_random.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/nglg1.h"
#include "solver/cmf/ngondf.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/header_positioning.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/datafiles/ngrftd.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc4.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/model/fvinc8.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/updated_copies.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/sim/auto_accuracy.h"
#include "solver/sim/cpch1.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog2.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"
#include "solver/sim/ngsubt1.h"
#include "solver/runstate/psimmod1.h"
#include "solver/runstate/ngaal.h"
#include "solver/model/datafiles/ngrwcv.h"
#include "solver/runstate/run_commons.h"
#include "solver/sim/homocheck.h"
#include "solver/output/solution_top.h"
#include "solver/output/levels_values.h"
#include "solver/model/simres0.h"
#include "solver/model/solution_method.h"
#include "solver/print/ngslc.h"
#include "solver/model/psimmod2.h"

namespace model_program {

using namespace detail;

namespace {

// Puts the stored seed values back into the generator, so the random numbers that follow repeat
// the same sequence. Without stored values, or before a `put` routine is set, it does nothing and
// the generator runs on from where it is.
void reseed() {
  auto& seed = rt::uniform_seed();
  if (!nbngcom1::origseedvalues.allocated() || !seed.put) return;
  seed.put(std::span<const std::int32_t>(nbngcom1::origseedvalues.data(),
                                         static_cast<std::size_t>(nbngcom1::origseedvalues.size())));
}

// Debug option 141: the set tables, every set with its elements and every
// subset mapping with its values.
void print_set_tables() {
  namespace t = nbngcom1;
  const auto quoted = [](std::string_view name) { return "\"" + std::string(rt::trim(name)) + "\""; };
  say(" NUMST=" + num(t::numst) + ", NUMSS=" + num(t::numss));
  say(" TPSTEL=" + num(fvinc1::tpstel) + ", NSSMP=" + num(fvinc6::nssmp));
  for (std::int32_t i = 1; i <= t::numst; ++i) {
    say("I=" + num(i) + ", STNM(I)=" + quoted(t::stnam(i).view()) + ", ELAD(I)=" + num(t::stadd(i)));
    // The elements of a set lie one after another in STEL, starting at its STADD: start 5 and size
    // 3 give positions 5, 6 and 7. A start below 1 is no position, so such a set gets its heading
    // line only. The sum is made in 64 bits and the listing stops at MMEL, the last position read.
    if (t::stadd(i) < 1) continue;
    for (std::int32_t j = 1; j <= t::ssz(i); ++j) {
      const std::int64_t at = static_cast<std::int64_t>(t::stadd(i)) + j - 1;
      if (at > fvinc3::mmel) break;
      say("J=" + num(j) + ", STEL(TMPI1)=" + quoted(fvinc3::stel(at).view()));
    }
  }
  for (std::int32_t k = 1; k <= t::numss; ++k) {
    const std::int32_t small = t::ssltsn(k), big = t::ssbgsn(k);
    // The set numbers index the name and size tables, so a mapping with a number outside 1 to
    // NUMST is passed over before either is used.
    if (small < 1 || small > t::numst || big < 1 || big > t::numst) continue;
    say("Subset mapping from " + std::string(rt::trim(t::stnam(small).view())) + " to " +
        std::string(rt::trim(t::stnam(big).view())));
    say("This is subset mapping " + num(k) + ". SSMPST=" + num(t::ssmpst(k)));
    if (t::ssmpst(k) < 1) continue;
    // A mapping holds one value per element of its smaller set, so that set's size bounds the
    // loop, and NSSMP bounds it again.
    for (std::int32_t j = 1; j <= t::ssz(small); ++j) {
      const std::int64_t at = t::ssmpst(k) + j - 1;
      if (at > fvinc6::nssmp) break;
      say("J=" + num(j) + ", SSMP(TMPI1)=" + num(fvinc6::ssmp(at)));
    }
  }
}

}  // namespace

// The head of a pass: post-simulation passes, resets, the servants, the
// opening message and counters, up to the Newton correction.
step main_program::pass_prologue() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  // Post-simulation passes 2 and 3.
  if (psimmod1::postsimjob) {
    // Pass 2 allocates the variable arrays before `ngetsp` runs, and only when `vcshm` is not
    // zero. Both passes do this work ahead of the resets below, so it still sees the state the
    // previous pass left.
    if (psimmod1::postsimpass2 && fvinc1::pgdsim) {
      if (ngmemwf::vcshm != 0) allocate_variables();
      ngetsp(nbngcom1::mmnvc, nbngcom1::numvc, nbngcom1::vcstat, nbngcom1::vcwkst, fvinc5::mbncol, fvinc5::endsol,
             simres0::dsmres, simres0::simres, errmes.ref());
    } else if (psimmod1::postsimpass3) {
      ngssim("juststss", fvinc1::fmrhsc, std::string(1, l_.opcf.tssl), ngrcw1.autacc, errmes.ref());
      if (ngbas1::autohomosimtodo != ' ') homocheck::ngthsim(ngun1.slnun, nglg1.slnop, errmes.ref());
    }
  }
  // Reset for the pass.
  nwnz.nwalnz = false;
  ngsin1.lhsing = false;
  l_.block_counter = 0;
  // Step number 0 marks the preliminary pass. `prelim` is derived here once and nearly all the
  // branches below depend on it. `kstepa` is raised here and not in `pass_newton`, so a Newton
  // correction pass keeps the number of the pass it corrects, and every later test of `kstepa`
  // sees the raised value.
  fvinc1::prelim = ngrun1::kstep == 0;
  ++ngrun1::kstepa;
  for (std::int64_t i = 1; i <= nbngcom1::csrangecheckedthisstep.size(); ++i) nbngcom1::csrangecheckedthisstep(i) = 'n';
  // Servant checks.
  if (ms.isslave && !fvinc1::prelim) {
    // A servant works on one solution of one subinterval. With solution 2 as its job, solution 1
    // sends it on to the next solution head, solution 2 goes on below, and solution 3 is an
    // internal error. The preliminary pass is exempt, since a servant needs it too.
    if (ngrun1::ksint != ms.thisslaveksint) {
      say("Is a servant, only doing subinterval number " + num(ms.thisslaveksint) +
          ". So are skipping rest of subinterval number " + num(ngrun1::ksint) + ".");
      return step::subinterval_head;
    }
    if (ngrun1::kmstsl < ms.thisslavekmstsl) return step::solution_head;
    if (ngrun1::kmstsl > ms.thisslavekmstsl) stop("E-Should not get here with servant program", termination::kInternalError);
  }
  // Master and servant synchronisation.
  if (ms.isslave || ms.ismaster) {
    // `pass_prologue` as the answer means "carry on from here"; it is not dispatched again, which
    // would raise `kstepa` a second time. Any other step is taken at once.
    const step s = servant_synchronisation();
    if (s != step::pass_prologue) return s;
  }
  // The time a master reports after the first solve starts now.
  if (!ms.isslave && ngrun1::kstepa == 1 && l_.repmastservelapsed) l_.elapsed_after_first_solve.start();
  // Preliminary-pass preparation.
  if (!ngrun1::usoebc && fvinc1::prelim) ngbpre(errmes.ref());
  // These arrays may already exist when a preliminary pass is made, so the request differs between
  // an allocated and an unallocated array. The subset mappings are requested only when absent, so
  // existing ones are kept.
  if (fvinc1::prelim) {
    fvinc4::allchcsmem(fvinc4::chcsmem.allocated() ? "d" : "p", 1, errmes.ref());
    psimmod2::allchcsmemps(psimmod2::chcsmemps.allocated() ? "d" : "p", 1, errmes.ref());
    fvinc8::allcow(fvinc8::rcow.allocated() ? "d" : "p", 1, errmes.ref());
    if (!fvinc6::ssmp.allocated()) fvinc6::allssm("p", 1, errmes.ref());
  }
  if (fvinc1::prelim) {
    if (l_.strhs != 0) kxrew(ngun1.ewkun, errmes.ref());
  } else if (l_.strhs != 0) {
    // The work file is rewound for the preliminary pass and for the first pass of a first
    // solution. On any other pass `strhs` is cleared, and it then stays off until some other
    // stretch sets it again.
    if (ngrun1::kstepa == 1 && ngrun1::kmstsl == 1) {
      kxrew(ngun1.ewkun, errmes.ref());
    } else {
      l_.strhs = 0;
    }
  }
  // Opening message.
  if (fvinc1::prelim) {
    say("\\\\n --->  Beginning the preliminary pass (aimed at sets and subsets).");
    if (deb(240)) say(time_line() + " -- starting PRELIMINARY PASS [ngfvcod3]");
  } else if (!fvinc1::isextp && ngrun1::kmstsl <= fvinc5::nmstsl) {
    // An extrapolation, or a solution number above `nmstsl`, is not announced here: `pass_newton`
    // writes the extrapolation's own message.
    if (fvinc1::pgdsim) {
      if (ngrun1::nsint == 1) {
        say("\\\\n --->  Beginning pass number " + num(ngrun1::kstepa) + " of " + num(ngrun1::npassa) +
            "-pass calculation.");
        if (l_.usenwt) say(" [This is actual Euler step number " + num(ngrun1::kstep) + ".]");
      } else {
        say("\\\\n --->  Beginning pass number " + num(ngrun1::kstepa) + " of " + num(ngrun1::npassa) +
            "-pass calculation, subinterval " + num(ngrun1::ksint) + ".");
      }
    } else {
      say("\\\\n --->  Beginning the reads, formulas (etc).");
    }
    if (deb(240))
      say(time_line() + (fvinc1::pgdsim ? " -- starting A PASS [ngfvcod3]" : " -- starting READs & FORMULAs [ngfvcod3]"));
  }
  // Counters and the first-pass flag.
  l_.cpu_pass = cpu_now();
  l_.elapsed_pass.start();
  // The two flags are not opposites, because `later_pass` ignores the solution number. Subinterval
  // 1, pass 1, solution 2 is neither a later pass nor the first pass. `fstpas` must be set before
  // the set tables are printed, as that test reads it.
  l_.later_pass = ngrun1::ksint > 1 || ngrun1::kstepa > 1;
  ngrun1::fstpas = ngrun1::ksint == 1 && ngrun1::kstepa == 1 && ngrun1::kmstsl == 1;
  if (deb(141) && (ngrun1::fstpas || psimmod1::postsimpass3)) print_set_tables();
  // Servant shortcuts.
  if (ms.isslave) {
    // A servant leaves the prologue here on its preliminary pass and on its first pass. Only from
    // its second pass on does it reach the Newton and complementarity parts below.
    if (fvinc1::prelim) return step::memory_setup;
    if (ngrun1::kstepa == 1) return servant_first_pass();
  }
  // Complementarity states.
  if (ngrun1::kstepa > 1) cplog9.cpstatechprevstep = l_.cpstatechthisstep;
  // The flag is handed to `cpstatechprevstep` before it is cleared; in the other order the
  // previous step's state change would be lost. On pass 1 there is no previous step, so nothing is
  // handed on.
  l_.cpstatechthisstep = false;
  // Newton's method.
  if (l_.pgdoeq) {
    ngnewt(fvinc1::isextp, l_.pgdoeq, l_.dostep, l_.usenwt, l_.newtan, l_.newtca, ngrun1::kstepa, ngrun1::npassa,
           fvinc1::method.view(), ngrun1::kmstsl, fvinc5::nmstsl, ngrun1::ksint, ngrun1::nsint, fvinc1::prelim,
           fvinc1::pgdsim, errmes.ref());
  }
  // Post-simulation notes.
  if (psimmod1::postsimpass1)
    say("\\\\n [On this pass, do all reads and formulas, starting from the updated data. This finds the "
        "post-simulation values of all Coefficients.]\\\\n");
  if (psimmod1::postsimpass2)
    say("\\\\n [On this pass, do all sets, subsets and mappings defined in the PostSim part of the NRO file.]\\\\n");
  if (psimmod1::postsimpass3)
    say("\\\\n [On this pass, carry out all actions (reads, formulas, writes etc) in the PostSim part of the NRO "
        "file.]\\\\n");
  // Progress of the approximate complementarity run.
  if (!psimmod1::postsimjob && cplog2.cpvrsl && ngrun1::kstepa > 1) {
    say("\\\\n Have completed " + real_text(static_cast<float>(cpdbl2.cpsdon)) +
        " of the approximate run so far. If do not redo this next step, will have done\\\\n  " +
        real_text(static_cast<float>(cpdbl2.cpstot)) + " by the end of this next step.");
    // The opening message of this pass has already shown the former number of passes, so a change
    // is reported separately. The new number is stored in `npassa`, where the later passes find
    // it.
    const std::int32_t npassa = approximate_passes(cplog1.cpdoap, cpdbl2.cpstot, ngrun1::kstepa, ngrun1::npassa);
    if (npassa != ngrun1::npassa) {
      say("\\\\n  [Reducing number of steps from " + num(ngrun1::npassa) + " to " + num(npassa) + ".]\\\\n");
      ngrun1::npassa = npassa;
    }
  }
  // The rest is a step of its own so that a Newton correction pass can enter there without
  // repeating the counters, resets and servant checks above.
  return step::pass_newton;
}

// The rest of the prologue, where a Newton correction pass re-enters:
// current values, error terms, echo, the shock side, the files of the pass
// and the do flags.
step main_program::pass_newton() {
  auto& errmes = kxmain1::errmes;
  const auto& ms = mslave::state;
  // Current values from the updated values.
  if (!fvinc1::prelim && !psimmod1::postsimpass2 && !psimmod1::postsimpass3 &&
      (psimmod1::postsimpass1 || ngrun1::kstepa > 1 || ngrun1::ksint > 1)) {
    // Subinterval 1, pass 1 still works from the starting values, whatever the solution number, so
    // nothing is copied. Subinterval 2, pass 1 does copy, as it starts from what subinterval 1
    // updated. Post-simulation pass 1 copies whatever its counters are.
    ngutcall(errmes.ref());
  }
  // Newton error terms.
  if (delnewtl.delnewtavailable) {
    if (!fvinc1::prelim) fvinc5::newterr.fill(0.0F);
    const auto& r = newtrptlog;
    // The terms are wanted at the first pass of the first solution, under one switch for
    // subinterval 1 and another for later ones; at the end, which takes both `rnwterrend` and
    // `rnwtpasend`; or on every pass with `rnwterrall`.
    delnewtl.calcnewterr =
        (((r.rnwterrinit != 0 && ngrun1::ksint == 1) || (r.rnwterrsubint != 0 && ngrun1::ksint > 1)) &&
         ngrun1::kmstsl == 1 && ngrun1::kstepa == 1) ||
        (r.rnwterrend != 0 && r.rnwtpasend != 0) || r.rnwterrall != 0;
    // The position is checked against the number of variables before it is used as an index. The
    // variable's submatrices are marked as needed when either the error terms or Newton's method
    // ask for them.
    const std::int32_t pos = delnewti.delnewtpos;
    if (pos >= 1 && pos <= nbngcom1::numvc) nbngcom1::smnd(pos) = delnewtl.calcnewterr || l_.usenwt ? 'y' : 'n';
  }
  // Zero coefficients.
  if (!fvinc1::prelim) fvinc1::kzc = ngrun1::kstepa == 1 ? l_.cop.kzc1 : l_.cop.kzc2;
  // Echo and random numbers.
  if (fvinc1::prelim) {
    fvinc1::echo1 = true;
    reseed();
  } else if (psimmod1::postsimpass1) {
    fvinc1::echo1 = true;
  } else if (psimmod1::postsimpass2) {
    fvinc1::echo1 = true;
    // The reseed comes after `kxsrnd`, so that the stored seed values, where there are any, are
    // the last thing put into the generator.
    kxsrnd(ngun1.axtun, l_.opcf.randst != 0, errmes.ref());
    reseed();
  } else if (psimmod1::postsimpass3) {
    fvinc1::echo1 = true;
    reseed();
  } else {
    fvinc1::echo1 = pass_echo(l_.echall, fvinc1::pgdsim, ms.isslave, ngrun1::ksinta, ngrun1::kstepa, ngrun1::kmstsl);
    // An ordinary run reseeds on its first pass only. That pass therefore starts from the same
    // seed as the preliminary pass did, while later passes continue the sequence.
    if (ngrun1::fstpas) reseed();
  }
  // The shock side of exogenous columns.
  fvinc1::fmrhsc = exogenous_to_shock_side(ngrun1::usoebc, l_.svef, ngbas1::homotypetocheck != ' ', ngrun1::ksint,
                                           ngrun1::kmstsl, ngrun1::kstepa, deb(12), fvinc1::pgdsim);
  // Incompatible choices.
  if (fvinc5::nsubto > 0 && ngrun1::usoebc)
    stop("E-Subtotals and reusing old Eq file not compatible", termination::kInternalError);
  if (fvinc5::nsubto > 0 && l_.usenwt) stop("E-Subtotals and Newton's method not compatible", termination::kInternalError);
  // Submatrices the complementarity runs need: those of condensed
  // variables with an endogenous or a shocked component.
  if (l_.pgdocp && ngrun1::kstepa == 1 && ngrun1::kmstsl == 1 &&
      (!ngrun1::fstpas || (cplog1.cpdoac && !cplog7.cpskac))) {
    // New marks make the earlier statement selection out of date. Without clearing
    // `do_flags_settled`, `select_statements` could return early and leave the do flags chosen for
    // the old marks.
    mark_needed_submatrices();
    l_.do_flags_settled = false;
  }
  // Echo of file opening.
  kxsefo(fvinc1::echo1, errmes.ref());
  // Final pass of the attempt.
  final_pass_work_files();
  if (fvinc1::isextp) {
    say("\\\\n ---> Beginning the extrapolation.");
    if (deb(240)) say(time_line() + " -- starting EXTRAPOLATION [ngfvcod4]");
    return step::solve_point;
  }
  // With a single solution there is nothing to extrapolate, and solution number 2 stands for the
  // final pass instead. `final_pass_work_files` uses the same test, and it has to run before
  // either of these returns.
  if (fvinc5::nmstsl == 1 && ngrun1::kmstsl == 2) return step::solve_point;
  // Data-file versions.
  const std::int32_t postsim_pass =
      psimmod1::postsimpass1 ? 1 : psimmod1::postsimpass2 ? 2 : psimmod1::postsimpass3 ? 3 : 0;
  const data_versions dv = pass_data_versions(ngrun1::kstepa, ngrun1::kmstsl, ngrun1::ksint, fvinc1::prelim,
                                              ngrun1::usoebc, postsim_pass);
  ngrun1::calc1 = dv.calc1;
  ngrun1::rdfsno = dv.rdfsno;
  ngrun1::wrfsno = dv.wrfsno;
  // Pass 1 turns off both `dowr` and `pgdods`. Pass 2 leaves `pgdods` as pass 1 set it, and pass 3
  // brings back the run's saved choices for both.
  if (postsim_pass == 1) {
    l_.pgdods = false;
    ngrun1::dowr = false;
    point_version3_at_updated_data();
  } else if (postsim_pass == 2) {
    ngrun1::dowr = false;
  } else if (postsim_pass == 3) {
    ngrun1::dowr = l_.saved_dowr;
    l_.pgdods = l_.saved_pgdods;
  }
  // Where the pass enters its work.
  kxseha(fvinc1::echo1 ? "on" : "off", errmes.ref());
  // The coefficient values of a complementarity run's later subinterval
  // come back from the interval work file its first pass wrote.
  const bool read_interval_file = ngrun1::ksint > 1 && ngrun1::kmstsl == 1 && ngrun1::kstep == 1 && l_.pgdocp &&
                                  (cplog1.cpdoac || (l_.redo && cplog1.cpdoap));
  // The first pass of solution 2 or later goes straight to the solve; its second pass runs on
  // below. This test must stay ahead of the `usoebc` branch, which does not look at the solution
  // number and would otherwise send such a pass to the BCV file again.
  if (ngrun1::kstepa == 1 && ngrun1::kmstsl > 1) {
    fvinc1::docbc = 0;
    return step::solve_point;
  }
  if (ngrun1::usoebc) {
    if (fvinc1::prelim) {
      fvinc1::docbc = 0;
      return fvinc1::didpre ? step::memory_setup : step::bcv_start;
    }
    if (ngrun1::ksinta == 1 && ngrun1::kstepa == 1) {
      fvinc1::docbc = 0;
      return fvinc1::didpre ? step::bcv_coefficients : step::bcv_start;
    }
  }
  // The coefficients come from the interval work file, so the formula phase is skipped and the
  // pass enters at the submatrices.
  if (read_interval_file) {
    bool uwkop = nglg1.uwkop;
    ngrwcv('r', 'b', ngun1.iwkun, ngbas1::iwkfil.trimmed(), ngrun1::ksint, ngrun1::kmstsl, uwkop, false,
           errmes.ref());
    nglg1.uwkop = uwkop;
    fvinc1::docbc = 0;
    return step::submatrix_phase;
  }
  fvinc1::docbc = 1;
  ngrun1::fstpas = ngrun1::kstepa == 1 && ngrun1::kmstsl == 1 && ngrun1::ksint == 1;
  // With `rustp1` set, the first pass of each subinterval goes directly to the solve, except under
  // the `path` method. `docbc` was set to 1 just above for the formula phase and has to go back to
  // 0 here.
  if (l_.rustp1 != 0 && ngrun1::kmstsl == 1 && ngrun1::kstepa == 1 &&
      solution_method::current() != solution_method::kind::path) {
    fvinc1::docbc = 0;
    return step::solve_point;
  }
  // Do flags of the statements.
  select_statements();
  return step::formula_phase;
}

// The do flags of the pass (pass_selection::ngrftd).
void main_program::select_statements() {
  const bool special = psimmod1::postsimjob || (ngrun1::wrudc && ngrun1::udcpas);
  // Once settled, the flags are kept from pass to pass. The preliminary pass, the post-simulation
  // job and the updated-value pass have needs of their own, so they select again even then.
  if (!fvinc1::prelim && ((ngrun1::fstpas && ngrun1::usoebc) || l_.do_flags_settled) && !special) return;
  pass_selection::ngrftd_args a;
  a.doalli = deb(14);
  a.axtun = ngun1.axtun;
  a.inrtst = ngrcw2.inrtst;
  a.kstep = ngrun1::kstep;
  a.kmstsl = ngrun1::kmstsl;
  a.ksint = ngrun1::ksint;
  a.dowr = ngrun1::dowr;
  a.dods = l_.pgdods;
  a.doas = l_.pgdoas;
  a.wtalls = l_.opcf.wtalls != 0;
  a.dsalls = l_.opcf.dsalls != 0;
  a.pgdsim = fvinc1::pgdsim;
  a.doeq = l_.pgdoeq;
  a.numigo = l_.axs.numigo;
  a.dodso = l_.axs.dodso;
  a.dowro = l_.axs.dowro;
  a.doaso = l_.axs.doaso;
  a.alluc1 = ngrun1::fstpas && (ngslc1.slcop || ngrun1::wrcvl || l_.isfnlv);
  a.alluc2 = ngrun1::wrudc && ngrun1::udcpas;
  a.numucs = l_.numucs;
  a.slcasc = ngrun1::slcasc;
  pass_selection::ngrftd(a, kxmain1::errmes.ref());
  const bool first_of_run = fvinc1::prelim || ngrun1::fstpas;
  // The first pass of the run may select more than the others, so its flags must not be kept. In a
  // plain run, pass 1 selects, pass 2 selects and settles, and pass 3 returns early. With Newton's
  // method and no complementarities nothing settles, and each pass selects anew.
  if (!first_of_run) {
    if (l_.pgdocp) {
      l_.do_flags_settled = true;
    } else if (!l_.usenwt && newtrptlog.rnwterrend == 0) {
      l_.do_flags_settled = true;
    }
  }
}

// Post-simulation pass 1 reads the updated data through version 3.
void main_program::point_version3_at_updated_data() {
  using namespace nbngcom1;
  // The name is taken from version 8 or 9 according to the number of subintervals: 1 gives 8, 2
  // gives 9 and 3 gives 8 again.
  const std::int32_t extra = 8 + (ngrun1::nsint - 1) % 2;
  for (std::int32_t i = 1; i <= numfl; ++i) {
    if (!flsm(i) || !(fltyp(i) == "old" || fltyp(i) == "wuv")) continue;
    // A file of kind 'h' is read from its version 2 if it is marked as updated, otherwise from its
    // version 1. Every other kind shares the one entry after the last logical file, which exists
    // only when `mmnfl` leaves room for it.
    if (flfm(i) == 'h') {
      afn(i, 3) = fludst(i) == 'y' ? afn(i, 2).view() : afn(i, 1).view();
    } else if (numfl + 1 <= mmnfl) {
      afn(i, 3) = afn(numfl + 1, extra).view();
    }
    afs(i, 3) = 'k';
  }
  if (numfl < mmnfl) {
    afn(numfl + 1, 3) = afn(numfl + 1, extra).view();
    afs(numfl + 1, 3) = 'k';
  }
}

// For each variable, whether the complementarity runs need its submatrices:
// a condensed variable with at least one endogenous or shocked component.
void main_program::mark_needed_submatrices() {
  std::int32_t kc = 0;  // condensed number: the order among the condensed variables
  for (std::int32_t v = 1; v <= nbngcom1::numvc; ++v) {
    bool needed = false;
    // The count rises only for condensed variables, because `++kc` is reached only when the status
    // is 'c'. If variables 1 and 3 are the condensed ones, variable 3 has `kc` 2 and looks at
    // `endcmp(2)`. A condensed number above `numcvc` is not looked up and counts as not needed.
    if (nbngcom1::vcstat(v) == 'c' && ++kc <= fvinc1::numcvc) {
      needed = fvinc1::endcmp(kc) > 0 || fvinc1::shcomp(kc) > 0;
    }
    nbngcom1::smnd(v) = needed ? 'y' : 'n';
  }
}

// The solution work files at the final pass of an attempt. With S the
// subtotals are calculated on the approximate complementarity run.
void main_program::final_pass_work_files() {
  auto& errmes = kxmain1::errmes;
  const bool s_on_approx = l_.pgdocp && cplog8.cpsubtotonapprox && ngsubt1.nsubtoac > 0;
  if (s_on_approx && cplog1.cpdoap && fvinc5::nsubto != ngsubt1.nsubtoac)
    stop("E-Expect NSUBTO=NSUBTOAC here", termination::kInternalError);
  // When the subtotals belong to the approximate run, each pass of that run counts as final and no
  // pass of the accurate run does. Otherwise it is the extrapolation, or solution 2 of a
  // single-solution run.
  const bool final_pass = s_on_approx ? cplog1.cpdoap
                                      : fvinc1::isextp || (fvinc5::nmstsl == 1 && ngrun1::kmstsl == 2);
  if (!fvinc1::prelim && l_.saved_pnsop && final_pass) {
    // `ngceps` starts from the saved open flags, not the current ones. What it leaves goes both to
    // the run state and to the `ceps_` copies, which keep the final pass's result.
    bool ensop = l_.saved_ensop, pnsop = l_.saved_pnsop;
    ngceps(fvinc5::mbncol, fvinc5::pndsol, ngun1.ensun, ngun1.pnsun, ensop, pnsop, fvinc5::tbcol, fvinc5::nsubto,
           cplog4.autac0, false, ngrun1::ksint, errmes.ref());
    nglg1.ensop = ensop;
    nglg1.pnsop = pnsop;
    l_.ceps_ensop = ensop;
    l_.ceps_pnsop = pnsop;
  }
}

}  // namespace model_program
