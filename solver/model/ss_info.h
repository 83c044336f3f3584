// Subset information between pairs of sets: whether set A is a subset of set
// B and where each element of A lies in B, kept per pair in a dictionary so
// that each pair is worked out once.
//
//   bool sub = false;
//   ss_info::a_subset_b(5, 7, "n", nbngcom1::numss, sub);   // a declared pair?
//   ss_info_types::ss_info_type* info = nullptr;
//   ss_info::compute_subset_map(5, 9, "n", nbngcom1::numss, info);  // map of 5 in 9
//   ... info->map(i) ...
//   ss_info_types::ss_info_type_release(info);
//
// Objects and dictionaries are reference counted; their holders are plain
// pointers, and a holder is given up only through the release routines.
// The dictionary keeps the bucket rules and orders of the solver's other
// hash dictionaries (solver/base/kx_dict.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/kx_dict.h"
#include "solver/base/m_str.h"

namespace ss_info_types {

struct ss_info_type {
  bool is_ss = false;                // the first set is a subset of the second
  rt::farray<std::int32_t, 1> map;   // position in the second set; unallocated: no map
  std::int32_t ref_count = 0;        // number of holders
};

// Gives up `info`'s object and points it at a new one (not a subset, no map,
// one holder).
void ss_info_init(ss_info_type*& info);
// Gives up `info_source`'s object, then makes it one more holder of `info_target`.
void ss_info_type_retain(ss_info_type*& info_source, ss_info_type* info_target);
// Gives up the holder `info` (freeing the object with its last holder); null afterwards.
void ss_info_type_release(ss_info_type*& info);

}  // namespace ss_info_types

namespace m_dict_str_ss_info_type {

using ss_info_types::ss_info_type;

// An entry; it is one holder of its object, given up when the entry is deleted.
struct dict_item {
  m_str::str key;
  ss_info_type* val = nullptr;
  std::int64_t hash = 0;
  dict_item* next = nullptr;

  dict_item(m_str::str k, ss_info_type* v, std::int64_t h);
  ~dict_item();
  dict_item(const dict_item&) = delete;
  dict_item& operator=(const dict_item&) = delete;
};

using bucket_table = kx_dict_detail::bucket_table<dict_item>;

struct dict_str_ss_info_type {
  std::int32_t ref_count = 0;
  std::shared_ptr<bucket_table> hash_entries;  // none: not initialized
  std::int64_t dict_size = 0;
  m_str::str dict_name;
};

struct str_ss_info_type_key_val {
  m_str::str key;
  ss_info_type* val = nullptr;  // a holder of its own: the receiver releases it
};

using dict_ptr = dict_str_ss_info_type*;

// Gives up `dict`'s dictionary and points it at a new one of `volume` buckets
// (at least 1) and name `dname`, with one holder.
void dict_str_ss_info_type_init(dict_ptr& dict, std::int32_t volume = 25, std::string_view dname = "UNKNOWN");
std::int32_t dict_str_ss_info_type_size(const dict_str_ss_info_type& dict);
std::int32_t dict_str_ss_info_type_volume(const dict_str_ss_info_type& dict);
bool dict_str_ss_info_type_haskey(const dict_str_ss_info_type& dict, const m_str::str& key,
                                  std::optional<std::int64_t> hash = std::nullopt);
// `val` becomes a holder of the key's object, or null when the key is absent.
void dict_str_ss_info_type_get(const dict_str_ss_info_type& dict, const m_str::str& key, ss_info_type*& val,
                               std::optional<std::int64_t> hash = std::nullopt);
// Points an existing key at `val`, or adds the key; the entry holds `val`.
void dict_str_ss_info_type_set(dict_str_ss_info_type& dict, const m_str::str& key, ss_info_type* val,
                               std::optional<std::int64_t> hash = std::nullopt);
void dict_str_ss_info_type_del(dict_str_ss_info_type& dict, const m_str::str& key);
// Removes every entry; the buckets and the name stay.
void dict_str_ss_info_type_clear(dict_str_ss_info_type& dict);
// Frees the entries, the buckets and the dictionary itself, whatever its holders.
void dict_str_ss_info_type_destroy(dict_ptr& dict);
// Sets every entry of `dict_add` into `dict_in`, buckets in order, each chain from its head.
void dict_str_ss_info_type_extend(dict_str_ss_info_type& dict_in, const dict_str_ss_info_type& dict_add);
void dict_str_ss_info_type_keys(const dict_str_ss_info_type& dict, std::vector<m_str::str>& keys);
void dict_str_ss_info_type_items(const dict_str_ss_info_type& dict, std::vector<str_ss_info_type_key_val>& ki_pairs);
// Gives up the holder `dict`; the dictionary goes with its last holder (then `dict` is null).
void dict_str_ss_info_type_release(dict_ptr& dict);
// Gives up `dict_source`'s dictionary, then makes it one more holder of `dict_target`.
void dict_str_ss_info_type_retain(dict_ptr& dict_source, dict_str_ss_info_type* dict_target);
// Re-lays the entries into `newsize` buckets (the doubling of a loaded table).
void change_volume(dict_str_ss_info_type& dict, std::int32_t newsize);

}  // namespace m_dict_str_ss_info_type

namespace ss_info {

struct State {
  m_dict_str_ss_info_type::dict_ptr subset_dict = nullptr;  // made on first use: 200 buckets, "ss_info"
  std::int32_t nssbefchecked = 0;  // declarations 1 .. nssbefchecked are in subset_dict
};
inline State state;
void reset_state();

// Key of the pair (A, B): "12TO3" for sets 12 and 3.
m_str::str pair_key(std::int32_t asetnum, std::int32_t bsetnum);

// Whether (asetnum, bsetnum) is a declared subset pair among declarations 1
// to nssbefig (declarations only, not chains of them). `postsimch` is unused.
void a_subset_b(std::int32_t asetnum, std::int32_t bsetnum, std::string_view postsimch, std::int32_t nssbefig,
                bool& is_subset);

// Points `info` at a new object for the pair: whether `domain` is a subset of
// `codomain` (by the subset test over declarations 1 to nssbefig, without
// post-simulation declarations when postsimch is "n") and, when it is, the
// position of each domain element in the codomain. A pair that is not a
// subset stops (15300) when `notfoundfatal`.
void compute_subset_map(std::int32_t domain, std::int32_t codomain, std::string_view postsimch,
                        std::int32_t nssbefig, ss_info_types::ss_info_type*& info, bool notfoundfatal = true);

// For each element of `domain`, its position (plus offsets) in `codomain`
// reached through the set-mapping coefficients stmap(1..n) in turn; subset
// steps go through `compute_subset_map`. `index_struct` must be unallocated.
void get_map_from_to(std::int32_t domain, std::int32_t codomain, std::int32_t domain_offset,
                     rt::farray_view<std::int32_t, 1> stmap, rt::farray_view<std::int32_t, 1> offset_map,
                     std::string_view postsimch, std::int32_t nssbefig, rt::farray<std::int32_t, 1>& index_struct);

}  // namespace ss_info
