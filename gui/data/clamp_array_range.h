// Range clamping of the orchestrator's array helpers: a start and a count
// become an inclusive index range of an array whose last index is `high`.
#pragma once

#include <cstdint>

namespace kxguikit {

// A start below 0 becomes 0; a count below 0 runs to `high`, otherwise the
// range ends at start + count (a count of 0 covers one element); the end is
// cut to `high`. `count` returns the last index; the range is empty when it
// lies before `start`.
template <class T>
void ClampArrayRange(std::int32_t high, std::int64_t& start, std::int64_t& count) {
  if (start < 0) start = 0;
  std::int64_t last = count < 0 ? high : start + count;
  if (last > high) last = high;
  count = last;
}

}  // namespace kxguikit
