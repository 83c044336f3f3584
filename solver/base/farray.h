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
//
// A one-dimensional array of trivially copyable elements may be made with
// `rt::remappable` storage: its elements then live in pages mapped for it
// alone, and `resize_keep` grows or shrinks it keeping its first elements by
// remapping those pages (in place, or moved without a copy), so the old and
// the new block are never held at once. Everything else behaves as with the
// ordinary storage.
//
//   rt::farray<float, 1> v{rt::remappable};
//   v.allocate(1000);  ...  v.resize_keep(5000);  // v(1..1000) kept, the rest zero
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// Pages mapped for one array (mapped_pages.cpp). `map_pages` hands over
// zeroed pages; `remap_pages` keeps the first bytes and leaves the block
// intact when it fails. Both throw std::bad_alloc when the memory is not there.
namespace pages {
std::size_t rounded(std::size_t bytes);  // up to whole pages
void* map_pages(std::size_t bytes);
void* remap_pages(void* p, std::size_t old_bytes, std::size_t new_bytes);
void unmap_pages(void* p, std::size_t bytes) noexcept;
}  // namespace pages

struct remappable_t {
  explicit remappable_t() = default;
};
inline constexpr remappable_t remappable{};

template <class T, int R>
class farray : public farray_view<T, R> {
  using base = farray_view<T, R>;
  static constexpr bool kCanMap = R == 1 && std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>;

 public:
  farray() = default;
  template <class... B>
  explicit farray(B... dims) {
    allocate(dims...);
  }
  // An unallocated array whose storage is remappable pages. The storage
  // kind belongs to the object: assignment copies or moves elements and
  // shape, never the kind.
  // A copy made by construction has the ordinary storage.
  explicit farray(remappable_t) : mapped_(true) {
    static_assert(kCanMap, "remappable storage is for vectors of plain values");
  }
  farray(const farray& o) : base(o), store_(o.mapped_ ? store_type{} : o.store_), alloc_(o.alloc_) {
    if constexpr (kCanMap) {
      if (o.mapped_) store_.assign(o.begin(), o.end());
    }
    this->data_ = store_data();
  }
  farray(farray&& o) noexcept
      : base(o), store_(std::move(o.store_)), alloc_(o.alloc_), mapped_(o.mapped_), map_bytes_(o.map_bytes_) {
    if (!mapped_) this->data_ = store_data();
    o.map_bytes_ = 0;
    o.reset_shape();
  }
  farray& operator=(const farray& o) {
    if (this != &o) {
      if constexpr (kCanMap) {
        if (mapped_ || o.mapped_) {
          copy_elements_from(o);
          return *this;
        }
      }
      base::operator=(o);
      store_ = o.store_;
      alloc_ = o.alloc_;
      this->data_ = store_data();
    }
    return *this;
  }
  farray& operator=(farray&& o) noexcept {
    if (this != &o) {
      if constexpr (kCanMap) {
        if (mapped_ != o.mapped_) {
          copy_elements_from(o);
          o.deallocate();
          return *this;
        }
      }
      release_pages();
      base::operator=(o);
      store_ = std::move(o.store_);
      alloc_ = o.alloc_;
      map_bytes_ = o.map_bytes_;
      if (!mapped_) this->data_ = store_data();
      o.map_bytes_ = 0;
      o.reset_shape();
    }
    return *this;
  }
  ~farray() { release_pages(); }

  // Allocates with the given bounds (an integer n means 1..n); elements are
  // value-initialised. Allocating an allocated array replaces it.
  template <class... B>
  void allocate(B... dims) {
    static_assert(sizeof...(B) == R, "one bound per dimension");
    if constexpr (kCanMap) {
      if (mapped_) {
        allocate_pages({bounds(dims)...});
        return;
      }
    }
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
    release_pages();
    store_.clear();
    store_.shrink_to_fit();
    reset_shape();
  }
  bool allocated() const noexcept { return alloc_; }
  void fill(const T& v) { std::fill(this->data_, this->data_ + this->size_, v); }
  farray_view<T, R> view() const { return *this; }
  bool remappable_storage() const noexcept { return mapped_; }

  // Resizes a remappable array to extent n (lower bound kept; an
  // unallocated array gets 1..n), keeping elements up to the smaller extent
  // and zeroing those added. The pages are remapped, not copied. Throws
  // std::bad_alloc when the memory is not there; the array is then unchanged.
  void resize_keep(std::int64_t n) {
    static_assert(kCanMap, "remappable storage is for vectors of plain values");
    if (!mapped_) throw std::logic_error("resize_keep needs remappable storage");
    n = std::max<std::int64_t>(n, 0);
    if (static_cast<std::uint64_t>(n) > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const std::int64_t lo = alloc_ ? this->lo_[0] : 1;
    const std::size_t old_used = static_cast<std::size_t>(this->size_) * sizeof(T);
    const std::size_t new_used = static_cast<std::size_t>(n) * sizeof(T);
    const std::size_t new_bytes = pages::rounded(new_used);
    void* p = this->data_;
    if (new_bytes != map_bytes_) {
      if (map_bytes_ == 0) {
        p = pages::map_pages(new_bytes);
      } else if (new_bytes == 0) {
        pages::unmap_pages(p, map_bytes_);
        p = nullptr;
      } else {
        p = pages::remap_pages(p, map_bytes_, new_bytes);
      }
    }
    // Pages added by the remapping come zeroed; the tail of the last old
    // page may still hold elements of an earlier, longer extent.
    if (new_used > old_used) {
      const std::size_t old_end = std::min(map_bytes_, new_used);
      if (old_end > old_used) std::memset(static_cast<char*>(p) + old_used, 0, old_end - old_used);
    }
    map_bytes_ = new_bytes;
    this->shape({bounds(lo, lo + n - 1)});
    this->data_ = static_cast<T*>(p);
    alloc_ = true;
  }

 private:
  void allocate_pages(std::initializer_list<bounds> dims) {
    const std::int64_t n = dims.begin()->extent();
    if (static_cast<std::uint64_t>(n) > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = pages::rounded(static_cast<std::size_t>(n) * sizeof(T));
    void* p = bytes == 0 ? nullptr : pages::map_pages(bytes);
    release_pages();
    map_bytes_ = bytes;
    this->shape(dims);
    this->data_ = static_cast<T*>(p);
    alloc_ = true;
  }
  void release_pages() noexcept {
    if (map_bytes_ != 0) pages::unmap_pages(this->data_, map_bytes_);
    map_bytes_ = 0;
    if (mapped_) this->data_ = nullptr;
  }
  // Shape and elements of `o` into this array's own kind of storage.
  void copy_elements_from(const farray& o) {
    static_assert(kCanMap);
    if (!o.alloc_) {
      deallocate();
      return;
    }
    if (mapped_) {
      allocate_pages({bounds(o.lbound(1), o.ubound(1))});
    } else {
      base::operator=(o);
      store_.assign(o.begin(), o.end());
      this->data_ = store_data();
      alloc_ = true;
    }
    std::copy(o.begin(), o.end(), this->data_);
  }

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
  bool mapped_ = false;         // remappable storage: elements in pages of their own
  std::size_t map_bytes_ = 0;   // length of those pages
};

// Bool arrays cannot use std::vector<bool> storage; logical arrays hold one
// byte per element instead.
using logical = bool;

}  // namespace rt
