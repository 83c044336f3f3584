// Changing a closure at the terminal before it is used: the command loop
// `enmod` and its commands.
//
//   sx <list>  sn <list>     all listed components exogenous / endogenous
//   sxs <list> sns <list>    some components of each listed variable (asked)
//   sw <v1> <v2>             swap an all-exogenous and an all-endogenous variable
//   wx [<list>] wn [<list>]  which components are exogenous / endogenous
//   save                     write the closure to an Environment file
//   f  finish (only with a valid closure)    a  abort    ? [<commands>] help
//
// Commands are matched without regard to case on their first four
// characters ("saved" is "save"; "sxsx" is no command); a word that begins
// with "?" asks for help on what follows the "?".
//
// While the loop runs the closure is one status letter per component in
// `env` ("x" exogenous, "n" endogenous; component k of variable i at
// colbf(i) + k) with the per-variable counts `exog` and `endog`, which every
// command keeps equal to the letters. The pointer lists (`exlst`, `endlst`)
// are rebuilt from the letters only by "save" and "f".
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// On entry the closure is `exog` with `exlst` (`texlst` entries). On return
// `enok` is true when the user finished with a valid closure (all counts and
// both lists complete), false when the user aborted (letters and counts keep
// the changes made). "save" asks for a file name, appends `ensuf`, writes the
// Environment file on `unit1` and leaves its name in `enfil`. `cmplst` is a
// work list of `mmcomp` entries (named `mmnam2`); the lists hold `mmlist`
// entries (named `mmnam1`). The set and variable tables from `vcnind` to
// `ssmp` serve the element-argument and argument-form items of the set
// commands; `ssinav` tells whether the subset tables are available.
void enmod(std::int32_t nvar, std::int32_t nequat, std::int32_t ncol, rt::farray_view<std::int32_t, 1> ncomp,
           rt::text_array_view vname, std::string_view modid, std::string_view model, std::int32_t versn,
           std::int32_t unit1, rt::text_ref enfil, std::string_view ensuf, rt::farray_view<std::int32_t, 1> colbf,
           bool& enok, std::int32_t& texlst, std::int32_t& tndlst, rt::farray_view<std::int32_t, 1> exog,
           rt::farray_view<std::int32_t, 1> endog, std::int32_t mmncol, rt::farray_view<char, 1> env,
           rt::farray_view<std::int32_t, 1> exlst, rt::farray_view<std::int32_t, 1> endlst,
           rt::farray_view<std::int32_t, 1> cmplst, std::int32_t mmlist, std::string_view mmnam1,
           std::int32_t mmcomp, std::string_view mmnam2, bool ssinav, rt::farray_view<std::int32_t, 1> vcnind,
           std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmnst, std::int32_t numst,
           rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam, rt::farray_view<char, 1> stelst,
           rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
           rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss, rt::farray_view<std::int64_t, 1> ssios,
           rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp, std::int64_t nssmp,
           rt::farray_view<std::int64_t, 1> ssmp, std::int32_t llinew, std::int32_t mmrli, std::int32_t mmrlch,
           rt::text_ref errmes);

// Help for the words of `line` from `startp` on, looked up in the command
// table `legcom` (`mmcomm` entries); without a word, the list of commands.
void enhlp(std::string_view line, std::int32_t startp, std::int32_t mmcomm, rt::text_array_view legcom,
           rt::text_ref errmes);

// Swaps the two variables named by the next two words of `line`: one must be
// all exogenous, the other all endogenous, with equally many components.
// A refused swap changes nothing and says so.
void enswp(std::string_view line, std::int32_t startp, std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp,
           rt::farray_view<std::int32_t, 1> colbf, rt::text_array_view vname, std::int32_t mmncol,
           rt::farray_view<char, 1> env, rt::farray_view<std::int32_t, 1> exog,
           rt::farray_view<std::int32_t, 1> endog, rt::text_ref errmes);

// Shows, for `comp` "x" or "n", the components with that status of the
// variables named in `line` from `startp` (every variable when none is).
void enwxn(char comp, std::string_view line, std::int32_t startp, std::int32_t nvar, rt::text_array_view vname,
           std::int32_t mmncol, rt::farray_view<char, 1> env, rt::farray_view<std::int32_t, 1> exog,
           rt::farray_view<std::int32_t, 1> endog, rt::farray_view<std::int32_t, 1> ncomp,
           rt::farray_view<std::int32_t, 1> colbf, rt::farray_view<std::int32_t, 1> cmplst, std::int32_t mmcomp,
           rt::text_ref errmes);

// Describes one variable (its counts, offset and name) for `comp` "x" or
// "n"; `type` is the word the lines use for that status ("exogenous",
// "endogenous"). `cmplst` takes the component numbers; the caller sees that
// it holds `ncomp` entries.
void endec(char comp, std::string_view type, std::string_view vname, std::int32_t mmncol,
           rt::farray_view<char, 1> env, std::int32_t exog, std::int32_t endog, std::int32_t ncomp,
           std::int32_t colbf, rt::farray_view<std::int32_t, 1> cmplst, rt::text_ref errmes);

// Gives every component of one variable the status `comp` ("x" or "n") and
// sets its counts; with `report` the change is printed.
void enchv(char comp, bool report, std::string_view vname, std::int32_t ncomp, std::int32_t colbf,
           std::int32_t mmncol, rt::farray_view<char, 1> env, std::int32_t& exog, std::int32_t& endog,
           rt::text_ref errmes);
