#include "solver/har/har_data_write_l_l.h"

#include "solver/har/har_data_transfer.h"

namespace har_data_write_l_l {

namespace hdt = har_data_transfer;

namespace {
// A true element of a sparse block is stored as 1, whatever its word.
struct true_as_one {
  std::int32_t operator()(std::int32_t) const { return 1; }
};
}  // namespace

void write_header_l_l(std::int32_t unitnr, std::span<const std::int32_t> array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  const hdt::writer_names names{"write_header_l_l_full", "write_header_l_l_sparse"};
  if (issparse) {
    hdt::write_v3<std::int32_t>(unitnr, array, index, nnon_zero, true, har_records::integer_setting(), names, true_as_one{});
  } else {
    hdt::write_v3<std::int32_t>(unitnr, array, index, nnon_zero, false, har_records::integer_setting(), names, hdt::as_is{});
  }
}

void read_header_l_l(std::int32_t unitnr, std::span<std::int32_t> array, indexing_types::indexer& index, bool issparse) {
  hdt::read_v3<std::int32_t>(unitnr, array, index, issparse,
                    {"read_header_l_l_full", "read_header_l_l_sparse", "read_Headerl_l"}, hdt::as_is{});
}

void compute_sparsity_l(std::span<const std::int32_t> array, indexing_types::indexer& index, std::int64_t& nnon_zero) {
  nnon_zero = hdt::count_nonzero(array, index, "compute_sparsity_l");
}

void copy_header_l_l(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, std::span<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray, std::int64_t stposoutarray,
                     std::span<std::int32_t> outarray) {
  hdt::copy_section(acdim, copystyle, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray,
                                    stposarray, array, dimoutarray, sizeoutarray, stposoutarray, outarray,
                    "copy_Header_l_l", hdt::assign_converted<hdt::as_is>{});
}

}  // namespace har_data_write_l_l
