/*
 * Builds and steps the walk over an array section, and turns chains of subsets into the maps and
 * starts such a walk takes. indexer_init computes strides, links one entry per dimension to the
 * next slower one and sets the first position; the stepping itself then only adds stored
 * differences. A walk changes just the position, the end flag and the entries' pos, so
 * indexer_restart can restore it cheaply. The results of process_mapping fit the maps and offset
 * arguments of indexer_init.
 */
#include "solver/har/indexing_types.h"

#include <limits>
#include <string>

#include "solver/base/termination.h"

namespace indexing_types {

namespace {

constexpr std::int64_t kIndexingTypesMax64 = std::numeric_limits<std::int64_t>::max();

// a * b for non-negative a and b, or -1 when it does not fit.
std::int64_t checked_product(std::int64_t a, std::int64_t b) {
  if (a == 0 || b == 0) return 0;
  // Dividing first avoids the overflow itself. With b = 2 the limit is 4611686018427387903: that
  // value still fits when doubled, one more does not.
  if (a > kIndexingTypesMax64 / b) return -1;
  return a * b;
}

void too_large(std::string_view what) {
  termination::error_stop("indexer_init", std::string("E-Array section too large: ") + std::string(what),
                          termination::kError);
}

// Run when the last holder lets go. The pointers inside the entries refer to the record itself and
// own nothing.
void indexing_types_destroy(indexer_record* p) { delete p; }

}  // namespace

// Gives 1 for no dimensions, like nitertot. The order of the entries does not matter to the
// product.
std::int64_t indexer_record::section_size() const {
  std::int64_t n = 1;
  for (std::int32_t k = 1; k <= ndim; ++k) n *= entry(k).dim_size;
  return n;
}

void indexer_init(indexer& d, std::span<const std::int32_t> dims, std::span<const std::int32_t> offset,
                  std::span<const std::int32_t> ntodo, std::optional<std::span<const mappings>> maps_in,
                  std::optional<std::span<const std::int32_t>> loop_order_in, std::optional<std::int32_t> vec_offset) {
  const auto ndim = static_cast<std::int32_t>(dims.size());
  // A record without entries, as left by a size refusal below, does not count as initialised and
  // is filled again.
  if (d && !d->inds.empty()) {
    termination::error_stop("indexer_init", "E-Indexer already initialised", termination::kInternalError);
    return;
  }
  if (offset.size() < dims.size() || ntodo.size() < dims.size() ||
      (loop_order_in && loop_order_in->size() < dims.size())) {
    termination::error_stop("indexer_init", "E-Fewer starts or counts than dimensions", termination::kInternalError);
    return;
  }
  if (!d) d.ptr = new indexer_record;
  indexer_record& ix = *d;

  auto order = [&](std::int32_t k) { return loop_order_in ? (*loop_order_in)[static_cast<std::size_t>(k - 1)] : k; };
  // Null means "walk plainly": no maps given, a list too short for dimension q, or an empty map.
  auto map_of = [&](std::int32_t q) -> const std::vector<std::int64_t>* {
    if (!maps_in || static_cast<std::size_t>(q) > maps_in->size()) return nullptr;
    const auto& m = (*maps_in)[static_cast<std::size_t>(q - 1)].map;
    return m.empty() ? nullptr : &m;
  };

  ix.ndim = ndim;
  ix.end_flag = false;
  ix.dims.assign(dims.begin(), dims.end());
  ix.nitertot = 1;
  for (std::int32_t q = 1; q <= ndim; ++q) {
    std::int64_t count = ntodo[static_cast<std::size_t>(q - 1)];
    // The length of a map wins over ntodo, so for a mapped dimension ntodo is not used at all.
    if (const auto* m = map_of(q)) count = static_cast<std::int64_t>(m->size());
    if (count < 0) count = 0;
    ix.nitertot = checked_product(ix.nitertot, count);
    if (ix.nitertot < 0) return too_large("element count");
  }

  // Strides of the whole array, not of the section: extents 2, 3, 2 give 1, 2, 6. The last extent
  // does not enter.
  ix.increments.assign(static_cast<std::size_t>(ndim), 1);
  for (std::int32_t k = 2; k <= ndim; ++k) {
    std::int64_t inc = checked_product(ix.increments[static_cast<std::size_t>(k - 2)],
                                       std::max<std::int64_t>(ix.dims[static_cast<std::size_t>(k - 2)], 0));
    if (inc < 0) return too_large("array extents");
    ix.increments[static_cast<std::size_t>(k - 1)] = inc;
  }

  // Sized once, before any address is taken; growing the vector later would move the entries and
  // leave every parent pointer dangling.
  ix.inds.assign(static_cast<std::size_t>(ndim) + 1, index_sub{});
  for (std::int32_t k = 1; k <= ndim + 1; ++k) {
    index_sub& e = ix.entry(k);
    e.offset = &ix.offset;
    e.at_end = &ix.end_flag;
    if (k <= ndim) e.parent = &ix.entry(k + 1);
  }
  // Reached when the slowest dimension carries. Without dimensions it is entry 1, so the first
  // step already ends the walk.
  ix.entry(ndim + 1).op = step_op::finalize;
  ix.offset = 1;

  // Stays true while the dimensions come in natural order, unmapped and in full extent; the first
  // that fails ends the run for all later ones. For extents 3, 4 and counts 3, 2 that gives
  // nmemcontdim 1 and runs of 3.
  bool contiguous = true;
  ix.nmemcontdim = 0;
  ix.nmemcontel = 1;
  for (std::int32_t k = 1; k <= ndim; ++k) {
    const std::int32_t q = order(k);
    if (q < 1 || q > ndim) {
      termination::error_stop("indexer_init", "E-Loop order names no dimension", termination::kInternalError);
      return;
    }
    index_sub& e = ix.entry(k);
    // The walk already stands on element 1, so the next step goes to 2.
    e.pos = 2;
    e.increment = ix.increments[static_cast<std::size_t>(q - 1)];
    if (const auto* m = map_of(q)) {
      const auto n = static_cast<std::int64_t>(m->size());
      e.dim_size = n;
      // Map 3, 1 with stride 1 gives steps 0, -2 and a start at 3. Entry 0 is 0 because a reset
      // lands on the first mapped element itself.
      e.it_map.assign(static_cast<std::size_t>(n), 0);
      for (std::int64_t j = 1; j < n; ++j)
        e.it_map[static_cast<std::size_t>(j)] =
            ((*m)[static_cast<std::size_t>(j)] - (*m)[static_cast<std::size_t>(j - 1)]) * e.increment;
      // Last minus first, here 1 - 3 = -2, so subtracting it on a reset moves the position forward
      // from 1 to 3.
      e.full_decrement = ((*m)[static_cast<std::size_t>(n - 1)] - (*m)[0]) * e.increment;
      ix.offset += ((*m)[0] - 1) * e.increment;
      e.op = step_op::increment_map;
      contiguous = false;
    } else {
      const std::int64_t cnt = ntodo[static_cast<std::size_t>(q - 1)];
      contiguous = contiguous && k == q;
      if (contiguous) {
        if (cnt == ix.dims[static_cast<std::size_t>(q - 1)]) {
          ++ix.nmemcontdim;
          ix.nmemcontel *= cnt;
        } else {
          contiguous = false;
        }
      }
      e.dim_size = cnt;
      // A full count of strides, one more than the walk has moved: the reset lands one stride
      // before the first element and the step that caused it adds that stride.
      e.full_decrement = cnt * e.increment;
      // Starting at column 2 of a 3 x 4 array adds (2 - 1) * 3, so the position is 4.
      ix.offset += (static_cast<std::int64_t>(offset[static_cast<std::size_t>(q - 1)]) - 1) * e.increment;
      e.op = step_op::increment;
    }
    e.resets = true;
  }
  if (vec_offset) ix.offset += static_cast<std::int64_t>(*vec_offset) - 1;
  ix.initial_offset = ix.offset;
  // An empty section begins at its end, so a loop that tests the flag first makes no visit.
  if (ix.nitertot == 0) ix.end_flag = true;
}

void indexer_restart(indexer& d) {
  indexer_record& ix = *d;
  ix.offset = ix.initial_offset;
  // An empty section must stay ended; clearing the flag outright would give it one visit.
  ix.end_flag = ix.nitertot == 0;
  for (std::int32_t k = 1; k <= ix.ndim; ++k) ix.entry(k).pos = 2;
}

void indexer_retain(indexer& d_out, const indexer& d_in) { har_handles::retain(d_out, d_in, indexer_release); }

void indexer_release(indexer& d) { har_handles::release(d, indexing_types_destroy); }

void process_mapping(std::int32_t acdim, std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios, std::span<const std::int64_t> stposarray,
                     std::span<const std::int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::vector<std::int64_t>& offset) {
  constexpr std::string_view kRname = "process_mapping";
  auto bad = [&](std::string_view what) {
    termination::error_stop(kRname, std::string("E-Subset mapping ") + std::string(what), termination::kInternalError);
  };
  const auto n = static_cast<std::size_t>(std::max(acdim, 0));
  if (nssmap.size() < n || stposarray.size() < n || numtousearray.size() < n) return bad("shorter than its dimensions");
  // The start of a mapped dimension is passed on too, but indexer_init takes the first position
  // from the map instead.
  offset.assign(stposarray.begin(), stposarray.begin() + static_cast<std::ptrdiff_t>(n));
  mapping.assign(n, mappings{});
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t len = nssmap[i];
    // Widened before the sign change, since the lowest 32-bit value has no positive counterpart.
    const std::size_t steps = static_cast<std::size_t>(len < 0 ? -static_cast<std::int64_t>(len) : len);
    // m never exceeds the list's size, so the unsigned subtraction cannot wrap.
    if (steps > ssdecn.size() - m) return bad("chain runs past its subset list");
    auto chain = ssdecn.subspan(m, steps);
    if (len > 0) {
      const std::int64_t cnt = numtousearray[i];
      auto& map = mapping[i].map;
      if (cnt > 0) map.resize(static_cast<std::size_t>(cnt));
      for (std::int64_t l = stposarray[i]; l <= stposarray[i] + cnt - 1; ++l) {
        std::int64_t p = l;
        // Each subset turns p into a position in its parent. With ssmp 2, 4, 5, 3, 1 and subsets
        // starting at 1 and 4, the chain 2, 1 takes position 1 to 3 and then to 5.
        for (std::int32_t s : chain) {
          if (s < 1 || static_cast<std::size_t>(s) > ssmpst.size()) return bad("names no subset");
          const std::int64_t at = ssmpst[static_cast<std::size_t>(s - 1)] + p - 1;
          if (at < 1 || static_cast<std::uint64_t>(at) > ssmp.size()) return bad("position outside its subset");
          p = ssmp[static_cast<std::size_t>(at - 1)];
        }
        map[static_cast<std::size_t>(l - stposarray[i])] = p;
      }
    } else if (len < 0) {
      // No map is needed here: the offsets add up on the start, so a start of 1 and an offset of 6
      // give 7.
      for (std::int32_t s : chain) {
        if (s < 1 || static_cast<std::size_t>(s) > ssios.size()) return bad("names no subset");
        offset[i] += ssios[static_cast<std::size_t>(s - 1)];
      }
    }
    // The chains lie end to end in ssdecn; a length of 0 uses up none of it.
    m += steps;
  }
}

}  // namespace indexing_types
