// Small arrays for the tests of the components folder: 1-based arrays of
// numbers, letters and names filled from a list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace components_test {

// An array holding `v` (at least `size` entries, and at least one).
template <class T>
rt::farray<T, 1> arr(const std::vector<T>& v, std::int32_t size = 0) {
  const auto n = std::max<std::int32_t>({size, static_cast<std::int32_t>(v.size()), 1});
  rt::farray<T, 1> a(n);
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<std::int64_t>(i) + 1) = v[i];
  return a;
}

inline rt::farray<std::int32_t, 1> ints(const std::vector<std::int32_t>& v, std::int32_t size = 0) {
  return arr(v, size);
}

template <std::size_t N>
rt::farray<rt::ftext<N>, 1> names(const std::vector<std::string>& v) {
  rt::farray<rt::ftext<N>, 1> a(static_cast<std::int32_t>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<std::int64_t>(i) + 1) = v[i];
  return a;
}

// The first n entries of an array.
template <class T>
std::vector<T> first(const rt::farray_view<T, 1>& a, std::int32_t n) {
  std::vector<T> v;
  for (std::int32_t i = 1; i <= n; ++i) v.push_back(a(i));
  return v;
}

}  // namespace components_test
