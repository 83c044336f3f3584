// Component pointer lists: a set of components of all the model's variables
// (the exogenous components of a closure, the shocked ones, those of a
// subtotal, those kept on a Solution file), and the operations on them that
// closure, shocks, subtotals and the Solution file share.
//
// A list over `nvar` variables is a count per variable, `numcom`(v) from 0 to
// the variable's size `vectle`(v), and one array `list` of component numbers
// of which `totlis` are in use. Only a partial variable (count strictly
// between 0 and its size) has entries: its `numcom`(v) component numbers,
// strictly increasing, after those of the partial variables before it. A
// variable wholly in or wholly out has none, so a list of whole variables has
// `totlis` = 0.
//
// Readers walk `list` with a cursor `nlistu` that the caller starts at 0 and
// hands to `vlset` or `cntpos` once for every variable in order:
//
//   std::int32_t nlistu = 0;
//   for (std::int32_t v = 1; v <= nvar; ++v)
//     vlset(vectle(v), numcom(v), 1, mmlist, totlis, list, nlistu, status_of_v, errmes);
//
// On Header Array files a list is two headers: the counts under the caller's
// name (OREX) and the entries under that name with "L" as its fourth
// character (OREL), long name "LIST for " + the counts' long name; or, in the
// older "4b" form, a name record followed by the counts and the entries as
// "4b" data records.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Marks the listed components of one variable of `ntot` components, `nset`
// of them in the list: setval(j) = value for each (all of them when nset =
// ntot). Advances `nlistu` past the variable's entries; nset > ntot does
// nothing.
void vlset(std::int32_t ntot, std::int32_t nset, std::int32_t value, std::int32_t mmlist, std::int32_t totinl,
           rt::farray_view<std::int32_t, 1> list, std::int32_t& nlistu, rt::farray_view<std::int32_t, 1> setval,
           rt::text_ref errmes);

// Positions within one variable of `lenvar` components, `numcom` listed:
// positi(j) = k when component j is the k-th listed one, 0 when it is not
// listed. Advances `nlistu`; numcom > lenvar does nothing.
void cntpos(std::int32_t lenvar, std::int32_t numcom, std::int32_t mmlist, std::int32_t totinl,
            rt::farray_view<std::int32_t, 1> list, std::int32_t& nlistu,
            rt::farray_view<std::int32_t, 1> positi, rt::text_ref errmes);

// The complement (finaln, finall, totinf) of the list (orignu, origli,
// totino) for `number` variables of sizes `maxnum`; `workin` is work space of
// `dmwork` entries. Every entry of the input list is checked to lie from 1 to
// its variable's size, and that size to fit `workin`, before it is marked;
// an entry out of range, a repeated entry or a complement of the wrong size
// stops with "E-addition check failed" (15500). A complement longer than
// `mmlist` is the parameter problem for "MMLIST".
void opptr(std::int32_t number, rt::farray_view<std::int32_t, 1> maxnum,
           rt::farray_view<std::int32_t, 1> orignu, std::int32_t totino,
           rt::farray_view<std::int32_t, 1> origli, std::int32_t mmlist, std::int32_t dmwork,
           rt::farray_view<std::int32_t, 1> finaln, std::int32_t& totinf, rt::farray_view<std::int32_t, 1> finall,
           rt::farray_view<std::int32_t, 1> workin, rt::text_ref errmes);

// Subset flags: fun(1..tbigse) has one entry per component of the big list
// (variables and components in order), 1 when the component is also in the
// sub list, else 0; `tsubse` counts the ones. The sub list must lie within
// the big list.
void sbset(std::int32_t number, rt::farray_view<std::int32_t, 1> maxnum,
           rt::farray_view<std::int32_t, 1> bignum, std::int32_t mmlist, std::int32_t tbigli,
           rt::farray_view<std::int32_t, 1> biglis, rt::farray_view<std::int32_t, 1> subnum,
           std::int32_t tsubli, rt::farray_view<std::int32_t, 1> sublis, std::int32_t maxfun,
           std::int32_t dmwork, rt::farray_view<std::int32_t, 1> fun, std::int32_t& tbigse, std::int32_t& tsubse,
           rt::farray_view<std::int32_t, 1> workin, rt::text_ref errmes);

// Writes the list to the file open on `unit`: "ha" (a stream unit) as the
// counts header `header` with long name `complname` and the list header; "4b"
// (asked for, or any unit not open for stream access) as a name record and
// "4b" data records.
void wrptr(std::int32_t unit, std::string_view header, std::string_view writetype, std::string_view complname,
           std::int32_t nvar, std::int32_t mmcomp, rt::farray_view<std::int32_t, 1> numcom, std::int32_t totlis,
           std::int32_t mmlist, rt::farray_view<std::int32_t, 1> list, rt::text_ref errmes);

// Reads a list written by `wrptr` into numcom(1..nvar), list and totlis and
// checks it against the sizes `vectle`. The read type ("ha" or "4b") is
// `readtype` when `knowreadtype`, else the file's own (found before the file
// is positioned). Entries of a variable not strictly increasing are kept,
// with a warning and "W-Components not in increasing order" in `errmes`.
void rptrd(std::int32_t unit, std::string_view header, bool knowreadtype, std::string_view readtype,
           std::int32_t nvar, rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> numcom,
           std::int32_t& totlis, std::int32_t mmlist, std::string_view name2, rt::farray_view<std::int32_t, 1> list,
           rt::text_ref errmes);
