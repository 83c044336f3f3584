// The FILE and TRANSFER statements written on the Command file ("xfile",
// "xtransfer"), and the check that a new output does not clash with an
// earlier WRITE, TRANSFER or READ.
//
// Each parser fills the next row of its table (numfl+1, numtr+1) while it
// reads; the row becomes the new entry (`tbn` its number) only when the
// statement ends without error. Errors are reported against the statement;
// the parsers never stop the run for them.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// xfile [ ( qualifier {, qualifier} ) ] logical-name [ "actual" ] [ #information# ] ;
void nbsfl(bool& eof, std::int32_t& tbn, rt::text_ref fllab, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// xtransfer [ (IFHEADEREXISTS) ] ( "header" | UNREAD | UNWRITTEN ) FROM FILE name
//   TO ( FILE name | UPDATED FILE ) ;
void nbstr(bool& eof, std::int32_t& tbn, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// Whether writing header `wrhead` (" % r" all unread, " % w" all unwritten)
// to file `wrflno` (`wrfltp` 'w') or to its updated version ('u') clashes
// with an earlier write, transfer or read; each clash is reported at `sttok`
// and sets `notok`. The source of an UNREAD or UNWRITTEN transfer is that of
// transfer row numtr+1.
void nbswtr(std::int32_t wrflno, std::string_view wrhead, char wrfltp, std::int32_t mmnwr, std::int32_t numwr,
            rt::farray_view<std::int32_t, 1> wrfln, rt::text_array_view wrhd, std::int32_t mmntr, std::int32_t numtr,
            rt::farray_view<std::int32_t, 1> trfln1, rt::farray_view<std::int32_t, 1> trfln2,
            rt::text_array_view trhd, std::int32_t mmnrd, std::int32_t numrd, rt::farray_view<std::int32_t, 1> rdfln,
            rt::text_array_view rdhd, std::int32_t mmnfl, rt::text_array_view fllnam, std::int32_t sttok,
            std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t cmdnum, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen,
            bool extras, bool& notok, rt::text_ref errmes);
