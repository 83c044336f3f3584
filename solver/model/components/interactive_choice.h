// The parts of the component-choice dialogue that need no choosing yet:
// the help texts of the command loop (`chhlp`) and the question for the
// number and the numbers of one variable's components (`chgcn`).
//
// `bname` is the set the choice is made from ("exogenous"), `sname` the set
// being chosen ("shocked"); both are shown trimmed. Everything goes to the
// terminal and the log.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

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
