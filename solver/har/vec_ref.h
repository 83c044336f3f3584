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

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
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
  T& operator[](std::size_t i) const { return data[static_cast<std::int64_t>(i) * stride]; }  // 0-based
  bool empty() const { return size == 0; }
  bool contiguous() const { return stride == 1; }
  // The elements as a span; only for a contiguous view (one with stride 1
  // shows every element, a strided one would not).
  std::span<T> span() const { return contiguous() ? std::span<T>(data, static_cast<std::size_t>(size)) : std::span<T>(); }

  // Iteration in element order, stride respected.
  struct iterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;
    T* p = nullptr;
    std::int64_t s = 1;
    T& operator*() const { return *p; }
    iterator& operator++() {
      p += s;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      p += s;
      return old;
    }
    bool operator==(const iterator& o) const { return p == o.p; }
  };
  iterator begin() const { return {data, stride}; }
  iterator end() const { return {data + size * stride, stride}; }
  // Whether positions first..first+n-1 all lie in the vector.
  bool holds(std::int64_t first, std::int64_t n) const { return first >= 1 && n >= 0 && first - 1 <= size - n; }
};

}  // namespace data_container_types
