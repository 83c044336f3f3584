// Swap statements "swap <left> = <right> ;": the components named on the
// left change to the opposite status and as many components named on the
// right take the left side's old status, so the numbers of exogenous and
// endogenous components stay as they were.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Checks the swap and applies it to the status letters subset(sksset +
// colbf(v) + k) ("x"/"n") and the counts exog/endog. A side is a name as
// written (a levels name too, with levok) and comm(skcmp + 1 .. skcmp + ncmp),
// ncmp -1 meaning every component. cmdnum/cmdpos point at the statement for
// the reports. Any failed check stops the run before a letter changes.
void encksw(std::int32_t mmcomp, std::string_view vname1, std::int32_t skcmp1, rt::farray_view<std::int32_t, 1> comm1,
            std::int32_t ncmp1, std::string_view vname2, std::int32_t skcmp2, rt::farray_view<std::int32_t, 1> comm2,
            std::int32_t ncmp2, rt::farray_view<std::int32_t, 1> colbf, std::int32_t nvar, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> ncomp, rt::farray_view<std::int32_t, 1> endog,
            rt::farray_view<std::int32_t, 1> exog, std::int32_t dsset, std::int32_t sksset,
            rt::farray_view<char, 1> subset, bool levok, rt::text_array_view cvclvn,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            bool knowseteltinfo, std::int32_t mmnst, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, std::int32_t cmdnum, std::int32_t cmdpos, rt::text_ref errmes);

// Gives the letter `type` ("x" or "n") to the components of one variable
// (all `ncomp` when ncmp is -1, else comp(skcmp + 1 .. skcmp + ncmp)); env(colbf
// + c) is the letter of component c. Each component moves one count between
// exog and endog (this variable's entries); the old letters are not looked
// at (encksw has checked them).
void enchvc(char type, std::int32_t mmcomp, std::int32_t skcmp, rt::farray_view<std::int32_t, 1> comp,
            std::int32_t ncmp, std::int32_t ncomp, std::int32_t colbf, std::int32_t mmncol,
            rt::farray_view<char, 1> env, std::int32_t& exog, std::int32_t& endog, rt::text_ref errmes);
