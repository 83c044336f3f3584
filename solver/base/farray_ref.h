// Handles on storage whose owner may reallocate it or change it while the
// handle is held: `farray_ref` reads an array through the array object
// itself, so that a reallocation (a new block, a new shape) is seen at the
// next use; `value_ref` reads a count or flag either from where its owner
// keeps it or, made from a plain value, from its own copy.
//
//   rt::farray<float, 1> a(3);
//   rt::farray_ref<float, 1> r = a;          // through a
//   a.allocate(5);  r.size() == 5;           // the new block
//   std::int32_t n = 2;
//   auto c = rt::value_ref<std::int32_t>::at(n);
//   n = 4;  std::int32_t(c) == 4;
//   rt::value_ref<std::int32_t> k = 7;        // a value of its own
//
// A handle never outlives what it reads: the array object (or view object)
// and the count must live at least as long. A handle is never made from a
// temporary view (that would dangle): the constructor from an rvalue is
// deleted.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

namespace rt {

template <class T, int R>
class farray_ref {
 public:
  // An empty array.
  farray_ref() : v_(&none()) {}
  // Through `v`: an farray (its base view follows every reallocation) or a
  // view object of the holder's that stays put.
  farray_ref(const farray_view<T, R>& v) : v_(&v) {}  // NOLINT: implicit, as a view is taken
  farray_ref(const farray_view<T, R>&&) = delete;

  // The array as it stands now.
  farray_view<T, R> view() const { return *v_; }
  operator farray_view<T, R>() const { return *v_; }  // NOLINT: implicit, as a view

  template <class... I>
  T& operator()(I... idx) const {
    return (*v_)(idx...);
  }
  T* data() const noexcept { return v_->data(); }
  std::int64_t size() const noexcept { return v_->size(); }
  bool empty() const noexcept { return v_->empty(); }
  std::int64_t extent(int d) const { return v_->extent(d); }

 private:
  static const farray_view<T, R>& none() {
    static const farray_view<T, R> nothing;
    return nothing;
  }
  const farray_view<T, R>* v_;
};

template <class T>
class value_ref {
 public:
  value_ref() = default;
  value_ref(T v) : own_(v) {}  // NOLINT: implicit, a value of its own
  // Reads `home` at each use.
  static value_ref at(const T& home) {
    value_ref r;
    r.home_ = &home;
    return r;
  }
  operator T() const { return get(); }  // NOLINT: implicit, as the value
  T get() const { return home_ != nullptr ? *home_ : own_; }

 private:
  T own_{};
  const T* home_ = nullptr;
};

}  // namespace rt
