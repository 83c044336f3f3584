// The runners of the extra statements: each parses its statement, completes
// the model tables when the statement had no error, and records on the EXS
// file what the run must carry out for it.
//
// EXS records are unformatted records of the unit layer: 4 blanks, the
// statement kind (2 characters: "st", "ss", "tr", "wr", "ds"; "dn" ends the
// list) and the statement number (a 4-byte integer, 0 in "dn").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writes one EXS record; a failed write stops the run with the I/O report.
void nbs_write_exs(std::int32_t exsun, std::string_view kind, std::int32_t number, rt::text_ref errmes);

// FILE: no EXS record.
void ngpefl(std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t cmdnum, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras,
            rt::text_ref errmes);
// SET, SUBSET and TRANSFER.
void ngpest(std::int32_t exsun, bool& exsuse, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);
void ngpess(std::int32_t exsun, bool& exsuse, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);
void ngpetr(std::int32_t exsun, bool& exsuse, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);
// WRITE ("wr") and DISPLAY ("ds"); `caller` "ng" or "fv". The statement goes
// behind the set and subset statements its element arguments created.
void ngpe3t(std::string_view caller, std::string_view igtype, std::int32_t exsun, std::int32_t mmel1,
            rt::text_array_view stel1, bool& exsuse, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// The referenced coefficients of statement numig: `refs` appended to csrig
// (growing it when full), ncsrig(numig) their count.
void nbs_add_references(std::int32_t ig, const std::int32_t* refs, std::int32_t n, rt::text_ref errmes);
