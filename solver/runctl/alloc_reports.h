// Allocation reports and the memory probe.
//
// kxaerr / kxderr turn the status of a failed allocation or deallocation into
// a report users can act on; kxhmem measures roughly how much memory can
// still be allocated; kxtoobigtoa tells whether a size is beyond what a
// 32-bit build can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace alloc_reports {
// The allocator the memory probe uses; tests give it a fixed limit. It
// returns nullptr when the memory cannot be had, and the probe gives every
// block it got back through `release`.
struct State {
  std::function<void*(std::size_t)> obtain;
  std::function<void(void*)> release;
};
inline State state;
}  // namespace alloc_reports

void kxaerr(std::int32_t astat, rt::text_ref errmes);
void kxderr(std::int32_t astat, rt::text_ref errmes);
void kxhmem(std::string_view text, float& rmbyte, rt::text_ref errmes);
void kxtoobigtoa(std::int64_t totalsizebytes, std::string_view datatp1, bool& sizetoobig,
                 std::int64_t& maxsizeallowed, rt::text_ref errmes);
