// The model tables of a routine's state, filled from plain values.
#include "model/program/frame/model_tables.h"

#include <algorithm>

#include "solver/base/farray.h"
#include "solver/model/fvinc5b.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"

namespace frame::tables {

namespace {
namespace t = nbngcom1;

// Grows a 1-based table to hold at least n entries, keeping its values and
// giving new entries `fill`.
template <class T>
void grow(rt::farray<T, 1>& a, std::int64_t n, T fill) {
  // A table already long enough is left alone, so growing never shrinks or refills it. Otherwise
  // the new size is exactly n, with no spare room.
  if (a.allocated() && a.size() >= n) return;
  rt::farray<T, 1> b(n);
  b.fill(fill);
  for (std::int64_t k = 1; k <= a.size(); ++k) b(k) = a(k);
  a = std::move(b);
}
}  // namespace

// The counts must fall with their tables: set_size, subset and statement_flag raise them only by
// max, so a leftover count would outlive its table.
void reset() {
  t::ssz.deallocate();
  t::mmnst = t::numst = 0;
  t::ssmpst.deallocate();
  t::mmnss = t::numss = 0;
  fvinc6::ssmp.deallocate();
  fvinc6::dssmp = fvinc6::nssmp = 0;
  t::doig.deallocate();
  t::numig = t::mmnig = 0;
  t::smnd.deallocate();
  t::ncp.deallocate();
  t::colbf.deallocate();
  t::rowbf.deallocate();
  t::ceqrinfo.deallocate();
  fvinc5b::reset_state();
}

// Replaces the whole set table, where set_size extends it. Sizes {3, 2} with capacity 5 give
// entries 3, 2, 0, 0, 0, mmnst 5 and numst 2. The floor of 1 keeps the table allocated for an
// empty list.
void sets(std::span<const std::int32_t> sizes, std::int32_t capacity) {
  const auto n = static_cast<std::int32_t>(sizes.size());
  const std::int32_t cap = std::max({n, capacity, 1});
  t::ssz.allocate(cap);
  t::ssz.fill(0);
  for (std::int32_t s = 1; s <= n; ++s) t::ssz(s) = sizes[static_cast<std::size_t>(s - 1)];
  t::mmnst = cap;
  t::numst = n;
}

void set_size(std::int32_t setno, std::int32_t size) {
  grow<std::int32_t>(t::ssz, setno, 0);
  t::mmnst = std::max<std::int32_t>(t::mmnst, static_cast<std::int32_t>(t::ssz.size()));
  t::numst = std::max(t::numst, setno);
  t::ssz(setno) = size;
}

void subset(std::int32_t ssno, std::span<const std::int64_t> positions) {
  // The start table is kept one entry longer than the highest subset number, which is why mmnss is
  // its size less one.
  grow<std::int64_t>(t::ssmpst, ssno + 1, 0);
  t::mmnss = std::max<std::int32_t>(t::mmnss, static_cast<std::int32_t>(t::ssmpst.size()) - 1);
  t::numss = std::max(t::numss, ssno);
  // Starts are 1-based and follow the last position stored: after a first subset of two positions,
  // nssmp is 2 and the next one starts at 3. Giving a subset again appends a new map and moves its
  // start there.
  const std::int64_t start = fvinc6::nssmp + 1;
  const std::int64_t need = fvinc6::nssmp + static_cast<std::int64_t>(positions.size());
  grow<std::int64_t>(fvinc6::ssmp, std::max<std::int64_t>(need, 1), 0);
  fvinc6::dssmp = fvinc6::ssmp.size();
  for (std::size_t k = 0; k < positions.size(); ++k) fvinc6::ssmp(start + static_cast<std::int64_t>(k)) = positions[k];
  fvinc6::nssmp = need;
  t::ssmpst(ssno) = start;
}

void statement_flag(std::int32_t igno, char flag) {
  grow<char>(t::doig, igno, 'y');
  t::numig = t::mmnig = std::max<std::int32_t>(t::mmnig, static_cast<std::int32_t>(t::doig.size()));
  t::doig(igno) = flag;
}

void variable_flag(std::int32_t vcno, char flag) {
  grow<char>(t::smnd, vcno, 'y');
  t::smnd(vcno) = flag;
}

void equation(std::int32_t eqno, std::int32_t rows_before) {
  grow<std::int32_t>(t::rowbf, eqno, 0);
  t::rowbf(eqno) = rows_before;
}

void variable(std::int32_t vcno, std::int32_t columns_before, std::int32_t components) {
  grow<std::int32_t>(t::colbf, vcno, 0);
  grow<std::int32_t>(t::ncp, vcno, 0);
  // Only makes room for the do flag; one set earlier by variable_flag keeps its value.
  grow<char>(t::smnd, vcno, 'y');
  t::colbf(vcno) = columns_before;
  t::ncp(vcno) = components;
}

void counts(std::int32_t equations, std::int32_t variables) {
  t::ceqrinfo.allocate(std::max(equations, 1), std::max(variables, 1));
}

void entry_list(std::int32_t mco) {
  fvinc5b::reset_state();
  // Must follow the reset, which clears this module's state.
  fvinc5b::mco = mco;
  for (auto* a : {&fvinc5b::lrw, &fvinc5b::adr, &fvinc5b::icn}) a->allocate(std::max(mco, 1));
  fvinc5b::ent.allocate(std::max(mco, 1));
}

}  // namespace frame::tables
