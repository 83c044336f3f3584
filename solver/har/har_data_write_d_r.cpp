/*
 * Moves values between double containers and 4-byte reals, for version-3 blocks and, on the
 * writing side, for classic records too. No conversion object is passed, so values are simply
 * narrowed to float.
 */
#include "solver/har/har_data_write_d_r.h"

#include "solver/har/har_typed_transfer.h"

namespace har_data_write_d_r {

namespace {
namespace tt = har_typed_transfer;
constexpr tt::member_names kHarDataWriteDRNames{"d_r", "mmrlr"};
}  // namespace

// The nonzero test sees the double before it is narrowed: 1e-50 is listed in a sparse block
// although it is stored as 0. The count passed in must therefore come from the doubles as well.
void write_header_d_r(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  tt::write_v3<double, float>(kHarDataWriteDRNames, unitnr, array, index, nnon_zero, issparse);
}

void write_header_d_r_v1(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                         std::int64_t nnon_zero, bool issparse) {
  tt::write_v1<double>(kHarDataWriteDRNames, unitnr, array, index, nnon_zero, issparse);
}

void read_header_d_r(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index,
                     bool issparse) {
  tt::read_v3<double, float>(kHarDataWriteDRNames, unitnr, array, index, issparse);
}

void copy_header_d_r(const har_typed_transfer::section_copy& c, std::span<const double> array,
                     const vec_ref<float>& outarray) {
  tt::copy<double, float>(kHarDataWriteDRNames, c, array, outarray);
}

}  // namespace har_data_write_d_r
