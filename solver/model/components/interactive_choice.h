// The component-choice dialogue at the terminal (or from a stored-input
// file), as far as it works on single variables: the help texts of the
// command loop (`chhlp`), the question for one variable's components
// (`chgcn`), the choice of a few whole variables by name (`chfew`), the
// question for each variable in turn (`chsome`), and `chai1v`, through which
// each of them hands one variable's choice to `cai1v2`.
//
// Two descriptions name the sets in every prompt: the set the choice is
// made from (`bname`, `olddes`, `bsdesc`: "exogenous") and the set being
// chosen (`sname`, `newdes`, `ssdesc`: "shocked"); both are shown trimmed.
// The sets are status arrays of one letter per component (see cai1v2.h);
// `chfew` and `chsome` work on whole arrays with "y" as the letter of both
// sets and "t" as the mark during a choice. Everything goes to the terminal
// and the log. Input errors stop the run (17000) unless it is in recovery
// mode, where the sets stay as they were before the failed variable.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// One variable's choice without levels names, element names or Command-file
// position: cai1v2 with those left out.
void chai1v(std::int32_t nvar, rt::farray_view<std::int32_t, 1> ncomp, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> colbf, std::string_view bsdesc, std::string_view ssdesc,
            std::int32_t dbset, std::int32_t skbset, rt::farray_view<char, 1> bigset, std::int32_t dsset,
            std::int32_t sksset, rt::farray_view<char, 1> subset, std::string_view vname, std::string_view which,
            char newval, char tmpval, std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp,
            std::int32_t number, rt::farray_view<std::int32_t, 1> comps, bool chkbig, char bigval,
            rt::farray_view<std::int32_t, 1> bgcomp, rt::farray_view<std::int32_t, 1> sscomp, std::int32_t llinew,
            std::int32_t& nadd, std::int32_t& notnew, bool& doneok, rt::text_ref errmes);

// The general help when `line` holds no word from `startp` on; else the
// detailed help of each command named there (one of the `mmcomm` letters of
// `legcom`, compared without regard to case), or the message that there is
// no such command.
void chhlp(std::string_view line, std::int32_t startp, std::string_view bname, std::string_view sname,
           std::int32_t mmcomm, rt::text_array_view legcom, rt::text_ref errmes);

// Asks how many components of `vname` (1 to `ncomp0`) are to be set `desc`
// and which; the numbers go to comps(skcomp+1 ...) (`mmcomp` entries, named
// `dname` in the capacity message), lines of at most `llinew` characters.
// `doneok` is false when the numbers were mistyped.
void chgcn(std::string_view vname, std::int32_t ncomp0, std::string_view desc, std::int32_t mmcomp,
           std::string_view dname, std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps, std::int32_t llinew,
           std::int32_t& ncmp, bool& doneok, rt::text_ref errmes);

// Chooses all `olddes` components of `numcho` variables (asked for when 0)
// named one a line. `oldcom`/`newcom` are the per-variable counts of the two
// sets; with `remord` the numbers of the variables chosen go in order to
// vord(1..nvch). `doneok` false after a refusal in recovery mode.
void chfew(std::int32_t nvar, rt::text_array_view var, rt::farray_view<std::int32_t, 1> vectle,
           rt::farray_view<std::int32_t, 1> colbf, rt::farray_view<std::int32_t, 1> oldcom,
           rt::farray_view<std::int32_t, 1> newcom, std::int32_t dbset, rt::farray_view<char, 1> bset,
           std::int32_t dsset, rt::farray_view<char, 1> sset, std::string_view olddes, std::string_view newdes,
           std::int32_t numcho, bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord,
           std::int32_t& nvch, std::int32_t llinew, bool& doneok, rt::text_ref errmes);

// Asks, for each variable with `olddes` components, whether all, some or
// none of them are to be `newdes`, or which they are (listed from the
// pointer list orignu/origli of the old set). `finaln` are the per-variable
// counts of the new set.
void chsome(std::string_view olddes, std::string_view newdes, std::int32_t nvar, rt::text_array_view var,
            rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> colbf,
            rt::farray_view<std::int32_t, 1> orignu, std::int32_t mmlist, std::int32_t totino,
            rt::farray_view<std::int32_t, 1> origli, std::int32_t dbset, rt::farray_view<char, 1> bset,
            std::int32_t dsset, rt::farray_view<char, 1> sset, std::int32_t llinew,
            rt::farray_view<std::int32_t, 1> finaln, std::int32_t mmcomp, std::string_view dname,
            std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps, bool& doneok, rt::text_ref errmes);
