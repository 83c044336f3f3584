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
#include "solver/print/array_layouts.h"
#include "solver/print/subset_maps.h"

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

// rwrictxss: rwrictx for an array whose statement ranges over subsets of the
// array's argument sets. `chains` leads, per dimension, from a position of
// the block to the position in the array (`arr`, extents dimarray, block
// from stposarray of sizes hmtoreadorwritearray). Without chains the call
// goes to rwrictx, in place where the block allows, and `doneok` is what
// rwrictx returns. With chains the values move through a packed work vector
// (8-byte reals stay 8 bytes); a read or write that rwrictx refuses then
// stops the run, and strings cannot be read.
void rwrictxss(std::string_view acttp, std::int32_t actun, bool knosz, bool fixdim, std::int32_t csdim,
               rt::farray_view<std::int64_t, 1> dimarray, rt::farray_view<std::int64_t, 1> stposarray,
               const layout_source& arr, rt::farray_view<std::int64_t, 1> hmtoreadorwritearray,
               rt::text_ref dftopt, std::string_view datsep, bool solnfl, std::int32_t mcprow,
               const subset_chains& chains, bool neltx, bool usesei, std::string_view csname,
               rt::farray_view<std::int32_t, 1> setnoarray, rt::farray_view<std::int64_t, 1> eltnoarray,
               const layout_sets& sets, bool report, bool& doneok, bool wrhdln, std::string_view wrhead,
               std::string_view wrlnm, rt::text_ref errmes);

// Whether rwrictxss writes a block of `csdim` dimensions in place: every
// dimension up to the last one written more than once is written whole, or
// the block is a single position.
bool rwrictxss_in_place(std::int32_t csdim, rt::farray_view<std::int64_t, 1> dimarray,
                        rt::farray_view<std::int64_t, 1> hmtoreadorwritearray);
