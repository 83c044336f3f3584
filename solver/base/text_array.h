// A view of an array of fixed-length texts of one declared length, indexed
// from 1: what the routines that search names in a list of names take.
//
//   rt::farray<rt::ftext<12>, 1> names(40);
//   gicfd("abc", 40, names, 1, 40, found, pos, errmes);   // converts implicitly
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace rt {

class text_array_view {
 public:
  text_array_view(char* data, std::size_t elem_len, std::int64_t count) noexcept
      : p_(data), len_(elem_len), n_(count) {}
  template <std::size_t N>
  text_array_view(const farray_view<ftext<N>, 1>& a) noexcept  // NOLINT: implicit on purpose
      : p_(a.data() ? a.data()->data() : nullptr), len_(N), n_(a.size()) {
    static_assert(sizeof(ftext<N>) == N, "texts of an array lie one after another");
  }

  std::int64_t size() const noexcept { return n_; }
  std::size_t elem_len() const noexcept { return len_; }
  // Element i, 1-based.
  text_ref operator()(std::int64_t i) const noexcept {
    return text_ref(p_ + static_cast<std::size_t>(i - 1) * len_, len_);
  }

 private:
  char* p_;
  std::size_t len_;
  std::int64_t n_;
};

}  // namespace rt
