// The closure statements of the Command file: "exogenous ... ;",
// "endogenous ... ;", "swap ... ;" and "rest exogenous|endogenous ;",
// applied in the order in which they stand in the file, turned into the
// exogenous and endogenous component pointer lists; and the guard that keeps
// them away from the statements that take a closure whole from a file.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Status letters subset(sksset + colbf(v) + k): "u" unspecified, "x", "n".
// Without hvclos every letter is "u" and exog/endog are 0 on entry; with it
// exog, endog and exlst describe the closure being modified (the "rest"
// statements are then not looked at). On return every letter is "x" or "n"
// and (exog, texlst, exlst), (endog, tndlst, endlst) the new closure; the run
// has stopped otherwise. comps and comp2 (capacity mmcomp, named dname) are
// work lists; skcomp must be 0. The model identity, file suffixes and
// old-model arguments are carried through unused. ssinav: the set, subset
// and argument tables (vcnind .. ssmp) may be used for "name(args)" items.
void enincf(std::int32_t nvar, std::int32_t ncol, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> colbf, std::string_view modid, std::string_view model,
            std::int32_t versn, std::int32_t unit1, std::string_view ensuf, std::string_view lusuf,
            std::string_view slnsuf, std::int32_t dsset, std::int32_t sksset, rt::farray_view<char, 1> subset,
            std::int32_t mmcomp, std::string_view dname, std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps,
            rt::farray_view<std::int32_t, 1> comp2, rt::farray_view<std::int32_t, 1> exog,
            rt::farray_view<std::int32_t, 1> endog, std::int32_t mmlist, std::string_view mmnam1,
            std::int32_t& texlst, rt::farray_view<std::int32_t, 1> exlst, std::int32_t& tndlst,
            rt::farray_view<std::int32_t, 1> endlst, rt::farray_view<std::int32_t, 1> oncomp,
            std::string_view omodel, rt::text_array_view ovar, std::string_view ofile, std::int32_t llinew,
            bool hvclos, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            bool ssinav, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, rt::text_array_view stnam, rt::farray_view<char, 1> stelst,
            rt::farray_view<char, 1> sttp, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, std::int32_t mmnss, std::int32_t numss, rt::farray_view<std::int64_t, 1> ssios,
            rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp, std::int64_t nssmp,
            rt::farray_view<std::int64_t, 1> ssmp, bool levok, rt::text_array_view cvclvn, rt::text_ref errmes);

// found: the Command file holds an "exogenous", "endogenous" or "swap"
// statement beside the statement `inkey` that takes a closure whole; the
// error lines are then printed and the caller stops the run. Nothing is
// taken.
void cmusck(bool& found, std::string_view inkey, std::int32_t mmcmch, rt::farray_view<char, 1> cmch,
            std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t ncm, rt::text_ref errmes);
