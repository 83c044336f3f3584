// Choosing components of one variable into a set of components: the one
// service behind the closure statements (exogenous, endogenous), the shock
// and subtotal statements and the interactive choice.
//
// A set of components of all variables is a status array with one letter per
// left-hand-side column: component k of variable v stands at skip +
// colbf(v) + k. The choice is made among the members of a big set (letter
// `bigval` in `bigset`) into a subset (`subset`; it may be the same array):
// a chosen component gets `newval`, with `tmpval` as its mark during the
// call.
//
//   // all exogenous components of "p" become shocked ("?" marks, "t" letters)
//   cai1v2(nvar, ncomp, vnam, colbf, "exogenous", "shocked", n, 0, closure, n, 0, shocks,
//          "p", "a", 't', '?', vnum, mmcomp, 0, 0, comps, true, 'x', bgcomp, sscomp, 80,
//          nadd, notnew, false, vnam, vcnind, dvcstn, vcstn, false, ...,
//          false, 0, 0, doneok, errmes);
//
// Shock-mark mode (`ssdesc` "shocked", `tmpval` "?", `newval` "a" or "t")
// keeps what the shock statements need to know afterwards: "N" newly shocked
// by this statement, "A" or "T" shocked before and chosen again.
//
// A choice that cannot be made (unknown variable, nothing in the big set,
// a component out of range or not in the big set) is reported and changes
// nothing; it stops the run with code 17000 unless the run is in recovery
// mode, where `doneok` is false on return.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// `which` "a": all components of variable `vname` (those in the big set
// with `chkbig`); "s": comps(skcomp+1 .. skcomp+number). Results: `vnum`,
// the subset letters, sscomp(vnum), `notnew` (chosen components that were
// already in the subset), `nadd` (newly added), `doneok`.
// `knowseteltinfo` names a component by its elements (vcnind .. stel);
// `knowcmdpos` points at position `cmdpos` of Command-file statement
// `cmdnum` in a refusal.
void cai1v2(std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> colbf, std::string_view bsdesc, std::string_view ssdesc,
            std::int32_t dbset, std::int32_t skbset, rt::farray_view<char, 1> bigset, std::int32_t dsset,
            std::int32_t sksset, rt::farray_view<char, 1> subset, std::string_view vname, std::string_view which,
            char newval, char tmpval, std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp,
            std::int32_t number, rt::farray_view<std::int32_t, 1> comps, bool chkbig, char bigval,
            rt::farray_view<std::int32_t, 1> bgcomp, rt::farray_view<std::int32_t, 1> sscomp, std::int32_t llinew,
            std::int32_t& nadd, std::int32_t& notnew, bool levok, rt::text_array_view cvclvn,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            bool knowseteltinfo, std::int32_t mmnst, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, bool knowcmdpos, std::int32_t cmdnum, std::int32_t cmdpos, bool& doneok,
            rt::text_ref errmes);
