// What a routine reads of the model's tables and storage: set sizes (a
// negative size counts as 0), subset maps, and its arrays by number, viewed
// with the extents of their sets (first index fastest).
//
//   const auto evfp = frame::coefficient<3>(9, {6, 5, 1});   // c00009 over S6 x S5 x S1
//   for (std::int64_t k = 1; k <= frame::size(6); ++k) vfp(frame::map(13, k), j, r) = evfp(k, j, r);
//
// The arrays come from the model program's storage engine, or, where an
// entry of `frame::arrays` is set (a test's own store), from that entry.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "model/program/frame/observer.h"
#include "model/program/storage/storage_engine.h"
#include "solver/base/farray.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"

namespace frame {

// Where a routine finds its arrays by number when not in the storage engine:
// the current values of a coefficient (binary32 or 4-byte integer), the
// values of a variable, the update array of an updated coefficient. An
// entry answers nullptr for an array that has no storage; an empty entry
// leaves the family to the storage engine.
struct array_table {
  float* (*coefficient)(std::int32_t csno) = nullptr;
  std::int32_t* (*int_coefficient)(std::int32_t csno) = nullptr;
  float* (*variable)(std::int32_t vcno) = nullptr;
  float* (*update)(std::int32_t csno) = nullptr;
};
inline array_table arrays;

// Stops the run naming the array that has no storage (a program defect).
[[noreturn]] void no_storage(char kind, std::int32_t number);
// Stops the run naming state a routine reads that was never set up (a
// program defect): `what` as the observer hears it, `message` the stop's.
[[noreturn]] void missing_state(std::string_view what, std::string_view message);
[[noreturn]] void no_subset_map(std::int32_t ssno);

// The elements of array `kind` ('c' binary32 coefficient, 'i' integer
// coefficient, 'v' variable, 'u' update array) number `number` in the
// model's storage engine; nullptr when it has no allocated array of that
// element type.
void* stored_array_looked_up(char kind, std::int32_t number);
// The same, with the usual case inline: every routine looks its arrays up
// on every call, and an allocated array that holds elements is found by
// its number with a few loads (an allocated array always has its number's
// shape, so nothing else needs asking). The rest (no storage engine, no
// such array, one over an empty set) goes the long way.
[[gnu::always_inline]] inline void* stored_array(char kind, std::int32_t number) {
  namespace st = model_program::storage;
  std::vector<st::array>& family = kind == 'v' ? st::state.v : kind == 'u' ? st::state.u : st::state.c;
  if (number >= 1 && static_cast<std::size_t>(number) <= family.size()) [[likely]] {
    st::array& a = family[static_cast<std::size_t>(number) - 1];
    if (a.allocated) [[likely]] {
      if (kind == 'i') {
        if (a.k == st::kind::i4 && !a.i.empty()) return a.i.data();
      } else if (a.k == st::kind::r4 && !a.r.empty()) {
        return a.r.data();
      }
    }
  }
  return stored_array_looked_up(kind, number);
}
[[gnu::always_inline]] inline float* real_array(float* (*entry)(std::int32_t), char kind, std::int32_t number) {
  return entry != nullptr ? entry(number) : static_cast<float*>(stored_array(kind, number));
}

// The size of set `setno` at this moment; a negative size counts as 0.
inline std::int64_t size(std::int32_t setno) {
  const std::int32_t s = nbngcom1::ssz(setno);
  return s > 0 ? s : 0;
}

// Position in its big set of element k of subset `ssno`. A subset whose
// map was never placed has no start (0).
inline std::int64_t map(std::int32_t ssno, std::int64_t k) {
  const auto& start = nbngcom1::ssmpst;
  if (ssno < 1 || ssno > start.size() || start(ssno) < 1) [[unlikely]] no_subset_map(ssno);
  return fvinc6::ssmp(start(ssno) + k - 1);
}

// A routine's view of one of its arrays: 1-based indices, first index
// fastest, extents from the set sizes at the call. Lighter than the
// library's general array view (lower bounds are always 1), so that a
// routine's element loops cost what plain loops cost. Builds with
// KX_BOUNDS_CHECK (the sanitizer build) check every index.
template <class T, int R>
class view {
  static_assert(R >= 1 && R <= 7, "arrays have one to seven dimensions");

