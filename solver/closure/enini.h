// The closure of a simulation, settled once per run: which components of the
// condensed system's variables are exogenous and which endogenous.
//
// With a Command file the choice is made from its statements alone: "use lu
// file", "use environment file" or "take closure from ..." take a closure
// whole from an old file; "modify closure from ..." takes one and changes it
// by the "exogenous", "endogenous" and "swap" statements; without any of
// these the closure statements build it from nothing. A closure that is not
// valid then ends the run, with the report of the closure grouped by
// argument types.
//
// Without a Command file a dialogue asks where to start (an old file, the
// variables one at a time, all exogenous, all endogenous) and whether to
// use, modify, start again or give up; it may start again any number of
// times.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `caller` is "zb", "fv" or "ng". The current model: `nvar` variables
// (`vname`, `ncomp`) and `nequat` equations; `modid`, `model`, `versn` its
// identity. An old file is opened on `unit1` with the suffixes `ensuf`,
// `lusuf`, `slnsuf`; `olupos` says the caller can use an LU decomposition
// kept on an LU file. Capacities: `mmlist` (the pointer lists, named
// `mmnam1`), `mmvar` (variables read from an old file, `mmnam2`), `mmcomp`
// (components of one variable and the work lists `cmplst`, `cmlst2`,
// `mmnam3`), `mmncol` (the letter arrays `env`, `bigset`, `subset`);
// `llinew` the width of component listings; `mmrli`, `mmrlch` go to the
// Environment-file writer. With `initcm` the caller has already set the
// letters of `subset` and the counts.
//
// Results: the closure (`exog`, `texlst`, `exlst`), (`endog`, `tndlst`,
// `endlst`); `colbf` the components before each variable; `giveup` the user
// gave up; `luopen` the LU file stays open on `unit1` for its decomposition;
// `modenv` the closure is modified from an Environment file; `oncomp`,
// `omodel`, `ovar`, `ofile` describe the old file read.
void enini(std::string_view caller, std::int32_t nvar, rt::text_array_view vname,
           rt::farray_view<std::int32_t, 1> ncomp, std::int32_t nequat, std::string_view modid,
           std::string_view model, std::int32_t versn, std::int32_t unit1, std::string_view ensuf,
           std::string_view lusuf, std::string_view slnsuf, bool olupos, std::int32_t mmlist,
           std::string_view mmnam1, std::int32_t mmvar, std::string_view mmnam2, std::int32_t mmcomp,
           std::string_view mmnam3, std::int32_t llinew, std::int32_t mmrli, std::int32_t mmrlch, bool initcm,
           bool& giveup, bool& luopen, std::int32_t& tndlst, std::int32_t& texlst,
           rt::farray_view<std::int32_t, 1> exog, rt::farray_view<std::int32_t, 1> endog,
           rt::farray_view<std::int32_t, 1> exlst, rt::farray_view<std::int32_t, 1> endlst,
           rt::farray_view<std::int32_t, 1> oncomp, rt::text_ref omodel, rt::text_array_view ovar,
           rt::text_ref ofile, bool& modenv, std::int32_t mmncol, rt::farray_view<char, 1> env,
           rt::farray_view<std::int32_t, 1> cmplst, rt::farray_view<std::int32_t, 1> cmlst2,
           rt::farray_view<std::int32_t, 1> colbf, rt::farray_view<char, 1> bigset, rt::farray_view<char, 1> subset,
           std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t mmcm,
           rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
           bool ssinav, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
           rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmnst, std::int32_t numst,
           rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam, rt::farray_view<char, 1> stelst,
           rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
           rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss, rt::farray_view<std::int64_t, 1> ssios,
           rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
           rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp, std::int64_t nssmp,
           rt::farray_view<std::int64_t, 1> ssmp, bool levok, rt::text_array_view cvclvn, std::int32_t mmneq,
           std::int32_t numeq, rt::text_array_view eqnam, rt::farray_view<std::int32_t, 1> eqnind,
           rt::farray_view<char, 1> eqstat, std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn,
           rt::text_ref errmes);
