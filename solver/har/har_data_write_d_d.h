// The typed transfer from 8-byte reals to 8-byte reals.
//
// 8-byte reals on both sides, written, read and copied unchanged.
//
// write_header_X_Y writes a container of the first type as on-file values of
// the second; read_header_X_Y reads on-file values of the first type into a
// container of the second; copy_header_X_Y copies a caller's array section of
// the first type into an output array of the second. They are members of
// the one family of `har_typed_transfer`: same records, limits, checks and
// messages, with the pair's letters in the routine names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/har/indexing_types.h"
#include "solver/har/section_copy.h"
#include "solver/har/vec_ref.h"

namespace har_data_write_d_d {

using data_container_types::vec_ref;

// The data block of a version-3 sub-header ("write_header_d_d_full" or
// "write_header_d_d_sparse"); `nnon_zero` must be the container's nonzero
// count when `issparse`. Leaves `index` restarted.
void write_header_d_d(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse);
// A version-3 data block from the unit's position; a section without
// elements reads nothing.
void read_header_d_d(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                     bool issparse);
// The number of nonzero elements of the section; leaves `index` restarted.
void compute_sparsity_d(const vec_ref<double>& array, indexing_types::indexer& index,
                        std::int64_t& nnon_zero);
// A section copied "gaps" or "nogaps"; its stops name "copy_Header_d_d".
void copy_header_d_d(const har_typed_transfer::section_copy& c, std::span<const double> array,
                     const vec_ref<double>& outarray);

}  // namespace har_data_write_d_d
