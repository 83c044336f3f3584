/*
 * Moves values between double containers and 4-byte integers through the shared templates, with a
 * different conversion for each direction. Writing truncates, so -2.7 is stored as -2, while
 * reading and copying round halves away from zero, so 2.5 becomes 3.
 */
#include "solver/har/har_data_write_d_i.h"

#include "solver/har/har_data_transfer.h"
#include "solver/har/har_typed_transfer.h"

namespace har_data_write_d_i {

namespace {
namespace tt = har_typed_transfer;
namespace hdt = har_data_transfer;
constexpr tt::member_names kHarDataWriteDINames{"d_i", "mmrli"};
}  // namespace

void write_header_d_i(std::int32_t unitnr, const vec_ref<double>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  tt::write_v3<double, std::int32_t>(kHarDataWriteDINames, unitnr, array, index, nnon_zero, issparse,
                                     hdt::real4_truncate_int4{});
}

void read_header_d_i(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                     bool issparse) {
  // The value passes through a 4-byte real before it is rounded, so 2.4999999 becomes 2.5 and then
  // 3.
  tt::read_v3<double, std::int32_t>(kHarDataWriteDINames, unitnr, array, index, issparse, hdt::real4_round_int4{});
}

void copy_header_d_i(const har_typed_transfer::section_copy& c, std::span<const double> array,
                     const vec_ref<std::int32_t>& outarray) {
  tt::copy<double, std::int32_t>(kHarDataWriteDINames, c, array, outarray, hdt::real4_round_int4{});
}

}  // namespace har_data_write_d_i
