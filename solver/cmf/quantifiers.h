// Quantifiers of the extra WRITE and DISPLAY statements, "(all,i,com)", and
// the index names they bring in.
//
//   nbssrp(errmes);
//   nbsiq(3, syer, answer, ...);      // do the next tokens begin one?
//   nbsrrp(errmes);
//   if (answer) nbsgq("wr", eof, syer, false, index, lindex, indno, set, lset, setno, iscond, ...);
//
// The statement's stack of active indices (inisk, innisk, stnisk; tpinsk in
// use of mminsk) and the run's index-name table (innam; numin of mmnin) are
// the caller's. Index numbers, once given, hold for every later statement.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Whether the next `nmchrq` (1 to 3) tokens are "(", "ALL", ",". Consumes
// tokens: the caller saves and restores the reading position around it.
// `syer`: the scanner met a wrong token.
void nbsiq(std::int32_t nmchrq, bool& syer, bool& answer, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// Reads one quantifier; pushes its index and appends its three token records
// ("op" ALL, "in" indno, "st" setno) to `rec` after `tprec`.
void nbsgq(std::string_view igtype, bool& eof, bool& syer, bool counto, rt::text_ref index, std::int32_t& lindex,
           std::int32_t& indno, rt::text_ref set, std::int32_t& lset, std::int32_t& setno, bool& iscond, bool echinf,
           std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, std::int32_t mmrec,
           std::int32_t& tprec, rt::text_array_view rec, std::int32_t mmnin, std::int32_t& numin,
           rt::text_array_view innam, std::int32_t mminsk, std::int32_t& tpinsk,
           rt::farray_view<std::int32_t, 1> innisk, rt::farray_view<std::int32_t, 1> stnisk,
           rt::text_array_view inisk, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// Takes in an index name (the first `ltoken` characters of `token`): checks
// it, pushes it on the stack and gives its number in `indno`.
void nbsmix(std::string_view token, std::int32_t ltoken, std::int32_t sttok, std::int32_t& indno, std::int32_t mmnin,
            std::int32_t& numin, rt::text_array_view innam, std::int32_t mminsk, std::int32_t& tpinsk,
            rt::farray_view<std::int32_t, 1> innisk, rt::text_array_view inisk, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes);
