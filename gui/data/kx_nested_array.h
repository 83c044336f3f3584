// Nested dynamic arrays of the orchestrator: a vector of elements, a vector of
// such vectors, and so on up to seven levels.
//
// `KXArray<E>` is one level: a handle to a reference-counted block of entries.
// It is a value that shares its block: copying a handle shares the entries, so
// an element written through one holder is seen through every holder. The empty
// array (length 0) is the null handle. Resizing a block that another holder also
// refers to gives the resizing holder a private copy of that level (sub-arrays
// and strings in it stay shared) and leaves the other holders as they were.
//
//   TKXDim2<double> a;
//   TKXArrays<TKXDim2<double>>::KXSetLengthB1(a, {2, 3});  // a[1..2][1..3], 0.0
//   TKXDim2<double> b = a;   // shares: b[1][1] = 5.0 shows in a[1][1]
//   TKXArrays<TKXDim2<double>>::KXSetLengthB1(a, {1, 1});  // a private; b keeps 2x3
//
// Element access is unchecked, as the matrix algorithms need it in their inner
// loops; builds with KX_BOUNDS_CHECK check every index.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/rtl/exceptions.h"

namespace kxdyndim {

template <class E>
class KXArray;

template <class A>
struct is_kx_array : std::false_type {};
template <class E>
struct is_kx_array<KXArray<E>> : std::true_type {};

// Number of nested levels of an array type (1 for an array of elements).
template <class A>
struct kx_levels : std::integral_constant<int, 0> {};
template <class E>
struct kx_levels<KXArray<E>> : std::integral_constant<int, 1 + kx_levels<E>::value> {};

// The element type at the bottom of a nest.
template <class A>
struct kx_element {
  using type = A;
};
template <class E>
struct kx_element<KXArray<E>> {
  using type = typename kx_element<E>::type;
};

template <class E>
class KXArray {
 public:
  using value_type = E;

  KXArray() noexcept = default;

  // Number of entries, 0 for the empty array.
  std::int64_t Length() const noexcept { return rep_ ? rep_->n : 0; }
  // The highest index, -1 for the empty array.
  std::int64_t High() const noexcept { return Length() - 1; }
  bool IsEmpty() const noexcept { return rep_ == nullptr; }

  // Entry i, 0 <= i < Length(). A const handle still writes the shared
  // entries: constness is that of the handle, not of the storage.
  E& operator[](std::int64_t i) const noexcept {
#ifdef KX_BOUNDS_CHECK
    if (!rep_ || i < 0 || i >= rep_->n) bounds_fault(i);
#endif
    return rep_->p[i];
  }
  // The entries side by side; null for the empty array.
  E* Data() const noexcept { return rep_ ? rep_->p.get() : nullptr; }

  // Makes this the empty array; the block goes with its last holder.
  void Clear() noexcept { rep_.reset(); }

  // Number of holders of the block (0 for the empty array).
  long RefCount() const noexcept { return rep_.use_count(); }
  bool SameStorage(const KXArray& o) const noexcept { return rep_ == o.rep_; }

  // Gives this level n entries. Entries kept from the old block keep their
  // values (sub-arrays and strings shared), new entries are zero. When another
  // holder refers to the block, this holder gets a block of its own and the
  // other holders keep the old one unchanged. A byte size that does not fit a
  // 64-bit signed number, or a negative n, raises rtl::ERangeError; a shortage
  // of memory raises std::bad_alloc and leaves the array as it was.
  void SetLength(std::int64_t n) {
    if (n < 0) throw rtl::ERangeError("Range check error");
    if (n > std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(sizeof(E)))
      throw rtl::ERangeError("Range check error");
    if (n == 0) {
      rep_.reset();
      return;
    }
    const std::int64_t m = Length();
    if (rep_ && m == n && rep_.use_count() == 1) return;
    auto fresh = std::make_shared<Rep>();
    fresh->p.reset(new E[static_cast<std::size_t>(n)]());  // value-initialised: zero
    fresh->n = n;
    const std::int64_t keep = m < n ? m : n;
    if (rep_) {
      if (rep_.use_count() == 1) {
        for (std::int64_t i = 0; i < keep; ++i) fresh->p[i] = std::move(rep_->p[i]);
      } else {
        for (std::int64_t i = 0; i < keep; ++i) fresh->p[i] = rep_->p[i];
      }
    }
    rep_ = std::move(fresh);
  }

