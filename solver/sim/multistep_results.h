// The multi-step results of a run, as the chain that makes and writes them
// takes them: the step results combined into the solutions (ngcbsl), the
// extrapolated columns carried over the subintervals (ngpext, with its
// agreement report ngexsl), the extrapolated updated data (ngextdat), the
// verdict of automatic accuracy (ngacok) and the solutions on the Solution
// file (ngcmst). The chain reads the run only through this object, so that
// none of it reads the run's tables behind its caller's back.
//
// The object holds handles, not copies: an array through its array object
// (`rt::farray_ref`, which sees every reallocation: the parking of the
// multi-step solutions frees and remakes `mstsol` in every pass) and a
// count through where it is kept (`rt::value_ref`). Its owner builds it
// once per subinterval and hands it to every call of the chain:
//
//   multistep_results r = multistep_results_of_run();   // at the subinterval's head
//   ngcbsl(r, kmstsl, fulsol, lstsol, cprdos, kstep, nstep, col, errmes);
//   ngpext(r, col, ..., errmes);
//
// A test builds one over arrays and values of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/farray_ref.h"
#include "solver/base/fixed_text.h"

// Kinds of agreement verdict between the solutions and the largest number of
// figures the accuracy summaries count (their arrays hold verdicts 1 .. 18
// and figures 0 .. 20).
inline constexpr std::int32_t kMultistepVerdicts = 18;
inline constexpr std::int32_t kMultistepFigures = 20;

// The last subinterval whose results have been taken over as the results
// before the next one (pndsol, the PNS work file); 0 at the start of a run.
struct multistep_carry {
  std::int32_t accepted_through = 0;
};

struct multistep_results {
  using count = rt::value_ref<std::int32_t>;
  using flag = rt::value_ref<bool>;
  template <class T, int R = 1>
  using array = rt::farray_ref<T, R>;

  // The solution method ("euler", "midpt", "gragg", ...; trailing blanks
  // allowed) and the step counts of the solutions: mstsl(1 .. nmstsl) in
  // force, room for dmstsl.
  std::string_view method;
  count nmstsl = 0;
  count dmstsl = 0;
  array<std::int32_t> mstsl;
  // mstsol(position, column, solution): positions 1 .. tbcol of mbncol,
  // column 1 cumulative and k + 1 subtotal k (nsubto of at most mmsbt).
  count mbncol = 0;
  count tbcol = 0;
  count mmsbt = 0;
  count nsubto = 0;
  array<float, 3> mstsol;
  // The cumulative results before this subinterval and at its end, and
  // the last subinterval taken over (ngpext and ngacok stop without one).
  array<float> pndsol;
  array<float> endsol;
  multistep_carry* carried = nullptr;
  // The backsolved variables whose components the positions are: numbvc
  // variables, bvcncp(i) components each, bvctp(i) their type ('p' a
  // percentage change), bvcnam(i) their names.
  count numbvc = 0;
  array<std::int32_t> bvcncp;
  array<char> bvctp;
  array<rt::ftext<15>> bvcnam;
  // The shocked components (shlst(1 .. tshlst)).
  count tshlst = 0;
  array<std::int32_t> shlst;
  // The component lists of the solutions written: lists of at most mmlist
  // entries, the CND work file's list of tcnlst entries over mmcomp
  // components, and the list of the solution in hand (sblist(1 .. tsubli)),
  // which the Solution file's writer fills and frees.
  count mmlist = 0;
  count tcnlst = 0;
  count mmcomp = 0;
  rt::farray<std::int32_t, 1>* sblist = nullptr;
  std::int32_t* tsubli = nullptr;
  // The form the Solution file is written in: "ha" (headers) or "4b"
  // (trailing blanks allowed).
  std::string_view solution_form;
  // The variables (numvc: their statuses vcstat, 'c' condensed, 'b'
  // backsolved, names vcnam and labels vclb) and the endogenous list: of
  // the numcvc condensed variables endcmp(i) components each are
  // endogenous, listed in endlst(1 .. tndlst) where they are not all of the
  // variable's; shcomp(i) of them are shocked.
  count numvc = 0;
  array<char> vcstat;
  array<rt::ftext<15>> vcnam;
  array<rt::ftext<80>> vclb;
  count numcvc = 0;
  array<std::int32_t> endcmp;
  array<std::int32_t> shcomp;
  count tndlst = 0;
  array<std::int32_t> endlst;
  // The CND work file: whether the run has one, whether it holds the
  // XAC-retained list, and its name (trailing blanks allowed).
  flag iscndwkfil = false;
  flag slxoncndwk = false;
  std::string_view cndwkfil;
  // The figures record of the updated-data values (dimdatnfga of datnfga's
  // entries in use), which the extrapolated data fill, and the figures the
  // accuracy tests require.
  count dimdatnfga = 0;
  rt::farray<rt::ftext<4>, 1>* datnfga = nullptr;
  count reqf = 0;
  // The coefficients (numcs): those with updated values (csiufm 'y'), the
  // ones overwritten (csow) or of the post-simulation job (cspostsim 'y')
  // excepted; their arguments (csnind), extents (csdim(c, j)) and sets
  // (csstn from csstnp(c)).
  count numcs = 0;
  array<char> csiufm;
  array<bool> csow;
  array<char> cspostsim;
  array<std::int32_t> csnind;
  array<std::int32_t, 2> csdim;
  array<std::int32_t> csstnp;
  array<std::int32_t> csstn;

  // The run's debugging switches (debg(n) nonzero: switch n on).
  array<std::int32_t> debg;

  // What the run does for the chain, through its own routines.
  // Solution `kmstsl`'s cumulative column into out (tbcol values), from
  // memory or its work file.
  void (*read_solution)(std::int32_t kmstsl, std::span<float> out, rt::text_ref errmes) = nullptr;
  // The name of the file of solution kmstsl's updated data of subinterval
  // ksint.
  void (*updated_data_file)(std::int32_t kmstsl, std::int32_t ksint, rt::text_ref name) = nullptr;
  // The name of component cmpno of backsolved variable bvcno as the reports
  // show it (cmpno 0: the variable's; nullptr: bvcnam(bvcno)).
  void (*component_name)(std::int32_t bvcno, std::int32_t cmpno, rt::text_ref name, std::int32_t& lname,
                         rt::text_ref errmes) = nullptr;
  // Reports an arithmetic problem at component cmp of backsolved variable
  // kb found in routine rname ("while combining ..."); true when the run
  // must stop (nullptr: it must).
  bool (*arithmetic_problem)(std::int32_t kb, std::int32_t cmp, std::string_view rname, rt::text_ref errmes) = nullptr;
};

// The object over the run's own tables (fvinc1, fvinc5, nbngcom1, ngmemwf)
// and routines; it stays valid for the whole run.
multistep_results multistep_results_of_run();
