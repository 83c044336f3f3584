// Helpers shared by the typed transfers of header data: the argument checks
// of copies and writes, the count of leading dimensions that are contiguous
// in a caller's array, and the cutting of an array into record-sized slices.
//
// A caller's section is described per dimension (1-based, column-major) by
// the extents of its whole array (`dimarray`), the start (`stposarray`) and
// count (`numtousearray`) of the section, and the signed length of the
// dimension's chain of subset steps (`nssmap`, positive when the dimension
// is walked through an element map).
#pragma once

#include <cstdint>
#include <span>

#include "solver/base/farray.h"

namespace har_data_write_methods {

// test_copy_input: checks the arguments of a copy into a header's data
// container and stops the run (routine "copy_Header_r_r", code 15300) on the
// first violation: a mapped dimension not starting at 1, a section outside
// the caller's array, with gaps a target dimension smaller than the count or
// larger than the source where more than one element is copied, and a
// target vector too small from `stposoutarray` on. An empty copy skips the
// size check.
void test_copy_input(std::int32_t acdim, bool copywithgaps, std::span<const std::int32_t> nssmap,
                     std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimoutarray,
                     std::int64_t stposoutarray, std::int64_t sizeoutarray);

// test_write_input: the first two checks of `test_copy_input`, same messages.
void test_write_input(std::span<const std::int64_t> stposarray, std::span<const std::int64_t> numtousearray,
                      std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                      std::int32_t acdim);

// determine_mem_cont_dim: the number of leading dimensions that the section
// covers whole, unmapped and from their first element.
std::int32_t determine_mem_cont_dim(std::int32_t acdim, std::span<const std::int64_t> numtousearray,
                                    std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                                    std::span<const std::int64_t> stposarray);

// compute_appropriate_slice: cuts a section with counts `numtousearray`
// (each at least 1, at most seven dimensions) into `nrec` boxes of at most
// `maxwrt` values, in the section's column-major order: all of the
// dimensions below the cut dimension, a run of the cut dimension and one
// index of each higher one. `nwrites(k)` is the number of values of slice k
// and `st_end_pos(2d-1, k)`, `st_end_pos(2d, k)` its first and last index
// along dimension d (1 and 1 beyond `acdim`). Both arrays must come in
// unallocated (program error otherwise); a slice count beyond the 4-byte
// range is refused.
//
//   counts (10, 7, 2), maxwrt 35  ->  nrec 6, nwrites 30 30 10 30 30 10,
//   slices (1..10, 1..3, 1), (1..10, 4..6, 1), (1..10, 7..7, 1), ... (1..10, 7..7, 2)
void compute_appropriate_slice(std::int32_t acdim, std::span<const std::int64_t> numtousearray, std::int64_t maxwrt,
                               rt::farray<std::int32_t, 2>& st_end_pos, rt::farray<std::int32_t, 1>& nwrites,
                               std::int32_t& nrec);

}  // namespace har_data_write_methods
