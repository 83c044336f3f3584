// Small helpers shared by the classic and set-and-element calls: the echo
// setting, the identification-header test, and the checks that a section
// handed to the iterator lies inside the caller's array.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/har/indexing_types.h"
#include "solver/base/run_control.h"

namespace har_classic_support {

// Runs `f` when the scope ends, also when a stop leaves it: the counted
// handles a call holds are released even when the run ends through an
// error stop (which throws), so nothing they hold is lost.
template <class F>
class on_exit {
 public:
  explicit on_exit(F f) : f_(std::move(f)) {}
  ~on_exit() { f_(); }
  on_exit(const on_exit&) = delete;
  on_exit& operator=(const on_exit&) = delete;

 private:
  F f_;
};

// Whether the header echo setting is "on" or "local".
inline bool echo_on(rt::text_ref errmes) {
  rt::ftext<5> eha;
  kxeha(eha, errmes);
  return eha.trimmed() == "on" || eha.trimmed() == "local";
}

// Names beginning "XX" (any case) are the file identification headers.
inline bool is_identification_header(std::string_view header, rt::text_ref errmes) {
  bool xx = false;
  iccheq(header.substr(0, std::min<std::size_t>(2, header.size())), "XX", xx, errmes);
  return xx;
}

// Sizes and positions go to the iterator as 4-byte integers; one beyond
// that range is refused instead of being cut.
inline std::vector<std::int32_t> narrow(std::string_view rname, std::span<const std::int64_t> v) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> out;
  out.reserve(v.size());
  for (auto x : v) {
    if (x > kMax || x < -kMax) {
      termination::error_stop(rname, "E-Size or position " + std::to_string(x) + " beyond the 4-byte range",
                              termination::kError);
    }
    out.push_back(static_cast<std::int32_t>(x));
  }
  return out;
}

// The section (starts and counts, or element maps, per dimension of an
// array of extents `ext` that begins at element `first` of a vector of
// `size` elements) must lie inside that vector. Returns the reason when it
// does not, an empty text when it does. An empty section always fits.
inline std::string section_misfit(std::span<const std::int64_t> ext, std::span<const std::int64_t> start,
                                  std::span<const std::int64_t> count,
                                  std::span<const indexing_types::mappings> maps, std::int64_t first,
                                  std::int64_t size) {
  std::int64_t whole = 1;
  for (std::size_t k = 0; k < ext.size(); ++k) {
    if (ext[k] < 0 || count[k] < 0) return "negative extent or count";
    if (count[k] == 0) return {};
  }
  for (std::size_t k = 0; k < ext.size(); ++k) {
    if (ext[k] > 0 && whole > std::numeric_limits<std::int64_t>::max() / ext[k]) return "extents overflow";
    whole *= ext[k];
  }
  if (first < 1 || whole > size - (first - 1)) return "the array is smaller than the extents given";
  for (std::size_t k = 0; k < ext.size(); ++k) {
    if (k < maps.size() && !maps[k].map.empty()) {
      if (static_cast<std::int64_t>(maps[k].map.size()) != count[k]) return "element map and count differ";
      for (auto p : maps[k].map)
        if (p < 1 || p > ext[k]) return "an element map leaves the array";
    } else if (start[k] < 1 || start[k] - 1 + count[k] > ext[k]) {
      return "the section does not lie inside the array";
    }
  }
  return {};
}

}  // namespace har_classic_support
