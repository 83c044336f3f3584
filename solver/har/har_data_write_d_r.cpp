#include "solver/har/har_data_write_d_r.h"

#include "solver/har/har_data_transfer.h"

namespace har_data_write_d_r {

namespace hdt = har_data_transfer;

void write_header_d_r(std::int32_t unitnr, std::span<const double> array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  hdt::write_v3<float>(unitnr, array, index, nnon_zero, issparse, har_records::real_setting(),
                     {"write_header_d_r_full", "write_header_d_r_sparse"}, hdt::to_real4{});
}

void write_header_d_r_v1(std::int32_t unitnr, std::span<const double> array, indexing_types::indexer& index,
                         std::int64_t nnon_zero, bool issparse) {
  hdt::write_v1_reals(unitnr, array, index, nnon_zero, issparse, har_records::real_setting(),
                      {"write_header_d_r_v1_full", "write_header_d_r_v1_sparse", "write_header_d_r_v1"}, hdt::to_real4{});
}

void read_header_d_r(std::int32_t unitnr, std::span<float> array, indexing_types::indexer& index, bool issparse) {
  hdt::read_v3<double>(unitnr, array, index, issparse,
                    {"read_header_d_r_full", "read_header_d_r_sparse", "read_Headerd_r"}, hdt::to_real4{});
}

void copy_header_d_r(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, std::span<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray, std::int64_t stposoutarray,
                     std::span<float> outarray) {
  hdt::copy_section(acdim, copystyle, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray,
                                    stposarray, array, dimoutarray, sizeoutarray, stposoutarray, outarray,
                    "copy_Header_d_r", hdt::assign_converted<hdt::to_real4>{});
}

}  // namespace har_data_write_d_r
