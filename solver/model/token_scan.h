// Reading statement tokens back from a record array (the layout is described
// in token_records.h).
//
//   nbnxpt2(0, n, rec, p, last, next, tktp, tkint, tkop, tkos, text, lchar, errmes);
//   // rec(p) = "J5  ", rec(p+1) = "o-1 ": tktp "in", tkint 5, tkos -1, next p+2
//
// Index, index-pointer and mapping tokens that carry an offset ("jn", "j*",
// "np") come back under their plain kinds ("in", "i*", "mp") with the offset
// in `tkos`. Operators come back by their full names ("XRSU" is RSUM).
// nbnxt4 reads a token together with what belongs to it: a coefficient's or
// variable's arguments with their set mappings, the index and set of a sum or
// quantifier, whether a condition follows.
//
// Every position read is checked against the array, every number read is
// checked before it indexes a table, and an integer record holding anything
// but digits and a leading sign is refused: damaged records stop the run as an
// internal error (15300) naming the routine, never read outside a table. The
// unit argument is 0 in every call (records in memory).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The token that starts at `stpos` (no record past `maxpos` is read):
// kind `tktp` (2 characters), integer `tkint` (0 for text kinds), operator
// name `tkop` (6 characters; blank for integer kinds), offset `tkos` (0 when
// none), the text of a text kind in `chr`/`lchar` (`lchar` 1 for integer
// kinds), and `nxtpos`, the position after the token.
void nbnxpt2(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
             std::int32_t& nxtpos, rt::text_ref tktp, std::int32_t& tkint, rt::text_ref tkop, std::int32_t& tkos,
             rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);
// nbnxpt2 with the integer forms of the aggregate operators and of the
// conditional expression read as their real forms (ISUM as RSUM, IPROD as
// RPROD, IMAXS as MAXS, IMINS as MINS, BICE as BCE).
void nbnxpt(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
            std::int32_t& nxtpos, rt::text_ref tktp, std::int32_t& tkint, rt::text_ref tkop, std::int32_t& tkos,
            rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);

// The text of a text token whose first record `curcon` (at `stpos`) is read:
// the payload of it and of the continuation records ("*...") that follow up
// to `maxpos`, without the NULs that end a short text. Trailing blanks stay
// (a text of 4 characters comes back with `lchar` 6). `nread`: records used.
void nbnxtc(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
            std::string_view curcon, rt::text_ref chr, std::int32_t& lchar, std::int32_t& nread, rt::text_ref errmes);
// The integer of an integer token whose first record `curcon` (at `stpos`) is
// read; `nread` is 1 or 2.
void nbnxti(std::int32_t unit, std::int32_t dim, rt::text_array_view array, std::int32_t stpos, std::int32_t maxpos,
            std::string_view curcon, std::int32_t& tkint, std::int32_t& nread, rt::text_ref errmes);

// The token at `stpos` with what belongs to it. `caller` must be "ngfv".
//  - "rv"/"vv" (and "$p"): its `tkvnie` arguments, argument k being an index
//    ("i", `ieint` its number, `ieos` its offset), an index pointer ("*") or
//    an element ("e", `ieint` its number in set `elstn`), under `nstmap(k)`
//    set mappings; the mappings of all arguments are listed in `stmap`
//    (mapping numbers) and `mapos` (their offsets), `tstmap` in all (at most
//    `dstmap`, named `dname` in a size report). "rv" with a number below 1
//    is the statement itself, with minus that number of arguments; "vv" one
//    beyond the variables' capacity is the zero variable, without arguments.
//  - an index, element or mapping token starts an index expression: kind
//    "ie" with one argument read as above.
//  - "$p": also the set that follows, in `tksetn`.
//  - "op": for the sums, products, maxima, minima and ALL the index
//    (`tkindn`, minus the pointer for an index pointer) and set (`tksetn`)
//    that follow; for those and the conditional expressions, `tkcond` true
//    when the next token is BCOND (not read).
// The model tables: argument counts `csnind`, `vcnind`; set count `numst`,
// element status `stelst` ('k' known), sizes `stszub` and names `stnam`.
void nbnxt4(std::string_view caller, std::int32_t unit, std::int32_t dim, rt::text_array_view array,
            std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, rt::text_ref tktp, std::int32_t& tkint,
            rt::text_ref tkop, std::int32_t& tkindn, std::int32_t& tksetn, bool& tkcond, std::int32_t& tkvnie,
            const rt::farray_view<char, 1>& isinel, const rt::farray_view<std::int32_t, 1>& ieint,
            const rt::farray_view<std::int32_t, 1>& ieos, const rt::farray_view<std::int32_t, 1>& elstn,
            rt::text_ref chr, std::int32_t& lchar, std::int32_t& tstmap, const rt::farray_view<std::int32_t, 1>& nstmap,
            std::int32_t dstmap, std::string_view dname, const rt::farray_view<std::int32_t, 1>& stmap,
            const rt::farray_view<std::int32_t, 1>& mapos, std::int32_t mmncs,
            const rt::farray_view<std::int32_t, 1>& csnind, std::int32_t mmnvc,
            const rt::farray_view<std::int32_t, 1>& vcnind, std::int32_t mmnst, std::int32_t numst,
            const rt::farray_view<char, 1>& stelst, const rt::farray_view<std::int32_t, 1>& stszub,
            rt::text_array_view stnam, rt::text_ref errmes);
// nbnxt4 with the operator names folded as nbnxpt folds them.
void nbnxt3(std::string_view caller, std::int32_t unit, std::int32_t dim, rt::text_array_view array,
            std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, rt::text_ref tktp, std::int32_t& tkint,
            rt::text_ref tkop, std::int32_t& tkindn, std::int32_t& tksetn, bool& tkcond, std::int32_t& tkvnie,
            const rt::farray_view<char, 1>& isinel, const rt::farray_view<std::int32_t, 1>& ieint,
            const rt::farray_view<std::int32_t, 1>& ieos, const rt::farray_view<std::int32_t, 1>& elstn,
            rt::text_ref chr, std::int32_t& lchar, std::int32_t& tstmap, const rt::farray_view<std::int32_t, 1>& nstmap,
            std::int32_t dstmap, std::string_view dname, const rt::farray_view<std::int32_t, 1>& stmap,
            const rt::farray_view<std::int32_t, 1>& mapos, std::int32_t mmncs,
            const rt::farray_view<std::int32_t, 1>& csnind, std::int32_t mmnvc,
            const rt::farray_view<std::int32_t, 1>& vcnind, std::int32_t mmnst, std::int32_t numst,
            const rt::farray_view<char, 1>& stelst, const rt::farray_view<std::int32_t, 1>& stszub,
            rt::text_array_view stnam, rt::text_ref errmes);

// Marks `logarr(n) = logval` for every token of kind `sptktp` with number n
// among the tokens from `start` up to `end` of `exparr` (`dexp` records). The
// token at `start` is read even when start > end. A number outside
// 1..`dlog` stops the run.
void nbtoix(std::int32_t expun, std::int32_t dexp, rt::text_array_view exparr, std::int32_t start, std::int32_t end,
            std::string_view sptktp, std::string_view logval, std::int32_t dlog, rt::text_array_view logarr,
            rt::text_ref errmes);
