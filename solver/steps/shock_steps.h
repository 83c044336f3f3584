// The shocks of one pass. The shock work file holds the simulation's shock
// totals, one per shocked exogenous component of the condensed variables
// (variable after variable, components in order). Each pass turns them into
// the shocks of its own step:
//
//   ngprs  reads the totals, partitions them for the pass (ngpshk) and
//          spreads them over the columns of the condensed system (xshock;
//          at the first pass of the run also xshoc2/xshoc3 for multi-step
//          solutions 2 and 3).
//   ngpshk each exogenous variable follows its exact path over the
//          subinterval: linear for a change ("c"), geometric for a
//          percentage change ("p"), so that the method's recurrence lands
//          on the total.
//   ngnwsh puts the Newton variable's shock of 1 into the vector.
//   ngfssb spreads one solution column's solved values and shocks over all
//          columns.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `action` "add" (the Newton shock besides the others) or "only" (every
// other shock 0).
void ngnwsh(std::string_view action, std::int32_t numcvc, rt::text_array_view cvcnam,
            rt::farray_view<std::int32_t, 1> shcmp, std::int32_t mmshk, std::int32_t tshock,
            rt::farray_view<float, 1> shock, rt::text_ref errmes);

// fulsol(1 .. totcol): endogenous columns ("n" in shenv(:, 1)) from
// endsol in order, shocked columns from shock when shenv(:, ksubto) is "s",
// 0 elsewhere.
void ngfssb(std::int32_t mmshk, std::int32_t tshock, rt::farray_view<float, 1> shock, std::int32_t mmnrow,
            std::int32_t totrow, rt::farray_view<float, 1> endsol, std::int32_t mmncol, std::int32_t totcol,
            rt::farray_view<float, 1> fulsol, std::int32_t mmsbt, std::int32_t nsubto, std::int32_t ksubto,
            rt::farray_view<char, 2> shenv, rt::text_ref errmes);

// Replaces the totals shock(1 .. tshock) by the shocks of pass `kstep` of
// multi-step solution `kmstsl` of `nstep` steps (Gragg: nstep + 1 passes),
// in subinterval `ksint` of `nsint` (under automatic accuracy: the part
// `silen` after `sidone` of the whole). `cvctp` per condensed variable;
// `shcmp` its shocked components.
void ngpshk(std::int32_t axtun, std::int32_t kstep, std::int32_t kstepa, std::int32_t nstep, std::int32_t ksint,
            std::int32_t nsint, std::int32_t numcvc, rt::farray_view<std::int32_t, 1> shcmp,
            rt::farray_view<char, 1> cvctp, std::int32_t mmshk, std::int32_t tshock, rt::farray_view<float, 1> shock,
            std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl, std::int32_t kmstsl, std::string_view method,
            rt::text_array_view cvcnam, bool autacc, double sidone, double silen, std::int32_t mmdebg,
            rt::farray_view<std::int32_t, 1> debg, rt::text_ref errmes);

// The shocks of the current pass from the shock work file `swkun` (header
// "SHOC", or "SHCI" in the accurate complementarity run): the pass's shocks
// in shock(1 .. tshock) and, by column, in xshock; at pass 1 of multi-step
// solution 1 also the first-pass shocks of solutions 2 and 3 in xshoc2 and
// xshoc3 (with their own step counts mstsl(2), mstsl(3)). `newtan` is the
// kind of pass: "u" usual shocks, "c" usual shocks and the Newton
// correction, "n" the Newton correction alone.
void ngprs(std::int32_t totrow, std::int32_t totcol, std::int32_t swkun, std::int32_t axtun, std::int32_t kstep,
           std::int32_t kstepa, std::int32_t nstep, std::int32_t ksint, std::int32_t nsint, std::int32_t nmstsl,
           rt::farray_view<std::int32_t, 1> mstsl, std::int32_t kmstsl, std::string_view method, std::int32_t numcvc,
           rt::text_array_view cvcnam, rt::farray_view<std::int32_t, 1> shcmp, rt::farray_view<char, 1> cvctp,
           std::int32_t mmshk, std::int32_t& tshock, rt::farray_view<float, 1> shock, std::int32_t mmncol,
           rt::farray_view<char, 2> shenv, rt::farray_view<float, 1> xshock, rt::farray_view<float, 1> xshoc2,
           rt::farray_view<float, 1> xshoc3, bool autacc, double sidone, double silen, std::int32_t mmdebg,
           rt::farray_view<std::int32_t, 1> debg, char newtan, rt::text_ref errmes);

namespace shock_steps {
// The simulation's shock totals from the shock work file `swkun` ("SHOC",
// or "SHCI" in the accurate complementarity run) into shock(1 .. tshock).
void read_totals(std::string_view rname, std::int32_t swkun, std::int32_t mmshk, rt::farray_view<float, 1> shock,
                 std::int32_t& tshock, rt::text_ref errmes);
// What a shock `total` of a variable of type `tp` amounts to over the part
// `share` of the whole simulation: a straight share of a change, a
// compounded share of a percentage change.
double share_of(char tp, double total, double share);
// Submatrices of variables with no column left in the system are not
// built: nbngcom1::smnd 'y' for a condensed variable with an endogenous or
// a shocked component (`shcmp`, by condensed number), 'n' for every other.
// The run's first pass sets them (ngprs); a servant at its first pass,
// from the master's closure and shocks, so that its passes build the
// master's submatrices and no more.
void mark_needed_submatrices(std::int32_t numcvc, rt::farray_view<std::int32_t, 1> shcmp);
}  // namespace shock_steps