 private:
  struct Rep {
    std::int64_t n = 0;
    std::unique_ptr<E[]> p;
  };
  [[noreturn]] static void bounds_fault(std::int64_t i) {
    throw std::out_of_range("nested array index " + std::to_string(i) + " out of range");
  }
  std::shared_ptr<Rep> rep_;
};

// The nested array types, TKXDim1 (a vector of T) to TKXDim7.
template <class T> using TKXDim1 = KXArray<T>;
template <class T> using TKXDim2 = KXArray<TKXDim1<T>>;
template <class T> using TKXDim3 = KXArray<TKXDim2<T>>;
template <class T> using TKXDim4 = KXArray<TKXDim3<T>>;
template <class T> using TKXDim5 = KXArray<TKXDim4<T>>;
template <class T> using TKXDim6 = KXArray<TKXDim5<T>>;
template <class T> using TKXDim7 = KXArray<TKXDim6<T>>;
// The storage of a matrix record: the seven-level nest.
template <class T> using TKXRoot = TKXDim7<T>;

// Base of the generic sizing class; it has no members of its own.
class TKXGenArrays {};

// Sizing of all levels of a nested array in one call. The list has one entry
// per level, outermost first; fewer entries size only the outer levels, more
// entries than levels are refused with std::invalid_argument.
template <class A>
class TKXGenArrays_T : public TKXGenArrays {
  static_assert(is_kx_array<A>::value, "sizing works on nested arrays");

 public:
  // Entries are highest indices counted from 1: a level gets e + 1 entries,
  // entry 0 unused; e <= 0 empties that level. Entry 0 of an outer level is not
  // sized and keeps what it held.
  static void KXSetLengthB1(A& a, std::span<const std::int64_t> high) { b1(a, high); }
  static void KXSetLengthB1(A& a, std::initializer_list<std::int64_t> high) {
    b1(a, std::span<const std::int64_t>(high.begin(), high.size()));
  }
  // Entries are lengths: a level gets e entries (0..e-1); e < 0 raises
  // rtl::ERangeError.
  static void KXSetLengthB0DimLen(A& a, std::span<const std::int64_t> len) { b0(a, len); }
  static void KXSetLengthB0DimLen(A& a, std::initializer_list<std::int64_t> len) {
    b0(a, std::span<const std::int64_t>(len.begin(), len.size()));
  }
  // Entries are highest indices counted from 0: a level gets e + 1 entries;
  // -1 empties it, below -1 raises rtl::ERangeError.
  static void KXSetLengthB0HighDim(A& a, std::span<const std::int64_t> high) {
    if (high.empty()) {
      a.Clear();
      return;
    }
    std::int64_t lens[8];
    check_count(high.size());
    for (std::size_t i = 0; i < high.size(); ++i) lens[i] = high[i] + 1;
    b0(a, std::span<const std::int64_t>(lens, high.size()));
  }
  static void KXSetLengthB0HighDim(A& a, std::initializer_list<std::int64_t> high) {
    KXSetLengthB0HighDim(a, std::span<const std::int64_t>(high.begin(), high.size()));
  }

 private:
  static void check_count(std::size_t k) {
    if (k > static_cast<std::size_t>(kx_levels<A>::value))
      throw std::invalid_argument("more sizes than array levels");
  }

  template <class X>
  static void b1(X& a, std::span<const std::int64_t> h) {
    if constexpr (is_kx_array<X>::value) {
      if (h.empty()) {
        a.Clear();
        return;
      }
      if (h.size() > static_cast<std::size_t>(kx_levels<X>::value))
        throw std::invalid_argument("more sizes than array levels");
      if (h[0] <= 0) {
        a.Clear();
        return;
      }
      if (h[0] == std::numeric_limits<std::int64_t>::max()) throw rtl::ERangeError("Range check error");
      a.SetLength(h[0] + 1);
      if constexpr (is_kx_array<typename X::value_type>::value) {
        if (h.size() > 1) {
          std::int64_t i = 1;
          try {
            for (; i <= h[0]; ++i) b1(a[i], h.subspan(1));
          } catch (...) {
            a.Clear();  // the level and everything sized below it go
            throw;
          }
        }
      }
    }
  }

  template <class X>
  static void b0(X& a, std::span<const std::int64_t> e) {
    if constexpr (is_kx_array<X>::value) {
      if (e.empty()) {
        a.Clear();
        return;
      }
      if (e.size() > static_cast<std::size_t>(kx_levels<X>::value))
        throw std::invalid_argument("more sizes than array levels");
      if (e[0] < 0) throw rtl::ERangeError("Range check error");
      if (e[0] == 0) {
        a.Clear();
        return;
      }
      a.SetLength(e[0]);
      if constexpr (is_kx_array<typename X::value_type>::value) {
        if (e.size() > 1) {
          try {
            for (std::int64_t i = 0; i < e[0]; ++i) b0(a[i], e.subspan(1));
          } catch (...) {
            a.Clear();
            throw;
          }
        }
      }
    }
  }
};

// The sizing class through which the subsystem sizes its arrays.
template <class A>
class TKXArrays : public TKXGenArrays_T<A> {};

}  // namespace kxdyndim
