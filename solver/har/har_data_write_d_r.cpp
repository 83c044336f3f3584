#include "solver/har/har_data_write_d_r.h"

#include "solver/har/har_typed_transfer.h"

namespace har_data_write_d_r {

namespace {
namespace tt = har_typed_transfer;
constexpr tt::member_names kHarDataWriteDRNames{"d_r", "mmrlr"};
}  // namespace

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

void copy_header_d_r(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, std::span<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray, std::int64_t stposoutarray,
                     const vec_ref<float>& outarray) {
  tt::copy<double, float>(kHarDataWriteDRNames, acdim, copystyle, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray,
                          dimarray, stposarray, array, dimoutarray, sizeoutarray, stposoutarray, outarray);
}

}  // namespace har_data_write_d_r
