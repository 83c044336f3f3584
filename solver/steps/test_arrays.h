// One-dimensional arrays of the base library made from vectors and read
// back into them, for the tests of the step solver files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/base/farray.h"

namespace test_arrays {

// An array holding v from index 1, at least `size` and at least one element
// long (the rest zero).
template <class T>
rt::farray<T, 1> arr(std::vector<T> v, std::int64_t size = 0) {
  rt::farray<T, 1> a(std::max<std::int64_t>({static_cast<std::int64_t>(v.size()), size, 1}));
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<std::int64_t>(i + 1)) = v[i];
  return a;
}

// The first n elements of a.
template <class T>
std::vector<T> vec(const rt::farray<T, 1>& a, std::int64_t n) {
  return std::vector<T>(a.begin(), a.begin() + n);
}

}  // namespace test_arrays
