// Closures kept on files for a later run of the same model: the Environment
// file (".en4") and the closure headers that LU and Solution files carry.
//
// An Environment file holds, after its identification headers XXWT and XXVN
// (written by the saving step), MODL (the model's identity), VARS/VNCP (the
// variables and their numbers of components) and the closure as two
// component pointer lists, OREX/OREL (exogenous) and ORND/ORNL
// (endogenous). It is written in the run's Environment write type
// (`kxbas1_variables::state.programenvfilewritetype`, "ha" or "4b"); a
// reader learns the type from the file (no XXWT: "4b").
//
//   wren4(unit, model, versn, modid, nvar, vnam, ncomp, excmp, endcmp, mmlist,
//         texlst, exlst, tndlst, endlst, mmrli, mmrlch, errmes);
//   rden4(unit, model, versn, modid, mmnvar, "MMNVAR", nvar, vnam, ncomp,
//         maxncomp, excmp, endcmp, mmlist, "MMLIST", texlst, exlst, tndlst,
//         endlst, true, errmes);
//
// Every list read is checked against the variables' sizes before anything
// indexes with it; whether the old file's variables are the current
// model's is for `compat` to say.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The opening headers of a new Environment or LU file open on `unit`: XXWT
// (the write type; nothing for "4b", whose files have none) and XXVN, the
// file's version 1, with the long name `version_name` ("Environment file
// Version number" or "LU file Version number"). The saving step writes them
// before `wren4`:
//
//   environment_file_opening(unit, wt, "Environment file Version number", errmes);
//   wren4(unit, ...);
void environment_file_opening(std::int32_t unit, std::string_view writetype, std::string_view version_name,
                              rt::text_ref errmes);

// Writes MODL, VARS/VNCP (no list words) and the two closure lists on the
// file open on `unit`, in the run's Environment write type. `excmp` and
// `endcmp` are the exogenous and endogenous counts per variable, `exlst`
// and `endlst` their lists with `texlst` and `tndlst` entries (room for
// `mmlist`). `mmrli` and `mmrlch` are accepted for the callers; the record
// lengths are the run's own.
void wren4(std::int32_t unit, std::string_view model, std::int32_t versn, std::string_view modid, std::int32_t nvar,
           rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> ncomp, rt::farray_view<std::int32_t, 1> excmp,
           rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist, std::int32_t texlst,
           rt::farray_view<std::int32_t, 1> exlst, std::int32_t tndlst, rt::farray_view<std::int32_t, 1> endlst,
           std::int32_t mmrli, std::int32_t mmrlch, rt::text_ref errmes);

// Reads a closure from an Environment, LU or Solution file whose variables
// are those of the condensed system: the identity (shown after " INFORMATION
// FROM THE OLD FILE IS AS FOLLOWS:" when `echmod`), the variables (room for
// `mmnvar`, named `name1`; `maxncomp` the largest number of components) and
// both lists (room for `mmlist`, named `name3`).
void rden4(std::int32_t unit, rt::text_ref model, std::int32_t& versn, rt::text_ref modid, std::int32_t mmnvar,
           std::string_view name1, std::int32_t& nvar, rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> ncomp,
           std::int32_t& maxncomp, rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp,
           std::int32_t mmlist, std::string_view name3, std::int32_t& texlst, rt::farray_view<std::int32_t, 1> exlst,
           std::int32_t& tndlst, rt::farray_view<std::int32_t, 1> endlst, bool echmod, rt::text_ref errmes);

// Reads the closure of the condensed variables from a Header Array Solution
// file that also holds backsolved variables (VCNM and VCS0 tell which
// variables of VARS are condensed). With `justnumcvcfile` only
// `numcvcfile`, the number of condensed variables on the file, is found.
// Otherwise the names `cvcnamfile`, numbers of components `cvcncpfile` and
// counts `excmp`/`endcmp` of the condensed variables are filled (room for
// `rqnumcvcfile` variables), the exogenous list is the file's and the
// endogenous one its complement (`cmplst`: work room for `mmcomp`, the
// largest number of components allowed).
void rdensl(std::int32_t rdunit, bool justnumcvcfile, std::int32_t& numcvcfile, std::int32_t rqnumcvcfile,
            std::int32_t mmcomp, rt::farray_view<std::int32_t, 1> cmplst, rt::text_ref model, std::int32_t& versn,
            rt::text_ref modid, rt::text_array_view cvcnamfile, rt::farray_view<std::int32_t, 1> cvcncpfile,
            rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist,
            std::string_view name3, std::int32_t& texlst, rt::farray_view<std::int32_t, 1> exlst,
            std::int32_t& tndlst, rt::farray_view<std::int32_t, 1> endlst, bool echmod, rt::text_ref errmes);

// Whether the variables read from the old file `oldfil` (`nvold`, names
// `oldvar`, counts `oldvec`) are those of the current model (`nvar`, `var`,
// `vectle`): names without regard to case, then counts, in order. `reply`
// is "ok", or "no" after a report of the first difference. `eqssuf` says
// where the current variables come from: "Equations" (an Equations file)
// or "current model". Model names, versions and `oldenv` do not count.
void compat(std::string_view model, std::int32_t versio, std::int32_t nvar, rt::text_array_view var,
            rt::farray_view<std::int32_t, 1> vectle, std::string_view oldmod, std::int32_t oldver, std::int32_t nvold,
            rt::text_array_view oldvar, rt::farray_view<std::int32_t, 1> oldvec, std::string_view eqssuf,
            std::string_view oldfil, bool oldenv, rt::text_ref reply, rt::text_ref errmes);
