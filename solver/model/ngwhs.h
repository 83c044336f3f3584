// The history text of a new file: which kind of file it is, when and by which
// program it was made, how the simulation was solved and from which Command
// file. Written as the history header XXHS of a Header Array file, or as
// comment lines of a text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// ngwhs: `ftype` "header" or "text" (an updated data file), "eq4", "slc" or
// "sl4"; `mstsl` holds the `nmstsl` step counts; `method` "euler", "midpt" or
// "gragg".
void ngwhs(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t nmstsl,
           rt::farray_view<std::int32_t, 1> mstsl, std::string_view method, rt::text_ref errmes);

// The history lines themselves (at most 20 of 60 characters).
std::vector<std::string> ngwhs_lines(std::string_view ftype, std::string_view prognv, std::int32_t nmstsl,
                                     rt::farray_view<std::int32_t, 1> mstsl, std::string_view method,
                                     rt::text_ref errmes);
