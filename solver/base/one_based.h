// A view of someone else's array numbered from 1, for loops written with
// 1-based subscripts (the sparse kernels, the sorts). It holds the address of
// element 1 and subtracts one on each access, so no address before the
// array is ever formed: a pointer one before an array is undefined even when
// nothing is read through it. The access compiles to the same load as a
// pointer shifted by one (the one becomes part of the address's constant).
//
//   rt::one_based<float> x(X);        // x[1] is X[0]
//   x[k] = 0;                         // X[k - 1]
//   x.from(k)                         // the view whose element 1 is x[k]
//   x.ptr(k)                          // the address of x[k], k up to n + 1
//   rt::one_based<const float> c = x; // a read-only view of the same array
//
// Builds with KX_BOUNDS_CHECK (on in the sanitizer build) refuse an element
// numbered below 1, the one place a view could still reach before its array
// (the view does not know the array's length).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <type_traits>

namespace rt {

template <class T>
class one_based {
 public:
  constexpr one_based() noexcept = default;
  // `first` is the address of element 1 (or null for no array).
  constexpr explicit one_based(T* first) noexcept : first_(first) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U (*)[], T (*)[]>>>
  constexpr one_based(one_based<U> other) noexcept : first_(other.data()) {}  // NOLINT: adds const

  template <class I>
  constexpr T& operator[](I i) const {
    static_assert(std::is_integral_v<I>, "an array element is numbered by an integer");
    check(i);
    // Widened before the one is taken off: the one becomes the address's
    // constant (-sizeof(T)), as with a pointer one before the array.
    return first_[static_cast<std::ptrdiff_t>(i) - 1];
  }
  // The address of element i (1 <= i <= n + 1): the 0-based array from there.
  template <class I>
  constexpr T* ptr(I i) const {
    check(i);
    return first_ + (static_cast<std::ptrdiff_t>(i) - 1);
  }
  // The view whose element 1 is element i (1 <= i <= n + 1).
  template <class I>
  constexpr one_based from(I i) const {
    check(i);
    return one_based(first_ + (static_cast<std::ptrdiff_t>(i) - 1));
  }
  constexpr T* data() const noexcept { return first_; }
  constexpr explicit operator bool() const noexcept { return first_ != nullptr; }

 private:
  template <class I>
  static constexpr void check([[maybe_unused]] I i) {
#ifdef KX_BOUNDS_CHECK
    if (i < 1) throw std::out_of_range("element before a one-based array");
#endif
  }

  T* first_ = nullptr;
};

}  // namespace rt
