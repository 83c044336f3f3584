// The storage engine of a model program: it owns every coefficient array,
// update array (single and its 8-byte twin) and variable array of the model
// declared by a layout table, with its element type, rank, bounds, storage
// and allocated state. Everything else reaches the arrays by number: the
// statement blocks through the typed views below, the library through the
// storage callbacks, which point its holders (ngbas1) at the same storage.
// A view is never a copy: a write through it changes the stored array. A
// view stays valid until its array is released.
//
//   model_program::install_storage(layout);            // first thing in main
//   auto c4 = model_program::coefficient_view<float, 3>(4);   // c4(i, j, k)
//   auto u24 = model_program::update_view<float, 1>(24);
//   auto v2 = model_program::variable_view<float, 3>(2);
//
// Asking for another element type or rank than the layout's, or for a number
// without an array, is a defect of the program: it stops (15300, exit 4).
// An array that is not allocated gives an empty view without a target.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/program/storage/storage_layout.h"
#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace model_program {

// Fills the library's five storage callbacks (ngal1cv2, ngda1c, ngctp,
// ngutp, ngvtp) over this layout and makes every array unallocated. Called
// first thing by the main program, before any library call. A layout that
// is not sound stops (15300).
void install_storage(const layout& l);

namespace storage {

// The four families of arrays the engine holds.
enum class family : std::uint8_t { coefficient, update, update_twin, variable };

// Element kinds of stored arrays (update twins hold 8-byte reals).
enum class kind : std::uint8_t { r4, i4, r8 };

// One array: its shape's row in the layout, whether it holds storage, the
// upper bound of each dimension as it was read at allocation (an extent of 0
// or less gives an empty dimension), and the elements.
struct array {
  bool allocated = false;
  kind k = kind::r4;
  int rank = 0;
  std::array<std::int64_t, 7> upper{};
  std::vector<float> r;
  std::vector<double> d;
  std::vector<std::int32_t> i;

  std::int64_t size() const;
  void* data();
};

struct State {
  layout model;
  // Row of each number's shape in the layout (index number - 1), -1: none.
  std::vector<std::int32_t> cs_row, vc_row;
  std::vector<bool> updated;  // index csno - 1
  std::vector<array> c, u, ud, v;
  // Requests above this many bytes are refused as memory the system cannot
  // give (tests use it to reach the refusal without exhausting memory).
  std::int64_t refuse_above_bytes = std::numeric_limits<std::int64_t>::max();
  bool installed = false;
};
inline State state;
void reset_state();

// The largest element count an array may have.
inline constexpr std::int64_t max_elements = (std::int64_t{1} << 62) - 1;
// The status of every failed allocation.
inline constexpr std::int32_t alloc_failed = 5014;

// Numbers 1..family_size(f) belong to the family (variables: the layout's
// variables; the others: its coefficients).
std::int32_t family_size(family f);
// The shape of number n in family f, or nullptr when it has no array (and
// when n is outside the family's numbers).
const shape* shape_of(family f, std::int32_t n);
// The array of number n, or nullptr when it has none.
array* find(family f, std::int32_t n);

// Allocates the array of number n (which must have one) with extents from
// the set sizes `ssz` (set k at ssz(k)) and the fixed extents. Returns 0, or
// alloc_failed when the array holds storage already, when its element count
// passes max_elements or its byte size overflows, or when the request is
// refused; then the array is as it was. New elements are zero. A number
// without an array or a set outside `ssz` is a defect (15300, `routine`).
std::int32_t allocate(family f, std::int32_t n, rt::farray_view<std::int32_t, 1> ssz, std::string_view routine,
                      rt::text_ref errmes);
// Releases the storage of number n's array, if it holds any.
void release(family f, std::int32_t n);

// The sets a fixed extent of `s` stands for must have the built-in size
// where their size is known (0 or more): otherwise prints " %% Set <name>
// has <n> elements but this program was built for <k>." and stops (15500,
// `routine`) with "E-Set size differs from built-in extent". Returns false
// when that stop returned.
bool check_built_in(const shape& s, rt::farray_view<std::int32_t, 1> ssz, std::string_view routine,
                    rt::text_ref errmes);

// The array of number n in family f for a view of element kind `k` and rank
// `rank`; stops (15300) when the number has no such array.
array& viewed(family f, std::int32_t n, kind k, int rank);

template <class T>
constexpr kind kind_of() {
  if constexpr (std::is_same_v<T, float>) return kind::r4;
  else if constexpr (std::is_same_v<T, double>) return kind::r8;
  else {
    static_assert(std::is_same_v<T, std::int32_t>, "arrays hold float, double or std::int32_t");
    return kind::i4;
  }
}

template <class T, int R, std::size_t... D>
rt::farray_view<T, R> view_of(array& a, std::index_sequence<D...>) {
  if (!a.allocated) return {};
  return rt::farray_view<T, R>(static_cast<T*>(a.data()), a.upper[D]...);
}

template <class T, int R>
rt::farray_view<T, R> view(family f, std::int32_t n) {
  return view_of<T, R>(viewed(f, n, kind_of<T>(), R), std::make_index_sequence<R>{});
}

}  // namespace storage

// Typed views by number (see the top of this file).
template <class T, int R>
rt::farray_view<T, R> coefficient_view(std::int32_t csno) {
  return storage::view<T, R>(storage::family::coefficient, csno);
}
// T float: the update array; T double: its 8-byte twin.
template <class T, int R>
rt::farray_view<T, R> update_view(std::int32_t csno) {
  return storage::view<T, R>(std::is_same_v<T, double> ? storage::family::update_twin : storage::family::update,
                             csno);
}
template <class T, int R>
rt::farray_view<T, R> variable_view(std::int32_t vcno) {
  return storage::view<T, R>(storage::family::variable, vcno);
}

// Whether number n's array holds storage (false when it has none).
bool coefficient_allocated(std::int32_t csno);
bool update_allocated(std::int32_t csno);       // the single array
bool update_twin_allocated(std::int32_t csno);  // the 8-byte twin
bool variable_allocated(std::int32_t vcno);

}  // namespace model_program
