// A reference to a vector of values that someone else stores: the address
// of its first element, the number of elements and the distance between
// consecutive elements, so that it can show a strided section of a caller's
// array as well as a whole contiguous one. Positions are 1-based, as the
// index iterator gives them.
//
//   std::vector<float> v(6);
//   data_container_types::vec_ref<float> r = v;        // all six
//   data_container_types::vec_ref<float> odd(v.data(), 3, 2);  // v[0], v[2], v[4]
//   odd.at(2) = 1.0f;                                   // v[2]
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace data_container_types {

template <class T>
struct vec_ref {
  T* data = nullptr;
  std::int64_t size = 0;
  std::int64_t stride = 1;

  vec_ref() = default;
  vec_ref(T* p, std::int64_t n, std::int64_t s = 1) : data(p), size(n), stride(s < 1 ? 1 : s) {}
  vec_ref(std::span<T> s) : data(s.data()), size(static_cast<std::int64_t>(s.size())) {}  // NOLINT: implicit view
  vec_ref(std::vector<T>& v) : data(v.data()), size(static_cast<std::int64_t>(v.size())) {}  // NOLINT

  T& at(std::int64_t pos) const { return data[(pos - 1) * stride]; }
  bool empty() const { return size == 0; }
  bool contiguous() const { return stride == 1; }
  // Whether positions first..first+n-1 all lie in the vector.
  bool holds(std::int64_t first, std::int64_t n) const { return first >= 1 && n >= 0 && first - 1 <= size - n; }
};

}  // namespace data_container_types
