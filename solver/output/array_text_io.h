// Reading and writing one array of a text data file: a how-much-data line
// and the values in the layout "row", "col", "sse" or "sso". In memory the
// array is a box-shaped block (start stposarray, extents
// hmtoreadorwritearray) of a larger array of extents dimarray, first index
// fastest, of 4-byte reals, 8-byte reals, 4-byte integers or strings.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/output/array_layouts.h"

// rwrictx: `acttp` "r" reads from unit `actun` (0: the terminal), "w"
// writes. `arr` is the caller's array (exactly one of the four in use).
// Reading with `knosz` false returns the file's sizes in
// hmtoreadorwritearray, and `dftopt` the layout found. `doneok` is false
// when the how-much-data line is refused, the block does not fit the
// caller's array, or the values cannot be read; every other fault stops the
// run. A write checks the block against the array before it writes anything.
void rwrictx(std::string_view acttp, std::int32_t actun, bool knosz, bool fixdim, std::int32_t csdim,
             bool readwritedirectly, rt::farray_view<std::int64_t, 1> dimarray,
             rt::farray_view<std::int64_t, 1> stposarray, const layout_source& arr,
             rt::farray_view<std::int64_t, 1> hmtoreadorwritearray, rt::text_ref dftopt, std::string_view datsep,
             bool solnfl, std::int32_t mcprow, bool neltx, bool usesei, std::string_view csname,
             rt::farray_view<std::int32_t, 1> setnoarray, rt::farray_view<std::int64_t, 1> eltnoarray,
             const layout_sets& sets, bool report, bool& doneok, bool wrhdln, std::string_view wrhead,
             std::string_view wrlnm, rt::text_ref errmes);
