// Hash dictionaries with chained buckets: dynamic strings to 4-byte integers
// (`kx_dict_str_int`, keys compared without regard to the case of A to Z) and
// vectors of 4-byte integers to vectors of 4-byte integers (`kx_dict_ivec_ivec`).
//
//   auto d = kx_dict_str_int::create_dict(25, "WARNINGS");
//   kx_dict_str_int::dict_str_int_set(d, "general", 0);
//   std::int32_t n = kx_dict_str_int::dict_str_int_get(d, "GENERAL", 0);
//
// Keys are hashed with the Jenkins one-at-a-time hash; a bucket is
// (hash mod bucket count) + 1. Before a new key is added, a table loaded above
// 0.666 items per bucket doubles, up to 1,000,000 buckets. A new item goes to
// the head of its bucket's chain; `items` lists buckets from 1 upwards, each
// chain from its head. A dictionary value is a handle: copies share the items.
// Misuse (get of an absent key without a default, a dictionary not created)
// is a program defect and ends the run at once (exit code 4).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "solver/base/m_str.h"

namespace kx_dict_detail {

// Bucket heads of chained items (each with a `next` link); owns every item of
// every chain.
template <class Item>
struct bucket_table {
  std::vector<Item*> heads;
  explicit bucket_table(std::size_t n) : heads(n, nullptr) {}
  ~bucket_table() { free_chains(); }
  bucket_table(const bucket_table&) = delete;
  bucket_table& operator=(const bucket_table&) = delete;

  // Deletes every item; the buckets stay, empty.
  void free_chains() {
    for (Item*& head : heads) {
      Item* p = head;
      while (p) {
        Item* next = p->next;
        delete p;
        p = next;
      }
      head = nullptr;
    }
  }
};

}  // namespace kx_dict_detail

namespace kx_dict_str_int {

struct dict_item {
  m_str::str key;
  std::int32_t val = 0;
  std::int64_t hash = 0;
  dict_item* next = nullptr;
};

using bucket_table = kx_dict_detail::bucket_table<dict_item>;

struct dict_str_int {
  std::shared_ptr<bucket_table> hash_entries;  // none before create and after destroy
  std::int64_t dict_size = 0;
  m_str::str dict_name;
};

struct str_int_key_val {
  m_str::str key;
  std::int32_t val = 0;
};

[[nodiscard]] dict_str_int create_dict(std::int32_t volume = 25, std::string_view dname = "UNKNOWN");
void dict_str_int_set(dict_str_int& d, const m_str::str& key, std::int32_t val);
std::int32_t dict_str_int_get(const dict_str_int& d, const m_str::str& key,
                              std::optional<std::int32_t> default_val = std::nullopt);
bool dict_str_int_haskey(const dict_str_int& d, const m_str::str& key);
void dict_str_int_del(dict_str_int& d, const m_str::str& key);
std::int32_t dict_str_int_size(const dict_str_int& d);
// Number of buckets (0 when not created).
std::int32_t dict_str_int_volume(const dict_str_int& d);
void dict_str_int_items(const dict_str_int& d, std::vector<str_int_key_val>& ki_pairs);
void dict_str_int_destroy(dict_str_int& d);
void change_volume(dict_str_int& d, std::int32_t newsize);

// Conveniences for keys given as text (the text is taken whole).
inline void dict_str_int_set(dict_str_int& d, std::string_view key, std::int32_t val) {
  dict_str_int_set(d, m_str::str(key), val);
}
inline std::int32_t dict_str_int_get(const dict_str_int& d, std::string_view key,
                                     std::optional<std::int32_t> default_val = std::nullopt) {
  return dict_str_int_get(d, m_str::str(key), default_val);
}
inline bool dict_str_int_haskey(const dict_str_int& d, std::string_view key) {
  return dict_str_int_haskey(d, m_str::str(key));
}
inline void dict_str_int_del(dict_str_int& d, std::string_view key) { dict_str_int_del(d, m_str::str(key)); }

}  // namespace kx_dict_str_int

namespace kx_dict_ivec_ivec {

using ivec = std::vector<std::int32_t>;

struct dict_item {
  ivec key;
  ivec val;
  std::int64_t hash = 0;
  dict_item* next = nullptr;
};

using bucket_table = kx_dict_detail::bucket_table<dict_item>;

struct dict_ivec_ivec {
  std::shared_ptr<bucket_table> hash_entries;
  std::int64_t dict_size = 0;
  m_str::str dict_name;
  std::int32_t key_dim = 0;
  std::int32_t val_dim = 0;
};

struct ivec_ivec_key_val {
  ivec key;
  ivec val;
};

// One-at-a-time hash with each element, as an unsigned 32-bit value, in the
// place of a character.
std::int64_t joaat_hash(std::span<const std::int32_t> key) noexcept;

[[nodiscard]] dict_ivec_ivec create_dict(std::int32_t keydim, std::int32_t valdim, std::int32_t volume = 25,
                                         std::string_view dname = "UNKNOWN");
void dict_ivec_ivec_set(dict_ivec_ivec& d, std::span<const std::int32_t> key, std::span<const std::int32_t> val);
ivec dict_ivec_ivec_get(const dict_ivec_ivec& d, std::span<const std::int32_t> key,
                        std::optional<std::int32_t> default_val = std::nullopt);
bool dict_ivec_ivec_haskey(const dict_ivec_ivec& d, std::span<const std::int32_t> key);
void dict_ivec_ivec_del(dict_ivec_ivec& d, std::span<const std::int32_t> key);
std::int32_t dict_ivec_ivec_size(const dict_ivec_ivec& d);
std::int32_t dict_ivec_ivec_volume(const dict_ivec_ivec& d);
// Writes the item count on a line of its own (free form), then lists the items.
void dict_ivec_ivec_items(const dict_ivec_ivec& d, std::vector<ivec_ivec_key_val>& ki_pairs);
void dict_ivec_ivec_destroy(dict_ivec_ivec& d);
void change_volume(dict_ivec_ivec& d, std::int32_t newsize);

// Direct access to the value of a present key, for updates in place; null
// when the key is absent.
ivec* dict_ivec_ivec_find(dict_ivec_ivec& d, std::span<const std::int32_t> key);

}  // namespace kx_dict_ivec_ivec
