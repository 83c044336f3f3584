// Reading the Command file into the statement store (module kxcm) and
// matching each statement against the statement prototypes.
//
// A prototype is a list of blank-separated words ending with ";": a keyword
// (alternatives separated by "|"), "*" (any one word) or "..." (any words up
// to the ";"). A typed keyword may be any unambiguous prefix of one
// alternative, in any case; it is stored as the prototype spells it.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Reads the Command file from unit `unit` (0: the raw lines kxcm::cmflines)
// and matches its statements against the `nscmd` prototypes of `scmd`.
// `prelim` true: the counting pass (leaves kxcm::ncm and, in kxcm::cmst(1),
// the characters the store needs; prints nothing). false: the storing pass,
// which echoes each line and reports every bad statement. `doneok` is false
// when any statement was refused. Bad characters and over-long lines stop
// the run.
void cmrdf(std::int32_t unit, std::int32_t nscmd, rt::text_array_view scmd, bool prelim, bool& doneok,
           rt::text_ref errmes);

// Whether the typed `word` matches the prototype word `target`; `match`
// (512 characters) receives the text to store, `endm` its length.
void cmmat(std::string_view word, std::string_view target, bool& ismat, rt::text_ref match, std::int32_t& endm,
           rt::text_ref errmes);

// The `nword`-th blank-separated word of `str`: its first and last position.
void cmsubw(std::string_view str, std::int32_t nword, bool& found, std::int32_t& stpos, std::int32_t& endpos,
            rt::text_ref errmes);

// Copies statement `cmdnum` from its `cpos`-th character to its end into
// `cmd` (cut or blank-padded).
void cmrfpc(std::int32_t cmdnum, std::int32_t cpos, rt::text_ref cmd, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, rt::text_ref errmes);

// Shows statement `cmdnum` with "?" under the absolute store position
// `cmchps`, then the "Syntax" ("sy") or "Semantic" ("sm") error line with the
// statement number and character position. Reports only.
void cmsep(std::string_view type, std::int32_t mmcm, std::int32_t cmdnum, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t mmcmch, std::int32_t cmchps,
           rt::farray_view<char, 1> cmch, rt::text_ref errmes);
