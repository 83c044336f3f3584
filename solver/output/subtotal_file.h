// The subtotals of a simulation: each "subtotal" statement names the
// shocked components whose share of the cumulative solution is wanted.
// `zbuist` reads them after the shocks are known, keeps in each only the
// components really shocked, and writes every subtotal to the subtotal work
// file (the Solution file's name with ".sbt" in place of its suffix), from
// which the step solvers make one extra right-hand side per subtotal.
//
// For each subtotal, in the order of the subtotal numbers, the file holds
// (sequential, unformatted; "    " is the fill at the head of each record):
//   "    " + the subtotal number (4-byte integer)
//   "    " + the description (all its characters)
//   "    " + the length of the subtotal's pointer list
//   the counts per condensed variable, then the list, each as data records
//   (fill, records to come, total, count, values; at most "mmrlr" - 4 a
//   record; an empty list is one record with total and count 0).
// The cumulative solution of the approximate run of a complementarity
// simulation can be written as a subtotal of every shocked component,
// first ("f") or last ("l").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/cmtext/cmquery.h"

void zbuist(std::string_view caller, bool iscmdf, bool& sbtope, std::int32_t& sbtuni, std::int32_t mmcmch,
            std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, cm_chars cmch, std::string_view basfil,
            std::string_view basftp, std::int32_t& nsubto, std::int32_t mmtvec, std::int32_t nvar,
            rt::farray_view<std::int32_t, 1> vectle, rt::text_array_view var, std::int32_t mmaxli,
            rt::farray_view<std::int32_t, 1> shockc, std::int32_t tshlis, rt::farray_view<std::int32_t, 1> shockl,
            rt::farray_view<std::int32_t, 1> sbcomp, std::int32_t& tsubli, rt::farray_view<std::int32_t, 1> sblist,
            rt::farray_view<std::int32_t, 1> excmp, std::int32_t texlst, rt::farray_view<std::int32_t, 1> exlst,
            std::int32_t llinew, std::int32_t mmtcol, rt::farray_view<char, 1> bigset,
            rt::farray_view<char, 1> subset, std::int32_t mmaxle, bool stav, bool vcalav, bool stelav, bool ssinav,
            std::int32_t mmnst, std::int32_t numst, rt::farray_view<std::int32_t, 1> stsz,
            rt::farray_view<char, 1> stelst, rt::text_array_view stnam, rt::farray_view<char, 1> sttp,
            rt::farray_view<std::int32_t, 1> elad, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t mmvstn,
            rt::farray_view<std::int32_t, 1> vcstn, rt::text_ref sbtdes, std::int32_t mmel, rt::text_array_view stel,
            std::int32_t mmnss, std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn,
            rt::farray_view<std::int32_t, 1> ssbgsn, rt::farray_view<std::int64_t, 1> ssios,
            rt::farray_view<std::int64_t, 1> ssmpst, std::int64_t dssmp, std::int64_t nssmp,
            rt::farray_view<std::int64_t, 1> ssmp, bool levok, rt::text_array_view cvclvn, char cpapproxassubtot,
            bool reexamineall, rt::text_ref errmes);
