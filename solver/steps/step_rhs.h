// The right-hand sides of a step: the shocked exogenous columns of the full
// matrix times this step's shocks, one column for the whole shock and one
// per subtotal, for the multi-step solution being computed and, at its
// first step, for the other solutions too. The system solved is
// LHS * x = -RHS; the solve negates.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Total right-hand side (`anytot`) into `sbtcol`(1..nequat): for every
// shocked component (counts `shockc` per variable, list `shockl`) its full
// column times its shock. With `shinic` the shocked columns are scaled in
// place first; with `anyivc` the columns listed in `iexlis` are written one
// by one to unit `rhsuni` (and with `tconrh` the total after them).
// `nshcol`, `nindiv` are work arrays of `mmaxle` entries.
void zbcirh(std::int32_t nvar, std::int32_t mmtvec, rt::farray_view<std::int32_t, 1> vectle, std::int32_t nequat,
            rt::farray_view<std::int32_t, 1> shockc, std::int32_t tshlis, std::int32_t mmaxli,
            rt::farray_view<std::int32_t, 1> shockl, std::int32_t mmaxsh, rt::farray_view<float, 1> shock, bool anytot,
            bool anyivc, bool shinic, rt::farray_view<std::int32_t, 1> iexcom, std::int32_t tiexli,
            rt::farray_view<std::int32_t, 1> iexlis, std::int32_t llicn, rt::farray_view<float, 1> a,
            std::int32_t llirn, rt::farray_view<std::int32_t, 1> irn, std::int32_t dcolp,
            rt::farray_view<std::int32_t, 1> colptr, bool tconrh, std::int32_t rhsuni, std::int32_t mmrlr,
            std::int32_t mmrli, bool isup16, std::int32_t mmtend, rt::farray_view<float, 1> sbtcol,
            std::int32_t& nshuse, std::int32_t mmaxle, rt::farray_view<std::int32_t, 1> nshcol,
            rt::farray_view<std::int32_t, 1> nindiv, std::int32_t& numrhs, rt::text_ref errmes);

// Right-hand side `ksubto` (1 the whole shock, 1+k subtotal k) of
// multi-step solution `kmstsl`: cumcol(:, ksubto) for solution 1, else
// mstsol(:, ksubto, kmstsl); from the columns marked "s" in shenv(:, 1) and
// in shenv(:, ksubto), the i-th such column taking shock(i).
void ngstrh(std::int32_t mmshk, rt::farray_view<float, 1> shock, std::int32_t mmnrow, std::int32_t totrow,
            std::int32_t mmncol, std::int32_t totcol, std::int32_t mbncol, std::int32_t mmsbt, std::int32_t nsubto,
            std::int32_t ksubto, rt::farray_view<char, 2> shenv, std::int32_t dmstsl, std::int32_t nmstsl,
            std::int32_t kmstsl, std::int32_t mmnz, rt::farray_view<std::int32_t, 1> eqrow, std::int32_t mmnz1,
            rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> colptr, rt::farray_view<float, 2> cumcol,
            rt::farray_view<float, 3> mstsol, rt::text_ref errmes);

// The step's right-hand sides from the shock totals on the shock work file
// (`swkun`, header "SHOC", or "SHCI" in the accurate complementarity run):
// this step's shocks by `newtan` ("u" usual, "c" plus the Newton variable's
// unit shock, "n" that shock alone), then the columns of solution `kmstsl`
// into `cumcol` and, at the first step of solution 1, those of solutions 2
// and 3 into `mstsol`. `newtcn`, `sbtun`, `sbcomp`, `sblist` and `sbtdes`
// are not read.
void ngsim1(bool lhrhdn, bool rustp1, std::int32_t kstep, std::int32_t kstepa, std::int32_t kmstsl,
            std::int32_t nmstsl, std::int32_t dmstsl, rt::farray_view<std::int32_t, 1> mstsl, std::int32_t nstep,
            std::int32_t ksint, std::int32_t nsint, std::int32_t numcvc, rt::farray_view<char, 1> cvctp,
            rt::text_array_view cvcnam, std::string_view method, rt::farray_view<std::int32_t, 1> cvcncp,
            std::int32_t swkun, std::int32_t axtun, std::int32_t mmshk, std::int32_t mmcomp, char newtan,
            std::int32_t newtcn, bool autacc, double sidone, double silen, std::int32_t mmdebg,
            rt::farray_view<std::int32_t, 1> debg, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmncol,
            std::int32_t mbncol, std::int32_t totcol, std::int32_t mmnrow, std::int32_t totrow,
            rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqrow,
            rt::farray_view<std::int32_t, 1> colptr, std::int32_t mmlist, std::int32_t tshock,
            rt::farray_view<float, 1> shock, rt::farray_view<std::int32_t, 1> shcomp, std::int32_t tshlst,
            rt::farray_view<std::int32_t, 1> shlst, rt::farray_view<float, 2> cumcol, rt::farray_view<float, 3> mstsol,
            std::int32_t mmsbt, std::int32_t nsubto, std::int32_t sbtun, rt::farray_view<std::int32_t, 1> sbcomp,
            rt::farray_view<std::int32_t, 1> sblist, std::string_view sbtdes, rt::farray_view<char, 2> shenv,
            rt::text_ref errmes);
