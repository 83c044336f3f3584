// What a routine reads of the model's tables and storage: set sizes (a
// negative size counts as 0), subset maps, and its arrays by number, viewed
// with the extents of their sets (first index fastest).
//
//   const auto evfp = frame::coefficient<3>(9, {6, 5, 1});   // c00009 over S6 x S5 x S1
//   for (std::int64_t k = 1; k <= frame::size(6); ++k) vfp(frame::map(13, k), j, r) = evfp(k, j, r);
//
// The arrays come from the model program's storage through `array_table`,
// which the storage (or a test, or the routine runner) fills at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "solver/base/farray.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"

namespace frame {

// Where a routine finds its arrays by number: the current values of a
// coefficient (binary32 or 4-byte integer), the values of a variable, the
// update array of an updated coefficient. An entry answers nullptr for an
// array that has no storage.
struct array_table {
  float* (*coefficient)(std::int32_t csno) = nullptr;
  std::int32_t* (*int_coefficient)(std::int32_t csno) = nullptr;
  float* (*variable)(std::int32_t vcno) = nullptr;
  float* (*update)(std::int32_t csno) = nullptr;
};
inline array_table arrays;

// Stops the run naming the array that has no storage (a program defect).
[[noreturn]] void no_storage(char kind, std::int32_t number);

// The size of set `setno` at this moment; a negative size counts as 0.
inline std::int64_t size(std::int32_t setno) {
  const std::int32_t s = nbngcom1::ssz(setno);
  return s > 0 ? s : 0;
}

// Position in its big set of element k of subset `ssno`.
inline std::int64_t map(std::int32_t ssno, std::int64_t k) {
  return fvinc6::ssmp(nbngcom1::ssmpst(ssno) + k - 1);
}

namespace detail {
template <class T, int R>
rt::farray_view<T, R> view_over(T* data, const std::array<std::int32_t, R>& sets) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return rt::farray_view<T, R>(data, size(sets[I])...);
  }(std::make_index_sequence<R>{});
}
}  // namespace detail

// Coefficient `csno` over the given sets (a scalar: rank 1 over no set is
// written `scalar_coefficient`).
template <int R>
rt::farray_view<float, R> coefficient(std::int32_t csno, const std::array<std::int32_t, R>& sets) {
  float* p = arrays.coefficient ? arrays.coefficient(csno) : nullptr;
  if (p == nullptr) [[unlikely]] no_storage('c', csno);
  return detail::view_over<float, R>(p, sets);
}
template <int R>
rt::farray_view<std::int32_t, R> int_coefficient(std::int32_t csno, const std::array<std::int32_t, R>& sets) {
  std::int32_t* p = arrays.int_coefficient ? arrays.int_coefficient(csno) : nullptr;
  if (p == nullptr) [[unlikely]] no_storage('i', csno);
  return detail::view_over<std::int32_t, R>(p, sets);
}
template <int R>
rt::farray_view<float, R> variable(std::int32_t vcno, const std::array<std::int32_t, R>& sets) {
  float* p = arrays.variable ? arrays.variable(vcno) : nullptr;
  if (p == nullptr) [[unlikely]] no_storage('v', vcno);
  return detail::view_over<float, R>(p, sets);
}
template <int R>
rt::farray_view<float, R> update_array(std::int32_t csno, const std::array<std::int32_t, R>& sets) {
  float* p = arrays.update ? arrays.update(csno) : nullptr;
  if (p == nullptr) [[unlikely]] no_storage('u', csno);
  return detail::view_over<float, R>(p, sets);
}
// A coefficient without arguments: its one value.
inline float& scalar_coefficient(std::int32_t csno) {
  float* p = arrays.coefficient ? arrays.coefficient(csno) : nullptr;
  if (p == nullptr) [[unlikely]] no_storage('c', csno);
  return *p;
}
inline float& scalar_variable(std::int32_t vcno) {
  float* p = arrays.variable ? arrays.variable(vcno) : nullptr;
  if (p == nullptr) [[unlikely]] no_storage('v', vcno);
  return *p;
}

}  // namespace frame
