// The multi-step results of a run, as the chain that makes and writes them
// takes them: the step results combined into the solutions (ngcbsl), the
// extrapolated columns carried over the subintervals (ngpext), the
// extrapolated updated data (ngextdat) and the solutions on the Solution
// file (ngcmst). One object of views over the run's storage, so that none
// of them reads the run's tables behind its caller's back:
//
//   multistep_results r = multistep_results_of_run();
//   ngcbsl(r, kmstsl, fulsol, lstsol, cprdos, kstep, nstep, col, errmes);
//   ngpext(r, col, ..., errmes);
//
// A test builds one over arrays of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Kinds of agreement verdict between the solutions and the largest number of
// figures the accuracy summaries count (their arrays hold verdicts 1 .. 18
// and figures 0 .. 20).
inline constexpr std::int32_t kMultistepVerdicts = 18;
inline constexpr std::int32_t kMultistepFigures = 20;

struct multistep_results {
  // The solution method ("euler", "midpt", "gragg", ...) and the step
  // counts of the solutions: mstsl(1 .. nmstsl) in force, room for dmstsl.
  std::string_view method;
  std::int32_t nmstsl = 0;
  std::int32_t dmstsl = 0;
  rt::farray_view<std::int32_t, 1> mstsl;
  // mstsol(position, column, solution): positions 1 .. tbcol of mbncol,
  // column 1 cumulative and k + 1 subtotal k (nsubto of at most mmsbt).
  std::int32_t mbncol = 0;
  std::int32_t tbcol = 0;
  std::int32_t mmsbt = 0;
  std::int32_t nsubto = 0;
  rt::farray_view<float, 3> mstsol;
  // The cumulative results before this subinterval and at its end.
  rt::farray_view<float, 1> pndsol;
  rt::farray_view<float, 1> endsol;
  // The backsolved variables whose components the positions are: numbvc
  // variables, bvcncp(i) components each, bvctp(i) their type ('p' a
  // percentage change).
  std::int32_t numbvc = 0;
  rt::farray_view<std::int32_t, 1> bvcncp;
  rt::farray_view<char, 1> bvctp;
  // The shocked components (shlst(1 .. tshlst)).
  std::int32_t tshlst = 0;
  rt::farray_view<std::int32_t, 1> shlst;
  // The component lists of the solutions written: lists of at most mmlist
  // entries, the CND work file's list of tcnlst entries over mmcomp
  // components, and the list of the solution in hand (sblist(1 .. tsubli)),
  // which the Solution file's writer fills and frees.
  std::int32_t mmlist = 0;
  std::int32_t tcnlst = 0;
  std::int32_t mmcomp = 0;
  rt::farray<std::int32_t, 1>* sblist = nullptr;
  std::int32_t* tsubli = nullptr;
  // The variables' statuses (vcstat(1 .. numvc): 'c' condensed, 'b'
  // backsolved) and the endogenous list: of the numcvc condensed variables
  // endcmp(i) components each are endogenous, listed in endlst(1 .. tndlst)
  // where they are not all of the variable's.
  std::int32_t numvc = 0;
  rt::farray_view<char, 1> vcstat;
  std::int32_t numcvc = 0;
  rt::farray_view<std::int32_t, 1> endcmp;
  std::int32_t tndlst = 0;
  rt::farray_view<std::int32_t, 1> endlst;
  // The CND work file: whether the run has one, whether it holds the
  // XAC-retained list, and its name.
  bool iscndwkfil = false, slxoncndwk = false;
  std::string_view cndwkfil;
  // The figures record of the updated-data values (dimdatnfga of datnfga's
  // entries in use), which the extrapolated data fill, and the figures the
  // accuracy tests require.
  std::int32_t dimdatnfga = 0;
  rt::farray<rt::ftext<4>, 1>* datnfga = nullptr;
  std::int32_t reqf = 0;
  // Solution `kmstsl`'s cumulative column into out (tbcol values), from
  // memory or its work file.
  void (*read_solution)(std::int32_t kmstsl, std::span<float> out, rt::text_ref errmes) = nullptr;
};

// The object over the run's own tables (fvinc1, fvinc5).
multistep_results multistep_results_of_run();
