#include "solver/har/har_data_write_q_q.h"

#include "solver/har/har_data_transfer.h"

namespace har_data_write_q_q {

namespace hdt = har_data_transfer;

void write_header_q_q(std::int32_t unitnr, std::span<const std::int64_t> array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  hdt::write_v3<std::int64_t>(unitnr, array, index, nnon_zero, issparse, har_records::integer_setting(),
                     {"write_header_q_q_full", "write_header_q_q_sparse"}, hdt::as_is{});
}

void read_header_q_q(std::int32_t unitnr, std::span<std::int64_t> array, indexing_types::indexer& index, bool issparse) {
  hdt::read_v3<std::int64_t>(unitnr, array, index, issparse,
                    {"read_header_q_q_full", "read_header_q_q_sparse", "read_Headerq_q"}, hdt::as_is{});
}

void compute_sparsity_q(std::span<const std::int64_t> array, indexing_types::indexer& index, std::int64_t& nnon_zero) {
  nnon_zero = hdt::count_nonzero(array, index, "compute_sparsity_q");
}

void copy_header_q_q(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, std::span<const std::int64_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray, std::int64_t stposoutarray,
                     std::span<std::int64_t> outarray) {
  hdt::copy_section(acdim, copystyle, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray,
                                    stposarray, array, dimoutarray, sizeoutarray, stposoutarray, outarray,
                    "copy_Header_q_q", hdt::assign_converted<hdt::as_is>{});
}

}  // namespace har_data_write_q_q
