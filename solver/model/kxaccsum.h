// The lines of the two accuracy summaries (of the variables, "v", and of
// the data, "d"): the extrapolation-summary writer builds them, stores them
// here with their count and kind, and the summary report writes them out.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace kxaccsum {

inline rt::farray<rt::ftext<132>, 1> varaccsumstrings, dataaccsumstrings;
inline std::int32_t numvarsumstrings = 0, numdatasumstrings = 0;
inline char varaccsumtype = ' ', dataaccsumtype = ' ';

// Re-makes the line array of `sumtype` ("v" or "d") with `numstrings`
// blank lines, count 0 and a blank kind, whether or not it existed.
void ngacsall(std::string_view sumtype, std::int32_t numstrings, rt::text_ref errmes);

inline void reset_state() {
  varaccsumstrings.deallocate();
  dataaccsumstrings.deallocate();
  numvarsumstrings = numdatasumstrings = 0;
  varaccsumtype = dataaccsumtype = ' ';
}

}  // namespace kxaccsum
