/*
 * Binds the shared transfer templates to 4-byte reals on the source side and 4-byte integers on
 * the other, and chooses the conversion for each direction. The choice matters for fractions: 2.7
 * is written as 2, but read or copied as 3.
 */
#include "solver/har/har_data_write_r_i.h"

#include "solver/har/har_data_transfer.h"
#include "solver/har/har_typed_transfer.h"

namespace har_data_write_r_i {

namespace {
namespace tt = har_typed_transfer;
namespace hdt = har_data_transfer;
constexpr tt::member_names kHarDataWriteRINames{"r_i", "mmrli"};
}  // namespace

void write_header_r_i(std::int32_t unitnr, const vec_ref<float>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  tt::write_v3<float, std::int32_t>(kHarDataWriteRINames, unitnr, array, index, nnon_zero, issparse,
                                    hdt::truncate_int4{});
}

void read_header_r_i(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                     bool issparse) {
  tt::read_v3<float, std::int32_t>(kHarDataWriteRINames, unitnr, array, index, issparse, hdt::round_int4{});
}

// Only the container type is a template argument here, unlike read_v3, which is also told the type
// on file. The rounding is the same, so 2.5 gives 3 and -2.5 gives -3 from either header version.
void read_header_r_i_v1(std::int32_t unitnr, const vec_ref<std::int32_t>& array, indexing_types::indexer& index,
                        bool issparse) {
  tt::read_v1<std::int32_t>(kHarDataWriteRINames, unitnr, array, index, issparse, hdt::round_int4{});
}

void copy_header_r_i(const har_typed_transfer::section_copy& c, std::span<const float> array,
                     const vec_ref<std::int32_t>& outarray) {
  tt::copy<float, std::int32_t>(kHarDataWriteRINames, c, array, outarray, hdt::round_int4{});
}

}  // namespace har_data_write_r_i
