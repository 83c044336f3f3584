// Component pointer lists and status letters: the two forms in which the
// closure, the shock and subtotal choices and the choices of variables hold a
// set of variable components.
//
// A pointer list is a count per variable (0 .. ncomp(i)) and a list of
// component numbers that holds entries only for the variables that have some
// but not all of their components in the set, in variable order. Status
// letters are one character per component, variable after variable, from a
// given position of a character array; the letter to look for is always an
// argument (a closure uses "x"/"n", a choice "y"/"n").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace closure_lists {
using ints = rt::farray_view<std::int32_t, 1>;
using chars = rt::farray_view<char, 1>;
}  // namespace closure_lists

// Copies the list (oldnum, totold, oldlis) into (newnum, totnew, newlis); the
// caller guarantees newlis holds totold entries (mmlist is not consulted).
void eqptr(std::int32_t nvar, closure_lists::ints oldnum, std::int32_t mmlist, std::int32_t totold,
           closure_lists::ints oldlis, closure_lists::ints newnum, std::int32_t& totnew, closure_lists::ints newlis,
           rt::text_ref errmes);

// Empties a list: every count 0, length 0.
void zroptr(std::int32_t nvar, closure_lists::ints newcom, std::int32_t& totnew, rt::text_ref errmes);

// The one-component variables (vectle(i) = 1) of the old set: count 1 for
// each, 0 for every other variable; the list stays empty; navmac their number.
void mcptr(std::int32_t nvar, closure_lists::ints vectle, closure_lists::ints oldnum, closure_lists::ints newnum,
           std::int32_t& totnew, std::int32_t& navmac, rt::text_ref errmes);

// Status letters from a list: ch1 for the listed components, ch2 for all others.
void ssltc(char ch1, char ch2, closure_lists::ints scomp, closure_lists::ints list, closure_lists::ints ncomp,
           std::int32_t ncol, std::int32_t nvar, std::int32_t mmlist, std::int32_t dchlst, std::int32_t schlst,
           closure_lists::chars chlst, rt::text_ref errmes);

// As ssltc; with justspecial set the components not listed keep their letters.
void ssltc2(bool justspecial, char ch1, char ch2, closure_lists::ints scomp, closure_lists::ints list,
            closure_lists::ints ncomp, std::int32_t ncol, std::int32_t nvar, std::int32_t mmlist, std::int32_t dchlst,
            std::int32_t schlst, closure_lists::chars chlst, rt::text_ref errmes);

// The list of the components whose letter is ch1, written into slist after
// slskip entries (capacity dslist, named dslnam in messages); tslist the
// number written. The counts are the caller's, at scomp(scskip + i): they
// must agree with the letters ("E-Count mismatch") before the list is trusted.
void ssctl(char ch1, std::int32_t dchlst, std::int32_t schlst, closure_lists::chars chlst, std::int32_t nvar,
           closure_lists::ints ncomp, std::int32_t dscomp, std::int32_t scskip, closure_lists::ints scomp,
           std::int32_t dslist, std::string_view dslnam, std::int32_t slskip, closure_lists::ints slist,
           std::int32_t& tslist, rt::text_ref errmes);