 public:
  view() = default;
  view(T* data, const std::array<std::int64_t, R>& extents) : data_(data), ext_(extents) {
    size_ = 1;
    for (std::int64_t e : ext_) size_ *= e;
  }
  template <class... I>
  T& operator()(I... idx) const {
    static_assert(sizeof...(I) == R, "one index per dimension");
    const std::int64_t ix[R] = {static_cast<std::int64_t>(idx)...};
#ifdef KX_BOUNDS_CHECK
    for (int d = 0; d < R; ++d) {
      if (ix[d] < 1 || ix[d] > ext_[static_cast<std::size_t>(d)]) throw std::out_of_range("array index out of range");
    }
#endif
    std::int64_t off = ix[R - 1] - 1;
    for (int d = R - 2; d >= 0; --d) off = off * ext_[static_cast<std::size_t>(d)] + (ix[d] - 1);
    return data_[off];
  }
  T* data() const noexcept { return data_; }
  std::int64_t size() const noexcept { return size_; }
  std::int64_t extent(int d) const { return ext_.at(static_cast<std::size_t>(d - 1)); }

 private:
  T* data_ = nullptr;
  std::array<std::int64_t, R> ext_{};
  std::int64_t size_ = 0;
};

namespace detail {
// Tells the run's observer, if any, of a look-up (one pointer test).
template <std::size_t R>
[[gnu::always_inline]] inline void looked_up(char kind, std::int32_t number, const std::array<std::int32_t, R>& sets) {
  if (seam::current != nullptr) [[unlikely]] seam::current->array_looked_up(kind, number, sets);
}
// A dimension over set s (s > 0), or of the built-in extent -s.
inline std::int64_t extent(std::int32_t s) { return s > 0 ? size(s) : -static_cast<std::int64_t>(s); }
template <class T, int R>
[[gnu::always_inline]] inline view<T, R> view_over(T* data, const std::array<std::int32_t, R>& sets) {
  std::array<std::int64_t, R> e{};
  for (int d = 0; d < R; ++d) e[static_cast<std::size_t>(d)] = extent(sets[static_cast<std::size_t>(d)]);
  return view<T, R>(data, e);
}
}  // namespace detail

// Coefficient `csno` over the given sets, first index first (a negative
// entry is a built-in extent: -3 is a dimension of 3); a coefficient
// without arguments is `scalar_coefficient`.
template <int R>
[[gnu::always_inline]] inline view<float, R> coefficient(std::int32_t csno, const std::array<std::int32_t, R>& sets) {
  detail::looked_up('c', csno, sets);
  float* p = real_array(arrays.coefficient, 'c', csno);
  if (p == nullptr) [[unlikely]] no_storage('c', csno);
  return detail::view_over<float, R>(p, sets);
}
template <int R>
[[gnu::always_inline]] inline view<std::int32_t, R> int_coefficient(std::int32_t csno,
                                                                   const std::array<std::int32_t, R>& sets) {
  detail::looked_up('i', csno, sets);
  std::int32_t* p = arrays.int_coefficient != nullptr ? arrays.int_coefficient(csno)
                                                     : static_cast<std::int32_t*>(stored_array('i', csno));
  if (p == nullptr) [[unlikely]] no_storage('i', csno);
  return detail::view_over<std::int32_t, R>(p, sets);
}
template <int R>
[[gnu::always_inline]] inline view<float, R> variable(std::int32_t vcno, const std::array<std::int32_t, R>& sets) {
  detail::looked_up('v', vcno, sets);
  float* p = real_array(arrays.variable, 'v', vcno);
  if (p == nullptr) [[unlikely]] no_storage('v', vcno);
  return detail::view_over<float, R>(p, sets);
}
template <int R>
[[gnu::always_inline]] inline view<float, R> update_array(std::int32_t csno, const std::array<std::int32_t, R>& sets) {
  detail::looked_up('u', csno, sets);
  float* p = real_array(arrays.update, 'u', csno);
  if (p == nullptr) [[unlikely]] no_storage('u', csno);
  return detail::view_over<float, R>(p, sets);
}
// A coefficient without arguments: its one value.
[[gnu::always_inline]] inline float& scalar_coefficient(std::int32_t csno) {
  detail::looked_up('c', csno, std::array<std::int32_t, 0>{});
  float* p = real_array(arrays.coefficient, 'c', csno);
  if (p == nullptr) [[unlikely]] no_storage('c', csno);
  return *p;
}
[[gnu::always_inline]] inline float& scalar_variable(std::int32_t vcno) {
  detail::looked_up('v', vcno, std::array<std::int32_t, 0>{});
  float* p = real_array(arrays.variable, 'v', vcno);
  if (p == nullptr) [[unlikely]] no_storage('v', vcno);
  return *p;
}

}  // namespace frame
