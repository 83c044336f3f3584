// The Condensation Information file: a text report for the modeller on what
// the model's condensation left of the system. It lists the status of every
// equation and variable with its size, largest first, then pairs the
// condensed system's variables with the equations named after them ("E_"
// or "E_$" and the variable's name, or its levels coefficient's name, by
// exact name and then with one or two trailing characters more), lists what
// found no partner and, when everything pairs with equal sizes, writes the
// unpaired variables as an exogenous statement ready for a Command file.
//
//   ngcnsi(ngrun1::cdifil, t::mmnvc, t::numvc, t::vcnam, t::ncp, t::vcstat, t::mmneq, t::numeq, t::eqnam,
//          t::neq, t::eqstat, errmes);
//
// Besides its arguments it reads the variable labels, the coefficients'
// names and levels links (`nbngcom1::vclb`, `csnam`, `csdif`), the sizes of
// the variables' argument sets and the complementarity tables (`fvcomp`).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writes the whole file `cdifil` (replacing one of that name) and closes it.
// A status letter other than those of condensation stops the run; the
// file then holds what was written before.
void ngcnsi(std::string_view cdifil, std::int32_t mmnvc, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat, std::int32_t mmneq,
            std::int32_t numeq, rt::text_array_view eqnam, rt::farray_view<std::int32_t, 1> neq,
            rt::farray_view<char, 1> eqstat, rt::text_ref errmes);

// The line writers and text helpers of the matching section. Each returns
// false when an error is pending in `errmes` (it begins with "E").

// `string` without its trailing blanks as one line of the file on `unit`.
bool canwrite(std::string_view string, std::int32_t unit, rt::text_ref errmes);
// An empty line on the file on `unit`.
bool blankline(std::int32_t unit, rt::text_ref errmes);
// `outstr` = `instr` (padded or cut to its length) in upper case.
bool mkupper(std::string_view instr, rt::text_ref outstr, rt::text_ref errmes);
// An output format from descriptor letters: "AIAAI" with width 5 gives
// "(1x,A,I5,A,A,I5)". A width below 1 or a letter other than A and I puts an
// error in `errmes` and returns false.
bool mkfmt(std::string_view instr, rt::text_ref outstr, std::int32_t w, rt::text_ref errmes);
// Strips a leading "E_$" (names longer than 3) or "E_" (names of at least
// 3) from an equation's name, in place.
void trunceq(rt::text_ref eqnam);
