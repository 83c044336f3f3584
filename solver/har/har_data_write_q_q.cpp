/*
 * Binds the shared transfer templates of har_typed_transfer to 8-byte integers on both sides, so
 * no conversion function is passed. Each routine hands over the same pair of names, from which the
 * family builds its messages and settings. The indexer selects the elements that are written, read
 * or counted, while a copy takes its section from the section_copy argument.
 */
#include "solver/har/har_data_write_q_q.h"

#include "solver/har/har_typed_transfer.h"

namespace har_data_write_q_q {

namespace {
namespace tt = har_typed_transfer;
constexpr tt::member_names kHarDataWriteQQNames{"q_q", "mmrli"};
}  // namespace

void write_header_q_q(std::int32_t unitnr, const vec_ref<std::int64_t>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  tt::write_v3<std::int64_t, std::int64_t>(kHarDataWriteQQNames, unitnr, array, index, nnon_zero, issparse);
}

void read_header_q_q(std::int32_t unitnr, const vec_ref<std::int64_t>& array, indexing_types::indexer& index,
                     bool issparse) {
  tt::read_v3<std::int64_t, std::int64_t>(kHarDataWriteQQNames, unitnr, array, index, issparse);
}

// Gives the count that write_header_q_q takes as nnon_zero, so it belongs before a sparse write of
// the same section.
void compute_sparsity_q(const vec_ref<std::int64_t>& array, indexing_types::indexer& index,
                        std::int64_t& nnon_zero) {
  nnon_zero = tt::count_nonzero(array, index);
}

void copy_header_q_q(const har_typed_transfer::section_copy& c, std::span<const std::int64_t> array,
                     const vec_ref<std::int64_t>& outarray) {
  tt::copy<std::int64_t, std::int64_t>(kHarDataWriteQQNames, c, array, outarray);
}

}  // namespace har_data_write_q_q
