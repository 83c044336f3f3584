#include "solver/har/har_data_write_d_i.h"

#include "solver/har/har_data_transfer.h"

namespace har_data_write_d_i {

namespace hdt = har_data_transfer;

void write_header_d_i(std::int32_t unitnr, std::span<const double> array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  hdt::write_v3<std::int32_t>(unitnr, array, index, nnon_zero, issparse, har_records::integer_setting(),
                     {"write_header_d_i_full", "write_header_d_i_sparse"}, hdt::real4_truncate_int4{});
}

void read_header_d_i(std::int32_t unitnr, std::span<std::int32_t> array, indexing_types::indexer& index, bool issparse) {
  hdt::read_v3<double>(unitnr, array, index, issparse,
                    {"read_header_d_i_full", "read_header_d_i_sparse", "read_Headerd_i"}, hdt::real4_round_int4{});
}

void copy_header_d_i(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, std::span<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray, std::int64_t stposoutarray,
                     std::span<std::int32_t> outarray) {
  hdt::copy_section(acdim, copystyle, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray,
                                    stposarray, array, dimoutarray, sizeoutarray, stposoutarray, outarray,
                    "copy_Header_d_i", hdt::assign_converted<hdt::real4_round_int4>{});
}

}  // namespace har_data_write_d_i
