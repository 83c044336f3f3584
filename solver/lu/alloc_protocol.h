// The one allocation protocol of the solver's tables and work arrays.
//
// A table is a group of parallel one-dimensional arrays indexed 1 to the
// table's capacity; the capacity variable always equals their extent. Tables
// are created, grown and freed only through routines that follow these
// rules, and every failure ends the run through the error stop:
//
//   allocation refused or memory exhausted   code 24200, status 5014
//   freeing an array that is not allocated   code 24300, status 1
//   an action code the routine does not know "E-Unexpected ACTION", 15300
//
// Action codes are compared as blank-padded texts, case-sensitive: "p"
// allocate (the arrays must not be allocated yet), "d" resize (a keeping
// resize keeps entries 1 to the old capacity), "dnc" resize without keeping,
// "e" allocate afresh with a margin (nonzero arrays only), "?" allocate only
// when missing or smaller (work arrays only).
//
//   rt::farray<std::int32_t, 1> rows;  rt::farray<float, 1> vals;
//   std::int32_t mmn = 0;
//   alloc_protocol::keeping_resize("NBALXX", "p", 100, 50, mmn, errmes, rows, vals);
//   alloc_protocol::keeping_resize("NBALXX", "d", 201, 101, mmn, errmes, rows, vals);
//
// Tests make allocations fail through `state.refuse`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string_view>
#include <tuple>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace alloc_protocol {

enum class action { p, d, dnc, e, query, unknown };

// The code of `text`: trailing blanks are ignored, letter case is not.
action parse_action(std::string_view text);

// Test seam: when set and answering true for a request of `bytes`, the
// allocation fails as if memory were exhausted.
struct State {
  std::function<bool(std::int64_t bytes)> refuse;
};
inline State state;

// Whether an allocation of `bytes` may be attempted (the seam says no).
bool refused(std::int64_t bytes);

