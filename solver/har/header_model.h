// The in-memory model of Header Array files: headers (`header_index`) made
// of sub-headers (`header_info`), held together by the string-keyed
// dictionaries of `har_dict.h`.
//
//   har_files index  --file key-->  header dictionary ("HINDEX", ordered)
//     --header name-->  header_index  --hinfo_dict ("HinfoDict")-->  header_info
//
// Every arrow is a counted reference: dropping a file's dictionary releases
// its headers, each header its sub-header dictionary and each sub-header its
// lists; a caller that still holds an object keeps it alive.
//
//   header_index_types::header_index h;
//   header_index_types::header_index_init(h);
//   header_info_types::header_info hi;
//   m_str::str key;
//   header_index_types::add_generic_subheader(h, hi, key);    // key "0001"
//   header_info_types::header_info_release(hi);               // the dictionary keeps it
//   header_index_types::header_index_release(h);              // frees everything
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_list.h"
#include "solver/base/m_str.h"
#include "solver/har/counted_handle.h"
#include "solver/har/data_container_types.h"
#include "solver/har/har_dict.h"

namespace header_info_types {

// One sub-header: what it is (role, type letters, storage) and where it lies on file.
struct header_info_record {
  std::int32_t ref_count = 1;
  std::int64_t pos = -1;       // file position of the sub-header's records; -1 not on file
  std::int64_t data_pos = -1;  // file position of its data block; -1 not on file
  char data_type = ' ';        // "c", "d", "i", "l", "q", "r", "v"
  char transfer_type = 't';
  bool issparse = false;
  // Numeric data attached whose nonzeros are not counted yet: `issparse`,
  // the count and the sparsity wait for `decide_storage`.
  bool storage_pending = false;
  std::int32_t onfile_clen = 0;
  std::optional<std::vector<std::int32_t>> onfile_dim;
  rt::ftext<4> onfile_storage;
  rt::ftext<2> onfile_dtype;
  kx_list_str::list_str friends_list;
  m_str::str role{std::string_view{}};
  data_container_types::data_container in_data;  // the sub-header's values
};
using header_info = har_handles::counted_handle<header_info_record>;

void header_info_init(header_info& hinfo);
void header_info_retain(header_info& hinfo_source, const header_info& hinfo_target);
void header_info_release(header_info& hinfo);
using info_guard = har_handles::release_at_exit<header_info, header_info_release>;
void header_info_copy(const header_info& hinfoin, header_info& hinfoout);

// Sets descriptive fields; creates the sub-header when `hinfo` is empty.
// On-file dimensions may be set only once.
void set_header_info(header_info& hinfo, std::optional<std::string_view> data_type = std::nullopt,
                     std::optional<std::string_view> role = std::nullopt,
                     std::optional<std::string_view> transfer = std::nullopt,
                     std::optional<std::span<const std::int32_t>> onfile_dim = std::nullopt,
                     std::optional<std::int32_t> onfile_clen = std::nullopt);

// set_header_data: attaches data to the sub-header's container
// (`data_container_types::set_data`, whose argument rules apply), checks the
// container's dimensions against the on-file dimensions (or takes them as
// the on-file dimensions when there are none) and, with `has_data`, leaves
// the storage to decide: strings are counted at once (the count also gives
// their length), numbers when `decide_storage` needs the count, so data
// that is always stored in full (a "2R" or "2I" header) is never counted.
// Owned vectors in `args` are taken over.
void set_header_data(header_info& hinfo, bool has_data, data_container_types::data_args& args);

// Counts the nonzero values of data attached and not counted yet and decides
// full or sparse storage (`issparse`); does nothing when decided already.
void decide_storage(const header_info& hinfo);
inline void set_header_data(header_info& hinfo, bool has_data, data_container_types::data_args&& args) {
  set_header_data(hinfo, has_data, args);
}

// Whether on-file dimensions and data dimensions describe the same array:
// equal products and the dimensions other than 1 agree in order.
bool dims_match(std::span<const std::int32_t> onfile, std::span<const std::int32_t> data);

// Reconciles the dimensions of data being attached with the sub-header's
// on-file dimensions: without any, they become a copy of `data_dim`;
// otherwise a mismatch is reported in three lines and stops the run (15500).
void reconcile_dims(header_info& hinfo, std::span<const std::int32_t> data_dim);

// The storage decision for data of `n` values of which `nnon_zero` are not
// zero: sparse when the WHS option is on and more than the set share
// (0.4) of the values is zero.
bool should_store_sparse(std::int64_t nnon_zero, std::int64_t n);

struct handle_ops {
  static void retain(header_info& s, const header_info& t) { header_info_retain(s, t); }
  static void release(header_info& h) { header_info_release(h); }
};

}  // namespace header_info_types

