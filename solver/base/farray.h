// Arrays indexed as the solver's routines index them: from 1 (or another lower
// bound) in each of one to seven dimensions, stored column-major (first index
// fastest). `farray` owns its elements; `farray_view` is a view of elements
// that belong to someone else (a caller's array, a slice of a work array).
//
//   rt::farray<float, 2> a(3, 4);        // a(1..3, 1..4), zero-filled
//   a(3, 4) = 1.0f;
//   rt::farray<int, 1> w(rt::bounds{0, 9});  // w(0..9)
//   a.extent(2) == 4;  a.size() == 12;
//
// Builds with KX_BOUNDS_CHECK (on in the sanitizer build) check every index.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace rt {

// The index range of one dimension, both ends included.
struct bounds {
  std::int64_t lo = 1;
  std::int64_t hi = 0;
  bounds() = default;
  bounds(std::int64_t lo_, std::int64_t hi_) : lo(lo_), hi(hi_) {}
  bounds(std::int64_t extent) : lo(1), hi(extent) {}  // NOLINT: 1..extent
  std::int64_t extent() const { return hi >= lo ? hi - lo + 1 : 0; }
};

template <class T, int R>
class farray_view {
  static_assert(R >= 1 && R <= 7, "arrays have one to seven dimensions");

 public:
  constexpr farray_view() { lo_.fill(1); ext_.fill(0); stride_.fill(0); }
  template <class... B>
  explicit farray_view(T* data, B... dims) : farray_view() {
    static_assert(sizeof...(B) == R, "one bound per dimension");
    shape({bounds(dims)...});
    data_ = data;
  }

  static constexpr int rank = R;
  T* data() const noexcept { return data_; }
  std::int64_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::int64_t extent(int d) const { return ext_.at(d - 1); }
  std::int64_t lbound(int d) const { return lo_.at(d - 1); }
  std::int64_t ubound(int d) const { return lo_.at(d - 1) + ext_.at(d - 1) - 1; }

  template <class... I>
  T& operator()(I... idx) const {
    static_assert(sizeof...(I) == R, "one index per dimension");
    return data_[offset({static_cast<std::int64_t>(idx)...})];
  }
  // Element by position in storage order, 0-based.
  T& flat(std::int64_t k) const {
#ifdef KX_BOUNDS_CHECK
    if (k < 0 || k >= size_) throw std::out_of_range("flat index out of range");
#endif
    return data_[k];
  }
  T* begin() const noexcept { return data_; }
  T* end() const noexcept { return data_ + size_; }

 protected:
  void shape(std::initializer_list<bounds> dims) {
    int d = 0;
    std::int64_t stride = 1;
    for (const bounds& b : dims) {
      lo_[d] = b.lo;
      ext_[d] = b.extent();
      stride_[d] = stride;
      stride *= ext_[d];
      ++d;
    }
    size_ = stride;
  }
  std::int64_t offset(std::array<std::int64_t, R> idx) const {
    std::int64_t off = 0;
    for (int d = 0; d < R; ++d) {
      std::int64_t i = idx[d] - lo_[d];
#ifdef KX_BOUNDS_CHECK
      if (i < 0 || i >= ext_[d]) throw std::out_of_range("array index out of range");
#endif
      off += i * stride_[d];
    }
    return off;
  }

  T* data_ = nullptr;
  std::int64_t size_ = 0;
  std::array<std::int64_t, R> lo_{};
  std::array<std::int64_t, R> ext_{};
  std::array<std::int64_t, R> stride_{};
};

// The storage of an farray: memory from calloc, which the system hands over
// zeroed, and default construction that leaves those zeros. A freshly
// allocated array of numbers is then value-initialised without a pass over
// it (large blocks come as pages that stay zero until written), where
// filling it with zeros would write the whole block once more.
template <class U>
struct zeroed_allocator {
  using value_type = U;
  zeroed_allocator() = default;
  template <class V>
  zeroed_allocator(const zeroed_allocator<V>&) noexcept {}
  U* allocate(std::size_t n) {
    void* p = std::calloc(n == 0 ? 1 : n, sizeof(U));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<U*>(p);
  }
  void deallocate(U* p, std::size_t) noexcept { std::free(p); }
  template <class V>
  void construct(V* p) noexcept(std::is_nothrow_default_constructible_v<V>) {
    if constexpr (!std::is_trivially_default_constructible_v<V>) ::new (static_cast<void*>(p)) V();
  }
  template <class V, class... A>
  void construct(V* p, A&&... a) {
    ::new (static_cast<void*>(p)) V(std::forward<A>(a)...);
  }
  friend bool operator==(const zeroed_allocator&, const zeroed_allocator&) noexcept { return true; }
};

template <class T, int R>
class farray : public farray_view<T, R> {
  using base = farray_view<T, R>;

 public:
  farray() = default;
  template <class... B>
  explicit farray(B... dims) {
    allocate(dims...);
  }
  farray(const farray& o) : base(o), store_(o.store_), alloc_(o.alloc_) { this->data_ = store_data(); }
  farray(farray&& o) noexcept : base(o), store_(std::move(o.store_)), alloc_(o.alloc_) {
    this->data_ = store_data();
    o.reset_shape();
  }
  farray& operator=(const farray& o) {
    if (this != &o) {
      base::operator=(o);
      store_ = o.store_;
      alloc_ = o.alloc_;
      this->data_ = store_data();
    }
    return *this;
  }
  farray& operator=(farray&& o) noexcept {
    if (this != &o) {
      base::operator=(o);
      store_ = std::move(o.store_);
      alloc_ = o.alloc_;
      this->data_ = store_data();
      o.reset_shape();
    }
    return *this;
  }

  // Allocates with the given bounds (an integer n means 1..n); elements are
  // value-initialised. Allocating an allocated array replaces it.
  template <class... B>
  void allocate(B... dims) {
    static_assert(sizeof...(B) == R, "one bound per dimension");
    this->shape({bounds(dims)...});
    if constexpr (std::is_trivially_default_constructible_v<cell>) {
      // A new block from calloc: its elements are zero (value-initialised).
      store_type fresh;
      fresh.resize(static_cast<std::size_t>(this->size_));
      store_.swap(fresh);
    } else {
      store_.assign(static_cast<std::size_t>(this->size_), cell{});
    }
    this->data_ = store_data();
    alloc_ = true;
  }
  void deallocate() {
    store_.clear();
    store_.shrink_to_fit();
    reset_shape();
  }
  bool allocated() const noexcept { return alloc_; }
  void fill(const T& v) { std::fill(store_data(), store_data() + store_.size(), v); }
  farray_view<T, R> view() const { return *this; }

 private:
  void reset_shape() {
    this->lo_.fill(1);
    this->ext_.fill(0);
    this->stride_.fill(0);
    this->size_ = 0;
    this->data_ = nullptr;
    alloc_ = false;
  }
  // std::vector<bool> packs bits and has no data(): logical arrays keep one
  // byte per element in cells laid out as a bool.
  struct bool_cell {
    bool value = false;
  };
  using cell = std::conditional_t<std::is_same_v<T, bool>, bool_cell, T>;
  T* store_data() noexcept { return reinterpret_cast<T*>(store_.data()); }
  using store_type = std::vector<cell, zeroed_allocator<cell>>;
  store_type store_;
  bool alloc_ = false;
};

// Bool arrays cannot use std::vector<bool> storage; logical arrays hold one
// byte per element instead.
using logical = bool;

}  // namespace rt
