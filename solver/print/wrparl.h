// Heading and footing lines with parameters and alignment groups.
//
// In each line, "%n " (n from 1 to `numpar`, followed by a blank or the end)
// is replaced by the first lenpar(n) characters of pars(n); "%L(...%L)",
// "%C(...%C)" and "%R(...%R)" place their text left-justified at the current
// position, centred in the line width, or right-justified at the line's end.
// Groups nest up to three deep (each letter once on a path); the codes are
// looked for in the order "%L(", "%C(", "%R(", "%", and whatever stands
// before the code taken is plain text. Anything that is not a valid code is
// written as it stands. A written line holds at most `linlen` - 1 characters.
//
//   "Page %1 of 5"   with pars(1) = "3"  ->  "Page 3 of 5"
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writes parlin(stlin) .. parlin(numlin), one output line each, to `luout`
// (0: the terminal). `linlen` is at most 200.
void wrparl(std::int32_t luout, std::int32_t dparl, rt::text_array_view parlin, std::int32_t stlin,
            std::int32_t numlin, rt::text_array_view pars, std::int32_t numpar,
            rt::farray_view<std::int32_t, 1> lenpar, std::int32_t linlen, rt::text_ref errmes);