namespace m_dict_str_header_info {
using ops = har_dict::dict_ops<header_info_types::header_info, header_info_types::handle_ops>;
using dict_str_header_info = ops::handle;
using str_header_info_key_val = ops::pair;
inline void dict_str_header_info_init(dict_str_header_info& d, std::int32_t volume = 25,
                                      std::string_view dname = "UNKNOWN", bool ordered = false) {
  ops::init(d, volume, dname, ordered);
}
inline void dict_str_header_info_retain(dict_str_header_info& s, const dict_str_header_info& t) { ops::retain(s, t); }
inline void dict_str_header_info_release(dict_str_header_info& d) { ops::release(d); }
inline void dict_str_header_info_destroy(dict_str_header_info& d) { ops::destroy(d); }
inline void dict_str_header_info_set(dict_str_header_info& d, const m_str::str& key,
                                     const header_info_types::header_info& val, std::int64_t hash = -1) {
  ops::set(d, key, val, hash);
}
inline void dict_str_header_info_get(const dict_str_header_info& d, const m_str::str& key,
                                     header_info_types::header_info& val, std::int64_t hash = -1) {
  ops::get(d, key, val, hash);
}
inline bool dict_str_header_info_haskey(const dict_str_header_info& d, const m_str::str& key, std::int64_t hash = -1) {
  return ops::haskey(d, key, hash);
}
inline void dict_str_header_info_del(dict_str_header_info& d, const m_str::str& key) { ops::del(d, key); }
inline std::int32_t dict_str_header_info_size(const dict_str_header_info& d) { return ops::size(d); }
inline void dict_str_header_info_keys(const dict_str_header_info& d, std::vector<m_str::str>& keys) {
  ops::keys(d, keys);
}
inline void dict_str_header_info_items(const dict_str_header_info& d, std::vector<str_header_info_key_val>& kv) {
  ops::items(d, kv);
}
inline void dict_str_header_info_items_release(std::vector<str_header_info_key_val>& kv) { ops::items_release(kv); }
inline void dict_str_header_info_clear(dict_str_header_info& d) { ops::clear(d); }
inline void dict_str_header_info_extend(dict_str_header_info& d, const dict_str_header_info& other) {
  ops::extend(d, other);
}
}  // namespace m_dict_str_header_info

namespace header_index_types {

// One header: its name, version and sub-headers.
struct header_index_record {
  std::int32_t ref_count = 1;
  std::int32_t headerversion = 1;
  m_str::str header_name{std::string_view{}};
  std::int32_t nsubhead = 0;
  kx_list_str::list_str sestructs;
  std::int64_t pos = 0;
  std::int64_t max_rec_len = 0;
  m_dict_str_header_info::dict_str_header_info hinfo_dict;
};
using header_index = har_handles::counted_handle<header_index_record>;

void header_index_init(header_index& hindex);
void header_index_retain(header_index& hindex_source, const header_index& hindex_target);
void header_index_release(header_index& hindex);
using index_guard = har_handles::release_at_exit<header_index, header_index_release>;
void header_index_copy(const header_index& hindexin, header_index& hindexout);
// New sub-header in `hinfo` under the next four-digit key ("0001", ...), returned in `subhead`.
void add_generic_subheader(header_index& hindex, header_info_types::header_info& hinfo, m_str::str& subhead);
// The first sub-header named in `friends_list` whose role equals `role`.
void get_header_friend_by_role(const header_index& hindex, const kx_list_str::list_str& friends_list,
                               std::string_view role, header_info_types::header_info& friend_,
                               m_str::str& shead_name);

struct handle_ops {
  static void retain(header_index& s, const header_index& t) { header_index_retain(s, t); }
  static void release(header_index& h) { header_index_release(h); }
};

}  // namespace header_index_types

// The header dictionary of one file (label "HINDEX", 20 buckets, ordered).
namespace m_dict_str_header_index {
using ops = har_dict::dict_ops<header_index_types::header_index, header_index_types::handle_ops>;
using dict_str_header_index = ops::handle;
using str_header_index_key_val = ops::pair;
}  // namespace m_dict_str_header_index

// The module index: file key to that file's header dictionary.
namespace m_dict_str_dict_str_header_index {
struct value_ops {
  static void retain(m_dict_str_header_index::dict_str_header_index& s,
                     const m_dict_str_header_index::dict_str_header_index& t) {
    m_dict_str_header_index::ops::retain(s, t);
  }
  static void release(m_dict_str_header_index::dict_str_header_index& h) { m_dict_str_header_index::ops::release(h); }
};
using ops = har_dict::dict_ops<m_dict_str_header_index::dict_str_header_index, value_ops>;
using dict_str_dict_str_header_index = ops::handle;
using str_dict_str_header_index_key_val = ops::pair;
}  // namespace m_dict_str_dict_str_header_index
