/*
 * Passes each call on to the shared transfer templates with double on both sides and no conversion
 * object, so values keep all their bits. A sparse write relies on the count that
 * compute_sparsity_d gives for the same array and section.
 */
#include "solver/har/har_data_write_d_d.h"

#include "solver/har/har_typed_transfer.h"

namespace har_data_write_d_d {

namespace {
namespace tt = har_typed_transfer;
// The first string is the type pair that appears in the routine names of messages.
constexpr tt::member_names kNames{"d_d", "mmrlr"};
}  // namespace

void write_header_d_d(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  tt::write_v3<double, double>(kNames, unitnr, array, index, nnon_zero, issparse);
}

void read_header_d_d(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                     bool issparse) {
  tt::read_v3<double, double>(kNames, unitnr, array, index, issparse);
}

void compute_sparsity_d(const vec_ref<double>& array, indexing_types::indexer& index,
                        std::int64_t& nnon_zero) {
  nnon_zero = tt::count_nonzero(array, index);
}

void copy_header_d_d(const har_typed_transfer::section_copy& c, std::span<const double> array,
                     const vec_ref<double>& outarray) {
  tt::copy<double, double>(kNames, c, array, outarray);
}

}  // namespace har_data_write_d_d
