// Choice of whole variables by the form of their arguments: every variable
// whose argument sets are exactly a given list of sets (none: the variables
// without arguments) gets all its eligible components chosen. The closure
// and shock dialogue and the argument-list choice call it.
//
// When none qualifies, the terminal is told so ("no macro variables" when
// the list of sets is empty) and nothing is chosen.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// olddes/newdes: descriptions of the set chosen from ("exogenous") and of
// the set being chosen ("shocked"). nvar variables, names `var`, component
// counts `vectle`, columns before each `colbf`; set names stnam(1..mmnst).
// oldcom/newcom: per-variable counts of the two sets (newcom updated).
// bset and sset: status letters (lengths dbset, dsset; offsets skbset,
// sksset); a chosen component gets `newval` in sset, only among those "y"
// in bset with `chkbig`. vcnind, vcstn (dvcstn entries): the variables'
// argument sets; arg(1..narg) the list to match (mmarg entries).
// nfound: how many variables were chosen. With remord their numbers are
// recorded in vord(nvch + 1 ...) (dvord entries).
void chsvs(std::string_view olddes, std::string_view newdes, std::int32_t nvar, rt::text_array_view var,
           rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> colbf, std::int32_t mmnst,
           rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> oldcom,
           rt::farray_view<std::int32_t, 1> newcom, std::int32_t llinew, std::int32_t dbset, std::int32_t skbset,
           rt::farray_view<char, 1> bset, std::int32_t dsset, std::int32_t sksset, rt::farray_view<char, 1> sset,
           rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
           std::int32_t mmarg, std::int32_t narg, rt::farray_view<std::int32_t, 1> arg, std::int32_t& nfound,
           bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool chkbig,
           char newval, rt::text_ref errmes);
