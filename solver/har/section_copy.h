// What a typed transfer's copy takes from the caller's array and where it
// puts it (the copy_header_X_Y routines): the section of `acdim` dimensions
// of extents `dimarray`, from `stposarray`, `numtousearray` elements each,
// through the subset chains `nssmap`, `ssdecn`, `ssmp`, `ssmpst`, `ssios`;
// and the output, packed in walking order from `stposoutarray` ("nogaps")
// or each element at its own place in an array of extents `dimoutarray`
// ("gaps"), at most `sizeoutarray` elements.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace har_typed_transfer {

struct section_copy {
  std::int32_t acdim = 0;
  std::string_view copystyle;
  std::span<const std::int32_t> nssmap, ssdecn;
  std::span<const std::int64_t> ssmp, ssmpst, ssios;
  std::span<const std::int64_t> numtousearray, dimarray, stposarray;
  std::span<const std::int64_t> dimoutarray;
  std::int64_t sizeoutarray = 0, stposoutarray = 0;
};

}  // namespace har_typed_transfer
