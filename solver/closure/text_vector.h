// One array of reals read from a text data file as a vector (its
// how-much-data line, then its values, first index fastest): the shock
// files and the closure values files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

// Reads the array at the current place of the text file on `unit` into
// `vect` (its capacity named `dvname` in capacity messages). `nvalues` is the
// number of values the how-much-data line declares (the product of its
// sizes); `doneok` false when the values could not be read or do not fit.
void read_text_vector(std::int32_t unit, std::span<float> vect, std::string_view dvname, std::int64_t& nvalues,
                      bool& doneok, rt::text_ref errmes);
