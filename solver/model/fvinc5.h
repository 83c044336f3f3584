// The simulation's arrays: the maps and per-column data of the left-hand-side
// columns, the cumulative, multi-step, last-step and step-1 solutions, the
// shocks, the component lists, the per-step solve arrays, the scalings, the
// levels arrays and the accuracy statistics; and the parking of five families
// of them on work files while memory is wanted elsewhere.
//
// Every family is made by its allocator (the capacity or first-extent
// variable set to the size asked for first) and freed by its freeing
// routine; failures stop the run as every table allocation does (24200 with
// status 5014, 24300 with status 1).
//
// Parking: with the family's work-file flag of ngmemwf on, a parking routine
// rewinds the family's file, writes its arrays as runs of one-dimensional
// records and frees them (MSTSOL and LSTSOL keep a placeholder of first
// extent 1); the restoring routine allocates them again at full capacity and
// reads the runs back in the same order. With the flag off nothing touches a
// file and the arrays stay in memory.
//
//   fvinc5::all_mstsol(fvinc5::mbncol, errmes);
//   fvinc5::ngwdmstsol(fvinc5::tbcol, false, errmes);          // parked
//   fvinc5::ngarmstsol(true, ntoread, false, errmes);           // back
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc5 {

// ---- Capacities and counts ---------------------------------------------------
inline std::int32_t mmncol = 0;  // LHS columns the column arrays hold
inline std::int32_t mmnrow = 0;  // LHS rows of the cumulative solution
inline std::int32_t mbncol = 0;  // columns of the solution arrays
inline std::int32_t mmlist = 0;  // length of the component lists
inline std::int32_t mmshk = 0;   // length of the shock array
inline std::int32_t mmnin = 0;   // index names
inline std::int32_t mmlval = 0;  // length of the levels arrays
// Set by the run set-up: largest number of subtotals (the subtotal extent is
// mmsbt + 1, entry 1 the total), multi-step solutions held, and the
// subtotals of this run.
inline std::int32_t mmsbt = 0;
inline std::int32_t dmstsl = 0;
inline std::int32_t nsubto = 0;
// First extents as last allocated.
inline std::int32_t dim1_mstsol = 0, dim1_lstsol = 0, newterr_dim = 0, dlevres = 0, dscal = 0, dsimrw = 0,
                    dimmv = 0, dvnfga = 0, dimdatnfga = 0, dkeep1 = 0;
// Entries in use: solution columns, accuracy statistics, accuracy variable
// names, data-accuracy header names, levels values; index names in use.
inline std::int32_t tbcol = 0, tnummv = 0, tvnfga = 0, tdatnfga = 0, tlval = 0;
inline std::int32_t numin = 0;

// ---- Families ------------------------------------------------------------------
// LHS columns (allmnc): for each column the position of its first nonzero in
// the column-sorted arrays (one entry more: one past the last), the shock
// values, the map into the variables' components and per-column flags.
inline rt::farray<std::int32_t, 1> colptr, lhsmap;
inline rt::farray<float, 1> xshock, xshoc2, xshoc3, cpfsol;
inline rt::farray<char, 1> env, bgset1, sbset1, cpxnap, cpshap;
inline rt::farray<char, 2> shenv;  // (column, subtotal)
// Cumulative solution (allmnr): (row, subtotal).
inline rt::farray<float, 2> cumcol;
// Backsolve solutions (allbnc): simulated cumulative results of every
// component of every condensed and backsolved variable.
inline rt::farray<float, 1> endsol, pndsol;
// Component lists (allmli), shocks (allsh), index names (allin), Newton
// error terms (all_newterr).
inline rt::farray<std::int32_t, 1> exlst, endlst, shlst, sblist;
inline rt::farray<float, 1> shock;
inline rt::farray<rt::ftext<12>, 1> innam;
inline rt::farray<float, 1> newterr;
// Per-step solve arrays (all_sim1) and scalings (all_scal).
inline rt::farray<float, 1> rhs, itrefy, itrefr, itrfar, itrefaccwarnvalues;
inline rt::farray<double, 1> itrfdr;
inline rt::farray<std::int32_t, 1> iww, ikeep1;
inline rt::farray<float, 1> rscal, cscal;
// Multi-step solutions (column, subtotal, solution), last-step solutions
// (column, subtotal), step-1 solutions, levels results.
inline rt::farray<float, 3> mstsol;
inline rt::farray<float, 2> lstsol;
inline rt::farray<float, 1> fulsol, cpmsol;
inline rt::farray<float, 1> levres;
// Per-thread copies; nothing allocates them in this program.
inline rt::farray<float, 2> cumcol_th1, cumcol_th2, cumcol_th3, cumcol_th4;
inline rt::farray<float, 3> mstsol_th1, mstsol_th2, mstsol_th3, mstsol_th4;
// Accuracy statistics (allmv), data-accuracy header names (alldatnfga),
// accuracy variable names (allfga).
inline rt::farray<float, 1> mvmaxp, mvmaxc, mvmeap, mvmeac;
inline rt::farray<std::int32_t, 1> mvsint;
inline rt::farray<char, 1> mvxtpc;
inline rt::farray<rt::ftext<4>, 1> datnfga;
inline rt::farray<rt::ftext<6>, 1> vnfga;
// Pre- and post-simulation levels (alllva) and the simulation result work
// array (allsrw).
inline rt::farray<float, 1> prelev, pstlev, prelvi, pstlvi;
inline rt::farray<float, 1> simrw;

// Value of a last-step slot that holds no entry yet.
inline constexpr float kNoLastStep = -167.123f;

// ---- Allocation and freeing ------------------------------------------------------
// Plain allocators: every array of the family must be unallocated.
void allmnc(std::int32_t n1, rt::text_ref errmes);
void allmnr(std::int32_t n1, rt::text_ref errmes);
void allbnc(std::int32_t n1, rt::text_ref errmes);
void allmli(std::int32_t n1, rt::text_ref errmes);
void allsh(std::int32_t n1, rt::text_ref errmes);
void allin(std::int32_t n1, rt::text_ref errmes);
void all_newterr(std::int32_t n1, rt::text_ref errmes);
void all_levres(std::int32_t n1, rt::text_ref errmes);
void all_sol1(std::int32_t n1, rt::text_ref errmes);
void all_lstsol(std::int32_t n1, rt::text_ref errmes);
void all_mstsol(std::int32_t n1, rt::text_ref errmes);
void allmv(std::int32_t n1, rt::text_ref errmes);
void alldatnfga(std::int32_t n1, rt::text_ref errmes);
void allfga(std::int32_t n1, rt::text_ref errmes);
// These free an allocated family first, so they also resize (contents
// are not kept).
void all_sim1(std::int32_t n1, rt::text_ref errmes);
void all_scal(std::int32_t n1, rt::text_ref errmes);
void allsrw(std::int32_t n1, rt::text_ref errmes);
void alllva(std::int32_t n1, bool initialise, rt::text_ref errmes);

// Whole families: nothing when the first array is unallocated, else every
// array must be allocated.
void dallbnc(rt::text_ref errmes);
void dall_sol1(rt::text_ref errmes);
void dallmv(rt::text_ref errmes);
// Single arrays, freed when allocated.
void dall_newterr(rt::text_ref errmes);
void dall_levres(rt::text_ref errmes);
void dall_lstsol(rt::text_ref errmes);
void dall_mstsol(rt::text_ref errmes);
void daldatnfga(rt::text_ref errmes);
void dalfga(rt::text_ref errmes);

// ---- Parking on the work files ---------------------------------------------------
// Multi-step solutions: runs mstsol(1..n, s, k) for s = 1 .. mmsbt + 1 and,
// within it, k = 1 .. dmstsl. `debg123` lists the values on the terminal.
void ngwdmstsol(std::int32_t ntowrite, bool debg123, rt::text_ref errmes);
void ngarmstsol(bool doread, std::int32_t& ntoread, bool debg123, rt::text_ref errmes);
// One solution (subtotal `thissubto`, solution `thismstsl`) into
// workarray(1 .. tbcol), from the file when parked.
void readpartmstsol(std::int32_t thissubto, std::int32_t thismstsl, std::int32_t dimworkarray, float* workarray,
                    rt::text_ref errmes);
// Step-1 solutions, with the last-step solutions for the methods "gragg"
// and "midpt".
void ngwdsol1(std::int32_t ntowrite, std::string_view method, rt::text_ref errmes);
void ngarsol1(bool doread, std::int32_t& ntoread, std::string_view method, rt::text_ref errmes);
// Accuracy statistics.
void ngwmvk(rt::text_ref errmes);
void ngrmvk(rt::text_ref errmes);
void ngwdmv(rt::text_ref errmes);
void ngarmv(bool doread, rt::text_ref errmes);
// Accuracy variable names (they stay in memory when written).
void ngwfga(rt::text_ref errmes);
void ngrfga(rt::text_ref errmes);
void ngarfga(bool doread, rt::text_ref errmes);
void ngardatnfga(rt::text_ref errmes);
// The simulation family during a solve: levels, backsolve solutions and the
// LHS column maps; colptr and shenv stay in memory.
void ngwdsimwk(std::int32_t totcol, bool dowrite, rt::text_ref errmes);
void ngarsimwk(std::int32_t totcol, rt::text_ref errmes);

// ---- Argument sets of coefficients, variables and data statements ----------------
// kind "cs" (coefficient) or "vc" (variable) and its number: the number of
// arguments and the set of each in fullargsetno(1 .. 15) (0 beyond them).
void getfullargsetno(std::string_view csvctp, std::int32_t csvcno, std::int32_t& nind,
                     rt::farray_view<std::int32_t, 1> fullargsetno, rt::text_ref errmes);
// The size of each argument's set in sizesarray(1 .. 15) (1 beyond them,
// so that the product of all fifteen is the number of components).
void getsizesarray(std::string_view csvctp, std::int32_t csvcno, rt::farray_view<std::int32_t, 1> sizesarray,
                   rt::text_ref errmes);
// For read ("rd"), write ("wr") or display ("ds") entry `thistableno` of a
// coefficient or variable: the set of each argument (1 .. 7) and 0 for an
// argument over the whole set, else the position of its fixed element,
// given in the coefficient's or variable's own argument set.
void getrwdseteltargno(std::string_view actp, std::string_view csvctp, std::int32_t thistableno,
                       rt::farray_view<std::int32_t, 1> argsetno, rt::farray_view<std::int32_t, 1> argeltno,
                       rt::text_ref errmes);

// Frees every array and zeroes every size and count.
void reset_state();

}  // namespace fvinc5

// --- Multi-step solutions of this run (1 to 3): the LHS intake builds the
// right-hand sides of solutions 2 and 3 as well at the first step ---
namespace fvinc5 {
inline std::int32_t nmstsl = 1;
}  // namespace fvinc5
// --- end ---

// --- Lengths of the retained-component lists of the run: the cumulatively-
// retained endogenous list (tcnlst) and the XAC-retained list (tsxlst), as
// written to the CND work file ---
namespace fvinc5 {
inline std::int32_t tcnlst = 0;
inline std::int32_t tsxlst = 0;
}  // namespace fvinc5
// --- end ---