// Gets room for n elements of T by `get(n)` (n < 0 counts as 0) unless the
// byte count is past the 8-byte range or the seam refuses it; false when
// the memory cannot be had.
template <class T, class Get>
[[nodiscard]] bool try_room(std::int64_t n, Get get) {
  n = std::max<std::int64_t>(n, 0);
  if (n > std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(sizeof(T))) return false;
  if (refused(n * static_cast<std::int64_t>(sizeof(T)))) return false;
  try {
    get(n);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Allocates `a` with extent n (n < 0 counts as 0). False when `a` is
// already allocated or the memory cannot be had; `a` is then unchanged.
template <class T>
[[nodiscard]] bool try_allocate(rt::farray<T, 1>& a, std::int64_t n) {
  if (a.allocated()) return false;
  return try_room<T>(n, [&a](std::int64_t m) { a.allocate(m); });
}

// Resizes `a` (remappable storage) to extent n keeping its first elements,
// the added ones zero. False when the memory cannot be had (the seam is
// asked about the n elements' bytes, as for an allocation); `a` is then
// unchanged.
template <class T>
[[nodiscard]] bool try_resize_keep(rt::farray<T, 1>& a, std::int64_t n) {
  return try_room<T>(n, [&a](std::int64_t m) { a.resize_keep(m); });
}

template <class A>
struct element_type;
template <class T>
struct element_type<rt::farray<T, 1>> {
  using type = T;
};
template <class A>
using element_of = typename element_type<A>::type;

// The stops of the protocol, with `routine` as the caller's name.
[[noreturn]] void allocation_failed(std::string_view routine, rt::text_ref errmes);
[[noreturn]] void deallocation_failed(std::string_view routine, rt::text_ref errmes);
[[noreturn]] void unexpected_action(std::string_view routine);

// The action of an allocator that makes its arrays afresh and takes only
// "p" and "d": true for "d" (free the arrays first), false for "p"; any
// other code stops with "E-Unexpected ACTION".
bool frees_first(std::string_view routine, std::string_view code);

template <class T>
void allocate_or_stop(std::string_view routine, rt::farray<T, 1>& a, std::int64_t n, rt::text_ref errmes) {
  if (!try_allocate(a, n)) allocation_failed(routine, errmes);
}
template <class T>
void free_or_stop(std::string_view routine, rt::farray<T, 1>& a, rt::text_ref errmes) {
  if (!a.allocated()) deallocation_failed(routine, errmes);
  a.deallocate();
}

// Plain allocator: capacity := n1, then every array in order; the first
// failure stops (the arrays before it stay allocated).
template <class... A>
void plain_allocate(std::string_view routine, std::int32_t n1, std::int32_t& capacity, rt::text_ref errmes,
                    A&... arrays) {
  capacity = n1;
  (allocate_or_stop(routine, arrays, capacity, errmes), ...);
}

// Keeping resize ("p", "d", "dnc"). With "d" entries 1 to the old capacity
// are kept (a smaller new capacity keeps what fits). When the arrays cannot
// all be had at `desval`, "d" and "dnc" fall back to `minval`; "p" stops.
// `grow_only`: "d"/"dnc" with desval not above the capacity change nothing.
template <class... A>
void keeping_resize_ex(std::string_view routine, std::string_view code, std::int32_t desval, std::int32_t minval,
                       std::int32_t& capacity, rt::text_ref errmes, bool grow_only, A&... arrays) {
  const action act = parse_action(code);
  if (grow_only && act != action::p && desval <= capacity) return;
  if (act != action::p && act != action::d && act != action::dnc) unexpected_action(routine);
  const std::int32_t old = capacity;
  std::tuple<std::vector<element_of<A>>...> saved;
  if (act == action::d && old > 0) {
    try {
      std::apply([&](auto&... s) { ((s.assign(arrays.data(), arrays.data() + std::min<std::int64_t>(old, arrays.size()))), ...); },
                 saved);
    } catch (const std::bad_alloc&) {
      allocation_failed(routine, errmes);
    }
  }
  if (act != action::p) (free_or_stop(routine, arrays, errmes), ...);
  capacity = desval;
  bool ok = true;
  ((ok = ok && try_allocate(arrays, capacity)), ...);
  if (!ok) {
    if (act == action::p) allocation_failed(routine, errmes);
    ((arrays.allocated() ? arrays.deallocate() : void()), ...);
    capacity = minval;
    (allocate_or_stop(routine, arrays, capacity, errmes), ...);
  }
  if (act == action::d && old > 0) {
    std::apply(
        [&](auto&... s) {
          ((std::copy_n(s.begin(), std::min<std::int64_t>(static_cast<std::int64_t>(s.size()), arrays.size()),
                        arrays.data())),
           ...);
        },
        saved);
  }
}

template <class... A>
void keeping_resize(std::string_view routine, std::string_view code, std::int32_t desval, std::int32_t minval,
                    std::int32_t& capacity, rt::text_ref errmes, A&... arrays) {
  keeping_resize_ex(routine, code, desval, minval, capacity, errmes, false, arrays...);
}
// Reallocating resize: "d" frees first, any other code is "p"; then every
// array at desval; contents are never kept.
template <class... A>
void reallocating_resize(std::string_view routine, std::string_view code, std::int32_t desval,
                         std::int32_t& capacity, rt::text_ref errmes, A&... arrays) {
  if (parse_action(code) == action::d) (free_or_stop(routine, arrays, errmes), ...);
  capacity = desval;
  (allocate_or_stop(routine, arrays, capacity, errmes), ...);
}

// Pool allocator ("p", "d"): capacity := max(n1, 1), the pool filled with
// `empty`; "d" keeps the used part 1..top, "p" sets top to 0.
template <class T>
void pool_allocate(std::string_view routine, std::string_view code, std::int32_t n1, std::int32_t& capacity,
                   std::int32_t& top, const T& empty, rt::text_ref errmes, rt::farray<T, 1>& pool) {
  const action act = parse_action(code);
  std::vector<T> saved;
  if (act == action::d) {
    try {
      saved.assign(pool.data(), pool.data() + std::clamp<std::int64_t>(top, 0, pool.size()));
    } catch (const std::bad_alloc&) {
      allocation_failed(routine, errmes);
    }
    free_or_stop(routine, pool, errmes);
  } else if (act != action::p) {
    unexpected_action(routine);
  }
  capacity = std::max(n1, 1);
  allocate_or_stop(routine, pool, capacity, errmes);
  pool.fill(empty);
  if (act == action::d) {
    std::copy_n(saved.begin(), std::min<std::int64_t>(static_cast<std::int64_t>(saved.size()), pool.size()),
                pool.data());
  } else {
    top = 0;
  }
}

}  // namespace alloc_protocol
