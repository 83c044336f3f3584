// Building blocks of the model tables' allocators: making and freeing the
// columns of one table in its fixed order, one- and two-dimensional alike,
// and bringing a column that already exists to a table's new capacity.
//
//   namespace c = nbngcom1::columns;
//   c::make_all("NGALRD", mmnrd, errmes, rdcsn, c::wide(rdarg, 7), rdlnm);
//   c::drop_all("NBNGALRD", errmes, rdcsn, c::wide(rdarg, 7), rdlnm);
//   c::follow("NBALST", ssz, mmnst, std::int32_t{-1}, errmes);  // grows with its table
//
// Every allocation goes through the protocol's failure seam and stops as
// the protocol does (24200 status 5014, 24300 status 1).
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/lu/alloc_protocol.h"

namespace nbngcom1::columns {

// A column with a second dimension of fixed extent (the seven argument slots
// of an entry, the nine versions of a file).
template <class T>
struct wide_ref {
  rt::farray<T, 2>& a;
  std::int64_t k;
};
template <class T>
wide_ref<T> wide(rt::farray<T, 2>& a, std::int64_t k) {
  return {a, k};
}

// A column whose extent is the capacity plus a few entries (a start list
// with one entry past the end).
template <class T>
struct plus_ref {
  rt::farray<T, 1>& a;
  std::int64_t extra;
};
template <class T>
plus_ref<T> plus(rt::farray<T, 1>& a, std::int64_t extra) {
  return {a, extra};
}

template <class T, int R, class... B>
[[nodiscard]] bool try_shape(rt::farray<T, R>& a, B... dims) {
  if (a.allocated()) return false;
  std::int64_t n = 1;
  ((n *= std::max<std::int64_t>(dims, 0)), ...);
  if (alloc_protocol::refused(n * static_cast<std::int64_t>(sizeof(T)))) return false;
  try {
    a.allocate(std::max<std::int64_t>(dims, 0)...);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

template <class T>
bool try_make(rt::farray<T, 1>& a, std::int64_t n) {
  return try_shape(a, n);
}
template <class T>
bool try_make(const plus_ref<T>& c, std::int64_t n) {
  return try_shape(c.a, n + c.extra);
}
template <class T>
bool try_make(const wide_ref<T>& c, std::int64_t n) {
  return try_shape(c.a, n, c.k);
}

template <class T>
bool is_made(const rt::farray<T, 1>& a) {
  return a.allocated();
}
template <class C>
bool is_made(const C& c) {
  return c.a.allocated();
}
template <class T>
void unmake(rt::farray<T, 1>& a) {
  a.deallocate();
}
template <class C>
void unmake(const C& c) {
  c.a.deallocate();
}

// Allocates every column at `n` entries, in order; the first failure stops
// (the columns made before it stay made).
template <class... C>
void make_all(std::string_view routine, std::int64_t n, rt::text_ref errmes, C&&... cols) {
  ((try_make(cols, n) ? void() : alloc_protocol::allocation_failed(routine, errmes)), ...);
}

// Like make_all, but reports failure instead of stopping; the columns this
// call did make are given back.
template <class... C>
[[nodiscard]] bool try_make_all(std::int64_t n, C&&... cols) {
  bool ok = true;
  ((ok = ok && try_make(cols, n)), ...);
  if (!ok) ((is_made(cols) ? unmake(cols) : void()), ...);
  return ok;
}

// Frees every column, in order; one that is not allocated stops (24300).
template <class... C>
void drop_all(std::string_view routine, rt::text_ref errmes, C&&... cols) {
  ((is_made(cols) ? unmake(cols) : alloc_protocol::deallocation_failed(routine, errmes)), ...);
}

// Brings an allocated column to `n` entries (plus its extra ones), keeping
// entries 1 to the smaller extent; the new entries get `fill`. A column that
// is not allocated is left alone: the table never made it in this run.
template <class T>
void follow(std::string_view routine, rt::farray<T, 1>& a, std::int64_t n, const T& fill, rt::text_ref errmes,
            std::int64_t extra = 0) {
  if (!a.allocated() || a.size() == n + extra) return;
  rt::farray<T, 1> b;
  if (!try_shape(b, n + extra)) alloc_protocol::allocation_failed(routine, errmes);
  const std::int64_t keep = std::min(a.size(), b.size());
  std::move(a.data(), a.data() + keep, b.data());
  std::fill(b.data() + keep, b.data() + b.size(), fill);
  a = std::move(b);
}
template <class T>
void follow(std::string_view routine, const wide_ref<T>& c, std::int64_t n, const T& fill, rt::text_ref errmes) {
  if (!c.a.allocated() || c.a.extent(1) == n) return;
  rt::farray<T, 2> b;
  if (!try_shape(b, n, c.k)) alloc_protocol::allocation_failed(routine, errmes);
  const std::int64_t keep = std::min(c.a.extent(1), n);
  const std::int64_t slots = std::min(c.a.extent(2), c.k);
  for (std::int64_t k = 1; k <= c.k; ++k) {
    for (std::int64_t i = 1; i <= n; ++i) b(i, k) = (i <= keep && k <= slots) ? std::move(c.a(i, k)) : fill;
  }
  c.a = std::move(b);
}

// Remakes every allocated column afresh at `n` entries, contents not kept;
// a column that is not allocated is left alone.
template <class... C>
void renew_all(std::string_view routine, std::int64_t n, rt::text_ref errmes, C&&... cols) {
  ((is_made(cols) ? (unmake(cols), make_all(routine, n, errmes, cols)) : void()), ...);
}

// Sets entries from..to of a column to `v` (nothing when from > to).
template <class T>
void fill_range(rt::farray<T, 1>& a, std::int64_t from, std::int64_t to, const T& v) {
  for (std::int64_t i = std::max<std::int64_t>(from, 1); i <= std::min(to, a.size()); ++i) a(i) = v;
}

}  // namespace nbngcom1::columns
