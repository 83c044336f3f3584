// Lists read back from the CND work file, which the simulation set-up
// writes beside the Solution file: the cumulatively-retained endogenous
// components ("CMND") and the XAC-retained ones ("SLXR").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Reads list `header` of the CND work file (ngmemwf::cndwkfil) into `cmp`
// (components per variable, `numbvc` of them, counts `bvcncp`) and `list`
// (room for its size; `count_name` names that room in the capacity stop)
// and returns the number of entries found. A file that cannot be opened
// stops the run as routine `rname` with code `open_code`.
std::int32_t read_cnd_list(std::string_view rname, std::string_view header, std::string_view count_name,
                           std::int32_t open_code, std::int32_t numbvc, rt::farray_view<std::int32_t, 1> bvcncp,
                           rt::farray_view<std::int32_t, 1> cmp, rt::farray_view<std::int32_t, 1> list,
                           rt::text_ref errmes);
// The same from the CND work file named `file`.
std::int32_t read_cnd_list(std::string_view file, std::string_view rname, std::string_view header,
                           std::string_view count_name, std::int32_t open_code, std::int32_t numbvc,
                           rt::farray_view<std::int32_t, 1> bvcncp, rt::farray_view<std::int32_t, 1> cmp,
                           rt::farray_view<std::int32_t, 1> list, rt::text_ref errmes);
