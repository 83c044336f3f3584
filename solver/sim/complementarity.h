// The complementarity runs of a simulation: the approximate run (one Euler
// solution whose steps may be shortened when a complementarity changes
// state), then the accurate run with the shocks partitioned at the state
// changes. Their working is not settled for this program: models with
// complementarities are refused when the run is set up, and each routine
// here stops the run as a program defect (exit code 4) if it is ever
// reached. The declarations carry their callers' arguments.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Resets the closure (`cpxnap`) and shock (`cpshap`) characters of the
// complementarity variables to their state before the approximate run.
void ngcpep(std::int32_t mmncol, rt::farray_view<char, 1> cpxnap, rt::farray_view<char, 1> cpshap,
            std::int32_t mmncvc, std::int32_t numcvc, rt::farray_view<std::int32_t, 1> cvcncp, std::int32_t mmlist,
            rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t& texlst,
            rt::farray_view<std::int32_t, 1> exlst, std::int32_t& tndlst, rt::farray_view<std::int32_t, 1> endlst,
            rt::farray_view<std::int32_t, 1> shcomp, std::int32_t& tshlst, rt::farray_view<std::int32_t, 1> shlst,
            std::int32_t mmdebg, rt::farray_view<std::int32_t, 1> debg, rt::text_ref errmes);

// Starts the approximate ("approx") or the accurate ("accurate") run.
void ngcppr(std::string_view which, std::int32_t cpstar, bool cpskac, rt::text_ref method, std::int32_t& nsint,
            std::int32_t& nmstsl, std::int32_t dmstsl, rt::farray_view<std::int32_t, 1> mstsl, std::int32_t& nmstps,
            bool& extrap, bool& autacc, bool svef, bool dsalls, bool wtalls, bool dowr, bool dods, bool dolev,
            bool usoebc, std::int32_t ksinta, rt::text_ref errmes);

// Partitions the shocks of the subinterval for the accurate run.
void ngcpsi(std::int32_t swkun, std::int32_t numcvc, rt::farray_view<std::int32_t, 1> shcomp,
            rt::farray_view<char, 1> cvctp, std::int32_t mmshk, std::int32_t tshock,
            rt::farray_view<float, 1> shock, double sidone, double silen, std::int32_t mmdebg,
            rt::farray_view<std::int32_t, 1> debg, rt::text_ref errmes);

// State checks and reports: "end-step", "end-subint", "acc", "end",
// "rep-states". The set, subset, coefficient and variable tables and the
// levels are the run's own (module state).
void ngcpsc(std::string_view action, std::int32_t kstep, std::int32_t ksint, std::int32_t nsint, bool pgdocp,
            double sidone, bool autacc, bool& cpsiok, bool pgdocpsim, bool wrslc, rt::text_ref errmes);

// Redoes a step of the approximate run with a shorter length (sets cprdos).
void ngcprs(bool& cprdos, bool& cprds2, bool cpskac, std::int32_t nsubto, std::int32_t lfnowr, double& cpslen,
            double& cpsdon, double& cpstot, double& cpslor, double& cpslfr, float cpslmf, bool strhs,
            std::int32_t& strhnz, std::int32_t ewkun, std::int32_t mmdebg, rt::farray_view<std::int32_t, 1> debg,
            rt::text_ref errmes);

// The "complementarity tolerance" statements of the Command file store.
void ngcpbt(bool iscmdf, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            rt::text_ref errmes);
