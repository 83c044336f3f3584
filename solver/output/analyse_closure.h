// Runs that only analyse a closure ("simulation = analyse-closure ;" and
// "simulation = policy-closure-analyse ;"): the top of the Solution file is
// written as usual with a cumulative solution of zeros, then the file is
// marked, kept, and the run ends with an error before any step is solved.
//
// In a policy-closure analysis the shocks of this run are first replaced by
// markers that show, component by component, how its closure and shocks
// differ from those of a base run whose Solution file the Command file names
// ("base analyse-closure file = * ;"):
//
//   base \ this run   exogenous      shocked          endogenous
//   exogenous         -              this run's value -
//   shocked           base value     333              -
//   endogenous        111            222              -
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Replaces the shocks of the condensed variables (fvinc1 numcvc, cvcncp,
// excmp, shcomp; fvinc5 exlst, shlst, shock with room mmlist and mmshk) by
// the markers against the base Solution file. texlst is the length of exlst;
// tshlst and tshock, the lengths of shlst and shock, are replaced. The base
// file's shocks are read over the condensed-plus-backsolved variables
// (fvinc1 numbvc, bvcncp; nbngcom1 vcstat).
void ngssim_policy_shocks(std::int32_t texlst, std::int32_t& tshlst, std::int32_t& tshock, rt::text_ref errmes);

// The end of an analyse-closure run: ANCL written to the Solution file on
// `slnun`, the file closed and kept, the message, and the error stop
// "E-Solution contains closure and zero endogenous values". Never returns.
[[noreturn]] void ngssim_end_analyse_closure(std::int32_t slnun, rt::text_ref errmes);
