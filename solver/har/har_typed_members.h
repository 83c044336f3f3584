// The typed-transfer members between 4-byte reals, 8-byte reals and 4-byte
// integers whose source is a 4-byte real or a 4-byte integer container:
// har_data_write_r_r, _r_d, _i_r, _i_i and _i_d (version-3 blocks), and the
// classic "RE"/"RL" operations of _r_r, _i_r and _r_d. Each is the shared
// code of `har_typed_transfer.h` with its own letters in its messages.
//
// Arguments, for every member:
//   write_header_X_Y(unit, array, index, nnon_zero, issparse)
//   read_header_X_Y(unit, array, index, issparse)
//   compute_sparsity_X(array, index, nnon_zero)
//   copy_header_X_Y(section, array, outarray)   (section_copy.h)
// `array` is the container's vector, walked by `index`; each call leaves
// `index` restarted (but for a read of an empty section, which reads nothing).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/har/indexing_types.h"
#include "solver/har/section_copy.h"
#include "solver/har/vec_ref.h"

#define HAR_COPY_ARGS(S, D) \
  const har_typed_transfer::section_copy& c, std::span<const S> array, const data_container_types::vec_ref<D>& outarray

namespace har_data_write_r_r {
using data_container_types::vec_ref;
void write_header_r_r(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_r_r(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index, bool issparse);
void compute_sparsity_r(const vec_ref<float>& array, indexing_types::indexer& index, std::int64_t& nnon_zero);
void copy_header_r_r(HAR_COPY_ARGS(float, float));
void write_header_r_r_v1(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index,
                         std::int64_t nnon_zero, bool issparse);
void read_header_r_r_v1(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index,
                        bool issparse);
}  // namespace har_data_write_r_r

namespace har_data_write_r_d {
using data_container_types::vec_ref;
void write_header_r_d(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_r_d(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                     bool issparse);
void copy_header_r_d(HAR_COPY_ARGS(float, double));
void read_header_r_d_v1(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                        bool issparse);
}  // namespace har_data_write_r_d

namespace har_data_write_i_r {
using data_container_types::vec_ref;
void write_header_i_r(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_i_r(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index, bool issparse);
void copy_header_i_r(HAR_COPY_ARGS(std::int32_t, float));
void write_header_i_r_v1(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                         std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_i_r

namespace har_data_write_i_i {
using data_container_types::vec_ref;
void write_header_i_i(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_i_i(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                     bool issparse);
void compute_sparsity_i(const vec_ref<std::int32_t>& array, indexing_types::indexer& index, std::int64_t& nnon_zero);
void copy_header_i_i(HAR_COPY_ARGS(std::int32_t, std::int32_t));
}  // namespace har_data_write_i_i

namespace har_data_write_i_d {
using data_container_types::vec_ref;
void write_header_i_d(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse);
void read_header_i_d(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                     bool issparse);
void copy_header_i_d(HAR_COPY_ARGS(std::int32_t, double));
}  // namespace har_data_write_i_d

#undef HAR_COPY_ARGS
