// The solve and the end of a step of the by-blocks / older-kernels step
// solver. The sums of the pass, the agreement test between passes and the
// Newton set-up are those of the own-LU solver (finish_pass); what is this
// solver's own is the pivot work file it keeps open across the whole
// simulation.
#include "solver/steps/step_solve_end.h"

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/steps/lu_solve.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/print/column_output.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx_internal.h"
#include "solver/steps/step_common.h"
#include "solver/runstate/run_commons.h"

using i32 = std::int32_t;

namespace {

constexpr char kStepSolveEndName[] = "NGSIM";

using step_common::debug_on;

}  // namespace

void ngsim_solve(std::string_view caller, bool use48, bool scaleq, bool ludecomposetranspose, std::int32_t kstepa,
                 std::int32_t lhscst, std::int32_t lhsrst, std::int32_t lhnzor, const float* cntl,
                 const std::int32_t* icntl, std::int32_t* info, rt::text_ref errmes) {
  kx_callinfo::scope ci(kStepSolveEndName);
  const i32 n = fvinc1::totrow;
  if (debug_on(206)) {
    kx_output::kx_to_out_1('t', 0, "DEBG(206). CUMCOL (RHS entries) going to NGS3C follow");
    rt::farray<float, 1> first(n > 0 ? n : 1);
    for (i32 i = 1; i <= n; ++i) first(i) = fvinc5::cumcol(i, 1);
    kxtoar('t', 0, n > 0 ? n : 1, first, 1, n, 1, errmes);
  }
  ngs3c(fvinc5::mmnrow, n, fvinc5::cumcol, fvinc5::rhs, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngmnz::mmnz48,
        ngmnz::eqcoef, ngmnz::eqrow, ngmnz::eqcol, fvinc5::ikeep1, fvinc5::dkeep1, fvinc5::simrw, fvinc5::dsimrw,
        ngpf1.itref, ngpf1.wrnens, ngrun1::ksint, kstepa, lhscst, lhsrst, lhnzor, fvinc5::itrefr, fvinc5::itrefy,
        fvinc5::itrfdr, fvinc5::itrfar, ngpf1.rcpu, static_cast<i32>(ngdebg::debg.size()), ngdebg::debg.data(),
        use48, cntl, icntl, info, 9 * fvinc5::mmnrow, fvinc5::iww, ludecomposetranspose, scaleq, fvinc5::rscal,
        fvinc5::cscal, fvinc5::dscal, ngrun1::kmstsl, fvinc5::nmstsl, fvinc5::mbncol, fvinc5::dmstsl,
        fvinc5::mstsol, fvinc1::numbvc, fvinc1::bvcncp, fvinc1::bvcnin, fvinc1::dbvcsn, fvinc1::bvcstn, nbngcom1::mmnst,
        nbngcom1::ssz, caller, fvinc1::totcol, fvinc5::mmsbt, fvinc5::nsubto, errmes);
}

bool ngsim_last_pass(std::int32_t kstepa, std::int32_t npassa) {
  return ngrun1::kmstsl == fvinc5::nmstsl && kstepa == npassa && ngrun1::ksint == ngrun1::nsint;
}

void ngsim_end_step(std::int32_t kstepa, std::int32_t npassa, std::string_view newtan, std::int32_t newtcn,
                    std::string_view shrdhd, bool autacc, double sidone, double silen, bool scaleq, float& prevas,
                    rt::text_ref errmes) {
  kx_callinfo::scope ci(kStepSolveEndName);
  ngsim_kx::finish_pass(kstepa, newtan, newtcn, shrdhd, autacc, sidone, silen, prevas, errmes);
  if (errmes.starts_with('E')) return;

  // The pivot work file stays open from the first step to the very last.
  if (ngsim_last_pass(kstepa, npassa) && ngpf1.rupiv && nglg1.pwkop) {
    if (cplog1.cpdoap) {
      kxrew(ngun1.pwkun, errmes);
    } else if (!autacc) {
      clseq(ngun1.pwkun, debug_on(124) ? "keep" : "delete", errmes);
      nglg1.pwkop = false;
    }
  }

  // Memory sharing: the per-step arrays give their room back until the next
  // step.
  if (fvinc1::pgdsim && ngmemwf::nzshm != 0) {
    fvinc5::all_sim1(1, errmes);
    fvinc5::allsrw(1, errmes);
    if (scaleq) fvinc5::all_scal(1, errmes);
    // The simulation arrays went to their work file for the factorisation.
    fvinc5::ngarsimwk(fvinc1::totcol, errmes);
  }
}
