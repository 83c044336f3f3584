// The typed transfer from 4-byte reals to 4-byte integers.
//
// 4-byte reals to 4-byte integers: a write truncates toward zero, a read and
// a copy round halves away from zero. NaN and values beyond the 4-byte
// integer range give -2147483648.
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

namespace har_data_write_r_i {

using data_container_types::vec_ref;

// The data block of a version-3 sub-header ("write_header_r_i_full" or
// "write_header_r_i_sparse"); `nnon_zero` must be the container's nonzero
// count when `issparse`. Leaves `index` restarted.
void write_header_r_i(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse);
// A version-3 data block from the unit's position; a section without
// elements reads nothing.
void read_header_r_i(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                     bool issparse);
// The data records of a classic "RE" or "RL" header (4-byte reals).
void read_header_r_i_v1(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                        bool issparse);
// A section copied "gaps" or "nogaps"; its stops name "copy_Header_r_i".
void copy_header_r_i(const har_typed_transfer::section_copy& c, std::span<const float> array,
                     const vec_ref<std::int32_t>& outarray);

}  // namespace har_data_write_r_i
