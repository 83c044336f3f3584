// The bucket rules shared by the solver's chained hash dictionaries: the
// bucket of a hash, adding at the head of a chain, removal, the doubling of a
// loaded table and its destruction. A dictionary type D has `hash_entries`
// (a shared bucket_table of its item type), `dict_size` and `dict_name`; its
// own namespace supplies `change_volume(D&, std::int32_t)`. Deleting an item
// releases whatever the item holds (its destructor).
#pragma once

#include <cstdint>
#include <memory>

#include "solver/base/defect_stop.h"
#include "solver/base/kx_dict.h"
#include "solver/base/kx_output.h"

namespace kx_dict_detail {

inline constexpr std::int64_t kMaxBuckets = 1000000;
inline constexpr double kMaxLoad = 0.666;

template <class D>
std::size_t bucket_of(const D& d, std::int64_t hash) {
  return static_cast<std::size_t>(hash % static_cast<std::int64_t>(d.hash_entries->heads.size()));
}

template <class D>
void require_created(const D& d) {
  if (!d.hash_entries) rt::defect_stop("ERROR: dict is not initialized");
}

// Puts a new item (its hash set) at the head of its bucket's chain.
template <class D, class Item>
void link_at_head(D& d, Item* item) {
  auto& head = d.hash_entries->heads[bucket_of(d, item->hash)];
  item->next = head;
  head = item;
  ++d.dict_size;
}

// Removes and deletes the item of hash `h` whose key `same_key` accepts, if any.
template <class D, class SameKey>
void unlink_item(D& d, std::int64_t h, SameKey same_key) {
  auto** link = &d.hash_entries->heads[bucket_of(d, h)];
  while (*link) {
    auto* p = *link;
    if (p->hash == h && same_key(p->key)) {
      *link = p->next;
      delete p;
      --d.dict_size;
      return;
    }
    link = &p->next;
  }
}

// Re-lays every item into a table of `newsize` buckets, moving items by
// relinking: old buckets in order from the first, each chain from its head.
template <class D, class Table>
void relay(D& d, std::int32_t newsize) {
  auto fresh = std::make_shared<Table>(static_cast<std::size_t>(newsize < 1 ? 1 : newsize));
  const std::int64_t before = d.dict_size;
  std::int64_t moved = 0;
  if (d.hash_entries) {
    for (auto*& head : d.hash_entries->heads) {
      auto* p = head;
      while (p) {
        auto* next = p->next;
        auto& slot = fresh->heads[static_cast<std::size_t>(p->hash % static_cast<std::int64_t>(fresh->heads.size()))];
        p->next = slot;
        slot = p;
        ++moved;
        p = next;
      }
      head = nullptr;
    }
  }
  d.hash_entries = std::move(fresh);
  d.dict_size = moved;
  if (moved != before) rt::defect_stop("ERROR: somehow old and new have different sizes");
}

template <class D>
void grow_before_add(D& d) {
  const auto count = static_cast<std::int64_t>(d.hash_entries->heads.size());
  if (static_cast<double>(d.dict_size) / static_cast<double>(count) > kMaxLoad && 2 * count <= kMaxBuckets)
    change_volume(d, static_cast<std::int32_t>(2 * count));
}

template <class D>
void destroy_dict(D& d) {
  if (!d.hash_entries) {
    kx_output::kx_to_out_3('t', 0, "Check the code. Tried to destroy ", d.dict_name.is_set() ? d.dict_name.view() : "",
                           " but it did not exist");
    return;
  }
  d.hash_entries->free_chains();
  d.hash_entries.reset();
  d.dict_size = 0;
  d.dict_name.reset();
}

}  // namespace kx_dict_detail
