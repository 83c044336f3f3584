/*
 * Transfers logical values held as 4-byte integer words, where any nonzero word is true. Full
 * blocks, reads and copies keep the words as they are; a sparse write replaces them by 1, so -1
 * comes back as -1 from a full block but as 1 from a sparse one.
 */
#include "solver/har/har_data_write_l_l.h"

#include "solver/har/har_typed_transfer.h"

namespace har_data_write_l_l {

namespace {
namespace tt = har_typed_transfer;
constexpr tt::member_names kHarDataWriteLLNames{"l_l", "mmrli"};
// A true element of a sparse block is stored as 1, whatever its word.
struct true_as_one {
  // Ignoring the argument works only because a sparse block lists nonzero elements alone; used for
  // a full block, it would turn the false elements into 1 too.
  std::int32_t operator()(std::int32_t) const { return 1; }
};
}  // namespace

void write_header_l_l(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  if (issparse) {
    tt::write_v3<std::int32_t, std::int32_t>(kHarDataWriteLLNames, unitnr, array, index, nnon_zero, true,
                                             true_as_one{});
  } else {
    tt::write_v3<std::int32_t, std::int32_t>(kHarDataWriteLLNames, unitnr, array, index, nnon_zero, false);
  }
}

void read_header_l_l(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                     bool issparse) {
  tt::read_v3<std::int32_t, std::int32_t>(kHarDataWriteLLNames, unitnr, array, index, issparse);
}

void compute_sparsity_l(const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                        std::int64_t& nnon_zero) {
  nnon_zero = tt::count_nonzero(array, index);
}

void copy_header_l_l(const har_typed_transfer::section_copy& c, std::span<const std::int32_t> array,
                     const vec_ref<std::int32_t>& outarray) {
  tt::copy<std::int32_t, std::int32_t>(kHarDataWriteLLNames, c, array, outarray);
}

}  // namespace har_data_write_l_l
