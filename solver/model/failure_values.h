// The values file of assertion and arithmetic failures: one Header Array
// file per run whose headers "0001" to "9999" each hold the values of one
// coefficient or variable, numbered in one sequence by the assertion and
// the arithmetic-error reports (`ngbas1::numheadassertfailwritten`).
//
// Entries name the objects as the statements' lists do: a positive entry is
// a coefficient number, a negative one a negated variable number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace failure_values {

// The name (without trailing blanks) of the object of `entry`. 0 or a
// number outside the tables is a fault of the caller's list: the run stops
// (15300) under `routine` with "E-Unexpected ThisCVNO=" and the entry.
std::string name_of(std::int32_t entry, std::string_view routine, rt::text_ref errmes);

// Writes the object's values under the next header with the long name
// `longname` (cut or padded to 70) and returns the header; empty, with
// nothing written, when the file already holds 9999 headers.
std::string write_next(std::int32_t entry, std::string_view longname, rt::text_ref errmes);

}  // namespace failure_values
