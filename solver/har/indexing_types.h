// The iterator through which every transfer of header data walks an array.
//
// An `indexer` visits the elements of a section of an array of up to seven
// dimensions stored column-major (first index fastest) and gives at each
// step the 1-based linear position of the current element in the whole
// array. A section is described per dimension by a start and a count, or by
// an element map (a list of positions along that dimension). The indexer
// also knows how many leading dimensions the section covers completely
// (`nmemcontdim`), so a transfer can move runs of `nmemcontel` consecutive
// elements and step the iterator once per run:
//
//   indexing_types::indexer it;
//   std::int32_t dims[] = {3, 4}, start[] = {1, 2}, count[] = {3, 2};
//   indexing_types::indexer_init(it, dims, start, count);
//   indexing_types::index_sub& step = it->stepper();   // entry nmemcontdim + 1
//   while (!it->at_end()) {
//     use(it->position(), it->nmemcontel);             // runs at 4 and 7
//     step.do_increment();
//   }
//   indexing_types::indexer_restart(it);
//   indexing_types::indexer_release(it);
//
// Each stepping entry carries lazily: an entry that has moved onto its last
// element carries into its parent only at its next step, and the resets on
// the way back leave the position on the section's first element once the
// end entry has set `at_end`.
//
// Indexers are reference counted (init, retain, release as for the other
// objects of the Header Array layer); the walk position lives in the
// indexer, so holders that share one walk it one after the other.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "solver/har/counted_handle.h"

namespace indexing_types {

// The step operation of a stepping entry.
enum class step_op : std::int8_t { none, increment, increment_map, finalize };

// One stepping entry: one dimension in visiting order, or the end entry.
struct index_sub {
  std::int64_t* offset = nullptr;    // the indexer's current-position cell
  std::int64_t increment = 0;        // linear stride of the stepped dimension
  std::int64_t full_decrement = 0;   // how far a reset moves the position back
  std::vector<std::int64_t> it_map;  // mapped dimension: it_map[j-1] = (map(j) - map(j-1)) * increment, it_map[0] = 0
  std::int64_t pos = 0;              // index of the element the next step moves to (2 at the first element)
  std::int64_t dim_size = 0;         // elements of the section along this dimension
  bool* at_end = nullptr;            // the indexer's end flag
  index_sub* parent = nullptr;       // entry of the next slower dimension (the end entry for the slowest)
  step_op op = step_op::none;
  bool resets = false;               // every entry but the end entry resets

  // Moves the walk one element (or one run, on the stepping entry) on,
  // carrying into the parent first when this entry has passed its last element.
  void do_increment() {
    switch (op) {
      case step_op::finalize:
        *at_end = true;
        return;
      case step_op::increment:
        if (pos > dim_size) carry();
        *offset += increment;
        ++pos;
        return;
      case step_op::increment_map:
        if (pos > dim_size) carry();
        *offset += it_map[static_cast<std::size_t>(pos - 1)];
        ++pos;
        return;
      case step_op::none:
        return;
    }
  }
  // Back one stride before the first element (plain) or onto map(1) (mapped).
  void do_reset() {
    if (!resets) return;
    *offset -= full_decrement;
    pos = 1;
  }

 private:
  void carry() {
    parent->do_increment();
    do_reset();
  }
};

// The element map of one dimension: 1-based positions along it; empty for
// a dimension that is not mapped.
struct mappings {
  std::vector<std::int64_t> map;
};

struct indexer_record {
  std::int32_t ref_count = 1;
  std::int32_t ndim = 0;
  std::int64_t initial_offset = 1;  // linear position of the section's first element
  std::int32_t nmemcontdim = 0;     // leading dimensions covered completely, in natural order
  std::int64_t nmemcontel = 1;      // elements of one run
  std::int64_t nitertot = 0;        // elements of the section
  std::vector<std::int64_t> dims;   // extents of the whole array
  std::vector<index_sub> inds;      // entries 1..ndim+1 at [0..ndim]
  std::vector<std::int64_t> increments;
  std::int64_t offset = 1;          // the current position (the cell every entry refers to)
  bool end_flag = false;            // the end flag (the cell every entry refers to)

  indexer_record() = default;
  indexer_record(const indexer_record&) = delete;  // the entries point into this object
  indexer_record& operator=(const indexer_record&) = delete;

  // Entry k, 1-based.
  index_sub& entry(std::int32_t k) { return inds[static_cast<std::size_t>(k - 1)]; }
  const index_sub& entry(std::int32_t k) const { return inds[static_cast<std::size_t>(k - 1)]; }
  // The entry a run-by-run walk steps: entry nmemcontdim + 1.
  index_sub& stepper() { return entry(nmemcontdim + 1); }
  std::int64_t position() const { return offset; }
  bool at_end() const { return end_flag; }
  // Product of the section's counts along entries 1..ndim.
  std::int64_t section_size() const;
};
using indexer = har_handles::counted_handle<indexer_record>;

// indexer_init: builds the walk over the section of an array of extents
// `dims` that starts at `offset` with `ntodo` elements per dimension. A
// dimension whose map in `maps_in` has entries is walked through that map.
// `loop_order_in` gives, for each stepping entry, the dimension it steps
// (natural order when absent); `vec_offset` says that the array begins at
// element `vec_offset` of a longer vector. Creates the indexer when `d` is
// empty; `d` holding an initialised indexer is a program error (15300).
// A section whose element count overflows 8-byte integers is refused (15500).
void indexer_init(indexer& d, std::span<const std::int32_t> dims, std::span<const std::int32_t> offset,
                  std::span<const std::int32_t> ntodo,
                  std::optional<std::span<const mappings>> maps_in = std::nullopt,
                  std::optional<std::span<const std::int32_t>> loop_order_in = std::nullopt,
                  std::optional<std::int32_t> vec_offset = std::nullopt);

// Back to the first element of the section.
void indexer_restart(indexer& d);
// `d_out` becomes a further holder of `d_in`'s indexer (releasing what it held first).
void indexer_retain(indexer& d_out, const indexer& d_in);
// Drops one holder; frees the indexer at zero. `d` is empty afterwards.
void indexer_release(indexer& d);

// The element maps and starts of a copy from the subset chains of its
// dimensions: a dimension with a positive chain length is mapped through the
// chain's subsets (`ssmp` from `ssmpst`), one with a negative length starts
// later by the subsets' offsets `ssios`, one with 0 is plain. `mapping` and
// `offset` are replaced.
void process_mapping(std::int32_t acdim, std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios, std::span<const std::int64_t> stposarray,
                     std::span<const std::int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::vector<std::int64_t>& offset);

// Calls `visit(position, count)` for every run of the walk, then restarts.
template <class F>
void for_each_run(indexer& d, F&& visit) {
  indexer_record& ix = *d;
  index_sub& step = ix.stepper();
  const std::int64_t run = ix.nmemcontdim > 0 ? ix.nmemcontel : 1;
  while (!ix.end_flag) {
    visit(ix.offset, run);
    step.do_increment();
  }
  indexer_restart(d);
}

}  // namespace indexing_types
