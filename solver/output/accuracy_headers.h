// The accuracy summaries of an extrapolated simulation kept on the Solution
// file: the lines of text that the summary writer leaves in module kxaccsum
// become the character headers "ACSV" (variables) and "ACSD" (updated data),
// so that a program reading the Solution file can show them again.
//
//   kxwiacs("i", 0, 0, errmes);              // set-up: no lines yet
//   kxwiacs("w", slnun, 0, errmes);          // end of the run
//   kxwiacs("rw", newun, oldun, errmes);     // copy both headers across
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Action "i" resets the line counts and kinds, "w" writes the headers that
// have lines to `writeun`, "rw" copies those present on `readun` to
// `writeun`. The header echo is off during the call and restored after it.
void kxwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, rt::text_ref errmes);
