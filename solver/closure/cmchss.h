// Statements that choose a set of variable components from a list of names:
// "subtotal <list> = <description> ;" (one call per statement, in file
// order), "cumulatively-retained endogenous <list> ;" and
// "XAC-retained <list> ;" (one call reads every statement of the keyword and
// adds their choices up).
//
// A list holds variable names (optionally followed by component numbers),
// variables with set or element arguments ("p(COM,\"r1\")"), set
// specifications ("(COM,REG)": every variable with those argument sets) and
// the commands %all, %none, %macro and %scalar. Only components eligible in
// the old list may be chosen; a component named twice ends the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// olddes: the eligible set's description; newdes: the statement keyword(s).
// deflt: when no statement is found, "a" the eligible list, "n" none, "d"
// the default list, "?" a stop. Results: the new pointer list (newcom,
// nnewls, newlis), totalc, the letters bset (eligible "y") and sset (chosen
// "y"), and for subtotals the description in sbtdes (blank-filled).
void cmchss(std::string_view olddes, std::string_view newdes, std::string_view deflt, std::int32_t nvar,
            rt::text_array_view var, rt::farray_view<std::int32_t, 1> vectle, std::int32_t mmlist,
            std::string_view name1, rt::farray_view<std::int32_t, 1> oldcom, std::int32_t noldls,
            rt::farray_view<std::int32_t, 1> oldlis, rt::farray_view<std::int32_t, 1> defcom, std::int32_t ndefls,
            rt::farray_view<std::int32_t, 1> deflis, rt::farray_view<std::int32_t, 1> newcom, std::int32_t& nnewls,
            rt::farray_view<std::int32_t, 1> newlis, std::int32_t& totalc, std::int32_t llinew, std::int32_t dbset,
            rt::farray_view<char, 1> bset, std::int32_t dsset, rt::farray_view<char, 1> sset, std::int32_t mmcomp,
            std::string_view dname, rt::farray_view<std::int32_t, 1> comps, bool stvaav, std::int32_t mmnst,
            std::int32_t numst, rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> vcnind,
            std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm, rt::text_ref sbtdes, bool ssinav,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<char, 1> sttp,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::int32_t mmnss,
            std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::farray_view<std::int64_t, 1> ssios, rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp,
            std::int64_t nssmp, rt::farray_view<std::int64_t, 1> ssmp, bool levok, rt::text_array_view cvclvn,
            rt::text_ref errmes);
